/*
 * Binds a given document's root as the airline complement, with the matching regime meant for
 * complements.
 */
#include "cfdi/complements/cfdi.Complementos.Aerolineas_DataBinding.h"

namespace kvr::cfdi::Aerolineas_DataBinding {

IXMLAerolineas GetAerolineas(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLAerolineas>(
      doc, {"Aerolineas", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::Aerolineas_DataBinding
