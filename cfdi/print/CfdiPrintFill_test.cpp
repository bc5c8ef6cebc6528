// The version and complement fillers of the CFDI printout: every reference
// document against xmllint, then the edge cases as tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/numwords/NumWords.h"

namespace kvr::cfdi {
namespace {

using namespace kvr::cfdi::testing;

// A renderer whose tables the filler of the text's version has filled.
std::unique_ptr<TCfdi2Pdf_Flexcel> Filled(const std::string& xml, const std::string& source = "",
                                          const std::string& logo = "") {
  auto r = std::make_unique<TCfdi2Pdf_Flexcel>();
  r->XML_Text = xml;
  r->SetIN1Text(source);
  r->Logo_Stream = logo;
  // The tables have to be defined before a filler runs, since the filler writes its rows into
  // them. The receipt, the source text and the logo are already set by then.
  r->DefineReportTables();
  const std::string v = CfdiVersionOf(xml);
  // The version is read from the text itself. 2.0 and 2.2 share one filler and 3.3 has its own;
  // everything else, 3.0 and an unrecognised version included, goes to the filler of 3.2.
  if (v == "2.0" || v == "2.2")
    r->FillCfd2xReportData();
  else if (v == "3.3")
    r->FillCfdi33ReportData();
  else
    r->FillCfdi32ReportData();
  return r;
}

// Reads a cell without failing: an unknown column or a row past the end gives one shared default
// value. It is static so that the returned reference stays valid. A check therefore cannot tell an
// absent column from a cell that holds a default value. A reference to a real cell points into the
// table and is good only while its renderer lives.
const TReportValue& At(const TVirtualTable& t, size_t row, const std::string& field) {
  static const TReportValue kNone;
  int f = t.FindField(field);
  if (f < 0 || row >= t.Rows().size()) return kNone;
  return t.Rows()[row][size_t(f)];
}
// Returns a copy, so the text may be used after a temporary renderer is gone.
std::string Str(const TVirtualTable& t, size_t row, const std::string& field) {
  return At(t, row, field).AsString();
}

// --- every reference document against xmllint

enum class Cmp { Text, Money, Float, First99 };
// Pairs a column of the printout with the XPath that yields its expected value. The comparison
// defaults to plain text, so an entry names one only for amounts, floating-point numbers and the
// shortened certificate.
struct Map {
  std::string field;
  std::string xpath;
  Cmp cmp = Cmp::Text;
};

// The column names are shared with the older versions while the paths use the attribute spelling
// of 3.3, as in formaDePago against @FormaPago. TipoCambio is compared as text, unlike the totals
// next to it, so its digits must appear as the receipt writes them.
const std::vector<Map> kHead33 = {
    {"Version", "/Comprobante/@Version"},
    {"Serie", "/Comprobante/@Serie"},
    {"folio", "/Comprobante/@Folio"},
    {"fecha", "/Comprobante/@Fecha"},
    {"sello", "/Comprobante/@Sello"},
    {"formaDePago", "/Comprobante/@FormaPago"},
    {"noCertificado", "/Comprobante/@NoCertificado"},
    {"certificado", "/Comprobante/@Certificado", Cmp::First99},
    {"condicionesDePago", "/Comprobante/@CondicionesDePago"},
    {"Subtotal", "/Comprobante/@SubTotal", Cmp::Money},
    {"Descuento", "/Comprobante/@Descuento", Cmp::Money},
    {"TipoCambio", "/Comprobante/@TipoCambio"},
    {"Moneda", "/Comprobante/@Moneda"},
    {"Total", "/Comprobante/@Total", Cmp::Money},
    {"TipoDeComprobante", "/Comprobante/@TipoDeComprobante"},
    {"MetodoDePago", "/Comprobante/@MetodoPago"},
    {"LugarExpedicion", "/Comprobante/@LugarExpedicion"},
    {"Confirmacion", "/Comprobante/@Confirmacion"},
    {"TipoRelacion", "/Comprobante/CfdiRelacionados/@TipoRelacion"},
    {"Emisor_rfc", "/Comprobante/Emisor/@Rfc"},
    {"Emisor_nombre", "/Comprobante/Emisor/@Nombre"},
    {"Emisor_RegimenFiscal", "/Comprobante/Emisor/@RegimenFiscal"},
    {"Receptor_rfc", "/Comprobante/Receptor/@Rfc"},
    {"Receptor_nombre", "/Comprobante/Receptor/@Nombre"},
    {"Receptor_ResidenciaFiscal", "/Comprobante/Receptor/@ResidenciaFiscal"},
    {"Receptor_NumRegIdTrib", "/Comprobante/Receptor/@NumRegIdTrib"},
    {"Receptor_UsoCFDI", "/Comprobante/Receptor/@UsoCFDI"},
    {"totalImpuestosRetenidos", "/Comprobante/Impuestos/@TotalImpuestosRetenidos", Cmp::Money},
    {"totalImpuestosTrasladados", "/Comprobante/Impuestos/@TotalImpuestosTrasladados", Cmp::Money},
    {"TimbreFiscalDigital_UUID", "/Comprobante/Complemento/TimbreFiscalDigital/@UUID"},
    {"TimbreFiscalDigital_FechaTimbrado",
     "/Comprobante/Complemento/TimbreFiscalDigital/@FechaTimbrado"},
    {"TimbreFiscalDigital_noCertificadoSAT",
     "/Comprobante/Complemento/TimbreFiscalDigital/@NoCertificadoSAT"},
    {"TimbreFiscalDigital_selloSAT", "/Comprobante/Complemento/TimbreFiscalDigital/@SelloSAT"},
    {"TimbreFiscalDigital_RfcProvCertif",
     "/Comprobante/Complemento/TimbreFiscalDigital/@RfcProvCertif"},
};
// These paths are relative to one concept; the test puts the concept's own path in front.
// Descuento is plain text here, although the column of the same name in the header is a money
// value.
const std::vector<Map> kConcept33 = {
    {"ClaveProdServ", "@ClaveProdServ"},
    {"noIdentificacion", "@NoIdentificacion"},
    {"Cantidad", "@Cantidad", Cmp::Float},
    {"ClaveUnidad", "@ClaveUnidad"},
    {"Unidad", "@Unidad"},
    {"descripcion", "@Descripcion"},
    {"valorUnitario", "@ValorUnitario", Cmp::Money},
    {"importe", "@Importe", Cmp::Money},
    {"Descuento", "@Descuento"},
    {"CuentaPredial", "CuentaPredial/@Numero"},
};
// Of CFD 2.x and CFDI 3.2 alike.
const std::vector<Map> kHead32 = [] {
  std::vector<Map> v = {
      {"Version", "/Comprobante/@version"},
      {"Serie", "/Comprobante/@serie"},
      {"folio", "/Comprobante/@folio"},
      {"fecha", "/Comprobante/@fecha"},
      {"sello", "/Comprobante/@sello"},
      {"formaDePago", "/Comprobante/@formaDePago"},
      {"noCertificado", "/Comprobante/@noCertificado"},
      {"certificado", "/Comprobante/@certificado", Cmp::First99},
      {"condicionesDePago", "/Comprobante/@condicionesDePago"},
      {"Subtotal", "/Comprobante/@subTotal", Cmp::Money},
      {"Descuento", "/Comprobante/@descuento", Cmp::Money},
      {"MotivoDescuento", "/Comprobante/@motivoDescuento"},
      {"TipoCambio", "/Comprobante/@TipoCambio"},
      {"Moneda", "/Comprobante/@Moneda"},
      {"Total", "/Comprobante/@total", Cmp::Money},
      {"TipoDeComprobante", "/Comprobante/@tipoDeComprobante"},
      {"LugarExpedicion", "/Comprobante/@LugarExpedicion"},
      {"NumCtaPago", "/Comprobante/@NumCtaPago"},
      {"FolioFiscalOrig", "/Comprobante/@FolioFiscalOrig"},
      {"SerieFolioFiscalOrig", "/Comprobante/@SerieFolioFiscalOrig"},
      {"FechaFolioFiscalOrig", "/Comprobante/@FechaFolioFiscalOrig"},
      {"MontoFolioFiscalOrig", "/Comprobante/@MontoFolioFiscalOrig"},
      {"Emisor_rfc", "/Comprobante/Emisor/@rfc"},
      {"Emisor_nombre", "/Comprobante/Emisor/@nombre"},
      {"Emisor_RegimenFiscal", "(/Comprobante/Emisor/RegimenFiscal)[1]/@Regimen"},
      {"Receptor_rfc", "/Comprobante/Receptor/@rfc"},
      {"Receptor_nombre", "/Comprobante/Receptor/@nombre"},
      {"totalImpuestosRetenidos", "/Comprobante/Impuestos/@totalImpuestosRetenidos", Cmp::Money},
      {"totalImpuestosTrasladados", "/Comprobante/Impuestos/@totalImpuestosTrasladados",
       Cmp::Money},
  };
  // Joins three address blocks with ten attributes each, which adds 30 entries. Column and path
  // end in the same attribute name: Emisor_ExpedidoEn_calle is checked against
  // /Comprobante/Emisor/ExpedidoEn/@calle.
  for (auto [prefix, path] :
       {std::pair{"Emisor_DomicilioFiscal_", "/Comprobante/Emisor/DomicilioFiscal/@"},
        std::pair{"Emisor_ExpedidoEn_", "/Comprobante/Emisor/ExpedidoEn/@"},
        std::pair{"Receptor_Domicilio_", "/Comprobante/Receptor/Domicilio/@"}})
    for (auto a : {"calle", "noExterior", "noInterior", "colonia", "localidad", "referencia",
                   "municipio", "estado", "pais", "codigoPostal"})
      v.push_back({std::string(prefix) + a, std::string(path) + a});
  return v;
}();
// Kept apart from the 3.3 entries because XPath is case-sensitive: here the stamp's attributes are
// @noCertificadoSAT and @selloSAT, in 3.3 they begin with a capital letter.
const std::vector<Map> kStamp32 = {
    {"TimbreFiscalDigital_UUID", "/Comprobante/Complemento/TimbreFiscalDigital/@UUID"},
    {"TimbreFiscalDigital_FechaTimbrado",
     "/Comprobante/Complemento/TimbreFiscalDigital/@FechaTimbrado"},
    {"TimbreFiscalDigital_noCertificadoSAT",
     "/Comprobante/Complemento/TimbreFiscalDigital/@noCertificadoSAT"},
    {"TimbreFiscalDigital_selloSAT", "/Comprobante/Complemento/TimbreFiscalDigital/@selloSAT"},
};
// A CFD 2.x fills the stamp columns from its own root attributes. Series "A" with folio "7" gives
// "A7" in the UUID column, and the certificate column joins the approval number and year with " /
// ".
const std::vector<Map> kStamp2x = {
    {"TimbreFiscalDigital_UUID", "concat(/Comprobante/@serie,/Comprobante/@folio)"},
    {"TimbreFiscalDigital_FechaTimbrado", "/Comprobante/@fecha"},
    {"TimbreFiscalDigital_noCertificadoSAT",
     "concat(/Comprobante/@noAprobacion,' / ',/Comprobante/@anoAprobacion)"},
    {"TimbreFiscalDigital_selloSAT", "/Comprobante/@sello"},
};
const std::vector<Map> kConcept32 = {
    {"Cantidad", "@cantidad", Cmp::Float},           {"Unidad", "@unidad"},
    {"noIdentificacion", "@noIdentificacion"},       {"descripcion", "@descripcion"},
    {"valorUnitario", "@valorUnitario", Cmp::Money}, {"importe", "@importe", Cmp::Money},
    {"CuentaPredial", "CuentaPredial/@numero"},
};

// Wraps a path in string(), which gives the first match as text and an empty text when nothing
// matches. concat() and count() yield a value already and stay bare. The prefix is tested on the
// joined text, so "@Importe" in the scope of the second concept becomes
// "string((/Comprobante/Conceptos/Concepto)[2]/@Importe)".
std::string Expr(const std::string& xpath, const std::string& scope = "") {
  const std::string full = scope.empty() ? xpath : scope + "/" + xpath;
  return full.rfind("concat(", 0) == 0 || full.rfind("count(", 0) == 0 ? full
                                                                       : "string(" + full + ")";
}

// Compares one cell with the text XPath gave for it. The function returns nothing because
// ASSERT_TRUE needs that; a failed assertion leaves just this check and the caller goes on with
// the next.
void Expect(const TVirtualTable& t, size_t row, const Map& m, const std::string& want,
            const std::string& where) {
  const TReportValue& v = At(t, row, m.field);
  switch (m.cmp) {
    case Cmp::Text:
      EXPECT_EQ(v.AsString(), want) << where << " " << t.Name << "." << m.field;
      break;
    case Cmp::First99:
      EXPECT_EQ(v.AsString(), FirstChars(want, 99)) << where << " " << m.field;
      break;
    case Cmp::Money:
      // The kind is checked besides the number, so an amount the receipt leaves out must still
      // arrive as a money cell. The integers compared are ten-thousandths: 100.50 is 1005000.
      EXPECT_EQ(v.kind, TReportValue::Kind::Money) << where << " " << m.field;
      EXPECT_EQ(v.integer, TCurrency::FromText(want).Value)
          << where << " " << t.Name << "." << m.field << " " << want;
      break;
    case Cmp::Float: {
      double d = 0;
      ASSERT_TRUE(TryDecimalText(want, d)) << where << " " << m.field << " " << want;
      EXPECT_DOUBLE_EQ(v.real, d) << where << " " << m.field;
      break;
    }
  }
}

std::vector<std::string> ReferenceDocuments() {
  std::vector<std::string> docs;
  for (auto& f : kvr::cfdi::testing::FilesIn(ReferenceDir() + "/samples", ".xml")) {
    // The version is taken from each file's content, and samples of any version outside these five
    // are passed over.
    std::string v = CfdiVersionOf(ReadFile(f));
    if (v == "3.3" || v == "3.2" || v == "3.0" || v == "2.2" || v == "2.0") docs.push_back(f);
  }
  // The CFD 2.x fixtures are added by name without a version check, so a missing one shows up when
  // it is read and not as a shorter list.
  for (auto name : {"cfd20-minimal.xml", "cfd22-minimal.xml", "cfd22-full.xml"})
    docs.push_back(FixturesDir() + "/" + name);
  return docs;
}

TEST(CfdiPrintFill, EveryReferenceDocumentAgainstXmllint) {
  const auto docs = ReferenceDocuments();
  // Three of the 18 are the named fixtures, so at least 15 samples must be present. Without this
  // floor an empty sample folder would leave almost nothing to compare and still pass.
  ASSERT_GE(docs.size(), 18u);
  for (const auto& file : docs) {
    const std::string xml = ReadFile(file), v = CfdiVersionOf(xml),
                      where = std::filesystem::path(file).filename().string();
    const bool v33 = v == "3.3", cfd2 = v == "2.0" || v == "2.2";
    auto r = Filled(xml);
    auto& dm = r->DM();
    // counts first, then the values of every row
    const std::string concepto = "/Comprobante/Conceptos/Concepto";
    auto counts =
        XPathValues(file, {"count(" + concepto + ")", "count(" + concepto + "/InformacionAduanera)",
                           "count(/Comprobante/Impuestos/Retenciones/Retencion)",
                           "count(/Comprobante/Impuestos/Traslados/Traslado)"});
    // The four counts come back in the order in which they were asked: concepts, customs entries,
    // withheld taxes, transferred taxes.
    const int nConcepts = std::stoi(counts[0]), nCustoms = std::stoi(counts[1]),
              nRet = std::stoi(counts[2]), nTras = std::stoi(counts[3]);
    // A missing header row ends the whole test. The wrong row counts below are only reported,
    // since reading a row that is not there gives a default value and does not crash.
    ASSERT_EQ(dm.datasetComprobante.Rows().size(), 1u) << where;
    EXPECT_EQ(int(dm.datasetConceptos.Rows().size()), nConcepts) << where;
    EXPECT_EQ(int(dm.datasetInformacionAduanera.Rows().size()), nCustoms) << where;
    EXPECT_EQ(int(dm.datasetImpuestos.Rows().size()), nRet + nTras) << where;
    std::vector<std::string> exprs;
    // Runs parallel to exprs: the value at index i answers check i. The table pointers lead into
    // the renderer r, which lives until the end of this pass of the loop.
    std::vector<std::tuple<const TVirtualTable*, size_t, Map>> checks;
    auto add = [&](const TVirtualTable& t, size_t row, const Map& m,
                   const std::string& scope = "") {
      // Both lists must grow together, so checks are added only through this lambda. The Map is
      // copied because several calls below pass a temporary.
      exprs.push_back(Expr(m.xpath, scope));
      checks.emplace_back(&t, row, m);
    };
    for (auto& m : v33 ? kHead33 : kHead32) add(dm.datasetComprobante, 0, m);
    if (!v33)
      for (auto& m : cfd2 ? kStamp2x : kStamp32) add(dm.datasetComprobante, 0, m);
    std::vector<std::string> taxCounts;
    for (int i = 0; i < nConcepts; ++i) {
      // XPath positions start at 1 and table rows at 0, hence i + 1. The parentheses make the
      // position count over all the concepts found; without them it would count within each
      // parent.
      const std::string scope = "(" + concepto + ")[" + std::to_string(i + 1) + "]";
      for (auto& m : v33 ? kConcept33 : kConcept32) add(dm.datasetConceptos, size_t(i), m, scope);
      // Two counts are queued per concept, transferred before withheld. The loop below relies on
      // that order: the withheld count of the second concept is at 2 * 1 + 1 = 3.
      taxCounts.push_back("count(" + scope + "/Impuestos/Traslados/Traslado)");
      taxCounts.push_back("count(" + scope + "/Impuestos/Retenciones/Retencion)");
    }
    // the concepts' own taxes (CFDI 3.3), group by group
    if (v33 && nConcepts > 0) {
      auto tc = XPathValues(file, taxCounts);
      for (int i = 0; i < nConcepts; ++i)
        for (int kind = 0; kind < 2; ++kind)
          for (int k = 1; k <= std::stoi(tc[size_t(2 * i + kind)]); ++k) {
            // Builds the prefix of a numbered column group, such as ImpuestosTraslado1 or
            // ImpuestosRetencion2. The suffixes below complete the column name.
            const std::string p =
                std::string(kind ? "ImpuestosRetencion" : "ImpuestosTraslado") + std::to_string(k);
            const std::string path =
                "(" + concepto + ")[" + std::to_string(i + 1) + "]/Impuestos/" +
                (kind ? "Retenciones/Retencion[" : "Traslados/Traslado[") + std::to_string(k) + "]";
            // The column suffix is the plural "Impuestos" while the attribute is @Impuesto. The
            // rate is compared as money, so 0.160000 has to be held as 1600 ten-thousandths.
            for (auto [suffix, attr, cmp] : {std::tuple{"Base", "@Base", Cmp::Money},
                                             {"Impuestos", "@Impuesto", Cmp::Text},
                                             {"TipoFactor", "@TipoFactor", Cmp::Text},
                                             {"TasaOCuota", "@TasaOCuota", Cmp::Money},
                                             {"Importe", "@Importe", Cmp::Money}}) {
              // The path already contains the concept, so no scope is passed here.
              add(dm.datasetConceptos, size_t(i), {p + suffix, path + "/" + attr, cmp});
            }
          }
    }
    // customs rows in document order, each with its concept's Item
    int row = 0;
    // The customs table is one flat list, so row keeps counting across concepts while k restarts
    // for each. If the first concept has two entries and the second one, the last is row 2 with
    // Item 1.
    for (int i = 0; i < nConcepts; ++i) {
      auto n = XPathValues(
          file, {"count((" + concepto + ")[" + std::to_string(i + 1) + "]/InformacionAduanera)"});
      for (int k = 1; k <= std::stoi(n[0]); ++k, ++row) {
        EXPECT_EQ(At(dm.datasetInformacionAduanera, size_t(row), "Item").integer, i) << where;
        const std::string scope = "(" + concepto + ")[" + std::to_string(i + 1) +
                                  "]/InformacionAduanera[" + std::to_string(k) + "]";
        add(dm.datasetInformacionAduanera, size_t(row),
            {"numero", v33 ? "@NumeroPedimento" : "@numero"}, scope);
        // Date and customs office are checked for the older versions only; for 3.3 just the number
        // is compared.
        if (!v33) {
          add(dm.datasetInformacionAduanera, size_t(row), {"fecha", "@fecha"}, scope);
          add(dm.datasetInformacionAduanera, size_t(row), {"aduana", "@aduana"}, scope);
        }
      }
    }
    // document taxes: the withheld first, then the transferred
    for (int k = 0; k < nRet + nTras; ++k) {
      // With two withheld taxes and one transferred, rows 0 and 1 are Retencion[1] and [2], and
      // row 2 is Traslado[2 - 2 + 1], the first transferred one.
      const bool ret = k < nRet;
      const std::string scope =
          ret ? "/Comprobante/Impuestos/Retenciones/Retencion[" + std::to_string(k + 1) + "]"
              : "/Comprobante/Impuestos/Traslados/Traslado[" + std::to_string(k - nRet + 1) + "]";
      EXPECT_EQ(Str(dm.datasetImpuestos, size_t(k), "tipo"), ret ? "Retención" : "Traslado")
          << where;
      add(dm.datasetImpuestos, size_t(k), {"impuesto", v33 ? "@Impuesto" : "@impuesto"}, scope);
      add(dm.datasetImpuestos, size_t(k), {"importe", v33 ? "@Importe" : "@importe", Cmp::Money},
          scope);
      if (!ret) {
        double want = 0, got = At(dm.datasetImpuestos, size_t(k), "tasa").real;
        auto tasa = XPathValues(file, {Expr(v33 ? "@TasaOCuota" : "@tasa", scope)});
        TryDecimalText(tasa[0], want);
        // The expected rate goes through the money type, so a rate with more than four decimals is
        // compared in the precision that type keeps. The directly parsed number appears only in
        // the message.
        EXPECT_DOUBLE_EQ(got, TCurrency::FromText(tasa[0]).AsDouble()) << where << " tasa " << want;
      }
    }
    // One call answers every queued expression, in the order of the queue.
    auto values = XPathValues(file, exprs);
    for (size_t i = 0; i < checks.size(); ++i) {
      auto& [t, rowIndex, m] = checks[i];
      Expect(*t, rowIndex, m, values[i], where);
    }
    // the stamp's original string by the tax authority's stylesheet; a CFD
    // 2.x prints its own whole original string
    const std::string chain =
        Str(dm.datasetComprobante, 0, "TimbreFiscalDigital_CadenaOriginalTFD");
    // The CFD 2.x case has to be asked first. Its UUID column is filled with series and folio, so
    // the next condition would take it for a stamped CFDI.
    if (cfd2)
      EXPECT_EQ(chain, kvr::cfdi::testing::MasterString(v, xml)) << where;
    else if (!Str(dm.datasetComprobante, 0, "TimbreFiscalDigital_UUID").empty())
      EXPECT_EQ(chain, kvr::cfdi::testing::StampString(xml)) << where;
    else
      EXPECT_EQ(chain, "") << where;
    // a stamped CFDI carries its QR picture
    const bool stamped =
        !cfd2 && !Str(dm.datasetComprobante, 0, "TimbreFiscalDigital_UUID").empty();
    // The comparison works both ways: a stamped receipt must have the picture, and any other must
    // not.
    EXPECT_EQ(At(dm.datasetComprobante, 0, "TimbreFiscalDigital_CodigoDeBarras").kind ==
                  TReportValue::Kind::Blob,
              stamped)
        << where;
    if (stamped) {
      // "BM" are the first two bytes of a Windows bitmap file.
      EXPECT_EQ(r->BMP_Stream.substr(0, 2), "BM") << where;
    }
  }
}

// --- edge cases, on receipts written for each

std::string Cfdi32(const std::string& attrs, const std::string& body) {
  // Wraps attributes and content in a 3.2 root. The version is already set and followed by a
  // blank, so attrs starts directly with a name and must not repeat the version, which would make
  // the XML malformed.
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2" )" +
         attrs + ">" + body + "</cfdi:Comprobante>";
}
// This root uses a default namespace, so the body's elements are written without the cfdi prefix
// that the other two builders need.
std::string Cfd22(const std::string& attrs, const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><Comprobante xmlns="http://www.sat.gob.mx/cfd/2" version="2.2" )" +
         attrs + ">" + body + "</Comprobante>";
}
// The version attribute has a capital letter here, as do the other attributes of a 3.3 receipt
// used in these tests.
std::string Cfdi33(const std::string& attrs, const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" )" +
         attrs + ">" + body + "</cfdi:Comprobante>";
}
const char* kStamp33 =
    R"(<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="AAAAAAAA-1111-2222-3333-444444444444" FechaTimbrado="2020-01-01T10:00:05" RfcProvCertif="SAT970701NN3" SelloCFD="c2VsbG8=" NoCertificadoSAT="20001000000300022323" SelloSAT="c2Vsbw=="/></cfdi:Complemento>)";

TEST(CfdiPrintFill, PaymentMethodCodesOfCfdi32AndCfd2x) {
  struct Case {
    const char* metodo;
    const char* printed;
  } cases[] = {
      {"01", "01-Efectivo"},
      {"01,03", "01-Efectivo,03-Transferencia electrónica de fondos"},
      {"02", "02-Cheque nominativo"},
      {"07", "07"},
      {"No identificado", "No identificado"},
      {"99", "99-Otros"},
  };
  // Each code is tried in both versions, with equal results expected. A list is split at the comma
  // and every code described by itself, so "01,03" gives two descriptions joined by a comma. A
  // code without a description, such as "07", and free text print unchanged.
  for (auto& c : cases)
    for (bool cfd : {false, true}) {
      const std::string attrs = std::string("metodoDePago=\"") + c.metodo + "\" total=\"1\"";
      auto r = Filled(cfd ? Cfd22(attrs, "") : Cfdi32(attrs, ""));
      EXPECT_EQ(Str(r->DM().datasetComprobante, 0, "MetodoDePago"), c.printed)
          << c.metodo << (cfd ? " 2.2" : " 3.2");
    }
}

TEST(CfdiPrintFill, DocumentTaxesListsAndSums) {
  struct Case {
    const char* version;  // "3.2", "2.2" or "3.3"
    const char* impuestos;
    const char* retenidos;
    const char* trasladados;
    // The sums are in ten-thousandths: 1005000 is 100.50.
    std::int64_t retIVA, retISR, trasIVA, trasIEPS;
    std::vector<std::string> descriptions;
  } cases[] = {
      {"3.2",
       R"(<cfdi:Impuestos><cfdi:Retenciones><cfdi:Retencion impuesto="IVA" importe="100.50"/><cfdi:Retencion impuesto="ISR" importe="10.00"/></cfdi:Retenciones><cfdi:Traslados><cfdi:Traslado impuesto="IVA" tasa="16.00" importe="160.00"/><cfdi:Traslado impuesto="IEPS" tasa="8.00" importe="40.00"/></cfdi:Traslados></cfdi:Impuestos>)",
       "IVA 100.5, ISR 10",
       "IVA 16% 160, IEPS 8% 40",
       1005000,
       100000,
       1600000,
       400000,
       {"IVA", "ISR", "IVA", "IEPS"}},
      {"3.2",
       R"(<cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado impuesto="iva" tasa="16" importe="1.5"/><cfdi:Traslado impuesto="ISH" tasa="3" importe="2"/></cfdi:Traslados></cfdi:Impuestos>)",
       "",
       "iva 16% 1.5, ISH 3% 2",
       0,
       0,
       15000,
       0,
       {"iva", "ISH"}},
      {"2.2",
       R"(<Impuestos><Retenciones><Retencion impuesto="IVA" importe="100.50"/><Retencion impuesto="ISR" importe="66.666"/></Retenciones></Impuestos>)",
       "IVA 100.5, ISR 66.67",
       "",
       1005000,
       666660,
       0,
       0,
       {"IVA", "ISR"}},
      {"2.2", "", "", "", 0, 0, 0, 0, {}},
      {"3.3",
       R"(<cfdi:Impuestos><cfdi:Retenciones><cfdi:Retencion Impuesto="003" Importe="5"/><cfdi:Retencion Impuesto="001" Importe="10"/></cfdi:Retenciones><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160"/><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="16.5"/></cfdi:Traslados></cfdi:Impuestos>)",
       "003 5, 001 10",
       "002 0.16% 160, 002 0.16% 16.5",
       0,
       100000,
       1765000,
       0,
       {"", "001-ISR", "002-IVA", "002-IVA"}},
  };
  // The sums take the tax name in either case: "iva" with 1.5 adds 15000 to the IVA sum, while ISH
  // has no sum of its own. The lists round to two decimals and the sums do not, so 66.666 prints
  // as 66.67 but counts as 666660. In the 3.3 case two transfers of code 002 are added up: 160 +
  // 16.5 = 176.5, which is 1765000.
  for (auto& c : cases) {
    const std::string v = c.version;
    auto r = Filled(v == "3.3"   ? Cfdi33("Total=\"1\"", c.impuestos)
                    : v == "2.2" ? Cfd22("total=\"1\"", c.impuestos)
                                 : Cfdi32("total=\"1\"", c.impuestos));
    auto& head = r->DM().datasetComprobante;
    auto& taxes = r->DM().datasetImpuestos;
    EXPECT_EQ(Str(head, 0, "ListaImpuestosRetenidos"), c.retenidos) << v;
    EXPECT_EQ(Str(head, 0, "ListaImpuestosTrasladados"), c.trasladados) << v;
    EXPECT_EQ(At(head, 0, "totalImpuestosRetenidos_IVA").integer, c.retIVA) << v;
    EXPECT_EQ(At(head, 0, "totalImpuestosRetenidos_ISR").integer, c.retISR) << v;
    EXPECT_EQ(At(head, 0, "totalImpuestosTrasladados_IVA").integer, c.trasIVA) << v;
    EXPECT_EQ(At(head, 0, "totalImpuestosTrasladados_IEPS").integer, c.trasIEPS) << v;
    // Stops the test on a wrong row count, because the loop pairs rows and descriptions by index.
    ASSERT_EQ(taxes.Rows().size(), c.descriptions.size()) << v;
    for (size_t i = 0; i < c.descriptions.size(); ++i) {
      EXPECT_EQ(Str(taxes, i, "impuestoDescripcion"), c.descriptions[i]) << v << " " << i;
      if (Str(taxes, i, "tipo") == "Retención") {
        // The withheld taxes in these receipts carry no rate, and the cell must be null rather
        // than a zero that could be printed as a rate.
        EXPECT_TRUE(At(taxes, i, "tasa").IsNull()) << v;
      }
    }
  }
}

