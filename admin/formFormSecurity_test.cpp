// The rights editor through the headless driver, opened by a list's
// security button, on SQLite and MariaDB: the rows it makes, the letters
// its clicks give, save, refresh and back, what a user without the edit
// letter cannot do, groups that are gone, and the verification of a user.
#include "admin/formFormSecurity.h"

#include <gtest/gtest.h>

#include "admin/KVRSecurityForms.h"
#include "admin/formSecurityUserGroupsEdit.h"
#include "admin/formSecurityUserGroupsQuery.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

const char* const kForm = "frmSecurityUserGroups";  // the form whose rights are edited

// Selecting a tab through the driver takes the page's position as text, so the page is looked for
// by address among the strip's pages. A page of another strip gives "-1".
std::string PageOf(const TIWTabs& tabs, const Component& page) {
  const auto pages = tabs.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) return std::to_string(i);
  return "-1";
}

// Each test starts with two groups without rows on the edited form, g1 and g2, beside kgu1, whose
// row there holds A. The helpers act as a user would, through events sent to the driver, and read
// the outcome from the tables with plain SQL, so what is shown and what is stored can be compared.
class FormSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This stands before the first use of the database: GTEST_SKIP leaves SetUp at once and the
    // test's body is not run.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterSecurityForms();
    // Two separate grants: A on the form being edited, which is kgu1's row in the expected
    // results, and AE on the editor's own name. The E of the second is what lets the tests save.
    kit.Letters(kForm, "A");
    kit.Letters("frmFormSecurity", "AE");
    kit.Exec(
        "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
        "('g1','Ventas',0),('g2','Compras',0)");
  }
  // The editor as the list's security button opens it, in a new session.
  TfrmFormSecurity& OpenEditor() {
    // The way in is the list and its button, so the editor gets its form name from the caller as
    // in real use. The cast to a reference throws if another form came up, which ends the test
    // there instead of on a null pointer.
    kit.OpenList<TfrmSecurityUserGroups>(d);
    auto a = d.Fire("btnToolBarExtendedSecurity", "click");
    EXPECT_EQ(a.Status, 200) << a.Error;
    auto& editor = dynamic_cast<TfrmFormSecurity&>(*d.ActiveForm());
    EXPECT_EQ(editor.FormName(), kForm);
    return editor;
  }
  // One text per row, the columns joined by a bar and ordered by group: a group without letters
  // reads "g1|", kgu1 reads "kgu1|A".
  std::vector<std::string> FormRows() {
    return kit.Rows(
        "SELECT [Group_Id], [Privilages] FROM *database*.[security_group_forms] WHERE [Form]='" +
        std::string(kForm) + "' ORDER BY [Group_Id]");
  }
  // A missing row gives "(none)", to keep it apart from a row whose letters are empty.
  std::string Stored(const std::string& group) {
    auto r = kit.Rows("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE [Form]='" +
                      std::string(kForm) + "' AND [Group_Id]='" + group + "'");
    return r.empty() ? "(none)" : r.front();
  }
  // The grid's key is the id of the security_group_forms row, not the group's. For g1 and g2 that
  // row is made when the editor opens, so this has a value for them only after OpenEditor.
  std::string RowId(const std::string& group) {
    auto r = kit.Rows("SELECT [Id] FROM *database*.[security_group_forms] WHERE [Form]='" +
                      std::string(kForm) + "' AND [Group_Id]='" + group + "'");
    return r.empty() ? std::string() : r.front();
  }
  // The group's page of the editor, from its grid.
  void Choose(const std::string& group) {
    // The order counts: back to the grid's tab, then the row, then the button that acts on the
    // selected row. A failed ASSERT here leaves this helper but not the test that called it.
    ASSERT_EQ(d.Fire("tabsItems", "select", "0").Status, 200);
    ASSERT_EQ(d.Fire("gridItems", "select", RowId(group)).Status, 200) << group;
    ASSERT_EQ(d.Fire("gridItems", "btn", "edit").Status, 200);
  }
  int Click(const std::string& control) {
    // A check box needs its new value set before its click is sent, so the opposite of the current
    // row's flag goes first: flag 0 sends true. Names that do not start with "chk", such as
    // btnAll, are just clicked.
    if (control.rfind("chk", 0) == 0)
      d.SetChecked(control, !Editor().virtualGroups.FieldByName(Flag(control)).AsInteger());
    return d.Fire(control, "click").Status;
  }
  static std::string Flag(const std::string& check) {
    static const std::map<std::string, std::string> flags{
        {"chkActive", "Checked"},         {"chkEdit", "privilageEdit"},
        {"chkInsert", "privilageInsert"}, {"chkDelete", "privilageDelete"},
        {"chkFinish", "privilageFinish"}, {"chkApprove", "privilageApprove"},
        {"chkCancel", "privilageCancel"}, {"chkReport", "privilageReport"},
        {"chkExport", "privilageExport"}, {"chkExtra0", "privilage0"},
        {"chkExtra1", "privilage1"},      {"chkExtra5", "privilage5"},
        {"chkExtra6", "privilage6"}};
    // An unlisted check box makes at() throw, so a misspelt name fails the test instead of reading
    // a wrong flag.
    return flags.at(check);
  }
  TfrmFormSecurity& Editor() { return dynamic_cast<TfrmFormSecurity&>(*d.ActiveForm()); }
  // Locate moves virtualGroups to the group asked for, and Click reads its flag from the current
  // row. After asking for another group, Choose the first one again before clicking.
  std::string Shown(const std::string& group) {
    auto& v = Editor().virtualGroups;
    return v.Locate("Id", {RowId(group)}) ? v.FieldByName("Privilages").AsString() : "(not shown)";
  }
  // The driver is built on the kit, so the kit must be declared first; it is then also destroyed
  // last.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// The first opening adds rows for g1 and g2 and leaves kgu1's alone; the second finds all three
