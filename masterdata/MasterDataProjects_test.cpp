// Projects, their tasks and activities on the forms test kit: the project
// numbering (one number per project, also from two sessions at once), the
// status of new projects, the description lock, the delete guard, the clone
// with its tasks, "Desaprobar" and "Enviar a SS" (each activity's line and
// its document in one step), the activity list's own-activities rule, the
// activity editor's defaults, approval and task pick, the task picker's
// project filter; then cost centres, agreements and the CRM forms.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/session/KVR.ServerController.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/KVRMasterDataForms.h"
#include "masterdata/KVRProjectsMasterDataForms.h"
#include "masterdata/formActivitiesHistoryEdit.h"
#include "masterdata/formActivitiesHistoryQuery.h"
#include "masterdata/formAgreements.h"
#include "masterdata/formCRMCatalogues.h"
#include "masterdata/formCostCenters.h"
#include "masterdata/formGroupCodes.h"
#include "masterdata/formMessages.h"
#include "masterdata/formProjectsEdit.h"
#include "masterdata/formProjectsQuery.h"
#include "masterdata/formProjectsTasksQuery.h"
#include "masterdata/formSalesOpportunities.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Both inputs are read by their leading digits: "3x" counts as 3 and "41 de" as 41, which gives
// "3-0041" and the next counter 42. The counter is padded to four digits and a longer one keeps
// its last four, so 12345 gives "12-2345" while the next counter is still 12346. An empty counter
// counts as 0. A prefix that is zero, negative, empty or does not begin with a digit gives no
// number, and neither does a negative counter; number and next are then both empty.
TEST(ProjectsRules, TheProjectNumberOfPrefixAndCounter) {
  struct Case {
    const char *prefix, *counter;
    bool numbered;
    const char *number, *next;
  } cases[] = {{"12", "7", true, "12-0007", "8"},
               {"12", "0007", true, "12-0007", "8"},
               {"3x", "41 de", true, "3-0041", "42"},
               {"12", "12345", true, "12-2345", "12346"},
               {"12", "", true, "12-0000", "1"},
               {"0", "7", false, "", ""},
               {"", "7", false, "", ""},
               {"A1", "7", false, "", ""},
               {"12", "-1", false, "", ""},
               {"-4", "7", false, "", ""}};
  for (const auto& k : cases) {
    std::string number, next;
    EXPECT_EQ(ProjectNumber(k.prefix, k.counter, number, next), k.numbered)
        << k.prefix << "/" << k.counter;
    EXPECT_EQ(number, k.number) << k.prefix << "/" << k.counter;
    EXPECT_EQ(next, k.next) << k.prefix << "/" << k.counter;
  }
}

TEST(ProjectsRules, EntityListsAndBoundSearches) {
  // An entity matches only as a whole entry of the list, with commas, blanks and semicolons as
  // separators. So "e1" is not found in "e10,e11", and an empty list or an empty entity matches
  // nothing.
  EXPECT_TRUE(EntityListed("e1", "e1"));
  EXPECT_TRUE(EntityListed("e0, e1", "e1"));
  EXPECT_TRUE(EntityListed("e0 e1;e2", "e2"));
  EXPECT_FALSE(EntityListed("e10,e11", "e1"));
  EXPECT_FALSE(EntityListed("", "e1"));
  EXPECT_FALSE(EntityListed("e1", ""));
  GridQuery q;
  // Three rules go in and two conditions come out: "Unknown" has no entry in the column map and is
  // dropped. Column names come from the map alone, and the typed values travel as parameters, not
  // as SQL text.
  q.Rules = {{"Subject", "cn", "50%' OR 1=1 --"}, {"Unknown", "eq", "x"}, {"Hours", "ge", "2"}};
  TKVRSQLParams values;
  const std::string cond =
      BoundGridSearch(q, {{"Subject", "AH.[Subject]"}, {"Hours", "AH.[Hours]"}}, values);
  EXPECT_EQ(cond, "((AH.[Subject] LIKE ? ESCAPE '!') AND (AH.[Hours]>=?))");
  ASSERT_EQ(values.Values().size(), 2u);
  // A "%" typed by the user is escaped with "!" so that it matches itself. The outer "%" signs are
  // the ones the "contains" operator adds, which is why 50%' becomes %50!%' inside the bound
  // value.
  EXPECT_EQ(values.Values()[0].AsString(), "%50!%' OR 1=1 --%");
  EXPECT_EQ(values.Values()[1].AsString(), "2");
  TKVRSQLParams none;
  // Without rules the condition is an empty text, not a condition that is always true.
  EXPECT_EQ(BoundGridSearch({}, {{"Subject", "AH.[Subject]"}}, none), "");
}

TEST(ProjectsRules, GridImagesAreNamedUnderFiles) {
  struct Case {
    const char *status, *image;
  } cases[] = {{"10", "_grid_status_edit_ok16.png"},
               {"0", "_grid_status_edit16.png"},
               {"", "_grid_status_edit16.png"},
               {"x", "_grid_status_edit16.png"}};
  // Only status 10 gets the "ok" image; an empty status and one that is no number fall back to the
  // plain edit image, the same as 0.
  for (const auto& k : cases) EXPECT_EQ(GridStatusImage(k.status), k.image) << k.status;
  EXPECT_EQ(GridImage(LinkSourceImage("Tag")), "_grid_tags.png");
  EXPECT_EQ(GridImage(""), "");
}