TEST(CfdiPrintFill, ConceptsOfCfdi33TheirTaxGroupsCustomsAndRelatedReceipts) {
  const std::string xml = Cfdi33(
      R"(Total="1")",
      R"(<cfdi:CfdiRelacionados TipoRelacion="04"><cfdi:CfdiRelacionado UUID="u1"/><cfdi:CfdiRelacionado UUID="u2"/></cfdi:CfdiRelacionados>)"
      R"(<cfdi:Conceptos><cfdi:Concepto Cantidad="2" Descripcion="a" Importe="10"><cfdi:Impuestos><cfdi:Traslados>)"
      R"(<cfdi:Traslado Base="10" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="1.6"/>)"
      R"(<cfdi:Traslado Base="10" Impuesto="003" TipoFactor="Cuota" TasaOCuota="0.298700" Importe="2.99"/>)"
      R"(</cfdi:Traslados></cfdi:Impuestos><cfdi:InformacionAduanera NumeroPedimento="p1"/><cfdi:InformacionAduanera NumeroPedimento="p2"/></cfdi:Concepto>)"
      R"(<cfdi:Concepto Cantidad="0.5" Descripcion="b"/></cfdi:Conceptos>)");
  // The sections of the source text count concepts from 1, so [Concepto1] belongs to row 0 and
  // [Concepto2] to row 1. The marker **CR** turns into a line break.
  auto r = Filled(xml,
                  "[Concepto1]\r\nConceptoTexto01=uno**CR**dos\r\nCampoTexto2=nunca\r\n[Concepto2]"
                  "\r\nConceptoTexto10=diez\r\n");
  auto& dm = r->DM();
  auto& con = dm.datasetConceptos;
  ASSERT_EQ(con.Rows().size(), 2u);
  EXPECT_EQ(At(con, 0, "Item").integer, 0);
  EXPECT_EQ(At(con, 1, "Item").integer, 1);
  EXPECT_EQ(Str(con, 0, "ImpuestosTraslado2Impuestos"), "003");
  // The second transferred tax has the rate 0.298700, held as 2987 ten-thousandths.
  EXPECT_EQ(At(con, 0, "ImpuestosTraslado2TasaOCuota").integer, 2987);
  // The concept has two transferred taxes, so the columns of the third group stay null.
  EXPECT_TRUE(At(con, 0, "ImpuestosTraslado3Impuestos").IsNull());
  // The concept has two customs entries; its single column holds the number of the last.
  EXPECT_EQ(Str(con, 0, "Pedimento"), "p2");
  EXPECT_EQ(Str(con, 1, "Pedimento"), "");
  EXPECT_EQ(Str(con, 0, "ConceptoTexto01"), "uno\r\ndos");
  EXPECT_EQ(Str(con, 0, "ConceptoTexto02"), "");  // CFDI 3.3 takes no CampoTexto
  EXPECT_EQ(Str(con, 1, "ConceptoTexto10"), "diez");
  ASSERT_EQ(dm.datasetInformacionAduanera.Rows().size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(At(dm.datasetInformacionAduanera, i, "Item").integer, 0);
  // Every identifier is followed by a bar and a blank, the last one too.
  EXPECT_EQ(Str(dm.datasetComprobante, 0, "CfdiRelacionados"), "u1| u2| ");
  EXPECT_EQ(Str(dm.datasetComprobante, 0, "TipoRelacion"), "04");
  // scrolling to a concept shows only its customs rows
  con.First();
  // RecordCount gives the rows that the link to the current concept leaves visible. Both customs
  // rows have Item 0, so the first concept shows two and the second none, although the table
  // itself still holds both.
  EXPECT_EQ(dm.datasetInformacionAduanera.RecordCount(), 2);
  con.Next();
  EXPECT_EQ(dm.datasetInformacionAduanera.RecordCount(), 0);
  EXPECT_FALSE(dm.datasetInformacionAduanera
                   .Filtered);  // without the report's query the link alone restricts
}

TEST(CfdiPrintFill, ReceiptsThePrintoutCannotShowAreRefusedNamingTheConcept) {
  // Repeats one tax element n times to reach the limits from both sides: 12 transferred taxes
  // still print and 13 are refused. The next lambda does the same for withheld taxes, where 2
  // print and 3 are refused.
  auto traslados = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s +=
          R"(<cfdi:Traslado Base="1" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.16" Importe="0.16"/>)";
    return s;
  };
  auto retenciones = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s +=
          R"(<cfdi:Retencion Base="1" Impuesto="001" TipoFactor="Tasa" TasaOCuota="0.1" Importe="0.1"/>)";
    return s;
  };
  // A valid concept comes first, so the message must say "concepto 2". That proves the number is
  // the position in the receipt, counted from 1, and not the index of the row.
  auto concept33 = [](const std::string& cantidad, const std::string& taxes) {
    return R"(<cfdi:Conceptos><cfdi:Concepto Cantidad="1" Descripcion="bien"/><cfdi:Concepto Cantidad=")" +
           cantidad + R"(" Descripcion="Servicio de prueba"><cfdi:Impuestos>)" + taxes +
           "</cfdi:Impuestos></cfdi:Concepto></cfdi:Conceptos>";
  };
  struct Case {
    std::string xml;
    const char* message;  // empty: prints
  } cases[] = {
      {Cfdi33("Total=\"1\"",
              concept33("1", "<cfdi:Traslados>" + traslados(12) + "</cfdi:Traslados>")),
       ""},
      {Cfdi33("Total=\"1\"",
              concept33("1", "<cfdi:Traslados>" + traslados(13) + "</cfdi:Traslados>")),
       "el concepto 2 (\"Servicio de prueba\") tiene 13 impuestos trasladados"},
      {Cfdi33("Total=\"1\"",
              concept33("1", "<cfdi:Retenciones>" + retenciones(2) + "</cfdi:Retenciones>")),
       ""},
      {Cfdi33("Total=\"1\"",
              concept33("1", "<cfdi:Retenciones>" + retenciones(3) + "</cfdi:Retenciones>")),
       "tiene 3 impuestos retenidos"},
      {Cfdi33("Total=\"1\"", concept33("uno", "")),
       "la cantidad \"uno\" del concepto 2 (\"Servicio de prueba\") no es un número"},
      {Cfdi33("Total=\"1\"", concept33("", "")), "no es un número"},
      {Cfdi32(
           "total=\"1\"",
           R"(<cfdi:Conceptos><cfdi:Concepto cantidad="1,5" descripcion="x"/></cfdi:Conceptos>)"),
       "la cantidad \"1,5\" del concepto 1 (\"x\") no es un número"},
      {Cfd22("total=\"1\"", R"(<Conceptos><Concepto cantidad="abc" descripcion="x"/></Conceptos>)"),
       "no es un número"},
  };
  // The quantity must be a plain decimal number with a point: "1,5", a word and an empty text are
  // all refused, in each of the three fillers.
  for (auto& c : cases) {
    if (!*c.message) {
      // The renderer is dropped at once, since here it matters only that filling does not throw.
      EXPECT_NO_THROW(Filled(c.xml)) << c.xml;
      continue;
    }
    try {
      Filled(c.xml);
      // Reached only when nothing was thrown. Without this line a receipt that prints although it
      // should be refused would pass unnoticed.
      ADD_FAILURE() << "printed: " << c.xml;
    } catch (const ECfdiPrintError& e) {
      // The expected text is a fragment that may stand anywhere in the message, whereas the check
      // below demands the common opening at position 0.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("No se puede imprimir el CFDI: ", 0), 0u) << e.what();
    }
  }
}

