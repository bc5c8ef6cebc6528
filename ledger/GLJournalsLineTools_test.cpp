// The journal's line tools on the forms test kit: a clone numbered after
// the highest line with the columns it copies, "Borrar Todos", the reverse
// (twice, and broken at each of its writes), the grid's workbook, the
// document number of an approved journal's line, and the apportionment.
#include "ledger/GLJournalsTestFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/forms/KVRFormsRegistry.h"
#include "core/report/ReportTestSupport.h"

namespace kvr::ledgertest {
namespace {

using namespace web;

// The tests open a stored journal, go to its details and press the buttons of the lines' grid.
// Results are read mostly from the tables, so that what was stored is checked and not just what
// the form shows.
class GLJournalsLineToolsTest : public GLJournalsTest {
 protected:
  void Details() { Tab("tabDetails"); }
};

TEST_F(GLJournalsLineToolsTest, ACloneTakesTheNextNumberAndOnlyItsColumns) {
  Journal("j1", 0);
  for (int n = 1; n <= 3; ++n) Line("j1", n, std::to_string(n * 10), "0", "usd", "17.5");
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Contact]='p1',[Auxiliary2]='x2',[SAT_Cfdi_Id]='e1',"
           "[SAT_Cfdi_UUID]='U-1',[Reporting_Debit]=7,[Tax1_Amount]=3,[Detail_User_Field1]='nota',[Document]='F-9' "
           "WHERE [Id]='j1l2'");
  auto& f = Open("j1");
  Details();
  const struct {
    const char* remove;  // a line removed first
    const char* source;
    const char* number;
  } steps[] = {{nullptr, "j1l2", "4"}, {"j1l2", "j1l3", "5"}};
  for (const auto& s : steps) {
    if (s.remove) {
      Fire("gridItems", "select", s.remove);
      Fire("gridItems", "btn", "delete");
      ASSERT_EQ(d.Confirm(true).Status, 200);
    }
    Fire("gridItems", "select", s.source);
    Fire("gridItems", "btn", "clone");
    // The clone becomes the grid's chosen row, which is how the test learns its new id.
    const std::string copy = d.Get<TIWGrid>("gridItems").SelectedKey;
    ASSERT_NE(copy, s.source);
    const std::string cols =
        "[Line],[Account],[Description],[Debit],[Credit],[Contact],[Auxiliary2],[SAT_Cfdi_Id],[SAT_Cfdi_UUID],"
        "[Document],[Id_Journal],[Company]";
    EXPECT_EQ(Amounts("SELECT " + cols + " FROM *database*.[gl_journals_detail] WHERE [Id]='" + copy + "'"),
              Rows{std::string(s.number) +
                   Amounts("SELECT " + cols.substr(7) + " FROM *database*.[gl_journals_detail] WHERE [Id]='" +
                           s.source + "'")[0]
                       .insert(0, "|")})
        << s.source;
    // The other currencies, taxes and the line's own fields stay empty.
    EXPECT_EQ(kit.Rows("SELECT [Source_Debit],[Source_Currency_Id],[Source_Currency_Exchange],[Reporting_Debit],"
                       "[Tax1_Amount],[Detail_User_Field1] FROM *database*.[gl_journals_detail] WHERE [Id]='" +
                       copy + "'"),
              Rows{"|||||"});
    // The line's dataset stands on the copy as well, so an edit made next goes to the new line and
    // not to its source.
    EXPECT_EQ(FieldText(f.datasetTransactions, "Id"), copy);
  }
  EXPECT_EQ(Lines("j1", "[Line]"), (Rows{"1", "3", "4", "5"}));
  // Without a chosen row nothing is copied (the grid's page shown again
  // leaves no row chosen; the page already shown takes no second select).
  Fire("tabsItems", "select", "1");
  Fire("tabsItems", "select", "0");
  Fire("gridItems", "btn", "clone");
  EXPECT_EQ(Lines("j1", "[Line]").size(), 4u);
}

