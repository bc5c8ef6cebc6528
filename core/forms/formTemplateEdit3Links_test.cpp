// The base edit form's links: the report list (definitions, today's runs,
// the selection's actions, queued runs and downloads), the forms opened from
// it (detail editors read-only from a read-only record, pickers), the
// drop-down search with its clear command and the lookup calculated fields.
#include "core/forms/formTemplateEdit3.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/foundation/KVR.DateTime.h"
#include "core/data/KVR.Schema.h"
#include "core/forms/BaseFormsTestFixture.h"
#include "core/forms/FormsTestSupport.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/web/HeadlessDriver.h"

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;
using testing::TfrmTestCatalogueEdit;
using testing::TfrmTestCatalogueQuery;

// Checks the form's links by what they leave behind: list entries, dialogs, notifications,
// downloads and table rows. A test first writes its rows and rights, because the form reads them
// when it opens, then either opens the form directly or serves it to a HeadlessDriver that sets
// values and fires events. LinksTest supplies the rows and the shown report list, and Today dates
// the runs that must count as today's. DropDownTest adds one item record and a form with two
// lists, so a search can be seen to reach the right one.
std::string Today() {
  const TKVRDateTime t = TKVRDateTime::Now();
  // The ten characters of a date such as 2001-02-03 and the terminator fit in 16.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.Year, t.Month, t.Day);
  return buf;
}

class LinksTest : public BaseEditTest {
 protected:
  void SetUp() override {
    BaseEditTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so control still arrives here and
    // the tables must not be created then.
    if (!IsSkipped()) testing::CreateItemsTables(db);
  }
  // The global database the forms of App() reach (the report queue's).
  void Global(const std::string& name) {
    // Both the session and its database object hold the name, so both are set and neither keeps
    // the former one.
    Session().SetGlobalDatabase(name);
    Session().KVRDatabase().SetGlobaldatabase(name);
  }
  // Writes one report run. The defaults describe a run of record r1 on the catalogue form without
  // a result, so a call names only what differs.
  void Run(const std::string& id, const std::string& when, int status, const std::string& record = "r1",
           const std::string& form = "frmTestCatalogueEdit", const std::string& file = "") {
    db.Exec("INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_0],[Parameters_2],"
            "[Request_DateTime],[Status],[Delivery_File]) VALUES ('" + id + "','c1','Report','" + form + "','" +
            record + "','" + when + "'," + std::to_string(status) + ",'" + file + "')");
  }
  // Flattens each entry to "value|text|group|icon" in list order, so one comparison covers content
  // and sorting, and a failure prints the whole list.
  static std::vector<std::string> Items(const TfrmTemplateEdit3& f) {
    std::vector<std::string> out;
    for (const auto& i : f.cboReports.Items) out.push_back(i.Value + "|" + i.Text + "|" + i.Group + "|" + i.Icon);
    return out;
  }
  // The edit form as the session's main form, its report list shown.
  TfrmTemplateEdit3& Start(HeadlessDriver& d) {
    d.NewSession();
    d.Page();
    // The active form is read after the page was requested. The cast is unchecked, so the served
    // main form must be a TfrmTemplateEdit3.
    auto& f = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
    // The base form hides the list; it is shown here so that the driver can choose from it.
    f.cboReports.Visible = true;
    return f;
  }

};

