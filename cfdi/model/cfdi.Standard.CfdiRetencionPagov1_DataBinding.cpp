/*
 * Puts the root name, namespace and strict matching into one binding, so opening a document and
 * creating a new one agree on the same root.
 */
#include "cfdi/model/cfdi.Standard.CfdiRetencionPagov1_DataBinding.h"

namespace kvr::cfdi::CfdiRetencionPagov1_DataBinding {

namespace {
kvr::xml::TXMLRootBinding Binding() {
  return {"Retenciones", std::string(TargetNamespace), kvr::xml::TXMLMatchRegime::Strict};
}
}  // namespace

IXMLRetenciones GetRetenciones(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLRetenciones>(doc, Binding());
}

IXMLRetenciones NewRetenciones() { return kvr::xml::NewRoot<TXMLRetenciones>(Binding()); }

}  // namespace kvr::cfdi::CfdiRetencionPagov1_DataBinding