TEST_F(GLJournalsLineToolsTest, ReversedTwiceTheAmountsComeBackAndTheJournalStillBalances) {
  Journal("j1", 0);
  Line("j1", 1, "100", "0");
  Line("j1", 2, "0", "100");
  // The reporting amounts are half the others, 50 against 100, so a reverse that copied one
  // currency's amounts into another would show.
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Reporting_Debit]=[Debit]/2, [Reporting_Credit]=[Credit]/2 "
           "WHERE [Id_Journal]='j1'");
  // The third line has no amounts at all, to show what a reverse does with nulls.
  kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line]) VALUES "
           "('j1l3','j1','c1',3)");
  auto& f = Open("j1");
  Details();
  const char* cols = "[Line],[Debit],[Credit],[Reporting_Debit],[Reporting_Credit],[Source_Debit],[Source_Credit]";
  const Rows original{"1|100|0|50|0|100|0", "2|0|100|0|50|0|100", "3||||||"};
  EXPECT_EQ(Lines("j1", cols), original);
  Fire("gridItems", "btn", "reverse");
  EXPECT_EQ(Lines("j1", cols), (Rows{"1|-100|0|-50|0|-100|0", "2|0|-100|0|-50|0|-100", "3|0|0|0|0|0|0"}));
  EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Debits").AsString(), "-100.00");
  // The totals turn with the lines: -100 of debits less -100 of credits is still 0.
  EXPECT_TRUE(f.Totals.Diff().IsZero());
  Fire("gridItems", "btn", "reverse");
  EXPECT_EQ(Lines("j1", cols), (Rows{"1|100|0|50|0|100|0", "2|0|100|0|50|0|100", "3|0|0|0|0|0|0"}));
  EXPECT_EQ(StatusOf("j1"), "0");
}

TEST_F(GLJournalsLineToolsTest, AReverseAndADeleteAllAreAllOrNothing) {
  Journal("j1", 0);
  // Two debits of 10 and one credit of 20 make a balanced journal of three lines, so a reverse
  // broken halfway would leave mixed signs and an unbalanced journal.
  for (int n = 1; n <= 3; ++n) Line("j1", n, n == 3 ? "0" : "10", n == 3 ? "20" : "0");
  testkit::TAllOrNothing e;
  e.Tables = {"gl_journals_master", "gl_journals_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    list = nullptr;
    Open("j1");
    Details();
    return kit.Data(d.App()).KVRUserSession();
  };
  // The reverse acts at once and asks no question; the same helper serves the delete below, which
  // does ask.
  e.Event = [&] { return testkit::FireAndConfirm(d, "gridItems", "btn", "reverse"); };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 3);
  // The signs are turned exactly once. Had a broken run left its changes behind, some lines would
  // have been turned again and be positive.
  EXPECT_EQ(Lines("j1"), (Rows{"1|-10|0", "2|-10|0", "3|0|-20"}));
  // Only the event changes; the tables and the arrangement are used again, and the delete starts
  // from the reversed lines.
  e.Event = [&] { return testkit::FireAndConfirm(d, "gridItems", "btn", "deleteall"); };
  testkit::AllOrNothing(kit, e);
  EXPECT_TRUE(Lines("j1").empty());
}

TEST_F(GLJournalsLineToolsTest, DeleteAllAnsweredNoKeepsEveryLineAndYesEmptiesTheJournal) {
  Journal("j1", 0);
  Line("j1", 1, "10", "0");
  Line("j1", 2, "0", "10");
  // The other journal's line must outlive the answer yes, which shows that the delete is bound to
  // the open journal.
  Journal("j2", 0, "b03", "", "91");
  Line("j2", 1, "5", "5");
  auto& f = Open("j1");
  Details();
  Fire("gridItems", "btn", "deleteall");
  // The dialog is asserted before its text is read, since without one the pointer is null.
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Desea borrar todas las partidas de esta póliza?");
  auto no = d.Confirm(false);
  EXPECT_EQ(no.Status, 200);
  EXPECT_EQ(Notices(no), "") << "no answer, no notice";
  EXPECT_EQ(Lines("j1").size(), 2u);
  Fire("gridItems", "btn", "deleteall");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Lines("j1").empty());
  EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Debits").AsString(), "0.00");
  // The grid was read again after the delete; the table alone being empty would not show that.
  EXPECT_EQ(d.Get<TIWGrid>("gridItems").Source->RowCount(), 0u);
  EXPECT_EQ(Lines("j2").size(), 1u);
}