TEST_F(LinksTest, ReportListOfDefinitionsAndTodaysRuns) {
  Letters("AE");
  Record("r1", "0");
  // Each row tests one condition: rep1 has a short title, rep2 an empty one, rep3 lacks the fast
  // flag, rep4 belongs to another form and rep5 to another company. Only the first two may be
  // listed.
  db.Exec("INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Title_Short],[Form],[FastDropdownReport]) "
          "VALUES ('rep1','c1','Ventas por cliente','Ventas','frmTestCatalogueEdit',1),"
          "('rep2','c1','Almacén general de lotes','','frmTestCatalogueEdit',1),"
          "('rep3','c1','Lento','L','frmTestCatalogueEdit',0),('rep4','c1','Otra','O','frmOther',1),"
          "('rep5','c2','Otra empresa','E','frmTestCatalogueEdit',1)");
  // Read once, so that all of today's runs share the same date.
  const std::string today = Today();
  // Inserted out of time order to prove the sorting: the list must show p3, p2, p1, p4, newest
  // first. Their statuses 70, 10, 9 and 5 give the download, process, error and empty icons. p5
  // fails on the day, p6 on the record and p7 on the form.
  Run("p1", today + " 08:05:09", 9);
  Run("p2", today + " 09:00:00", 10);
  Run("p3", today + " 10:30:00", 70);
  Run("p4", today + " 07:00:00", 5);
  Run("p5", "2001-02-03 11:00:00", 70);
  Run("p6", today + " 11:00:00", 70, "other");
  Run("p7", today + " 11:00:00", 70, "r1", "frmOther");
  auto& f = Open("r1");
  // The first two characters tell the kinds apart: @@ is a report to request, ## a run, ;; the
  // +Reportes entry and && the reload.
  EXPECT_EQ(Items(f), (std::vector<std::string>{
                          "@@rep1|Ventas|Enviar Reporte|files/print_16.png",
                          "@@rep2|Almacén general|Enviar Reporte|files/print_16.png",
                          "##p3|10:30:00|Descargar (Hoy)|files/_grid_download.png",
                          "##p2|09:00:00|Descargar (Hoy)|files/process_filled-16.png",
                          "##p1|08:05:09|Descargar (Hoy)|files/_grid_error.png",
                          "##p4|07:00:00|Descargar (Hoy)|",
                          ";;|+Reportes|Editor|files/print_16.png",
                          "&&|Actualizar Lista|Editor|files/refresh16.png",
                      }));
  EXPECT_EQ(f.cboReports.Selected, ";;");
  EXPECT_FALSE(f.cboReports.Visible) << "the base keeps the list hidden";
  EXPECT_FALSE(f.btnToolBarReport.Enabled) << "no report request form yet";

  // A record without an Id field, and a session without a company, list nothing.
  auto& noId = App().CreateForm<TfrmTestCatalogueEdit>();
  // The query leaves out Id, so ReportListFor finds no such field and returns false before any
  // list is built.
  noId.KVRFormEdit.MasterSQL.SetText("SELECT [Code],[Status] FROM *database*.[catalogue_test] WHERE [Id]='r1'");
  noId.IWAppFormRender();
  ASSERT_TRUE(noId.KVRFormEdit.Started()) << fatal;
  EXPECT_TRUE(noId.cboReports.Items.empty());
  // The company is removed after the list was filled. ReportListFor then refuses, and the reload
  // must leave the 2 reports, 4 runs and 2 commands in place, 8 in all.
  Session().SetCompanyId("");
  f.LoadReportsList();
  EXPECT_EQ(f.cboReports.Items.size(), 8u) << "without a company the list keeps its items";
}