TEST(CfdiPrintFill, SourceTextExtrasNotesAndEngine) {
  struct Case {
    const char* version;
    const char* source;
    const char* notas;
    const char* texto01;
    const char* texto03;
    const char* concepto03;
    // The engine name is read without regard to case or surrounding blanks, so " rfxver6 " counts.
    bool ver6;  // after the fill, the caller having chosen the classic engine
  } cases[] = {
      {"3.2", "[Extras]\r\nReportFlexCelVersion= rfxver6 \r\nNotas=y\r\nExtrasNotas=x\r\n", "y", "",
       "", "", true},
      {"3.2",
       "[Extras]\r\nReportFlexCelVersion=RFXVER5\r\nNotas=  "
       "\r\nExtrasNotas=x\r\nCampoTexto3=tres\r\n",
       "x", "", "tres", "", false},
      {"3.2", "[Concepto1]\r\nCampoTexto3=A**CR**B\r\n", "", "", "", "A\r\nB", false},
      {"2.2",
       "[Extras]\r\nExtrasTexto01=a**CR**b\r\nCampoTexto1=no\r\nExtrasNotas=uno**CR**dos\r\n",
       "uno\r\ndos", "a\r\nb", "", "", false},
      {"2.2", "[Concepto1]\r\nConceptoTexto03=propio\r\nCampoTexto3=otro\r\n", "", "", "", "propio",
       false},
      {"3.3", "[Extras]\r\nReportFlexCelVersion=RFXVER3\r\nCampoTexto3=no\r\n", "", "", "", "",
       true},
      {"3.2", "", "", "", "", "", false},
  };
  // Notas goes before ExtrasNotas, but a Notas of blanks gives way to it. CFDI 3.2 also takes
  // CampoTexto3 for the third extra text, both in the Extras section and in a concept's section.
  // In a CFD 2.2 concept ConceptoTexto03 wins over CampoTexto3, and a 3.3 receipt ignores
  // CampoTexto3.
  for (auto& c : cases) {
    const std::string v = c.version;
    // The single concept provides the row that [Concepto1] writes to. It needs its quantity,
    // because the fillers refuse a concept whose quantity is not a number.
    const std::string body =
        v == "3.3"   ? R"(<cfdi:Conceptos><cfdi:Concepto Cantidad="1"/></cfdi:Conceptos>)"
        : v == "2.2" ? R"(<Conceptos><Concepto cantidad="1"/></Conceptos>)"
                     : R"(<cfdi:Conceptos><cfdi:Concepto cantidad="1"/></cfdi:Conceptos>)";
    auto r = Filled(v == "3.3"   ? Cfdi33("", body)
                    : v == "2.2" ? Cfd22("", body)
                                 : Cfdi32("", body),
                    c.source);
    auto& head = r->DM().datasetComprobante;
    EXPECT_EQ(Str(head, 0, "ExtrasNotas"), c.notas) << c.source;
    EXPECT_EQ(Str(head, 0, "ExtrasTexto01"), c.texto01) << c.source;
    EXPECT_EQ(Str(head, 0, "ExtrasTexto03"), c.texto03) << c.source;
    EXPECT_EQ(Str(r->DM().datasetConceptos, 0, "ConceptoTexto03"), c.concepto03) << c.source;
    EXPECT_EQ(r->ReportFlexCelVersion == TReportFlexCelVersion::rfxVer6, c.ver6) << c.source;
  }
  // the references of section Comprobante as read; the marker stays outside the texts that convert
  // it
  auto r = Filled(
      Cfdi32("", ""),
      "[comprobante]\r\ntipo=A**CR**B\r\nTipo=segundo\r\n [ EntregarEn ] \r\nCalle=a**CR**b\r\n");
  // Section and key names match in either case, so tipo and Tipo are one key, and the first of
  // them wins over "segundo".
  EXPECT_EQ(Str(r->DM().datasetComprobante, 0, "Tipo"), "A**CR**B");
  // The section header is found despite the blanks around and inside its brackets.
  EXPECT_EQ(Str(r->DM().datasetComprobante, 0, "EntregarEn_Calle"), "a\r\nb");
}