class ProjectsTest : public ::testing::Test {
 protected:
  // Fills the tables from scratch for each test. The rows are chosen in pairs: one that satisfies
  // a rule and a neighbour that breaks it in one respect, so changing a value here can empty a
  // test of its meaning without making it fail.
  void SetUp() override {
    // GTEST_SKIP in SetUp also keeps the test body from running, so the bodies can count on a
    // working kit.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterMasterDataForms();
    // Numbering and the description lock are settings of the server, not of a table. They start
    // out empty, and a test that needs one names the entity itself.
    kit.Server.ProjectsNumberingEntities.clear();
    kit.Server.ProjectsDescriptionLockEntities.clear();
    Letters("AEIDFVRX0");
    // User_Field9 holds the project number's prefix and User_Field10 its counter, so the first
    // number taken here is "12-0007" and the counter then stands at 8.
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[User_Field9],[User_Field10]) "
        "VALUES ('c1','c1','12','7')");
    // The partners cover the label and user rules: cust1 has a code and cust2 has none, while emp1
    // and emp2 are tied to the logins u1 and u2. Only emp1 has a project rate, the one that new
    // activities take over.
    kit.Exec(
        "INSERT INTO *database*.[contacts_legal_entities] "
        "([Id],[Company],[Code],[Name],[Login_User_Id],[Project_Rate_Id],[Role_Projects]) VALUES "
        "('cust1','c1','C01','Cliente Uno','','',0),('cust2','c1','','Sin Código','','',0),"
        "('emp1','c1','E01','Ana Ruiz','u1','rt1',1),('emp2','c1','E02','Otro','u2','',1)");
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
        "('bu1','c1','MTZ','Matriz')");
    // p1 has a customer with a code and a business unit, p2 a customer without a code and no
    // business unit. p9 belongs to company c2 and must stay out of the lists of c1.
    kit.Exec(
        "INSERT INTO *database*.[projects] "
        "([Id],[Company],[Code],[Description],[Customer_Supplier_Contact_Legal_Entity_Id],"
        "[Business_Unit_Id]) VALUES ('p1','c1','P1','Proyecto Uno','cust1','bu1'),"
        "('p2','c1','','Proyecto Dos','cust2',''),('p9','c2','P9','Ajeno','','')");
    kit.Exec(
        "INSERT INTO *database*.[projects_tasks] ([Id],[Company],[Project_Id],[Description]) "
        "VALUES "
        "('t1','c1','p1','Análisis'),('t2','c1','p1','Desarrollo'),('t3','c1','p2','Pruebas')");
    // The item carries one filled and one empty tax of each sort, which lets the tests tell a
    // copied empty column from one that was not written.
    kit.Exec(
        "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],[Currency_Id],"
        "[Tax_Sales1_Id],[Tax_Sales2_Id],[Tax_Retention1_Id],[Tax_Retention2_Id],"
        "[GL_Account_Sales]) VALUES ('it1','c1','SERV','Servicio','mxn','iva','','isr','','401')");
    // rt1 leads to an item and rt2 does not. A line billed at rt2 therefore has a price but
    // nothing from the items table.
    kit.Exec(
        "INSERT INTO *database*.[projects_rates] ([Id],[Company],[Description],[Rate],"
        "[Invoice_Item_Id]) VALUES ('rt1','c1','Hora consultor',500,'it1'),"
        "('rt2','c1','Hora sin producto',300,'')");
    // Only ss12 can receive activities. Each of the others fails on one point: ss13 on its
    // company, ss14 on its status 10 and fa15 on its type.
    kit.Exec(
        "INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],"
        "[Status]) VALUES ('ss12','c1','SS',12,0),('ss13','c2','SS',13,0),('ss14','c1','SS',14,10),"
        "('fa15','c1','FA',15,0)");
  }
  // Gives the same letters to each form named here. A form that is opened later in a test and is
  // missing from this list would not get the letters the test sets.
  void Letters(const std::string& letters) {
    for (const char* f : {"frmProjectsQuery", "frmProjectsEdit", "frmActivitiesHistoryQuery",
                          "frmActivitiesHistoryEdit", "frmProjectsTasksQuery",
                          "frmCostCentersQuery", "frmCostCentersEdit", "frmAgreementsQuery",
                          "frmAgreementsEdit", "frmAgreementsTypesQuery", "frmAgreementsTypesEdit",
                          "frmSalesOpportunitiesQuery", "frmSalesOpportunitiesEdit",
                          "frmMessagesQuery", "frmMessagesEdit", "frmActivitiesPrioritiesQuery",
                          "frmSalesStagesQuery", "frmGroupCodesQuery", "frmGroupCodesEdit"})
      kit.Letters(f, letters);
  }
  // An activity of task `task`.
  void Activity(const std::string& id, const std::string& task, int status, const std::string& rate,
                const std::string& sent = "", const std::string& user = "emp1") {
    // Hours is 3 and Hours_Invoice is 2, so a line that mixed up the two quantities would show it.
    // The arguments are pasted into the statement as they are and must hold no quotes. `user` is
    // the Id of the partner, not the login.
    kit.Exec(
        "INSERT INTO *database*.[activities_history] ([Id],[Company],[Subject],[Start],[Hours],"
        "[Hours_Invoice],[Rate_Id],[User_Id],[Project_Task_Id],[Status],[Sales_Order_Id],"
        "[User_Field1],[Notes]) VALUES ('" +
        id + "','c1','Trabajo " + id + "','2026-12-01 09:00:00',3,2,'" + rate + "','" + user +
        "','" + task + "'," + std::to_string(status) + ",'" + sent + "','uf1','notas')");
  }
  EventAnswer Fire(HeadlessDriver& on, const std::string& c, const std::string& e,
                   const std::string& p = {}) {
    // A bad status is recorded as a failure but the answer is still returned, so the test goes on
    // and its later checks may fail as a result of the first one.
    auto a = on.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    return Fire(d, c, e, p);
  }
  template <class TList, class TEdit>
  TEdit& Open(const std::string& id, HeadlessDriver& on) {
    // Opens a fresh list, chooses the row and presses "edit", as a user would. Rights, signed-in
    // user and server settings must be set before this call if the form is to see them.
    kit.OpenList<TList>(on);
    Fire(on, "gridDataQuery", "select", id);
    auto a = Fire(on, "gridDataQuery", "btn", "edit");
    // A notification while a record opens counts as a failure here, since an editor may come up
    // and still report an error.
    for (auto& n : a.Notifications) ADD_FAILURE() << id << ": " << n.Text;
    auto* f = dynamic_cast<TEdit*>(on.ActiveForm());
    // The function returns a reference, so GoogleTest's ASSERT macros, which need a void function,
    // cannot be used; the exception ends the test instead and carries the session's fatal error.
    if (!f)
      throw std::runtime_error("no edit form for " + id + ": " + kit.Data(on.App()).FatalError);
    return *f;
  }
  TfrmProjectsEdit& OpenProject(const std::string& id) {
    return Open<TfrmProjectsQuery, TfrmProjectsEdit>(id, d);
  }
  template <class TList, class TEdit>
  TEdit& New(HeadlessDriver& on) {
    // Like Open, but through "add". Notifications are not checked here, so a test that cares about
    // them has to fire the event itself.
    kit.OpenList<TList>(on);
    Fire(on, "gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TEdit*>(on.ActiveForm());
    if (!f) throw std::runtime_error("no new edit form: " + kit.Data(on.App()).FatalError);
    return *f;
  }
  void ShowTab(const std::string& name, HeadlessDriver& on) {
    // Tabs are chosen by position in the event, so the name is looked up first; the tests then
    // survive a change in the order of the tabs. A name that matches no tab fires nothing and
    // reports nothing.
    const auto pages = on.Get<TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire(on, "tabsPager", "select", std::to_string(i));
  }
  std::vector<std::string> Listed(const std::string& grid = "gridDataQuery") {
    // Returns the row keys in the order the grid shows them. Tests that do not care about the
    // order sort the result before comparing.
    auto& g = d.Get<TIWGrid>(grid);
    std::vector<std::string> out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  std::string Dialog() { return d.App().Dialog() ? d.App().Dialog()->Text : std::string(); }
  // Events can leave several notifications; the closing one is the one most tests compare. An
  // empty text means there was none.
  static std::string Last(const EventAnswer& a) {
    return a.Notifications.empty() ? std::string() : a.Notifications.back().Text;
  }

  testkit::TFormsTestKit kit;
  // Declared after the kit because it is built on it: members are destroyed in reverse order, so
  // the driver goes before the kit it refers to.
  HeadlessDriver d{kit};
};

// ---- new projects

TEST_F(ProjectsTest, NumberingTakesTheCompanysNextNumberOnlyWhereItApplies) {
  struct Case {
    const char* entities;
    const char *prefix, *counter;
    const char* description;  // of the new project
    const char* counterAfter;
  } cases[] = {{"e1", "12", "7", "12-0007", "8"}, {"e0,e1", "12", "9999", "12-9999", "10000"},
               {"e1", "0", "7", "", "7"},         {"e1", "", "7", "", "7"},
               {"e1", "12", "-3", "", "-3"},      {"e2", "12", "7", "", "7"},
               {"", "12", "7", "", "7"}};
  for (const auto& k : cases) {
    // The session's entity is e1, so "e1" and "e0,e1" switch the numbering on, while "e2" and the
    // empty list leave it off even with a valid prefix and counter.
    kit.Server.ProjectsNumberingEntities = k.entities;
    kit.Exec(std::string("UPDATE *database*.[legal_entities] SET [User_Field9]='") + k.prefix +
             "',[User_Field10]='" + k.counter + "' WHERE [Id]='c1'");
    auto& f = New<TfrmProjectsQuery, TfrmProjectsEdit>(d);
    const std::string id = f.KVRFormEdit.CurrentId;
    EXPECT_EQ(f.dataset1.FieldByName("Description").AsString(), k.description)
        << k.entities << k.prefix;
    // The counter moves only when a number was taken. With the counter at 9999 it goes on to
    // 10000, and with a zero or empty prefix or a counter of -3 it keeps the text it had.
    EXPECT_EQ(kit.Rows("SELECT [User_Field10] FROM *database*.[legal_entities] WHERE [Id]='c1'"),
              Rows{k.counterAfter})
        << k.entities << " " << k.prefix << "/" << k.counter;
    if (*k.description) {
      // The number is read from the table before anything is posted by the test: creating a
      // numbered project stores the row along with the counter, so the number cannot be given out
      // again.
      EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[projects] WHERE [Id]='" + id + "'"),
                Rows{k.description})
          << "posted at once";
    } else {
      // The description stays as typed.
      d.Set("ediDescription", "A mano");
      Fire("btnToolBarPost", "click");
      EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[projects] WHERE [Id]='" + id + "'"),
                Rows{"A mano"});
      // Saving a project also writes a row of type 5 to gl_auxiliaries under the same Id, which
      // keeps the description of both in step.
      EXPECT_EQ(kit.Rows("SELECT [Type],[Description],[Company] FROM *database*.[gl_auxiliaries] "
                         "WHERE [Id]='" +
                         id + "'"),
                Rows{"5|A mano|c1"})
          << "mirrored as a ledger auxiliary";
    }
  }
}

