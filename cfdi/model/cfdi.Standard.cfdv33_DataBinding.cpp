#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"

namespace kvr::cfdi::cfdv33_DataBinding {

namespace {
kvr::xml::TXMLRootBinding Binding() {
  return {"Comprobante", std::string(TargetNamespace), kvr::xml::TXMLMatchRegime::Strict};
}
}  // namespace

IXMLComprobante GetComprobante33(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLComprobante>(doc, Binding());
}

IXMLComprobante NewComprobante33() { return kvr::xml::NewRoot<TXMLComprobante>(Binding()); }

}  // namespace kvr::cfdi::cfdv33_DataBinding