TEST_F(LinksTest, SelectionRunsDownloadsAndReloadsAndKeepsPlusReportesSelected) {
  Letters("AE");
  Record("r1", "0");
  db.Exec("INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Title_Short],[Form],[FastDropdownReport]) "
          "VALUES ('rep0000001','c1','Ventas','Ventas','frmTestCatalogueEdit',1)");
  const std::string today = Today();
  // The space after \x04 also ends the escape; a hex digit in its place would be read as part of
  // it.
  const std::string archive = "PK\x03\x04 zipped result";
  // All three runs carry the same result, so when the waiting and the failed one offer no
  // download, the status is the reason and not an empty file.
  Run("waiting001", today + " 09:00:00", 10, "r1", "frmTestCatalogueEdit", archive);
  Run("finished01", today + " 10:00:00", 70, "r1", "frmTestCatalogueEdit", archive);
  Run("failed0001", today + " 08:00:00", 9, "r1", "frmTestCatalogueEdit", archive);
  Serve("r1");
  HeadlessDriver d(db);
  auto& f = Start(d);
  // Sends a choice as the browser would and returns the answer for further checks. After every
  // choice the selection must be back on ";;", which lets the same entry be chosen twice in a row.
  auto choose = [&](const std::string& value) {
    d.Set("cboReports", value);
    auto a = d.Fire("cboReports", "change");
    EXPECT_EQ(a.Status, 200) << value << ": " << a.Error;
    EXPECT_EQ(f.cboReports.Selected, ";;") << value;
    return a;
  };

  const std::string page = d.Page();
  EXPECT_NE(page.find("<optgroup label=\"Descargar (Hoy)\">"), std::string::npos);
  EXPECT_NE(page.find("data-icon=\"files/_grid_download.png\""), std::string::npos);

  // A run still in process or failed has nothing to download.
  for (const char* v : {"##waiting001", "##failed0001"}) EXPECT_TRUE(choose(v).Downloads.empty()) << v;
  auto done = choose("##finished01");
  // Must stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(done.Downloads.size(), 1u);
  // The key of a download is whatever follows the last slash of its address.
  auto file = d.App().TakeDownload(done.Downloads[0].substr(done.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Content, archive);
  // The name joins the entity id e1, the run id and the extension.
  EXPECT_EQ(file->FileName, "e1finished01.zip");
  EXPECT_TRUE(file->Path.empty()) << "sent from memory, no file left behind";
  // The same run again: a new one-time address, never the first one.
  auto again = choose("##finished01");
  ASSERT_EQ(again.Downloads.size(), 1u);
  EXPECT_NE(again.Downloads[0], done.Downloads[0]);
  // The first key was used up when the file was taken above, and the second download does not
  // bring it back.
  EXPECT_FALSE(d.App().TakeDownload(done.Downloads[0].substr(done.Downloads[0].rfind('/') + 1)).has_value());

  auto notice = choose(";;");
  ASSERT_EQ(notice.Notifications.size(), 1u);
  EXPECT_EQ(notice.Notifications[0].Kind, NotifyKind::Information);
  EXPECT_EQ(notice.Notifications[0].Text, "Módulo no disponible");

  // Two runs at once: two process rows and two queue rows, distinct ids.
  choose("@@rep0000001");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text,
            "La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente");
  choose("@@rep0000001");
  // Company and Id stand side by side near the end so that the checks below can cut the row at
  // "|c1|". Sorting by Id gives the same order as the queue query further down.
  auto runs = db.Rows(
      "SELECT [Process_Type],[User_Id],[Parameters_0],[Parameters_1],[Parameters_2],[Parameters_3],[Parameters_4],"
      "[Parameters_5],[Long_Parameters_0],[Status],[Company],[Id],[Request_DateTime] FROM *database*.[process] "
      "WHERE [Parameters_1]='rep0000001' ORDER BY [Id]");
  ASSERT_EQ(runs.size(), 2u);
  std::vector<std::string> ids;
  for (const auto& r : runs) {
    // Adding 4 keeps "|c1|" in the compared part. What follows, the id and the request time,
    // differs from run to run and is left out.
    EXPECT_EQ(r.substr(0, r.find("|c1|") + 4),
              "Report|u1|frmTestCatalogueEdit|rep0000001|r1||frmTestCatalogueEdit|||10|c1|");
    // Takes the ten characters after "|c1|", which is the whole id, and so drops the request time
    // behind it.
    ids.push_back(r.substr(r.find("|c1|") + 4, 10));
  }
  EXPECT_NE(ids[0], ids[1]);
  auto queue = db.Rows("SELECT [Entity_Database],[Entity_Id],[Priority],[Status],[Process_Report_Id] FROM "
                       "*globaldatabase*.[reports] ORDER BY [Process_Report_Id]");
  // Both lists are sorted by the process id, so ids[0] belongs to the first queue row and ids[1]
  // to the second.
  EXPECT_EQ(queue, (std::vector<std::string>{db.EntityDatabase() + "|e1|9|10|" + ids[0], db.EntityDatabase() + "|e1|9|10|" + ids[1]}));
  // The join asks for the same id and the same request time; a count of 2 means that both runs
  // agree with their queue rows on both.
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *globaldatabase*.[reports] q JOIN *database*.[process] p ON "
                    "p.[Id]=q.[Process_Report_Id] AND p.[Request_DateTime]=q.[DateTime_Request]"),
            std::vector<std::string>{"2"});

  // The new runs show once the list is loaded again.
  EXPECT_EQ(f.cboReports.Items.size(), 6u);
  choose("&&");
  EXPECT_EQ(f.cboReports.Items.size(), 8u);
}

