/*
 * Creates the carrier root, named Addenda with strict matching, that FillAddendaSorianaRemision
 * fills through the binding classes.
 */
#include "cfdi/addenda/cfdi.Addendas.SorianaRemision_DataBinding.h"

namespace kvr::cfdi::SorianaRemision_DataBinding {

IXMLAddendaType NewSorianaRemisionAddenda() {
  return kvr::xml::NewRoot<TXMLAddendaType>(
      {"Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::SorianaRemision_DataBinding
