// The retention certificate renderer: its tables' golden list, every
// retention document of the reference folder and of our own fixtures against
// xmllint, and the edge cases of its fillers.
#include <gtest/gtest.h>

#include <filesystem>

#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/cfdi.Pdf.CfdiRet2PDF_Flexcel.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/report/XlsxFile.h"

namespace kvr::cfdi {
namespace {

using namespace kvr::cfdi::testing;

// Runs the fill step alone, with no template and no output file, so a test can look straight at
// the tables. The tables belong to the returned object: references obtained through DM() or Cell()
// are valid only while that object lives.
std::unique_ptr<TCfdiRetencionesPDF_Flexcel> FilledRet(const std::string& xml,
                                                       const std::string& logo = "") {
  auto r = std::make_unique<TCfdiRetencionesPDF_Flexcel>();
  r->XML_Text = xml;
  r->Logo_Stream = logo;
  r->FillRetencionesReportData();
  return r;
}

// Looks a value up by row and field name. An unknown field or a row past the end yields a shared
// null value instead of failing, so a misspelled name in a test reads as an empty cell. The
// reference points into the table's own rows.
const TReportValue& Cell(const TVirtualTable& t, size_t row, const std::string& field) {
  static const TReportValue kNone;
  int f = t.FindField(field);
  if (f < 0 || row >= t.Rows().size()) return kNone;
  return t.Rows()[row][size_t(f)];
}

// Collects the reference samples whose text holds the root tag with its usual prefix, then adds
// the two fixtures by name. The test is a plain text search, so a certificate written with another
// prefix would not be picked up.
std::vector<std::string> RetentionDocuments() {
  std::vector<std::string> docs;
  for (auto& f : kvr::cfdi::testing::FilesIn(ReferenceDir() + "/samples", ".xml"))
    if (ReadFile(f).find("<retenciones:Retenciones") != std::string::npos) docs.push_back(f);
  // The same two names are validated against the schema in OurFixturesAreValidCertificates; a new
  // fixture has to be added to both lists.
  for (auto n : {"ret10-intereses.xml", "ret10-planesderetiro11.xml"})
    docs.push_back(FixturesDir() + "/" + n);
  return docs;
}

TEST(CfdiPrintRetenciones, OurFixturesAreValidCertificates) {
  for (auto n : {"ret10-intereses.xml", "ret10-planesderetiro11.xml"}) {
    // The nonet option keeps xmllint from fetching schemas over the network, so whatever the
    // bundle imports has to be found locally. Exit status 0 means the document validated.
    auto r =
        Command("xmllint --noout --nonet --schema " + Quote(FixturesDir() + "/bundle-ret10.xsd") +
                " " + Quote(FixturesDir() + "/" + n));
    EXPECT_EQ(r.status, 0) << n;
  }
}

TEST(CfdiPrintRetenciones, GoldenListOfTheSixDatasetsAndTheirFields) {
  // Both lists hold tab separated lines: first one per component, then one per field of each
  // table. The golden file has to keep that order, while its empty lines and those starting with #
  // are skipped.
  std::vector<std::string> golden, actual;
  std::istringstream in(
      ReadFile(Env("KVR_SOURCE_DIR", ".") + "/cfdi/print/testdata/CfdiRetReportTables.golden"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') golden.push_back(line);
  // One filled document is enough here, because the comparison looks at the components and field
  // definitions and not at the rows.
  auto r = FilledRet(
      ReadFile(ReferenceDir() + "/samples/satcfdi/retenciones10/retenciones10-dividendos.xml"));
  // These names are picked by the ordinal of the enum value, so both arrays have to follow the
  // order in which the enums declare their members. A member inserted in the middle would shift
  // the names after it.
  const char* kinds[] = {"table", "query", "source"};
  static const char* kKind[] = {"text", "money", "float", "integer", "memo", "blob"};
  // Sources are left out of the list; ds1 is looked up separately at the end of the test. Queries
  // are listed as components, but only tables have their fields listed below.
  for (auto& c : r->DM().Components())
    if (c.Kind != TReportDataModule::TComponentKind::Source)
      actual.push_back("component\t" + c.Name + "\t" + kinds[int(c.Kind)]);
  for (auto& c : r->DM().Components()) {
    if (c.Kind != TReportDataModule::TComponentKind::Table) continue;
    for (auto& f : c.DataSet->Fields())
      actual.push_back(c.Name + "\t" + f.Name + "\t" + kKind[int(f.Kind)] + "\t" +
                       std::to_string(f.Size));
  }
  EXPECT_EQ(actual, golden);  // in order
  EXPECT_NE(r->DM().DataSourceDataSet("ds1"), nullptr);
}

// --- against xmllint

enum class Kind { Text, Money, First99, Key, Tax, Dividend };
// Ties a field of a report table to the XPath that yields its raw value in the XML. The kind tells
// Expect how the renderer is supposed to change that raw text before showing it.
struct Map {
  std::string field, xpath;
  Kind kind = Kind::Text;
};

// The order matters: the certificate test adds these entries first and reads values[20], counted
// from zero, as Totales_montoTotOperacion. An entry inserted above that one moves the index, and
// the amount in words would then be compared with another value.
const std::vector<Map> kHead = {
    {"Version", "/Retenciones/@Version"},
    {"FolioInt", "/Retenciones/@FolioInt"},
    {"sello", "/Retenciones/@Sello"},
    {"NumCert", "/Retenciones/@NumCert"},
    {"Cert", "/Retenciones/@Cert", Kind::First99},
    {"FechaExp", "/Retenciones/@FechaExp"},
    {"CveRetenc", "/Retenciones/@CveRetenc", Kind::Key},
    {"DescRetenc", "/Retenciones/@DescRetenc"},
    {"Emisor_RFCEmisor", "/Retenciones/Emisor/@RFCEmisor"},
    {"Emisor_NomDenRazSocE", "/Retenciones/Emisor/@NomDenRazSocE"},
    {"Emisor_CURPE", "/Retenciones/Emisor/@CURPE"},
    {"Receptor_Nacionalidad", "/Retenciones/Receptor/@Nacionalidad"},
    {"Receptor_Nacional_RFCRecep", "/Retenciones/Receptor/Nacional/@RFCRecep"},
    {"Receptor_Nacional_NomDenRazSocR", "/Retenciones/Receptor/Nacional/@NomDenRazSocR"},
    {"Receptor_Nacional_CURPR", "/Retenciones/Receptor/Nacional/@CURPR"},
    {"Receptor_Extranjero_NumRegIdTrib", "/Retenciones/Receptor/Extranjero/@NumRegIdTrib"},
    {"Receptor_Extranjero_NomDenRazSocR", "/Retenciones/Receptor/Extranjero/@NomDenRazSocR"},
    // integers written without leading zeros
    {"Periodo_MesIni", "string(number(/Retenciones/Periodo/@MesIni))"},
    {"Periodo_MesFin", "string(number(/Retenciones/Periodo/@MesFin))"},
    {"Periodo_Ejerc", "string(number(/Retenciones/Periodo/@Ejerc))"},
    {"Totales_montoTotOperacion", "/Retenciones/Totales/@montoTotOperacion", Kind::Money},
    {"Totales_montoTotGrav", "/Retenciones/Totales/@montoTotGrav", Kind::Money},
    {"Totales_montoTotExent", "/Retenciones/Totales/@montoTotExent", Kind::Money},
    {"Totales_montoTotRet", "/Retenciones/Totales/@montoTotRet", Kind::Money},
    {"TimbreFiscalDigital_UUID", "/Retenciones/Complemento/TimbreFiscalDigital/@UUID"},
    {"TimbreFiscalDigital_FechaTimbrado",
     "/Retenciones/Complemento/TimbreFiscalDigital/@FechaTimbrado"},
    {"TimbreFiscalDigital_noCertificadoSAT",
     "/Retenciones/Complemento/TimbreFiscalDigital/@noCertificadoSAT"},
    {"TimbreFiscalDigital_selloSAT", "/Retenciones/Complemento/TimbreFiscalDigital/@selloSAT"},
};
// These paths are relative to one ImpRetenidos element. The certificate test puts the element's
// path and position in front of each before evaluating it.
const std::vector<Map> kImp = {{"BaseRet", "@BaseRet", Kind::Money},
                               {"Impuesto", "@Impuesto", Kind::Tax},
                               {"montoRet", "@montoRet", Kind::Money},
                               {"TipoPagoRet", "@TipoPagoRet"}};
// The paths are absolute and compared with row 0 only, and only for documents that hold a
// Dividendos complement.
const std::vector<Map> kDiv = {
    {"Version", "/Retenciones/Complemento/Dividendos/@Version"},
    {"Dividendos_DividOUtil_CveTipDivOUtil",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@CveTipDivOUtil", Kind::Dividend},
    {"Dividendos_DividOUtil_MontISRAcredRetMexico",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@MontISRAcredRetMexico", Kind::Money},
    {"Dividendos_DividOUtil_MontISRAcredRetExtranjero",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@MontISRAcredRetExtranjero", Kind::Money},
    {"Dividendos_DividOUtil_MontRetExtDivExt",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@MontRetExtDivExt", Kind::Money},
    {"Dividendos_DividOUtil_TipoSocDistrDiv",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@TipoSocDistrDiv"},
    {"Dividendos_DividOUtil_MontISRAcredNal",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@MontISRAcredNal", Kind::Money},
    {"Dividendos_DividOUtil_MontDivAcumNal",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@MontDivAcumNal", Kind::Money},
    {"Dividendos_DividOUtil_MontDivAcumExt",
     "/Retenciones/Complemento/Dividendos/DividOUtil/@MontDivAcumExt", Kind::Money},
    {"Dividendos_Remanente_ProporcionRem",
     "/Retenciones/Complemento/Dividendos/Remanente/@ProporcionRem", Kind::Money},
};
// The path names the element exactly, so Intereseshipotecarios is not counted although its name
// begins the same way.
const char* kIntereses = "/Retenciones/Complemento/Intereses";
// name() compares the prefix too, so a plan of version 1.0, written with the prefix
// planesderetiro, does not match. The expected row count is then 0, in line with the renderer,
// which adds no rows for it.
const char* kPlan = "/Retenciones/Complemento/*[name()='planesderetiro11:Planesderetiro']";

// Makes an expression yield text: "/Retenciones/@Version" becomes "string(/Retenciones/@Version)",
// while one that already starts with string( or count( stays as it is. In XPath, string() of an
// absent attribute is empty text, so missing attributes still give a value to compare.
std::string Expr(const std::string& x) {
  return x.rfind("string(", 0) == 0 || x.rfind("count(", 0) == 0 ? x : "string(" + x + ")";
}

// Applies to the raw XPath text the change its kind calls for and compares the result with the
// cell. The where argument carries the document's name, as one test runs through many documents.
void Expect(const TVirtualTable& t, size_t row, const Map& m, const std::string& want,
            const std::string& where) {
  const TReportValue& v = Cell(t, row, m.field);
  switch (m.kind) {
    case Kind::Text:
      EXPECT_EQ(v.AsString(), want) << where << " " << t.Name << "." << m.field;
      break;
    // The table shows just the start of the certificate, so the expected text is cut to 99
    // characters as well.
    case Kind::First99:
      EXPECT_EQ(v.AsString(), FirstChars(want, 99)) << where << " " << m.field;
      break;
    // The expected text comes from RetentionKeyTexts itself, so this checks that the cell went
    // through it. The wording is pinned by literals in KeysPeriodTotalsAndTaxes.
    case Kind::Key:
      EXPECT_EQ(v.AsString(), RetentionKeyTexts(want)) << where << " " << m.field;
      break;
    case Kind::Dividend:
      EXPECT_EQ(v.AsString(), DividendTypeTexts(want)) << where << " " << m.field;
      break;
    // The codes are replaced wherever they occur, not just when they are the whole value: "0102"
    // becomes "01-ISR02" and then "01-ISR02-IVA". No inserted name holds a later code, so the
    // replacements do not disturb each other.
    case Kind::Tax: {
      std::string s =
          ReplaceAll(ReplaceAll(ReplaceAll(want, "01", "01-ISR"), "02", "02-IVA"), "03", "03-IEPS");
      EXPECT_EQ(v.AsString(), s) << where << " " << m.field;
      break;
    }
    // The kind is checked before the number: an amount missing from the XML still has to be a
    // money cell, not a null one. The integer counts ten-thousandths, so 10.5 is 105000, and
    // comparing integers avoids any rounding.
    case Kind::Money:
      EXPECT_EQ(v.kind, TReportValue::Kind::Money) << where << " " << m.field;
      EXPECT_EQ(v.integer, TCurrency::FromText(want).Value)
          << where << " " << t.Name << "." << m.field << " " << want;
      break;
  }
}

TEST(CfdiPrintRetenciones, EveryCertificateAgainstXmllint) {
  const auto docs = RetentionDocuments();
  // Without this floor a missing or empty sample folder would let the loop pass with little to
  // check. Two documents are our fixtures, so at least five have to come from the reference
  // folder.
  ASSERT_GE(docs.size(), 7u);
  for (const auto& file : docs) {
    const std::string xml = ReadFile(file), where = std::filesystem::path(file).filename().string();
    auto r = FilledRet(xml);
    auto& dm = r->DM();
    // The four counts are used by position below: taxes, dividends, interests and plan deposits.
    // They arrive as text, which is why the row counts are turned into strings for the comparison.
    auto counts = XPathValues(file, {"count(/Retenciones/Totales/ImpRetenidos)",
                                     "count(/Retenciones/Complemento/Dividendos)",
                                     std::string("count(") + kIntereses + ")",
                                     std::string("count(") + kPlan + "/AportacionesODepositos)"});
    // Stops the test here, since the head fields, the stamp and the amount in words are all read
    // from row 0 of this table.
    ASSERT_EQ(dm.datasetRetenciones.Rows().size(), 1u) << where;
    EXPECT_EQ(std::to_string(dm.datasetRetencionesImpuestosRetenidos.Rows().size()), counts[0])
        << where;
    EXPECT_EQ(std::to_string(dm.datasetRetencionesDividendos.Rows().size()), counts[1]) << where;
    EXPECT_EQ(std::to_string(dm.datasetRetencionesIntereses.Rows().size()), counts[2]) << where;
    // The plan table has one row per deposit, not one per plan, so the count is taken over
    // AportacionesODepositos.
    EXPECT_EQ(std::to_string(dm.datasetRetencionesPlanesdeRetiro.Rows().size()), counts[3])
        << where;
    // exprs and checks grow together, entry i of one belonging to entry i of the other, so that a
    // single XPathValues call can serve the whole document. Adding to one without the other would
    // pair values with the wrong fields.
    std::vector<std::string> exprs;
    std::vector<std::tuple<const TVirtualTable*, size_t, Map>> checks;
    // The Map is stored by value because several callers pass a temporary or a loop copy. The
    // table is kept as a pointer, which holds as long as r lives.
    auto add = [&](const TVirtualTable& t, size_t row, const Map& m) {
      exprs.push_back(Expr(m.xpath));
      checks.emplace_back(&t, row, m);
    };
    for (auto& m : kHead) add(dm.datasetRetenciones, 0, m);
    for (int i = 0; i < std::stoi(counts[0]); ++i)
      for (auto m : kImp) {
        // XPath positions start at 1 and rows at 0, so row 0 is compared with ImpRetenidos[1]. The
        // loop takes each Map by copy because its path is rewritten here; kImp itself has to stay
        // relative for the next row.
        m.xpath = "/Retenciones/Totales/ImpRetenidos[" + std::to_string(i + 1) + "]/" + m.xpath;
        add(dm.datasetRetencionesImpuestosRetenidos, size_t(i), m);
      }
    // With no complement the table has no rows, and Cell would return a null value that fails the
    // money checks. The fields are therefore compared only when the count is not zero.
    if (counts[1] != "0")
      for (auto& m : kDiv) add(dm.datasetRetencionesDividendos, 0, m);
    // Fields beginning with Mont, and Perdida, are amounts; the others are plain text. Only the
    // first complement is compared here, as string() takes the first matching node.
    if (counts[2] != "0")
      for (auto f : {"Version", "SistFinanciero", "RetiroAORESRetInt", "OperFinancDerivad",
                     "MontIntNominal", "MontIntReal", "Perdida"})
        add(dm.datasetRetencionesIntereses, 0,
            {f, std::string(kIntereses) + "/@" + f,
             std::string(f).rfind("Mont", 0) == 0 || std::string(f) == "Perdida" ? Kind::Money
                                                                                 : Kind::Text});
    for (int j = 0; j < std::stoi(counts[3]); ++j) {
      // The plan's own attributes are repeated on each of its deposit rows, so the same path is
      // expected for every j.
      for (auto f : {"Version", "SistemaFinanc", "HuboRetirosAnioInmAntPer",
                     "HuboRetirosAnioInmAnt", "NumReferencia"})
        add(dm.datasetRetencionesPlanesdeRetiro, size_t(j), {f, std::string(kPlan) + "/@" + f});
      for (auto f : {"MontTotAportAnioInmAnterior", "MontIntRealesDevengAniooInmAnt",
                     "MontTotRetiradoAnioInmAntPer", "MontTotExentRetiradoAnioInmAnt",
                     "MontTotExedenteAnioInmAnt", "MontTotRetiradoAnioInmAnt"})
        add(dm.datasetRetencionesPlanesdeRetiro, size_t(j),
            {f, std::string(kPlan) + "/@" + f, Kind::Money});
      // Selects deposit j + 1 of the plan: row 0 reads AportacionesODepositos[1]. Unlike name() in
      // kPlan, local-name() ignores the prefix.
      const std::string dep = std::string(kPlan) + "/*[local-name()='AportacionesODepositos'][" +
                              std::to_string(j + 1) + "]/@";
      add(dm.datasetRetencionesPlanesdeRetiro, size_t(j),
          {"TipoAportacionODeposito", dep + "TipoAportacionODeposito"});
      add(dm.datasetRetencionesPlanesdeRetiro, size_t(j),
          {"MontAportODep", dep + "MontAportODep", Kind::Money});
      add(dm.datasetRetencionesPlanesdeRetiro, size_t(j), {"RFCFiduciaria", dep + "RFCFiduciaria"});
    }
    auto values = XPathValues(file, exprs);
    for (size_t i = 0; i < checks.size(); ++i) {
      auto& [t, row, m] = checks[i];
      Expect(*t, row, m, values[i], where);
    }
    // the stamp's original string as the tax authority's stylesheet gives it
    const std::string uuid = Cell(dm.datasetRetenciones, 0, "TimbreFiscalDigital_UUID").AsString();
    // A certificate without a stamp UUID has to show an empty chain here and, below, no bar code
    // image. With a UUID both have to be there.
    const std::string chain =
        Cell(dm.datasetRetenciones, 0, "TimbreFiscalDigital_CadenaOriginalTFD").AsString();
    EXPECT_EQ(chain, uuid.empty() ? "" : kvr::cfdi::testing::StampString(xml)) << where;
    EXPECT_EQ(Cell(dm.datasetRetenciones, 0, "TimbreFiscalDigital_CodigoDeBarras").kind ==
                  TReportValue::Kind::Blob,
              !uuid.empty())
        << where;
    // values[20] is the raw montoTotOperacion, the twenty-first entry of kHead. The expected words
    // come from AmountToWords, so what is checked is the amount and currency used, not the
    // wording.
    EXPECT_EQ(Cell(dm.datasetRetenciones, 0, "Total_En_Letra").AsString(),
              AmountToWords(TCurrency::FromText(values[20]).Value, "MXN"))
        << where;
  }
}

// --- edge cases

std::string Ret(const std::string& attrs, const std::string& inner) {
  // Builds a small certificate that has an issuer and a numeric period but no receiver, totals or
  // stamp. Both arguments go in as raw XML: attrs inside the root tag, inner after the period. The
  // result is meant for the fillers, not for schema validation.
  return R"(<retenciones:Retenciones xmlns:retenciones="http://www.sat.gob.mx/esquemas/retencionpago/1" Version="1.0" )" +
         attrs +
         R"(><retenciones:Emisor RFCEmisor="AAA010101AAA"/><retenciones:Periodo MesIni="01" MesFin="12" Ejerc="2020"/>)" +
         inner + "</retenciones:Retenciones>";
}

TEST(CfdiPrintRetenciones, KeysPeriodTotalsAndTaxes) {
  // The case below keeps only a pointer to this text, so it has to be a named string that outlives
  // the table of cases.
  const std::string kCert99(99, 'C');
  struct Case {
    std::string xml;
    const char* field;
    const char* shown;
  } cases[] = {
      {Ret(R"(CveRetenc="14")", ""), "CveRetenc", "14-Dividendos o utilidades distribuídas"},
      {Ret(R"(CveRetenc="99")", ""), "CveRetenc", "99"},
      {Ret(R"(CveRetenc="")", ""), "CveRetenc", ""},
      {Ret("", ""), "Periodo_MesIni", "1"},
      {Ret(std::string(R"(Cert=")") + std::string(150, 'C') + "\"", ""), "Cert", kCert99.c_str()},
      {Ret("",
           R"(<retenciones:Totales montoTotOperacion="abc" montoTotGrav="" montoTotExent="1" montoTotRet="2"/>)"),
       "Totales_montoTotOperacion", "0"},
      {Ret("", R"(<retenciones:Totales montoTotOperacion="1234.5"/>)"), "Total_En_Letra", ""},
  };
  for (auto& c : cases) {
    auto r = FilledRet(c.xml);
    const std::string got = Cell(r->DM().datasetRetenciones, 0, c.field).AsString();
    // For this field the shown column is not used. The expected words are computed from 1234.5 in
    // ten-thousandths, that is 12345000.
    if (std::string(c.field) == "Total_En_Letra")
      EXPECT_EQ(got, AmountToWords(12345000, "MXN"));
    else
      EXPECT_EQ(got, c.shown) << c.xml;
  }
  // The second tax entry joins two codes in one attribute and has an amount that is no number. The
  // codes have to be expanded one after the other and the amount has to become 0 without an
  // exception.
  auto r = FilledRet(Ret(
      "",
      R"(<retenciones:Totales montoTotOperacion="1"><retenciones:ImpRetenidos Impuesto="02" montoRet="1" TipoPagoRet="Pago provisional"/>)"
      R"(<!-- comentario --><retenciones:ImpRetenidos Impuesto="0102" montoRet="x" TipoPagoRet="Pago definitivo"/></retenciones:Totales>)"));
  auto& imp = r->DM().datasetRetencionesImpuestosRetenidos;
  ASSERT_EQ(imp.Rows().size(), 2u);  // the comment is no row
  EXPECT_EQ(Cell(imp, 0, "Impuesto").AsString(), "02-IVA");
  EXPECT_EQ(Cell(imp, 1, "Impuesto").AsString(), "01-ISR02-IVA");
  EXPECT_EQ(Cell(imp, 1, "montoRet").integer, 0);
  // Unlike a bad amount, a month that is no number stops the fill with ECfdiPrintError. The 11 is
  // the length of MesIni="01" with its quotes; Ret builds the same text on both calls, so the
  // position found in one fits the other.
  EXPECT_THROW(
      FilledRet(Ret("", "").replace(Ret("", "").find("MesIni=\"01\""), 11, "MesIni=\"enero\"")),
      ECfdiPrintError);
}

TEST(CfdiPrintRetenciones, StampQRAndReceiver) {
  // Each attribute has a short value of its own, so its place in the chain can be recognised:
  // version, UUID, date, selloCFD and certificate number. The selloSAT value "t" is not part of
  // the chain.
  const std::string stamp =
      R"(<retenciones:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="1.0" UUID="u-1" FechaTimbrado="2020-01-01T00:00:00" selloCFD="s" noCertificadoSAT="2" selloSAT="t"/></retenciones:Complemento>)";
  struct Case {
    std::string receptor, complemento;
    bool qr;
    const char* chain;
  } cases[] = {
      {R"(<retenciones:Receptor Nacionalidad="Nacional"><retenciones:Nacional RFCRecep="XAXX010101000"/></retenciones:Receptor>)",
       stamp, true, "||1.0|u-1|2020-01-01T00:00:00|s|2||"},
      {R"(<retenciones:Receptor Nacionalidad="Extranjero"><retenciones:Extranjero NumRegIdTrib="123" NomDenRazSocR="x"/></retenciones:Receptor>)",
       stamp, true, "||1.0|u-1|2020-01-01T00:00:00|s|2||"},
      {"", ReplaceAll(stamp, "UUID=\"u-1\" ", ""), false, ""},  // a stamp without UUID
      {"", "", false, ""},
  };
  for (auto& c : cases) {
    // The receiver, totals and stamp are joined in the inner text, and the logo starts with a byte
    // outside ASCII to show that the stream reaches the cell unchanged.
    auto r =
        FilledRet(Ret("", c.receptor + R"(<retenciones:Totales montoTotOperacion="1234.50"/>)" +
                              c.complemento),
                  "\x89PNG logo");
    auto& t = r->DM().datasetRetenciones;
    ASSERT_EQ(t.Rows().size(), 1u);  // the row is posted either way
    EXPECT_EQ(Cell(t, 0, "TimbreFiscalDigital_CodigoDeBarras").kind == TReportValue::Kind::Blob,
              c.qr)
        << c.receptor;
    EXPECT_EQ(Cell(t, 0, "TimbreFiscalDigital_CadenaOriginalTFD").AsString(), c.chain);
    EXPECT_EQ(Cell(t, 0, "Logo").text, "\x89PNG logo");
    // BM is the signature of a Windows bitmap. The drawn code is looked at only where a UUID made
    // the renderer build one.
    if (c.qr) {
      EXPECT_EQ(r->BMP_Stream.substr(0, 2), "BM");
    }
  }
  // the QR text of a foreign receiver carries its tax number, padded
  TRetencionesQRReceptor foreign;
  foreign.Extranjero = true;
  foreign.NumRegIdTrib = "123";
  // The tax number is padded with zeros to 20 characters. The total takes 10 digits before the
  // point and 6 after it, so "1234.5" becomes "0000001234.500000".
  EXPECT_EQ(RetencionesQRText("AAA010101AAA", foreign, "1234.5", "u-1"),
            "?re=AAA010101AAA&nr=00000000000000000123&tt=0000001234.500000&id=u-1");
  // The renderer made by FilledRet is a temporary that lives until the end of this expression, so
  // the cell has to be examined here and cannot be kept as a reference.
  EXPECT_TRUE(Cell(FilledRet(Ret("", ""))->DM().datasetRetenciones, 0, "Logo")
                  .IsNull());  // an empty logo stream
}

TEST(CfdiPrintRetenciones, ComplementsTheirBindingsRefuseAddNoRows) {
  // Each case gives the complement's XML and the rows expected in the interest table and in the
  // plan table.
  struct Case {
    std::string complemento;
    size_t intereses, planes;
  } cases[] = {
      // a plan of version 1.0, as in the reference sample
      {R"(<planesderetiro:Planesderetiro xmlns:planesderetiro="http://www.sat.gob.mx/esquemas/retencionpago/1/planesderetiro" Version="1.0" SistemaFinanc="SI"/>)",
       0, 0},
      // mortgage interests: the name holds "Intereses"
      {R"(<intereseshipotecarios:Intereseshipotecarios xmlns:intereseshipotecarios="http://www.sat.gob.mx/esquemas/retencionpago/1/intereseshipotecarios" Version="1.0"/>)",
       0, 0},
      {R"(<intereses:Intereses xmlns:intereses="http://www.sat.gob.mx/esquemas/retencionpago/1/intereses" Version="1.0" MontIntNominal="10.5"/>)",
       1, 0},
      // a plan 1.1 without deposits adds no row; a comment among deposits is none
      {R"(<planesderetiro11:Planesderetiro xmlns:planesderetiro11="http://www.sat.gob.mx/esquemas/retencionpago/1/planesderetiro11" Version="1.1"/>)",
       0, 0},
      {R"(<planesderetiro11:Planesderetiro xmlns:planesderetiro11="http://www.sat.gob.mx/esquemas/retencionpago/1/planesderetiro11" Version="1.1"><planesderetiro11:AportacionesODepositos TipoAportacionODeposito="a" MontAportODep="1"/><!-- x --><planesderetiro11:AportacionesODepositos TipoAportacionODeposito="b" MontAportODep="2"/></planesderetiro11:Planesderetiro>)",
       0, 2},
      // two interest complements: each once
      {R"(<intereses:Intereses xmlns:intereses="http://www.sat.gob.mx/esquemas/retencionpago/1/intereses" Version="1.0"/><intereses:Intereses xmlns:intereses="http://www.sat.gob.mx/esquemas/retencionpago/1/intereses" Version="1.0"/>)",
       2, 0},
      {"", 0, 0},
  };
  for (auto& c : cases) {
    auto r = FilledRet(
        Ret("", "<retenciones:Complemento>" + c.complemento + "</retenciones:Complemento>"));
    auto& dm = r->DM();
    EXPECT_EQ(dm.datasetRetencionesIntereses.Rows().size(), c.intereses) << c.complemento;
    EXPECT_EQ(dm.datasetRetencionesPlanesdeRetiro.Rows().size(), c.planes) << c.complemento;
    // A table that received no rows still has to be open, so an absent complement gives an empty
    // dataset and not a closed one.
    for (auto* t : {&dm.datasetRetencionesDividendos, &dm.datasetRetencionesIntereses,
                    &dm.datasetRetencionesPlanesdeRetiro})
      EXPECT_TRUE(t->Active()) << t->Name;
  }
}

TEST(CfdiPrintRetenciones, FrameRunsFilesAndTheReportsDataset) {
  auto dir = Artifacts("retention-frame");
  // The template is a workbook made in memory, with one valid tag and one naming a missing field
  // in the same cell. The two runs below differ only in the FlexCel 6 setting and have to fail
  // alike.
  kvr::report::Workbook wb;
  wb.AddSheet("R");
  wb.sheets[0].SetString(
      0, 0, "<#datasetRetenciones.Totales_montoTotOperacion>|<#datasetRetenciones.XML_Nada>");
  auto bytes = kvr::report::WriteXlsx(wb);
  // a tag naming a field the table lacks: the engine's error, "Error: "
  for (bool ver6 : {false, true}) {
    TCfdiRetencionesPDF_Flexcel r;
    r.SetFlexCel6(ver6);
    r.StreamTemplate.assign(bytes.begin(), bytes.end());
    r.XML_Text = Ret("", "");
    r.FileName = (dir / "failing.xls").string();
    // An older output file is put in place first, so that the check below shows a failed run
    // removes it and does not leave a stale report behind.
    WriteFile(r.FileName, "old");
    // The failure comes back as the returned text and not as an exception; rfind with position 0
    // tests how that text begins.
    EXPECT_EQ(r.CreateXLS_File().rfind("Error: The template tag", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(r.FileName));
    // The PDF name is the whole output name with .pdf appended, here failing.xls.pdf, and it is
    // set even though the run failed.
    EXPECT_EQ(r.FileNamePDF, r.FileName + ".pdf");
  }
  TCfdiRetencionesPDF_Flexcel s;
  s.Cfdi2PdfExportTo = TCfdi2PdfExportTo::toStream;
  // Writing to the same cell replaces the failing tags. The workbook has to be serialised again,
  // because bytes still holds the earlier template.
  wb.sheets[0].SetString(0, 0, "<#datasetRetenciones.Totales_montoTotOperacion>");
  bytes = kvr::report::WriteXlsx(wb);
  s.StreamTemplate.assign(bytes.begin(), bytes.end());
  s.SetFlexCel6(true);
  s.XML_Text = Ret("", R"(<retenciones:Totales montoTotOperacion="5"/>)");
  // The PDF step below follows a report that was created successfully, so the test stops here on
  // any other answer.
  ASSERT_EQ(s.CreateXLS_File(), "OK");
  EXPECT_EQ(s.FileNamePDF, "");  // the stream mode names no PDF file
  s.CreatePDF_File();
  EXPECT_EQ(s.PDFStream.substr(0, 5), "%PDF-");
  // An xlsx file is a ZIP archive, and PK is how one begins.
  EXPECT_EQ(s.StreamReport.substr(0, 2), "PK");
  // With no separate validation text set up here, the call gives back the XML as it was supplied,
  // and the validation PDF below answers with empty text.
  EXPECT_EQ(s.XML_Validation(), s.XML_Text);
  EXPECT_EQ(s.CreateValidationPDF_File(), "");
  // The bar becomes a slash and the tab is dropped, so "a|b\tc" is kept as the single entry
  // "a/bc". The call itself returns empty text; the result is read from FIN1Text.
  EXPECT_EQ(s.SetIN1Text("a|b\tc"), "");
  EXPECT_EQ(s.FIN1Text, std::vector<std::string>{"a/bc"});
}

}  // namespace
}  // namespace kvr::cfdi
