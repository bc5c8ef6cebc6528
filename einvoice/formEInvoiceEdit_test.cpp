// The register through the headless driver, on the entity schema: the menu
// rows' lists, the series restriction, the record form's tabs and on-demand
// loading, the related CFDIs of the company only, the read-only record, the
// cancellation request and the process server's cycle after it, the
// downloads, the e-mail through the back-end stand-in and a failing read.
#include "einvoice/formEInvoiceEdit.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.JWT.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "einvoice/KVREInvoiceForms.h"
#include "einvoice/formEInvoiceQuery.h"
#include "einvoice/formTemplatePDFViewer.h"
#include "standins/StandinProcess.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

// posix_spawn takes the child's environment as an argument, and RunProcessStandin hands it this
// one. It is declared outside the namespaces because it is the C library's global variable;
// declared inside kvr it would name a different symbol that nothing defines.
extern char** environ;

namespace kvr {
namespace {

using namespace web;
namespace fs = std::filesystem;

// Without KVR_REFERENCE_DIR the path is relative, so the tests then have to run from the directory
// that holds tests/.
std::string Sample(const std::string& relative) {
  const char* dir = std::getenv("KVR_REFERENCE_DIR");
  return standin_testing::ReadFile(fs::path(dir ? dir : "tests/fixtures/cfdi-reference") /
                                   "samples" / relative);
}

// For values placed in the text of kit.Exec and kit.Rows, which get no parameters here.
// SQLQuoteValue treats the content and this adds the enclosing quotes.
std::string Quote(const std::string& v) { return "'" + SQLQuoteValue(v) + "'"; }

// Shared ground of the register tests. Rows go straight into the database through Row;
// OpenMenuList or Open then sets the main form, starts a session and renders the first page; the
// test fires events through the driver and checks the form's datasets, the answer and, through
// Column, what the table now holds. Reading the table matters because the form's own dataset could
// show a value that was not written.
class RegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is not run, so nothing below happens without
    // a usable kit.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // SetUp runs for each test but the registration should happen once per process: a static local
    // is initialised on the first pass only. The comma expression gives it a value to hold.
    static bool registered = (RegisterEInvoiceForms(), true);
    (void)registered;
    // Without the variable the directory keeps the kit's setting; the download test checks whether
    // it is empty before it asks for a PDF or a spreadsheet.
    if (const char* t = std::getenv("KVR_CFDI_TEMPLATES")) kit.Server.CfdiTemplatesDirectory = t;
    for (const char* form : {"frmEInvoiceQueryIssued", "frmEInvoiceQueryReceived",
                             "frmEInvoiceQuery", "frmEInvoiceEdit"})
      kit.Letters(form, "AERC");  // C: the cancellation request
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
        "('c1','c1','Empresa Demo','EKU9003173C9')");
    // The tenant, as the process server finds the databases it works on.
    kit.Exec("DELETE FROM *globaldatabase*.[entities] WHERE [Id]='ekit000001'");
    // The id is fixed, so the delete above has to come first: a row left in the global database
    // would otherwise collide with this insert.
    kit.Exec(
        "INSERT INTO *globaldatabase*.[entities] "
        "([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
        "VALUES ('ekit000001','Kit'," +
        Quote(kit.EntityDatabase()) + ",0)");
  }
  // A register row; `extra` are further column/value pairs.
  void Row(const std::string& id, const std::string& type, const std::string& company = "c1",
           const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    // Names, marks and values grow together and must stay in the same order. An extra
    // {"Serie","A"} gives "[Id],[Company],[Type_Code],[Serie]", "?,?,?,?" and a fourth value "A".
    // The column name is pasted into the statement, the value is bound. The values run id,
    // company, type, while the function's parameters run id, type, company.
    std::string names = "[Id],[Company],[Type_Code]", marks = "?,?,?";
    TKVRSQLParams values{id, company, type};
    for (const auto& [n, v] : extra) {
      names += ",[" + n + "]";
      marks += ",?";
      values.Add(v);
    }
    TKVRQuery q("RegisterTest");
    // ASSERT_EQ returns from this helper, not from the calling test: a failed insert is reported,
    // yet the test goes on without the row.
    ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                         "INSERT INTO *database*.[electronic_invoice] (" + names +
                                             ") VALUES (" + marks + ")",
                                         values),
              "OK");
  }
  std::string Column(const std::string& id, const std::string& column) {
    auto r = kit.Rows("SELECT [" + column +
                      "] FROM *database*.[electronic_invoice] WHERE [Id]=" + Quote(id));
    // The marker tells an absent row from an empty column, which reads as "" (see the checks on
    // Cancel_User_Id and XML_Cancel).
    return r.empty() ? "<no row>" : r[0];
  }
  // The list of a menu row, as the menu opens it.
  TfrmEInvoiceQuery& OpenMenuList(const std::string& key,
                                  const std::string& databaseParameters = {}) {
    const TKVRMenuDispatchRow* row = FindMenuDispatchRow(key);
    // EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns a reference.
    EXPECT_NE(row, nullptr);
    // The kit keeps this factory beyond the call, so the row pointer is captured by value. The
    // menu row's settings are applied before the form is handed over; they are what makes one list
    // class show different type codes.
    kit.MainForm = [row](TIWApplication& app) -> TIWAppForm& {
      auto& list = app.CreateForm<TfrmEInvoiceQuery>();
      ApplyMenuFormSettings(list, row->Settings);
      return list;
    };
    // The order counts: the parameters belong to the session, so they can be set only once it
    // exists, and they must be there before the first page is rendered. As every call begins a new
    // session, a test continues with the reference from its latest call.
    d.NewSession();
    if (!databaseParameters.empty())
      kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet(databaseParameters);
    d.Page();
    // The cast to a reference throws when another form is active, so a list that did not open ends
    // the test here instead of giving wrong results later.
    return dynamic_cast<TfrmEInvoiceQuery&>(*d.ActiveForm());
  }
  std::set<std::string> ListedIds(TfrmEInvoiceQuery& list) {
    // A set, so neither order nor repeated ids show; the test of the sort order walks the dataset
    // itself. The dataset is left at its end.
    std::set<std::string> ids;
    for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next())
      ids.insert(list.dataset0.FieldByName("Id").AsString());
    return ids;
  }
  // A row opened by its id, as the list or the document editor opens it.
  TfrmEInvoiceEdit& Open(const std::string& id, const std::string& databaseParameters = {}) {
    // The id is copied into the factory, which outlives this call's arguments, and CurrentId is
    // set before the first render because it names the record to be read.
    kit.MainForm = [id](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TfrmEInvoiceEdit>();
      f.KVRFormEdit.CurrentId = id;
      return f;
    };
    d.NewSession();
    if (!databaseParameters.empty())
      kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet(databaseParameters);
    d.Page();
    return dynamic_cast<TfrmEInvoiceEdit&>(*d.ActiveForm());
  }
  // The "select" events take a page's position as text. Looking it up here spares the tests fixed
  // numbers, which would shift when a page is added. Pages that are not visible count too, and a
  // page of other tabs gives -1.
  int TabIndex(TIWTabs& tabs, Component& page) {
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) return static_cast<int>(i);
    return -1;
  }
  // The download an answer triggered, taken from the session.
  std::optional<PreparedDownload> Download(const EventAnswer& a) {
    // The marker "$/file/" is 7 characters long and a 32-character key follows it: found at 10,
    // the key is characters 17 to 48. An answer without the marker triggered no download and gives
    // nullopt.
    const auto p = a.Triggers.find("$/file/");
    if (p == std::string::npos) return std::nullopt;
    return d.App().TakeDownload(a.Triggers.substr(p + 7, 32));
  }
  std::string Alert() const { return d.App().Dialog() ? d.App().Dialog()->Text : std::string(); }
  // Runs one cycle of the process server program on the kit's databases and returns its exit code.
  // -1 stands for no KVR_PROCESS_STANDIN, a failed start, or an end by a signal; the caller asks
  // for 0, so each of these fails the test.
  int RunProcessStandin() {
    const std::string dbIni = kit.TempDir() + "process-db.ini";
    kit.WriteDbIni(dbIni);
    const char* program = std::getenv("KVR_PROCESS_STANDIN");
    if (!program) return -1;
    std::vector<std::string> args{program,  "--db-ini",   dbIni,
                                  "--once", "--temp-dir", kit.TempDir() + "process"};
    // The pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number, not -1, hence the comparison with 0. It does not search
    // PATH, so the variable has to hold the program's path.
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waiting also settles the database: the columns read after this call are those the finished
    // cycle left.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The kit must stay declared before the driver: members are built in this order and destroyed in
  // reverse, and the driver is built on the kit.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// Codes with * or ? are stored values like the others, not patterns. If "ECfdi33*" were matched as
// a pattern, "ECfdi33Xy" (r15) would turn up among the issued; it and "ECfdi3InR" (r16) belong to
// no list.
TEST_F(RegisterTest, EachMenuRowListsItsCompanysTypeCodesAsWholeValues) {
  const std::vector<std::string> types = {
      "ECfdi33In",  "ECfdi33Eg", "ECfdi33Tr", "ECfdi33No",  "ECfdi33Pa",  "ECfdi33*",
      "ECfdi32In",  "ECfdi32*",  "ECfdi20Eg", "ECfdi33InR", "ECfdi33PaR", "ECfdi?R",
      "ECfdi32EgR", "ECfdiRet",  "ECfdiRetR", "ECfdi33Xy",  "ECfdi3InR"};
  for (size_t i = 0; i < types.size(); ++i) Row("r" + std::to_string(i), types[i]);
  // Both codes are ones the lists of c1 accept, so the company condition alone keeps these two
  // rows out.
  Row("x1", "ECfdi33In", "c2");  // another company's
  Row("x2", "ECfdi33PaR", "c2");
  // Turns type codes into the ids the rows received by position: "ECfdi33Pa" is types[4] and so
  // "r4". A code that is not in types adds nothing and raises no error, so a misspelt one shows
  // only as a difference in the comparison.
  auto ids = [&](std::initializer_list<const char*> codes) {
    std::set<std::string> out;
    for (const char* c : codes)
      for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == c) out.insert("r" + std::to_string(i));
    return out;
  };
  const struct {
    const char* key;
    std::set<std::string> ids;
  } cases[] = {
      {"frmEInvoiceQueryIssued",
       ids({"ECfdi33In", "ECfdi33Eg", "ECfdi33Tr", "ECfdi33No", "ECfdi33Pa", "ECfdi33*",
            "ECfdi32In", "ECfdi32*", "ECfdi20Eg"})},
      {"frmEInvoiceQueryReceived", ids({"ECfdi33InR", "ECfdi33PaR", "ECfdi?R", "ECfdi32EgR"})},
      {"frmEInvoicePAIssued", ids({"ECfdi33Pa"})},
      {"frmEInvoicePAReceived", ids({"ECfdi33PaR"})},
      {"frmEInvoiceRetIssued", ids({"ECfdiRet"})},
      {"frmEInvoiceRetRIssued", ids({"ECfdiRetR"})},
  };
  for (const auto& c : cases) {
    auto& list = OpenMenuList(c.key);
    ASSERT_TRUE(list.KVRFormQuery.Started()) << c.key << " " << kit.Data(d.App()).FatalError;
    EXPECT_EQ(ListedIds(list), c.ids) << c.key;
    EXPECT_FALSE(list.AddOffered()) << "no row is made from the register";
  }
}

