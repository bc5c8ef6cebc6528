/*
 * Starts the Ford document; unlike FEMSA's, its root takes the namespace from the caller at run
 * time.
 */
#include "cfdi/addenda/cfdi.Addendas.Ford_DataBinding.h"

namespace kvr::cfdi::Ford_DataBinding {

IXMLAddenda NewFordAddenda(const std::string& namespaceURI) {
  return kvr::xml::NewRoot<TXMLAddenda>(
      {"fomadd:addenda", namespaceURI, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Ford_DataBinding
