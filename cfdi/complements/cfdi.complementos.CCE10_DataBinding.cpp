/*
 * Binds a document's root element as ComercioExterior, giving no namespace, so the match rests on
 * the name.
 */
#include "cfdi/complements/cfdi.complementos.CCE10_DataBinding.h"

namespace kvr::cfdi::CCE10_DataBinding {

IXMLComercioExterior GetComercioExterior10(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLComercioExterior>(
      doc, {"ComercioExterior", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::CCE10_DataBinding