TEST_F(GLJournalsLineToolsTest, TheGridsWorkbookHoldsTheCompanyFirst) {
  // The user with a company name signs in before the journal is opened, because the workbook's
  // first cell is expected to carry that name.
  testkit::TKitUser user;
  user.CompanyName = "Empresa Uno SA";
  kit.SignIn(user);
  Journal("j1", 0);
  Line("j1", 1, "1234.5", "0");
  Line("j1", 2, "0", "1234.5");
  Open("j1");
  Details();
  auto a = Fire("gridItems", "btn", "xlsx");
  ASSERT_EQ(a.Downloads.size(), 1u);
  // The answer lists a download by its path, and the part after the last slash is the key under
  // which the application hands out the file.
  auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->FileName, "Cuadrícula.xlsx");
  const std::string path = kit.TempDir() + "/journal-grid.xlsx";
  std::ofstream(path, std::ios::binary) << file->Content;
  const auto dump = report::testing::OpenpyxlDump(path);
  // The file goes before the dump is checked, so a failing check does not leave it behind.
  std::filesystem::remove(path);
  ASSERT_EQ(dump.status, 0) << dump.out;
  const std::string first = dump.out.substr(0, dump.out.find('\n'));
  EXPECT_NE(first.find("A1='Empresa Uno SA'"), std::string::npos) << first;
  for (const char* cell : {"'Cuadrícula'", "'Ln.'", "'Cargos'", "1234.5"})
    EXPECT_NE(dump.out.find(cell), std::string::npos) << cell << " in\n" << dump.out;
  // An empty journal sends nothing.
  Fire("gridItems", "btn", "deleteall");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Fire("gridItems", "btn", "xlsx").Downloads.empty());
}

TEST_F(GLJournalsLineToolsTest, TheDocumentNumberOfAnApprovedJournalsLine) {
  const struct {
    const char* what;
    int status;
    const char* letters;
    const char* answer;
    const char* document;  // stored afterwards
    bool notice;
  } cases[] = {
      {"a number", 10, "AEIDFVRX0", "12345", "12345", true},
      {"a negative one", 10, "AEIDFVRX0", "-5", "-5", true},
      {"twenty digits: cut to fifteen, past 32 bits", 10, "AEIDFVRX0", "12345678901234567890", "F-1", false},
      {"letters", 10, "AEIDFVRX0", "abc", "F-1", false},
      {"eleven characters do not fit the line", 10, "AEIDFVRX0", "-1234567890", "F-1", false},
      {"after processing too", 70, "AEIDFVRX0", "888", "888", true},
  };
  int n = 0;
  // An answer is cut to fifteen characters and must then be a number of 32 bits with at most ten
  // characters. The twenty digits become 123456789012345, far above 2147483647. -1234567890 is
  // within 32 bits but has eleven characters. A refused answer gives status 200 without a notice,
  // and F-1 stays.
  for (const auto& c : cases) {
    const std::string j = "j" + std::to_string(++n);
    Journal(j, c.status, "b03", "", std::to_string(n));
    Line(j, 1, "10", "0");
    // Only the second line is chosen below, so the first must keep F-1 in each case; a change made
    // to the whole journal would show there.
    Line(j, 2, "0", "10");
    kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Document]='F-1' WHERE [Id_Journal]='" + j + "'");
    kit.Letters("frmGLJournalsEntryEdit", c.letters);
    Open(j);
    Details();
    Fire("gridItems", "select", LineId(j, 2));
    Fire("tabsItems", "select", "3");
    Fire("btnDocumentNoChange", "click");
    ASSERT_NE(d.App().Dialog(), nullptr) << c.what;
    EXPECT_EQ(d.App().Dialog()->Text, "Nuevo No Documento: ?");
    auto a = d.Answer(c.answer);
    EXPECT_EQ(a.Status, 200) << c.what << ": " << a.Error;
    EXPECT_EQ(Lines(j, "[Document]"), (Rows{"F-1", c.document})) << c.what;
    EXPECT_EQ(Notices(a), c.notice ? "Actualizado: " + std::string(c.answer) : "") << c.what;
    // Changing the document number leaves the journal's approval as it was, at 10 and at 70.
    EXPECT_EQ(StatusOf(j), std::to_string(c.status)) << c.what;
    Fire("btnToolBarBack", "click");
  }
  // Without the letter 0 the button is off and its click refused, the
  // line's number untouched.
  Journal("jy", 10, "b03", "", "96");
  Line("jy", 1, "10", "10");
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Document]='F-1' WHERE [Id_Journal]='jy'");
  kit.Letters("frmGLJournalsEntryEdit", "AEIDFVRX");
  Open("jy");
  Details();
  Fire("gridItems", "select", LineId("jy", 1));
  Fire("tabsItems", "select", "3");
  EXPECT_FALSE(d.Get<TIWButton>("btnDocumentNoChange").ShownAndEnabled());
  // The click is posted although the button is off, to show that the right is checked when the
  // event arrives and not just when the page is drawn. No dialog opens, so there is nothing to
  // answer.
  const auto refused = d.Fire("btnDocumentNoChange", "click");
  EXPECT_EQ(refused.Status, 403);
  EXPECT_EQ(refused.Error, web::kAccessDenied);
  EXPECT_EQ(d.App().Dialog(), nullptr);
  EXPECT_EQ(Lines("jy", "[Document]"), Rows{"F-1"});
  Fire("btnToolBarBack", "click");
  // Before approval the button is off, and a click posted anyway is refused.
  kit.Letters("frmGLJournalsEntryEdit", "AEIDFVRX0");
  // The letter 0 is granted again for this journal, so status 7 is the only thing left that can
  // refuse the click.
  Journal("jz", 7, "b03", "", "97");
  Line("jz", 1, "10", "10");
  Open("jz");
  Details();
  Fire("gridItems", "select", LineId("jz", 1));
  Fire("tabsItems", "select", "3");
  EXPECT_FALSE(d.Get<TIWButton>("btnDocumentNoChange").Enabled);
  EXPECT_NE(d.Fire("btnDocumentNoChange", "click").Status, 200);
  EXPECT_EQ(d.App().Dialog(), nullptr);
}