TEST_F(ProjectsTest, TwoSessionsCreatingProjectsAtOnceGetDistinctNumbers) {
  kit.Server.ProjectsNumberingEntities = "e1";
  // Two drivers on one kit give two sessions over the same database. Both lists are opened before
  // the threads start, so the threads compete only over creating, saving and leaving projects.
  HeadlessDriver d1{kit}, d2{kit};
  kit.OpenList<TfrmProjectsQuery>(d1);
  kit.OpenList<TfrmProjectsQuery>(d2);
  constexpr int kEach = 6;
  // Runs on both threads. Each run writes to an error list of its own, which the main thread reads
  // only after the joins, so the lists need no lock.
  auto create = [](HeadlessDriver* on, std::vector<std::string>* errors) {
    for (int i = 0; i < kEach; ++i) {
      auto a = on->Fire("gridDataQuery", "btn", "add");
      if (a.Status != 200) errors->push_back(a.Error);
      // Without an editor the save and back events below would land on another form, so the loop
      // stops and keeps the reason.
      if (!dynamic_cast<TfrmProjectsEdit*>(on->ActiveForm())) {
        errors->push_back("no editor: " + TIWUserSession::Of(on->App())->FatalError);
        for (auto& n : a.Notifications) errors->push_back(n.Text);
        return;
      }
      // Saved: an untouched new record would leave no row on back.
      a = on->Fire("btnToolBarPost", "click");
      if (a.Status != 200) errors->push_back(a.Error);
      a = on->Fire("btnToolBarBack", "click");
      if (a.Status != 200) errors->push_back(a.Error);
    }
  };
  std::vector<std::string> e1, e2;
  std::thread t1(create, &d1, &e1), t2(create, &d2, &e2);
  t1.join();
  t2.join();
  EXPECT_EQ(e1, Rows{});
  EXPECT_EQ(e2, Rows{});
  EXPECT_EQ(kit.LoggedFatalErrors, Rows{});
  const auto numbers =
      kit.Rows("SELECT [Description] FROM *database*.[projects] WHERE [Description] LIKE '12-%'");
  EXPECT_EQ(numbers.size(), 2u * kEach);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size())
      << "no number twice";
  // Starting at 7, twelve projects leave the counter at 19. Together with twelve distinct numbers
  // this shows that the sessions neither shared a number nor lost an update of the counter.
  EXPECT_EQ(kit.Rows("SELECT [User_Field10] FROM *database*.[legal_entities] WHERE [Id]='c1'"),
            Rows{std::to_string(7 + 2 * kEach)});
}

TEST_F(ProjectsTest, NewProjectsTakeTheConfiguredStatus) {
  kit.Exec(
      "INSERT INTO *database*.[projects_status] ([Id],[Company],[Description]) VALUES "
      "('st1','c1','Abierto')");
  struct Case {
    const char* ini;
    const char* status;
  } cases[] = {{"[Projects]\r\nStatusCreateId=ST1\r\n", "st1"}, {"", ""}};
  for (const auto& k : cases) {
    kit.OpenList<TfrmProjectsQuery>(d);
    // The parameters belong to the session, so they can be set only once the list is open, and
    // must be set before "add", which applies them while it creates the record. The ini text says
    // ST1 and the record gets st1, the Id as the status row spells it.
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(k.ini);
    Fire("gridDataQuery", "btn", "add");
    auto& f = dynamic_cast<TfrmProjectsEdit&>(*d.ActiveForm());
    const std::string id = f.KVRFormEdit.CurrentId;
    EXPECT_EQ(f.dataset1.FieldByName("Status_Project").AsString(), k.status) << k.ini;
    if (*k.status) {
      // The configured status is already in the table when the editor opens, without a post by the
      // user. Without the parameter the field stays empty.
      EXPECT_EQ(
          kit.Rows("SELECT [Status_Project] FROM *database*.[projects] WHERE [Id]='" + id + "'"),
          Rows{k.status});
      EXPECT_TRUE(f.datasetStatus.Active() && f.datasetStatus.Locate("Id", {"st1"}))
          << "the drop-down shows it";
    }
  }
}

TEST_F(ProjectsTest, TheDescriptionLockLeavesTheDescriptionToAdministratorsAndTheLetterZero) {
  struct Case {
    const char* entities;
    const char* letters;
    bool admin;
    bool enabled;
  } cases[] = {{"e1", "AEID", false, false},
               {"e1", "AEID0", false, true},
               {"e1", "AEID", true, true},
               {"e2", "AEID", false, true}};
  for (const auto& k : cases) {
    // Only the first case is locked: the entity is listed, the user is no administrator and the
    // letters lack "0". Each of the other three changes one of these conditions, and that alone
    // opens the field.
    kit.Server.ProjectsDescriptionLockEntities = k.entities;
    testkit::TKitUser user;
    user.Administrator = k.admin;
    kit.SignIn(user);
    Letters(k.letters);
    // The project is opened anew in each case, after signing in and setting the letters, so that
    // the form is built with the rights of that case.
    auto& f = OpenProject("p1");
    EXPECT_EQ(f.FieldControl("Description")->Enabled, k.enabled)
        << k.entities << k.letters << k.admin;
  }
}

// ---- delete guard and clone

TEST_F(ProjectsTest, TheGuardNamesActivitiesThenJournalsAndKeepsTheProject) {
  // The activity names only its task t2, so the guard has to go through projects_tasks to find
  // that p1 is in use. The journal line names the project itself.
  Activity("a1", "t2", 0, "rt1");
  kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Project]) VALUES ('j1','p1')");
  OpenProject("p1");
  Fire("btnToolBarDelete", "click");
  // The refusal comes after the user has confirmed, as a notification and not as a dialog. It
  // names each kind of record found, activities first.
  auto a = d.Confirm(true);
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(Last(a),
            "Error: El registro no puede ser borrado, se tiene información en: "
            "Actividades, Pólizas.");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[projects] WHERE [Id]='p1'"), Rows{"p1"});
  // Nothing refers to the second project: it goes, its tasks stay.
  OpenProject("p2");
  Fire("btnToolBarDelete", "click");
  d.Confirm(true);
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[projects] WHERE [Id]='p2'"), Rows{});
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[projects_tasks] WHERE [Project_Id]='p2'"),
            Rows{"t3"});
}