TEST(CfdiPrintFill, StampsLogoAndTheDocumentsOwnIdentifiersOfCfd2x) {
  struct Case {
    std::string xml;
    const char* uuid;
    bool qr;
  } cases[] = {
      {Cfdi33("Total=\"1\" Sello=\"abcdefghij\"", kStamp33), "AAAAAAAA-1111-2222-3333-444444444444",
       true},
      // another prefix is no stamp; a stamp without UUID fills nothing
      {Cfdi33(
           "Total=\"1\"",
           R"(<cfdi:Complemento><x:TimbreFiscalDigital xmlns:x="http://www.sat.gob.mx/TimbreFiscalDigital" UUID="u"/></cfdi:Complemento>)"),
       "", false},
      {Cfdi32(
           "total=\"1\"",
           R"(<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="1.0" FechaTimbrado="x"/></cfdi:Complemento>)"),
       "", false},
      {Cfd22("folio=\"7\" anoAprobacion=\"\"", ""), "7", false},
  };
  // The CFD 2.2 receipt has a folio but no series, so "7" alone stands in the UUID column, and
  // still no QR picture is made. Each renderer also gets a logo.
  for (auto& c : cases) {
    auto r = Filled(c.xml, "", "\x89PNG logo");
    auto& head = r->DM().datasetComprobante;
    EXPECT_EQ(Str(head, 0, "TimbreFiscalDigital_UUID"), c.uuid) << c.xml;
    EXPECT_EQ(At(head, 0, "TimbreFiscalDigital_CodigoDeBarras").kind == TReportValue::Kind::Blob,
              c.qr)
        << c.xml;
    // The logo's bytes must arrive unchanged, including the first one, which is not ASCII. They
    // need not form a real picture.
    EXPECT_EQ(At(head, 0, "Logo").text, "\x89PNG logo");
  }
  auto cfd = Filled(
      Cfd22("serie=\"A\" folio=\"7\" noAprobacion=\"49\"",
            R"(<Emisor><RegimenFiscal Regimen="uno"/><RegimenFiscal Regimen="dos"/></Emisor>)"));
  // A missing approval year prints as 0. The XPath of kStamp2x would leave nothing after the
  // slash, so that entry fits only documents that carry the year.
  EXPECT_EQ(Str(cfd->DM().datasetComprobante, 0, "TimbreFiscalDigital_noCertificadoSAT"), "49 / 0");
  // Of several tax regimes the first is printed.
  EXPECT_EQ(Str(cfd->DM().datasetComprobante, 0, "Emisor_RegimenFiscal"), "uno");
  EXPECT_TRUE(At(cfd->DM().datasetComprobante, 0, "Logo")
                  .IsNull());  // an empty logo stream leaves it empty
  // The renderer is a temporary that lives until the end of the full expression, long enough for
  // IsNull to read its cell. An issuer without a regime leaves the column null.
  EXPECT_TRUE(At(Filled(Cfd22("", "<Emisor/>"))->DM().datasetComprobante, 0, "Emisor_RegimenFiscal")
                  .IsNull());
}

TEST(CfdiPrintFill, WordsOfThePayslipLeaveOutTheMealVouchers) {
  // Builds a payslip over 10500 with a salary of 10000 and a second earning of 500, whose name the
  // caller chooses.
  auto payslip = [](const char* concepto) {
    return Cfdi33(
        R"(Total="10500" Moneda="MXN" TipoDeComprobante="N")",
        std::string(
            R"(<cfdi:Complemento><nomina12:Nomina xmlns:nomina12="http://www.sat.gob.mx/nomina12" Version="1.2"><nomina12:Percepciones>)"
            R"(<nomina12:Percepcion Concepto="Sueldo" ImporteGravado="10000"/><nomina12:Percepcion Concepto=")") +
            concepto +
            R"(" ImporteGravado="500"/></nomina12:Percepciones></nomina12:Nomina></cfdi:Complemento>)");
  };
  // The vouchers are subtracted before the amount is put into words: 10500 - 500 = 10000, given as
  // 100000000 ten-thousandths.
  EXPECT_EQ(Str(Filled(payslip("VALES DE DESPENSA"))->DM().datasetComprobante, 0, "Total_En_Letra"),
            AmountToWords(100000000, "MXN"));
  // The concept is recognised only in capitals. In mixed case nothing is subtracted, and the words
  // are those of the full 10500.
  EXPECT_EQ(Str(Filled(payslip("Vales de despensa"))->DM().datasetComprobante, 0, "Total_En_Letra"),
            AmountToWords(105000000, "MXN"));
}

// --- complements

TEST(CfdiPrintComplements, ElectoralAndForeignTradeTexts) {
  auto r = Filled(ReadFile(FixturesDir() + "/cfdi33-ine-cce11.xml"));
  auto& comp = r->DM().datasetComplemento;
  ASSERT_EQ(comp.Rows().size(), 3u);  // header and addresses, then one row per good
  // Labels, blanks and line breaks are part of the expected text, so any change to the layout of
  // the printed block shows up here. The second good further down has fewer attributes, and its
  // missing ones leave no line behind.
  EXPECT_EQ(Str(comp, 0, "Complemento"),
            "Tipo operación: 2 Clave de Pedimento: A1\r\n Certificado Origen: 0 Incoterm: FOB\r\n "
            "Subdivision: 0 Tipo "
            "Cambio USD: 19.5000 Total USD: 1000.00\r\nEMISOR\r\n Calle: Av. Juarez 100 "
            "Colonia:0902 Localidad:07 "
            "Municipio:039\r\n Estado:NLE País:MEX C.P.:64000\r\nRECEPTOR\r\n Calle: Main St 5 "
            "B\r\n Colonia:Downtown "
            "Municipio:Austin\r\n Estado:TX País:USA C.P.:73301\r\n");
  EXPECT_EQ(Str(comp, 1, "Complemento"),
            "MERCANCIA 1\r\n No. Identificación: T-1\r\n Fraccion Arancelaria: 73181504\r\n "
            "Cantidad Aduana: 100\r\n "
            "Unidad Aduana: 06\r\n Valor Unitario Aduana: 5.13\r\n Valor Dólares: 512.82\r\n");
  EXPECT_EQ(Str(comp, 2, "Complemento"),
            "MERCANCIA 2\r\n No. Identificación: N-2\r\n Fraccion Arancelaria: 73181601\r\n Valor "
            "Dólares: 487.18\r\n");
  // the electoral text came first; foreign trade empties it
  EXPECT_EQ(Str(r->DM().datasetComprobante, 0, "ExtrasComplemento"), "");
  struct Case {
    const char* ine;
    const char* text;
  } cases[] = {
      {R"(<ine:INE Version="1.1" TipoProceso="Ordinario" TipoComite="Ejecutivo Nacional"><ine:Entidad ClaveEntidad="AGU" Ambito="Local"><ine:Contabilidad IdContabilidad="111111"/><ine:Contabilidad IdContabilidad="222222"/></ine:Entidad><ine:Entidad ClaveEntidad="BCN"/></ine:INE>)",
       "Tipo proceso: Ordinario Tipo Comité: Ejecutivo Nacional Clave Entidad: AGU Ambito: Local "
       "Id Contabilidad: 111111"},
      {R"(<ine:INE Version="1.1" TipoProceso="Precampaña"/>)", "Tipo proceso: Precampaña"},
      {R"(<ine:INE Version="1.1" TipoComite="Directivo Estatal"/>)",
       " Tipo Comité: Directivo Estatal"},
      {R"(<ine:INE Version="1.1"/>)", ""},
  };
  // Only the first Entidad and the first Contabilidad within it are printed; BCN and 222222 do not
  // appear. When TipoProceso is missing, the committee label keeps the blank that would have
  // separated the two.
  for (auto& c : cases) {
    auto x = Filled(Cfdi33(
        "Total=\"1\"", std::string(R"(<cfdi:Complemento xmlns:ine="http://www.sat.gob.mx/ine">)") +
                           c.ine + "</cfdi:Complemento>"));
    // Even when nothing is printed, the cell must hold a text, so an electoral complement without
    // data leaves an empty text and not a null.
    EXPECT_EQ(At(x->DM().datasetComprobante, 0, "ExtrasComplemento").kind, TReportValue::Kind::Text)
        << c.ine;
    EXPECT_EQ(Str(x->DM().datasetComprobante, 0, "ExtrasComplemento"), c.text) << c.ine;
  }
  // without complements: no complement rows, empty text, payroll and payments tables closed without
  // fields
  auto none = Filled(Cfdi33("Total=\"1\"", ""));
  // The complement table is open with no rows, while the payroll and payment tables checked below
  // stay closed and have no columns.
  EXPECT_TRUE(none->DM().datasetComplemento.Active());
  EXPECT_TRUE(none->DM().datasetComplemento.Rows().empty());
  for (auto* t : {&none->DM().datasetNomina, &none->DM().datasetPago10_master}) {
    EXPECT_FALSE(t->Active());
    EXPECT_TRUE(t->Fields().empty());
  }
}

TEST(CfdiPrintComplements, PayrollOfEachVersionAndReceipt) {
  struct Case {
    std::string file;
    const char* fieldOfVersion;  // a column only that payroll version has
    std::vector<std::pair<const char*, const char*>>
        counts;  // table and the element it has a row for
  } cases[] = {
      {ReferenceDir() + "/samples/satcfdi/comprobante32/cfdv32-nomina.xml",
       "Antiguedad",
       {{"datasetNomina", "Nomina"},
        {"datasetPercepciones", "Percepcion"},
        {"datasetDeducciones", "Deduccion"},
        {"datasetIncapacidades", "Incapacidad"},
        {"datasetHorasExtras", "HorasExtra"}}},
      {ReferenceDir() + "/samples/satcfdi/comprobante33/cfdv33-nomina12.xml",
       "SalarioPeriodo",
       {{"datasetNomina", "Nomina"},
        {"datasetNominaSubcontratacion", "SubContratacion"},
        {"datasetPercepciones", "Percepcion"},
        {"datasetDeducciones", "Deduccion"},
        {"datasetOtrosPagos", "OtroPago"},
        {"datasetIncapacidades", "Incapacidad"},
        {"datasetHorasExtras", "HorasExtra"}}},
      {FixturesDir() + "/cfdi32-nomina12.xml",
       "Antigüedad",
       {{"datasetNomina", "Nomina"},
        {"datasetPercepciones", "Percepcion"},
        {"datasetOtrosPagos", "OtroPago"},
        {"datasetHorasExtras", "HorasExtra"}}},
  };
  for (auto& c : cases) {
    auto r = Filled(ReadFile(c.file));
    auto& dm = r->DM();
    // FindField returns a negative number for an unknown column, so zero or more means that this
    // version's columns were defined.
    EXPECT_GE(dm.datasetNomina.FindField(c.fieldOfVersion), 0) << c.file;
    std::vector<std::string> exprs;
    // The double slash counts the element at any depth, so rows nested inside other elements are
    // included.
    for (auto& [t, element] : c.counts) exprs.push_back(std::string("count(//") + element + ")");
    auto counts = XPathValues(c.file, exprs);
    for (size_t i = 0; i < c.counts.size(); ++i)
      EXPECT_EQ(std::to_string(dm.Table(c.counts[i].first).Rows().size()), counts[i])
          << c.file << " " << c.counts[i].first;
    // The name without the diaeresis marks the first case, whose payroll version is left out of
    // the checks below.
    if (std::string(c.fieldOfVersion) != "Antiguedad") {
      // one row each for retirement and severance, also without those elements
      EXPECT_EQ(dm.datasetJubilacion.Rows().size(), 1u);
      EXPECT_EQ(dm.datasetIndemnizacion.Rows().size(), 1u);
      auto v = XPathValues(
          c.file, {"string(//Receptor/@*[local-name()='Antigüedad'])",
                   "string(//SeparacionIndemnizacion/@*[local-name()='NumAñosServicio'])"});
      // The expected text is cut to five characters as well, because a longer value is shortened
      // by the column.
      EXPECT_EQ(Str(dm.datasetNomina, 0, "Antigüedad"),
                FirstChars(v[0], 5));  // the payroll columns cut at their size
      EXPECT_EQ(Str(dm.datasetIndemnizacion, 0, "NumAñosServicio"), v[1]);
    }
  }
  // a CFDI 3.3 payslip: its source text gives the quantities
  auto r = Filled(ReadFile(ReferenceDir() + "/samples/satcfdi/comprobante33/cfdv33-nomina12.xml"),
                  "[NominaReceptor]\r\nExt_SalarioPeriodo=1500**CR**quincenal\r\n["
                  "NominaPercepcion1]\r\nExt_Cantidad=2\r\n");
  // The source text key carries the prefix Ext_ and the column does not. [NominaPercepcion1]
  // counts from 1 and fills row 0 of the earnings.
  EXPECT_EQ(Str(r->DM().datasetNomina, 0, "SalarioPeriodo"), "1500\r\nquincenal");
  EXPECT_EQ(Str(r->DM().datasetPercepciones, 0, "Cantidad"), "2");
  EXPECT_EQ(Str(r->DM().datasetPercepciones, 1, "Cantidad"), "");  // no section for the second
}

TEST(CfdiPrintComplements, TwoPayrollComplementsEachWithItsRows) {
  const std::string xml =
      ReadFile(ReferenceDir() + "/samples/satcfdi/comprobante33/cfdv33-nomina12.xml");
  const size_t a = xml.find("<nomina12:Nomina"),
               b = xml.find("</nomina12:Nomina>") + std::string("</nomina12:Nomina>").size();
  // Without the opening tag, substr would start at npos and throw, so the test stops here with a
  // clear failure.
  ASSERT_NE(a, std::string::npos);
  std::string second = xml.substr(a, b - a);
  // Puts a "2" in front of the employee number, so the copied payroll can be told from the
  // original.
  second = ReplaceAll(second, "NumEmpleado=\"", "NumEmpleado=\"2");
  // The copy goes directly behind the first closing tag, so both payrolls lie in the same
  // complement.
  const std::string twice = xml.substr(0, b) + second + xml.substr(b);
  auto one = Filled(xml), two = Filled(twice);
  EXPECT_EQ(two->DM().datasetNomina.Rows().size(), 2u);
  EXPECT_EQ(Str(two->DM().datasetNomina, 1, "NumEmpleado"),
            "2" + Str(one->DM().datasetNomina, 0, "NumEmpleado"));
  for (auto* t : {"datasetPercepciones", "datasetDeducciones", "datasetOtrosPagos",
                  "datasetHorasExtras", "datasetJubilacion"})
    EXPECT_EQ(two->DM().Table(t).Rows().size(), 2 * one->DM().Table(t).Rows().size()) << t;
  // a payroll element without its closing tag names no version and prints nothing
  auto bare = Filled(Cfdi33(
      "Total=\"1\"",
      R"(<cfdi:Complemento><nomina12:Nomina xmlns:nomina12="http://www.sat.gob.mx/nomina12" Version="1.2"/></cfdi:Complemento>)"));
  EXPECT_FALSE(bare->DM().datasetNomina.Active());
}

TEST(CfdiPrintComplements, PaymentsPrintTheFirstPaymentAndItsDocuments) {
  const std::string pagos =
      R"(<cfdi:Complemento><pago10:Pagos xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="1.0">)"
      R"(<pago10:Pago FechaPago="2019-01-01T12:00:00" FormaDePagoP="03" MonedaP="MXN" Monto="1500.50" NumOperacion="7">)"
      R"(<pago10:DoctoRelacionado IdDocumento="d1" Serie="A" Folio="1" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="2" ImpSaldoAnt="2000" ImpPagado="1500.50" ImpSaldoInsoluto="499.50"/>)"
      R"(<pago10:DoctoRelacionado IdDocumento="d2" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1"/></pago10:Pago>)"
      R"(<pago10:Pago FechaPago="2019-02-01T12:00:00" FormaDePagoP="01" MonedaP="USD" Monto="9"><pago10:DoctoRelacionado IdDocumento="d3" NumParcialidad="1"/></pago10:Pago>)"
      R"(</pago10:Pagos></cfdi:Complemento>)";
  auto r = Filled(Cfdi33("Total=\"0\" TipoDeComprobante=\"P\"", pagos));
  auto& dm = r->DM();
  // The complement holds two payments, but one row is expected, with the first payment's data.
  ASSERT_EQ(dm.datasetPago10_master.Rows().size(), 1u);
  EXPECT_EQ(Str(dm.datasetPago10_master, 0, "Monto"), "1500.50");
  // AmountToWords takes ten-thousandths, so 1500.50 is passed as 15005000. The Monto column itself
  // keeps the text as the receipt wrote it.
  EXPECT_EQ(Str(dm.datasetPago10_master, 0, "Total_en_letra"), AmountToWords(15005000, "MXN"));
  // d1 and d2 belong to the first payment; d3 belongs to the second and must not appear here or in
  // the printed text.
  ASSERT_EQ(dm.datasetPago10_detail.Rows().size(), 2u);
  EXPECT_EQ(Str(dm.datasetPago10_detail, 1, "IdDocumento"), "d2");
  const std::string text = Str(dm.datasetComprobante, 0, "ExtrasComplemento");
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the payment's own lines.
  EXPECT_EQ(text.rfind("COMPLEMENTO DE PAGOS\r\nFechaPago: 2019-01-01T12:00:00\r\nForma de Pago: "
                       "03\r\nMoneda : MXN\r\n"
                       "Tipo de Cambio: \r\nMonto; 1500.50\r\nNo. Operación: 7\r\n",
                       0),
            0u)
      << text;
  EXPECT_NE(
      text.find("\r\n\r\nDOCTOS RELACIONADOS\r\nUUID: d1\r\nSerie/Folio: A1\r\nMoneda: MXN\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("No. Parcialidad: 2\r\nSaldo Anterior: 2000\r\nImporte Pagado: "
                      "1500.50\r\nSaldo Actual: 499.50\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("d3"), std::string::npos);
  // an amount that is no number: the words of zero in the payment's currency
  auto bad = Filled(
      Cfdi33("Total=\"0\"", ReplaceAll(pagos, "1500.50\" NumOperacion", "x\" NumOperacion")));
  EXPECT_EQ(Str(bad->DM().datasetPago10_master, 0, "Total_en_letra"), AmountToWords(0, "MXN"));
}

TEST(CfdiPrintComplements, ValidationResultAsTheBackEndAnswersIt) {
  const std::string ns = "http://www.sarvik.mx/esquemas/validacion/1";
  struct Case {
    std::string text;
    int errores, observaciones, aprobados;
    const char* firstError;
  } cases[] = {
      {R"(<Validacion xmlns=")" + ns +
           R"("><Documento SelloEmisorValido="Si" SelloSATValido="No"><Errores>)"
           R"(<Error NombreNodo="Comprobante" Atributo="Total" Valor="1" Nota="No cuadra"/><Error NombreNodo="Emisor" Nota="x"/></Errores>)"
           R"(<Observaciones><Observacion NombreNodo="Receptor" Atributo="Rfc" Valor="XAXX"/></Observaciones>)"
           R"(<Aprobados><DatoVerificado NombreNodo="a"/><DatoVerificado NombreNodo="b"/><DatoVerificado NombreNodo="c"/></Aprobados></Documento></Validacion>)",
       2, 1, 3, "Comprobante (Total)"},
      {R"(<Validacion xmlns=")" + ns + R"("><Documento/></Validacion>)", 0, 0, 0, nullptr},
  };
  for (auto& c : cases) {
    // The validation text is set before the tables are defined, and the receipt is filled before
    // the validation result.
    TCfdi2Pdf_Flexcel r;
    r.XML_Text = Cfdi33("Total=\"1\"", "");
    r.SetValidationText(c.text);
    r.DefineReportTables();
    r.FillCfdi33ReportData();
    r.FillValidationReportData();
    auto& dm = r.DM();
    ASSERT_EQ(dm.datasetValidation.Rows().size(), 1u);
    // The three counters must agree with the number of Error, Observacion and DatoVerificado
    // elements, and the detail tables checked below must have as many rows.
    EXPECT_EQ(At(dm.datasetValidation, 0, "Errores").integer, c.errores);
    EXPECT_EQ(At(dm.datasetValidation, 0, "Observaciones").integer, c.observaciones);
    EXPECT_EQ(At(dm.datasetValidation, 0, "Aprobados").integer, c.aprobados);
    EXPECT_EQ(Str(dm.datasetValidation, 0, "ValidacionLog"), c.text);
    EXPECT_EQ(dm.datasetVerificaErrores.Rows().size(), size_t(c.errores));
    EXPECT_EQ(dm.datasetVerificaAprobados.Rows().size(), size_t(c.aprobados));
    // A null firstError marks a result without errors, where there is no row to read.
    if (c.firstError) {
      // The node name is followed by the attribute in parentheses: Comprobante and Total give
      // "Comprobante (Total)".
      EXPECT_EQ(Str(dm.datasetVerificaErrores, 0, "Nodo"), c.firstError);
      EXPECT_EQ(Str(dm.datasetVerificaErrores, 1, "Nodo"),
                "Emisor ()");  // without Atributo: blank and empty parentheses
      EXPECT_EQ(Str(dm.datasetValidation, 0, "SelloSATValido"), "No");
    }
  }
  TCfdi2Pdf_Flexcel none;
  none.XML_Text = Cfdi33("Total=\"1\"", "");
  none.DefineReportTables();
  none.FillValidationReportData();
  // Without a validation text the table stays closed, yet its six columns exist because
  // DefineReportTables has set them up. The filler must therefore accept the missing text without
  // throwing.
  EXPECT_FALSE(none.DM().datasetValidation.Active());
  EXPECT_EQ(none.DM().datasetValidation.Fields().size(), 6u);
  TCfdi2Pdf_Flexcel broken;
  broken.SetValidationText("<Validacion");
  broken.DefineReportTables();
  // The malformed text must be accepted by the setter and fail only when the tables are filled. An
  // exception thrown earlier would be outside this check and fail the test.
  EXPECT_ANY_THROW(broken.FillValidationReportData());
}

}  // namespace
}  // namespace kvr::cfdi
