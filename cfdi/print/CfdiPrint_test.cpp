// The CFDI printout renderer without a database: amounts, report tables and
// their golden list, the source text, the version fillers against xmllint
// over the reference documents, the complement fillers and the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/report/XlsxFile.h"

namespace kvr::cfdi {
namespace {

using namespace kvr::cfdi::testing;

// --- amounts

TEST(CfdiPrintAmounts, TextToFixedPointAndBack) {
  // The value counts ten-thousandths: 66.666 is held as 666660. Both texts are built from that
  // count, with trailing zeros and a bare decimal point dropped, so 100.50 prints as 100.5 and
  // 16.00 as 16. Halves round away from zero on either side: 0.125 gives 0.13 and -0.005 gives
  // -0.01.
  struct Case {
    const char* text;
    std::int64_t value;
    const char* two;       // "0.##"
    const char* shortest;  // up to four decimals
  } cases[] = {
      {"66.666", 666660, "66.67", "66.666"},
      {"0.125", 1250, "0.13", "0.125"},
      {"100.50", 1005000, "100.5", "100.5"},
      {"10", 100000, "10", "10"},
      {"0.160000", 1600, "0.16", "0.16"},
      {"16.00", 160000, "16", "16"},
      {"12.34565", 123457, "12.35", "12.3457"},  // the fifth decimal rounds half up
      {"-0.005", -50, "-0.01", "-0.005"},
      {" 7.5 ", 75000, "7.5", "7.5"},
      {"1.5E3", 15000000, "1500", "1500"},
      {"+3", 30000, "3", "3"},
      {"0.00004", 0, "0", "0"},
      {"0.00005", 1, "0", "0.0001"},
      {"", 0, "0", "0"},
      {"abc", 0, "0", "0"},
      {"1,000.00", 0, "0", "0"},  // thousands separators are no number
      {"12.3.4", 0, "0", "0"},
      {"999999999999999999", 0, "0", "0"},  // beyond the type
  };
  for (auto& c : cases) {
    // FromText has no failure answer: text it cannot take yields 0, the same as a real zero. The
    // last case fails by size, since 999999999999999999 times 10000 does not fit in 64 bits.
    TCurrency v = TCurrency::FromText(c.text);
    EXPECT_EQ(v.Value, c.value) << c.text;
    EXPECT_EQ(v.Format0_00(), c.two) << c.text;
    EXPECT_EQ(v.Shortest(), c.shortest) << c.text;
  }
  // never through a binary value: 0.1 + 0.2 sums exactly
  EXPECT_EQ((TCurrency::FromText("0.1") + TCurrency::FromText("0.2")).Format0_00(), "0.3");
  // TryDecimalText is the reader that tells bad input from zero, through its return value. The
  // whole text must be a number, so trailing letters as in 1.5x refuse it.
  double d = 0;
  EXPECT_TRUE(TryDecimalText("1.5", d));
  EXPECT_DOUBLE_EQ(d, 1.5);
  for (const char* bad : {"", "x", "1,5", "1.5x", "--1"})
    EXPECT_FALSE(TryDecimalText(bad, d)) << bad;
}

// --- report tables

TEST(CfdiPrintTables, FieldsConvertCutAndRefuseAsAWritableRecordShould) {
  // The steps follow a table's life: fields are added while it is closed, records while it is
  // open, and values are set only between Append and Post.
  TVirtualTable t("datasetX");
  t.AddField("nombre", TReportFieldKind::Text, 5);
  t.AddField("nota", TReportFieldKind::Memo);
  t.AddField("importe", TReportFieldKind::Money);
  t.AddField("Cantidad", TReportFieldKind::Float);
  t.AddField("Item", TReportFieldKind::Integer);
  EXPECT_THROW(t.Append(), EReportTableError);  // closed
  t.Open();
  EXPECT_THROW(t.SetString("nombre", "x"), EReportTableError);                     // not editing
  EXPECT_THROW(t.AddField("otro", TReportFieldKind::Text, 5), EReportTableError);  // open
  t.Append();
  // The field holds 5 characters. The expected cut, Ñandú, takes 7 bytes in UTF-8; a cut at 5
  // bytes would leave only Ñand.
  t.SetString("NOMBRE", "Ñandúes y más");  // names without regard to case; characters, not bytes
  t.SetString("nota", std::string(20000, 'x'));
  // Money keeps four decimals, so 1160.005 must come back as the integer 11600050, while the
  // report table below gets it as the number 1160.005.
  t.SetString("importe", "1160.005");
  t.SetString("Cantidad", "1.5");
  // Empty text in a number field stores null, not 0; the check after Post tells the two apart.
  t.SetString("Item", "");
  // A refused value throws and leaves the field alone: the 1.5 written before is still there after
  // Post, and the record can still be posted.
  EXPECT_THROW(t.SetString("Cantidad", "uno"), EReportTableError);
  EXPECT_THROW(t.SetString("nada", "x"), EReportTableError);
  t.Post();
  EXPECT_EQ(t.AsString("nombre"), "Ñandú");
  EXPECT_EQ(t.AsString("nota").size(), 20000u);
  EXPECT_EQ(t.Value("importe").integer, 11600050);
  EXPECT_DOUBLE_EQ(t.Value("Cantidad").real, 1.5);
  EXPECT_TRUE(t.Value("Item").IsNull());
  // The report table is what the template engine reads. Its columns keep the order of AddField, so
  // index 2 is importe.
  auto rt = t.ToReportTable();
  ASSERT_EQ(rt.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rt.rows[0][2].number, 1160.005);
  EXPECT_EQ(rt.fields[2].type, kvr::report::FieldType::Number);
  // Closing drops the records: the exported table is then marked as not open and has no rows.
  t.Close();
  EXPECT_FALSE(t.ToReportTable().open);
  EXPECT_TRUE(t.ToReportTable().rows.empty());
}

// An edit writes only the values given; the record stays as it was for
// the rows' readers until Post, Cancel leaves it untouched, and a value read
// during the edit may be written to other fields of it.
TEST(CfdiPrintTables, AnEditWritesItsValuesAtPostAndCancelKeepsTheRecord) {
  TVirtualTable t("datasetX");
  t.AddField("Clave", TReportFieldKind::Text, 10);
  t.AddField("nota", TReportFieldKind::Memo);
  // Forty extra fields make the edit hold many values at once, so the loops below would show it if
  // storing a further value moved or changed one already handed out by reference.
  for (int i = 0; i < 40; ++i) t.AddField("Campo" + std::to_string(i), TReportFieldKind::Memo);
  t.AddField("importe", TReportFieldKind::Money);
  t.Open();
  t.Append();
  t.SetString("Clave", "A");
  t.SetString("nota", "primera");
  t.SetString("importe", "10");
  t.Post();
  // The second record leaves the cursor on B. The test then has to come back to A through the
  // filter, and later shows that B was not touched by the edits.
  t.Append();
  t.SetString("Clave", "B");
  t.Post();
  t.Filtered = true;
  t.SetFilter("Clave='A'");
  // Setting a filter is followed by First, which puts the cursor on the first record that passes
  // it, here the one with Clave A.
  t.First();
  ASSERT_EQ(t.AsString("nota"), "primera");
  t.Edit();
  // Clave is the very field the filter tests. If the edit wrote straight into the record, C would
  // no longer pass Clave='A' and the record would drop out of the filtered rows in the middle of
  // the edit.
  t.SetString("Clave", "C");
  t.SetString("nota", std::string(100, 'n'));
  EXPECT_EQ(t.AsString("Clave"), "C");  // the edit reads its own values
  EXPECT_EQ(t.Rows()[0][0].text, "A");  // the record is still as it was
  EXPECT_EQ(t.RecordCount(), 1);        // and the filter still sees it
  // A value of the edit handed to every other field of the record.
  const std::string& long_note = t.Value("nota").text;
  // long_note is a reference into the edit's own values, not a copy, so it has to stay valid
  // through all forty writes.
  for (int i = 0; i < 40; ++i) t.SetString("Campo" + std::to_string(i), long_note);
  t.Cancel();
  EXPECT_EQ(t.AsString("Clave"), "A");
  EXPECT_EQ(t.AsString("nota"), "primera");
  EXPECT_EQ(t.AsString("Campo7"), "");
  // This edit leaves Clave alone, so that Post can be seen to merge the written values into the
  // record instead of replacing it whole.
  t.Edit();
  t.SetString("nota", "segunda");
  for (int i = 0; i < 40; ++i) t.SetString("Campo" + std::to_string(i), t.Value("nota").text);
  // SetMoney takes the fixed-point amount directly, without a detour through text: 12.5 is stored
  // as 125000.
  t.SetMoney("importe", TCurrency::FromText("12.5"));
  t.Post();
  EXPECT_EQ(t.AsString("nota"), "segunda");
  EXPECT_EQ(t.AsString("Campo39"), "segunda");
  EXPECT_EQ(t.Value("importe").integer, 125000);
  EXPECT_EQ(t.AsString("Clave"), "A");  // fields not written keep their values
  t.Filtered = false;
  EXPECT_EQ(t.RecordCount(), 2);
  // With the filter off the export holds both records in the order they were added, the edited one
  // still first.
  auto rt = t.ToReportTable();
  ASSERT_EQ(rt.rows.size(), 2u);
  EXPECT_EQ(rt.rows[0][1].text, "segunda");
  EXPECT_EQ(rt.rows[1][0].text, "B");
}

// --- the golden list of the report tables

std::string KindName(TReportFieldKind k) {
  // These words are the third column of the golden file, so renaming one breaks the comparison.
  // The switch has no default, which lets a compiler warn when a new kind is not handled; the
  // question mark after it would show up as a difference.
  switch (k) {
    case TReportFieldKind::Text:
      return "text";
    case TReportFieldKind::Money:
      return "money";
    case TReportFieldKind::Float:
      return "float";
    case TReportFieldKind::Integer:
      return "integer";
    case TReportFieldKind::Memo:
      return "memo";
    case TReportFieldKind::Blob:
      return "blob";
  }
  return "?";
}

// Gives one line per field, in field order: prefix and table name, field name, kind and size,
// parted by tabs. A text field nombre of size 5 in datasetX with no prefix gives datasetX, nombre,
// text, 5. The lines must match the golden file character by character.
std::vector<std::string> Dump(const std::string& prefix, const TVirtualTable& t) {
  std::vector<std::string> out;
  for (auto& f : t.Fields())
    out.push_back(prefix + t.Name + "\t" + f.Name + "\t" + KindName(f.Kind) + "\t" +
                  std::to_string(f.Size));
  return out;
}

// Compares the renderer's tables with a stored list in two passes: first all lines as sorted sets,
// which names every missing or extra line, then the order of the components and of the fields of
// two tables, which sorting hides.
TEST(CfdiPrintTables, GoldenListOfComponentsAndFields) {
  std::vector<std::string> golden;
  std::istringstream in(
      ReadFile(Env("KVR_SOURCE_DIR", ".") + "/cfdi/print/testdata/CfdiReportTables.golden"));
  // Blank lines and lines starting with # are skipped, so the golden file may carry remarks.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') golden.push_back(line);
  std::vector<std::string> actual;
  TCfdi2Pdf_Flexcel r;
  auto& dm = r.DM();
  // Indexed by the numeric value of the component's kind, so the words must stand in the order of
  // that enumeration.
  const char* kinds[] = {"table", "query", "source"};
  for (auto& c : dm.Components())
    actual.push_back("component\t" + c.Name + "\t" + kinds[int(c.Kind)]);
  // The field lists exist only after this call; dumping the tables before it would leave their
  // lines out of the comparison.
  r.DefineReportTables();
  for (auto* t :
       {&dm.datasetComprobante, &dm.datasetConceptos, &dm.datasetInformacionAduanera,
        &dm.datasetImpuestos, &dm.datasetValidation, &dm.datasetVerificaErrores,
        &dm.datasetVerificaObservaciones, &dm.datasetVerificaAprobados, &dm.datasetComplemento})
    for (auto& l : Dump("", *t)) actual.push_back(l);
  // the tables the complement fillers define, each version on a renderer of its own
  struct Filled {
    // Several versions define a table of the same name, such as datasetNomina, with their own
    // fields. The prefix keeps their lines apart in the golden file; the payment tables occur once
    // here and need none.
    const char* prefix;
    const char* sample;
    void (TCfdi2Pdf_Flexcel::*fill)();
    std::vector<std::string> tables;
  } complements[] = {
      {"11:",
       "satcfdi/comprobante32/cfdv32-nomina.xml",
       &TCfdi2Pdf_Flexcel::FillNomina11ReportData,
       {"datasetNomina", "datasetPercepciones", "datasetDeducciones", "datasetIncapacidades",
        "datasetHorasExtras"}},
      {"12:",
       "satcfdi/comprobante33/cfdv33-nomina12.xml",
       &TCfdi2Pdf_Flexcel::FillNomina12Cfdi32ReportData,
       {"datasetNomina", "datasetNominaSubcontratacion", "datasetPercepciones",
        "datasetDeducciones", "datasetIncapacidades", "datasetHorasExtras", "datasetJubilacion",
        "datasetIndemnizacion", "datasetOtrosPagos"}},
      {"12.33:",
       "satcfdi/comprobante33/cfdv33-nomina12.xml",
       &TCfdi2Pdf_Flexcel::FillNomina12Cfdi33ReportData,
       {"datasetNomina", "datasetNominaSubcontratacion", "datasetPercepciones",
        "datasetDeducciones", "datasetIncapacidades", "datasetHorasExtras", "datasetJubilacion",
        "datasetIndemnizacion", "datasetOtrosPagos"}},
      {"",
       "cfdiutils/created-pago-with-ns-at-root-33.xml",
       &TCfdi2Pdf_Flexcel::FillPagos10ReportData,
       {"datasetPago10_master", "datasetPago10_detail"}},
  };
  for (auto& c : complements) {
    // A new renderer for each entry keeps the fields one filler defines from mixing with those of
    // the next, as the nomina fillers use the same tables.
    TCfdi2Pdf_Flexcel x;
    x.XML_Text = ReadFile(ReferenceDir() + "/samples/" + c.sample);
    x.DefineReportTables();
    // The filler is called directly, without the run that normally prepares the tables. Values can
    // be set only on a record being edited, so the receipt's table is opened and given one before
    // the call.
    x.DM().datasetComprobante.Open();
    x.DM().datasetComprobante.Append();
    (x.*c.fill)();
    for (auto& name : c.tables)
      for (auto& l : Dump(c.prefix, x.DM().Table(name))) actual.push_back(l);
  }
  // set_difference needs both ranges sorted the same way. It also counts repeats: a line that is
  // twice in actual and once in golden is reported as extra.
  std::sort(golden.begin(), golden.end());
  std::sort(actual.begin(), actual.end());
  std::vector<std::string> missing, extra;
  std::set_difference(golden.begin(), golden.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), golden.begin(), golden.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(missing.empty() && extra.empty()) << "missing " << ::testing::PrintToString(missing)
                                                << "\nextra " << ::testing::PrintToString(extra);
  // and in order: the golden file lists each table's fields in their order
  std::map<std::string, std::vector<std::string>> order;
  // The file is read again because golden has been sorted and its order lost. Each field line is
  // cut at its first two tabs: the first column becomes the key, the second is added to that key's
  // list.
  std::istringstream again(
      ReadFile(Env("KVR_SOURCE_DIR", ".") + "/cfdi/print/testdata/CfdiReportTables.golden"));
  for (std::string line; std::getline(again, line);)
    if (!line.empty() && line[0] != '#' && line.rfind("component", 0) != 0)
      order[line.substr(0, line.find('\t'))].push_back(line.substr(
          line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1));
  // Order is checked for the receipt and the concepts only; for the other tables a changed field
  // order passes.
  std::vector<std::string> names;
  for (auto& f : dm.datasetComprobante.Fields()) names.push_back(f.Name);
  EXPECT_EQ(names, order["datasetComprobante"]);
  names.clear();
  for (auto& f : dm.datasetConceptos.Fields()) names.push_back(f.Name);
  EXPECT_EQ(names, order["datasetConceptos"]);
  std::vector<std::string> components;
  for (auto& c : dm.Components()) components.push_back(c.Name);
  std::vector<std::string> goldenComponents;
  std::istringstream third(
      ReadFile(Env("KVR_SOURCE_DIR", ".") + "/cfdi/print/testdata/CfdiReportTables.golden"));
  // The word component and its tab take 10 characters, so the name starts at index 10 and runs to
  // the next tab.
  for (std::string line; std::getline(third, line);)
    if (line.rfind("component\t", 0) == 0)
      goldenComponents.push_back(line.substr(10, line.find('\t', 10) - 10));
  EXPECT_EQ(components, goldenComponents);
  // The fixed count fails even when the golden file and the data module are changed together, so
  // adding a component means changing this number too.
  EXPECT_EQ(components.size(), 23u);
}

// --- the source text

TEST(CfdiPrintSourceText, CleaningAndReading) {
  // A carriage return, a line feed or both together end one line, and a vertical bar becomes a
  // slash. The second literal is split after \x02 because c is a hexadecimal digit and would
  // otherwise be read as part of that escape.
  struct Case {
    std::string in;
    std::vector<std::string> lines;
  } cases[] = {
      {"[A]\r\nk=a|b\r\n", {"[A]", "k=a/b"}},
      {"k=a\tb\x01\x02"
       "c\x1f",
       {"k=abc"}},  // control characters go, two in a row and the last one too
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"", {}},
  };
  for (auto& c : cases) {
    TCfdi2Pdf_Flexcel r;
    // An empty answer means the text was accepted, and that holds for empty input too, which
    // leaves no lines.
    EXPECT_EQ(r.SetIN1Text(c.in), "");
    EXPECT_EQ(r.FIN1Text, c.lines) << c.in;
  }
  TCfdi2Pdf_Flexcel r;
  r.SetIN1Text(
      "before=1\r\n; comment\r\n[Extras]\r\n  notas  =  uno**CR**dos  \r\nNOTAS=segundo\r\nsin "
      "igual\r\n"
      "[extras]\r\nMas=x\r\n");
  // The order matters: the text is set, ReloadIni parses it, ReadSection picks a section, and
  // IniValue answers from the section picked last.
  r.ReloadIni();
  r.ReadSection("EXTRAS");
  EXPECT_EQ(r.IniValue("Notas"),
            "uno**CR**dos");          // first occurrence, keys and sections without regard to case
  EXPECT_EQ(r.IniValue("mas"), "x");  // a second header continues the section
  // This key stands before the first header and so belongs to no section; asking for it gives
  // empty text, like any unknown key.
  EXPECT_EQ(r.IniValue("before"), "");
  // IniValue returns the **CR** marker as written. Turning it into a line break is a separate
  // step, left to the caller.
  EXPECT_EQ(CRConversion(r.IniValue("Notas")), "uno\r\ndos");
  // Reading a section that does not exist must clear the previous one, or values of Extras would
  // show up under Nada.
  r.ReadSection("Nada");
  EXPECT_EQ(r.IniValue("Notas"), "");
}

// --- the frame: filler choice, template runs, files and the report's datasets

std::string TemplateOf(const std::vector<std::pair<std::string, std::string>>& cells,
                       const std::vector<std::pair<std::string, std::string>>& bands = {}) {
  // Builds a one-sheet workbook in memory and returns its bytes, ready for StreamTemplate. The
  // sheet is named T, so band references have to start with T!.
  kvr::report::Workbook wb;
  wb.AddSheet("T");
  for (auto& [a1, text] : cells) {
    int r = 0, c = 0;
    kvr::report::ParseCellName(a1, r, c);
    wb.sheets[0].SetString(r, c, text);
  }
  for (auto& [name, ref] : bands) wb.names.push_back({name, -1, ref});
  auto bytes = kvr::report::WriteXlsx(wb);
  return std::string(bytes.begin(), bytes.end());
}

// Reads the written file back and returns the text the cell shows on the first sheet, so the
// checks cover the saved workbook and not the renderer's own state.
std::string CellOf(const std::string& xlsx, const std::string& a1) {
  auto wb = kvr::report::ReadXlsxFile(xlsx);
  int r = 0, c = 0;
  kvr::report::ParseCellName(a1, r, c);
  return wb.DisplayText(wb.sheets[0], r, c);
}

struct FrameTest : ::testing::Test {
  // The folder is shared by all tests of the fixture and outlives a run. File names must therefore
  // differ between tests, and a test that expects no file has to deal with one left from before.
  std::filesystem::path dir = Artifacts("frame");
  std::string Base(const std::string& name) { return (dir / name).string(); }
};

TEST_F(FrameTest, TheReceiptsVersionChoosesTheFiller) {
  struct Case {
    // A 2.x receipt shows its series and folio joined in the UUID field, here S and F as SF. The
    // 3.x samples carry no stamp and leave it blank, and the unknown 9.9 fills neither field. Only
    // 3.3 selects the FlexCel 6 run.
    const char* version;
    const char* shown;  // UUID field | Version field
    bool ver6;
  } cases[] = {
      {"2.0", "SF|2.0", false}, {"2.2", "SF|2.2", false}, {"3.3", "|3.3", true},
      {"3.0", "|3.0", false},   {"3.2", "|3.2", false},   {"9.9", "|", false},
  };
  for (auto& c : cases) {
    TCfdi2Pdf_Flexcel r;
    r.StreamTemplate = TemplateOf(
        {{"A1", "<#datasetComprobante.TimbreFiscalDigital_UUID>|<#datasetComprobante.Version>"}});
    // Attribute names are case-sensitive in XML, and 3.3 spells Version with a capital while
    // earlier versions do not. The 3.x sample carries both spellings, so one text serves every
    // case.
    const std::string v = c.version;
    r.XML_Text = v.rfind("2.", 0) == 0
                     ? R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2" version=")" + v +
                           R"(" serie="S" folio="F"/>)"
                     : R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version=")" +
                           v + R"(" Version=")" + v + R"(" serie="S" folio="F"/>)";
    r.FileName = Base("version-" + v + ".xls");
    ASSERT_EQ(r.CreateXLS_File(), "OK") << v;
    EXPECT_EQ(CellOf(r.FileName, "A1"), c.shown) << v;
    EXPECT_EQ(r.ReportFlexCelVersion == TReportFlexCelVersion::rfxVer6, c.ver6) << v;
    // what CreatePDF_File gets: the PDF beside the workbook
    EXPECT_EQ(r.FileNamePDF, r.FileName + ".pdf");
    EXPECT_FALSE(r.DM().datasetComprobante.Active());  // cleared after the run
    EXPECT_TRUE(r.DM().datasetComprobante.Rows().empty());
  }
  // without any version the CFDI 3.2 filler runs on an empty receipt
  TCfdi2Pdf_Flexcel none;
  none.StreamTemplate = TemplateOf({{"A1", "<#datasetComprobante.Total_En_Letra>"}});
  none.XML_Text = "no es xml";
  none.FileName = Base("none.xls");
  ASSERT_EQ(none.CreateXLS_File(), "OK");
  // Text that cannot be parsed gives a total of 0 and no currency, so the cell must equal the
  // words for exactly those two values.
  EXPECT_EQ(CellOf(none.FileName, "A1"), AmountToWords(0, ""));
}