TEST_F(ProjectsTest, ACloneTakesEveryTaskUnderNewIds) {
  // The third task has notes, which shows that a clone carries more than the description.
  kit.Exec(
      "INSERT INTO *database*.[projects_tasks] ([Id],[Company],[Project_Id],[Description],[Notes]) "
      "VALUES ('t4','c1','p1','Cierre','con notas')");
  auto& f = OpenProject("p1");
  Fire("btnToolBarCloneMainRecord", "click");
  auto a = d.Confirm(true);
  ASSERT_EQ(a.Status, 200) << a.Error;
  // The form that was open on p1 now stands on the copy, so its own dataset gives the new Id.
  const std::string copy = f.dataset1.FieldByName("Id").AsString();
  ASSERT_NE(copy, "p1");
  const auto tasks = kit.Rows(
      "SELECT [Description],[Notes],[Company] FROM *database*.[projects_tasks] WHERE "
      "[Project_Id]='" +
      copy + "' ORDER BY [Description]");
  EXPECT_EQ(tasks, (Rows{"Análisis||c1", "Cierre|con notas|c1", "Desarrollo||c1"}));
  const auto ids =
      kit.Rows("SELECT [Id] FROM *database*.[projects_tasks] WHERE [Project_Id]='" + copy + "'");
  std::set<std::string> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), 3u);
  // The copies must have Ids of their own: p1 keeps its three tasks, and activities refer to a
  // task by its Id.
  for (const char* old : {"t1", "t2", "t4"}) EXPECT_EQ(distinct.count(old), 0u) << old;
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[projects_tasks] WHERE [Project_Id]='p1'"),
            Rows{"3"});
  EXPECT_EQ(f.datasetTasks.RecordCount(), 3) << "the form shows the copy's tasks";
}

// A new project's number and the project itself, and a clone with its
// tasks, are stored together or not at all.
TEST_F(ProjectsTest, ANumberedNewProjectAndACloneWithItsTasksAreAllOrNothing) {
  kit.Server.ProjectsNumberingEntities = "e1";
  kit.Exec("INSERT INTO *database*.[projects_status] ([Id],[Company],[Description]) VALUES ('st1','c1','Abierto')");
  // Without a first status, and with one (stored after the number).
  for (const char* ini : {"", "[Projects]\r\nStatusCreateId=ST1\r\n"}) {
    SCOPED_TRACE(ini);
    // The helper gets the tables to watch, a step that sets the scene and the event to try.
    // Arrange must hand back the session in which the event runs, and it opens the list anew
    // because the event may be run more than once.
    testkit::TAllOrNothing numbered;
    numbered.Tables = {"legal_entities", "projects", "gl_auxiliaries", "log_updates"};
    numbered.Arrange = [&]() -> TKVRUserSession& {
      kit.OpenList<TfrmProjectsQuery>(d);
      kit.Data(d.App()).KVRUserSession().ParametersEntitySet(ini);
      return kit.Data(d.App()).KVRUserSession();
    };
    numbered.Event = [&] { return testkit::Told(d, d.Fire("gridDataQuery", "btn", "add")); };
    // The counter and the project are in different tables, so a numbered creation takes at least
    // two writes.
    EXPECT_GE(testkit::AllOrNothing(kit, numbered).Writes, 2);
    // A counter of 8 after all the runs means that exactly one creation was kept: a run that
    // failed has to leave the counter at 7.
    EXPECT_EQ(kit.Rows("SELECT [User_Field10] FROM *database*.[legal_entities] WHERE [Id]='c1'"), Rows{"8"});
    EXPECT_EQ(kit.Rows("SELECT [Status_Project] FROM *database*.[projects] WHERE [Description]='12-0007'"),
              Rows{*ini ? "st1" : ""});
    // Puts the number back for the second ini text. Otherwise that pass would take "12-0008" and
    // the checks on "12-0007" would look at the project of the first pass.
    kit.Exec("DELETE FROM *database*.[projects] WHERE [Description]='12-0007'");
    kit.Exec("UPDATE *database*.[legal_entities] SET [User_Field10]='7' WHERE [Id]='c1'");
  }

  // Numbering is off for the clone part. The copy keeps the description "Proyecto Uno", and the
  // last query finds it by that text and by an Id other than p1.
  kit.Server.ProjectsNumberingEntities.clear();
  testkit::TAllOrNothing clone;
  clone.Tables = {"projects", "projects_tasks", "gl_auxiliaries", "log_updates"};
  clone.Arrange = [&]() -> TKVRUserSession& {
    OpenProject("p1");
    return kit.Data(d.App()).KVRUserSession();
  };
  // Keeps what each run told the user. The first and the last answer are left out of the check; in
  // those between, the notice "Documento Clonado" must not appear, since no copy was stored.
  std::vector<std::string> cloneTold;
  clone.Event = [&] {
    cloneTold.push_back(testkit::FireAndConfirm(d, "btnToolBarCloneMainRecord"));
    return cloneTold.back();
  };
  EXPECT_GE(testkit::AllOrNothing(kit, clone).Writes, 3);
  for (size_t k = 1; k + 1 < cloneTold.size(); ++k)
    EXPECT_EQ(cloneTold[k].find("Documento Clonado"), std::string::npos) << "no copy, no notice: " << cloneTold[k];
  // Two tasks mean one whole copy of p1. A leftover copy from another run would raise the count.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[projects_tasks] T INNER JOIN *database*.[projects] P ON "
                     "T.[Project_Id]=P.[Id] WHERE P.[Description]='Proyecto Uno' AND P.[Id]<>'p1'"),
            Rows{"2"});
}

TEST_F(ProjectsTest, TasksAreAddedClonedEditedAndRemovedFromTheProject) {
  auto& f = OpenProject("p2");
  ShowTab("tabTasks", d);
  Fire("btnInsertItems", "click");
  // p2 starts with the single task t3, so the insert makes two. The new task is the selected row
  // of the grid, from which the test takes its Id.
  ASSERT_EQ(f.datasetTasks.RecordCount(), 2);
  const std::string added = f.gridTasks.SelectedKey;
  EXPECT_EQ(kit.Rows("SELECT [Project_Id],[Company] FROM *database*.[projects_tasks] WHERE [Id]='" +
                     added + "'"),
            Rows{"p2|c1"});
  // Typed on "Tarea", kept on the way back to the grid.
  Fire("tabsTasks", "select", "1");
  d.Set("ediTaskDescription", "Documentación");
  Fire("tabsTasks", "select", "0");
  EXPECT_EQ(
      kit.Rows("SELECT [Description] FROM *database*.[projects_tasks] WHERE [Id]='" + added + "'"),
      Rows{"Documentación"});
  // "Clone" works on the chosen row, so t3 is picked first; the new task is in the row before.
  Fire("gridTasks", "select", "t3");
  Fire("btnClone", "click");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[projects_tasks] WHERE [Project_Id]='p2' AND "
                     "[Description]='Pruebas'"),
            Rows{"2"});
  Fire("tabsTasks", "select", "0");
  // After the clone two tasks are called "Pruebas". Choosing t3 again makes sure that the original
  // is the one deleted.
  Fire("gridTasks", "select", "t3");
  Fire("btnDeleteItems", "click");
  auto a = d.Confirm(true);
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[projects_tasks] WHERE [Id]='t3'"), Rows{});
  // Nothing chosen: the alert.
  f.gridTasks.SelectedKey.clear();
  Fire("btnDeleteItems", "click");
  EXPECT_EQ(Dialog(), "No se seleccionó el renglon del registro");
}

// ---- activities of the project

