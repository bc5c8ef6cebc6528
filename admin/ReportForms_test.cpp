// The report forms headless on the entity schema (SQLite, then the test
// MariaDB): a list's report button opens the request through the registry,
// the request's rows with their variables, the definitions list and editor
// opened from it (a new definition's rows, the template upload and its
// download), the results' download, and the in-request runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "admin/KVRReportsForms.h"
#include "admin/formReportRequest.h"
#include "admin/formReportsEdit.h"
#include "admin/formReportsQuery.h"
#include "admin/reports/processOrchestra.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/UserSessionUnit.h"
#include "core/report/XlsxFile.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// A list of the groups that asks for its reports: the report button and a
// statement of its own for the reports.
class THostList : public TfrmTemplateQuery3 {
 public:
  // The name given to the base is the one the [Form] column of the reports in SetUp carries; the
  // request matches on it to decide which reports to offer.
  explicit THostList(TIWApplication& app) : TfrmTemplateQuery3(app, "frmHostList") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT [Group_Name],[Id] FROM *database*.[security_groups] WHERE *filter* ORDER BY "
        "*orderby*");
    KVRFormQuery.QueryFastOrderByValue = "[Group_Name]";
    gridDataQuery.Columns = {{"Group_Name", "Grupo"}, {"Id", "Id", 80}};
    // The line break is there on purpose: the request form keeps it in FSQL01, while the text
    // written for a run has the statement on one line, with a space in its place.
    Report_SQL01 = "SELECT [Id]\r\nFROM *database*.[security_groups]";
  }
};

// The select event's parameter that shows `page`.
std::string Tab(const TIWTabs& tabs, const Component& page) {
  // The event carries the page's position as text. Looking the position up keeps the tests
  // independent of the order in which a form adds its pages.
  return std::to_string(TabPageIndex(tabs, page));
}

// Both the stored templates and the delivered results are archives, so the tests compare the
// content of the first entry rather than the archive's bytes.
std::string FirstEntry(const std::string& zip) {
  TKVRMemoryStream in(zip), out;
  UnzipFirstEntry(in, out);
  return out.Data();
}

// Each test gets its own fixture, with two groups and three report definitions as the common
// starting point. Tests add variables, runs or templates on top and reach the forms through the
// headless driver.
class ReportForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // SetUp runs before each test but the registration must happen once per process; the static's
    // initialiser does that, and the comma expression merely gives it a value.
    static bool registered = (RegisterReportsForms(), true);
    (void)registered;
    for (const char* f : {"frmHostList", "frmReportRequest", "frmReportsQuery", "frmReportsEdit"})
      kit.Letters(f, "AEID");
    kit.Exec(
        "INSERT INTO *database*.[security_groups] ([Id],[Group_Name]) VALUES "
        "('g1','Ventas'),('g2','Almacén')");
    // Of the three, only rep1 belongs to both this form and company c1. rep2 has another form and
    // rep3 another company, so a lookup that forgets either condition shows one row too many.
    kit.Exec(
        "INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Form],[FastDropdownReport]) "
        "VALUES "
        "('rep1','c1','Grupos','frmHostList',1),('rep2','c1','Otro','frmOtra',1),"
        "('rep3','c2','Ajeno','frmHostList',1)");
  }
  // The request for row g1 of the list, with `filter` as its search.
  TfrmReportRequest& Request(const std::string& filter = {}) {
    // The filter has to be on the list before the report button is clicked, because the request is
    // opened from the list's state at that moment. The row is selected first for the same reason:
    // its key becomes FCurrentId.
    auto& list = kit.OpenList<THostList>(d);
    list.ExtraFilter = filter;
    EXPECT_EQ(d.Fire("gridDataQuery", "select", "g1").Status, 200);
    EXPECT_EQ(d.Fire("btnToolBarReport", "click").Status, 200);
    auto* r = dynamic_cast<TfrmReportRequest*>(d.ActiveForm());
    // A throw and not an ASSERT, since gtest's fatal assertions need a function returning void and
    // this one returns a reference.
    if (!r) throw std::runtime_error("no report request");
    return *r;
  }
  // Adds `count` variables to a report, numbered with two digits so that V02 sorts before V10 as
  // text. The id joins number and report, as in v01rep1, which lets several reports have their own
  // V01. Each has a default, d01 for V01, and an empty mask.
  void Vars(const std::string& report, int count) {
    for (int k = 1; k <= count; ++k) {
      const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
      kit.Exec(
          "INSERT INTO *database*.[reports_vars] "
          "([Id],[Report_Id],[VarName],[Description],[Default_Value],"
          "[Input_Mask]) VALUES ('v" +
          n + report + "','" + report + "','V" + n + "','Variable " + n + "','d" + n + "','')");
    }
  }
  // Reads the tenant's runs whatever their user or state, so an empty result means that no request
  // left a row.
  std::vector<std::string> Runs() {
    return kit.Rows(
        "SELECT "
        "[Process_Type],[Parameters_0],[Parameters_1],[Parameters_2],[Parameters_4],[Status] FROM "
        "*database*.[process] ORDER BY [Request_DateTime]");
  }
  testkit::TFormsTestKit kit;
  // Built from the kit, so it must stay declared after it: members are constructed in order of
  // declaration and destroyed in reverse.
  HeadlessDriver d{kit};
};

