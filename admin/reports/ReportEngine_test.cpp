// The report engine on the entity schema (SQLite, then the test MariaDB):
// its error texts, the filter marker, master links, the twelfth item, the
// amounts in words (also under a decimal-comma locale) and the archive of a
// PDF run with no file left behind.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "admin/reports/KVRReportManager.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"
#include "tests/TempDir.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using report::Sheet;
using report::Workbook;

// An xlsx template laid out by `lay` on one sheet "Hoja".
std::string Template(const std::function<void(Workbook&, Sheet&)>& lay) {
  // `lay` gets the workbook as well as the sheet because the bands of a template are defined names
  // of the workbook, not cells.
  Workbook wb;
  Sheet& s = wb.AddSheet("Hoja");
  lay(wb, s);
  const auto b = report::WriteXlsx(wb);
  return std::string(b.begin(), b.end());
}

// The names of an archive's entries, from its central directory.
std::vector<std::string> EntryNames(const std::string& zip) {
  std::vector<std::string> out;
  // The end record is searched from the back because it closes the archive. It takes 22 bytes, so
  // a hit with less behind it is cut off and gives no names.
  const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > zip.size()) return out;
  // Little-endian numbers. The casts to uint8_t keep a byte above 127 from being extended as a
  // negative number.
  auto u16 = [&](size_t p) { return size_t(uint8_t(zip[p])) | size_t(uint8_t(zip[p + 1])) << 8; };
  auto u32 = [&](size_t p) { return u16(p) | u16(p + 2) << 16; };
  size_t p = u32(end + 16);
  for (size_t i = 0, n = u16(end + 10); i < n && p + 46 <= zip.size(); ++i) {
    const size_t name = u16(p + 28);
    out.push_back(zip.substr(p + 46, name));
    // Each header has 46 fixed bytes, then the name, the extra field and the comment. "Report.pdf"
    // without the last two takes 46 + 10 = 56 bytes to the next header.
    p += 46 + name + u16(p + 30) + u16(p + 32);
  }
  return out;
}

std::string FirstEntry(const std::string& zip) {
  TKVRMemoryStream in(zip), out;
  UnzipFirstEntry(in, out);
  return out.Data();
}

// Reads the finished report back as a workbook. It fits only a manager whose first entry is an
// xlsx, so not one that ran as PDF.
Workbook ResultWorkbook(TKVRReportManager& m) {
  const std::string x = FirstEntry(m.StreamZipReport().Data());
  return report::ReadXlsx(std::vector<uint8_t>(x.begin(), x.end()));
}

// The text as the first sheet displays it; row and column count from 0.
std::string Text(const Workbook& wb, int r, int c) { return wb.DisplayText(wb.sheets[0], r, c); }

class ReportEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests need not check the kit
    // themselves.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // The expected rows rest on this data: u1 and u2 belong to "Ventas", u3 to "Almacén". The
    // accent also takes a non-ASCII text from the database to the sheet.
    kit.Exec(
        "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
        "('g1','Ventas',0),('g2','Almacén',1)");
    kit.Exec(
        "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
        "('m1','g1','u1'),('m2','g1','u2'),('m3','g2','u3')");
    m.KVRDatabase = &kit.Session().KVRDatabase();
    // The server supplies the temporary folder and the ids for the file names. Tests that build
    // their own manager use the same KVRDatabase and so get this server too.
    m.KVRDatabase->KVRServerController = &kit.Server;
    // Eleven items fill the indexes 0 to 10, so a test can address item i as dataset i; the next
    // Add makes the twelfth.
    for (int i = 0; i < 11; ++i) m.Datasets().Add();
  }
  void Sql(int item, const std::string& sql) {
    m.Datasets()[item].SQL = report::SplitTextLines(sql);
  }
  void Use(const std::string& xlsx) {
    // A local stream is enough, because SetStreamTemplate writes its bytes into the manager's own
    // stream.
    TKVRMemoryStream t(xlsx);
    m.SetStreamTemplate(t);
  }
  // Declared before the manager, so it is destroyed after it and the manager's pointer to the
  // session's database stays valid throughout.
  testkit::TFormsTestKit kit;
  TKVRReportManager m;
};

// The order is fixed in the statement because the tests compare the rows by position.
const char* const kGroups =
    "SELECT [Id],[Group_Name] FROM *database*.[security_groups] ORDER BY [Id]";
const char* const kMembers =
    "SELECT [Group_Id],[User_Id] FROM *database*.[security_user_groups] ORDER BY [User_Id]";