class SendToSSTest : public ProjectsTest {
 protected:
  TfrmProjectsEdit& Activities() {
    auto& f = OpenProject("p1");
    ShowTab("tabActivities", d);
    return f;
  }
  EventAnswer Send(const std::string& box, const std::vector<std::string>& chosen) {
    // "select" toggles a row in this grid. An activity that is still chosen from an earlier call
    // would be dropped from the selection here, so callers that send more than once fire "select"
    // again for the same rows in between.
    for (const auto& id : chosen) Fire("gridActivities", "select", id);
    d.Set("ediSSNumber", box);
    return Fire("btnInvoiceIt", "click");
  }
  Rows Lines() {
    // Reads the lines of each document. A line has the Id of its activity, which gives the order
    // and ties the two together. Null and empty columns look the same in this output, so the test
    // that must tell them apart asks with its own queries.
    return kit.Rows(
        "SELECT [Id],[Purchases_Sales_Id],[Line_Type_Code],[Quantity],[Quantity2],"
        "[Document_Unit_Cost_Price],[Item_Id],[Document_Tax_Sales1_Id],[Auxiliary_Account_Id],"
        "[Auxiliary_Project_Id],[Auxiliary_Contact_Id],[Auxiliary_Business_Unit_Id],"
        "[Detail_User_Field1],[Description] FROM *database*.[purchases_sales_detail] ORDER BY "
        "[Id]");
  }
  std::string SentTo(const std::string& id) {
    // "none" stands for an activity that is not there, and an empty text for one that is there but
    // was not sent.
    auto r = kit.Rows("SELECT [Sales_Order_Id] FROM *database*.[activities_history] WHERE [Id]='" +
                      id + "'");
    return r.empty() ? "none" : r[0];
  }
};

TEST_F(SendToSSTest, ABoxThatIsNoNumberOrNoSelectionSendsNothing) {
  // The activity is approved and unsent and number 12 is an open SS, so what stops each case is
  // only the box or the missing selection.
  Activity("a1", "t1", 10, "rt1");
  Activities();
  struct Case {
    const char* box;
    bool choose;
    const char* alert;
  } cases[] = {{"", true, "No se especificó la SS"},
               {"12a", true, "No se especificó la SS"},
               {"12", false, "No se seleccionó el renglon del registro"}};
  for (const auto& k : cases) {
    // The dialog of the case before would still be open, and Dialog() would return its text.
    d.App().CloseDialog();
    Send(k.box, k.choose ? std::vector<std::string>{"a1"} : std::vector<std::string>{});
    EXPECT_EQ(Dialog(), k.alert) << k.box;
    EXPECT_EQ(Lines(), Rows{}) << k.box;
    EXPECT_EQ(SentTo("a1"), "") << k.box;
    if (k.choose) Fire("gridActivities", "select", "a1");  // chosen no more
  }
}

// An activity goes out when its status is at least 10 and it has no document yet: a3 with status
// 12 passes, a4 with 9 does not, and a5 keeps the document it had. The SS must have the typed
// number, be of type SS, belong to the company and be open.
TEST_F(SendToSSTest, OnlyApprovedUnsentActivitiesReachAnOpenSSOfTheCompany) {
  Activity("a1", "t1", 10, "rt1");          // with item
  Activity("a2", "t1", 10, "rt2");          // rate without item
  Activity("a3", "t2", 12, "");             // no rate
  Activity("a4", "t2", 9, "rt1");           // not approved
  Activity("a5", "t2", 10, "rt1", "ss99");  // already sent
  struct Case {
    const char* box;
    Rows lines;
  } cases[] = {{"99", {}},   // no SS of that number
               {"13", {}},   // another company's SS
               {"15", {}},   // not an SS
               {"14", {}}};  // an SS at status 10
  Activities();
  for (const auto& k : cases) {
    auto a = Send(k.box, {"a1", "a4"});
    // The closing notice is the same whether or not a line was written, so the checks that count
    // are those on the tables.
    EXPECT_EQ(Last(a), "Actividad enviada a la SS") << k.box;
    EXPECT_EQ(Lines(), k.lines) << k.box;
    EXPECT_EQ(SentTo("a1"), "") << k.box;
    // Fires "select" again to take both rows out of the selection before the next case chooses
    // them.
    for (const char* id : {"a1", "a4"}) Fire("gridActivities", "select", id);
  }
  // The item now has an empty second sales tax and a null second retention, the two sources that
  // the query on empty texts further down compares.
  kit.Exec("UPDATE *database*.[items] SET [Tax_Retention2_Id]=NULL WHERE [Id]='it1'");
  // The blanks around 12 are dropped before the number is looked up, whereas "12a" in the test
  // before is refused.
  auto a = Send(" 12 ", {"a1", "a2", "a3", "a4", "a5"});
  EXPECT_EQ(Last(a), "Actividad enviada a la SS");
  // For a1, Quantity 2 comes from Hours_Invoice and Quantity2 3 from Hours. The price 500 is that
  // of rate rt1, whose item gives it1, iva and 401. The project gives p1 and bu1, and the activity
  // gives emp1, uf1 and its subject. Rate rt2 has a price of 300 but no item, so three columns are
  // blank in a2; a3 has no rate and a price of 0.
  EXPECT_EQ(Lines(), (Rows{"a1|ss12|AcHi|2|3|500|it1|iva|401|p1|emp1|bu1|uf1|Trabajo a1",
                           "a2|ss12|AcHi|2|3|300||||p1|emp1|bu1|uf1|Trabajo a2",
                           "a3|ss12|AcHi|2|3|0||||p1|emp1|bu1|uf1|Trabajo a3"}));
  for (const char* id : {"a1", "a2", "a3"}) EXPECT_EQ(SentTo(id), "ss12") << id;
  EXPECT_EQ(SentTo("a4"), "");
  EXPECT_EQ(SentTo("a5"), "ss99");
  // The item's empty and null columns arrive as empty texts; a line without
  // an item has none of the item's columns.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_detail] WHERE "
                     "[Document_Tax_Sales2_Id]='' AND [Document_Tax_Retention2_Id]='' AND "
                     "[Document_Tax_Retention1_Id]='isr' AND [BaseItem_Currency_Id]='mxn'"),
            Rows{"a1"});
  // Lines() shows the missing item columns as blanks; this query proves that they are null and not
  // empty texts.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_detail] WHERE [Item_Id] IS NULL "
                     "AND [BaseItem_Currency_Id] IS NULL AND [Document_Tax_Sales2_Id] IS NULL AND "
                     "[Auxiliary_Account_Id] IS NULL ORDER BY [Id]"),
            (Rows{"a2", "a3"}));
}

TEST_F(SendToSSTest, ARowWhoseWriteFailsWritesNeitherLineNorDocument) {
  Activity("a1", "t1", 10, "rt1");
  Activity("a2", "t1", 10, "rt2");
  // A line of the same id, left in a document after "Desaprobar".
  kit.Exec(
      "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Purchases_Sales_Id],[Company],"
      "[Line_Type_Code]) VALUES ('a1','ssold','c1','AcHi')");
  Activities();
  // a1 cannot be written, because its line would take an Id that is already in the table; a2 has
  // nothing in its way.
  auto a = Send("12", {"a1", "a2"});
  ASSERT_GE(a.Notifications.size(), 2u);
  // The error of the failed row comes first and the closing notice still comes last, so a user
  // sees both.
  EXPECT_EQ(a.Notifications.front().Text.rfind("Error", 0), 0u) << a.Notifications.front().Text;
  EXPECT_EQ(Last(a), "Actividad enviada a la SS");
  // The activity must not name ss12 as its document when its line was never stored, or it would
  // count as sent and could not be sent again.
  EXPECT_EQ(SentTo("a1"), "");
  EXPECT_EQ(kit.Rows("SELECT [Purchases_Sales_Id] FROM *database*.[purchases_sales_detail] WHERE "
                     "[Id]='a1'"),
            Rows{"ssold"});
  EXPECT_EQ(SentTo("a2"), "ss12") << "the next row goes on";
}