TEST_F(RegisterTest, TheListIsNewestFirstWithTheStatusIcons) {
  // Inserted as old, new, mid. The expected new, mid, old matches neither this order nor its
  // reverse, nor the ids sorted either way, so only the date can produce it.
  Row("old", "ECfdi33In", "c1", {{"DateTime", "2026-01-01 10:00:00"}, {"Status", "70"}});
  Row("new", "ECfdi33In", "c1", {{"DateTime", "2026-06-01 10:00:00"}, {"Status", "15"}});
  Row("mid", "ECfdi33In", "c1", {{"DateTime", "2026-03-01 10:00:00"}});
  auto& list = OpenMenuList("frmEInvoiceQueryIssued");
  std::vector<std::string> order;
  for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next())
    order.push_back(list.dataset0.FieldByName("Id").AsString());
  EXPECT_EQ(order, (std::vector<std::string>{"new", "mid", "old"}));
  EXPECT_EQ(list.gridDataQuery.Columns[0].Caption, "ST");
  EXPECT_EQ(list.gridDataQuery.Columns.back().Field, "Id");
  const std::string html = d.Page();
  EXPECT_NE(html.find("_grid_status_process_ok16.png"), std::string::npos) << "70";
  EXPECT_NE(html.find("_grid_status_edit16.png"), std::string::npos) << "a missing status reads 0";
  // A status the list does not know gets the same icon as 0.
  EXPECT_EQ(TfrmEInvoiceQuery::TIWCGJQGridOptionsColModel0GetImage("x"),
            TfrmEInvoiceQuery::TIWCGJQGridOptionsColModel0GetImage("0"));
}