TEST_F(LinksTest, RunWithoutAQueueWritesNoProcessRowAndReportRequestNeedsARecord) {
  Letters("AE");
  Record("r1", "0");
  db.Exec("INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Form],[FastDropdownReport]) "
          "VALUES ('rep0000001','c1','Ventas','frmTestCatalogueEdit',1)");
  auto& f = Open("r1");
  // Points the queue at a database name that is not there, so the queue row cannot be written.
  Global(db.EntityDatabase() + "_missing");
  f.cboReports.Selected = "@@rep0000001";
  // The handler is called directly, without a driver, so the selection is set by hand first and
  // the outcome is read from App().
  f.cboReportsJQComboBoxExOptionsSelect();
  // No process row that no server would find, and no alert that it was sent.
  EXPECT_EQ(App().Dialog(), nullptr);
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[process]"), std::vector<std::string>{"0"});
  ASSERT_EQ(App().PendingNotifications().size(), 1u);
  EXPECT_EQ(App().PendingNotifications()[0].Text.substr(0, 5), "Error");
  // Empties the pending list, so that the last check of this test sees only what the second form
  // adds.
  App().TakeNotifications();

  // No row has this id, so the form has no record id and OpenReportRequest answers with its dialog
  // and returns before the base version runs. The dialog was null above, so it can only come from
  // here.
  auto& none = Open("missing");
  none.OpenReportRequest();
  ASSERT_NE(App().Dialog(), nullptr);
  EXPECT_EQ(App().Dialog()->Text, "No se encontro el id del registro");
  EXPECT_TRUE(App().PendingNotifications().empty());
}

// ---- drop-down search

// The catalogue's record with a group drop-down fed by an extra dataset, and
// a second list under another name.
class TfrmDropDownEdit : public TfrmTestCatalogueEdit {
 public:
  // Works on items_test and registers two extra datasets that read the same table through
  // differently named sources. The drop-down's list must match by that name, so a term typed there
  // reopens dsGroups and leaves dsOther alone.
  explicit TfrmDropDownEdit(TIWApplication& app) : TfrmTestCatalogueEdit(app, "items_test") {
    // The statement carries *filter* and the filter text carries *keywords*, the places where the
    // engine puts the condition and the typed term.
    auto add = [this](TDataSource& ds, const char* sql, const char* filter) {
      auto& item = KVRFormEdit.ExtraDatasets.Add();
      item.Datasource = &ds;
      item.SQL.SetText(sql);
      item.Filter.SetText(filter);
    };
    // The search passes over an extra dataset whose source does not lead to a TKVRQuery, so the
    // queries have to be attached.
    dsGroups.SetDataSet(&groups);
    dsOther.SetDataSet(&other);
    add(dsGroups, "SELECT [Id],[Description] FROM *database*.[groups_test] WHERE *filter* ORDER BY [Id]",
        "[Description] LIKE '%*keywords*%'");
    add(dsOther, "SELECT [Id] FROM *database*.[groups_test] WHERE *filter*", "[Code] LIKE '%*keywords*%'");
    ddwGroup.SetDataField(ds1, "Group_Id");
    // The base form routes the drop-down's typed terms to its handler.
    ddwGroup.ListSource = &dsGroups;
  }
  // Declared ahead of the sources that point at them: members are destroyed in reverse order, so
  // the queries outlive their sources.
  TKVRQuery groups{"groups"}, other{"other"};
  TDataSource dsGroups{"dsGroups"}, dsOther{"dsOther"};
  // Initialised before the constructor body runs, which is why the body can already bind it.
  TIWCGDropDownDataLink& ddwGroup = Add<TIWCGDropDownDataLink>("ddwGroup");
};

