/*
 * Exercises the workbook reader and writer in three ways: against each other, against files
 * exchanged with Python's openpyxl and xlwt, and against damaged packages that must be refused.
 * One sample workbook feeds the round trip, the openpyxl check and the base file from which the
 * damaged copies are made, so a change to it reaches all three. Scripts run through
 * /usr/bin/python3 and leave their files in the artefact directory, so that interpreter needs both
 * libraries. Cells are addressed as zero-based row, then column, so (3, 0) is A4.
 */
#include "core/report/XlsxFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/report/ReportTestSupport.h"

namespace kvr::report {
namespace {

using testing::ArtefactDir;
using testing::Quote;
using testing::RunCommand;

// Builds the fixture whose exact values the tests below repeat. The damaged copies depend on it
// too: one rewrites the first cell in sheet 1 that uses shared string 0, another alters the first
// plain text element and then reads A1.
Workbook SampleWorkbook() {
  Workbook wb;
  wb.AddSheet("Datos");
  wb.AddSheet("Otra hoja");
  // Both sheets are added before these references are taken, so no later AddSheet can invalidate
  // them.
  Sheet& s = wb.sheets[0];
  Sheet& t = wb.sheets[1];
  Font bold;
  bold.bold = true;
  bold.name = "Arial";
  bold.size = 12;
  CellStyle head;
  head.fontId = wb.styles.AddFont(bold);
  head.fillId = wb.styles.AddFill({true, 0xFFDDEEFF});
  Border b;
  b.bottom = {"thin", 0xFF000000};
  head.borderId = wb.styles.AddBorder(b);
  head.hAlign = HAlign::Center;
  head.wrap = true;
  int h = wb.styles.AddXf(head);
  CellStyle money;
  money.numFmtId = wb.styles.AddNumFmt("\"$\"#,##0.00");
  int m = wb.styles.AddXf(money);
  s.SetString(0, 0, "Descripción & <notas>", h);
  s.SetString(0, 1, "  espacios  ");
  s.SetNumber(1, 0, 1234.5, m);
  s.SetNumber(2, 0, 0.1);
  s.SetFormula(3, 0, "SUM(A2:A3)", m);
  // SetFormula is given only the formula and style, so the cached result is set by hand: 1234.5 +
  // 0.1 = 1234.6.
  s.At(3, 0).number = 1234.6;
  s.At(4, 0).type = CellType::Boolean;
  s.At(4, 0).number = 1;
  s.SetString(5, 0, std::string("control\x01char"));
  s.SetString(6, 0, std::string("caf\xE9 \xF0\x9F\x98\x80"));  // a stray Latin-1 byte beside a real emoji
  // In xlsx text _x0041_ stands for the letter A, so the writer has to escape the typed form or it
  // would come back as "A".
  s.SetString(7, 0, "_x0041_ is typed, not an escape");
  // Order is first row, first column, last row, last column: this is C1:E2, as the openpyxl check
  // spells it.
  s.merges.push_back({0, 2, 1, 4});
  s.colWidths[0] = 30;
  s.rows[1].height = 33;
  s.rowBreaks.push_back(4);
  s.page.landscape = true;
  s.page.paperSize = 9;
  s.page.footer = "&CPágina &P de &N";
  t.SetString(0, 0, "segunda");
  wb.names.push_back({"_xlnm.Print_Area", 0, "Datos!$A$1:$E$6"});
  wb.names.push_back({"Totales", -1, "Datos!$A$4"});
  // The second sheet is active, so a reader that just assumed the first one would be caught.
  wb.activeSheet = 1;
  return wb;
}

TEST(Xlsx, RoundTripKeepsWhatWasWritten) {
  Workbook wb = SampleWorkbook();
  auto bytes = WriteXlsx(wb);
  EXPECT_TRUE(CheckXlsxPackage(bytes).empty());
  Workbook back = ReadXlsx(bytes);
  ASSERT_EQ(back.sheets.size(), 2u);
  EXPECT_EQ(back.activeSheet, 1);
  const Sheet& s = back.sheets[0];
  EXPECT_EQ(s.Find(0, 0)->text, "Descripción & <notas>");
  EXPECT_EQ(s.Find(0, 1)->text, "  espacios  ");
  EXPECT_EQ(s.Find(1, 0)->type, CellType::Number);
  // Exact comparison on purpose: 0.1 returns as the same double only if enough digits are written.
  EXPECT_EQ(s.Find(2, 0)->number, 0.1);
  // Needs both the value and its number format to survive: 1234.5 under the money format gives two
  // decimals and a thousands separator.
  EXPECT_EQ(back.DisplayText(s, 1, 0), "$1,234.50");
  EXPECT_EQ(s.Find(3, 0)->formula, "SUM(A2:A3)");
  EXPECT_EQ(s.Find(4, 0)->type, CellType::Boolean);
  EXPECT_EQ(s.Find(5, 0)->text, std::string("control\x01char"));
  // The one text that does not come back as stored: the lone E9 byte is not valid UTF-8 and
  // becomes U+FFFD, while the four-byte emoji beside it is kept.
  EXPECT_EQ(s.Find(6, 0)->text, "caf\uFFFD \U0001F600");
  EXPECT_EQ(s.Find(7, 0)->text, "_x0041_ is typed, not an escape");
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_EQ(s.merges[0], (Range{0, 2, 1, 4}));
  EXPECT_DOUBLE_EQ(s.ColWidth(0), 30);
  EXPECT_DOUBLE_EQ(*s.rows.at(1).height, 33);
  EXPECT_EQ(s.rowBreaks, std::vector<int>{4});
  EXPECT_TRUE(s.page.landscape);
  EXPECT_EQ(s.page.paperSize, 9);
  EXPECT_EQ(s.page.footer, "&CPágina &P de &N");
  // Style ids are followed from the cell that was read into the tables of the workbook that was
  // read, so the test does not depend on the ids staying the same.
  const CellStyle& hx = back.styles.Xf(s.Find(0, 0)->style);
  EXPECT_TRUE(back.styles.fonts[hx.fontId].bold);
  EXPECT_EQ(back.styles.fonts[hx.fontId].name, "Arial");
  EXPECT_EQ(back.styles.fills[hx.fillId].color, 0xFFDDEEFFu);
  EXPECT_EQ(back.styles.borders[hx.borderId].bottom.style, "thin");
  EXPECT_EQ(hx.hAlign, HAlign::Center);
  EXPECT_TRUE(hx.wrap);
  ASSERT_TRUE(back.PrintArea(0));
  // $A$1:$E$6 becomes rows 0 to 5 and columns 0 to 4, both ends included.
  EXPECT_EQ(*back.PrintArea(0), (Range{0, 0, 5, 4}));
  // The name was stored as "Totales", so this also requires lookup to ignore case.
  ASSERT_TRUE(back.FindName("totales"));
}

// An independent reader catches mistakes that the writer and reader here might share and so hide
// in a round trip. The formula cell must show its formula, not the cached number.
TEST(Xlsx, OpenpyxlLoadsWhatWeWrite) {
  auto path = (ArtefactDir() / "roundtrip.xlsx").string();
  WriteXlsxFile(SampleWorkbook(), path);
  auto r = testing::OpenpyxlDump(path);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* want : {"Datos!A1='Descripción & <notas>'", "Datos!A2=1234.5", "Datos!A4='=SUM(A2:A3)'",
                           "Datos!A5=True", "Datos!merge=C1:E2", "Otra hoja!A1='segunda'", "active=Otra hoja"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
}

TEST(Xlsx, ReadsWhatOpenpyxlWrites) {
  auto path = (ArtefactDir() / "from-openpyxl.xlsx").string();
  const char* script =
      "import sys, openpyxl\n"
      "from openpyxl.styles import Font\n"
      "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Uno'\n"
      "ws['A1'] = 'hola'; ws['B1'] = 3.25; ws['B1'].number_format = '0.0%'\n"
      "ws['A2'] = '=B1*2'; ws['C3'] = True; ws['A1'].font = Font(name='Arial', bold=True)\n"
      "from openpyxl.styles import PatternFill\nfrom openpyxl.styles.colors import Color\n"
      "ws['D4'] = 'tema'; ws['D4'].fill = PatternFill('solid', fgColor=Color(theme=4, tint=0.5))\n"
      "ws['D5'] = 'indexado'; ws['D5'].fill = PatternFill('solid', fgColor=Color(indexed=22))\n"
      "ws.merge_cells('A5:C6'); ws.column_dimensions['A'].width = 21\n"
      "ws2 = wb.create_sheet('Dos'); ws2['A1'] = 'x'; wb.active = 1\n"
      "wb.defined_names.append(openpyxl.workbook.defined_name.DefinedName('Nombre', attr_text='Uno!$A$1:$B$2'))\n"
      "wb.save(sys.argv[1])\n";
  auto r = RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path));
  ASSERT_EQ(r.status, 0) << r.out;
  Workbook wb = ReadXlsxFile(path);
  ASSERT_EQ(wb.sheets.size(), 2u);
  EXPECT_EQ(wb.activeSheet, 1);
  const Sheet& s = wb.sheets[0];
  EXPECT_EQ(s.Find(0, 0)->text, "hola");
  // 3.25 under the format 0.0% is multiplied by 100 for display; the stored number stays 3.25.
  EXPECT_EQ(wb.DisplayText(s, 0, 1), "325.0%");
  // The formula is kept without the leading equals sign that the script typed.
  EXPECT_EQ(s.Find(1, 0)->formula, "B1*2");
  EXPECT_EQ(s.Find(2, 2)->type, CellType::Boolean);
  EXPECT_TRUE(wb.styles.FontOf(s.Find(0, 0)->style).bold);
  EXPECT_EQ(wb.styles.FontOf(s.Find(0, 0)->style).name, "Arial");
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_EQ(s.merges[0], (Range{4, 0, 5, 2}));
  EXPECT_NEAR(s.ColWidth(0), 21, 0.01);
  // theme colours with a tint, and the legacy palette: never the black of an unknown colour
  uint32_t theme = wb.styles.fills[size_t(wb.styles.Xf(s.Find(3, 3)->style).fillId)].color;
  // Each channel moves half the remaining way to 255: 4F is 79, plus 88 gives 167 or A7; 81 is
  // 129, plus 63 gives C0; BD is 189, plus 33 gives DE.
  EXPECT_EQ(theme, 0xFFA7C0DEu) << std::hex << theme;  // the theme openpyxl writes: accent 1 4F81BD, half-way to white
  EXPECT_EQ(wb.styles.fills[size_t(wb.styles.Xf(s.Find(4, 3)->style).fillId)].color, 0xFFC0C0C0u);
  ASSERT_TRUE(wb.FindName("Nombre"));
  EXPECT_EQ(wb.FindName("Nombre")->ref, "Uno!$A$1:$B$2");
}

// Hostile packages are made from a sound one by replacing one part.
std::string MakeHostile(const std::string& base, const std::string& kind) {
  auto out = (ArtefactDir() / ("hostile-" + kind + ".xlsx")).string();
  // Copies each entry across and changes only the part that belongs to the given kind; an unknown
  // kind yields a plain copy. "bomb" puts 256 MiB of blanks in a sheet and "sst" writes 64 x 65536
  // strings of 17 bytes, 68 MiB, both above the default 48 MiB part limit though they compress to
  // a small archive.
  const char* script =
      "import sys, zipfile\n"
      "src, dst, kind = sys.argv[1:4]\n"
      "zin = zipfile.ZipFile(src)\n"
      "zout = zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED)\n"
      "for item in zin.infolist():\n"
      "    data = zin.read(item.filename)\n"
      "    if kind == 'bomb' and item.filename == 'xl/worksheets/sheet1.xml':\n"
      "        with zout.open(item.filename, 'w') as f:\n"
      "            f.write(data[:data.find(b'<sheetData>')])\n"
      "            chunk = b' ' * (1 << 20)\n"
      "            for i in range(256): f.write(chunk)\n"
      "        continue\n"
      "    if kind == 'sst' and item.filename == 'xl/sharedStrings.xml':\n"
      "        with zout.open(item.filename, 'w') as f:\n"
      "            f.write(b'<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">')\n"
      "            chunk = b'<si><t>x</t></si>' * 65536\n"
      "            for i in range(64): f.write(chunk)\n"
      "            f.write(b'</sst>')\n"
      "        continue\n"
      "    if kind == 'malformed' and item.filename == 'xl/styles.xml':\n"
      "        data = data[:len(data) // 2]\n"
      "    if kind == 'laughs' and item.filename == 'xl/sharedStrings.xml':\n"
      "        ents = '<!ENTITY l0 \"lol\">' + ''.join('<!ENTITY l%d \"%s\">' % (i, ('&l%d;' % (i - 1)) * 10) for i in range(1, 10))\n"
      "        data = data.replace(b'<sst', ('<!DOCTYPE sst [' + ents + ']><sst').encode(), 1).replace(b'<t>', b'<t>&l9;', 1)\n"
      "    if kind == 'sstindex' and item.filename == 'xl/worksheets/sheet1.xml':\n"
      "        data = data.replace(b't=\"s\"><v>0</v>', b't=\"s\"><v>99999</v>', 1)\n"
      "    zout.writestr(item, data)\n"
      "zout.close()\n";
  // kind goes into the command unquoted and also into the file name, so it must stay a plain word.
  auto r = RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(base) + " " + Quote(out) + " " + kind);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns a string.
  EXPECT_EQ(r.status, 0) << r.out;
  return out;
}

