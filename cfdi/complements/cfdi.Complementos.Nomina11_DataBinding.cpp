/*
 * Hands the root element to the shared binder as Nomina, under the complement matching rules.
 */
#include "cfdi/complements/cfdi.Complementos.Nomina11_DataBinding.h"

namespace kvr::cfdi::Nomina11_DataBinding {

IXMLNomina GetNomina11(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLNomina>(
      doc, {"Nomina", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::Nomina11_DataBinding