// and adds none.
TEST_F(FormSecurityTest, OpeningTwiceMakesOneEmptyRowPerGroupOnce) {
  OpenEditor();
  const std::vector<std::string> once{"g1|", "g2|", "kgu1|A"};
  EXPECT_EQ(FormRows(), once);
  auto& editor = OpenEditor();
  EXPECT_EQ(FormRows(), once);
  EXPECT_EQ(editor.virtualGroups.RecordCount(), 3);
  EXPECT_EQ(dynamic_cast<TIWEdit&>(*editor.FindComponent("txtFormName")).Value(), kForm);
}

// Letters follow the order AEIDFVCRX0156 whatever the order of the clicks: Edit, Active, Export
// give AEX. A second click takes a letter back, so Edit, Active, Edit leave A.
TEST_F(FormSecurityTest, ClicksGiveTheLettersInTheirFixedOrder) {
  const struct {
    std::vector<std::string> clicks;
    std::string letters;
  } cases[] = {
      {{"chkEdit", "chkActive", "chkExport"}, "AEX"},
      {{"btnAll"}, "AEIDFVCRX0156"},
      {{"btnAll", "btnNone"}, ""},
      {{"chkExtra6", "chkApprove", "chkFinish", "chkExtra0"}, "FV06"},
      {{"chkEdit", "chkActive", "chkEdit"}, "A"},
  };
  for (const auto& c : cases) {
    // The case before has saved its letters in this row, so it is emptied before the editor reads
    // it again.
    kit.Exec("UPDATE *database*.[security_group_forms] SET [Privilages]='' WHERE [Group_Id]='g1'");
    OpenEditor();
    Choose("g1");
    for (const auto& click : c.clicks) EXPECT_EQ(Click(click), 200) << click;
    EXPECT_EQ(Shown("g1"), c.letters);
    EXPECT_EQ(Stored("g1"), "") << "nothing is written before the save";
    ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
    EXPECT_EQ(Stored("g1"), c.letters) << c.letters;
    EXPECT_EQ(Shown("g1"), c.letters);
    // Saving g1 must leave the row of a group nobody changed as it was.
    EXPECT_EQ(Stored("g2"), "");
  }
}

// Refresh reads the stored letters again and loses the unsaved E. Back saves without a click on
// the save button: Insert and then Active are stored as AI.
TEST_F(FormSecurityTest, RefreshDropsChangesAndBackStoresThem) {
  OpenEditor();
  Choose("g1");
  Click("chkEdit");
  ASSERT_EQ(d.Fire("btnToolBarRefresh", "click").Status, 200);
  EXPECT_EQ(Shown("g1"), "");
  EXPECT_EQ(Stored("g1"), "");
  Choose("g1");
  Click("chkInsert");
  Click("chkActive");
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(Stored("g1"), "AI");
  EXPECT_NE(dynamic_cast<TfrmSecurityUserGroups*>(d.ActiveForm()), nullptr) << "back on the list";
}

TEST_F(FormSecurityTest, WithoutTheEditLetterNothingChanges) {
  // The letters are replaced before the editor opens, since opening is also when rows for groups
  // without one are made.
  kit.Letters("frmFormSecurity", "A");
  auto& editor = OpenEditor();
  EXPECT_FALSE(editor.MayWrite());
  EXPECT_EQ(FormRows(), std::vector<std::string>{"kgu1|A"}) << "no rows made for reading";
  Choose("kgu1");
  // Drawn disabled, and refused for want of E before anything runs.
  for (const char* control : {"chkEdit", "chkActive", "btnAll", "btnNone", "btnToolBarPost"}) {
    EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), control)) << control;
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, control, "click"), "");
  }
  EXPECT_EQ(Shown("kgu1"), "A");
  // A forged check value with another event changes nothing either.
  d.SetChecked("chkEdit", true);
  // Back is the event used because it stores pending changes for a session that may write, so a
  // check value that had been accepted would show up in the table.
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(FormRows(), std::vector<std::string>{"kgu1|A"});
}

