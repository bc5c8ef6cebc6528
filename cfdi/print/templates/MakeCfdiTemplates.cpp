// The default CFDI and retention printout templates, as source: the build runs this
// program, which lays each template out with the spreadsheet layer and
// writes it as an archive of one xlsx entry into the folder given on its
// command line (the CFDI templates folder beside the program).
//
//   kvr_make_cfdi_templates <folder>
//
// The templates bind to the report tables of the renderers by table and
// field name; a band over a table that stays closed (payroll, payments)
// vanishes from the printout. Letter paper, ten printed columns; columns
// from L on are hidden helpers for the "code - description" cells.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"

using namespace kvr::report;

namespace {

constexpr int kCols = 10;    // A..J printed
constexpr int kHelper = 11;  // L.. hidden helpers
constexpr int64_t kEmuPerCm = 360000;

// A 1 x 1 PNG: what a picture holds in the template until the fill puts the
// field's image in its place.
const std::vector<uint8_t> kPlaceholderPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xA7, 0x35, 0x81,
    0x84, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

class Template {
 public:
  explicit Template(const std::string& sheet) {
    wb.AddSheet(sheet);
    Sheet& s = sh();
    s.page.paperSize = 1;
    s.page.marginLeft = s.page.marginRight = 0.4;
    s.page.marginTop = 0.4;
    s.page.marginBottom = 0.5;
    s.page.footer = "&CPágina &P de &N";
    for (int c = 0; c < kCols; ++c) s.colWidths[c] = 10.4;  // 547 points: letter less the margins
    for (int c = kCols; c < kCols + 12; ++c) s.colHidden[c] = true;
    Font base;
    base.name = "Calibri";
    base.size = 8;
    wb.styles.fonts[0] = base;
    Font boldFont = base;
    boldFont.bold = true;
    Font bigFont = boldFont;
    bigFont.size = 11;
    Font smallFont = base;
    smallFont.size = 6.5;
    fontBold = wb.styles.AddFont(boldFont);
    fontBig = wb.styles.AddFont(bigFont);
    fontSmall = wb.styles.AddFont(smallFont);
    grey = wb.styles.AddFill({true, 0xFFD9D9D9});
    Border b;
    b.bottom = {"thin", 0xFF808080};
    line = wb.styles.AddBorder(b);
    text = Xf({});
    wrap = Xf({.vAlign = VAlign::Top, .wrap = true});
    title = Xf({.fontId = fontBig});
    titleRight = Xf({.fontId = fontBig, .hAlign = HAlign::Right});
    bold = Xf({.fontId = fontBold});
    right = Xf({.hAlign = HAlign::Right, .vAlign = VAlign::Top});
    header = Xf({.fontId = fontBold, .fillId = grey});
    headerRight = Xf({.fontId = fontBold, .fillId = grey, .hAlign = HAlign::Right});
    money = Xf({.numFmtId = wb.styles.AddNumFmt("#,##0.00"),
                .hAlign = HAlign::Right,
                .vAlign = VAlign::Top});
    moneyBold = Xf(
        {.numFmtId = wb.styles.AddNumFmt("#,##0.00"), .fontId = fontBold, .hAlign = HAlign::Right});
    qty = Xf({.hAlign = HAlign::Right, .vAlign = VAlign::Top});
    rate = qty;
    total = Xf({.numFmtId = wb.styles.AddNumFmt("#,##0.00"), .hAlign = HAlign::Right});
    seal = Xf({.fontId = fontSmall, .vAlign = VAlign::Top, .wrap = true});
    note = Xf({.fontId = fontSmall, .vAlign = VAlign::Top});
    lined = Xf({.borderId = line, .vAlign = VAlign::Top, .wrap = true});
    code = Xf({.borderId = line, .vAlign = VAlign::Top});
  }

  int Xf(CellStyle s) { return wb.styles.AddXf(s); }
  Sheet& sh() { return wb.sheets[0]; }