TEST_F(FrameTest, TemplateRunsFilesAndStreams) {
  // The receipt decides which engine runs in the blocks below: this one takes the classic run, the
  // 3.3 one the FlexCel 6 run.
  const std::string cfdi32 =
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2" total="5"/>)";
  const std::string cfdi33 =
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Total="5"/>)";
  // a failing run: the old file is gone, the tables are cleared, the message is the engine's
  {
    TCfdi2Pdf_Flexcel r;
    r.StreamTemplate = TemplateOf({{"A1", "<#nada.x>"}});
    r.XML_Text = cfdi33;
    r.FileName = Base("failing.xls");
    // An old file is planted first, so that its absence afterwards proves the run removed it. A
    // caller can then not mistake a stale report for the result of a failed run.
    WriteFile(r.FileName, "old");
    std::string result = r.CreateXLS_File();
    EXPECT_EQ(result.rfind("Error: The template tag <#nada.x>", 0), 0u) << result;
    EXPECT_FALSE(std::filesystem::exists(r.FileName));
    EXPECT_TRUE(r.DM().datasetComprobante.Rows().empty());
  }
  // a template that is no workbook: the FlexCel 6 run answers, the classic run raises
  {
    TCfdi2Pdf_Flexcel r;
    r.StreamTemplate = "no es un xlsx";
    r.XML_Text = cfdi33;
    r.FileName = Base("broken.xls");
    // A caller must be ready for both ways of failing: the FlexCel 6 run returns a text starting
    // with Error, the classic run lets the exception out.
    EXPECT_EQ(r.CreateXLS_File().rfind("Error: ", 0), 0u);
    TCfdi2Pdf_Flexcel classic;
    classic.StreamTemplate = "no es un xlsx";
    classic.XML_Text = cfdi32;
    classic.FileName = Base("broken32.xls");
    EXPECT_ANY_THROW(classic.CreateXLS_File());
  }
  // FlexCel 6 from a template file, the stream's template unread
  {
    TCfdi2Pdf_Flexcel r;
    const std::string file = Base("template.xlsx");
    WriteFile(file, TemplateOf({{"A1", "de archivo <#datasetComprobante.Total>"}}));
    r.FileTemplate = file;
    // When both templates are given the file wins. This text is no workbook, so the run would fail
    // if it were read.
    r.StreamTemplate = "no se lee";
    r.XML_Text = cfdi33;
    r.FileName = Base("from-file.xls");
    ASSERT_EQ(r.CreateXLS_File(), "OK");
    EXPECT_EQ(CellOf(r.FileName, "A1"), "de archivo 5");
    // Success is an empty text here, unlike the OK of CreateXLS_File, which has to run first
    // because the PDF is made from its workbook.
    EXPECT_EQ(r.CreatePDF_File(), "");
    EXPECT_TRUE(std::filesystem::exists(r.FileNamePDF));
  }
  // FlexCel 6 without file names: the report only in the stream, and no PDF from a file
  {
    TCfdi2Pdf_Flexcel r;
    r.StreamTemplate = TemplateOf({{"A1", "<#datasetComprobante.Total>"}});
    r.XML_Text = cfdi33;
    ASSERT_EQ(r.CreateXLS_File(), "OK");
    // An xlsx file is a zip archive, and those begin with PK; this shows a real workbook is in the
    // stream.
    EXPECT_EQ(r.StreamReport.substr(0, 2), "PK");
    EXPECT_ANY_THROW(r.CreatePDF_File());
  }
  // the stream mode writes the report and the PDF into streams, no file
  {
    TCfdi2Pdf_Flexcel r;
    r.Cfdi2PdfExportTo = TCfdi2PdfExportTo::toStream;
    r.StreamTemplate = TemplateOf({{"A1", "en memoria"}});
    r.XML_Text = cfdi32;
    r.FileName = Base("stream.xls");
    // A file left by an earlier run would make the check for no file fail, so it is removed first.
    std::filesystem::remove(r.FileName);
    ASSERT_EQ(r.CreateXLS_File(), "OK");
    EXPECT_FALSE(std::filesystem::exists(r.FileName));
    r.CreatePDF_File();
    EXPECT_EQ(r.PDFStream.substr(0, 5), "%PDF-");
  }
  EXPECT_EQ(TCfdi2Pdf_Flexcel().CreateValidationPDF_File(), "");
}