class DropDownTest : public LinksTest {
 protected:
  // Replaces all items by the single record i1 in group g2, so each case starts from the same
  // state whatever the one before it did. The status is written without quotes, as a number.
  void Item(const std::string& status) {
    db.Exec("DELETE FROM *database*.[items_test]");
    db.Exec("INSERT INTO *database*.[items_test] ([Id],[Code],[Status],[Group_Id],[Company]) VALUES "
            "('i1','A'," + status + ",'g2','c1')");
  }
  // A missing row answers "gone", which keeps a deleted record apart from one whose group was
  // emptied and reads as "".
  std::string GroupOf() {
    auto r = db.Rows("SELECT [Group_Id] FROM *database*.[items_test] WHERE [Id]='i1'");
    return r.empty() ? "gone" : r[0];
  }
  // The record id is set while the form is being created, before its first render opens the
  // record.
  void ServeForm() {
    db.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TfrmDropDownEdit>();
      f.KVRFormEdit.CurrentId = "i1";
      return f;
    };
  }
};

TEST_F(DropDownTest, TypedTermsReopenTheListClearEmptiesTheFieldAndClosedRecordsIgnoreIt) {
  db.Exec("INSERT INTO *database*.[groups_test] ([Id],[Code],[Description]) VALUES "
          "('g1','01','Abarrotes'),('g2','02','Bebidas'),('g3','03','Abc O''Brien')");
  // The current group is offered besides the matches, which explains the counts: "abc" and
  // "O'Brien" each find g3 and add g2, making 2; a term that matches nothing leaves g2 alone,
  // making 1; after the clear there is no current value either, making 0. On a closed record the
  // handler returns before it looks at the term, so even ">>-" is ignored there and not refused.
  struct Case {
    const char* name;
    const char* letters;
    const char* status;
    const char* term;
    bool refused;
    const char* groupAfter;
    size_t choices;  // the drop-down's choices after the answer
  } cases[] = {
      {"a term re-opens the list with it", "AE", "0", "abc", false, "g2", 2},
      {"a quote in the term stays inside its literal", "AE", "0", "O'Brien", false, "g2", 2},
      {"a term cannot widen the list", "AE", "0", "' OR '1'='1", false, "g2", 1},
      {">>x does nothing", "AE", "0", ">>x", false, "g2", 1},
      {">>- empties the field", "AE", "0", ">>-", false, "", 0},
      {"a closed record ignores the term", "AE", "10", "abc", false, "g2", 1},
      {"a closed record ignores the clear", "AE", "10", ">>-", false, "g2", 1},
      {"a clear without the edit right is refused", "A", "0", ">>-", true, "g2", 1},
  };
  for (const auto& k : cases) {
    Letters(k.letters);
    Item(k.status);
    ServeForm();
    // A new driver and session for each case, so no list or notification carries over.
    HeadlessDriver d(db);
    d.NewSession();
    d.Page();
    auto& f = static_cast<TfrmDropDownEdit&>(*d.ActiveForm());
    ASSERT_TRUE(f.KVRFormEdit.Started()) << k.name << ": " << db.Data(d.App()).FatalError;
    // Kept from before the search to show afterwards that the second list was not queried again.
    const std::string otherSent = f.other.SQLSent();
    // The term travels as a separate input of the control; it does not change the chosen value.
    d.Set("ddwGroup.$term", k.term);
    auto a = d.Fire("ddwGroup", "search");
    // A refused clear also answers 200: the refusal shows as an error notification, not as a
    // failed request.
    EXPECT_EQ(a.Status, 200) << k.name << ": " << a.Error;
    const bool refused = !a.Notifications.empty() && a.Notifications.back().Kind == NotifyKind::Error &&
                         a.Notifications.back().Text == "Error: acción no disponible";
    EXPECT_EQ(refused, k.refused) << k.name;
    EXPECT_EQ(GroupOf(), k.groupAfter) << k.name;
    EXPECT_EQ(f.ddwGroup.Items.size(), k.choices) << k.name;
    EXPECT_EQ(f.other.SQLSent(), otherSent) << k.name << ": a list of another name stays";
  }
}