  // A cell over columns c1..c2 of the current row (merged when wider).
  void Put(int c1, int c2, const std::string& value, int style) {
    sh().SetString(row, c1, value, style);
    for (int c = c1 + 1; c <= c2; ++c) sh().SetString(row, c, "", style);
    if (c2 > c1) sh().merges.push_back({row, c1, row, c2});
  }
  // A code with its SAT description: the description when there is one
  // (it holds the code, "-" and the text), else the code; two hidden
  // helper cells carry the tags.
  void Coded(int c1, int c2, const std::string& label, const std::string& codeTag,
             const std::string& descTag, int style = -1) {
    const int h = kHelper + helpers++ * 2;
    sh().SetString(row, h, codeTag);
    sh().SetString(row, h + 1, descTag);
    const std::string code = ColumnName(h) + std::to_string(row + 1),
                      desc = ColumnName(h + 1) + std::to_string(row + 1);
    Put(c1, c2, "", style < 0 ? text : style);
    sh().SetFormula(
        row, c1, "CONCATENATE(\"" + label + "\",IF(" + desc + "=\"\"," + code + "," + desc + "))",
        style < 0 ? text : style);
  }
  void Next(double height = 0) {
    if (height > 0) sh().rows[row].height = height;
    ++row;
    helpers = 0;
  }
  // A caption and, on the row below over the whole width, a long value.
  void Labelled(const std::string& caption, const std::string& value) {
    Put(0, kCols - 1, caption, bold);
    Next();
    Put(0, kCols - 1, value, seal);
    Next();
  }
  void Section(const std::string& caption) {
    Put(0, kCols - 1, caption, header);
    Next();
  }
  void Band(const std::string& table, int first, int last) {
    wb.names.push_back({"__" + table + "__", -1, AreaRef(sh().name, {first, 0, last, kCols - 1})});
  }
  void Picture(const std::string& tag, int r, int c, double wCm, double hCm) {
    kvr::report::Picture p;
    p.name = tag;
    p.format = "png";
    p.data = kPlaceholderPng;
    p.row = r;
    p.col = c;
    p.rowOffset = p.colOffset = 12700 * 2;
    p.width = int64_t(wCm * double(kEmuPerCm));
    p.height = int64_t(hCm * double(kEmuPerCm));
    sh().pictures.push_back(p);
  }
  void Finish() {
    wb.names.push_back({"_xlnm.Print_Area", 0, AreaRef(sh().name, {0, 0, row, kCols - 1})});
  }

  // The totals at the right, each "label  amount" (the first in bold), then
  // the first one's amount in words over the whole width. `tag` gives a
  // field's tag in the document's head table.
  using Tag = std::string (*)(const std::string&);
  void Totals(int labelFrom, const std::vector<std::pair<const char*, const char*>>& rows, Tag tag,
              const char* boldField) {
    for (auto& [label, field] : rows) {
      Put(labelFrom, 8, label, bold);
      Put(9, 9, tag(field), std::string(field) == boldField ? moneyBold : total);
      Next();
    }
    Put(0, 9, "Importe con letra: " + tag("Total_En_Letra"), bold);
    Next();
  }
  // The stamp: the QR picture (4 cm a side: the symbol inside keeps more
  // than 2.75 cm) beside the stamp's numbers, then the seals and the stamp's
  // original string over the whole width, and the closing note.
  void StampBlock(Tag tag, const std::vector<std::pair<const char*, std::string>>& numbers,
                  const char* sealCaption, const std::string& note) {
    Section("TIMBRE FISCAL DIGITAL");
    Picture(tag("TimbreFiscalDigital_CodigoDeBarras"), row, 0, 4.0, 4.0);
    for (size_t i = 0; i < 9; ++i) {
      if (i < numbers.size()) {
        Put(3, 5, numbers[i].first, bold);
        Put(6, 9, tag(numbers[i].second), text);
      }
      Next(15);  // nine fixed rows hold the 4 cm picture
    }
    Labelled(sealCaption, tag("sello"));
    Labelled("Sello del SAT:", tag("TimbreFiscalDigital_selloSAT"));
    Labelled("Cadena original del complemento de certificación digital del SAT:",
             tag("TimbreFiscalDigital_CadenaOriginalTFD"));
    Put(0, 9, note, text);
    Next();
  }

