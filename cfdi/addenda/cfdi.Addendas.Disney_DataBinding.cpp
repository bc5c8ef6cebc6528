/*
 * Creates the empty document from whose root the builder reaches every Disney element and
 * attribute.
 */
#include "cfdi/addenda/cfdi.Addendas.Disney_DataBinding.h"

namespace kvr::cfdi::Disney_DataBinding {

IXMLAddendaType NewDisneyAddenda() {
  return kvr::xml::NewRoot<TXMLAddendaType>(
      {"Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Disney_DataBinding
