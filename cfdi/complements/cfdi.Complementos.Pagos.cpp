#include "cfdi/complements/cfdi.Complementos.Pagos.h"

#include <pugixml.hpp>

#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {

Pagos_DataBinding::IXMLPagos LoadPagos10FromString(std::string_view XmlText) {
  auto doc = kvr::xml::NewXMLDocument();
  if (!XmlText.empty()) doc->LoadFromXML(XmlText);
  return Pagos_DataBinding::GetPagos10(doc);
}

namespace {

// The first element named so, the node itself or below it, in document order.
pugi::xml_node FirstNamed(const pugi::xml_node& from, const char* name) {
  if (std::string_view(from.name()) == name) return from;
  return from.find_node([&](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && std::string_view(n.name()) == name;
  });
}

// Blanks next to a "|" of a payment chain: each replacement one pass over
// the text, the replaced text not searched again.
std::string TrimAtBars(const std::string& chain) {
  return ReplaceAll(ReplaceAll(chain, " |", "|"), "| ", "|");
}

}  // namespace

std::string CadenaOriginalPagos10(const kvr::xml::TXMLNode& Node) {
  // Payments and related documents are the elements themselves, whether
  // written with an end tag or self-closed; each field is read from its
  // element's start tag as the XML text writes it.
  const pugi::xml_node pagos = FirstNamed(pugi::xml_node(Node.DOMNode()), "pago10:Pagos");
  if (!pagos) return {};
  const auto& doc = Node.OwnerDocument();
  std::string chain, cadPago;
  auto field = [&](const kvr::xml::TXMLNode& element, std::string_view name) {
    auto v = XmlStartTagAttr(element, name);
    if (v) AddOriginalStringField(chain, *v, true);
  };
  field(kvr::xml::TXMLNode(doc, pagos.internal_object()), "Version");
  for (auto p = pagos.child("pago10:Pago"); p; p = p.next_sibling("pago10:Pago")) {
    const kvr::xml::TXMLNode pago(doc, p.internal_object());
    for (auto a : {"FechaPago", "FormaDePagoP", "MonedaP", "TipoCambioP", "Monto", "NumOperacion",
                   "RfcEmisorCtaOrd", "NomBancoOrdExt", "CtaOrdenante", "RfcEmisorCtaBen",
                   "CtaBeneficiario", "TipoCadPago", "CertPago"})
      field(pago, a);
    cadPago = XmlStartTagAttr(pago, "CadPago").value_or(std::string(kNotFound));
    const bool given = cadPago != kNotFound && !cadPago.empty();
    AddOriginalStringField(chain, given ? "*BANXICO*" : cadPago, true);
    field(pago, "SelloPago");
    for (auto d = p.child("pago10:DoctoRelacionado"); d;
         d = d.next_sibling("pago10:DoctoRelacionado")) {
      const kvr::xml::TXMLNode docto(doc, d.internal_object());
      for (auto a : {"IdDocumento", "Serie", "Folio", "MonedaDR", "TipoCambioDR", "MetodoDePagoDR",
                     "NumParcialidad", "ImpSaldoAnt", "ImpPagado", "ImpSaldoInsoluto"})
        field(docto, a);
    }
  }
  // Only the last payment's chain is remembered.
  if (cadPago != kNotFound && !cadPago.empty()) chain += "***CadenaPago***" + TrimAtBars(cadPago);
  return chain;
}

}  // namespace kvr::cfdi
