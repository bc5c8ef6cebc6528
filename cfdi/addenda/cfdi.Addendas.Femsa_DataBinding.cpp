/*
 * Creates the document the FEMSA filler writes into, as a bare root with Strict matching.
 */
#include "cfdi/addenda/cfdi.Addendas.Femsa_DataBinding.h"

namespace kvr::cfdi::Femsa_DataBinding {

IXMLAddendaType NewFemsaAddenda() {
  return kvr::xml::NewRoot<TXMLAddendaType>(
      {"Addenda", std::string(TargetNamespace), kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Femsa_DataBinding