  Workbook wb;
  int row = 0;
  int helpers = 0;
  int fontBold = 0, fontBig = 0, fontSmall = 0, grey = 0, line = 0;
  int text = 0, wrap = 0, title = 0, titleRight = 0, bold = 0, right = 0, header = 0,
      headerRight = 0;
  int money = 0, moneyBold = 0, qty = 0, rate = 0, total = 0, seal = 0, note = 0, lined = 0,
      code = 0;
};

std::string C(const std::string& field) { return "<#datasetComprobante." + field + ">"; }

enum class Kind { Cfdi33, Cfdi32, Cfd2x, Pagos10, Nomina12 };

bool Is33(Kind k) { return k == Kind::Cfdi33 || k == Kind::Pagos10 || k == Kind::Nomina12; }

// Logo, issuer, document title, number and date.
void Heading(Template& t, Kind k, const std::string& caption) {
  t.Picture(C("Logo"), 0, 0, 3.8, 2.0);
  t.Put(2, 6, C("Emisor_nombre"), t.title);
  t.Put(7, 9, caption, t.titleRight);
  t.Next(15);
  t.Put(2, 6, "RFC emisor: " + C("Emisor_rfc"), t.bold);
  t.Put(7, 9, "Serie y folio: " + C("Serie") + " " + C("folio"), t.right);
  t.Next(15);
  if (Is33(k)) {
    t.Coded(2, 6, "Régimen fiscal: ", C("Emisor_RegimenFiscal"),
            C("Emisor_RegimenFiscalDescripcion"));
  } else {
    t.Put(2, 6,
          C("Emisor_DomicilioFiscal_calle") + " " + C("Emisor_DomicilioFiscal_noExterior") + " " +
              C("Emisor_DomicilioFiscal_noInterior") + " " + C("Emisor_DomicilioFiscal_colonia") +
              ", " + C("Emisor_DomicilioFiscal_municipio") + ", " +
              C("Emisor_DomicilioFiscal_estado") + ", " + C("Emisor_DomicilioFiscal_pais") +
              " C.P. " + C("Emisor_DomicilioFiscal_codigoPostal"),
          t.text);
  }
  t.Put(7, 9, "Fecha: " + C("fecha"), t.right);
  t.Next(15);
  if (Is33(k))
    t.Put(2, 6, "Lugar de expedición: " + C("LugarExpedicion"), t.text);
  else
    t.Put(2, 6,
          "Régimen fiscal: " + C("Emisor_RegimenFiscal") +
              "   Lugar de expedición: " + C("LugarExpedicion"),
          t.text);
  t.Put(7, 9, k == Kind::Cfd2x ? "CFD versión " + C("Version") : "CFDI versión " + C("Version"),
        t.right);
  t.Next(15);
  if (!Is33(k)) {
    t.Put(0, 9,
          "Expedido en: " + C("Emisor_ExpedidoEn_calle") + " " + C("Emisor_ExpedidoEn_noExterior") +
              " " + C("Emisor_ExpedidoEn_colonia") + ", " + C("Emisor_ExpedidoEn_municipio") +
              ", " + C("Emisor_ExpedidoEn_estado") + " C.P. " + C("Emisor_ExpedidoEn_codigoPostal"),
          t.text);
    t.Next();
  }
}

void Receiver(Template& t, Kind k) {
  t.Section(k == Kind::Nomina12 ? "EMPLEADO" : "RECEPTOR");
  t.Put(0, 5, C("Receptor_nombre"), t.bold);
  t.Put(6, 9, "RFC receptor: " + C("Receptor_rfc"), t.bold);
  t.Next();
  if (Is33(k)) {
    t.Coded(0, 5, "Uso del CFDI: ", C("Receptor_UsoCFDI"), C("Receptor_UsoCFDIDescripcion"));
    t.Put(6, 9,
          "Residencia fiscal: " + C("Receptor_ResidenciaFiscal") +
              "  Núm. reg. id. trib.: " + C("Receptor_NumRegIdTrib"),
          t.text);
  } else {
    t.Put(0, 9,
          C("Receptor_Domicilio_calle") + " " + C("Receptor_Domicilio_noExterior") + " " +
              C("Receptor_Domicilio_noInterior") + " " + C("Receptor_Domicilio_colonia") + ", " +
              C("Receptor_Domicilio_municipio") + ", " + C("Receptor_Domicilio_estado") + ", " +
              C("Receptor_Domicilio_pais") + " C.P. " + C("Receptor_Domicilio_codigoPostal"),
          t.text);
  }
  t.Next();
}

void DocumentData(Template& t, Kind k) {
  t.Section("DATOS DEL COMPROBANTE");
  if (Is33(k)) {
    t.Coded(0, 4, "Tipo de comprobante: ", C("TipoDeComprobante"),
            C("TipoDeComprobanteDescripcion"));
    t.Coded(5, 9, "Forma de pago: ", C("formaDePago"), C("formaDePagoDescripcion"));
    t.Next();
    t.Coded(0, 4, "Método de pago: ", C("MetodoDePago"), C("MetodoDePagoDescripcion"));
    t.Put(5, 9, "Moneda: " + C("Moneda") + "   Tipo de cambio: " + C("TipoCambio"), t.text);
    t.Next();
    t.Put(0, 4, "Condiciones de pago: " + C("condicionesDePago"), t.wrap);
    t.Put(5, 9, "Confirmación: " + C("Confirmacion"), t.text);
    t.Next();
    t.Coded(0, 3, "Tipo de relación: ", C("TipoRelacion"), C("TipoRelacionDescripcion"));
    t.Put(4, 9, "CFDI relacionados: " + C("CfdiRelacionados"), t.wrap);
    t.Next();
  } else {
    t.Put(0, 4, "Tipo de comprobante: " + C("TipoDeComprobante"), t.text);
    t.Put(5, 9, "Forma de pago: " + C("formaDePago"), t.wrap);
    t.Next();
    t.Put(0, 4, "Método de pago: " + C("MetodoDePago"), t.wrap);
    t.Put(5, 9,
          "Cuenta de pago: " + C("NumCtaPago") + "   Moneda: " + C("Moneda") +
              "   Tipo de cambio: " + C("TipoCambio"),
          t.text);
    t.Next();
    t.Put(0, 9, "Condiciones de pago: " + C("condicionesDePago"), t.wrap);
    t.Next();
  }
}

void Concepts(Template& t, Kind k) {
  t.Section("CONCEPTOS");
  const bool v33 = Is33(k);
  t.Put(0, 0, v33 ? "Clave" : "No. ident.", t.header);
  t.Put(1, 1, v33 ? "Unidad" : "Unidad", t.header);
  t.Put(2, 5, "Descripción", t.header);
  t.Put(6, 6, "Cantidad", t.headerRight);
  t.Put(7, 7, "Valor unitario", t.headerRight);
  t.Put(8, 8, "Descuento", t.headerRight);
  t.Put(9, 9, "Importe", t.headerRight);
  t.Next();
  const int first = t.row;
  auto f = [](const std::string& field) { return "<#datasetConceptos." + field + ">"; };
  // codes on one line; the description wraps
  t.Put(0, 0, v33 ? f("ClaveProdServ") : f("noIdentificacion"), t.code);
  t.Put(1, 1, v33 ? f("ClaveUnidad") + " " + f("Unidad") : f("Unidad"), t.code);
  t.Put(2, 5, v33 ? f("noIdentificacion") + " " + f("descripcion") : f("descripcion"), t.lined);
  t.Put(6, 6, f("Cantidad"), t.qty);
  t.Put(7, 7, f("valorUnitario"), t.money);
  t.Put(8, 8, f("Descuento"), t.right);
  t.Put(9, 9, f("importe"), t.money);
  t.Next();
  if (v33) {
    t.Put(1, 9,
          f("ClaveProdServDescripcion") + "  " + f("ClaveUnidadDescripcion") + "  Traslado: " +
              f("ImpuestosTraslado1Impuestos") + " " + f("ImpuestosTraslado1TipoFactor") + " " +
              f("ImpuestosTraslado1TasaOCuota") + " " + f("ImpuestosTraslado1Importe") + "  " +
              f("ImpuestosTraslado2Impuestos") + " " + f("ImpuestosTraslado2TasaOCuota") + " " +
              f("ImpuestosTraslado2Importe") + "  Retención: " + f("ImpuestosRetencion1Impuestos") +
              " " + f("ImpuestosRetencion1Importe") + " " + f("ImpuestosRetencion2Impuestos") +
              " " + f("ImpuestosRetencion2Importe") + "  Cuenta predial: " + f("CuentaPredial"),
          t.note);
    t.Next();
  } else {
    t.Put(1, 9, "Cuenta predial: " + f("CuentaPredial") + "  " + f("ConceptoTexto01"), t.note);
    t.Next();
  }
  // the customs entries of the concept: its rows through the link on Item
  const int customs = t.row;
  t.Put(2, 9,
        v33 ? "Pedimento: <#datasetInformacionAduanera.numero>"
            : "Pedimento: <#datasetInformacionAduanera.numero>  Fecha: "
              "<#datasetInformacionAduanera.fecha>  "
              "Aduana: <#datasetInformacionAduanera.aduana>",
        t.note);
  t.Next();
  t.Band("datasetInformacionAduanera", customs, customs);
  t.Band("datasetConceptos", first, t.row - 1);
}

void TaxesAndTotals(Template& t) {
  t.Next();
  t.Put(0, 1, "IMPUESTOS", t.header);
  t.Put(2, 3, "Impuesto", t.header);
  t.Put(4, 4, "Tasa o cuota", t.headerRight);
  t.Put(5, 5, "Importe", t.headerRight);
  t.Next();
  const int taxes = t.row;
  t.Put(0, 1, "<#datasetImpuestos.tipo>", t.text);
  t.Coded(2, 3, "", "<#datasetImpuestos.impuesto>", "<#datasetImpuestos.impuestoDescripcion>");
  t.Put(4, 4, "<#datasetImpuestos.tasa>", t.rate);
  t.Put(5, 5, "<#datasetImpuestos.importe>", t.money);
  t.Next();
  t.Band("datasetImpuestos", taxes, taxes);
  t.Totals(7,
           {{"Subtotal", "Subtotal"},
            {"Descuento", "Descuento"},
            {"Impuestos trasladados", "totalImpuestosTrasladados"},
            {"Impuestos retenidos", "totalImpuestosRetenidos"},
            {"Total", "Total"}},
           &C, "Total");
}

void Extras(Template& t) {
  t.Put(0, 9, C("ExtrasComplemento"), t.wrap);
  t.Next();
  const int comp = t.row;
  t.Put(0, 9, "<#datasetComplemento.Complemento>", t.wrap);
  t.Next();
  t.Band("datasetComplemento", comp, comp);
  t.Put(0, 9, "Observaciones: " + C("ExtrasNotas"), t.wrap);
  t.Next();
}

// The stamp: the QR picture beside the stamp's numbers, then the seals and
// the stamp's original string over the whole width.
void Stamp(Template& t, Kind k) {
  t.Next();
  if (k == Kind::Cfd2x) {
    t.Section("DATOS DEL CFD");
    t.Put(0, 9,
          "Número y año de aprobación: " + C("TimbreFiscalDigital_noCertificadoSAT") +
              "   No. de serie del certificado: " + C("noCertificado"),
          t.text);
    t.Next();
    t.Labelled("Sello digital:", C("sello"));
    t.Labelled("Cadena original:", C("TimbreFiscalDigital_CadenaOriginalTFD"));
    t.Put(0, 9, "Este documento es una representación impresa de un CFD", t.text);
    t.Next();
    return;
  }
  t.StampBlock(
      &C,
      {{"Folio fiscal (UUID):", "TimbreFiscalDigital_UUID"},
       {"Fecha y hora de certificación:", "TimbreFiscalDigital_FechaTimbrado"},
       {"No. de serie del certificado del emisor:", "noCertificado"},
       {"No. de serie del certificado del SAT:", "TimbreFiscalDigital_noCertificadoSAT"},
       {"RFC del proveedor de certificación:", "TimbreFiscalDigital_RfcProvCertif"}},
      "Sello digital del CFDI:", "Este documento es una representación impresa de un CFDI");
}

void Payments(Template& t) {
  t.Section("COMPLEMENTO DE PAGOS");
  auto m = [](const std::string& f) { return "<#datasetPago10_master." + f + ">"; };
  const int first = t.row;
  t.Put(0, 3, "Fecha de pago: " + m("FechaPago"), t.text);
  t.Put(4, 6, "Forma de pago: " + m("FormaDePagoP"), t.text);
  t.Put(7, 9, "Monto: " + m("Monto") + " " + m("MonedaP"), t.bold);
  t.Next();
  t.Put(0, 3, "Tipo de cambio: " + m("TipoCambioP"), t.text);
  t.Put(4, 9, "No. de operación: " + m("NumOperacion"), t.text);
  t.Next();
  t.Put(0, 9,
        "Ordenante: " + m("RfcEmisorCtaOrd") + " " + m("NomBancoOrdExt") + " " + m("CtaOrdenante") +
            "   Beneficiario: " + m("RfcEmisorCtaBen") + " " + m("CtaBeneficiario"),
        t.wrap);
  t.Next();
  t.Put(0, 9, "Monto con letra: " + m("Total_en_letra"), t.wrap);
  t.Next();
  t.Band("datasetPago10_master", first, t.row - 1);
  t.Put(0, 2, "Documento relacionado", t.header);
  t.Put(3, 3, "Serie/Folio", t.header);
  t.Put(4, 4, "Moneda", t.header);
  t.Put(5, 5, "Método", t.header);
  t.Put(6, 6, "Parcialidad", t.headerRight);
  t.Put(7, 7, "Saldo anterior", t.headerRight);
  t.Put(8, 8, "Pagado", t.headerRight);
  t.Put(9, 9, "Saldo insoluto", t.headerRight);
  t.Next();
  auto d = [](const std::string& f) { return "<#datasetPago10_detail." + f + ">"; };
  const int docs = t.row;
  t.Put(0, 2, d("IdDocumento"), t.seal);
  t.Put(3, 3, d("Serie") + " " + d("Folio"), t.text);
  t.Put(4, 4, d("MonedaDR") + " " + d("TipoCambioDR"), t.text);
  t.Put(5, 5, d("MetodoDePagoDR"), t.text);
  t.Put(6, 6, d("NumParcialidad"), t.right);
  t.Put(7, 7, d("ImpSaldoAnt"), t.right);
  t.Put(8, 8, d("ImpPagado"), t.right);
  t.Put(9, 9, d("ImpSaldoInsoluto"), t.right);
  t.Next();
  t.Band("datasetPago10_detail", docs, docs);
}

void Payroll(Template& t) {
  auto n = [](const std::string& f) { return "<#datasetNomina." + f + ">"; };
  t.Section("NÓMINA");
  const int first = t.row;
  t.Put(0, 3, "CURP: " + n("Receptor_Curp"), t.text);
  t.Put(4, 6, "NSS: " + n("NumSeguridadSocial"), t.text);
  t.Put(7, 9, "No. empleado: " + n("NumEmpleado"), t.text);
  t.Next();
  t.Put(0, 3, "Departamento: " + n("Departamento"), t.text);
  t.Put(4, 6, "Puesto: " + n("Puesto"), t.text);
  t.Put(7, 9, "Riesgo del puesto: " + n("RiesgoPuesto"), t.text);
  t.Next();
  t.Put(0, 3, "Inicio de relación laboral: " + n("FechaInicioRelLaboral"), t.text);
  t.Put(4, 6, "Antigüedad: " + n("Antigüedad"), t.text);
  t.Put(7, 9, "Tipo de contrato: " + n("TipoContrato"), t.text);
  t.Next();
  t.Put(0, 3, "Tipo de jornada: " + n("TipoJornada") + "  Régimen: " + n("TipoRegimen"), t.text);
  t.Put(4, 6, "Periodicidad: " + n("PeriodicidadPago"), t.text);
  t.Put(7, 9, "Entidad federativa: " + n("ClaveEntFed"), t.text);
  t.Next();
  t.Put(0, 3,
        "Salario base: " + n("SalarioBaseCotApor") +
            "  Diario integrado: " + n("SalarioDiarioIntegrado"),
        t.text);
  t.Put(4, 9, "Banco: " + n("Banco") + "  Cuenta: " + n("CuentaBancaria"), t.text);
  t.Next();
  t.Put(0, 3, "Tipo de nómina: " + n("TipoNomina") + "  Fecha de pago: " + n("FechaPago"), t.text);
  t.Put(4, 6, "Periodo: " + n("FechaInicialPago") + " a " + n("FechaFinalPago"), t.text);
  t.Put(7, 9, "Días pagados: " + n("NumDiasPagados"), t.text);
  t.Next();
  t.Put(0, 9,
        "Registro patronal: " + n("RegistroPatronal") + "  CURP patrón: " + n("Emisor_Curp") +
            "  RFC patrón origen: " + n("RfcPatronOrigen"),
        t.text);
  t.Next();
  t.Put(0, 9,
        "Total percepciones: " + n("TotalPercepciones") + "  Total deducciones: " +
            n("TotalDeducciones") + "  Total otros pagos: " + n("TotalOtrosPagos"),
        t.bold);
  t.Next();
  t.Band("datasetNomina", first, t.row - 1);
  // one row per item: label, field and the columns it spans (ten in all)
  struct Col {
    const char* label;
    const char* field;
    int span;
  };
  auto table = [&](const std::string& caption, const std::string& dataset, std::vector<Col> cols) {
    t.Put(0, 9, caption, t.header);
    t.Next();
    const int r = t.row;
    int c = 0;
    for (auto& col : cols) {
      t.Put(c, c + col.span - 1, std::string(col.label) + "<#" + dataset + "." + col.field + ">",
            t.text);
      c += col.span;
    }
    t.Next();
    t.Band(dataset, r, r);
  };
  table("PERCEPCIONES", "datasetPercepciones",
        {{"", "TipoPercepcion", 1},
         {"", "Clave", 1},
         {"", "Concepto", 3},
         {"Gravado: ", "ImporteGravado", 2},
         {"Exento: ", "ImporteExento", 2},
         {"Cant.: ", "Cantidad", 1}});
  table("DEDUCCIONES", "datasetDeducciones",
        {{"", "TipoDeduccion", 1},
         {"", "Clave", 1},
         {"", "Concepto", 4},
         {"Importe: ", "Importe", 3},
         {"Cant.: ", "Cantidad", 1}});
  table("OTROS PAGOS", "datasetOtrosPagos",
        {{"", "TipoOtroPago", 1},
         {"", "Clave", 1},
         {"", "Concepto", 2},
         {"Importe: ", "Importe", 2},
         {"Subsidio: ", "SubsidioCausado", 2},
         {"Saldo a favor: ", "SaldoAFavor", 2}});
  table("HORAS EXTRA", "datasetHorasExtras",
        {{"Días: ", "Dias", 2},
         {"Tipo: ", "TipoHoras", 2},
         {"Horas: ", "HorasExtra", 2},
         {"Pagado: ", "ImportePagado", 4}});
  table("INCAPACIDADES", "datasetIncapacidades",
        {{"Días: ", "DiasIncapacidad", 2},
         {"Tipo: ", "TipoIncapacidad", 2},
         {"Importe: ", "ImporteMonetario", 6}});
  table("SEPARACIÓN E INDEMNIZACIÓN", "datasetIndemnizacion",
        {{"Total pagado: ", "TotalPagado", 2},
         {"Años de servicio: ", "NumAñosServicio", 2},
         {"Último sueldo: ", "UltimoSueldoMensOrd", 2},
         {"Acumulable: ", "IngresoAcumulable", 2},
         {"No acumulable: ", "IngresoNoAcumulable", 2}});
}

Workbook Build(Kind k) {
  const char* sheet = k == Kind::Cfd2x      ? "CFD"
                      : k == Kind::Pagos10  ? "Pago"
                      : k == Kind::Nomina12 ? "Nomina"
                                            : "CFDI";
  Template t(sheet);
  const std::string caption = k == Kind::Pagos10    ? "RECIBO ELECTRÓNICO DE PAGO"
                              : k == Kind::Nomina12 ? "RECIBO DE NÓMINA"
                              : k == Kind::Cfd2x    ? "COMPROBANTE FISCAL DIGITAL"
                                                    : "FACTURA";
  Heading(t, k, caption);
  Receiver(t, k);
  DocumentData(t, k);
  if (k == Kind::Nomina12) Payroll(t);
  Concepts(t, k);
  if (k == Kind::Pagos10) Payments(t);
  TaxesAndTotals(t);
  Extras(t);
  Stamp(t, k);
  t.Finish();
  return std::move(t.wb);
}

// --- the retention certificate

std::string R(const std::string& field) { return "<#datasetRetenciones." + field + ">"; }

Workbook BuildRetenciones() {
  Template t("Retenciones");
  // amounts inside a line of text are shown as money, in the text's row alignment
  const int amounts = t.Xf({.numFmtId = t.wb.styles.AddNumFmt("#,##0.00")});
  t.Picture(R("Logo"), 0, 0, 3.8, 2.0);
  t.Put(2, 6, R("Emisor_NomDenRazSocE"), t.title);
  t.Put(7, 9, "CONSTANCIA DE RETENCIONES", t.titleRight);
  t.Next(15);
  t.Put(2, 6, "RFC emisor: " + R("Emisor_RFCEmisor"), t.bold);
  t.Put(7, 9, "Folio: " + R("FolioInt"), t.right);
  t.Next(15);
  t.Put(2, 6, "CURP: " + R("Emisor_CURPE"), t.text);
  t.Put(7, 9, "Expedición: " + R("FechaExp"), t.right);
  t.Next(15);
  t.Put(2, 6, "", t.text);
  t.Put(7, 9, "Retenciones versión " + R("Version"), t.right);
  t.Next(15);
  t.Section("RECEPTOR");
  t.Put(0, 5, R("Receptor_Nacional_NomDenRazSocR") + R("Receptor_Extranjero_NomDenRazSocR"),
        t.bold);
  t.Put(6, 9, "Nacionalidad: " + R("Receptor_Nacionalidad"), t.text);
  t.Next();
  t.Put(0, 5,
        "RFC receptor: " + R("Receptor_Nacional_RFCRecep") +
            "  CURP: " + R("Receptor_Nacional_CURPR"),
        t.bold);
  t.Put(6, 9, "Núm. reg. id. trib.: " + R("Receptor_Extranjero_NumRegIdTrib"), t.bold);
  t.Next();
  t.Section("RETENCIÓN");
  t.Put(0, 9, "Clave de retención: " + R("CveRetenc"), t.text);
  t.Next();
  t.Put(0, 5, "Descripción: " + R("DescRetenc"), t.text);
  t.Put(6, 9,
        "Periodo: mes " + R("Periodo_MesIni") + " a " + R("Periodo_MesFin") + " del ejercicio " +
            R("Periodo_Ejerc"),
        t.text);
  t.Next();
  // withheld taxes, then the totals
  t.Put(0, 2, "IMPUESTOS RETENIDOS", t.header);
  t.Put(3, 4, "Base", t.headerRight);
  t.Put(5, 6, "Retenido", t.headerRight);
  t.Put(7, 9, "Tipo de pago", t.header);
  t.Next();
  const int imp = t.row;
  auto i = [](const std::string& f) { return "<#datasetRetencionesImpuestosRetenidos." + f + ">"; };
  t.Put(0, 2, i("Impuesto"), t.text);
  t.Put(3, 4, i("BaseRet"), t.total);
  t.Put(5, 6, i("montoRet"), t.total);
  t.Put(7, 9, i("TipoPagoRet"), t.text);
  t.Next();
  t.Band("datasetRetencionesImpuestosRetenidos", imp, imp);
  t.Totals(5,
           {{"Monto total de la operación", "Totales_montoTotOperacion"},
            {"Monto total gravado", "Totales_montoTotGrav"},
            {"Monto total exento", "Totales_montoTotExent"},
            {"Monto total retenido", "Totales_montoTotRet"}},
           &R, "Totales_montoTotOperacion");
  // the complements: each block vanishes with its table when the certificate has none
  auto d = [](const std::string& f) {
    return "<#datasetRetencionesDividendos.Dividendos_" + f + ">";
  };
  const int div = t.row;
  t.Put(0, 9, "DIVIDENDOS O UTILIDADES <#datasetRetencionesDividendos.Version>", t.header);
  t.Next();
  t.Put(
      0, 9,
      "Tipo: " + d("DividOUtil_CveTipDivOUtil") + "   Sociedad: " + d("DividOUtil_TipoSocDistrDiv"),
      t.text);
  t.Next();
  t.Put(0, 9,
        "ISR acreditable en México: " + d("DividOUtil_MontISRAcredRetMexico") +
            "   en el extranjero: " + d("DividOUtil_MontISRAcredRetExtranjero") +
            "   Retenido en el extranjero: " + d("DividOUtil_MontRetExtDivExt"),
        amounts);
  t.Next();
  t.Put(0, 6,
        "ISR acreditable nacional: " + d("DividOUtil_MontISRAcredNal") +
            "   Dividendo acumulable nacional: " + d("DividOUtil_MontDivAcumNal") +
            "   extranjero: " + d("DividOUtil_MontDivAcumExt"),
        amounts);
  t.Put(7, 9, "Proporción del remanente: " + d("Remanente_ProporcionRem"),
        t.text);  // a proportion, as written
  t.Next();
  t.Band("datasetRetencionesDividendos", div, t.row - 1);
  auto n = [](const std::string& f) { return "<#datasetRetencionesIntereses." + f + ">"; };
  const int intereses = t.row;
  t.Put(0, 9, "INTERESES " + n("Version"), t.header);
  t.Next();
  t.Put(0, 9,
        "Sistema financiero: " + n("SistFinanciero") + "   Retiro AORE: " + n("RetiroAORESRetInt") +
            "   Operaciones financieras derivadas: " + n("OperFinancDerivad"),
        t.text);
  t.Next();
  t.Put(0, 9,
        "Interés nominal: " + n("MontIntNominal") + "   Interés real: " + n("MontIntReal") +
            "   Pérdida: " + n("Perdida"),
        amounts);
  t.Next();
  t.Band("datasetRetencionesIntereses", intereses, t.row - 1);
  // one row per deposit, each under its plan's figures
  auto p = [](const std::string& f) { return "<#datasetRetencionesPlanesdeRetiro." + f + ">"; };
  const int planes = t.row;
  t.Put(0, 9,
        "PLAN PERSONAL DE RETIRO " + p("Version") + "   Sistema financiero: " + p("SistemaFinanc") +
            "   Referencia: " + p("NumReferencia"),
        t.header);
  t.Next();
  t.Put(0, 9,
        "Aportaciones del año anterior: " + p("MontTotAportAnioInmAnterior") +
            "   Intereses reales: " + p("MontIntRealesDevengAniooInmAnt") +
            "   Excedente: " + p("MontTotExedenteAnioInmAnt"),
        amounts);
  t.Next();
  t.Put(0, 9,
        "Retiros del periodo: " + p("HuboRetirosAnioInmAntPer") + " " +
            p("MontTotRetiradoAnioInmAntPer") +
            "   exentos: " + p("MontTotExentRetiradoAnioInmAnt") + "   Retiros del año anterior: " +
            p("HuboRetirosAnioInmAnt") + " " + p("MontTotRetiradoAnioInmAnt"),
        amounts);
  t.Next();
  t.Put(0, 9,
        "Aportación o depósito: " + p("TipoAportacionODeposito") +
            "   Monto: " + p("MontAportODep") + "   RFC de la fiduciaria: " + p("RFCFiduciaria"),
        amounts);
  t.Next();
  t.Band("datasetRetencionesPlanesdeRetiro", planes, t.row - 1);
  // the stamp
  t.Next();
  t.StampBlock(&R,
               {{"Folio fiscal (UUID):", "TimbreFiscalDigital_UUID"},
                {"Fecha y hora de certificación:", "TimbreFiscalDigital_FechaTimbrado"},
                {"No. de serie del certificado del emisor:", "NumCert"},
                {"No. de serie del certificado del SAT:", "TimbreFiscalDigital_noCertificadoSAT"}},
               "Sello digital:",
               "Este documento es una representación impresa de un CFDI de retenciones e "
               "información de pagos");
  t.Finish();
  return std::move(t.wb);
}

void WriteArchive(const Workbook& wb, const std::filesystem::path& file, const std::string& entry) {
  auto bytes = WriteXlsx(wb);
  kvr::TKVRMemoryStream src(std::string(bytes.begin(), bytes.end())), zip;
  kvr::AddStreamToZip(src, entry, zip);
  WriteFileBytes(file.string(), std::vector<uint8_t>(zip.Data().begin(), zip.Data().end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvr_make_cfdi_templates <folder>" << std::endl;
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Out {
    Kind kind;
    const char* file;
  } outs[] = {{Kind::Cfdi33, "Default_CFDI33"},
              {Kind::Cfdi32, "Default_CFDI32"},
              {Kind::Cfd2x, "Default_CFD2x"},
              {Kind::Pagos10, "Default_Pagos10"},
              {Kind::Nomina12, "Default_Nomina12"}};
  try {
    for (auto& o : outs)
      WriteArchive(Build(o.kind), dir / (std::string(o.file) + ".zip"),
                   std::string(o.file) + ".xlsx");
    WriteArchive(BuildRetenciones(), dir / "Default_Retenciones10.zip",
                 "Default_Retenciones10.xlsx");
  } catch (const std::exception& e) {
    std::cerr << "kvr_make_cfdi_templates: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
