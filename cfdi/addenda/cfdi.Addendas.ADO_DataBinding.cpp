/*
 * Starts an ADO document whose root is registered with no namespace, strict matching.
 */
#include "cfdi/addenda/cfdi.Addendas.ADO_DataBinding.h"

namespace kvr::cfdi::ADO_DataBinding {

IXMLAddendaType NewADOAddenda() {
  return kvr::xml::NewRoot<TXMLAddendaType>(
      {"Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::ADO_DataBinding