TEST_F(RegisterTest, SeriesRestrictionAdministratorNoUnitsAndUnits) {
  // The unit added below refers to a series by its id, the register rows by its text. The
  // restriction therefore has to go from unit bu1 to series s1 to "A", which leaves a1; n1 has no
  // series and drops out as well.
  kit.Exec(
      "INSERT INTO *database*.[series] ([Id],[Company],[Serie]) VALUES "
      "('s1','c1','A'),('s2','c1','B')");
  Row("a1", "ECfdi33In", "c1", {{"Serie", "A"}});
  Row("b1", "ECfdi33In", "c1", {{"Serie", "B"}});
  Row("n1", "ECfdi33In", "c1");
  // The section carries the record form's class name although the list is what it restricts.
  const std::string on = "[TfrmEInvoiceEdit]\r\nSecurity_FilterSerie_BU=True\r\n";
  EXPECT_EQ(ListedIds(OpenMenuList("frmEInvoiceQueryIssued")),
            (std::set<std::string>{"a1", "b1", "n1"}))
      << "without the parameter";
  EXPECT_TRUE(ListedIds(OpenMenuList("frmEInvoiceQueryIssued", on)).empty())
      << "groups without business units";
  const auto groups =
      kit.Rows("SELECT [Group_Id] FROM *database*.[security_user_groups] WHERE [User_Id]='u1'");
  // The next statement uses groups[0], so the test must stop here if the user is in no group.
  ASSERT_FALSE(groups.empty());
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[Serie]) VALUES "
      "('bu1','c1','01','Norte','s1')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
      "VALUES "
      "('sgb1'," +
      Quote(groups[0]) + ",'bu1')");
  auto& list = OpenMenuList("frmEInvoiceQueryIssued", on);
  EXPECT_EQ(ListedIds(list), (std::set<std::string>{"a1"})) << "the series of the user's units";
  // The series condition has to be added to the list's own filter. Were it to replace that filter,
  // rows of other companies with series A would appear.
  EXPECT_NE(list.KVRFormQuery.QueryFilter.Text().find("[Company]='*company*'"), std::string::npos)
      << "the company and type filter stays";
  EXPECT_EQ(list.KVRFormQuery.QueryFilter.Text().find("u1"), std::string::npos)
      << "the user's id is bound";

  // The parameter and the unit are still in place, so the return of b1 and n1 comes from the
  // administrator flag alone. The sign-in precedes the opening because the list runs in a new
  // session.
  testkit::TKitUser admin = kit.User();
  admin.Administrator = true;
  kit.SignIn(admin);
  EXPECT_EQ(ListedIds(OpenMenuList("frmEInvoiceQueryIssued", on)),
            (std::set<std::string>{"a1", "b1", "n1"}));
}