TEST_F(ReportForms, TheListsReportButtonOpensTheRequestForTheChosenRowOffStack) {
  auto& r = Request();
  EXPECT_EQ(r.FCurrentId, "g1");
  EXPECT_EQ(r.FCurrentForm, "frmHostList");
  EXPECT_EQ(r.FSQL01, "SELECT [Id]\r\nFROM *database*.[security_groups]");
  std::vector<std::string> offered;
  for (const auto& i : r.cboReport.Items) offered.push_back(i.Value + "|" + i.Text);
  EXPECT_EQ(offered, std::vector<std::string>{"rep1|Grupos"})
      << "this form's reports of this company";
  EXPECT_FALSE(r.tabComments.Visible);
  EXPECT_FALSE(r.tabAttachments.Visible);
  EXPECT_FALSE(r.btnToolBarPost.Enabled);
  EXPECT_FALSE(r.btnToolBarReport.Enabled);
  // Before a report is chosen no variable shows, nor a design caption.
  EXPECT_FALSE(r.ediVar[0]->Enabled);
  EXPECT_EQ(d.Page().find("Var1"), std::string::npos);
  // Back shows the list again: the request was never on the stack.
  d.Fire("btnToolBarBack", "click");
  EXPECT_EQ(d.ActiveForm()->Name(), "frmHostList");
}

// Sends one request each for a report with no variables, with one and with twelve, and compares
// the whole row written to [process] with the queue entry that goes with it.
TEST_F(ReportForms, RequestRowsCarryTheVariablesAsTyped) {
  Vars("rep1", 12);
  kit.Exec(
      "INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Form]) VALUES "
      "('rep4','c1','Uno','frmHostList'),('rep5','c1','Cero','frmHostList')");
  Vars("rep4", 1);
  // Quotes, wildcards and a line break in one filter: Parameters_5 must keep it unchanged, while
  // the sectioned text below folds the break into a space so that the entry stays on one line.
  const std::string filter = "[Group_Name] LIKE '%a%'\r\nAND [Id]<>''";
  const std::string tail =
      "\r\n[SQL]\r\nSQL01=SELECT [Id] FROM *database*.[security_groups]\r\n\r\n[Filters]\r\n"
      "CurrentExtraFilter=[Group_Name] LIKE '%a%' AND [Id]<>''\r\n";
  // Expected forms of rep1's variables, one entry per line and all in one line between bars. The
  // loop stops at ten although the report has twelve, because the request carries no more than it
  // shows.
  std::string ten, tenLine;
  for (int k = 1; k <= 10; ++k) {
    const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
    ten += "V" + n + "=d" + n + "\r\n";
    tenLine += "|V" + n + "=d" + n;
  }
  // With no variables the one-line form is a single bar. The typed value holds a quote, a
  // backslash and a percent sign, which must reach the row exactly as typed and not be read as
  // part of a statement or an escape.
  const struct {
    const char* report;
    std::string typed;  // into the first variable, when given
    std::string line, text;
  } cases[] = {
      {"rep5", "", "|", "[ReportVars]\r\n" + tail},
      {"rep4", "O'Brien \\ 50%", "|V01=O'Brien \\ 50%|",
       "[ReportVars]\r\nV01=O'Brien \\ 50%\r\n" + tail},
      {"rep1", "", tenLine + "|", "[ReportVars]\r\n" + ten + tail},
  };
  for (const auto& c : cases) {
    // Rows from earlier passes stay in the table, which is why each pass finds its own by the
    // report's id in Parameters_1.
    auto& r = Request(filter);
    d.Set("cboReport", c.report);
    d.Fire("cboReport", "change");
    // When nothing is typed the fields keep the defaults they were filled with, so V01 is sent as
    // d01.
    if (!c.typed.empty()) d.Set("ediVar1", c.typed);
    auto a = d.Fire("btnRequestReport", "click");
    ASSERT_NE(d.App().Dialog(), nullptr) << c.report;
    EXPECT_EQ(
        d.App().Dialog()->Text,
        "La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente");
    // Sending moves the user to the results page, where the new run is listed.
    EXPECT_EQ(r.tabsPager.Pages()[size_t(r.tabsPager.ActivePage)], &r.tabResults);
    const auto row = kit.Rows(
        "SELECT [Parameters_5],[Parameters_6],[Long_Parameters_0],[Parameters_1],"
        "[Parameters_2],[Parameters_0],[Status] FROM *database*.[process] WHERE "
        "[Parameters_1]='" +
        std::string(c.report) + "'");
    ASSERT_EQ(row.size(), 1u);
    // Rows joins the columns with bars, and the variables' line brings bars of its own. For rep5
    // the filter is thus followed by three bars in a row before the text starts.
    EXPECT_EQ(row[0], filter + "|" + c.line + "|" + c.text + "|" + c.report + "|g1|frmHostList|10")
        << c.report;
    // The run is in the tenant's database and its queue entry in the global one; the join proves
    // that the entry points at this run and was made once.
    EXPECT_EQ(
        kit.Rows("SELECT COUNT(*) FROM *globaldatabase*.[reports] q JOIN *database*.[process] p ON "
                 "p.[Id]=q.[Process_Report_Id] WHERE p.[Parameters_1]='" +
                 std::string(c.report) + "'"),
        std::vector<std::string>{"1"});
    // The grid was read again after the insert, so it grows from one row to three over the passes.
    EXPECT_EQ(r.processRows.RowCount(), kit.Rows("SELECT [Id] FROM *database*.[process]").size());
  }
  // Twelve variables: ten are shown.
  auto& r = Request();
  d.Set("cboReport", "rep1");
  d.Fire("cboReport", "change");
  // Index 9 is the tenth pair. The label takes the variable's description, the hint its name and
  // the field its default.
  EXPECT_EQ(r.lblVar[9]->Caption, "Variable 10");
  EXPECT_EQ(r.ediVar[9]->Hint, "V10");
  EXPECT_EQ(r.ediVar[9]->Text, "d10");
  // Going from twelve variables to one in the same form checks that pairs filled by the earlier
  // choice do not linger.
  d.Set("cboReport", "rep4");
  d.Fire("cboReport", "change");
  EXPECT_TRUE(r.ediVar[0]->Enabled);
  EXPECT_FALSE(r.ediVar[1]->Enabled) << "the pairs past the report's variables are cleared";
  EXPECT_EQ(r.lblVar[1]->Caption, "");
  EXPECT_TRUE(r.lblVar[0]->Visible);
  EXPECT_FALSE(r.lblVar[1]->Visible || r.ediVar[1]->Visible) << "and not shown";
}

