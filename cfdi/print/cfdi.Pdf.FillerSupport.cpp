/*
 * Moves values from the source text and the CFDI's XML into the report tables, for the version
 * fillers to call. The Copy functions read through the frame's IniValue, which sees just the
 * section read last, so apart from CopyAddress they rely on the caller to have read the right one.
 * Some functions write into a row the caller holds open, while AppendTax, WriteTaxSummary and
 * FillStamps open and post the row themselves. A concept that cannot be printed raises
 * ECfdiPrintError with a Spanish message that names it.
 */
#include "cfdi/print/cfdi.Pdf.FillerSupport.h"

#include "cfdi/model/cfdi.XmlText.h"
#include "core/foundation/KVR.Utils.h"

#include <array>

namespace kvr::cfdi::fill {

namespace {

// The names of the ten concept texts and of the ten free fields they fall
// back on, made once: every concept of a printout sets them.
struct TConceptTextNames {
  std::array<std::string, 10> Texts, Fields;
  // Both arrays share one index, number minus one: k = 1 puts "ConceptoTexto01" and "CampoTexto1"
  // at index 0. The first name is padded to two digits, the second is not.
  TConceptTextNames() {
    for (int k = 1; k <= 10; ++k) {
      Texts[std::size_t(k - 1)] = "ConceptoTexto" + TwoDigits(k);
      Fields[std::size_t(k - 1)] = "CampoTexto" + std::to_string(k);
    }
  }
};

const TConceptTextNames& ConceptTextNames() {
  static const TConceptTextNames names;
  return names;
}

// Cuts bytes up to and including the space at both ends, so tabs and line breaks go too. The cast
// matters where char is signed: accented UTF-8 bytes would be negative there and be cut as blanks.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Turns the 0-based index into the number a reader counts: i = 2 with "Flete" gives concepto 3
// ("Flete"). Without a description the parentheses are left out.
std::string Named(int i, const std::string& descripcion) {
  std::string d = FirstChars(descripcion, 60);
  return "concepto " + std::to_string(i + 1) + (d.empty() ? "" : " (\"" + d + "\")");
}

}  // namespace

// The text is parsed before the field is touched, so a bad quantity raises with Cantidad still
// unset by this call. The caller opens and posts the row.
void SetCantidad(TVirtualTable& conceptos, int i, const std::string& descripcion,
                 const std::string& cantidad) {
  double v = 0;
  if (!TryDecimalText(cantidad, v))
    throw ECfdiPrintError("No se puede imprimir el CFDI: la cantidad \"" +
                          FirstChars(cantidad, 40) + "\" del " + Named(i, descripcion) +
                          " no es un número");
  conceptos.SetFloat("Cantidad", v);
}

// The limits are inclusive: 12 transferred taxes pass and 13 raise. Transferred taxes are checked
// first, so a concept over both limits is reported for those alone.
void CheckConceptTaxes(int i, const std::string& descripcion, int traslados, int retenciones) {
  if (traslados > 12)
    throw ECfdiPrintError("No se puede imprimir el CFDI: el " + Named(i, descripcion) + " tiene " +
                          std::to_string(traslados) +
                          " impuestos trasladados y la impresión admite 12");
  if (retenciones > 2)
    throw ECfdiPrintError("No se puede imprimir el CFDI: el " + Named(i, descripcion) + " tiene " +
                          std::to_string(retenciones) +
                          " impuestos retenidos y la impresión admite 2");
}

void AppendListEntry(std::string& list, const std::string& entry) {
  if (!list.empty()) list += ", ";
  list += entry;
}

// Reads the section itself, so IniValue calls made afterwards by the caller see this address
// section until another is read. A key the section lacks writes an empty text.
void CopyAddress(TCfdiReportFrame& r, TVirtualTable& t, const std::string& section,
                 const std::string& prefix, bool lowerSuffixes, bool cr) {
  // kKeys and kLower run in parallel: the same index must mean the same address part in both,
  // since the value is read by kKeys and may be stored under the kLower suffix.
  static const char* const kKeys[] = {"Calle",     "NoExterior",  "NoInterior", "Colonia",
                                      "Localidad", "Referencia",  "Municipio",  "Estado",
                                      "Pais",      "CodigoPostal"};
  static const char* const kLower[] = {"calle",     "noExterior",  "noInterior", "colonia",
                                       "localidad", "referencia",  "municipio",  "estado",
                                       "pais",      "codigoPostal"};
  r.ReadSection(section);
  for (int k = 0; k < 10; ++k) {
    std::string v = r.IniValue(kKeys[k]);
    t.SetString(prefix + (lowerSuffixes ? kLower[k] : kKeys[k]), cr ? CRConversion(v) : v);
  }
}

// Expects section Extras to have been read already.
void CopyExtras(TCfdiReportFrame& r, TVirtualTable& t, bool campos) {
  for (int i = 1; i <= 75; ++i)
    t.SetString("ExtrasTexto" + TwoDigits(i), CRConversion(r.IniValue("ExtrasTexto" + TwoDigits(i))));
  for (int i = 1; i <= 10; ++i)
    t.SetString("ExtrasCampoUsuario" + TwoDigits(i),
                CRConversion(r.IniValue("ExtrasCampoUsuario" + TwoDigits(i))));
  for (int i = 1; i <= 10; ++i)
    t.SetString("ExtrasCodigoGrupo" + TwoDigits(i),
                CRConversion(r.IniValue("ExtrasCodigoGrupo" + TwoDigits(i))));
  // Only the first ten texts have a fall-back, and it is tested on the stored field: an empty
  // ExtrasTexto03 takes CampoTexto3, while a filled one is kept.
  if (campos)
    for (int k = 1; k <= 10; ++k)
      if (t.AsString("ExtrasTexto" + TwoDigits(k)).empty())
        t.SetString("ExtrasTexto" + TwoDigits(k),
                    CRConversion(r.IniValue("CampoTexto" + std::to_string(k))));
}

void CopyReferences(TCfdiReportFrame& r, TVirtualTable& t) {
  // Each key is both the name in the source text and the column name, so the two must stay equal.
  for (auto key :
       {"Tipo", "FolioInterno", "Descripcion", "NuestraReferencia", "SuReferencia", "OrdenadoPor"})
    t.SetString(key, r.IniValue(key));
}

void CopyConceptTexts(TCfdiReportFrame& r, TVirtualTable& t, bool campos) {
  const TConceptTextNames& names = ConceptTextNames();
  for (const std::string& name : names.Texts) t.SetString(name, CRConversion(r.IniValue(name)));
  if (campos)
    for (std::size_t k = 0; k < names.Texts.size(); ++k)
      if (t.AsString(names.Texts[k]).empty())
        t.SetString(names.Texts[k], CRConversion(r.IniValue(names.Fields[k])));
}

void CopyNotes(TCfdiReportFrame& r, TVirtualTable& t) {
  // The blank test runs on the converted text: Notas holding just "**CR**" becomes a line break,
  // trims to nothing and gives way to ExtrasNotas.
  t.SetString("ExtrasNotas", CRConversion(r.IniValue("Notas")));
  if (Trim(t.AsString("ExtrasNotas")).empty())
    t.SetString("ExtrasNotas", CRConversion(r.IniValue("ExtrasNotas")));
}

void AppendTax(TVirtualTable& taxes, const std::string& tipo, const std::string& impuesto,
               const std::string& descripcion, const TCurrency* tasa, TCurrency importe) {
  taxes.Append();
  taxes.SetString("tipo", tipo);
  taxes.SetString("impuesto", impuesto);
  taxes.SetString("impuestoDescripcion", descripcion);
  // A null rate leaves the column unset, which keeps a tax without a rate apart from one with a
  // rate of 0.
  if (tasa) taxes.SetMoney("tasa", *tasa);
  taxes.SetMoney("importe", importe);
  taxes.Post();
}

void WriteTaxSummary(TVirtualTable& head, const TTaxSummary& s) {
  head.Edit();
  head.SetMoney("totalImpuestosTrasladados_IVA", s.trasIVA);
  head.SetMoney("totalImpuestosTrasladados_IEPS", s.trasIEPS);
  head.SetMoney("totalImpuestosRetenidos_IVA", s.retIVA);
  head.SetMoney("totalImpuestosRetenidos_ISR", s.retISR);
  head.SetString("ListaImpuestosTrasladados", s.trasList);
  head.SetString("ListaImpuestosRetenidos", s.retList);
  head.Post();
}

// Writes to the head's current row, so with several stamps the last one's values remain, in the
// row and in bmp. The same chain is stored for each.
void FillStamps(TVirtualTable& head, kvr::xml::TXMLNode& complemento, bool withProvider,
                const std::string& chain, const std::function<std::string()>& qr,
                std::string& bmp) {
  auto children = complemento.ChildNodes();
  for (int k = 0; k < children.Count(); ++k) {
    auto child = children.Nodes(k);
    if (child->NodeName().find("tfd:TimbreFiscalDigital") == std::string::npos) continue;
    const std::string xml = child->XML();
    // Tested before Edit, so a stamp without a UUID leaves the row untouched and draws no QR
    // picture.
    if (XmlAttr("UUID", xml).empty()) continue;
    head.Edit();
    head.SetString("TimbreFiscalDigital_UUID", XmlAttr("UUID", xml));
    head.SetString("TimbreFiscalDigital_FechaTimbrado", XmlAttr("FechaTimbrado", xml));
    head.SetString("TimbreFiscalDigital_noCertificadoSAT", XmlAttr("noCertificadoSAT", xml));
    head.SetString("TimbreFiscalDigital_selloSAT", XmlAttr("selloSAT", xml));
    // Ask for the provider only when the head table has this column; datasetRetenciones, for one,
    // does not list it.
    if (withProvider)
      head.SetString("TimbreFiscalDigital_RfcProvCertif", XmlAttr("RfcProvCertif", xml));
    head.SetString("TimbreFiscalDigital_CadenaOriginalTFD", chain);
    bmp = qr();
    head.SetBlob("TimbreFiscalDigital_CodigoDeBarras", bmp);
    head.Post();
  }
}

void EngineFromExtras(TCfdiReportFrame& r, TReportFlexCelVersion& engine) {
  // Case and surrounding blanks are ignored, so " rfxVer6 " selects version 6. A missing or
  // different value leaves the caller's engine as it was.
  std::string v = UpperAscii(Trim(r.IniValue("ReportFlexCelVersion")));
  if (v == "RFXVER6") engine = TReportFlexCelVersion::rfxVer6;
  if (v == "RFXVER3") engine = TReportFlexCelVersion::rfxVer3;
}

}  // namespace kvr::cfdi::fill
