#include "cfdi/complements/cfdi.Complementos.Pagos.h"

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {

Pagos_DataBinding::IXMLPagos LoadPagos10FromString(std::string_view XmlText) {
  auto doc = kvr::xml::NewXMLDocument();
  if (!XmlText.empty()) doc->LoadFromXML(XmlText);
  return Pagos_DataBinding::GetPagos10(doc);
}

std::string CadenaOriginalPagos10(const kvr::xml::TXMLNode& Node) {
  static constexpr std::string_view kPago = "<pago10:Pago", kPagoEnd = "/pago10:Pago>";
  static constexpr std::string_view kDocto = "<pago10:DoctoRelacionado";
  const std::string x = Node.XML();
  std::string chain, cadPago;
  auto field = [&](std::string_view name, std::string_view text) {
    AddOriginalStringField(chain, AttrOrNotFound(name, text), true);
  };
  const std::string pagos = XmlBetween("<pago10:Pagos", "/pago10:Pagos>", x);
  field("Version", pagos);
  // The payment marker also meets the complement's own start tag, so the
  // first pair runs from there to the first payment's end tag.
  const int payments = XmlCountPairs(kPago, kPagoEnd, x);
  for (int i = 0; i < payments; ++i) {
    const std::string p = XmlBetweenNth(kPago, kPagoEnd, pagos, i);
    for (auto a : {"FechaPago", "FormaDePagoP", "MonedaP", "TipoCambioP", "Monto", "NumOperacion",
                   "RfcEmisorCtaOrd", "NomBancoOrdExt", "CtaOrdenante", "RfcEmisorCtaBen",
                   "CtaBeneficiario", "TipoCadPago", "CertPago"})
      field(a, p);
    std::string c = AttrOrNotFound("CadPago", p);
    if (c != kNotFound && !c.empty())
      AddOriginalStringField(chain, "*BANXICO*", true);
    else
      AddOriginalStringField(chain, c, true);
    cadPago = ReplaceAll(ReplaceAll(c, " |", "|"), "| ", "|");
    field("SelloPago", p);
    const std::string q = XmlBetweenNth(kPago, kPagoEnd, x, i);
    int docs = XmlCountPairs(kDocto, "/>", q);
    if (docs == 0) docs = XmlCountPairs(kDocto, "/pago10:DoctoRelacionado>", q);
    for (int j = 0; j < docs; ++j) {
      std::string d = XmlBetweenNth(kDocto, "/>", q, j);
      if (d.empty()) d = XmlBetweenNth(kDocto, "/pago10:DoctoRelacionado>", q, j);
      for (auto a : {"IdDocumento", "Serie", "Folio", "MonedaDR", "TipoCambioDR", "MetodoDePagoDR",
                     "NumParcialidad", "ImpSaldoAnt", "ImpPagado", "ImpSaldoInsoluto"})
        field(a, d);
    }
  }
  if (cadPago != kNotFound && !cadPago.empty()) chain += "***CadenaPago***" + cadPago;
  return chain;
}

}  // namespace kvr::cfdi
