#include "core/report/TemplateReport.h"

#include <gtest/gtest.h>

#include "core/report/Pictures.h"
#include "core/report/ReportTestSupport.h"
#include "core/report/TemplateTestFixtures.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {
namespace {

using namespace fixtures;

std::string Text(const Sheet& s, int r, int c) {
  const Cell* x = s.Find(r, c);
  return x ? x->text : "<none>";
}

TEST(Template, InvoiceWithNestedBandsLandsWhereItMust) {
  // through the package both ways, as a stored template would travel
  Workbook wb = ReadXlsx(FillTemplateXlsx(WriteXlsx(InvoiceTemplate()), InvoiceData()));
  const Sheet& s = wb.sheets[0];
  // header from the one-row table: typed when alone, text when mixed
  EXPECT_EQ(Text(s, 0, 1), "A-1001");
  ASSERT_EQ(s.Find(0, 3)->type, CellType::Number);
  EXPECT_EQ(wb.DisplayText(s, 0, 3), "$1,160.00");
  EXPECT_EQ(Text(s, 0, 4), "Total: $1,160.00 MXN");
  // lines, each followed by its details
  struct Expect { int row; const char* a; const char* b; } rows[] = {
      {2, "1", "Tornillo"}, {3, "", "lote L-1"}, {4, "", "lote L-2"}, {5, "2", "Tuerca"}, {6, "3", "Rondana"}, {7, "", "lote L-9"}};
  for (auto& e : rows) {
    EXPECT_EQ(e.a[0] ? FormatGeneral(s.Find(e.row, 0)->number) : std::string(), e.a) << e.row;
    EXPECT_EQ(Text(s, e.row, 1), e.b) << e.row;
  }
  EXPECT_EQ(s.Find(2, 2)->number, 100);
  EXPECT_EQ(s.Find(2, 3)->formula, "C3*2");
  EXPECT_EQ(s.Find(5, 3)->formula, "C6*2");
  EXPECT_EQ(s.Find(6, 3)->formula, "C7*2");
  EXPECT_EQ(s.Find(3, 2)->formula, "C3");  // a detail's reference to its own line
  EXPECT_EQ(s.Find(7, 2)->formula, "C7");
  // below the band: total, merged cells, heights, names, breaks, picture
  EXPECT_EQ(Text(s, 9, 1), "Suma");
  EXPECT_EQ(s.Find(9, 2)->formula, "SUM(C3:C8)");
  EXPECT_NE(std::find(s.merges.begin(), s.merges.end(), Range{9, 4, 9, 5}), s.merges.end());
  for (int line : {2, 5, 6}) EXPECT_NE(std::find(s.merges.begin(), s.merges.end(), Range{line, 4, line, 5}), s.merges.end()) << line;
  EXPECT_EQ(s.merges.size(), 4u);
  ASSERT_TRUE(s.rows.at(11).height);
  EXPECT_DOUBLE_EQ(*s.rows.at(11).height, 40);
  EXPECT_DOUBLE_EQ(*s.rows.at(5).height, 18);  // band row height copied to every line
  ASSERT_TRUE(wb.FindName("Total"));
  EXPECT_EQ(wb.FindName("Total")->ref, "Factura!$C$10");
  EXPECT_EQ(*wb.PrintArea(0), (Range{0, 0, 12, 5}));
  EXPECT_EQ(s.rowBreaks, std::vector<int>{12});
  EXPECT_FALSE(wb.FindName("__Lineas__"));  // band names do not stay in the report
  // the logo replaced at its anchor and size, stored as PNG; the empty one removed
  ASSERT_EQ(s.pictures.size(), 1u);
  EXPECT_EQ(s.pictures[0].row, 10);
  EXPECT_EQ(s.pictures[0].col, 1);
  EXPECT_EQ(s.pictures[0].format, "png");
  EXPECT_EQ(s.pictures[0].width, kLogoWidthEmu);
  int w = 0, h = 0;
  ASSERT_TRUE(PictureSize(s.pictures[0].data, w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  // the empty band and the closed table's band took their rows with them
  EXPECT_EQ(Text(s, 12, 0), "Fin");
}

TEST(Template, FilledWorkbookPassesOutsideChecks) {
  auto bytes = FillTemplateXlsx(WriteXlsx(InvoiceTemplate()), InvoiceData());
  EXPECT_TRUE(CheckXlsxPackage(bytes).empty());
  auto path = (testing::ArtefactDir() / "invoice-filled.xlsx").string();
  WriteFileBytes(path, bytes);
  auto r = testing::OpenpyxlDump(path);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* want : {"Factura!B1='A-1001'", "Factura!B6='Tuerca'", "Factura!C10='=SUM(C3:C8)'", "Factura!A13='Fin'"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
}

TEST(Template, CellBandsMoveOnlyTheirColumnsAndXDropsTheSpareRow) {
  Workbook wb;
  wb.AddSheet("H");
  Sheet& s = wb.sheets[0];
  s.SetString(0, 0, "<#T.n>");
  s.SetString(0, 2, "fixed");
  s.SetString(1, 0, "spare");
  s.SetString(1, 2, "keeps row 2");
  s.SetString(2, 0, "after");
  s.SetFormula(3, 0, "SUM(A1:A2)");
  wb.names.push_back({"_T_X", -1, "H!$A$1:$B$1"});
  ReportData d;
  auto& t = d.AddTable("T", {{"n", FieldType::Number}});
  for (int i = 1; i <= 3; ++i) t.AddRow({FieldValue::Num(i)});
  FillTemplate(wb, d);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Find(i, 0)->number, i + 1);
  EXPECT_EQ(Text(s, 0, 2), "fixed");
  EXPECT_EQ(Text(s, 1, 2), "keeps row 2");  // column C did not move
  EXPECT_EQ(Text(s, 3, 0), "after");        // the spare row went
  EXPECT_EQ(s.Find(4, 0)->formula, "SUM(A1:A3)");
}

TEST(Template, ColumnBandsGrowToTheRight) {
  Workbook wb;
  wb.AddSheet("H");
  Sheet& s = wb.sheets[0];
  s.SetString(0, 0, "Mes");
  s.SetString(0, 1, "<#Meses.nombre>");
  s.SetString(1, 1, "<#Meses.monto>");
  s.SetFormula(1, 2, "SUM(B2:B2)");
  s.SetString(0, 2, "Total");
  s.colWidths[1] = 12;
  s.SetString(5, 0, "<#Meses.nombre>");  // outside the band: the first row
  wb.names.push_back({"I__Meses__", -1, "H!$B$1:$B$2"});
  ReportData d;
  auto& t = d.AddTable("Meses", {{"nombre"}, {"monto", FieldType::Number}});
  t.AddRow({FieldValue::Str("enero"), FieldValue::Num(10)});
  t.AddRow({FieldValue::Str("febrero"), FieldValue::Num(20)});
  t.AddRow({FieldValue::Str("marzo"), FieldValue::Num(30)});
  FillTemplate(wb, d);
  EXPECT_EQ(Text(s, 0, 1), "enero");
  EXPECT_EQ(Text(s, 0, 3), "marzo");
  EXPECT_EQ(s.Find(1, 2)->number, 20);
  EXPECT_EQ(Text(s, 0, 4), "Total");
  EXPECT_EQ(s.Find(1, 4)->formula, "SUM(B2:D2)");
  EXPECT_EQ(s.Find(1, 4)->number, 60);
  EXPECT_DOUBLE_EQ(s.ColWidth(3), 12);
  EXPECT_EQ(Text(s, 5, 0), "enero");
  EXPECT_TRUE(CheckXlsxPackage(WriteXlsx(wb)).empty());
}

TEST(Template, PicturesInABandFollowTheirRow) {
  Workbook wb;
  wb.AddSheet("H");
  Sheet& s = wb.sheets[0];
  s.SetString(0, 0, "<#Empleados.nombre>");
  Picture p;
  p.name = "<#Empleados.foto>";
  p.format = "png";
  p.row = 0;
  p.col = 1;
  p.width = p.height = 914400;
  s.pictures.push_back(p);
  s.SetString(1, 0, "pie");
  wb.names.push_back({"__Empleados__", -1, "H!$A$1:$C$1"});
  ReportData d;
  auto& t = d.AddTable("Empleados", {{"nombre"}, {"foto", FieldType::Blob}});
  t.AddRow({FieldValue::Str("Ana"), FieldValue::Bytes(fixtures::BlackBmp(4, 4))});
  t.AddRow({FieldValue::Str("Luis"), FieldValue::Null()});
  t.AddRow({FieldValue::Str("Eva"), FieldValue::Bytes(fixtures::BlackBmp(6, 3))});
  FillTemplate(wb, d);
  EXPECT_EQ(Text(s, 2, 0), "Eva");
  EXPECT_EQ(Text(s, 3, 0), "pie");
  ASSERT_EQ(s.pictures.size(), 2u);
  std::vector<int> rows{s.pictures[0].row, s.pictures[1].row};
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{0, 2}));
  for (auto& pic : s.pictures) {
    int w, h;
    ASSERT_TRUE(PictureSize(pic.data, w, h));
    EXPECT_EQ(w, pic.row == 0 ? 4 : 6);
    EXPECT_EQ(pic.width, 914400);
  }
}

TEST(Template, CompanionTableRunsInStepAndAccentedFieldsBind) {
  // concepts with their customs rows through the link on Item, a query table
  // in step with the concepts (with fewer rows), and payroll field names
  // with "ü" and "ñ" written in another case in the template
  Workbook wb;
  wb.AddSheet("H");
  Sheet& s = wb.sheets[0];
  s.SetString(0, 0, "<#Conceptos.desc>");
  s.SetString(0, 1, "<#Extra.x>");
  s.SetString(1, 1, "<#Aduana.numero>");
  s.SetString(3, 0, "<#Nomina.ANTIGÜEDAD>|<#Nomina.NumAñosServicio>");
  s.SetString(4, 0, "<#Extra.x>");
  wb.names.push_back({"__Conceptos__", -1, "H!$A$1:$C$2"});
  wb.names.push_back({"__Aduana__", -1, "H!$A$2:$C$2"});
  ReportData d;
  auto& con = d.AddTable("Conceptos", {{"Item", FieldType::Number}, {"desc"}});
  for (int i = 0; i < 3; ++i)
    con.AddRow({FieldValue::Num(i), FieldValue::Str("c" + std::to_string(i))});
  auto& ad = d.AddTable("Aduana", {{"Item", FieldType::Number}, {"numero"}});
  ad.masterTable = "Conceptos";
  ad.masterFields = ad.detailFields = {"Item"};
  ad.AddRow({FieldValue::Num(2), FieldValue::Str("p2")});
  ad.AddRow({FieldValue::Num(0), FieldValue::Str("p0")});
  auto& ex = d.AddTable("Extra", {{"x"}});
  ex.stepTable = "Conceptos";
  ex.AddRow({FieldValue::Str("e0")});
  ex.AddRow({FieldValue::Str("e1")});
  d.AddTable("Nomina", {{"Antigüedad"}, {"NumAñosServicio"}})
      .AddRow({FieldValue::Str("P3Y"), FieldValue::Str("12")});
  FillTemplate(wb, d);
  struct Want {
    int row;
    const char* a;
    const char* b;
  } rows[] = {
      {0, "c0", "e0"}, {1, "", "p0"},           {2, "c1", "e1"},    {3, "c2", ""},
      {4, "", "p2"},   {6, "P3Y|12", "<none>"}, {7, "e0", "<none>"}};  // outside the band the
                                                                       // companion shows its first
                                                                       // row
  for (auto& w : rows) {
    EXPECT_EQ(w.a[0] ? Text(s, w.row, 0) : std::string(), w.a) << w.row;
    EXPECT_EQ(Text(s, w.row, 1), w.b) << w.row;
  }
}

TEST(Template, DatesPrintAsDatesWhateverTheCellsFormat) {
  // a date alone in a General cell, in a band, in a numeric cell, in a cell
  // of its own date format and inside a text; a number beside it stays one
  Workbook wb;
  Sheet& s = wb.AddSheet("H");
  const int money = wb.styles.AddXf({.numFmtId = 4});
  const int iso = wb.styles.AddXf({.numFmtId = wb.styles.AddNumFmt("yyyy-mm-dd")});
  s.SetString(0, 0, "<#T.Dia>");
  s.SetString(0, 1, "<#T.Momento>");
  s.SetString(0, 2, "<#T.Dia>", money);
  s.SetString(0, 3, "<#T.Dia>", iso);
  s.SetString(0, 4, "Inicia <#T.Momento>");
  s.SetString(0, 5, "<#T.Numero>");
  s.SetString(2, 0, "<#L.Vence>");
  wb.names.push_back({"__L__", -1, "H!$A$3:$A$3"});
  ReportData d;
  d.AddTable("T", {{"Dia", FieldType::DateTime}, {"Momento", FieldType::DateTime}, {"Numero", FieldType::Number}})
      .AddRow({FieldValue::Date(46384), FieldValue::Date(46384.857986111114), FieldValue::Num(46384)});
  auto& l = d.AddTable("L", {{"Vence", FieldType::DateTime}});
  l.AddRow({FieldValue::Date(46385)});
  l.AddRow({FieldValue::Date(46386.5)});
  const Workbook out = ReadXlsx(FillTemplateXlsx(WriteXlsx(wb), d));
  const Sheet& h = out.sheets[0];
  struct Want {
    int row, col;
    const char* text;
  } cells[] = {{0, 0, "28/12/2026"}, {0, 1, "28/12/2026 20:35"}, {0, 2, "28/12/2026"}, {0, 3, "2026-12-28"},
               {0, 4, "Inicia 28/12/2026"}, {0, 5, "46384"}, {2, 0, "29/12/2026"}, {3, 0, "30/12/2026 12:00"}};
  for (const auto& w : cells) EXPECT_EQ(out.DisplayText(h, w.row, w.col), w.text) << w.row << "," << w.col;
  // the date stays a number for whoever opens the workbook
  EXPECT_EQ(h.Find(0, 0)->type, CellType::Number);
}

TEST(Template, BadTemplatesAndData) {
  struct Case { const char* cell; const char* band; const char* message; } cases[] = {
      {"<#Nada.x>", nullptr, "names the table \"Nada\""},
      {"<#T.nada>", nullptr, "names the field \"nada\""},
      {"<#sinpunto>", nullptr, "has no table name"},
      {"x", "__Nada__", "over the table \"Nada\""},
  };
  for (auto& c : cases) {
    Workbook wb;
    wb.AddSheet("H");
    wb.sheets[0].SetString(0, 0, c.cell);
    if (c.band) wb.names.push_back({c.band, -1, "H!$A$1"});
    ReportData d;
    d.AddTable("T", {{"n", FieldType::Number}}).AddRow({FieldValue::Num(1)});
    try {
      FillTemplate(wb, d);
      ADD_FAILURE() << c.cell;
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // a closed table without fields: tags are empty, no error
  Workbook wb;
  wb.AddSheet("H");
  wb.sheets[0].SetString(0, 0, "a<#Cerrada.x>b");
  ReportData d;
  d.AddTable("Cerrada", {}).open = false;
  FillTemplate(wb, d);
  EXPECT_EQ(wb.sheets[0].Find(0, 0)->text, "ab");
  // data that looks like a formula stays text
  Workbook wb2;
  wb2.AddSheet("H");
  wb2.sheets[0].SetString(0, 0, "<#T.s>");
  ReportData d2;
  d2.AddTable("T", {{"s"}}).AddRow({FieldValue::Str("=HYPERLINK(\"x\")")});
  FillTemplate(wb2, d2);
  EXPECT_EQ(wb2.sheets[0].Find(0, 0)->type, CellType::String);
  EXPECT_TRUE(wb2.sheets[0].Find(0, 0)->formula.empty());
}

}  // namespace
}  // namespace kvr::report