TEST_F(DropDownTest, AChoiceOutsideTheListIsRefusedAndTheCurrentValueIsOffered) {
  db.Exec("INSERT INTO *database*.[groups_test] ([Id],[Code],[Description]) VALUES "
          "('g1','01','Abarrotes'),('g2','02','Bebidas')");
  Letters("AE");
  Item("0");
  ServeForm();
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  auto& f = static_cast<TfrmDropDownEdit&>(*d.ActiveForm());
  // Matches g1 only; g2 is in the list because the record holds it.
  d.Set("ddwGroup.$term", "Abarr");
  ASSERT_EQ(d.Fire("ddwGroup", "search").Status, 200);
  ASSERT_EQ(f.ddwGroup.Items.size(), 2u) << "the match and the current value";
  EXPECT_EQ(f.ddwGroup.Items[0].Value, "g2");
  // g9 is in no list, so the post must fail. The valid choice after it goes through the same
  // session, which shows that the refusal does not block later posts.
  d.Set("ddwGroup", "g9");
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
  d.Set("ddwGroup", "g1");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(GroupOf(), "g1");
}

// ---- other forms and calculated fields

TEST_F(LinksTest, DetailEditorsTakeTheMastersIdAndItsReadOnlyState) {
  Letters("AEDC");
  db.Exec("INSERT INTO *database*.[plain_test] ([Id],[Code],[Company]) VALUES ('d1','x','c1')");
  struct Case {
    const char* status;
    bool readOnly;
  } cases[] = {{"0", false}, {"10", true}, {"72", true}};
  for (const auto& k : cases) {
    Record("m1", k.status);
    // The application is shared by all cases, so the stack is emptied first; otherwise the
    // breadcrumb would grow with each round.
    auto& forms = db.Data(App()).GKVRIWFormsManager;
    forms.IWFormItems.Clear();
    auto& master = Open("m1");
    // ShowEditForm pushes only the detail, so the master has to be on the stack already for the
    // breadcrumb to show both.
    forms.Push(master);
    // Names the detail's field that receives the master's id, so MasterFixFields becomes "Code"
    // and its value "m1".
    master.KVRFormEdit.DetailDataKeyField = "Code";
    ASSERT_EQ(master.RecordReadOnly(), k.readOnly) << k.status;
    auto& detail = App().CreateForm<TfrmTestCatalogueEdit>("plain_test");
    master.ShowEditForm(detail, "d1");
    EXPECT_EQ(forms.IWFormBreadCrumb(), "frmTestCatalogueEdit->frmTestCatalogueEdit") << k.status;
    EXPECT_EQ(App().ActiveForm(), &detail);
    EXPECT_TRUE(master.RefreshAfterEditDetails);
    EXPECT_EQ(detail.KVRFormEdit.MasterFixFields.DelimitedText(), "Code");
    EXPECT_EQ(detail.KVRFormEdit.MasterFixFieldsValues.DelimitedText(), "m1");
    // The engine starts with this render. For a closed master the read-only state arrives only
    // now, through the OnAfterStart handler that ShowEditForm installed.
    detail.IWAppFormRender();
    ASSERT_TRUE(detail.KVRFormEdit.Started()) << fatal;
    EXPECT_EQ(detail.dataset1.FieldByName("Id").AsString(), "d1");
    EXPECT_EQ(detail.RecordReadOnly(), k.readOnly) << k.status;
    EXPECT_EQ(detail.dataset1.State() == TDataSetState::dsEdit, !k.readOnly) << k.status;
    EXPECT_EQ(detail.dataset1.FieldByName("Code").ReadOnly, k.readOnly) << k.status;
    // Rendering the master again uses up its refresh flag.
    master.IWAppFormRender();
    EXPECT_FALSE(master.RefreshAfterEditDetails);
  }

  // A new detail row receives the master's id in its key field.
  Record("m2", "0");
  auto& master = Open("m2");
  master.KVRFormEdit.DetailDataKeyField = "Code";
  auto& detail = App().CreateForm<TfrmTestCatalogueEdit>("plain_test");
  // Nothing types a Code here, so the "m2" found in the table can only come from the fixed master
  // field.
  master.ShowInsertForm(detail);
  detail.IWAppFormRender();
  ASSERT_EQ(detail.dataset1.State(), TDataSetState::dsInsert);
  detail.btnToolBarPostJQButtonOptionsClick();
  // d1 is left over from the cases above; excluding it leaves just the inserted row.
  EXPECT_EQ(db.Rows("SELECT [Code],[Company] FROM *database*.[plain_test] WHERE [Id]<>'d1'"),
            std::vector<std::string>{"m2|c1"});
}

