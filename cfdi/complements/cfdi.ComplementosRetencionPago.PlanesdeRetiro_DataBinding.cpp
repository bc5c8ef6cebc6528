/*
 * Binds a retirement-plan root from a document or from text, the text path ending in the same
 * binder.
 */
#include "cfdi/complements/cfdi.ComplementosRetencionPago.PlanesdeRetiro_DataBinding.h"

namespace kvr::cfdi::PlanesdeRetiro_DataBinding {

IXMLPlanesderetiro GetPlanesderetiro(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLPlanesderetiro>(
      doc,
      {"planesderetiro11:Planesderetiro", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

IXMLPlanesderetiro LoadPlanesderetiroFromString(std::string_view text) {
  auto doc = kvr::xml::NewXMLDocument();
  // Empty text skips parsing, so the untouched document binds to an empty root.
  if (!text.empty()) doc->LoadFromXML(text);
  return GetPlanesderetiro(doc);
}

}  // namespace kvr::cfdi::PlanesdeRetiro_DataBinding