TEST_F(RegisterTest, TheRecordFormShowsTheRowReadOnlyWithItsTabsAndAddress) {
  // Source_Text holds Correo twice: blank in the first section, with surrounding blanks in the
  // second. The address expected below shows that the blank one is passed over and the other is
  // trimmed.
  Row("e1", "ECfdi33In", "c1",
      {{"Source_Type", "SIIn1"},
       {"Status", "70"},
       {"Serie", "A"},
       {"Number", "7"},
       {"UUID", "U-1"},
       {"Source_Text",
        "[Comprobante]\r\nCorreo=  \r\n[Extras]\r\nCorreo= cliente@x.example \r\n"}});
  auto& f = Open("e1");
  ASSERT_TRUE(f.KVRFormEdit.Started()) << kit.Data(d.App()).FatalError;
  EXPECT_EQ(f.tabsPager.Pages()[f.tabsPager.ActivePage], &f.tabFactura);
  std::vector<std::string> captions;
  for (Component* p : f.tabsPager.Pages())
    if (p->Visible) captions.push_back(dynamic_cast<TIWTabPage*>(p)->Caption);
  // Guards the range of six built next, which would run past the end of a shorter list. Further
  // visible tabs may follow the six.
  ASSERT_GE(captions.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 6),
            (std::vector<std::string>{"Factura", "CFDIs Relacionados", "Cuadrícula", "XML Addenda",
                                      "Complementos", "Log"}));
  EXPECT_EQ(f.ediSendToEmail.Text, "cliente@x.example");
  EXPECT_EQ(f.cboLog.Selected, "Archivo Origen");
  // The casts give the list a single element type; the buttons' own types need not agree.
  for (Component* b :
       {static_cast<Component*>(&f.btnToolBarPost), static_cast<Component*>(&f.btnToolBarDelete),
        static_cast<Component*>(&f.btnToolBarApprove),
        static_cast<Component*>(&f.btnToolBarCloneMainRecord)})
    EXPECT_FALSE(b->Enabled) << b->Name();
  EXPECT_TRUE(f.btnToolBarCancel.Enabled);
  // A forged save changes nothing.
  d.Set("ediSerie", "Z");
  // The button is disabled, but the driver sends the click as a request made by hand could. Both
  // the table and the record in memory are then checked.
  d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(Column("e1", "Serie"), "A");
  EXPECT_TRUE(f.dataset1.FieldByName("Serie").AsString() == "A");

  // The address box stays empty without a source text, and the extra
  // security turns it off for a user without "1".
  Row("e2", "ECfdi33In", "c1");
  auto& g = Open("e2", "[TfrmEInvoiceEdit]\r\nediSendToEmail_SetSecurityExtra1=TRUE\r\n");
  // The kit grants the letters AERC, which lack "1", so the box is off for that reason and not
  // because it is empty.
  EXPECT_EQ(g.ediSendToEmail.Text, "");
  EXPECT_FALSE(g.ediSendToEmail.Enabled);
}

TEST_F(RegisterTest, CancellationRequestFrom70OnlyAndTheProcessServerCarriesItOut) {
  // The rows cover what decides a request: c70 may be cancelled, c71 is past that status, and pay
  // has the right status but is payroll.
  Row("c70", "ECfdi33In", "c1",
      {{"Source_Type", "SIIn1"},
       {"Status", "70"},
       {"UUID", "AAAA-70"},
       {"Sender_TaxId", "EKU9003173C9"}});
  Row("c71", "ECfdi33In", "c1", {{"Source_Type", "SIIn1"}, {"Status", "71"}, {"UUID", "AAAA-71"}});
  Row("pay", "ECfdi33No", "c1", {{"Source_Type", "PYIn1"}, {"Status", "70"}});
  auto& f = Open("c70");
  ASSERT_TRUE(f.btnToolBarCancel.Enabled);
  ASSERT_EQ(d.Fire("btnToolBarCancel", "click").Status, 200);
  EXPECT_EQ(d.App().Dialog()->Text, "¿Desea cancelar el documento actual?");
  // The click on the button only asks; the status is written when the question is answered with
  // yes.
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Column("c70", "Status"), "15");
  EXPECT_EQ(f.dataset1.FieldByName("Status").AsString(), "15") << "the record shows it";
  EXPECT_EQ(Column("c70", "Cancel_User_Id"), "") << "the register's request writes no user";
  d.Page();
  EXPECT_FALSE(f.btnToolBarCancel.Enabled) << "15 shows the button off";

  auto& g = Open("c71");
  // The button is on at 71, so its state does not protect the row. That confirming leaves 71 is
  // the work of the handler, which acts on 70 alone.
  ASSERT_TRUE(g.btnToolBarCancel.Enabled);
  d.Fire("btnToolBarCancel", "click");
  d.Confirm(true);
  EXPECT_EQ(Column("c71", "Status"), "71") << "confirming at 71 changes nothing";

  // A row that moved on meanwhile keeps its status: the update asks for 70.
  Row("c70b", "ECfdi33In", "c1", {{"Source_Type", "SIIn1"}, {"Status", "70"}});
  Open("c70b");
  d.Fire("btnToolBarCancel", "click");
  // Written between the question and the answer, past the form, which opened the row at 70. A
  // check on the form's copy would let the request through; the condition in the update finds 72
  // and changes no row.
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [Status]=72 WHERE [Id]='c70b'");
  d.Confirm(true);
  EXPECT_EQ(Column("c70b", "Status"), "72");

  // This row's status is 70, as c70's was, so it is not the status that turns the button off.
  EXPECT_FALSE(Open("pay").btnToolBarCancel.Enabled) << "payroll never";

  // At this point c70 is at 15, c71 at 71, c70b at 72 and pay at 70. The cycle has to pick up c70
  // and take it to 75, and leave c71 alone with no cancellation XML.
  ASSERT_EQ(RunProcessStandin(), 0);
  EXPECT_EQ(Column("c70", "Status"), "75");
  EXPECT_EQ(Column("c70", "Status_SAT"), "Cancelado");
  EXPECT_NE(Column("c70", "XML_Cancel").find("<UUID>AAAA-70</UUID>"), std::string::npos);
  EXPECT_EQ(Column("c71", "Status"), "71");
  EXPECT_EQ(Column("c71", "XML_Cancel"), "");
}