// The report's own statements as a test database sees them.
struct FakeDatabase : TReportDatabase {
  // Keeps what each call received, so a test can check the statement after its placeholders were
  // replaced.
  struct Call {
    std::string sql, filter, id, ref;
  };
  std::vector<Call> calls;
  std::string OpenDataset(TVirtualTable& ds, const std::string& SQL, const std::string& Filter,
                          const std::string& CurrentId, const std::string& Reference) override {
    calls.push_back({SQL, Filter, CurrentId, Reference});
    // A statement containing falla plays the failing query: the dataset is left closed and the
    // reason comes back as text, not as an exception.
    if (SQL.find("falla") != std::string::npos) {
      ds.Close();
      return "Error: no such table";
    }
    // Two rows, one fewer than the three concepts of the test below, so that the last concept
    // meets an exhausted query. The second value of each row is left unset.
    std::vector<std::vector<TReportValue>> rows;
    for (const char* v : {"q0", "q1"})
      rows.push_back({TReportValue{TReportValue::Kind::Text, v, 0, 0}, {}});
    // Only AmountToString comes from the database. The AmountToStringText that the template uses
    // is added by the renderer, and stays empty for an unset amount.
    ds.LoadResult(
        {{"x", TReportFieldKind::Text, 10}, {"AmountToString", TReportFieldKind::Float, 0}},
        std::move(rows));
    return "OK";
  }
};