// Each case must leave both tables empty, give exactly one notice and show no dialog. The first
// two are stopped by the typed value, the third by a global database that cannot be reached.
TEST_F(ReportForms, WhatIsRefusedWritesNoRow) {
  Vars("rep1", 1);
  // Vars leaves the mask empty, so it is set here. 2024 fits it and is used where the value must
  // pass and something else has to stop the request.
  kit.Exec("UPDATE *database*.[reports_vars] SET [Input_Mask]='9999' WHERE [Report_Id]='rep1'");
  const struct {
    const char* what;
    std::string typed;
    bool missingQueue;
    std::string notice;
  } cases[] = {
      {"a line break would start a section", "2024\r\n[SQL]", false,
       "Error: El valor de Variable 01 contiene caracteres no válidos"},
      {"a value that does not fit the mask", "20x4", false,
       "Error: El valor de Variable 01 no corresponde a la máscara 9999"},
      {"no queue table: no run that no server finds", "2024", true, "Error"},
  };
  for (const auto& c : cases) {
    Request();
    if (c.missingQueue) {
      // Points the form's session at a global database that does not exist, in both places that
      // hold its name. The tenant's database stays reachable, so a run written before the queue
      // entry failed would show up in Runs.
      auto& session = kit.Data(d.App()).KVRUserSession();
      session.SetGlobalDatabase(kit.GlobalDatabase() + "_missing");
      session.KVRDatabase().SetGlobaldatabase(kit.GlobalDatabase() + "_missing");
    }
    d.Set("cboReport", "rep1");
    d.Fire("cboReport", "change");
    d.Set("ediVar1", c.typed);
    // Any dialog still open is closed before the click, so that the check for none afterwards
    // speaks of this click alone.
    d.App().CloseDialog();
    auto a = d.Fire("btnRequestReport", "click");
    EXPECT_EQ(Runs().size(), 0u) << c.what;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *globaldatabase*.[reports]"),
              std::vector<std::string>{"0"});
    ASSERT_EQ(a.Notifications.size(), 1u) << c.what;
    // Only the beginning is compared: in the last case the expected text is just "Error", and what
    // follows it is left open.
    EXPECT_EQ(a.Notifications[0].Text.substr(0, c.notice.size()), c.notice)
        << a.Notifications[0].Text;
    EXPECT_EQ(d.App().Dialog(), nullptr) << c.what << ": no alert that it was sent";
  }
  // Nothing chosen: nothing happens.
  Request();
  auto a = d.Fire("btnRequestReport", "click");
  EXPECT_TRUE(a.Notifications.empty());
  EXPECT_EQ(Runs().size(), 0u);
}