TEST_F(LinksTest, PickerListAndAnyFormGoOnTheStack) {
  Letters("AE");
  Record("r1", "0");
  auto& forms = db.Data(App()).GKVRIWFormsManager;
  auto& f = Open("r1");
  forms.Push(f);
  auto& button = f.Add<TKVRIWButtonListSelect>("btnSelectGroup");
  auto& list = App().CreateForm<TfrmTestCatalogueQuery>();
  // One call has to join both sides: the list knows its button, the button knows its list, and the
  // list takes over the session and becomes active.
  f.AssignShowQueryAndSelectForm(button, list);
  EXPECT_EQ(list.KVRFormQuery.LinkQueryListSelect, &button);
  EXPECT_EQ(button.FormQuery(), &list);
  EXPECT_EQ(list.KVRUserSession, &Session());
  EXPECT_EQ(App().ActiveForm(), &list);
  auto& any = App().CreateForm<testing::BareForm>("frmAny");
  f.OpenNewForm(any);
  // The same form goes through both calls, yet the breadcrumb must name it once.
  f.AssignQueryCalendar(&button, any);
  EXPECT_EQ(forms.IWFormBreadCrumb(), "frmTestCatalogueEdit->frmTestCatalogueQuery->frmAny");
  EXPECT_EQ(App().ActiveForm(), &any);
}

TEST_F(LinksTest, CalculatedFieldsShowTheLookedUpDescription) {
  Letters("AE");
  db.Exec("INSERT INTO *database*.[groups_test] ([Id],[Code],[Description]) VALUES ('g2','02','Bebidas')");
  db.Exec("INSERT INTO *database*.[items_test] ([Id],[Code],[Status],[Group_Id],[Company]) VALUES "
          "('i1','A',0,'g2','c1'),('i2','B',0,'','c1')");
  // i1 points at group g2 and must show its description; i2 has no group, so its calculated field
  // must stay empty.
  for (const auto& [id, want] : {std::pair{"i1", "Bebidas"}, std::pair{"i2", ""}}) {
    auto& f = App().CreateForm<TfrmTestCatalogueEdit>("items_test");
    TKVRQuery groups("groups");
    TDataSource dsGroups("dsGroups");
    dsGroups.SetDataSet(&groups);
    auto& item = f.KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &dsGroups;
    item.SQL.SetText("SELECT [Id],[Description] FROM *database*.[groups_test] WHERE [Id] IN (*lookupids*)");
    // Group_Id supplies the ids for *lookupids*, and the description found for them goes to
    // GroupDescription, a field that exists only in the form and is added before the render starts
    // the engine.
    item.LookupMasterFields.SetText("Group_Id");
    item.LookupMasterCalculatedFields.SetText("GroupDescription");
    f.dataset1.AddField("GroupDescription", TFieldType::ftString, 100, TFieldKind::fkCalculated);
    f.KVRFormEdit.CurrentId = id;
    f.IWAppFormRender();
    ASSERT_TRUE(f.KVRFormEdit.Started()) << fatal;
    EXPECT_EQ(f.dataset1.FieldByName("GroupDescription").AsString(), want) << id;
    f.Release();
    // The form still points at groups and dsGroups, which end with this round of the loop. Release
    // alone is not enough; the form has to be freed before they go.
    App().FreeReleasedForms();
  }
}

}  // namespace
}  // namespace kvr