TEST_F(FrameTest, TheReportsOwnDatasetRunsInStepWithTheConcepts) {
  struct Case {
    // The filter placeholder always becomes 1=1 here. The two company placeholders are replaced
    // only when a company is set; with an empty one they reach the database as written.
    std::string company;
    std::string sql;
    std::string sent;
  } cases[] = {
      {"cmp0000001", "SELECT *filterquery* '*company*' '*companyid*'",
       "SELECT 1=1 'cmp0000001' 'cmp0000001'"},
      {"", "SELECT *filterquery* '*company*' '*companyid*'",
       "SELECT 1=1 '*company*' '*companyid*'"},
  };
  for (auto& c : cases) {
    TCfdi2Pdf_Flexcel r;
    FakeDatabase db;
    r.KVRDatabase = &db;
    r.CompanyId = c.company;
    r.CurrentRecordId = "rec1";
    std::vector<std::string> zero = {"SELECT 'ds0 does not exist'"}, one = {c.sql},
                             filter = {"A", "B"};
    // An item's position picks its data source: item 1 goes with ds1, whose table is dataset1.
    // This first item mainly takes up position 0.
    r.Datasets().Add().SetSQL(&zero);
    auto& item = r.Datasets().Add();
    item.SetSQL(&one);
    item.SetFilter(&filter);
    r.Datasets().Add().SetSQL(&zero);
    // The band covers row 1 and repeats for each concept. Three concepts fill rows 1 to 3 and push
    // the cell at A3 down to A5, where, outside the band, the query shows its first row, q0.
    r.StreamTemplate = TemplateOf({{"A1", "<#datasetConceptos.descripcion>"},
                                   {"B1", "<#dataset1.x>"},
                                   {"C1", "<#dataset1.AmountToStringText>"},
                                   {"A3", "<#dataset1.x>"}},
                                  {{"__datasetConceptos__", "T!$A$1:$C$1"}});
    r.XML_Text =
        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3"><cfdi:Conceptos>)"
        R"(<cfdi:Concepto Cantidad="1" Descripcion="c0"/><cfdi:Concepto Cantidad="1" Descripcion="c1"/>)"
        R"(<cfdi:Concepto Cantidad="1" Descripcion="c2"/></cfdi:Conceptos></cfdi:Comprobante>)";
    r.FileName = Base("datasets.xls");
    ASSERT_EQ(r.CreateXLS_File(), "OK");
    ASSERT_EQ(db.calls.size(), 1u);  // items 0 and 2 find no data source "ds0", "ds2"
    EXPECT_EQ(db.calls[0].sql, c.sent);
    EXPECT_EQ(db.calls[0].filter, "A\r\nB");
    EXPECT_EQ(db.calls[0].id, "rec1");
    EXPECT_EQ(db.calls[0].ref, "ReportManager1");
    EXPECT_EQ(r.Datasets().Items(1).DataSource, "ds1");
    EXPECT_EQ(r.Datasets().Items(0).DataSource, "");
    // row by row beside the concepts; the third concept has no query row
    for (auto [a1, want] : {std::pair{"A1", "c0"},
                            {"B1", "q0"},
                            {"B2", "q1"},
                            {"A3", "c2"},
                            {"B3", ""},
                            {"C1", ""},
                            {"A5", "q0"}})
      EXPECT_EQ(CellOf(r.FileName, a1), want) << a1;
    EXPECT_GE(r.DM().dataset1.FindField("AmountToStringText"), 0);
    EXPECT_FALSE(r.DM().dataset1.Active());  // closed with the other tables
  }
  // a failing statement: the template runs without its rows
  TCfdi2Pdf_Flexcel r;
  FakeDatabase db;
  r.KVRDatabase = &db;
  std::vector<std::string> sql = {"falla"};
  r.Datasets().Add();
  r.Datasets().Add().SetSQL(&sql);
  // The brackets tell a tag that was replaced by nothing from a cell that was never written.
  r.StreamTemplate = TemplateOf({{"A1", "[<#dataset1.x>]"}});
  r.XML_Text = R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3"/>)";
  r.FileName = Base("failing-dataset.xls");
  ASSERT_EQ(r.CreateXLS_File(), "OK");
  EXPECT_EQ(CellOf(r.FileName, "A1"), "[]");
  // the collection's setter copies the statement and filter lines only
  TCfdi2Pdf_Flexcel copy;
  kvr::report::TDatasetCollectionItems items;
  auto& i1 = items.Add();
  i1.SetSQL(&sql);
  // These two values are set only to show that SetDatasets does not carry them over.
  i1.MasterFields = "Id";
  i1.DataSource = "ds1";
  copy.SetDatasets(items);
  ASSERT_EQ(copy.Datasets().Count(), 1);
  EXPECT_EQ(copy.Datasets().Items(0).SQL, sql);
  EXPECT_EQ(copy.Datasets().Items(0).MasterFields, "");
  EXPECT_EQ(copy.Datasets().Items(0).DataSource, "");
  EXPECT_THROW(copy.Datasets().Items(1), std::out_of_range);
}

