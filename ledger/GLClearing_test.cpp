// Clearings on the forms kit (SQLite and the test MariaDB): numbering from
// the company's counter, the candidate lines (processed journals of the
// clearing's account), taking and releasing a line, a line another
// clearing took meanwhile, the account's change, the approval only of
// lines that net to zero, and the lines listed by clearing or free.
#include "ledger/GLJournalsTestFixture.h"

#include <algorithm>

#include "ledger/formGLClearing.h"

namespace kvr::ledgertest {
namespace {

// The fixture adds to the journals' one a set of lines whose amounts make a clearing testable.
// Tests open an editor with NewClearing, take or release lines with Pin, then check both sides:
// Listed reads what the form shows, HolderOf what the database stores. The driver is a parameter
// where two sessions are needed at once; the inherited Fire, Tab and Alert act on the fixture's
// own driver d.
class GLClearingTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it touches the kit.
    if (IsSkipped()) return;
    for (const char* f : {"frmClearingQuery", "frmGLClearingEdit", "frmClearingGeneralQuery"})
      kit.Letters(f, "AEIDV");
    // Posted journals (70 and 74) hold the candidates; a draft (10) and a
    // cancelled one (75) never show.
    Journal("j70", 70, "b03", "", "1");
    // On account a1 the posted lines are j70l1 with 100 on one side and j74l1 and j74l2 with 60
    // and 40 on the other, so only the three together net to zero. j70l2 sits on a2 and is a
    // candidate only for a clearing of that account.
    Line("j70", 1, "100", "0");
    Line("j70", 2, "0", "100", "mxn", "1", "STD", "a2");
    Journal("j74", 74, "b03", "", "2");
    Line("j74", 1, "0", "60");
    Line("j74", 2, "0", "40");
    Journal("j10", 10, "b03", "", "3");
    Line("j10", 1, "5", "0");
    Journal("j75", 75, "b03", "", "4");
    Line("j75", 1, "7", "0");
  }
  // Adds a clearing through the list's button, then writes the account straight into the dataset
  // and posts it. The reference is to the driver's active form, so use it only while that editor
  // is open.
  TfrmGLClearingEdit& NewClearing(web::HeadlessDriver& drv, const std::string& account) {
    kit.OpenList<TfrmClearingQuery>(drv);
    EXPECT_EQ(drv.Fire("gridDataQuery", "btn", "add").Status, 200);
    auto* f = dynamic_cast<TfrmGLClearingEdit*>(drv.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(drv.App()).FatalError;
    f->dataset1.Edit();
    f->dataset1.FieldByName("Account_Id").SetAsString(account);
    f->KVRFormEdit.Post();
    // The account combo's change event never ran, so the form's remembered account is set by hand
    // to agree with the stored one.
    f->Previous_Account = account;
    return *f;
  }
  // The lines the detail grid lists: id and whether held.
  static Rows Listed(TfrmGLClearingEdit& f) {
    // Walks the form's own dataset, which moves its cursor to the end. A held line gets a star, as
    // in j70l1*, and sorting makes the comparison independent of the query's order.
    Rows out;
    for (f.datasetDetail.First(); !f.datasetDetail.Eof(); f.datasetDetail.Next())
      out.push_back(FieldText(f.datasetDetail, "Id") + (FieldText(f.datasetDetail, "Clearing_Id").empty() ? "" : "*"));
    std::sort(out.begin(), out.end());
    return out;
  }
  // The button acts on the selected row, so the selection comes first. It is a toggle: the same
  // call takes a free line and releases one this clearing holds.
  void Pin(web::HeadlessDriver& drv, const std::string& line) {
    EXPECT_EQ(drv.Fire("gridDetail", "select", line).Status, 200);
    EXPECT_EQ(drv.Fire("gridDetail", "btn", "pin").Status, 200);
  }
  // Shows the clearing's tab named `page` in the driver's form.
  static void TabIn(web::HeadlessDriver& drv, const std::string& page) {
    // The select event takes a page's position, not its name, so the position is looked up first.
    auto& tabs = drv.Get<web::TIWTabs>("tabsPager");
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == page) {
        EXPECT_EQ(drv.Fire("tabsPager", "select", std::to_string(i)).Status, 200);
      }
  }
  // Tells three cases apart: the holder's id, an empty text for a free line, and "missing" when no
  // such line is stored.
  std::string HolderOf(const std::string& line) {
    const Rows r = kit.Rows("SELECT [Clearing_Id] FROM *database*.[gl_journals_detail] WHERE [Id]='" + line + "'");
    return r.empty() ? "missing" : r[0];
  }
  std::string AlertOf(web::HeadlessDriver& drv) {
    const auto* dialog = drv.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    drv.App().CloseDialog();
    return text;
  }
};

