/*
 * Binds an Intereses root from a document or from text, which is first loaded into a new document
 * and then bound the same way.
 */
#include "cfdi/complements/cfdi.complementos.Intereses_DataBinding.h"

namespace kvr::cfdi::Intereses_DataBinding {

// The one complement root bound with its namespace.
inline constexpr std::string_view kNamespace =
    "http://www.sat.gob.mx/esquemas/retencionpago/1/intereses";

IXMLIntereses GetIntereses(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLIntereses>(
      doc, {"Intereses", std::string(kNamespace), kvr::xml::TXMLMatchRegime::Complement});
}

IXMLIntereses LoadInteresesFromString(std::string_view text) {
  auto doc = kvr::xml::NewXMLDocument();
  // Empty text skips the load, so the document stays empty and gets an empty root.
  if (!text.empty()) doc->LoadFromXML(text);
  return GetIntereses(doc);
}

}  // namespace kvr::cfdi::Intereses_DataBinding