// ru_maxrss is the process's peak, in KiB on Linux, and it never falls. A difference between two
// calls therefore shows only growth beyond the earlier peak.
long MaxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(Xlsx, HostileWorkbooksGetClearErrors) {
  auto base = (ArtefactDir() / "hostile-base.xlsx").string();
  WriteXlsxFile(SampleWorkbook(), base);
  struct Case { const char* kind; const char* message; } cases[] = {
      {"bomb", "is larger than the limit"},
      {"sst", "xl/sharedStrings.xml is larger than the limit"},
      {"malformed", "xl/styles.xml is not well-formed XML"},
      {"sstindex", "Shared string index out of range"},
  };
  for (auto& c : cases) {
    auto path = MakeHostile(base, c.kind);
    // Taken after the file is made, so only the read is measured; the Python child is not counted
    // under RUSAGE_SELF in any case.
    long before = MaxRssKb();
    // Caught by hand because the message matters as well as the type: it has to tell the user
    // which limit or part failed.
    try {
      ReadXlsxFile(path);
      ADD_FAILURE() << c.kind << " was read";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.kind << ": " << e.what();
    }
    // a 256 MiB part must not be held: the reader stops at its cap
    EXPECT_LT(MaxRssKb() - before, 400L * 1024) << c.kind;
  }
  // entities are never expanded: the text keeps the reference as written
  Workbook laughs = ReadXlsxFile(MakeHostile(base, "laughs"));
  // Nine levels of ten references over "lol" would grow to 3 x 10^9 characters if expanded; under
  // 100 shows the reference stayed as text.
  EXPECT_LT(laughs.sheets[0].Find(0, 0)->text.size(), 100u);
  std::vector<uint8_t> notZip{'h', 'o', 'l', 'a'};
  EXPECT_THROW(ReadXlsx(notZip), WorkbookError);
  // The checker reports an unreadable archive as a problem in its list, where the reader throws.
  EXPECT_FALSE(CheckXlsxPackage(notZip).empty());
}

