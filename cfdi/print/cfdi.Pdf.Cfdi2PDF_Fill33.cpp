// The CFDI 3.3 filler of the printout renderer.
#include <optional>
#include <vector>

#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/cfdi.Pdf.FillerSupport.h"
#include "cfdi/print/numwords/NumWords.h"

namespace kvr::cfdi {

namespace {

// The amount of the last "VALES DE DESPENSA" perception of the payroll
// complements, in ten-thousandths.
std::int64_t MealVouchers(kvr::xml::TXMLNode& complemento) {
  // Stays zero when no perception matches, so the caller's subtraction then changes nothing. A
  // later match replaces an earlier one; amounts are not added up.
  std::int64_t amount = 0;
  auto children = complemento.ChildNodes();
  for (int c = 0; c < children.Count(); ++c) {
    auto child = children.Nodes(c);
    // Searching for a substring accepts any namespace prefix, for example "nomina12:Nomina". The
    // search is case-sensitive.
    if (child->NodeName().find("Nomina") == std::string::npos) continue;
    // The payroll is parsed again from the node's own text, so the typed reads below work on that
    // copy and not on the receipt's tree.
    auto nomina = LoadNomina12FromString(child->XML());
    auto list = nomina->Percepciones()->Percepcion();
    for (int p = 0; p < list->Count(); ++p) {
      auto per = list->Items(p);
      if (per->Concepto() == "VALES DE DESPENSA")
        amount = TCurrency::FromText(per->ImporteGravado()).Value;
    }
  }
  return amount;
}

// Gives the printed label of a catalogue code. 002 has one on both sides, 001 only as a
// withholding and 003 only as a transfer; anything else yields an empty text.
std::string TaxCodeDescription(const std::string& code, bool withheld) {
  std::string u = UpperAscii(code);
  if (u == "002") return "002-IVA";
  if (withheld && u == "001") return "001-ISR";
  if (!withheld && u == "003") return "003-IEPS";
  return "";
}

// The field names of a concept's tax group (a transfer's or a withholding's,
// by its place from 1): those of the first places are made once, since every
// concept of a printout sets them.
struct TTaxGroupNames {
  // Full field names, each made of the group prefix and a suffix: with the prefix
  // "ImpuestosTraslado1", Base holds "ImpuestosTraslado1Base". Descripcion also serves as the key
  // looked up in the source texts.
  std::string Base, Impuestos, Descripcion, TipoFactor, TasaOCuota, Importe;
  explicit TTaxGroupNames(const std::string& p)
      : Base(p + "Base"),
        Impuestos(p + "Impuestos"),
        Descripcion(p + "ImpuestosDescripcion"),
        TipoFactor(p + "TipoFactor"),
        TasaOCuota(p + "TasaOCuota"),
        Importe(p + "Importe") {}
};

// Builds the prefix from side and place: a withholding at place 2 gives "ImpuestosRetencion2".
TTaxGroupNames TaxGroupNamesOf(bool withheld, int place) {
  return TTaxGroupNames((withheld ? "ImpuestosRetencion" : "ImpuestosTraslado") +
                        std::to_string(place));
}

// Returns a shared entry for places 1 to 8 and otherwise builds the names in the caller's
// optional. In that second case the reference is good only while that optional lives and is not
// filled again.
const TTaxGroupNames& TaxGroupNames(bool withheld, int place, std::optional<TTaxGroupNames>& other) {
  constexpr int kMade = 8;
  // Built once on the first call and never changed afterwards, so references into it stay valid.
  // The eight transfer groups come first, at indices 0 to 7, then the withholdings at 8 to 15.
  static const std::vector<TTaxGroupNames> made = [] {
    std::vector<TTaxGroupNames> v;
    for (bool w : {false, true})
      for (int k = 1; k <= kMade; ++k) v.push_back(TaxGroupNamesOf(w, k));
    return v;
  }();
  // The withheld side starts kMade entries later: a withholding at place 3 is at 8 + 3 - 1 = 10.
  // Changing the order of the building loops would break this formula.
  if (place >= 1 && place <= kMade) return made[std::size_t((withheld ? kMade : 0) + place - 1)];
  other.emplace(TaxGroupNamesOf(withheld, place));
  return *other;
}

}  // namespace

// Runs from load to complements in one pass: header, concepts with their taxes and customs
// numbers, tax totals, logo, stamp, then the source texts. Catalogue descriptions and addresses
// come from the source sections, the rest from the XML, so the current section matters throughout.
void TCfdi2Pdf_Flexcel::FillCfdi33ReportData() {
  auto& dm = FDataModule;
  auto& head = dm.datasetComprobante;
  TCfdi33 cfd;
  cfd.LoadFromString(XML_Text);
  auto c = cfd.CFDPriv;
  // The stamp's original string from the receipt as it was loaded: the
  // reads below add the attributes they look for.
  const std::string tfdChain = CadenaOriginalTFD11(c);

  dm.datasetComprobante.Open();
  dm.datasetConceptos.Open();
  dm.datasetInformacionAduanera.Open();
  ReloadIni();
  // IniValue takes no section name and reads from the one selected last, so each group of header
  // fields below selects its own section first.
  ReadSection("Comprobante");
  head.Append();
  head.SetString("Version", c->Version());
  head.SetString("Serie", c->Serie());
  head.SetString("folio", c->Folio());
  head.SetString("fecha", c->Fecha());
  head.SetString("sello", c->Sello());
  head.SetString("formaDePago", c->FormaPago());
  head.SetString("formaDePagoDescripcion", IniValue("formaPagoDescripcion"));
  head.SetString("noCertificado", c->NoCertificado());
  head.SetString("certificado", c->Certificado());
  head.SetString("condicionesDePago", c->CondicionesDePago());
  head.SetMoney("Subtotal", TCurrency::FromText(c->SubTotal()));
  head.SetMoney("Descuento", TCurrency::FromText(c->Descuento()));
  // CFDI 3.3 has no attribute for the discount's reason. The field is shared with the older
  // versions and is blanked here.
  head.SetString("MotivoDescuento", "");
  head.SetString("TipoCambio", c->TipoCambio());
  head.SetString("Moneda", c->Moneda());
  head.SetMoney("Total", TCurrency::FromText(c->Total()));
  const std::string tipo = c->TipoDeComprobante();
  std::int64_t words = WordsAmount(c->Total());
  // For payroll receipts the amount in words leaves out the meal vouchers, while the Total field
  // keeps the full figure. Both values are in ten-thousandths: a total of 10000.00 with vouchers
  // of 500.00 gives 100000000 - 5000000 = 95000000, spelled as 9500.00.
  if (UpperAscii(tipo) == "N") words -= MealVouchers(*c->Complemento());
  head.SetString("Total_En_Letra", AmountToWords(words, c->Moneda()));
  head.SetString("TipoDeComprobante", tipo);
  head.SetString("TipoDeComprobanteDescripcion", IniValue("TipoDeComprobanteDescripcion"));
  head.SetString("MetodoDePago", c->MetodoPago());
  head.SetString("MetodoDePagoDescripcion", IniValue("MetodopagoDescripcion"));
  head.SetString("LugarExpedicion", c->LugarExpedicion());
  head.SetString("Confirmacion", c->Confirmacion());

  ReadSection("Cfdirelacionados");
  auto rel = c->CfdiRelacionados();
  head.SetString("TipoRelacion", rel->TipoRelacion());
  head.SetString("TipoRelacionDescripcion", IniValue("TipoRelacionDescripcion"));
  std::string related;
  // The separator follows every UUID, the last one included. With no related receipts the text
  // stays empty.
  for (int i = 0; i < rel->Count(); ++i) related += rel->CfdiRelacionado(i)->UUID() + "| ";
  head.SetString("CfdiRelacionados", related);

  ReadSection("Emisor");
  head.SetString("Emisor_rfc", c->Emisor()->Rfc());
  head.SetString("Emisor_nombre", c->Emisor()->Nombre());
  head.SetString("Emisor_RegimenFiscal", c->Emisor()->RegimenFiscal());
  head.SetString("Emisor_RegimenFiscalDescripcion", IniValue("RegimenfiscalDescripcion"));
  ReadSection("Receptor");
  auto rec = c->Receptor();
  head.SetString("Receptor_rfc", rec->Rfc());
  head.SetString("Receptor_nombre", rec->Nombre());
  head.SetString("Receptor_ResidenciaFiscal", rec->ResidenciaFiscal());
  head.SetString("Receptor_NumRegIdTrib", rec->NumRegIdTrib());
  head.SetString("Receptor_UsoCFDI", rec->UsoCFDI());
  head.SetString("Receptor_UsoCFDIDescripcion", IniValue("UsocfdiDescripcion"));

  // The receiver's section is current at this point, so the document's own is selected again for
  // the references.
  ReadSection("Comprobante");
  fill::CopyReferences(*this, head);
  head.Post();

  auto& con = dm.datasetConceptos;
  auto conceptos = c->Conceptos();
  // The concepts taken first: reading an absent child of one creates it,
  // and a walk by position after each such change would start over.
  std::vector<cfdv33_DataBinding::IXMLComprobante_Conceptos_Concepto> list;
  for (int i = 0, n = conceptos->Count(); i < n; ++i) list.push_back(conceptos->Concepto(i));
  for (int i = 0; i < int(list.size()); ++i) {
    auto cp = list[size_t(i)];
    ReloadIni();
    ReadSection("Concepto" + std::to_string(i + 1));
    auto traslados = cp->Impuestos()->Traslados();
    auto retenciones = cp->Impuestos()->Retenciones();
    // Done before the row is appended, so if the check throws, no half-filled concept row is left
    // open.
    fill::CheckConceptTaxes(i, cp->Descripcion(), traslados->Count(), retenciones->Count());
    con.Append();
    con.SetString("ClaveProdServ", cp->ClaveProdServ());
    con.SetString("ClaveProdServDescripcion", IniValue("ClaveProdServDescripcion"));
    con.SetString("ClaveUnidad", cp->ClaveUnidad());
    con.SetString("ClaveUnidadDescripcion", IniValue("ClaveUnidadDescripcion"));
    con.SetString("Descuento", cp->Descuento());
    // Zero-based, unlike the section name above: the concept with Item 0 reads "Concepto1".
    // Customs rows carry the same number.
    con.SetInteger("Item", i);
    fill::SetCantidad(con, i, cp->Descripcion(), cp->Cantidad());
    con.SetString("Unidad", cp->Unidad());
    con.SetString("noIdentificacion", cp->NoIdentificacion());
    con.SetString("descripcion", cp->Descripcion());
    con.SetMoney("valorUnitario", TCurrency::FromText(cp->ValorUnitario()));
    con.SetMoney("importe", TCurrency::FromText(cp->Importe()));
    con.SetString("CuentaPredial", cp->CuentaPredial()->Numero());
    fill::CopyConceptTexts(*this, con, false);
    // Writes one tax of the concept into the row being filled, so it may be called only between
    // Append and Post, and with this concept's section still current for the description.
    auto taxGroup = [&](bool withheld, int place, const std::string& base,
                        const std::string& impuesto, const std::string& factor,
                        const std::string& tasa, const std::string& importe) {
      // Declared outside the call on the next line because n may refer to the names stored in it.
      std::optional<TTaxGroupNames> other;
      const TTaxGroupNames& n = TaxGroupNames(withheld, place, other);
      con.SetMoney(n.Base, TCurrency::FromText(base));
      con.SetString(n.Impuestos, impuesto);
      con.SetString(n.Descripcion, IniValue(n.Descripcion));
      con.SetString(n.TipoFactor, factor);
      con.SetMoney(n.TasaOCuota, TCurrency::FromText(tasa));
      con.SetMoney(n.Importe, TCurrency::FromText(importe));
    };
    // Places start at 1 in the field names, so the first transfer fills the "ImpuestosTraslado1"
    // fields. Withholdings are numbered separately, from 1 again.
    for (int k = 0; k < traslados->Count(); ++k) {
      auto t = traslados->Traslado(k);
      taxGroup(false, k + 1, t->Base(), t->Impuesto(), t->TipoFactor(), t->TasaOCuota(),
               t->Importe());
    }
    for (int k = 0; k < retenciones->Count(); ++k) {
      auto t = retenciones->Retencion(k);
      taxGroup(true, k + 1, t->Base(), t->Impuesto(), t->TipoFactor(), t->TasaOCuota(),
               t->Importe());
    }
    con.Post();
    auto aduana = cp->InformacionAduanera();
    std::string last;
    for (int k = 0; k < aduana->Count(); ++k) {
      dm.datasetInformacionAduanera.Append();
      dm.datasetInformacionAduanera.SetInteger("Item", i);
      // Keeps the number after the loop ends: with two customs entries both get a row, and the
      // second one also goes to the concept.
      last = aduana->Items(k)->NumeroPedimento();
      dm.datasetInformacionAduanera.SetString("numero", last);
      dm.datasetInformacionAduanera.Post();
    }
    // The concept row was posted before the customs rows were added, so it is reopened for this
    // one field. Without customs data Pedimento becomes an empty text.
    con.Edit();
    con.SetString("Pedimento", last);
    con.Post();
  }

  auto imp = c->Impuestos();
  // Reopens the header row posted before the concepts; these totals come from the receipt's own
  // tax node and are not summed from the concepts.
  head.Edit();
  head.SetMoney("totalImpuestosRetenidos", TCurrency::FromText(imp->TotalImpuestosRetenidos()));
  head.SetMoney("totalImpuestosTrasladados", TCurrency::FromText(imp->TotalImpuestosTrasladados()));
  head.Post();

  auto& taxes = dm.datasetImpuestos;
  taxes.Open();
  fill::TTaxSummary sum;
  auto rets = imp->Retenciones();
  for (int k = 0; k < rets->Count(); ++k) {
    auto r = rets->Retencion(k);
    TCurrency amount = TCurrency::FromText(r->Importe());
    const std::string code = r->Impuesto();
    // An unknown code gives an empty description, but its row is still added. The null pointer
    // stands for the rate, which the receipt-level withholding does not carry.
    fill::AppendTax(taxes, "Retención", code, TaxCodeDescription(code, true), nullptr, amount);
    // Accepts the catalogue code as well as the tax's name, so "002" and "iva" both count towards
    // the IVA total.
    if (UpperAscii(code) == "IVA" || code == "002") sum.retIVA += amount;
    if (UpperAscii(code) == "ISR" || code == "001") sum.retISR += amount;
    fill::AppendListEntry(sum.retList, code + " " + amount.Format0_00());
  }
  auto tras = imp->Traslados();
  for (int k = 0; k < tras->Count(); ++k) {
    auto t = tras->Traslado(k);
    TCurrency amount = TCurrency::FromText(t->Importe()),
              rate = TCurrency::FromText(t->TasaOCuota());
    const std::string code = t->Impuesto();
    fill::AppendTax(taxes, "Traslado", code, TaxCodeDescription(code, false), &rate, amount);
    if (UpperAscii(code) == "IVA" || code == "002") sum.trasIVA += amount;
    if (UpperAscii(code) == "IEPS" || code == "003") sum.trasIEPS += amount;
    fill::AppendListEntry(sum.trasList, code + " " + rate.Shortest() + "% " + amount.Format0_00());
  }
  // Written once both loops have finished, since it covers withholdings and transfers together.
  fill::WriteTaxSummary(head, sum);

  if (!Logo_Stream.empty()) {
    head.Edit();
    head.SetBlob("Logo", Logo_Stream);
    head.Post();
  }

  auto complemento = c->Complemento();
  // The 3.3 code also takes the receipt's seal, which the 3.2 one does not. The callback refers to
  // c and cfd, so it must not be kept beyond this method.
  fill::FillStamps(
      head, *complemento, true, tfdChain,
      [&] {
        return QRCodeCfdi33Stream(c->Emisor()->Rfc(), c->Receptor()->Rfc(), c->Total(), cfd.UUID,
                                  c->Sello());
      },
      BMP_Stream);

  // The last concept's section may still be current, so the source is reloaded before the
  // addresses are copied.
  ReloadIni();
  head.Edit();
  // A CFDI 3.3 document has no address nodes for issuer or receiver, so the fields that the 3.2
  // filler takes from the XML are filled from the source texts.
  fill::CopyAddress(*this, head, "Emisor", "Emisor_DomicilioFiscal_", true, false);
  fill::CopyAddress(*this, head, "EmisorExpedidoEn", "Emisor_ExpedidoEn_", true, false);
  fill::CopyAddress(*this, head, "Receptor", "Receptor_Domicilio_", true, false);
  fill::CopyAddress(*this, head, "EntregarEn", "EntregarEn_", false, true);
  // Comes after the four addresses, because the extras and notes below are copied with this
  // section selected.
  ReadSection("Extras");
  // The engine is fixed for this version, whereas the older versions' filler passes the setting to
  // EngineFromExtras.
  ReportFlexCelVersion = TReportFlexCelVersion::rfxVer6;
  fill::CopyExtras(*this, head, false);
  fill::CopyNotes(*this, head);
  head.Post();

  FillComplementReportData(*complemento);
}

}  // namespace kvr::cfdi