TEST_F(RegisterTest, ACancellationRequestIsAllOrNothing) {
  Row("c70", "ECfdi33In", "c1", {{"Source_Type", "SIIn1"}, {"Status", "70"}, {"UUID", "AAAA-70"}});
  // The helper gets the steps as functions and decides itself when to run them: Arrange opens the
  // record and returns its session, Event is the click together with the confirmation. One write
  // is expected, so a second statement added to the request makes this test fail and has to be
  // counted here.
  testkit::TAllOrNothing e;
  e.Tables = {"electronic_invoice"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("c70");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarCancel"); };
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 1);
  EXPECT_EQ(Column("c70", "Status"), "15");
}

TEST_F(RegisterTest, LinesLoadOnceRelatedCfdisOfTheCompanyAndPayments) {
  Row("p1", "ECfdi33Pa", "c1", {{"Source_Type", "PAIn1"}, {"Status", "70"}});
  Row("i1", "ECfdi33In", "c1",
      {{"UUID", "UUID-OWN"}, {"Serie", "A"}, {"Sender_TaxId", "EKU9003173C9"}});
  // UUID-OTHER exists in the register, but under company c2 with series Z. A lookup without the
  // company would show "Z" for relation r2; the right result keeps the relation in the list with
  // an empty series.
  Row("o1", "ECfdi33In", "c2", {{"UUID", "UUID-OTHER"}, {"Serie", "Z"}});
  kit.Exec(
      "INSERT INTO *database*.[electronic_invoice_cfdis_relacionados] "
      "([Id],[company],[electronic_invoice_id],"
      "[TipoRelacion],[uuid]) VALUES "
      "('r1','c1','p1','04','UUID-OWN'),('r2','c1','p1','01','UUID-OTHER')");
  kit.Exec(
      "INSERT INTO *database*.[electronic_invoice_detail] "
      "([Id],[Company],[Electronic_Invoice_Id],[Line],"
      "[Cantidad],[Description],[Importe]) VALUES "
      "('d1','c1','p1',1,1,'Pago',0),('d2','c1','p1',2,2,'Otro',5)");
  kit.Exec(
      "INSERT INTO *database*.[electronic_invoice_pago_master] "
      "([Id],[Company],[electronic_invoice_id],"
      "[FechaPago],[Monto],[MonedaP]) VALUES ('m1','c1','p1','2026-12-01 12:00:00',4872,'MXN')");
  // A payment's documents hang on the payment (m1), not on the register row, so they can be read
  // only once a payment is chosen.
  kit.Exec(
      "INSERT INTO *database*.[electronic_invoice_pago_detail] ([Id],[Company],"
      "[Electronic_invoice_pago_master_id],[IdDocumento],[ImpPagado]) VALUES "
      "('pd1','c1','m1','UUID-OWN',4872)");
  auto& f = Open("p1");
  ASSERT_EQ(f.datasetRelacionados.RecordCount(), 2);
  for (f.datasetRelacionados.First(); !f.datasetRelacionados.Eof(); f.datasetRelacionados.Next()) {
    const std::string uuid = f.datasetRelacionados.FieldByName("uuid").AsString();
    EXPECT_EQ(f.datasetRelacionados.FieldByName("Serie").AsString(), uuid == "UUID-OWN" ? "A" : "")
        << uuid << ": looked up in the company's own register";
  }
  EXPECT_EQ(f.ItemsLoads, 0) << "the lines wait for their tab";
  const std::string cuadricula = std::to_string(TabIndex(f.tabsPager, f.tabCuadricula));
  // To the tab, away and back: two visits but one read, because the second finds the dataset
  // filled.
  d.Fire("tabsPager", "select", cuadricula);
  d.Fire("tabsPager", "select", "0");
  d.Fire("tabsPager", "select", cuadricula);
  EXPECT_EQ(f.ItemsLoads, 1) << "Cuadrícula loaded once";
  EXPECT_EQ(f.datasetItems.RecordCount(), 2);

  d.Fire("tabsPager", "select", std::to_string(TabIndex(f.tabsPager, f.tabComplementos)));
  // No payment was clicked in the grid before this; the page has to choose the first one itself to
  // have documents to show.
  d.Fire("TabPagos", "select", std::to_string(TabIndex(f.TabPagos, f.tabPago)));
  EXPECT_EQ(f.GridPago.SelectedKey, "m1") << "the first payment is chosen";
  EXPECT_EQ(f.datasetPagosDetail.RecordCount(), 1);
  EXPECT_EQ(f.datasetPagosDetail.FieldByName("IdDocumento").AsString(), "UUID-OWN");

  // Same type as p1 but without payments, so there is nothing to choose and the selection has to
  // fall back to the grid's page.
  Row("p2", "ECfdi33Pa", "c1");
  auto& g = Open("p2");
  d.Fire("tabsPager", "select", std::to_string(TabIndex(g.tabsPager, g.tabComplementos)));
  d.Fire("TabPagos", "select", std::to_string(TabIndex(g.TabPagos, g.tabPago)));
  EXPECT_EQ(g.TabPagos.Pages()[g.TabPagos.ActivePage], &g.tabCuadriculaPago)
      << "no payments: the grid's page";
}