TEST_F(ReportForms, ResultsDownloadOnlyAtSeventy) {
  // The three runs below all hold this same finished archive, so whether a download is given can
  // depend only on the status and not on a file being absent.
  TKVRMemoryStream xlsx("the workbook"), zip;
  AddStreamToZip(xlsx, "Report.xlsx", zip);
  TKVRQuery q("test");
  for (const auto& [id, status] :
       std::vector<std::pair<std::string, int>>{{"p10", 10}, {"p70", 70}, {"p09", 9}})
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q,
                  "INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],"
                  "[Parameters_1],[Status],[Request_DateTime],[Delivery_File]) VALUES "
                  "(?,'c1','u1','Report','rep1',?,'2024-01-02 03:04:05',?)",
                  {id, status, TKVRValue::Text(zip.Data())}),
              "OK");
  // A finished run of another user. It must not count among the three rows of the results, and it
  // must still be there after the deletion at the end.
  kit.Exec(
      "INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],[Status]) VALUES "
      "('other','c1','u2','Report',70)");
  auto& r = Request();
  d.Fire("btnToolBarRefresh", "click");
  ASSERT_EQ(d.Fire("tabsPager", "select", Tab(r.tabsPager, r.tabResults)).Status, 200);
  EXPECT_EQ(r.processRows.RowCount(), 3u) << "the user's own runs";
  // Button and double click are two ways to the same download, and both have to hold back a run at
  // 10 or 9.
  for (const char* id : {"p10", "p09"}) {
    d.Fire("gridProcess", "select", id);
    EXPECT_TRUE(d.Fire("btnProcessDownload", "click").Downloads.empty()) << id;
    EXPECT_TRUE(d.Fire("gridProcess", "dblclick", id).Downloads.empty()) << id;
  }
  d.Fire("gridProcess", "select", "p70");
  auto a = d.Fire("btnProcessDownload", "click");
  ASSERT_EQ(a.Downloads.size(), 1u);
  // The answer gives a path; its last segment is the key under which the application holds the
  // file.
  const auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  // The name is the tenant's id followed directly by the run's id, here p70.
  EXPECT_EQ(file->FileName, kit.Session().EntityId() + "p70.zip");
  EXPECT_EQ(FirstEntry(file->Content), "the workbook");
  // "Quitar" deletes the chosen run after its confirmation.
  d.Fire("btnProcessDelete", "click");
  // The selection is still p70 from the download, so that run goes and the two others of this user
  // stay.
  d.Confirm(true);
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[process] ORDER BY [Id]"),
            (std::vector<std::string>{"other", "p09", "p10"}));
}

// Follows three runs through the results page: one waiting at 10, one running at 11 and one ended
// in error at 9. The page has to describe each, refuse its download with a fitting notice, and
// keep refreshing only as long as something is pending.
TEST_F(ReportForms, APendingRunSaysSoAndTheResultsFollowItUntilItEnds) {
  TKVRQuery q("test");
  for (const auto& [id, status, info] : std::vector<std::tuple<std::string, int, std::string>>{
           {"p10", 10, ""}, {"p11", 11, ""}, {"p09", 9, "plantilla dañada"}})
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q,
                  "INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],"
                  "[Parameters_1],[Status],[Last_Status_Info],[Request_DateTime]) VALUES "
                  "(?,'c1','u1','Report','rep1',?,?,'2024-01-02 03:04:05')",
                  {id, status, info}),
              "OK");
  auto& r = Request();
  ASSERT_EQ(d.Fire("tabsPager", "select", Tab(r.tabsPager, r.tabResults)).Status, 200);
  // Finds a run by its key, since all three share one request time and their order in the grid is
  // therefore not fixed. A run that is missing gives "none", which matches no expected text.
  auto row = [&](const std::string& id, const std::string& field) {
    for (size_t i = 0; i < r.processRows.RowCount(); ++i)
      if (r.processRows.RowKey(i) == id) return r.processRows.Value(i, field);
    return std::string("none");
  };
  // Where each run stands, in words, and what its download answers.
  const struct {
    const char* id;
    const char* shown;
    NotifyKind kind;
    const char* notice;
  } cases[] = {{"p10", "En espera del servidor de procesos", NotifyKind::Information, "El reporte aún no termina"},
               {"p11", "En proceso", NotifyKind::Information, "El reporte aún no termina"},
               {"p09", "plantilla dañada", NotifyKind::Error, "El reporte terminó con error: plantilla dañada"}};
  // A pending run is described from its status and its notice is informative. For p09 the text
  // stored in Last_Status_Info is shown instead, and the notice repeats it as an error.
  for (const auto& k : cases) {
    EXPECT_EQ(row(k.id, "Status_Info"), k.shown) << k.id;
    d.Fire("gridProcess", "select", k.id);
    const EventAnswer a = d.Fire("btnProcessDownload", "click");
    EXPECT_TRUE(a.Downloads.empty()) << k.id;
    ASSERT_EQ(a.Notifications.size(), 1u) << k.id;
    EXPECT_EQ(a.Notifications[0].Kind, k.kind) << k.id;
    EXPECT_EQ(a.Notifications[0].Text, k.notice) << k.id;
  }
  // The list reads itself again while a run is pending, and stops once
  // every run ended.
  ASSERT_TRUE(r.timerResults.Enabled);
  EXPECT_NE(d.Page().find("timerResults.t"), std::string::npos) << "the page carries the tick";
  // Changed directly in the table, behind the form's back, so the new text can reach the grid only
  // through the timer's event.
  kit.Exec("UPDATE *database*.[process] SET [Status]=70 WHERE [Id]='p10'");
  ASSERT_EQ(d.Fire("timerResults", "timer").Status, 200);
  EXPECT_EQ(row("p10", "Status_Info"), "Terminado");
  EXPECT_TRUE(r.timerResults.Enabled) << "p11 still runs";
  kit.Exec("UPDATE *database*.[process] SET [Status]=9 WHERE [Id]='p11'");
  ASSERT_EQ(d.Fire("timerResults", "timer").Status, 200);
  // p11 was stored without any status text, so at 9 the grid falls back to the plain word, unlike
  // p09 with its own message.
  EXPECT_EQ(row("p11", "Status_Info"), "Error");
  EXPECT_FALSE(r.timerResults.Enabled);
  EXPECT_NE(d.Fire("timerResults", "timer").Status, 200) << "no tick once nothing is pending";
}