TEST_F(SendToSSTest, AnActivitysLineAndItsDocumentAreAllOrNothing) {
  Activity("a1", "t1", 10, "rt1");
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_detail", "activities_history"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Activities();
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, Send("12", {"a1"})); };
  // Exactly two writes: the line and the document on the activity. A third write in this step
  // would have to be covered as well, so the number is checked exactly.
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 2);
  EXPECT_EQ(SentTo("a1"), "ss12");
  EXPECT_EQ(kit.Rows("SELECT [Purchases_Sales_Id] FROM *database*.[purchases_sales_detail] WHERE [Id]='a1'"),
            Rows{"ss12"});
}

TEST_F(SendToSSTest, UnapprovingNeedsAnApprovedActivityAndTheApproveLetter) {
  // With status 9 the activity is one short of approved, which shows where the limit lies; a2 is
  // approved and already sent.
  Activity("a1", "t1", 9, "rt1");
  Activity("a2", "t1", 10, "rt1", "ss12");
  auto& f = Activities();
  EXPECT_TRUE(f.btnActivitiesUnApprove.Enabled);
  Fire("gridActivities", "select", "a1");
  Fire("btnActivitiesUnApprove", "click");
  EXPECT_EQ(Dialog(), "No se encuentra aprobada");
  d.App().CloseDialog();
  Fire("gridActivities", "select", "a2");
  auto a = Fire("btnActivitiesUnApprove", "click");
  EXPECT_EQ(Last(a), "Desaprobado");
  // Unapproving sets the status to 0 and also empties the document, so the activity can be sent
  // again after a new approval.
  EXPECT_EQ(kit.Rows("SELECT [Status],[Sales_Order_Id] FROM *database*.[activities_history] WHERE "
                     "[Id]='a2'"),
            Rows{"0|"});
  // Without "V" (nor "*") the button is off and a forged click refused.
  kit.Exec("UPDATE *database*.[activities_history] SET [Status]=10 WHERE [Id]='a2'");
  Letters("AEIDFRX0");
  // The form has to be opened again, since the button's state was worked out with the old letters.
  auto& g = Activities();
  EXPECT_FALSE(g.btnActivitiesUnApprove.Enabled);
  Fire("gridActivities", "select", "a2");
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnActivitiesUnApprove"));
  EXPECT_EQ(testkit::RefusedForLetters(kit, d, "btnActivitiesUnApprove", "click"), "");
  // The button was drawn disabled and the click was still sent. The status of 10 shows that the
  // letter is checked when the event runs, not only when the page is drawn.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[activities_history] WHERE [Id]='a2'"),
            Rows{"10"});
}

TEST_F(SendToSSTest, TheActivitySearchIsBoundToTheProject) {
  Activity("a1", "t1", 10, "rt1");
  Activity("a2", "t2", 10, "rt1");
  Activity("a3", "t3", 10, "rt1");  // of the other project
  auto& f = Activities();
  EXPECT_EQ(Listed("gridActivities"), (Rows{"a1", "a2"}));
  GridQuery q;
  q.Rules = {{"Task_Desc", "cn", "Des"}};
  // Calls the provider's search as the grid would. "Des" matches the task "Desarrollo" of a2 but
  // not "Análisis" of a1.
  f.gridActivitiesProviderSearchSQL(q);
  EXPECT_EQ(Listed("gridActivities"), (Rows{"a2"}));
  // If the text were pasted into the SQL, its condition would be true for each row and the grid
  // would list them. As a bound value it is only looked for in the subjects, and none holds it.
  q.Rules = {{"Subject", "cn", "' OR '1'='1"}};
  f.gridActivitiesProviderSearchSQL(q);
  EXPECT_EQ(Listed("gridActivities"), Rows{});
  // "Editar Activ." opens the chosen activity; back on the project the
  // activities are read again.
  f.gridActivitiesProviderSearchSQL({});
  Fire("btnEditActivity", "click");
  EXPECT_EQ(Dialog(), "No se seleccionó el renglon del registro");
  d.App().CloseDialog();
  Fire("gridActivities", "select", "a2");
  Fire("btnEditActivity", "click");
  auto* activity = dynamic_cast<TfrmActivitiesHistoryEdit*>(d.ActiveForm());
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->KVRFormEdit.CurrentId, "a2");
  // The row is changed in the table behind the project form's back, which makes a fresh read
  // visible.
  kit.Exec("UPDATE *database*.[activities_history] SET [Subject]='Cambiada' WHERE [Id]='a2'");
  Fire("btnToolBarBack", "click");
  // The same form object has to return, not a new one. Its dataset would still say "Trabajo a2" if
  // it were not read again.
  ASSERT_EQ(d.ActiveForm(), &f);
  ASSERT_TRUE(f.datasetActivities.Locate("Id", {"a2"}));
  EXPECT_EQ(f.datasetActivities.FieldByName("Subject").AsString(), "Cambiada");
}

// ---- the activity list and editor

TEST_F(ProjectsTest, OwnActivitiesUnlessAdministratorOrTheLetterZero) {
  // Activities store the partner and users sign in with a login, so "own" has to be worked out
  // through Login_User_Id: u1 leads to emp1 and therefore to a1.
  Activity("a1", "t1", 0, "rt1", "", "emp1");  // Ana's (u1)
  Activity("a2", "t1", 0, "rt1", "", "emp2");  // another user's
  struct Case {
    bool admin;
    const char* letters;
    Rows listed;
  } cases[] = {{true, "AE", {"a1", "a2"}}, {false, "AE0", {"a1", "a2"}}, {false, "AE", {"a1"}}};
  for (const auto& k : cases) {
    testkit::TKitUser user;
    user.Administrator = k.admin;
    kit.SignIn(user);
    Letters(k.letters);
    kit.OpenList<TfrmActivitiesHistoryQuery>(d);
    auto got = Listed();
    // The two activities have the same start, so the test compares the set of rows and not their
    // order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, k.listed) << k.admin << k.letters;
  }
}

TEST_F(ProjectsTest, ANewActivityStartsWithTheUsersPartnerAndRate) {
  struct Case {
    const char* userId;
    const char *user, *rate;
  } cases[] = {{"u1", "emp1", "rt1"}, {"u7", "u7", ""}};  // u7: the list's fixed user
  // u1 is found as the login of emp1, whose Id and rate rt1 go into the new record. No partner has
  // the login u7, so the login itself is stored as the user and the rate stays empty.
  for (const auto& k : cases) {
    testkit::TKitUser user;
    user.Id = k.userId;
    kit.SignIn(user);
    Letters("AEIDFVRX0");
    auto& f = New<TfrmActivitiesHistoryQuery, TfrmActivitiesHistoryEdit>(d);
    EXPECT_EQ(f.dataset1.FieldByName("User_Id").AsString(), k.user) << k.userId;
    EXPECT_EQ(f.dataset1.FieldByName("Rate_Id").AsString(), k.rate) << k.userId;
  }
}