TEST_F(GLClearingTest, NumberedFromTheCompanysCounterFirstOneMakingTheRow) {
  auto& first = NewClearing(d, "a1");
  EXPECT_EQ(FieldText(first.dataset1, "Type_Code"), "CL");
  EXPECT_EQ(FieldText(first.dataset1, "Number"), "1");
  // The company had no counter row before; the first clearing creates it already at 1, and the
  // second one steps it to 2.
  EXPECT_EQ(kit.Rows("SELECT [Company],[GL_Clearing] FROM *database*.[next_numbers]"), Rows{"c1|1"});
  Fire("btnToolBarBack", "click");
  auto& second = NewClearing(d, "a1");
  EXPECT_EQ(FieldText(second.dataset1, "Number"), "2");
  EXPECT_EQ(kit.Rows("SELECT [Number],[Status],[Account_Id] FROM *database*.[gl_clearings_master] ORDER BY [Number]"),
            (Rows{"1|0|a1", "2|0|a1"}));
  EXPECT_FALSE(second.btnToolBarDelete.Enabled) << "a clearing is never deleted";
}

TEST_F(GLClearingTest, TakeReleaseApproveOnlyWhenTheLinesNetToZero) {
  auto& f = NewClearing(d, "a1");
  Tab("tabClearingDetail");
  EXPECT_EQ(Listed(f), (Rows{"j70l1", "j74l1", "j74l2"})) << "posted lines of the account only";
  Pin(d, "j70l1");
  Pin(d, "j74l1");
  const std::string id = FieldText(f.dataset1, "Id");
  EXPECT_EQ(HolderOf("j70l1"), id);
  EXPECT_EQ(Listed(f), (Rows{"j70l1*", "j74l1*", "j74l2"}));
  // 100 against 60: refused, still open.
  Fire("btnToolBarApprove", "click");
  d.Confirm(true);
  EXPECT_EQ(Alert(), "Error: La suma de Cargos y Abonos no coincide");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[gl_clearings_master]"), Rows{"0"});
  // Now 60 + 40 meets the 100. Releasing j74l1 and taking it again shows the pin working both ways
  // and ends on the balanced set.
  Pin(d, "j74l2");
  Pin(d, "j74l1");  // released again
  EXPECT_EQ(HolderOf("j74l1"), "");
  Pin(d, "j74l1");
  Fire("btnToolBarApprove", "click");
  d.Confirm(true);
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[gl_clearings_master]"), Rows{"70"});
  // Approved: the held lines only, and the pin changes nothing.
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]=NULL WHERE [Id]='j74l2'");
  // The line was freed behind the form's back, so the list must be filled again. An open clearing
  // would now offer j74l2 as free; an approved one leaves it out.
  f.FillDetails();
  EXPECT_EQ(Listed(f), (Rows{"j70l1*", "j74l1*"}));
  // On an open clearing this pin would release the line; here the holder must stay.
  Pin(d, "j70l1");
  EXPECT_EQ(HolderOf("j70l1"), id);
}

TEST_F(GLClearingTest, TakingALineChangingTheAccountAndApprovingAreEachAllOrNothing) {
  auto& f = NewClearing(d, "a1");
  const std::string id = FieldText(f.dataset1, "Id");
  testkit::TAllOrNothing e;
  e.Tables = {"gl_clearings_master", "gl_journals_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    // Rereads the stored clearing, so nothing an earlier run of the event left in the form carries
    // over into the next.
    f.KVRFormEdit.Refresh();
    f.Previous_Account = FieldText(f.dataset1, "Account_Id");
    Tab("tabClearingDetail");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    Fire("gridDetail", "select", "j70l1");
    return testkit::Told(d, d.Fire("gridDetail", "btn", "pin"));
  };
  testkit::AllOrNothing(kit, e);
  EXPECT_EQ(HolderOf("j70l1"), id);
  Pin(d, "j74l1");
  Pin(d, "j74l2");
  // The new account frees the lines the old one held.
  e.Event = [&] {
    // Arrange leaves the detail tab showing, so the event itself goes back to the tab with the
    // account.
    Tab("tabClearing");
    d.Set("ddwGLAccount.$term", "401");
    Fire("ddwGLAccount", "search");
    d.Set("ddwGLAccount", "a2");
    return testkit::Told(d, d.Fire("ddwGLAccount", "change"));
  };
  testkit::AllOrNothing(kit, e);
  // The joined text is empty only if all three lines are free; a lost line would add "missing".
  EXPECT_EQ(HolderOf("j70l1") + HolderOf("j74l1") + HolderOf("j74l2"), "");
  EXPECT_EQ(kit.Rows("SELECT [Account_Id] FROM *database*.[gl_clearings_master]"), Rows{"a2"});
  // Back on the first account, its lines net to zero: the approval.
  kit.Exec("UPDATE *database*.[gl_clearings_master] SET [Account_Id]='a1'");
  // The lines are put back by SQL, as if pinned: 100 against 60 + 40.
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]='" + id + "',[Selected]=1 WHERE [Id] IN "
           "('j70l1','j74l1','j74l2')");
  // Both tables changed outside the open editor, so this Arrange opens the clearing again from the
  // list instead of refreshing it.
  e.Arrange = [&]() -> TKVRUserSession& {
    kit.OpenList<TfrmClearingQuery>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarApprove"); };
  testkit::AllOrNothing(kit, e);
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[gl_clearings_master]"), Rows{"70"});
}

