/*
 * Creates the root node for the Lowes addenda, with strict matching and the caller's namespace.
 */
#include "cfdi/addenda/cfdi.Addendas.Lowes_DataBinding.h"

namespace kvr::cfdi::Lowes_DataBinding {

IXMLLowes NewLowesAddenda(const std::string& namespaceURI) {
  return kvr::xml::NewRoot<TXMLLowes>({"Lowes", namespaceURI, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Lowes_DataBinding