TEST_F(ProjectsTest, ApprovalNeedsAStartAndATaskPickTakesTheProjectsPartner) {
  // The activity is inserted without the Activity helper because the helper always gives a start.
  kit.Exec(
      "INSERT INTO *database*.[activities_history] ([Id],[Company],[Subject],[Status]) VALUES "
      "('a1','c1','Sin inicio',0)");
  auto& f = Open<TfrmActivitiesHistoryQuery, TfrmActivitiesHistoryEdit>("a1", d);
  Fire("btnToolBarApprove", "click");
  d.Confirm(true);
  EXPECT_EQ(Dialog(), "No tiene fecha de inicio");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[activities_history] WHERE [Id]='a1'"),
            Rows{"0"});
  d.App().CloseDialog();
  // The task of the first project: its customer comes along, posted.
  f.dataset1.Edit();
  f.dataset1.FieldByName("Project_Task_Id").SetAsString("t2");
  f.btnProjectTaskAfterSelect();
  EXPECT_EQ(kit.Rows("SELECT [Project_Task_Id],[Contact_Legal_Entity_Id] FROM "
                     "*database*.[activities_history] WHERE [Id]='a1'"),
            Rows{"t2|cust1"});
  // The labels are a dataset of their own, so they must be refreshed by the pick; the texts of a
  // task chosen before would otherwise stay on the form.
  EXPECT_EQ(f.dataset1Labels.FieldByName("Task_Desc").AsString(), "Desarrollo");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Task_Project").AsString(), "Proyecto Uno");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Task_Contact").AsString(), "Cliente Uno");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Contact").AsString(), "Cliente Uno");
  // With a start the approval goes through.
  d.Set("datStart", "2026-12-02");
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarApprove", "click");
  d.Confirm(true);
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[activities_history] WHERE [Id]='a1'"),
            Rows{"10"});
}

TEST_F(ProjectsTest, ATagLinkedTwiceToAnActivityIsOneLink) {
  kit.Exec(
      "INSERT INTO *database*.[tags] ([Id],[Company],[Description]) VALUES ('tg1','c1','VIP')");
  Activity("a1", "t1", 0, "rt1");
  auto& f = Open<TfrmActivitiesHistoryQuery, TfrmActivitiesHistoryEdit>("a1", d);
  // The pick dataset holds one row that is used again: the first round appends it, and a later
  // round edits it if it is still there. AddLink reads the link from that row, so it has to be
  // posted first.
  for (int i = 0; i < 2; ++i) {
    if (!f.datasetLinkPick.Active()) f.datasetLinkPick.Open();
    if (f.datasetLinkPick.IsEmpty())
      f.datasetLinkPick.Append();
    else
      f.datasetLinkPick.Edit();
    f.datasetLinkPick.FieldByName("Link_Id").SetAsString("tg1");
    f.datasetLinkPick.Post();
    f.AddLink(TKVRLinkKind::Tag);
  }
  // One row, although the tag was added twice; its company is that of the activity.
  EXPECT_EQ(kit.Rows("SELECT [Link_Source],[Company] FROM *database*.[activities_history_links] "
                     "WHERE [Activities_History_Id]='a1'"),
            Rows{"Tag|c1"});
}

TEST_F(ProjectsTest, TheTaskPickerFiltersByTheChosenProjectOnly) {
  auto& list = kit.OpenList<TfrmProjectsTasksQuery>(d);
  // The picker starts on the projects tab, since the project is what narrows the tasks, and it
  // offers neither adding nor editing.
  EXPECT_EQ(list.tabPager.Pages()[static_cast<size_t>(list.tabPager.ActivePage)],
            &list.tabProjects);
  EXPECT_FALSE(list.AddOffered());
  EXPECT_FALSE(list.EditOffered());
  // The projects come by description, "Proyecto Dos" before "Proyecto Uno", and p9 of the other
  // company is left out.
  EXPECT_EQ(Listed("gridProjects"), (Rows{"p2", "p1"}));
  auto tasks = Listed();
  // With no project chosen the filter button leaves the list of tasks as it was instead of
  // emptying it.
  Fire("btnFilterProject", "click");  // nothing chosen
  EXPECT_EQ(Listed(), tasks);
  Fire("gridProjects", "select", "p2");
  Fire("btnFilterProject", "click");
  EXPECT_EQ(Listed(), Rows{"t3"});
  // A search on the project's own column narrows the projects too.
  GridQuery q;
  q.Rules = {{"Proj_Desc", "cn", "Uno"}};
  d.Get<TIWGrid>("gridProjects").Query = q;
  d.Get<TIWGrid>("gridProjects").Refresh();
  EXPECT_EQ(Listed("gridProjects"), Rows{"p1"});
}

// ---- cost centres

TEST_F(ProjectsTest, CostCentresKeepTheirKindsMirrorAndProjectLabels) {
  // Three codes, of which the drop-down for kind 10 may offer one: g01 is of another kind and x10
  // is of another company.
  kit.Exec(
      "INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
      "('g01','c1','CostC01','Uno'),('g10','c1','CostC10','Diez'),('x10','c2','CostC10','Ajeno')");
  kit.Exec(
      "INSERT INTO *database*.[cost_centers] ([Id],[Company],[Code],[Description],[Project_Id]) "
      "VALUES ('cc1','c1','CC1','Ventas','p1'),('cc2','c1','CC2','Sin código','p2')");
  // The cost centre names only its project; the contact in the label is that project's customer.
  // As cust2 has no code, the label is the bare name, without the " - " that joins code and name
  // for cust1.
  auto& f = Open<TfrmCostCentersQuery, TfrmCostCentersEdit>("cc2", d);
  EXPECT_EQ(f.dataset1Labels.FieldByName("Contact_Name").AsString(), "Sin Código");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Project_Description").AsString(), "Proyecto Dos");
  auto& g = Open<TfrmCostCentersQuery, TfrmCostCentersEdit>("cc1", d);
  EXPECT_EQ(g.dataset1Labels.FieldByName("Contact_Name").AsString(), "C01 - Cliente Uno");
  EXPECT_EQ(g.dataset1Labels.FieldByName("BU_Name").AsString(), "MTZ - Matriz");
  ShowTab("tabUserFields", d);
  struct Case {
    const char* dropDown;
    Rows offered;
  } cases[] = {{"ddwGroupCode10", {"g10"}}, {"ddwGroupCode01", {"g01"}}};
  for (const auto& k : cases) {
    // An empty search term asks for the full list. The empty entry a drop-down may offer for "no
    // choice" is left out before comparing.
    d.Set(std::string(k.dropDown) + ".$term", "");
    Fire(k.dropDown, "search");
    Rows offered;
    for (const auto& i : d.Get<TIWCGDropDownDataLink>(k.dropDown).Items)
      if (!i.Value.empty()) offered.push_back(i.Value);
    EXPECT_EQ(offered, k.offered) << k.dropDown;
  }
  ShowTab("tabCatalogue", d);
  d.Set("ediDescription", "Ventas Norte");
  Fire("btnToolBarPost", "click");
  // Saving a cost centre mirrors it as a row of type 7 in gl_auxiliaries, with its code as the
  // auxiliary.
  EXPECT_EQ(kit.Rows("SELECT [Type],[Auxiliary],[Description] FROM *database*.[gl_auxiliaries] "
                     "WHERE [Id]='cc1'"),
            Rows{"7|CC1|Ventas Norte"});
  ShowTab("tabUserFields", d);
  // The button opens the list of group codes for one kind. A record added from there takes that
  // kind, CostC04, as its code although only the item was typed.
  Fire("btnCatalogGroupCodes04", "click");
  auto* list = dynamic_cast<TfrmGroupCodesQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->regionTitle.Caption, "CostC04");
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediItem", "Cuatro");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Code] FROM *database*.[group_codes] WHERE [Item]='Cuatro'"),
            Rows{"CostC04"});
}

// ---- agreements