// Each case gets a new manager, as templates and archive entries add up in a manager and would
// leak from one case into the next.
TEST_F(ReportEngine, ErrorTextsOfTheRun) {
  const std::string groups =
      Template([](Workbook&, Sheet& s) { s.SetString(0, 0, "<#dataset1.Group_Name>"); });
  auto sql = [](TKVRReportManager& r, int i, const std::string& text) {
    r.Datasets()[i].SQL = {text};
  };
  auto use = [](TKVRReportManager& r, const std::string& xlsx) {
    TKVRMemoryStream t(xlsx);
    r.SetStreamTemplate(t);
  };
  const struct {
    const char* what;
    std::function<void(TKVRReportManager&)> setup;
    std::string expected;  // the whole text, or its start when it ends in "*"
  } cases[] = {
      {"no database", [](TKVRReportManager& r) { r.KVRDatabase = nullptr; },
       "Error: FKVRDatabase=nil"},
      {"empty template", [&](TKVRReportManager& r) { sql(r, 1, kGroups); },
       "Error TKVRReportManager.Execute():Exception, Template"},
      {"failing dataset",
       [&](TKVRReportManager& r) {
         // Only the start of this text is compared, since the rest is the database's own message.
         sql(r, 1, "SELECT [Nothing] FROM *database*.[no_such_table]");
         use(r, groups);
       },
       "Error TKVRReportManager.Execute():EDatabaseError, Error:*"},
      {"cycle of masters",
       [&](TKVRReportManager& r) {
         for (int i : {1, 2}) {
           sql(r, i, kGroups);
           r.Datasets()[i].MasterFields = r.Datasets()[i].DetailFields = "Id";
           // 3 - i links the two items to each other: item 1 gets master 2 and item 2 gets master
           // 1.
           r.Datasets()[i].MasterSource = 3 - i;
         }
         use(r, groups);
       },
       "Error TKVRReportManager.Execute():EDatabaseError, Circular datalinks are not allowed"},
      {"master that names no item",
       [&](TKVRReportManager& r) {
         sql(r, 1, kGroups);
         r.Datasets()[1].MasterFields = r.Datasets()[1].DetailFields = "Id";
         // The items end at index 10, so looking up 15 throws and the run ends before any
         // statement is sent.
         r.Datasets()[1].MasterSource = 15;
         use(r, groups);
       },
       "Error TKVRReportManager.Execute():EListError, List index out of bounds (15)"},
      {"template that is no workbook",
       [&](TKVRReportManager& r) {
         sql(r, 1, kGroups);
         // The text is not empty, so it passes the template check and fails only when it is read
         // as a workbook. That is why this case expects "ERROR " and not "Error ".
         use(r, "this is no workbook");
       },
       "ERROR *"},
      {"an empty statement leaves its table closed", [&](TKVRReportManager& r) { use(r, groups); },
       "OK"},
  };
  for (const auto& c : cases) {
    TKVRReportManager r;
    r.KVRDatabase = &kit.Session().KVRDatabase();
    for (int i = 0; i < 11; ++i) r.Datasets().Add();
    // Runs after the defaults are set, so that a case can undo them, as the first one does with
    // the database.
    c.setup(r);
    const std::string got = r.Execute();
    if (c.expected.back() == '*') {
      const std::string start = c.expected.substr(0, c.expected.size() - 1);
      EXPECT_EQ(got.substr(0, start.size()), start) << c.what << ": " << got;
    } else {
      EXPECT_EQ(got, c.expected) << c.what;
    }
    if (got != "OK") {
      // The entry is added as the last step of a run, so a failure at any earlier point must leave
      // the archive empty.
      EXPECT_EQ(r.StreamZipReport().Size(), 0u) << c.what << ": nothing stored after a failure";
    }
    // The comparison is case-sensitive: only texts of the filling step start with "ERROR ", and
    // these must also carry the middle part.
    if (got.rfind("ERROR ", 0) == 0) {
      EXPECT_NE(got.find(" Al procesar el reporte: "), std::string::npos) << got;
    }
  }
}

// Checks both the effect of the condition, by the row count, and its wording in the statement
// sent. A count alone could not tell "1=1" from "2=2".
TEST_F(ReportEngine, FilterMarkerTakesTheConditionAsGivenOr1Equals1) {
  const struct {
    std::string extra;
    size_t rows;
    std::string sent;  // what stands where the marker stood
  } cases[] = {
      {"", 2, "WHERE 1=1"},
      {"   ", 2, "WHERE 1=1"},
      {"  2=2  ", 2, "WHERE   2=2"},  // the blanks stay (the data layer trims the statement's end)
      {"[Id]='g1'", 1, "='g1'"},
  };
  for (const auto& c : cases) {
    TKVRReportManager r;
    r.KVRDatabase = &kit.Session().KVRDatabase();
    // Item 0 belongs to dataset0 with its fixed rows; it is added only so that the statement lands
    // in item 1, which is dataset1.
    r.Datasets().Add();
    r.Datasets().Add().SQL = {"SELECT [Id] FROM *database*.[security_groups] WHERE *filterquery*"};
    r.FilterQueryExtra = c.extra;
    // The template needs no marker here, but it must not be empty, or the run would fail.
    TKVRMemoryStream t(Template([](Workbook&, Sheet& s) { s.SetString(0, 0, "x"); }));
    r.SetStreamTemplate(t);
    ASSERT_EQ(r.Execute(), "OK") << "[" << c.extra << "]";
    // The query is still open after Execute, so its rows can be counted directly.
    EXPECT_EQ(size_t(r.DataModule().Query(1).RecordCount()), c.rows) << "[" << c.extra << "]";
    EXPECT_NE(r.DataModule().Query(1).SQLSent().find(c.sent), std::string::npos)
        << r.DataModule().Query(1).SQLSent();
  }
}