// A renderer whose data module offers two query sources, "ds1" and "ds2",
// for a report whose second dataset is a detail of the first.
class TwoQueriesFrame : public TCfdiReportFrame {
 public:
  struct DM : TReportDataModule {
    // The table names are those the template tags use; the source names ds1 and ds2 must match the
    // positions of the report's datasets.
    TVirtualTable& orders = AddTable("dataset1", TVirtualTable::TTableKind::Query);
    TVirtualTable& lines = AddTable("dataset2", TVirtualTable::TTableKind::Query);
    DM() {
      AddSource("ds1", orders);
      AddSource("ds2", lines);
    }
  } dm;
  TReportDataModule& DataModule() override { return dm; }
  void SetFlexCel6(bool) override {}
  std::string CreateXLS_File() override {
    // The datasets are opened before the template runs, since its tags and bands read their rows.
    // Nothing closes them afterwards in this frame, which lets the test inspect the tables after
    // the run.
    OpenReportDatasets(CurrentRecordId);
    return CreateXLS_Ver6_File();
  }
};

// Orders keyed by Num, lines naming their order in Order_Num (and carrying
// a Num of their own that must not decide the link).
struct OrdersDatabase : TReportDatabase {
  std::string OpenDataset(TVirtualTable& ds, const std::string& SQL, const std::string&,
                          const std::string&, const std::string&) override {
    auto text = [](const char* v) { return TReportValue{TReportValue::Kind::Text, v, 0, 0}; };
    auto num = [](int v) { return TReportValue{TReportValue::Kind::Integer, "", v, 0}; };
    // The statement is only a key here: orders selects the master rows, anything else the lines.
    if (SQL == "orders") {
      std::vector<std::vector<TReportValue>> rows;
      rows.push_back({num(1), text("uno")});
      rows.push_back({num(2), text("dos")});
      ds.LoadResult({{"Num", TReportFieldKind::Integer}, {"Name", TReportFieldKind::Text, 10}},
                    std::move(rows));
    } else {
      std::vector<std::vector<TReportValue>> rows;
      rows.push_back({num(1), num(2), text("1a")});
      rows.push_back({num(2), num(1), text("2a")});
      rows.push_back({num(2), num(1), text("2b")});
      ds.LoadResult({{"Order_Num", TReportFieldKind::Integer},
                     {"Num", TReportFieldKind::Integer},
                     {"Line", TReportFieldKind::Text, 10}},
                    std::move(rows));
    }
    return "OK";
  }
};

