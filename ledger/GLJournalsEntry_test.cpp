// The journal editor on the forms test kit: the company's numbering and a
// failed counter that stores nothing, the lines numbered after the highest
// one, the line tabs of an empty journal, a journal frozen by approval, the
// delete of a journal with its lines and attachments, the list's icons and
// the choice of the editor.
#include "ledger/GLJournalsTestFixture.h"

#include <cstdlib>

#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVRFormsRegistry.h"
#include "ledger/formGLJournalsEntryEditZRK.h"

namespace kvr::ledgertest {
namespace {

using namespace web;

// An unset variable gives a null pointer, which is tested before the string is built from it.
// Unset or holding anything but MYSQL counts as not MySQL.
bool MySQL() {
  const char* p = std::getenv("KVR_TEST_PROVIDER");
  return p && std::string(p) == "MYSQL";
}

class GLJournalsEntryTest : public GLJournalsTest {
 protected:
  void Details() { Tab("tabDetails"); }
  // Pages are chosen by index, sent as text: 0 is the grid, 1 the boxes of the chosen line. Going
  // from 1 back to 0 is also what stores a typed line, so tests use it as a save.
  void LineTab(int page) { Fire("tabsItems", "select", std::to_string(page)); }
  void Rename(const std::string& from, const std::string& to) {
    // MySQL takes an unqualified new name as one in the connection's default database, which could
    // move the table, so there the target carries the database prefix. The other branch passes the
    // bare name.
    kit.Exec("ALTER TABLE *database*.[" + from + "] RENAME TO " + (MySQL() ? "*database*.[" + to + "]" : "[" + to + "]"));
  }
};

TEST_F(GLJournalsEntryTest, NewJournalsAreNumberedOneTwoWithTheCompanysLedgerAndToday) {
  const std::string today = TKVRDateTime::Now().SQLText().substr(0, 10);
  const struct {
    const char* what;
    const char* ledgerSQL;
    const char* number;
    const char* ledger;
  } cases[] = {
      {"the company's first journal makes its counter", nullptr, "1", "led1"},
      {"the next one", nullptr, "2", "led1"},
      {"a company without a ledger", "UPDATE *database*.[legal_entities] SET [GL_Ledger_Id]=NULL WHERE [Id]='c1'", "3",
       ""},
  };
  // The cases share one database and must run in this order: each journal raises the counter that
  // the next one finds, giving 1, 2 and 3. The last case clears the company's ledger before the
  // journal is made, so its row ends with an empty ledger.
  for (const auto& c : cases) {
    if (c.ledgerSQL) kit.Exec(c.ledgerSQL);
    auto& f = New();
    const std::string id = f.KVRFormEdit.CurrentId;
    // Stored at once, before any line is typed.
    EXPECT_EQ(kit.Rows("SELECT [Number],[Status],[Company],[Ledger] FROM *database*.[gl_journals_master] WHERE "
                       "[Id]='" + id + "'"),
              Rows{std::string(c.number) + "|0|c1|" + c.ledger})
        << c.what;
    EXPECT_EQ(FieldText(f.dataset1, "Date").substr(0, 10), today) << c.what;
    // The counter holds the number last given out, not the next one: after the second journal it
    // reads c1|2. A single expected row also shows that the company's counter is updated rather
    // than added again.
    EXPECT_EQ(kit.Rows("SELECT [Company],[GL_Journal] FROM *database*.[gr_next_numbers]"),
              Rows{std::string("c1|") + c.number})
        << c.what;
    EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Debits").AsString(), "0.00");
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(GLJournalsEntryTest, AFailedCounterStoresNeitherCounterNorJournalAndSaysWhy) {
  Rename("gr_next_numbers", "gr_next_numbers_off");
  List();
  auto a = Fire("gridDataQuery", "btn", "add");
  // The table gets its name back before the first check, because an ASSERT may leave the test
  // early and the count of counters further down reads this table.
  Rename("gr_next_numbers_off", "gr_next_numbers");
  // The editor opens even though the numbering failed, so what matters is that this open form can
  // store nothing.
  auto* f = dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  EXPECT_NE(Notices(a).find("Error"), std::string::npos) << Notices(a);
  EXPECT_EQ(Notices(a).find(" SQL:"), std::string::npos) << "the statement stays in the logs";
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_master]"), Rows{"0"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gr_next_numbers]"), Rows{"0"});
  // Nothing here writes: no save, no line.
  EXPECT_FALSE(f->btnToolBarPost.Enabled);
  Details();
  // The click is posted through the driver, which hands back the answer's status, since here a
  // refusal is the expected result.
  EXPECT_NE(d.Fire("gridItems", "btn", "add").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_detail]"), Rows{"0"});
  // The next try numbers 1.
  Fire("btnToolBarBack", "click");
  auto& next = New();
  // Number 1 shows that the failed try used up no number.
  EXPECT_EQ(FieldText(next.dataset1, "Number"), "1");
}

TEST_F(GLJournalsEntryTest, LinesAreNumberedAfterTheHighestAndKeepTheirNumbers) {
  auto& f = New();
  const std::string id = f.KVRFormEdit.CurrentId;
  Details();
  for (int i = 0; i < 3; ++i) Fire("gridItems", "btn", "add");
  EXPECT_EQ(Lines(id), (Rows{"1|0|0", "2|0|0", "3|0|0"}));
  // DISTINCT folds the three new lines into one row, so one result proves that they share the
  // company and a description of a single blank.
  EXPECT_EQ(kit.Rows("SELECT DISTINCT [Company],[Description] FROM *database*.[gl_journals_detail]"), Rows{"c1| "});
  // Line 2 goes; the next line is 4, never a second 3.
  auto& grid = d.Get<TIWGrid>("gridItems");
  ASSERT_EQ(grid.Source->RowCount(), 3u);
  Fire("gridItems", "select", grid.Source->RowKey(1));
  Fire("gridItems", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  Fire("gridItems", "btn", "add");
  // The next number is the highest one plus one: with 1 and 3 left it is 4. Counting the lines
  // instead would give 2 + 1 = 3, a number already in use.
  EXPECT_EQ(Lines(id, "[Line]"), (Rows{"1", "3", "4"}));
  // The new line is the grid's choice; "Partida" edits it.
  LineTab(1);
  EXPECT_EQ(FieldText(f.datasetTransactions, "Line"), "4");
  d.Set("ediDebit", "125.50");
  LineTab(0);
  // No save button was pressed: leaving the line's page stored the amount. The total below
  // therefore already reads 125.50 before the journal itself is posted.
  EXPECT_EQ(Lines(id).back(), "4|125.5|0");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Debits").AsString(), "125.50") << "a saved line counts";
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Debits").AsString(), "125.50");
  // The journal has no credit, so the difference equals the whole debit: 125.50 - 0 = 125.50.
  EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Diff").AsString(), "125.50");
  // Saving shows "Póliza" and "Cuadrícula".
  EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 0);
  // Delete without a chosen row: the alert.
  Details();
  Fire("gridItems", "btn", "delete");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
}

TEST_F(GLJournalsEntryTest, AJournalWithoutLinesStaysOnTheGrid) {
  auto& f = New();
  Details();
  // There is no line to edit, so the request for page 1 is answered with page 0, and the form
  // remembers the grid's caption as its last tab.
  LineTab(1);
  EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 0);
  EXPECT_EQ(f.vLastTabItem, "Cuadrícula");
  EXPECT_EQ(f.dataset1Labels.FieldByName("Total_Diff").AsString(), "0.00");
  // Navigator edit without a row does nothing.
  Fire("gridItems", "btn", "edit");
  EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 0);
}