TEST_F(ReportEngine, MastersNestTheirDetailsASelfMasterStandsAloneAndTheTwelfthItemIsLeftOut) {
  Sql(1, kGroups);
  Sql(2, kMembers);
  // The detail's "Group_Id" is matched with the master's "Id", so members u1 and u2 come under g1
  // and u3 under g2.
  m.Datasets()[2].MasterFields = "Id";
  m.Datasets()[2].DetailFields = "Group_Id";
  m.Datasets()[2].MasterSource = 1;
  Sql(3, kMembers);
  m.Datasets()[3].MasterFields = m.Datasets()[3].DetailFields = "Group_Id";
  m.Datasets()[3].MasterSource = 3;                                       // itself
  // The statement would fail if it were sent and so end the run; the "OK" below shows that it was
  // left out.
  m.Datasets().Add().SQL = {"SELECT * FROM *database*.[no_such_table]"};  // the twelfth
  // Rows 1 and 2 form the band of dataset1, with the band of dataset2 inside it on row 2. Row 3
  // stays free, and row 4 is the separate band of dataset3.
  Use(Template([](Workbook& wb, Sheet& s) {
    s.SetString(0, 0, "<#dataset1.Group_Name>");
    s.SetString(1, 1, "<#dataset2.User_Id>");
    s.SetString(3, 0, "<#dataset3.User_Id>");
    wb.names.push_back({"__dataset1__", -1, "Hoja!$A$1:$B$2"});
    wb.names.push_back({"__dataset2__", -1, "Hoja!$A$2:$B$2"});
    wb.names.push_back({"__dataset3__", -1, "Hoja!$A$4:$B$4"});
  }));
  ASSERT_EQ(m.Execute(), "OK");
  EXPECT_EQ(m.Datasets()[11].DataSource, "") << "the twelfth item is neither bound nor opened";
  const Workbook wb = ResultWorkbook(m);
  // Rows 0 to 4 are the two groups with their members, row 5 is the free row of the template, and
  // rows 6 to 8 are the self-linked table.
  const std::vector<std::string> expected = {"Ventas", "u1", "u2", "Almacén", "u3",
                                             "",       "u1", "u2", "u3"};
  std::vector<std::string> got;
  // Groups and dataset3 stand in the first column and nested members in the second, so the first
  // filled one of the two is taken.
  for (int r = 0; r < 9; ++r)
    got.push_back(Text(wb, r, 0).empty() ? Text(wb, r, 1) : Text(wb, r, 0));
  EXPECT_EQ(got, expected) << "members under their group; the self-linked table lists every row";
  // ReportTables can be called again after the run, because the datasets stay open and FMasters is
  // kept.
  const auto tables = m.ReportTables();
  EXPECT_EQ(tables.Find("dataset3")->masterTable, "");
  EXPECT_EQ(tables.Find("dataset2")->masterTable, "dataset1");
  for (const char* name : {"dataset0", "dataset10", "dataset21", "dataset25"})
    EXPECT_TRUE(tables.Find(name)) << name;
  EXPECT_EQ(tables.Find("dataset0")->rows.size(), 4u);
  EXPECT_TRUE(tables.Find("dataset21")->rows.empty());
}

// A locale whose decimal separator is a comma, made for this test program
// (empty when the system cannot make one).
std::string CommaLocaleFolder() {
  // Both statics live until the program ends: the locale is built once, and its folder stays while
  // the process may still read it.
  static testing::TempDir dir;
  static const bool made = [] {
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 " + dir.Dir() + "de_DE.UTF-8 >/dev/null 2>&1";
    // The folder counts as well as the exit code, because localedef can report warnings through
    // its code and still write the locale.
    return std::system(cmd.c_str()) == 0 || std::filesystem::exists(dir.Dir() + "de_DE.UTF-8");
  }();
  return made ? dir.Dir() : std::string();
}