TEST_F(ProjectsTest, AgreementsSaveWithoutPartnerOrTypeAndOutliveThem) {
  // Partner and type may both stay empty: the labels are then blank and the record can still be
  // saved.
  auto& f = New<TfrmAgreementsQuery, TfrmAgreementsEdit>(d);
  const std::string id = f.KVRFormEdit.CurrentId;
  EXPECT_EQ(f.dataset1Labels.FieldByName("Contact").AsString(), "");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Agreement_Type_Description").AsString(), "");
  d.Set("ediDescription", "Soporte anual");
  d.SetChecked("chkInActive", true);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Description],[InActive],[Company] FROM *database*.[agreements] "
                     "WHERE [Id]='" +
                     id + "'"),
            Rows{"Soporte anual|1|c1"});
  kit.Exec(
      "INSERT INTO *database*.[agreements_types] ([Id],[Company],[Description]) VALUES "
      "('at1','c1','Servicio')");
  // "gone" is an Id with no row behind it, as if the partner or type had been deleted. Such
  // agreements must stay in the list; ag9 is left out because of its company.
  kit.Exec(
      "INSERT INTO *database*.[agreements] ([Id],[Company],[Description],"
      "[Customer_Supplier_Contact_Legal_Entity_Id],[Agreement_Type_Id]) VALUES "
      "('ag2','c1','Mantenimiento','gone','at1'),('ag3','c1','Licencia','cust1','gone'),"
      "('ag9','c2','Ajeno','','')");
  kit.OpenList<TfrmAgreementsQuery>(d);
  auto got = Listed();
  std::sort(got.begin(), got.end());
  // The Id of the first agreement is generated, so its place in the order is not known beforehand
  // and both sides are sorted.
  Rows want{"ag2", "ag3", id};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  auto& g = Open<TfrmAgreementsQuery, TfrmAgreementsEdit>("ag2", d);
  // The missing partner leaves its own label blank and does not take the type's label with it.
  EXPECT_EQ(g.dataset1Labels.FieldByName("Contact").AsString(), "");
  EXPECT_EQ(g.dataset1Labels.FieldByName("Agreement_Type_Description").AsString(), "Servicio");
}

// ---- CRM

TEST_F(ProjectsTest, OpportunityLinksAreOnePerRecordAndKnownSourcesOnly) {
  kit.Exec(
      "INSERT INTO *database*.[tags] ([Id],[Company],[Description]) VALUES ('tg1','c1','VIP')");
  kit.Exec(
      "INSERT INTO *database*.[sales_opportunities] ([Id],[Company],[Description]) VALUES "
      "('op1','c1','Licencias'),('op9','c2','Ajena')");
  // A link whose source is none the form knows. It stays in the table and must not show up in the
  // grid.
  kit.Exec(
      "INSERT INTO *database*.[sales_opportunities_links] ([Id],[Company],"
      "[Sales_Opportunities_Id],[Link_Id],[Link_Source]) VALUES ('l0','c1','op1','zz1','Otro')");
  for (const char* op : {"op1", "op9"}) {
    auto& f = Open<TfrmSalesOpportunitiesQuery, TfrmSalesOpportunitiesEdit>(op, d);
    for (int i = 0; i < 2; ++i) {
      if (!f.datasetLinkPick.Active()) f.datasetLinkPick.Open();
      if (f.datasetLinkPick.IsEmpty())
        f.datasetLinkPick.Append();
      else
        f.datasetLinkPick.Edit();
      f.datasetLinkPick.FieldByName("Link_Id").SetAsString("tg1");
      f.datasetLinkPick.Post();
      f.AddLink(TKVRLinkKind::Tag);
    }
  }
  // Each opportunity has one link after two tries. The link of op9 has company c2, the one of its
  // opportunity, although the session works in c1.
  EXPECT_EQ(kit.Rows("SELECT [Sales_Opportunities_Id],[Company] FROM "
                     "*database*.[sales_opportunities_links] WHERE [Link_Source]='Tag' ORDER BY 1"),
            (Rows{"op1|c1", "op9|c2"}));
  auto& f = Open<TfrmSalesOpportunitiesQuery, TfrmSalesOpportunitiesEdit>("op1", d);
  EXPECT_EQ(Listed("gridLinks").size(), 1u) << "the link of an unknown source is not listed";
  ASSERT_TRUE(f.datasetLinks.Active());
  EXPECT_EQ(f.datasetLinks.FieldByName("LinkTo").AsString(), "VIP");
  EXPECT_EQ(f.datasetLinks.FieldByName("Link_Source_Image").AsString(), "files/_grid_tags.png");
}

TEST_F(ProjectsTest, MessagesSentAreListedWithTheirSender) {
  kit.Exec(
      "INSERT INTO *database*.[email_messages] ([Id],[Company],[From_Name],[From_email],[Subject],"
      "[Folder],[DateTime]) VALUES ('m1','c1','','ana@x.mx','Cotización','Sent','2026-12-01'),"
      "('m2','c1','Ana','ana@x.mx','Borrador','Draft','2026-12-02'),"
      "('m3','c1','Ana Ruiz','ana@x.mx','Factura','Sent','2026-12-03')");
  auto& list = kit.OpenList<TfrmMessagesQuery>(d);
  // Only messages in the "Sent" folder are listed, the latest first, so m2 is missing and m3 comes
  // before m1.
  EXPECT_EQ(Listed(), (Rows{"m3", "m1"}));
  // The subject filter is bound: a quote in it is only a quote.
  list.KVRFormQuery.QueryFastFilterValue = "Cot' OR '1'='1";
  list.gridDataQuery.Refresh();
  EXPECT_EQ(Listed(), Rows{});
  list.KVRFormQuery.QueryFastFilterValue = "Fact";
  list.gridDataQuery.Refresh();
  EXPECT_EQ(Listed(), Rows{"m3"});
  auto& f = Open<TfrmMessagesQuery, TfrmMessagesEdit>("m1", d);
  // An empty sender name leaves the blank that separates it from the address.
  EXPECT_EQ(f.dataset1.FieldByName("From_Name_And_Email").AsString(), " <ana@x.mx>");
  // A person linked twice is linked once.
  kit.Exec(
      "INSERT INTO *database*.[contacts_people] ([Id],[Company],[First_Names]) VALUES "
      "('pe1','c1','Luis')");
  // The same pattern as with the tags: one pick row, appended at first and edited if it is still
  // there, and posted before the form reads it.
  for (int i = 0; i < 2; ++i) {
    if (!f.datasetSelection.Active()) f.datasetSelection.Open();
    if (f.datasetSelection.IsEmpty())
      f.datasetSelection.Append();
    else
      f.datasetSelection.Edit();
    f.datasetSelection.FieldByName("Person_Id").SetAsString("pe1");
    f.datasetSelection.Post();
    f.selectSelectPeopleAfterSelect();
  }
  EXPECT_EQ(kit.Rows("SELECT [eMail_Id],[Company] FROM *database*.[email_messages_link_people]"),
            Rows{"m1|c1"});
}

TEST_F(ProjectsTest, PrioritiesOfEveryCompanyStagesOfTheSessionsOnly) {
  kit.Exec(
      "INSERT INTO *database*.[activities_priorities] ([Id],[Company],[Description]) VALUES "
      "('pr1','c1','Alta'),('pr2','c2','Baja')");
  kit.Exec(
      "INSERT INTO *database*.[sales_stages] ([Id],[Company],[Description]) VALUES "
      "('sg1','c1','Propuesta'),('sg2','c2','Cierre')");
  // Both lists have one row in each company. Priorities show both rows, while stages show only
  // that of c1, so the two lists must not be given the same company filter.
  kit.OpenList<TfrmActivitiesPrioritiesQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"pr1", "pr2"}));
  kit.OpenList<TfrmSalesStagesQuery>(d);
  EXPECT_EQ(Listed(), Rows{"sg1"});
}

}  // namespace
}  // namespace kvr