TEST_F(FrameTest, ADetailDatasetFollowsItsMasterByTheDetailFields) {
  TwoQueriesFrame r;
  OrdersDatabase db;
  r.KVRDatabase = &db;
  std::vector<std::string> orders = {"orders"}, lines = {"lines"};
  r.Datasets().Add();
  r.Datasets().Add().SetSQL(&orders);
  auto& detail = r.Datasets().Add();
  detail.SetSQL(&lines);
  // The master is named by its position in the collection; the run turns it into a pointer to that
  // item's table, as checked below.
  detail.MasterSource = 1;
  detail.MasterFields = "Num";
  detail.DetailFields = "Order_Num";
  // The lines' band, row 2, lies inside the orders' band, rows 1 and 2. Order uno takes rows 1 and
  // 2 with its single line, dos takes row 3 and its two lines rows 4 and 5, so row 6 stays empty.
  r.StreamTemplate = TemplateOf({{"A1", "<#dataset1.Name>"}, {"B2", "<#dataset2.Line>"}},
                                {{"__dataset1__", "T!$A$1:$B$2"}, {"__dataset2__", "T!$A$2:$B$2"}});
  r.FileName = Base("master-detail.xlsx");
  ASSERT_EQ(r.CreateXLS_File(), "OK");
  EXPECT_EQ(r.dm.lines.MasterSource, &r.dm.orders);
  EXPECT_EQ(r.dm.lines.MasterFields, "Num");
  EXPECT_EQ(r.dm.lines.DetailFields, "Order_Num");
  // each order with its own lines, matched on Order_Num, not on the lines' Num
  for (auto [a1, want] : {std::pair{"A1", "uno"}, {"B2", "1a"}, {"A3", "dos"}, {"B4", "2a"}, {"B5", "2b"},
                          {"A6", ""}})
    EXPECT_EQ(CellOf(r.FileName, a1), want) << a1;
  // the table walks the same way
  r.dm.orders.First();
  // Moving the master is enough: the detail's count follows the current order at once, 1 line for
  // uno and 2 for dos.
  EXPECT_EQ(r.dm.lines.RecordCount(), 1);
  r.dm.orders.Next();
  EXPECT_EQ(r.dm.lines.RecordCount(), 2);
}