TEST_F(ReportEngine, AmountsInWordsReadThePointWhateverTheLocale) {
  // 12345600 is 1234.56 in ten-thousandths. The expected words come from AmountToWords itself, so
  // this test covers only the reading of the amount and the choice of currency.
  const std::string pesos = AmountToWords(12345600, "");
  const std::string dollars = AmountToWords(12345600, "USD");
  // Without a difference between the two wordings, the cases could not show that the currency
  // field is used.
  ASSERT_NE(pesos, dollars);
  ASSERT_EQ(pesos.substr(pesos.size() - 5), " m.n.");
  const struct {
    const char* select;
    std::string expected;
  } cases[] = {
      {"SELECT '1234.56' AS [AmountToString], 'USD' AS [AmountToStringCurrency]", dollars},
      {"SELECT '1234.56' AS [AmountToString]", pesos},
      {"SELECT 1234.56 AS [AmountToString]", pesos},
      {"SELECT '-1234.56' AS [AmountToString]", pesos},
      {"SELECT 'mil' AS [AmountToString]", AmountToWords(0, "")},
      {"SELECT '1,234.56' AS [AmountToString]", AmountToWords(0, "")},
  };
  // The same cases run twice, once in each locale. A failing ASSERT leaves only this lambda, and
  // `when` tells which round a message belongs to.
  auto run = [&](const char* when) {
    for (const auto& c : cases) {
      TKVRReportManager r;
      r.KVRDatabase = &kit.Session().KVRDatabase();
      r.Datasets().Add();
      r.Datasets().Add().SQL = {c.select};
      TKVRMemoryStream t(Template(
          [](Workbook&, Sheet& s) { s.SetString(0, 0, "<#dataset1.AmountToStringText>"); }));
      r.SetStreamTemplate(t);
      ASSERT_EQ(r.Execute(), "OK") << c.select;
      EXPECT_EQ(Text(ResultWorkbook(r), 0, 0), c.expected) << c.select << " " << when;
    }
  };
  run("in the C locale");
  const std::string folder = CommaLocaleFolder();
  // The first round has already been checked at this point; only the second depends on a locale
  // the system can build.
  if (folder.empty()) GTEST_SKIP() << "no decimal-comma locale can be made here (localedef)";
  // glibc looks for locales in this folder, so the variable must be set before setlocale is
  // called.
  setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // Makes sure that the comma is really in force; otherwise the second round would only repeat the
  // first.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  run("under a decimal-comma locale");
  // Locale and environment belong to the whole process, so both are put back for the tests that
  // follow.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

TEST_F(ReportEngine, ClassicPdfRunGivesOneReportPdfAndLeavesNoFile) {
  namespace fs = std::filesystem;
  Sql(1, kGroups);
  Use(Template([](Workbook& wb, Sheet& s) {
    s.SetString(0, 0, "<#dataset1.Group_Name>");
    wb.names.push_back({"__dataset1__", -1, "Hoja!$A$1:$A$1"});
  }));
  m.ReportType = KVRReportType::KVRFlexCel_pdf;
  // Counts the files instead of naming them, because the names hold a new id on each run. The
  // run's two files go into this folder, so an equal count afterwards means that both were
  // removed.
  const auto before =
      std::distance(fs::directory_iterator(kit.Server.TempDirectory), fs::directory_iterator());
  ASSERT_EQ(m.Execute(), "OK");
  EXPECT_EQ(EntryNames(m.StreamZipReport().Data()), std::vector<std::string>{"Report.pdf"});
  // A PDF starts with these five bytes, so the entry holds a converted document and not the
  // workbook under another name.
  EXPECT_EQ(FirstEntry(m.StreamZipReport().Data()).substr(0, 5), "%PDF-");
  EXPECT_EQ(
      std::distance(fs::directory_iterator(kit.Server.TempDirectory), fs::directory_iterator()),
      before)
      << "the run's xlsx and PDF are gone";
  // Each engine and output by its type.
  const std::pair<KVRReportType, const char*> types[] = {
      {KVRReportType::KVRFlexCel6_xlsx, "Report.xlsx"},
      {KVRReportType::KVRFlexCel6_pdf, "Report.pdf"},
      {KVRReportType::KVRFlexCel_xlsx, "Report.xlsx"}};
  // A new manager per type keeps each archive at one entry. These managers have no items at all,
  // which shows that a run without datasets also ends in "OK".
  for (const auto& [type, entry] : types) {
    TKVRReportManager r;
    r.KVRDatabase = &kit.Session().KVRDatabase();
    r.ReportType = type;
    TKVRMemoryStream t(Template([](Workbook&, Sheet& s) { s.SetString(0, 0, "x"); }));
    r.SetStreamTemplate(t);
    ASSERT_EQ(r.Execute(), "OK");
    EXPECT_EQ(EntryNames(r.StreamZipReport().Data()), std::vector<std::string>{entry});
  }
}

}  // namespace
}  // namespace kvr