TEST(Xls, LegacyWorkbookMadeByXlwtReadsBack) {
  auto path = (ArtefactDir() / "legacy.xls").string();
  const char* script =
      "import sys, xlwt, datetime\n"
      "wb = xlwt.Workbook(encoding='utf-8')\n"
      "ws = wb.add_sheet('Clientes')\n"
      "ws.write(0, 0, 'Razón social'); ws.write(0, 1, 'Saldo')\n"
      "ws.write(1, 0, 'ACME SA de CV'); ws.write(1, 1, 1234.5)\n"
      "ws.write(2, 0, 'Otro'); ws.write(2, 1, 7)\n"
      "st = xlwt.easyxf(num_format_str='YYYY-MM-DD')\n"
      "ws.write(3, 0, datetime.date(2026, 12, 19), st)\n"
      "wb.add_sheet('Detalle').write(0, 0, 'x')\n"
      "wb.save(sys.argv[1])\n";
  auto r = RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path));
  ASSERT_EQ(r.status, 0) << r.out;
  Workbook wb = ReadWorkbookFile(path);
  ASSERT_EQ(wb.sheets.size(), 2u);
  EXPECT_EQ(wb.sheets[0].name, "Clientes");
  EXPECT_EQ(wb.sheets[1].name, "Detalle");
  const Sheet& s = wb.sheets[0];
  EXPECT_EQ(s.Find(0, 0)->text, "Razón social");
  EXPECT_EQ(s.Find(1, 1)->number, 1234.5);
  EXPECT_EQ(s.Find(2, 1)->number, 7);
  ASSERT_TRUE(s.Find(3, 0));
  // Dates are stored as day counts: 1 January 2026 is 46023, and 19 December is 352 days later,
  // 46375.
  EXPECT_DOUBLE_EQ(s.Find(3, 0)->number, 46375);
  // The script asked for YYYY-MM-DD, yet the text comes out month first: the cell is still
  // recognised as a date, but its own format string is not what gets displayed.
  EXPECT_EQ(wb.DisplayText(s, 3, 0), "12-19-26");
  // garbage with the legacy signature is refused, not crashed on
  auto bad = (ArtefactDir() / "bad.xls").string();
  // The eight signature bytes are enough to choose the legacy reader, and the three after them are
  // far short of a compound-file header, so the failure has to surface as WorkbookError from
  // parsing.
  WriteFileBytes(bad, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 1, 2, 3});
  EXPECT_THROW(ReadWorkbookFile(bad), WorkbookError);
}

}  // namespace
}  // namespace kvr::report
