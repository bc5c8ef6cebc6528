// The CFDI 3.0/3.2 and CFD 2.x fillers of the printout renderer: one body,
// the CFD 2.x one putting the document's own identifiers and its whole
// original string where a stamped receipt has its stamp.
#include <vector>

#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/cfdi.Pdf.FillerSupport.h"
#include "cfdi/print/numwords/NumWords.h"

namespace kvr::cfdi {

namespace {

using cfdv22_32_DataBinding::IXMLComprobante;

// Fills the report's tables from a CFDI 3.2 or CFD 2.x document. Each of the two methods at the
// end loads the XML and builds its original string while the document is still untouched, because
// later reads can add attributes. FillCommon then writes one header row plus the concept, customs
// and tax rows. The header row is posted early and reopened with Edit by each later step: tax
// summary, logo, stamp fields, source texts. The complements are filled last.
void CopyUbicacion(TVirtualTable& t, const std::string& prefix,
                   const std::vector<std::string>& values) {
  // This order must match the one in Ubicacion, because names and values are paired by index
  // alone. Index 3 under the prefix "Receptor_Domicilio_" sets Receptor_Domicilio_colonia.
  static const char* const kSuffix[] = {"calle",     "noExterior",  "noInterior", "colonia",
                                        "localidad", "referencia",  "municipio",  "estado",
                                        "pais",      "codigoPostal"};
  // The count is fixed and the index unchecked, so a caller has to pass ten values.
  for (size_t k = 0; k < 10; ++k) t.SetString(prefix + kSuffix[k], values[k]);
}

// Works for any node pointer with these ten accessors, so issuer, place of issue and receiver
// addresses share it although their node types may differ.
template <class U>
std::vector<std::string> Ubicacion(const U& u) {
  return {u->calle(),      u->noExterior(), u->noInterior(), u->colonia(), u->localidad(),
          u->referencia(), u->municipio(),  u->estado(),     u->pais(),    u->codigoPostal()};
}

// Header, concepts, taxes, logo and source texts: what CFDI 3.2 and CFD 2.x
// fill alike.
void FillCommon(TCfdi2Pdf_Flexcel& r, IXMLComprobante c) {
  auto& dm = r.DM();
  auto& head = dm.datasetComprobante;
  dm.datasetComprobante.Open();
  dm.datasetConceptos.Open();
  dm.datasetInformacionAduanera.Open();
  // The only header row of the report. It is posted before the concepts are read, and what follows
  // edits it and appends no second one.
  head.Append();
  head.SetString("Version", c->version());
  head.SetString("Serie", c->serie());
  head.SetString("folio", c->folio());
  head.SetString("fecha", c->fecha());
  head.SetString("sello", c->sello());
  head.SetString("formaDePago", c->formaDePago());
  head.SetString("noCertificado", c->noCertificado());
  head.SetString("certificado", c->certificado());
  head.SetString("condicionesDePago", c->condicionesDePago());
  head.SetMoney("Subtotal", TCurrency::FromText(c->subTotal()));
  head.SetMoney("Descuento", TCurrency::FromText(c->descuento()));
  head.SetString("MotivoDescuento", c->motivoDescuento());
  head.SetString("TipoCambio", c->TipoCambio());
  head.SetString("Moneda", c->Moneda());
  head.SetMoney("Total", TCurrency::FromText(c->total()));
  head.SetString("Total_En_Letra", AmountToWords(WordsAmount(c->total()), c->Moneda()));
  head.SetString("TipoDeComprobante", c->tipoDeComprobante());
  head.SetString("MetodoDePago", PaymentMethodLabels(c->metodoDePago()));
  head.SetString("LugarExpedicion", c->LugarExpedicion());
  head.SetString("NumCtaPago", c->NumCtaPago());
  head.SetString("FolioFiscalOrig", c->FolioFiscalOrig());
  head.SetString("SerieFolioFiscalOrig", c->SerieFolioFiscalOrig());
  head.SetString("FechaFolioFiscalOrig", c->FechaFolioFiscalOrig());
  head.SetString("MontoFolioFiscalOrig", c->MontoFolioFiscalOrig());
  auto em = c->Emisor();
  head.SetString("Emisor_rfc", em->rfc());
  head.SetString("Emisor_nombre", em->nombre());
  CopyUbicacion(head, "Emisor_DomicilioFiscal_", Ubicacion(em->DomicilioFiscal()));
  CopyUbicacion(head, "Emisor_ExpedidoEn_", Ubicacion(em->ExpedidoEn()));
  // The issuer may list several regimes and the header has room for one, so the first is taken.
  // With an empty list the field is not set.
  if (em->RegimenFiscal()->Count() > 0)
    head.SetString("Emisor_RegimenFiscal", em->RegimenFiscal()->Items(0)->Regimen());
  auto rec = c->Receptor();
  head.SetString("Receptor_rfc", rec->rfc());
  head.SetString("Receptor_nombre", rec->nombre());
  CopyUbicacion(head, "Receptor_Domicilio_", Ubicacion(rec->Domicilio()));
  auto imp = c->Impuestos();
  head.SetMoney("totalImpuestosRetenidos", TCurrency::FromText(imp->totalImpuestosRetenidos()));
  head.SetMoney("totalImpuestosTrasladados", TCurrency::FromText(imp->totalImpuestosTrasladados()));
  r.ReloadIni();
  // The section has to be current before CopyReferences runs, since that call is given only the
  // renderer and the target row.
  r.ReadSection("Comprobante");
  fill::CopyReferences(r, head);
  head.Post();

  auto& con = dm.datasetConceptos;
  auto conceptos = c->Conceptos();
  // The concepts taken first: reading an absent child of one creates it,
  // and a walk by position after each such change would start over.
  std::vector<cfdv22_32_DataBinding::IXMLConceptos_Concepto> list;
  for (int i = 0, n = conceptos->Count(); i < n; ++i) list.push_back(conceptos->Concepto(i));
  for (int i = 0; i < int(list.size()); ++i) {
    auto cp = list[size_t(i)];
    con.Append();
    // Item counts from 0 while the source sections count from 1: the first concept has Item 0 and
    // reads its texts from "Concepto1".
    con.SetInteger("Item", i);
    fill::SetCantidad(con, i, cp->descripcion(), cp->cantidad());
    con.SetString("Unidad", cp->unidad());
    con.SetString("noIdentificacion", cp->noIdentificacion());
    con.SetString("descripcion", cp->descripcion());
    con.SetMoney("valorUnitario", TCurrency::FromText(cp->valorUnitario()));
    con.SetMoney("importe", TCurrency::FromText(cp->importe()));
    con.SetString("CuentaPredial", cp->CuentaPredial()->numero());
    r.ReloadIni();
    r.ReadSection("Concepto" + std::to_string(i + 1));
    fill::CopyConceptTexts(r, con, true);
    con.Post();
    auto aduana = cp->InformacionAduanera();
    for (int k = 0; k < aduana->Count(); ++k) {
      auto a = aduana->Items(k);
      dm.datasetInformacionAduanera.Append();
      // The customs row repeats its concept's Item, which is what ties the two tables together. A
      // concept without customs data adds no rows.
      dm.datasetInformacionAduanera.SetInteger("Item", i);
      dm.datasetInformacionAduanera.SetString("numero", a->numero());
      dm.datasetInformacionAduanera.SetString("fecha", a->fecha());
      dm.datasetInformacionAduanera.SetString("aduana", a->aduana());
      dm.datasetInformacionAduanera.Post();
    }
  }

  auto& taxes = dm.datasetImpuestos;
  taxes.Open();
  // Gathers totals and printable lists over both loops below, so it can be written to the header
  // only after the second one ends.
  fill::TTaxSummary sum;
  auto rets = imp->Retenciones();
  for (int k = 0; k < rets->Count(); ++k) {
    auto t = rets->Retencion(k);
    TCurrency amount = TCurrency::FromText(t->importe());
    const std::string code = t->impuesto();
    // In these versions the tax is given by name, such as IVA, so the same text serves as code and
    // description. A withholding has no rate here, hence the null pointer.
    fill::AppendTax(taxes, "Retención", code, code, nullptr, amount);
    // The comparison ignores ASCII case. A tax with another name still gets its table row and its
    // list entry, but enters neither total.
    if (UpperAscii(code) == "IVA") sum.retIVA += amount;
    if (UpperAscii(code) == "ISR") sum.retISR += amount;
    fill::AppendListEntry(sum.retList, code + " " + amount.Format0_00());
  }
  auto tras = imp->Traslados();
  for (int k = 0; k < tras->Count(); ++k) {
    auto t = tras->Traslado(k);
    TCurrency amount = TCurrency::FromText(t->importe()), rate = TCurrency::FromText(t->tasa());
    const std::string code = t->impuesto();
    fill::AppendTax(taxes, "Traslado", code, code, &rate, amount);
    if (UpperAscii(code) == "IVA") sum.trasIVA += amount;
    if (UpperAscii(code) == "IEPS") sum.trasIEPS += amount;
    // The rate is printed as read with a percent sign after it, so a tasa of 16 is shown as 16%.
    fill::AppendListEntry(sum.trasList, code + " " + rate.Shortest() + "% " + amount.Format0_00());
  }
  fill::WriteTaxSummary(head, sum);

  // Without a logo the field is left unset and the row is not reopened.
  if (!r.Logo_Stream.empty()) {
    head.Edit();
    head.SetBlob("Logo", r.Logo_Stream);
    head.Post();
  }
}

// Copies the texts that come from the source settings and not from the XML. It reopens the header
// row, so that row must already be posted.
void FillSourceExtras(TCfdi2Pdf_Flexcel& r) {
  auto& head = r.DM().datasetComprobante;
  r.ReloadIni();
  head.Edit();
  fill::CopyAddress(r, head, "EntregarEn", "EntregarEn_", false, true);
  // Selected after the delivery address and before the engine choice, the extras and the notes,
  // which all follow under this section.
  r.ReadSection("Extras");
  fill::EngineFromExtras(r, r.ReportFlexCelVersion);
  fill::CopyExtras(r, head, true);
  fill::CopyNotes(r, head);
  head.Post();
}

}  // namespace

void TCfdi2Pdf_Flexcel::FillCfdi32ReportData() {
  TCfdi32 cfd;
  cfd.LoadFromString(XML_Text);
  auto c = cfd.CFDPriv;
  const std::string tfdChain = CadenaOriginalTFD10(c);  // before the reads add attributes
  FillCommon(*this, c);
  auto complemento = c->Complemento();
  // The QR image is handed over as a callback, so it is built only if FillStamps calls it. The
  // lambda captures c and cfd by reference, and both live until this method returns.
  fill::FillStamps(
      FDataModule.datasetComprobante, *complemento, false, tfdChain,
      [&] {
        return QRCodeCfdi32Stream(c->Emisor()->rfc(), c->Receptor()->rfc(), c->total(), cfd.UUID);
      },
      BMP_Stream);
  FillSourceExtras(*this);
  FillComplementReportData(*complemento);
}

// Follows the same steps as the CFDI 3.2 method, but writes the stamp fields directly instead of
// going through FillStamps, so no QR callback is involved.
void TCfdi2Pdf_Flexcel::FillCfd2xReportData() {
  TCfdi22 cfd;
  cfd.LoadFromString(XML_Text);
  auto c = cfd.CFDPriv;
  // the whole original string of the document as it was loaded
  const std::string chain = GetCadenaOriginalCFDI22(c);
  FillCommon(*this, c);
  auto& head = FDataModule.datasetComprobante;
  head.Edit();
  // Series and folio are joined without a separator: series "A" and folio "123" give "A123".
  head.SetString("TimbreFiscalDigital_UUID", c->serie() + c->folio());
  head.SetString("TimbreFiscalDigital_FechaTimbrado", c->fecha());
  // Approval number and year share the certificate field, for example "4567 / 2012".
  head.SetString("TimbreFiscalDigital_noCertificadoSAT",
                 c->noAprobacion() + " / " + std::to_string(c->anoAprobacion()));
  head.SetString("TimbreFiscalDigital_selloSAT", c->sello());
  head.SetString("TimbreFiscalDigital_CadenaOriginalTFD", chain);
  head.Post();
  FillSourceExtras(*this);
  FillComplementReportData(*c->Complemento());
}

}  // namespace kvr::cfdi