// The group disappears while the editor is open, so its row can still be chosen and clicked. The
// save has to pass it over and still store g1's A in the same run.
TEST_F(FormSecurityTest, AGroupThatIsGoneIsNeitherShownNorSaved) {
  OpenEditor();
  // Gone without its rows, as an old deletion left them.
  kit.Exec("DELETE FROM *database*.[security_groups] WHERE [Id]='g2'");
  Choose("g2");
  Click("chkActive");
  Choose("g1");
  Click("chkActive");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(Stored("g2"), "");
  EXPECT_EQ(Stored("g1"), "A");
  EXPECT_EQ(Shown("g2"), "(not shown)");
  OpenEditor();
  EXPECT_EQ(Shown("g2"), "(not shown)");
  // Of the three groups, kgu1 and g1 are left.
  EXPECT_EQ(Editor().virtualGroups.RecordCount(), 2);
}

// The letters of a user's groups are joined: AE from gA and AD from gB give AED for luis. The
// administrator group gC, with RC, gives CR*, put in the fixed order with a star behind.
TEST_F(FormSecurityTest, VerifyingAUserShowsHisLettersAndGroups) {
  kit.Exec(
      "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated]) "
      "VALUES "
      "('u2','luis','Luis','luis@x.mx',1),('u3','o''hara','O "
      "Hara','o@x.mx',1),('u4','o','O','oo@x.mx',1)");
  kit.Exec(
      "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
      "('gA','A',0),('gB','B',0),('gC','Jefes',1)");
  kit.Exec(
      "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
      "('m1','gA','u2'),('m2','gB','u2'),('m3','gC','u3')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) "
      "VALUES "
      "('l1','gC','c1')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
      "('f1','gA','frmSecurityUserGroups','AE'),('f2','gB','frmSecurityUserGroups','AD'),"
      "('f3','gC','frmSecurityUserGroups','RC')");
  auto& editor = OpenEditor();
  ASSERT_EQ(d.Fire("tabsPager", "select", PageOf(editor.tabsPager, editor.tabUserVerify)).Status,
            200);
  // The whole panel becomes one text: the names of the ticked boxes without their first seven
  // characters ("chkUser"), the letters and the number of groups.
  auto checked = [&] {
    std::string out;
    for (auto* c : {&editor.chkUserAdmin, &editor.chkUserActive, &editor.chkUserEdit,
                    &editor.chkUserInsert, &editor.chkUserDelete, &editor.chkUserReport,
                    &editor.chkUserExport, &editor.chkUserExtra0, &editor.chkUserExtra1,
                    &editor.chkUserExtra5, &editor.chkUserExtra6})
      if (c->Checked) out += c->Name().substr(7) + " ";
    return out + "| " + editor.ediUserLetters.Text + " | " +
           std::to_string(editor.virtualUserGroups.RecordCount());
  };
  // The cases share one editor and run in this order: the third and fourth find no account and so
  // expect the second's panel again. The last account exists but has no groups, which empties the
  // panel.
  const struct {
    const char* account;
    const char* panel;
  } cases[] = {
      {"luis", "Active Edit Delete | AED | 2"},
      {"o'hara", "Admin Report | CR* | 1"},  // C has no box: the letters show it
      {"nadie", "Admin Report | CR* | 1"},   // an unknown account leaves the panel
      {"o' OR '1'='1", "Admin Report | CR* | 1"},
      {"o", "|  | 0"},
  };
  for (const auto& c : cases) {
    d.Set("ediUserName", c.account);
    ASSERT_EQ(d.Fire("btnVerifyUser", "click").Status, 200);
    EXPECT_EQ(checked(), c.panel) << c.account;
  }
}

// R is stored and shown; no form tests it.
TEST_F(FormSecurityTest, TheReportLetterChangesNoButton) {
  kit.Exec(
      "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
      "('g3','Otro',0)");
  // Everything the two forms offer goes into one text, the list's offers and grid buttons first,
  // then the edit form's buttons, so two sets of letters are compared in one go.
  auto buttons = [&](const std::string& letters) {
    kit.Letters(kForm, letters);
    kit.Letters("frmSecurityUserGroupsEdit", letters);
    auto& list = kit.OpenList<TfrmSecurityUserGroups>(d);
    std::string out = std::to_string(list.AddOffered()) + std::to_string(list.EditOffered()) +
                      std::to_string(list.SelectOffered()) +
                      std::to_string(list.btnToolBarReport.Enabled);
    for (const auto& b : list.gridDataQuery.Buttons) out += b.Name + ",";
    // If the edit form does not open, that becomes part of the text too, and the comparison still
    // holds for letters without E.
    if (d.Fire("gridDataQuery", "select", "g3").Status != 200 ||
        d.Fire("gridDataQuery", "btn", "edit").Status != 200)
      return out + " no edit";
    auto& edit = dynamic_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
    for (auto* b : {&edit.btnToolBarPost, &edit.btnToolBarDelete, &edit.btnToolBarFinish,
                    &edit.btnToolBarApprove, &edit.btnToolBarCancel, &edit.btnToolBarReport,
                    &edit.btnToolBarCloneMainRecord})
      out += std::to_string(b->Enabled && b->Visible);
    return out;
  };
  // Each set is tried with and without R: A against AR, AE against AER, AEID against AEIDR.
  for (const char* letters : {"A", "AE", "AEID"})
    EXPECT_EQ(buttons(letters), buttons(std::string(letters) + "R")) << letters;
}

}  // namespace
}  // namespace kvr
