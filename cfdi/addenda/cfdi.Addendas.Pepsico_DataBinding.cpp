/*
 * Creates the document and root node from which the Pepsico elements are reached.
 */
#include "cfdi/addenda/cfdi.Addendas.Pepsico_DataBinding.h"

namespace kvr::cfdi::Pepsico_DataBinding {

IXMLAddenda NewPepsicoAddenda() {
  return kvr::xml::NewRoot<TXMLAddenda>({"Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Pepsico_DataBinding
