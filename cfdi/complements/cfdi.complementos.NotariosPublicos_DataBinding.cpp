/*
 * Binds a document's root as NotariosPublicos; the name is given without prefix or namespace, so
 * either may vary.
 */
#include "cfdi/complements/cfdi.complementos.NotariosPublicos_DataBinding.h"

namespace kvr::cfdi::NotariosPublicos_DataBinding {

IXMLNotariosPublicos GetNotariosPublicos(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLNotariosPublicos>(
      doc, {"NotariosPublicos", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::NotariosPublicos_DataBinding
