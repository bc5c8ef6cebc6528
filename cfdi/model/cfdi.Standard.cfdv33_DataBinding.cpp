/*
 * Opens and creates CFDI 3.3 receipts; both functions share one static description of the root, so
 * reading and creating use the same name and namespace.
 */
#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"

namespace kvr::cfdi::cfdv33_DataBinding {

namespace {
const kvr::xml::TXMLRootBinding& Binding() {
  // Built on the first call and reused; the explicit std::string is needed because string_view
  // does not convert implicitly.
  static const kvr::xml::TXMLRootBinding binding{"Comprobante", std::string(TargetNamespace),
                                                 kvr::xml::TXMLMatchRegime::Strict};
  return binding;
}
}  // namespace

IXMLComprobante GetComprobante33(const IXMLDocument& doc) {
  return kvr::xml::BindFixedRoot<TXMLComprobante>(doc, Binding());
}

IXMLComprobante NewComprobante33() { return kvr::xml::NewFixedRoot<TXMLComprobante>(Binding()); }

}  // namespace kvr::cfdi::cfdv33_DataBinding
