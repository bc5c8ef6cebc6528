#include "cfdi/complements/cfdi.Complementos.Main.h"

#include <optional>
#include <pugixml.hpp>

#include "cfdi/complements/cfdi.Complementos.Nomina11.h"
#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/complements/cfdi.Complementos.StylesheetFragments.h"
#include "cfdi/complements/cfdi.Complementos.TextFragments.h"
#include "cfdi/complements/cfdi.Complementos.ecc12.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

bool Has(std::string_view text, std::string_view marker) {
  return text.find(marker) != std::string_view::npos;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Whether the element's XML text holds `Version="<version>"`, told from the
// DOM without writing the text: values are escaped there and hold no double
// quote, so only an attribute whose name ends with "Version" and whose value
// is the version, or a text or CDATA node holding the words, can show it.
// A declaration the text would copy from above is looked at in the text.
bool XmlTextHoldsVersion(const kvr::xml::TXMLNode& element, std::string_view version) {
  const std::string words = "Version=\"" + std::string(version) + "\"";
  pugi::xml_node top(element.DOMNode());
  for (auto up = top.parent(); up && up.type() == pugi::node_element; up = up.parent())
    for (auto a = up.first_attribute(); a; a = a.next_attribute())
      if (EndsWith(a.name(), "Version") && version == a.value()) return Has(element.XML(), words);
  auto holds = [&](auto& self, const pugi::xml_node& n) -> bool {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return Has(n.value(), words);
    if (n.type() != pugi::node_element) return false;
    for (auto a = n.first_attribute(); a; a = a.next_attribute())
      if (EndsWith(a.name(), "Version") && version == a.value()) return true;
    for (auto c = n.first_child(); c; c = c.next_sibling())
      if (self(self, c)) return true;
    return false;
  };
  return holds(holds, top);
}

// The statement's version as written on its start tag under the prefix
// "ecc11:" (1.0 statements written "ecc:" are found there too) or "ecc12:":
// the first such start tag of the statement's XML text, with "ecc:" read as
// that prefix. When the statement's own name is the one sought, its start
// tag leads that text and is all there is to read.
std::string FuelStatementVersion(const kvr::xml::TXMLNode& statement) {
  std::optional<std::string> whole;
  const std::string_view name = pugi::xml_node(statement.DOMNode()).name();
  for (std::string_view prefix : {"ecc11:", "ecc12:"}) {
    const std::string marker = std::string(prefix) + "EstadoDeCuentaCombustible";
    const std::string own = ReplaceAll(name, "ecc:", prefix);
    std::string text;
    if (own.rfind(marker, 0) == 0) {
      text = statement.StartTagXML(true);
    } else {
      if (!whole) whole = statement.XML();
      text = *whole;
    }
    const std::string version =
        XmlAttr("Version", XmlBetween("<" + marker, ">", ReplaceAll(text, "ecc:", prefix)));
    if (!version.empty() || prefix == "ecc12:") return version;
  }
  return {};
}

}  // namespace

// Complements without a builder here contribute nothing, like the stamp.
std::string CadenaOriginalComplementos(const kvr::xml::TXMLNode& Complemento) {
  std::string result;
  const auto& doc = Complemento.OwnerDocument();
  for (auto c = pugi::xml_node(Complemento.DOMNode()).first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const kvr::xml::TXMLNode child(doc, c.internal_object());
    const std::string_view name = c.name();
    if (Has(name, "Divisas")) result += CadenaOriginalDivisas(child);
    if (Has(name, "detallista")) result += CadenaOriginalDetallista(child);
    if (Has(name, "INE")) result += CadenaOriginalINE11(child);
    if (Has(name, "Nomina")) {
      if (XmlTextHoldsVersion(child, "1.2"))
        result += CadenaOriginalNomina12(child);
      else if (XmlTextHoldsVersion(child, "1.1"))
        result += CadenaOriginalNomina11(child);
    }
    if (Has(name, "ImpuestosLocales")) result += CadenaOriginalImpuestosLocales(child);
    if (Has(name, "Donatarias")) result += CadenaOriginalDonatarias(child);
    if (Has(name, "LeyendasFiscales")) result += CadenaOriginalLeyendasFiscales(child);
    if (Has(name, "Aerolineas")) result += CadenaOriginalAerolineas(child);
    if (Has(name, "ComercioExterior")) {
      if (XmlTextHoldsVersion(child, "1.0"))
        result += CadenaOriginalCCE10(child);
      else if (XmlTextHoldsVersion(child, "1.1"))
        result += CadenaOriginalCCE11(child);
    }
    if (Has(name, "CFDIRegistroFiscal")) result += CadenaOriginalCFDIRegistroFiscal(child);
    if (Has(name, "ValesDeDespensa")) result += CadenaOriginalValesDeDespensa(child);
    if (Has(name, "EstadoDeCuentaCombustible")) {
      const std::string version = FuelStatementVersion(child);
      if (version == "1.2")
        result += CadenaOriginalEcc12(child);
      else if (version == "1.1")
        result += CadenaOriginalEcc11(child);
      else
        result += CadenaOriginalEcc10(child);
    }
    if (Has(name, "Pagos")) result += CadenaOriginalPagos10(child);
    if (Has(name, "notariospublicos")) result += CadenaOriginalNotariosPublicos(child);
  }
  return result;
}

}  // namespace kvr::cfdi
