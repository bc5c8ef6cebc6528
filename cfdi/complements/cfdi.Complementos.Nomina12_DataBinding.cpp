/*
 * Binds a document's root element as the payroll 1.2 class, matching its name by the complement
 * regime.
 */
#include "cfdi/complements/cfdi.Complementos.Nomina12_DataBinding.h"

namespace kvr::cfdi::Nomina12_DataBinding {

IXMLNomina GetNomina12(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLNomina>(
      doc, {"nomina12:Nomina", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::Nomina12_DataBinding