TEST_F(GLClearingTest, ALineAnotherClearingTookMeanwhileStaysInThatOne) {
  web::HeadlessDriver other{kit};
  auto& mine = NewClearing(d, "a1");
  auto& theirs = NewClearing(other, "a1");
  Tab("tabClearingDetail");
  // Both grids are filled while j70l1 is still free. That order matters: the second pin must come
  // from a list that is already out of date.
  TabIn(other, "tabClearingDetail");
  Pin(other, "j70l1");
  Pin(d, "j70l1");
  EXPECT_EQ(Alert(), "Error: La partida ya pertenece a otro clearing");
  EXPECT_EQ(HolderOf("j70l1"), FieldText(theirs.dataset1, "Id"));
  EXPECT_EQ(Listed(mine), (Rows{"j74l1", "j74l2"})) << "reloaded without it";
}

TEST_F(GLClearingTest, ChangingTheAccountReleasesEveryLineItHeld) {
  auto& f = NewClearing(d, "a1");
  Tab("tabClearingDetail");
  Pin(d, "j70l1");
  Pin(d, "j74l2");
  Tab("tabClearing");
  // The chart is searched with three characters first.
  d.Set("ddwGLAccount.$term", "401");
  Fire("ddwGLAccount", "search");
  d.Set("ddwGLAccount", "a2");
  Fire("ddwGLAccount", "change");
  EXPECT_EQ(HolderOf("j70l1"), "");
  EXPECT_EQ(HolderOf("j74l2"), "");
  EXPECT_EQ(kit.Rows("SELECT [Account_Id] FROM *database*.[gl_clearings_master]"), Rows{"a2"});
  Tab("tabClearingDetail");
  EXPECT_EQ(Listed(f), Rows{"j70l2"});
}

TEST_F(GLClearingTest, TheLinesOfAnAccountByClearingOrFree) {
  kit.Exec("INSERT INTO *database*.[gl_clearings_master] ([Id],[Company],[Type_Code],[Number],[Description],"
           "[Account_Id],[Status]) VALUES ('k1','c1','CL',1,'Uno','a1',0),('k2','c1','CL',2,'Otra cuenta','a2',0)");
  // j10l1 belongs to the draft journal and is put in k1 by force, to show that holding a line does
  // not make an unposted one appear.
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]='k1',[Selected]=1 WHERE [Id] IN ('j70l1','j10l1')");
  auto& q = kit.OpenList<TfrmGLClearingGeneralQuery>(d);
  EXPECT_EQ(q.dataset0.RecordCount(), 0) << "nothing before a choice";
  d.Set("ddwGLAccount", "a1");
  Fire("ddwGLAccount", "change");
  // k2 is on a2, so choosing a1 offers k1 alone.
  ASSERT_EQ(q.ddwClearing.Items.size(), 1u);
  EXPECT_EQ(q.ddwClearing.Items[0].Text, "CL | 1 | Uno");
  d.Set("ddwClearing", "k1");
  Fire("ddwClearing", "change");
  auto ids = [&] {
    Rows out;
    for (q.dataset0.First(); !q.dataset0.Eof(); q.dataset0.Next()) out.push_back(FieldText(q.dataset0, "Id"));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(ids(), Rows{"j70l1"});
  Fire("btnNoClearing", "click");
  // Free and posted on a1: j70l1 and j10l1 are held, j70l2 is on a2 and j75l1 is cancelled.
  EXPECT_EQ(ids(), (Rows{"j74l1", "j74l2"}));
}

}  // namespace
}  // namespace kvr::ledgertest