TEST(CfdiPrintTables, TheConceptsScrollHandlerMovesTheQueryAndFiltersTheCustoms) {
  TCfdi2Pdf_Flexcel r;
  auto& dm = r.DM();
  r.DefineReportTables();
  dm.datasetConceptos.Open();
  dm.datasetInformacionAduanera.Open();
  for (int i = 0; i < 3; ++i) {
    dm.datasetConceptos.Append();
    dm.datasetConceptos.SetInteger("Item", i);
    dm.datasetConceptos.Post();
  }
  // with the query closed nothing moves
  dm.datasetConceptos.SetRecNo(2);
  // The handler acts only while the query is open, so scrolling the concepts of a report without
  // its own dataset leaves the customs table unfiltered.
  EXPECT_FALSE(dm.datasetInformacionAduanera.Filtered);
  std::vector<std::vector<TReportValue>> rows(3, std::vector<TReportValue>(1));
  dm.dataset1.LoadResult({{"x", TReportFieldKind::Text, 5}}, std::move(rows));
  dm.datasetConceptos.SetRecNo(3);
  // Record numbers count from 1 and Item from 0: record 3 moves the query to its third row but
  // filters the customs by Item=2.
  EXPECT_EQ(dm.dataset1.RecNo(), 3);
  EXPECT_TRUE(dm.datasetInformacionAduanera.Filtered);
  EXPECT_EQ(dm.datasetInformacionAduanera.Filter(), "Item=2");
}

}  // namespace
}  // namespace kvr::cfdi