// Walks one new definition through its whole life in the editor: creation with its default rows,
// template upload and download, the layout of its tabs, a dataset's statement and a variable.
TEST_F(ReportForms, DefinitionsOfTheFormWithTheirRowsTemplateAndVariables) {
  Request();
  d.Fire("btnEditReports", "click");
  auto& list = dynamic_cast<TfrmReportsQuery&>(*d.ActiveForm());
  EXPECT_EQ(list.rows.RowCount(), 1u) << "the form's definitions of this company";
  d.Fire("gridDataQuery", "btn", "add");
  auto& e = dynamic_cast<TfrmReportsEdit&>(*d.ActiveForm());
  const std::string id = e.dataset1.FieldByName("Id").AsString();
  // Nothing has been saved by hand yet: adding already writes the definition, with a default title
  // and the form and company it was opened for.
  EXPECT_EQ(
      kit.Rows("SELECT [Title],[Form],[Company] FROM *database*.[reports] WHERE [Id]='" + id + "'"),
      std::vector<std::string>{"Report|frmHostList|c1"});
  const auto rows = kit.Rows(
      "SELECT [Item],[Type],[Master_Dataset] FROM *database*.[reports_config] WHERE "
      "[Id_Report]='" +
      id + "' ORDER BY [Item]");
  // Ten datasets and ten filters. Sorted as text, ds01 to ds10 come before filter01 to filter10,
  // so index 9 is the last dataset and index 10 the first filter.
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.front(), "ds01|Query|0");
  EXPECT_EQ(rows[9], "ds10|Query|0");
  EXPECT_EQ(rows[10], "filter01|Fix|0");
  EXPECT_EQ(rows.back(), "filter10|Fix|0");
  EXPECT_EQ(e.configRows.RowCount(), 20u);

  // The template: refused names change nothing, a workbook round-trips.
  report::Workbook wb;
  wb.AddSheet("Hoja").SetString(0, 0, "<#dataset1.Group_Name>");
  const auto bytes = report::WriteXlsx(wb);
  const std::string path = kit.TempDir() + "plantilla.xlsx";
  report::WriteFileBytes(path, bytes);
  // A path leading upwards, a foreign extension and a folder with a backslash. Each upload points
  // at the same valid workbook, so the name alone is the reason for the refusal.
  for (const char* refused : {"../x.xlsx", "x.exe", "sub\\x.xlsx"}) {
    auto a = d.Upload("btnUploadTemplate", {UploadedFile{refused, path, 0}});
    ASSERT_EQ(a.Notifications.size(), 1u) << refused;
    EXPECT_EQ(a.Notifications[0].Text,
              std::string("Error: nombre de archivo no válido: ") + refused);
  }
  EXPECT_EQ(
      kit.Rows("SELECT COUNT(*) FROM *database*.[reports] WHERE [Template] IS NULL AND [Id]='" +
               id + "'"),
      std::vector<std::string>{"1"});
  // 130 letters and the five of the extension make 135 characters; the stored name is cut to 120
  // by shortening the stem to 115, so the extension survives.
  const std::string longName = std::string(130, 'a') + ".xlsx";
  d.Upload("btnUploadTemplate", {UploadedFile{longName, path, 0}});
  EXPECT_EQ(e.dataset1.FieldByName("Template_File_Name").AsString(),
            std::string(115, 'a') + ".xlsx");
  d.Upload("btnUploadTemplate", {UploadedFile{"plantilla.xlsx", path, 0}});
  EXPECT_EQ(e.dataset1.FieldByName("Template_File_Name").AsString(), "plantilla.xlsx");
  auto a = d.Fire("btnDownloadTemplate", "click");
  ASSERT_EQ(a.Downloads.size(), 1u);
  const auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  // The template is kept as an archive, so its first entry has to equal the uploaded workbook byte
  // for byte.
  EXPECT_EQ(FirstEntry(file->Content), std::string(bytes.begin(), bytes.end()));

  // The definition's page holds both areas, each with the tabs it names.
  std::vector<std::string> pages, areas;
  // Captions are gathered from the pager to show that the definition has a single page, and that
  // the areas' names are not pages beside it.
  for (const auto* p : e.tabsPager.Pages()) pages.push_back(p->GetText("Caption").value_or(""));
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "Reporte"), 1);
  for (const char* gone : {"Datos", "Variables del reporte", "Consultas", "Variables"})
    EXPECT_EQ(std::count(pages.begin(), pages.end(), gone), 0) << gone;
  for (const TIWTabs* tabs : {&e.tabsDatasets, &e.tabsVariables}) {
    EXPECT_EQ(tabs->Parent(), &e.tabReport);
    for (const auto* p : tabs->Pages()) areas.push_back(p->GetText("Caption").value_or(""));
  }
  // The datasets' tabs are read first and the variables' tabs after them, so this one list fixes
  // the names as well as their order within each area.
  EXPECT_EQ(areas, (std::vector<std::string>{"Consultas", "SQL", "Mtro-Detalle", "Variables",
                                             "Edita Variable"}));
  EXPECT_EQ(e.tabsPager.ActivePage, TabPageIndex(e.tabsPager, e.tabReport));
  EXPECT_EQ(e.tabsDatasets.ActivePage, TabPageIndex(e.tabsDatasets, e.tabQueries));
  EXPECT_EQ(e.tabsVariables.ActivePage, TabPageIndex(e.tabsVariables, e.tabVars));
  EXPECT_TRUE(e.tabVars.Visible);

  // A dataset's statement, edited on its tab and written back at the grid.
  d.Fire("gridConfig", "select", e.configRows.RowKey(0));
  d.Fire("btnConfigEdit", "click");
  EXPECT_EQ(e.tabsDatasets.ActivePage, TabPageIndex(e.tabsDatasets, e.tabSQL));
  EXPECT_TRUE(e.grpMasterDetail.Visible) << "a Query row shows its master link";
  d.Set("memConfigSQL_Text", "SELECT [Group_Name] FROM *database*.[security_groups]");
  // Moving back to the grid's tab is what writes the statement: no save is clicked in between, and
  // the table already holds it on the next line.
  d.Fire("tabsDatasets", "select", Tab(e.tabsDatasets, e.tabQueries));
  EXPECT_EQ(kit.Rows("SELECT [SQL_Text] FROM *database*.[reports_config] WHERE [Id_Report]='" + id +
                     "' AND [Item]='ds01'"),
            std::vector<std::string>{"SELECT [Group_Name] FROM *database*.[security_groups]"});

  // A variable: added, edited on its tab, written back by the save.
  d.Fire("btnVarAdd", "click");
  ASSERT_EQ(e.varRows.RowCount(), 1u);
  const std::string var = e.varRows.RowKey(0);
  // The new variable is in the table at once, under a name made of VAR and its own key, so two
  // variables added in a row do not share a name.
  EXPECT_EQ(kit.Rows("SELECT [VarName] FROM *database*.[reports_vars] WHERE [Id]='" + var + "'"),
            std::vector<std::string>{"VAR" + var});
  d.Fire("gridVars", "select", var);
  d.Fire("tabsVariables", "select", Tab(e.tabsVariables, e.tabVarEdit));
  d.Set("ediVarDescription", "Año");
  // The description typed on the edit tab is written together with the definition, and the area
  // returns to the variables' grid.
  d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(
      kit.Rows("SELECT [Description] FROM *database*.[reports_vars] WHERE [Id]='" + var + "'"),
      std::vector<std::string>{"Año"});
  EXPECT_EQ(e.tabsVariables.ActivePage, TabPageIndex(e.tabsVariables, e.tabVars));
  // Coming back to the definition from another page hides the variables'
  // grid; the save brings both areas back to their grids.
  ASSERT_EQ(d.Fire("tabsPager", "select", Tab(e.tabsPager, e.tabComments)).Status, 200);
  EXPECT_TRUE(e.tabVars.Visible);
  ASSERT_EQ(d.Fire("tabsPager", "select", Tab(e.tabsPager, e.tabReport)).Status, 200);
  EXPECT_FALSE(e.tabVars.Visible);
  EXPECT_NE(d.Fire("tabsVariables", "select", Tab(e.tabsVariables, e.tabVars)).Status, 200)
      << "a hidden tab takes no click";
  d.Fire("btnToolBarPost", "click");
  EXPECT_TRUE(e.tabVars.Visible);
  EXPECT_EQ(e.tabsVariables.ActivePage, TabPageIndex(e.tabsVariables, e.tabVars));
  // No row chosen: the alert.
  e.gridVars.SelectedKey.clear();
  d.App().CloseDialog();
  d.Fire("btnVarEdit", "click");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "No se seleccionó el renglon del registro");
}