// The documents' apportionment form, as far as the journal hands a line to it.
class TestApportionment : public TfrmTemplateEdit3 {
 public:
  explicit TestApportionment(TIWApplication& app) : TfrmTemplateEdit3(app, "frmPurchasesSalesEditApportionment") {
    AddTab("tabTest", "Prorrateo", true);
  }
  std::string ClassName() const override { return "TfrmPurchasesSalesEditApportionment"; }
};

TEST_F(GLJournalsLineToolsTest, TheApportionmentGetsTheLineOrSaysTheModuleIsMissing) {
  Journal("j1", 0);
  Line("j1", 1, "10", "0");
  Line("j1", 2, "0", "10");
  auto& f = Open("j1");
  Details();
  Fire("gridItems", "select", LineId("j1", 2));
  Fire("tabsItems", "select", "1");
  // The first click comes before the form is registered, so it meets the absent module; the
  // journal must stay the active form.
  auto a = Fire("btnBUapportionment", "click");
  EXPECT_NE(Notices(a).find("Módulo no disponible"), std::string::npos);
  EXPECT_EQ(d.ActiveForm(), &f);
  const struct {
    const char* button;
    const char* kind;
  } cases[] = {{"btnBUapportionment", "JE-BU"}, {"btnPJapportionment", "JE-PJ"}};
  RegisterForm<TestApportionment>("TfrmPurchasesSalesEditApportionment");
  for (const auto& c : cases) {
    Details();
    Fire("tabsItems", "select", "0");
    Fire("gridItems", "select", LineId("j1", 2));
    Fire("tabsItems", "select", "1");
    Fire(c.button, "click");
    auto* form = dynamic_cast<TestApportionment*>(d.ActiveForm());
    ASSERT_NE(form, nullptr) << c.kind;
    EXPECT_EQ(form->OpenedWith["AuxiliaryType"], c.kind);
    EXPECT_EQ(form->KVRFormEdit.CurrentId, LineId("j1", 2));
    // The statement still holds its placeholder, and the line's id travels separately in
    // CurrentId, so both must be handed over for the form to find the line.
    EXPECT_EQ(form->KVRFormEdit.MasterSQL.Text(),
              "SELECT * FROM *database*.[gl_journals_detail] WHERE [Id]='*currentid*'");
    // The flag is up while the other form is open and down again after the return, when the
    // journal shows its grid.
    EXPECT_TRUE(f.PleaseSave);
    // The split happens there; back here the lines are read again.
    kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line]) VALUES ('split" +
             std::string(c.kind) + "','j1','c1',9)");
    Fire("btnToolBarBack", "click");
    EXPECT_EQ(d.ActiveForm(), &f);
    EXPECT_FALSE(f.PleaseSave);
    EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 0);
    // The fourth character of the kind tells the rounds apart, B or P. Each round adds one line to
    // the two of the start, so the grid must show 3 and then 4, which it can only do by reading
    // the lines again.
    EXPECT_EQ(d.Get<TIWGrid>("gridItems").Source->RowCount(), static_cast<size_t>(c.kind[3] == 'B' ? 3 : 4));
  }
  // The name is released so that a later test in this program finds the module absent again.
  UnregisterFormClass("TfrmPurchasesSalesEditApportionment");
}

}  // namespace
}  // namespace kvr::ledgertest
