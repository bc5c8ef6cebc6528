/*
 * Makes the root node of a Deloitte addenda in the caller's namespace, matched under the Strict
 * regime.
 */
#include "cfdi/addenda/cfdi.Addendas.Deloitte_DataBinding.h"

namespace kvr::cfdi::Deloitte_DataBinding {

IXMLAddendaDeloitte NewDeloitteAddenda(const std::string& namespaceURI) {
  return kvr::xml::NewRoot<TXMLAddendaDeloitte>(
      {"AddendaDeloitte", namespaceURI, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Deloitte_DataBinding