// With fewer letters on the editor the definition still opens, but its buttons are drawn disabled,
// their events are refused even when fired directly, and neither the variables nor the template
// change.
TEST_F(ReportForms, AReaderOfADefinitionChangesNoneOfItsRows) {
  Vars("rep1", 1);
  // Replaces the letters SetUp gave this form. The list and the request keep theirs, so the way to
  // the editor stays open.
  kit.Letters("frmReportsEdit", "A");
  Request();
  d.Fire("btnEditReports", "click");
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "rep1").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  auto& e = dynamic_cast<TfrmReportsEdit&>(*d.ActiveForm());
  // A variable is chosen first, so that edit and delete are refused for the letters and not for
  // want of a selection.
  ASSERT_EQ(d.Fire("gridVars", "select", "v01rep1").Status, 200);
  const struct {
    const char* control;
    const char* event;
  } refused[] = {{"btnConfigEdit", "click"}, {"btnVarAdd", "click"},  {"btnVarEdit", "click"},
                 {"btnVarDelete", "click"},  {"IWCGJQShowMessageDeleteVar", "ok"}};
  for (const auto& r : refused) {
    // The last entry is the answer to the delete confirmation, not a drawn button, so only its
    // event is checked. Firing it without the dialog shows that the refusal does not rest on the
    // button before it.
    if (r.event == std::string("click")) {
      EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), r.control)) << r.control;
    }
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, r.control, r.event), "");
  }
  // A valid workbook with an accepted name, which leaves the missing letters as the only reason
  // for the 403.
  const std::string path = kit.TempDir() + "plantilla.xlsx";
  report::Workbook wb;
  wb.AddSheet("Hoja");
  report::WriteFileBytes(path, report::WriteXlsx(wb));
  EXPECT_EQ(d.Upload("btnUploadTemplate", {UploadedFile{"plantilla.xlsx", path, 0}}).Status, 403);
  EXPECT_EQ(e.varRows.RowCount(), 1u);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[reports] WHERE [Template] IS NULL AND [Id]='rep1'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[reports_vars] WHERE [Report_Id]='rep1'"),
            std::vector<std::string>{"1"});
}