TEST_F(GLJournalsEntryTest, LinesChangeAtStatusSevenAndNotFromTen) {
  const struct {
    int status;
    bool open;
  } cases[] = {{7, true}, {10, false}, {75, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "j" + std::to_string(++n);
    Journal(id, c.status);
    Line(id, 1, "10", "0");
    Open(id);
    Details();
    // The lines are kept as they stand before any click, the reference for both outcomes: an open
    // journal has one more after the add, a frozen one must still match exactly.
    const auto before = Lines(id);
    const auto add = d.Fire("gridItems", "btn", "add");
    EXPECT_EQ(add.Status == 200, c.open) << c.status;
    EXPECT_EQ(Lines(id).size(), before.size() + (c.open ? 1 : 0)) << c.status;
    // A frozen journal's tools are off and a click posted anyway changes nothing.
    for (const char* b : {"clone", "deleteall", "reverse", "delete"})
      EXPECT_EQ(d.Fire("gridItems", "btn", b).Status == 200, c.open) << c.status << " " << b;
    EXPECT_EQ(d.Get<TIWButton>("btnBUapportionment").Enabled, c.open) << c.status;
    if (!c.open) {
      EXPECT_EQ(Lines(id), before);
      // The line shows, read-only.
      Fire("gridItems", "select", LineId(id, 1));
      Fire("gridItems", "btn", "edit");
      EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 1);
      EXPECT_TRUE(d.Get<TIWEdit>("ediDebit").ShowsReadOnly());
      // The value is posted although the box is read-only, and the change of page that follows
      // would store it on an open journal. Equal lines afterwards show that the posted 999 was
      // dropped.
      d.Set("ediDebit", "999");
      Fire("tabsItems", "select", "0");
      EXPECT_EQ(Lines(id), before);
    }
    // This button works the other way round from the line tools: off at status 7, on at 10 and 75,
    // where the lines are frozen.
    EXPECT_EQ(d.Get<TIWButton>("btnDocumentNoChange").Enabled, !c.open) << c.status;
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(GLJournalsEntryTest, TheReloadTimerPutsHeaderAndLinesBackIntoEditBelowStatusTen) {
  const struct {
    int status;
    bool editing;
  } cases[] = {{0, true}, {7, true}, {10, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "j" + std::to_string(++n);
    Journal(id, c.status, "b03", "", std::to_string(n));
    Line(id, 1, "10", "0");
    auto& f = Open(id);
    // A form coming back from a lookup asks for it.
    f.PreventBugDataset = true;
    // The header leaves edit first, so that finding it in edit after the timer can only be the
    // timer's work.
    if (IsEditing(f.dataset1)) f.dataset1.Cancel();
    // Building the page uses up the request: it clears the flag and switches the timer on. This
    // happens at status 10 too; the status decides only when the timer fires, which puts nothing
    // into edit there.
    d.Page();
    EXPECT_FALSE(f.PreventBugDataset);
    EXPECT_EQ(d.Get<TIWTimer>("timerReload").Enabled, true) << c.status;
    Fire("timerReload", "timer");
    EXPECT_FALSE(d.Get<TIWTimer>("timerReload").Enabled);
    EXPECT_EQ(IsEditing(f.dataset1), c.editing) << c.status;
    EXPECT_EQ(IsEditing(f.datasetTransactions), c.editing) << c.status;
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(GLJournalsEntryTest, DeletingAJournalTakesItsLinesAndAttachments) {
  Journal("j1", 0);
  Line("j1", 1, "10", "0");
  Line("j1", 2, "0", "10");
  // The second journal, with its own line and attachment, is the control: a delete that did not
  // filter by journal would take these as well.
  Journal("j2", 0, "b03", "", "91");
  Line("j2", 1, "5", "0");
  kit.Exec("INSERT INTO *database*.[attachments] ([Id],[Company],[Link_Id],[File_Name]) VALUES "
           "('at1','c1','j1','a.txt'),('at2','c1','j2','b.txt')");
  Open("j1");
  Fire("btnToolBarDelete", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  // StatusOf answers "missing" when the journal has no header row, so this checks the header, and
  // the next two checks its lines and attachments.
  EXPECT_EQ(StatusOf("j1"), "missing");
  EXPECT_TRUE(Lines("j1").empty());
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[attachments]"), Rows{"at2"});
  EXPECT_EQ(Lines("j2"), Rows{"1|5|0"}) << "another journal keeps its lines";
  EXPECT_EQ(d.ActiveForm(), list);
}

// Broken at any of its writes, a deleted journal keeps its lines, its
// attachments and its header; whole, all three go and the other journal stays.
TEST_F(GLJournalsEntryTest, ADeleteIsAllOrNothing) {
  Journal("j1", 0);
  Line("j1", 1, "10", "0");
  Line("j1", 2, "0", "10");
  Journal("j2", 0, "b03", "", "91");
  Line("j2", 1, "5", "0");
  kit.Exec("INSERT INTO *database*.[attachments] ([Id],[Company],[Link_Id],[File_Name]) VALUES "
           "('at1','c1','j1','a.txt'),('at2','c1','j2','b.txt')");
  testkit::TAllOrNothing e;
  e.Tables = {"gl_journals_master", "gl_journals_detail", "attachments", "log_updates"};
  // Arrange sets the stage for a run: it drops the list pointer left from before, opens j1 anew
  // and returns the session of the application that will take the click.
  e.Arrange = [&]() -> TKVRUserSession& {
    list = nullptr;
    Open("j1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarDelete"); };
  // At least three writes are expected because lines, attachments and header lie in three tables;
  // a lower count would mean that part of the delete was not put to the test. The checks below
  // then see the result of the delete that went through.
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 3);
  EXPECT_EQ(StatusOf("j1"), "missing");
  EXPECT_TRUE(Lines("j1").empty());
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[attachments]"), Rows{"at2"});
  EXPECT_EQ(Lines("j2"), Rows{"1|5|0"});
}

TEST_F(GLJournalsEntryTest, TheListShowsTheCompanysJournalsNewestFirstWithTheirIcons) {
  Journal("j1", 0, "b03", "", "1");
  Journal("j2", 10, "b03", "", "2");
  // j3 is stored without a status, to try the icon of an empty one. jx has the highest number but
  // belongs to company c2, so it would come first if the list did not filter by company.
  kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number]) VALUES ('j3','c1',3),('jx','c2',4)");
  auto& l = List();
  const GridRowSource& rows = *l.gridDataQuery.Source;
  Rows keys;
  for (size_t r = 0; r < rows.RowCount(); ++r) keys.push_back(rows.RowKey(r));
  EXPECT_EQ(keys, (Rows{"j3", "j2", "j1"}));
  const auto& status = l.gridDataQuery.Columns.front();
  ASSERT_TRUE(status.ImageFor);
  EXPECT_EQ(status.ImageFor(""), status.ImageFor("0")) << "an empty status shows status 0's icon";
  EXPECT_NE(status.ImageFor("10"), status.ImageFor("0"));
  // The grid's search goes through the table's alias.
  d.Set("gridDataQuery.$s.Number", "2");
  Fire("gridDataQuery", "search");
  // `rows` refers to the grid's own source, so it shows the search's result without being fetched
  // again.
  ASSERT_EQ(rows.RowCount(), 1u);
  EXPECT_EQ(rows.RowKey(0), "j2");
}

TEST_F(GLJournalsEntryTest, TheTenantsOfTheVariantOpenItsEditorOthersTheStandardOne) {
  Journal("j1", 0);
  const struct {
    const char* entities;
    bool variant;
  } cases[] = {{"", false}, {"e0, e10", false}, {"e0,e1", true}};
  // The setting is a comma-separated list compared entry by entry. The tenant here is e1: "e0,
  // e10" contains the text e1 but not that entry, so a plain text search would wrongly choose the
  // variant.
  for (const auto& c : cases) {
    kit.Server.JournalEditorVariantEntities = c.entities;
    auto& l = List();
    EXPECT_EQ(l.EditorClass(), c.variant ? "TfrmGLJournalsEntryEditZRK" : "TfrmGLJournalsEntryEdit") << c.entities;
    for (const char* how : {"add", "edit"}) {
      // Only an edit needs a chosen row; an add opens the editor without one.
      if (std::string(how) == "edit") Fire("gridDataQuery", "select", "j1");
      auto a = Fire("gridDataQuery", "btn", how);
      if (c.variant) {
        // Not registered in this program: the notice, and the list stays.
        EXPECT_EQ(d.ActiveForm(), &l) << how;
        EXPECT_NE(Notices(a).find("Módulo no disponible"), std::string::npos) << how;
        // The class is registered only for the second click and taken out again after it, so the
        // "edit" round also starts with the editor unavailable and can check the notice.
        RegisterForm<TfrmGLJournalsEntryEditZRK>("TfrmGLJournalsEntryEditZRK");
        kit.Letters("frmGLJournalsEntryEditZRK", "AEIDFVCRX0");
        Fire("gridDataQuery", "btn", how);
        ASSERT_NE(dynamic_cast<TfrmGLJournalsEntryEditZRK*>(d.ActiveForm()), nullptr) << how;
        Fire("btnToolBarBack", "click");
        UnregisterFormClass("TfrmGLJournalsEntryEditZRK");
      } else {
        ASSERT_NE(dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm()), nullptr) << how;
        Fire("btnToolBarBack", "click");
      }
    }
  }
  kit.Server.JournalEditorVariantEntities.clear();
}

// The line's boxes show amounts as money (grouped, two decimals) and rates
// with six decimals, right-aligned; an amount with more cents than that is
// refused and leaves the stored one.
TEST_F(GLJournalsEntryTest, TheLineShowsItsAmountsGroupedAndItsRateWithSixDecimals) {
  Journal("j1", 0);
  Line("j1", 1, "21875", "0", "usd", "17.5");
  // The source amount agrees with the line: 1,250 at a rate of 17.5 is 21,875.
  kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Source_Debit]=1250,[Units]=3 WHERE [Id]='j1l1'");
  auto& f = Open("j1");
  Details();
  Fire("gridItems", "select", LineId("j1", 1));
  LineTab(1);
  const std::string html = f.RenderHtml();
  // Cuts the html from the box's id to the end of its tag. Only attributes written after the id
  // are seen, so value and class must follow it in the markup; an absent box yields "missing",
  // which the failing check prints.
  auto tag = [&html](const std::string& id) {
    const size_t at = html.find("id=\"" + id + "\"");
    return at == std::string::npos ? std::string("missing") : html.substr(at, html.find('>', at) - at);
  };
  const struct {
    const char* box;
    const char* shown;
  } cases[] = {{"ediDebit", "21,875.00"},
               {"ediCredit", "0.00"},
               {"ediSourceDebit", "1,250.00"},
               {"ediSourceCurrencyExchange", "17.500000"},
               {"ediUnits", "3.00"}};
  for (const auto& c : cases) {
    const std::string t = tag(c.box);
    EXPECT_NE(t.find(std::string("value=\"") + c.shown + "\""), std::string::npos) << t;
    EXPECT_NE(t.find("text-end"), std::string::npos) << t;
  }
  // The text is sent as a user sees it, with its thousands separator. The third decimal is what
  // makes it invalid, since the grouped 21,875.00 is the form the box itself shows.
  d.SetAsShown({{"ediDebit", "21,875.005"}});
  const std::string told = Notices(Fire("btnToolBarPost", "click"));
  EXPECT_NE(told.find("importe no válido en Cargo"), std::string::npos) << told;
  // The stored debit is still 21875: the half cent was neither rounded nor cut off and then saved.
  EXPECT_EQ(Lines("j1"), Rows{"1|21875|0"});
}

}  // namespace
}  // namespace kvr::ledgertest