TEST_F(RegisterTest, DownloadsXmlWithOrWithoutAddendaLogTextsAndPdf) {
  const std::string xml = Sample("cfdiutils/cfdi33-valid.xml");
  std::string withAddenda = xml;
  // The closing tag is 19 characters long and is replaced by the addenda plus the same tag, so the
  // result stays well formed. rfind takes the last occurrence, the end of the document.
  withAddenda.replace(withAddenda.rfind("</cfdi:Comprobante>"), 19,
                      "<cfdi:Addenda><ext:Pedido "
                      "xmlns:ext=\"urn:x\">addenda</ext:Pedido></cfdi:Addenda></cfdi:Comprobante>");
  Row("x1", "ECfdi33In", "c1",
      {{"XML", xml},
       {"XML_Addenda", withAddenda},
       {"Source_Text", "[Comprobante]\r\nSerie=A\r\n"},
       {"Validation", "<Validacion/>"}});
  Row("x2", "ECfdiRetR", "c1", {{"XML", Sample("cfdiutils/retenciones/retenciones10.xml")}});
  Open("x1");
  // The row has neither series nor number, so the file name can only come from the XML itself.
  auto got = Download(d.Fire("btnDownloadXML", "click"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->FileName, "A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894.xml");
  EXPECT_EQ(got->Content, "\xEF\xBB\xBF" + NormalizeLinesCrLf(xml))
      << "UTF-8 with its mark, CR LF lines";
  d.SetChecked("chkAddendaMail", true);
  got = Download(d.Fire("btnDownloadXML", "click"));
  ASSERT_TRUE(got);
  // The check box changes the content, not the name.
  EXPECT_EQ(got->FileName, "A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894.xml");
  EXPECT_EQ(got->Content, "\xEF\xBB\xBF" + NormalizeLinesCrLf(withAddenda));

  // The names are built from the column, the record's id and an extension. The download is a zip
  // with the same stem: "Source_Textx1.INI" arrives in "Source_Textx1.zip".
  const struct {
    const char* item;
    const char* entry;
    std::string text;
  } logs[] = {{"Archivo Origen", "Source_Textx1.INI", "[Comprobante]\r\nSerie=A\r\n"},
              {"Validación", "Validationx1.xml", "<Validacion/>"},
              {"XML Cancelación", "XML_Cancelx1.xml", ""}};
  auto& form = dynamic_cast<TfrmEInvoiceEdit&>(*d.ActiveForm());
  d.Fire("tabsPager", "select", std::to_string(TabIndex(form.tabsPager, form.tabLog)));
  for (const auto& l : logs) {
    d.Set("cboLog", l.item);
    got = Download(d.Fire("btnDownloadLog", "click"));
    ASSERT_TRUE(got) << l.item;
    EXPECT_EQ(got->FileName,
              std::string(l.entry).substr(0, std::string(l.entry).rfind('.')) + ".zip");
    TKVRMemoryStream zip(got->Content), entry;
    // Unzipping may fail only where the expected text is empty, as for a row without a
    // cancellation; the entry must then still read as empty.
    ASSERT_TRUE(UnzipFirstEntryRewind(zip, entry) || l.text.empty()) << l.item;
    EXPECT_EQ(entry.Data(), l.text) << l.item;
  }
  d.Fire("tabsPager", "select", std::to_string(TabIndex(form.tabsPager, form.tabXMLAddenda)));
  got = Download(d.Fire("btnXMLAddendaDownload", "click"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->FileName, "XMLAddendax1.zip");

  d.Fire("tabsPager", "select", std::to_string(TabIndex(form.tabsPager, form.tabFactura)));
  // Printing needs the templates, so this part is left out when no directory is set; the checks
  // before and after it run either way.
  if (!kit.Server.CfdiTemplatesDirectory.empty()) {
    got = Download(d.Fire("btnDownloadPDF", "click"));
    ASSERT_TRUE(got) << "the default template prints it";
    EXPECT_EQ(got->FileName, "A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894.pdf");
    EXPECT_EQ(got->Content.rfind("%PDF", 0), 0u);
    got = Download(d.Fire("btnDownloadXls", "click"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->FileName, "A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894.xlsx");
  }
  // Printing and zipping may use temporary files, but none may outlive its request. The iterator
  // lists whatever is left, so the failure names it.
  for (const auto& e : fs::directory_iterator(kit.Server.TempDirectory))
    ADD_FAILURE() << "left in the temporary folder: " << e.path();
}

TEST_F(RegisterTest, AFailingLogReadShowsItsReasonAndLogsTheStatementWhole) {
  Row("l1", "ECfdi33In", "c1");
  auto& f = Open("l1");
  d.Fire("tabsPager", "select", std::to_string(TabIndex(f.tabsPager, f.tabLog)));
  // The session now works on a database that does not exist.
  auto& s = kit.Data(d.App()).KVRUserSession();
  // The token is changed after the record and its tab are open, so the failure falls on the read
  // made for the download. The global database is set again so that the entity database is the one
  // that does not exist.
  ASSERT_TRUE(s.SetJWTToken(testkit::TFormsTestKit::Token(kit.User(), "kvrmissing")));
  s.SetGlobalDatabase(kit.GlobalDatabase());
  const size_t before = s.LogErrors.size();
  const EventAnswer a = d.Fire("btnDownloadLog", "click");
  EXPECT_EQ(a.Triggers.find("$/file/"), std::string::npos) << "nothing is sent";
  // Makes sure that this click added an entry; back() below would otherwise look at an older error
  // or at an empty list.
  ASSERT_GT(s.LogErrors.size(), before);
  EXPECT_NE(s.LogErrors.back().find(" SQL:"), std::string::npos) << s.LogErrors.back();
  EXPECT_NE(a.Oob.find("Error"), std::string::npos);
  EXPECT_EQ(a.Oob.find("SQL:"), std::string::npos) << "the notice stops before the statement";
}

TEST_F(RegisterTest, MailGoesThroughTheBackEndWithTheCfdiFiles) {
  const std::string dbIni = kit.TempDir() + "standin-db.ini";
  kit.WriteDbIni(dbIni);
  // The back end runs as long as this object lives, so it must exist before its Host() is asked
  // for and stay until the mail has been checked.
  standin_testing::StandinProcess standin("", dbIni);
  kit.Server.CFDIMailFrom = "cfdi@empresa.example";
  // The double quotes in Serie and Sender_Name have to get through the request intact: pasted in
  // without escaping they would end a quoted text early. The attachments still take their name
  // from the XML, where the series is A.
  Row("m1", "ECfdi33In", "c1",
      {{"XML", Sample("cfdiutils/cfdi33-valid.xml")},
       {"Serie", "A\"1"},
       {"Number", "167"},
       {"Sender_Name", "Escuela \"Kemper\""},
       {"Receptor_Name", "Carlos"}});
  Open("m1");
  auto& s = kit.Data(d.App()).KVRUserSession();
  // Host and token are set after Open, because they belong to the session that Open starts.
  s.RestClient().SetHost(standin.Host());
  const std::int64_t now = std::time(nullptr);
  // Signed with the key the back end checks, and valid for 600 seconds: issued at 1000 it ends at
  // 1600. It names the kit's entity database, where row m1 is.
  s.RestClient().SetBearerToken(KVRJWTSignHS256(
      "{\"TokenType\":\"UserFrontEnd\",\"User\":\"ana\",\"UserId\":\"u1\",\"EntityDatabase\":" +
          JsonQuote(kit.EntityDatabase()) + ",\"CompanyId\":\"c1\",\"iat\":" + std::to_string(now) +
          ",\"exp\":" + std::to_string(now + 600) + "}",
      standin_testing::kTokenKey));
  d.Set("ediSendToEmail", "   ");
  d.Fire("btnSendUserPass", "click");
  // The outbox may not exist before the first mail. exists has to be asked first, since is_empty
  // throws on a path that is not there.
  EXPECT_FALSE(fs::exists(standin.Outbox()) && !fs::is_empty(standin.Outbox()))
      << "blanks send nothing";
  d.Set("ediSendToEmail", "carlos@cliente.example");
  ASSERT_EQ(d.Fire("btnSendUserPass", "click").Status, 200);
  std::vector<fs::path> mails;
  if (fs::exists(standin.Outbox()))
    for (const auto& e : fs::directory_iterator(standin.Outbox())) mails.push_back(e.path());
  // Exactly one, so this also confirms that the blank address sent nothing.
  ASSERT_EQ(mails.size(), 1u);
  const std::string eml = standin_testing::ReadFile(mails[0]);
  EXPECT_NE(eml.find("carlos@cliente.example"), std::string::npos);
  EXPECT_NE(eml.find("cfdi@empresa.example"), std::string::npos);
  EXPECT_NE(eml.find("A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894.xml"), std::string::npos);
  EXPECT_NE(eml.find("A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894.pdf"), std::string::npos);
  for (const auto& e : fs::directory_iterator(kit.Server.TempDirectory))
    ADD_FAILURE() << "left in the temporary folder: " << e.path();
}

TEST_F(RegisterTest, PdfViewerPageServesTheFileFromMemoryOnceAndLeavesNothingOnDisk) {
  // In the file name #, +, @ and % each become Z. The # in the folder "deliv#1" stays, as changing
  // it would point to another folder.
  EXPECT_EQ(TfrmTemplatePDFViewer::SafePdfPath("/srv/deliv#1/a#b+c@d%e.pdf"),
            "/srv/deliv#1/aZbZcZdZe.pdf")
      << "the file's name, not its folder";
  EXPECT_EQ(TfrmTemplatePDFViewer::SafePdfPath("/srv/deliv/plain.pdf"), "/srv/deliv/plain.pdf");
  auto& list = OpenMenuList("frmEInvoiceQueryIssued");
  auto& stack = kit.Data(d.App()).GKVRIWFormsManager;
  const std::string folder = kit.TempDir() + "delivery/";
  fs::create_directories(folder);
  const std::string pdf = "%PDF-1.4 prueba";
  // The stream is a temporary that is destroyed, and so closed and flushed, at the end of this
  // statement; the page can then read the whole file.
  std::ofstream(folder + "a#b+c@d%e.pdf", std::ios::binary) << pdf;
  auto& page = d.App().CreateForm<TfrmTemplatePDFViewer>();
  stack.Push(page);
  page.Show();
  // Set before the first render, which is when the page renames the file, loads it into memory and
  // removes it from the folder.
  page.FPDFFileName = folder + "a#b+c@d%e.pdf";
  const std::string html = d.Page();
  EXPECT_EQ(page.FPDFFileName, folder + "aZbZcZdZe.pdf") << "moved to a name the address can carry";
  ASSERT_EQ(page.viewerPDF.URL.rfind("$/cache/", 0), 0u);
  EXPECT_NE(html.find("data-kvr-pdf=\"" + page.viewerPDF.URL + "\""), std::string::npos);
  // "$/cache/" is 8 characters long; what follows is the key of the copy in memory.
  const auto cached = d.App().CachedFile(page.viewerPDF.URL.substr(8));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->Content, pdf);
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing stays in the delivery folder";
  const std::string url = page.viewerPDF.URL;
  // The file on disk is gone by now, so this render can only work from the copy, under the same
  // address.
  d.Page();
  EXPECT_EQ(page.viewerPDF.URL, url) << "a later render registers nothing again";
  EXPECT_EQ(d.App().CachedFileCount(), 1u);
  EXPECT_TRUE(page.started);
  // "Cambiar Tema" switches the page between its light and dark colours.
  EXPECT_EQ(html.find("kvr-theme-dark"), std::string::npos);
  // The first click has to give the dark page and the second the light one again, so the setting
  // toggles and is not just switched on.
  for (const bool dark : {true, false}) {
    ASSERT_EQ(d.Fire("btnCambiarTema", "click").Status, 200);
    EXPECT_EQ(d.Page().find("class=\"kvr-tabs kvr-theme-dark\"") != std::string::npos, dark);
  }
  EXPECT_EQ(page.viewerPDF.URL, url) << "the file stays shown";
  d.Fire("btnToolBarBack", "click");
  // The copy has to be released with its page, or a session would gather one for each document
  // viewed.
  EXPECT_EQ(d.App().CachedFileCount(), 0u) << "the copy goes with the page";
  EXPECT_EQ(d.ActiveForm(), &list);

  auto& empty = d.App().CreateForm<TfrmTemplatePDFViewer>();
  stack.Push(empty);
  empty.Show();
  EXPECT_NE(d.Page().find("kvr-pdf-empty"), std::string::npos) << "no file: an empty viewer";
}

// The buyer-addenda capture as its subsystem will register it: an edit form
// opened on the register row.
class TFakeAddendas : public TfrmTemplateEdit3 {
 public:
  // The form reads the same register row as the record form, by the id it is given, which lets the
  // test check that the id was passed on.
  explicit TFakeAddendas(TIWApplication& app) : TfrmTemplateEdit3(app, "frmTemplateAddendas") {
    KVRFormEdit.MasterSQL.SetText(
        "SELECT [Id],[Company],[XML_Addenda] FROM *database*.[electronic_invoice] WHERE *filter*");
    KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
    AddTab("tabAddenda", "Addenda", true);
  }
  // Returns the name the test registers the form under, which is not the name of this C++ class.
  std::string ClassName() const override { return "TfrmTemplateAddendas"; }
};

TEST_F(RegisterTest, GenerarOpensTheAddendaCaptureAndTheRecordShowsItsAddendaAfterwards) {
  Row("a1", "ECfdi33In", "c1", {{"XML", Sample("cfdiutils/cfdi33-valid.xml")}});
  auto& f = Open("a1");
  d.Fire("tabsPager", "select", std::to_string(TabIndex(f.tabsPager, f.tabXMLAddenda)));
  // Runs before the registration further down, while the class is still unknown. Nothing was
  // opened, so the refresh flag must stay off; otherwise the next render would read the row again
  // for no reason.
  const EventAnswer none = d.Fire("btnAddenda", "click");
  EXPECT_NE(none.Oob.find("Módulo no disponible"), std::string::npos)
      << "until the addenda subsystem lands";
  EXPECT_FALSE(f.PleaseRefresh);
  EXPECT_EQ(d.ActiveForm(), &f);

  RegisterForm<TFakeAddendas>("TfrmTemplateAddendas");
  d.Fire("btnAddenda", "click");
  auto* capture = dynamic_cast<TFakeAddendas*>(d.ActiveForm());
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->KVRFormEdit.CurrentId, "a1");
  EXPECT_TRUE(f.PleaseRefresh);
  // Does what a capture would have saved, past the record form, whose memo can therefore show the
  // new text only by reading the row again.
  kit.Exec(
      "UPDATE *database*.[electronic_invoice] SET [XML_Addenda]='<addenda/>', "
      "[XML_Addenda_Type]='Walmart' "
      "WHERE [Id]='a1'");
  // Going back shows the record again. The flag set at the opening makes it read the row, and is
  // then cleared so that later renders do not repeat the read.
  d.Fire("btnToolBarBack", "click");
  EXPECT_EQ(d.ActiveForm(), &f);
  EXPECT_FALSE(f.PleaseRefresh);
  EXPECT_EQ(f.memoXMLAddenda.Value(), "<addenda/>") << "the record was read again";
  // The registration is not tied to the session; left in place, it would let later tests in the
  // process open this form where they expect the notice.
  UnregisterFormClass("TfrmTemplateAddendas");
}

}  // namespace
}  // namespace kvr
