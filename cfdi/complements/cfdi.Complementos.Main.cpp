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

// Which of two versions, the first before the second, the element's XML
// text holds as `Version="<version>"` (1 or 2; 0 for neither), told from the
// DOM without writing the text: values are escaped there and hold no double
// quote, so only an attribute whose name ends with "Version" and whose value
// is the version, or a text or CDATA node holding the words, can show it. A
// declaration the text would copy from above is looked at in the text. One
// walk of the element answers for both versions.
int XmlTextHoldsVersion(const kvr::xml::TXMLNode& element, std::string_view first,
                        std::string_view second) {
  const std::string_view versions[2] = {first, second};
  const std::string words[2] = {"Version=\"" + std::string(first) + "\"",
                                "Version=\"" + std::string(second) + "\""};
  pugi::xml_node top(element.DOMNode());
  // -1: not known yet; 0 or 1 once an ancestor's attribute sends the
  // version to the written text.
  int known[2] = {-1, -1};
  std::optional<std::string> text;
  for (int v = 0; v < 2; ++v)
    for (auto up = top.parent(); known[v] < 0 && up && up.type() == pugi::node_element; up = up.parent())
      for (auto a = up.first_attribute(); a; a = a.next_attribute())
        if (EndsWith(a.name(), "Version") && versions[v] == a.value()) {
          if (!text) text = element.XML();
          known[v] = Has(*text, words[v]) ? 1 : 0;
          break;
        }
  if (known[0] < 0 || known[1] < 0) {
    bool held[2] = {false, false};
    auto walk = [&](auto& self, const pugi::xml_node& n) -> void {
      if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
        for (int v = 0; v < 2; ++v)
          if (!held[v] && Has(n.value(), words[v])) held[v] = true;
        return;
      }
      if (n.type() != pugi::node_element) return;
      for (auto a = n.first_attribute(); a; a = a.next_attribute())
        if (EndsWith(a.name(), "Version"))
          for (int v = 0; v < 2; ++v)
            if (versions[v] == a.value()) held[v] = true;
      for (auto c = n.first_child(); c && !(held[0] && held[1]); c = c.next_sibling()) self(self, c);
    };
    walk(walk, top);
    for (int v = 0; v < 2; ++v)
      if (known[v] < 0) known[v] = held[v] ? 1 : 0;
  }
  return known[0] == 1 ? 1 : known[1] == 1 ? 2 : 0;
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
      const int held = XmlTextHoldsVersion(child, "1.2", "1.1");
      if (held == 1)
        result += CadenaOriginalNomina12(child);
      else if (held == 2)
        result += CadenaOriginalNomina11(child);
    }
    if (Has(name, "ImpuestosLocales")) result += CadenaOriginalImpuestosLocales(child);
    if (Has(name, "Donatarias")) result += CadenaOriginalDonatarias(child);
    if (Has(name, "LeyendasFiscales")) result += CadenaOriginalLeyendasFiscales(child);
    if (Has(name, "Aerolineas")) result += CadenaOriginalAerolineas(child);
    if (Has(name, "ComercioExterior")) {
      const int held = XmlTextHoldsVersion(child, "1.0", "1.1");
      if (held == 1)
        result += CadenaOriginalCCE10(child);
      else if (held == 2)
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