// The first save writes the twenty rows, then the definition, in one
// transaction: a definition that cannot be written (its change log out of
// reach) leaves none of its rows behind.
TEST_F(ReportForms, ANewDefinitionIsWrittenWithItsRowsOrNotAtAll) {
  Request();
  d.Fire("btnEditReports", "click");
  const bool mysql = std::getenv("KVR_TEST_PROVIDER") &&
                     std::string(std::getenv("KVR_TEST_PROVIDER")) == "MYSQL";
  // The two databases want the new name differently: MySQL takes it with its database, SQLite
  // accepts only the bare table name.
  auto rename = [&](const std::string& from, const std::string& to) {
    kit.Exec("ALTER TABLE *database*.[" + from + "] RENAME TO " +
             (mysql ? "*database*.[" + to + "]" : "[" + to + "]"));
  };
  rename("log_updates", "log_updates_off");
  const auto a = d.Fire("gridDataQuery", "btn", "add");
  // Put back straight after the event, before any check, so that the checks run on the complete
  // schema.
  rename("log_updates_off", "log_updates");
  // The request itself is answered normally; the failure reaches the user as a message in the
  // form.
  EXPECT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[reports_config]"),
            std::vector<std::string>{"0"});
  // The three definitions from SetUp and no fourth.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[reports]"), std::vector<std::string>{"3"});
  // The message may arrive as the form's fatal error or as a notification. Both are joined, as the
  // test asks only that the user is told.
  std::string said = kit.Data(d.App()).FatalError;
  for (const auto& n : a.Notifications) said += n.Text;
  EXPECT_NE(said.find("Error"), std::string::npos) << "the failure is told";
}

// Runs the report process directly for a missing id, a row of another type, a report without a
// template and a complete one, and compares what each leaves in its row.
TEST_F(ReportForms, TheInRequestRunnerWritesOnlyReportRows) {
  report::Workbook wb;
  wb.AddSheet("Hoja").SetString(0, 0, "<#dataset1.Group_Name>");
  const auto bytes = report::WriteXlsx(wb);
  TKVRMemoryStream x(std::string(bytes.begin(), bytes.end())), zip;
  AddStreamToZip(x, "t.xlsx", zip);
  TKVRQuery q("test");
  // Only rep1 gets a template, stored zipped as the editor stores it. rep2 stays without one,
  // which is what makes the run "bad" fail.
  ASSERT_EQ(kit.Session().ExecuteQuery(
                &q, "UPDATE *database*.[reports] SET [Template]=? WHERE [Id]='rep1'",
                {TKVRValue::Text(zip.Data())}),
            "OK");
  // The statement as data: bound, so that its macros stay for the run.
  ASSERT_EQ(kit.Session().ExecuteQuery(
                &q,
                "INSERT INTO *database*.[reports_config] ([Id],[Id_Report],[Item],[SQL_Text]) "
                "VALUES ('cf1','rep1','ds01',?)",
                {"SELECT [Group_Name] FROM *database*.[security_groups] WHERE [Id]='*currentid*'"}),
            "OK");
  // "job" has the same report and record as "ok", so its process type alone keeps it from being
  // run. "bad" starts with a delivery already stored, to show that a failing run leaves it in
  // place.
  kit.Exec(
      "INSERT INTO *database*.[process] "
      "([Id],[Company],[User_Id],[Process_Type],[Parameters_1],[Parameters_2],"
      "[Status],[Request_DateTime],[Delivery_File]) VALUES "
      "('ok','c1','u1','Report','rep1','g2',10,'2024-01-02 03:04:05',NULL),"
      "('bad','c1','u1','Report','rep2','g2',10,'2024-01-02 03:04:05','kept'),"
      "('job','c1','u1','SATBalanz1','rep1','g2',10,'2024-01-02 03:04:05',NULL)");
  const struct {
    const char* id;
    std::string expected;  // start of the text
    std::string row;
  } cases[] = {
      {"missing", "", ""},
      {"job", "", "10||"},
      {"bad", "Error TKVRReportManager.Execute():Exception, Template",
       "9|Error TKVRReportManager.Execute():Exception, Template|0|kept"},
      {"ok", "OK", "70|OK|"},
  };
  // A missing row and one of another type both answer with an empty text, and the latter keeps
  // status 10. The failing run ends at 9 with its message and a process time of 0, the good one at
  // 70.
  for (const auto& c : cases) {
    TProcessOrchestra run;
    run.KVRUserSession = &kit.Session();
    run.ProcessId = c.id;
    EXPECT_EQ(run.Execute(), c.expected) << c.id;
    const auto row = kit.Rows(
        "SELECT [Status],[Last_Status_Info],[Process_Time],[Delivery_File] FROM "
        "*database*.[process] WHERE [Id]='" +
        std::string(c.id) + "'");
    if (c.row.empty()) {
      EXPECT_TRUE(row.empty());
      continue;
    }
    ASSERT_EQ(row.size(), 1u);
    // Compared up to the expected length, because the row of "ok" goes on with its seconds and the
    // archive, which differ from run to run.
    EXPECT_EQ(row[0].substr(0, c.row.size()), c.row) << c.id;
  }
  TKVRQuery done("test");
  kit.Session().OpenDataset(
      &done,
      "SELECT [Delivery_File],[Process_Time],[Delivery_DateTime] FROM *database*.[process] "
      "WHERE [Id]='ok'",
      "", "", "test");
  const std::string archive = done.FieldByName("Delivery_File").AsString();
  const std::string out = FirstEntry(archive);
  // The delivery is an archive with the filled workbook inside. The cell that held the template's
  // tag now shows the group's name: *currentid* was replaced by g2 from the run's Parameters_2.
  const auto filled = report::ReadXlsx(std::vector<uint8_t>(out.begin(), out.end()));
  EXPECT_EQ(filled.DisplayText(filled.sheets[0], 0, 0), "Almacén") << "the record g2";
  // The request is dated January 2024, so any real clock gives far more than a thousand seconds; a
  // time measured from the start of the run would stay well below.
  EXPECT_GT(done.FieldByName("Process_Time").AsInteger(), 1000)
      << "whole seconds since the request";
  EXPECT_FALSE(done.FieldByName("Delivery_DateTime").IsNull());
}

}  // namespace
}  // namespace kvr
