// The fixed-asset editor on the forms test kit: both schedules generated,
// recomputed and edited through the form, the locked lines kept through a
// regeneration, a failing regeneration that keeps the old schedule, the
// refusals that delete nothing, and a consistent schedule shown without a
// write.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formFixedAssetsItemsEdit.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Each test gets a fresh kit and driver from the test framework. Helpers drive the form by events
// as a user would, while Schedule reads the stored lines straight from the table, so a test
// compares what was saved and not what the grid shows.
class FixedAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // fa1 carries both schedules: 1000 over 3 months from 31 January for accounting, and 1000 at a
    // factor of 0.3 a year from 1 July for tax. The expected amounts below follow from these
    // values. fa2 names fa1 as its parent and exists for the linked-assets grid.
    kit.Exec(
        "INSERT INTO *database*.[fixed_assets_items] ([Id],[Company],[Item_Number],[Description],"
        "[Depreciation_Amortization_Method_Accounting],[Depreciation_Amortization_Value_Accounting]"
        ","
        "[Depreciation_Amortization_Period_Accounting],"
        "[Depreciation_Amortization_Period_Start_Date_Accounting],"
        "[Depreciation_Amortization_Period_Type_Accounting],"
        "[Depreciation_Amortization_Method_Tax],[Depreciation_Amortization_Value_Tax],"
        "[Depreciation_Amortization_Factor_Tax],[Depreciation_Amortization_Period_Start_Date_Tax],"
        "[Depreciation_Amortization_Period_Type_Tax],[GL_Account_Id],[fixed_asset_item_parent_id]) "
        "VALUES ('fa1','c1','AF-1','Servidor','LR',1000,3,'2025-01-31','Month','LR',1000,0.3,"
        "'2025-07-01','Year','acc1',''),"
        "('fa2','c1','AF-2','Disco','LR',10,1,'2025-01-01','Month','LR',10,0.5,'2025-01-01','Year',"
        "'','fa1')");
    kit.Exec(
        "INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description]) VALUES "
        "('acc1','c1','156.01','Equipo de cómputo')");
    for (const char* f : {"frmFixedAssetsItemsQuery", "frmFixedAssetsItemsEdit"})
      kit.Letters(f, "AEID");
  }
  // Every event must answer 200, refusals included: those arrive as notifications or a dialog. A
  // failure names the component, the event and the error.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Goes through the list, as the editor is opened on the selected row; the id must therefore be
  // one the list shows.
  TfrmFixedAssetsItemsEdit& Open(const std::string& id) {
    kit.OpenList<TfrmFixedAssetsItemsQuery>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmFixedAssetsItemsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // The pager is selected by position, so the name is first turned into an index. A name that
  // matches no page fires nothing.
  void ShowTab(const std::string& name) {
    const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  // A schedule's tab, then one of its buttons.
  EventAnswer Click(const std::string& button) {
    // The tab is derived from the button's name: "btnCalcTax" contains "Tax", and a name without
    // it goes to the accounting tab.
    const bool tax = button.find("Tax") != std::string::npos;
    ShowTab(tax ? "tabDepreciationTax" : "tabDepreciationAccounting");
    return Fire(button, "click");
  }
  // Line|date|amount|total|book|status of a schedule, in line order.
  Rows Schedule(const std::string& asset, const std::string& type) {
    // The stored type is the method followed by A for accounting or T for tax, so LR gives LRA and
    // LRT. The id settles the order if two lines share a number.
    auto rows = kit.Rows(
        "SELECT [Line],[Date],[Period_Depreciation],[Total_Depreciation],[New_Book_Value],"
        "[Status] FROM *database*.[fixed_assets_depreciation_amortization] WHERE "
        "[Fixed_Asset_Id]='" +
        asset + "' AND [Depreciation_Amortization_Type]='" + type + "' ORDER BY [Line],[Id]");
    for (auto& r : rows) r = Normal(r);
    return rows;
  }
  // Dates to their day and the three amounts to two decimals, whatever
  // the provider writes.
  static std::string Normal(const std::string& row) {
    // Starts with one empty cell and adds another at each bar, so empty fields keep their
    // position: a line without date and amount still has its total in the fourth cell.
    std::vector<std::string> cells(1);
    for (char c : row) {
      if (c == '|')
        cells.emplace_back();
      else
        cells.back() += c;
    }
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string cell = cells[i];
      if (i == 1 && cell.size() > 10) cell = cell.substr(0, 10);
      // An empty amount stays empty, which keeps a line without an amount distinct from one of
      // 0.00. A stored 333.3300 becomes 333.33.
      if (i >= 2 && i <= 4 && !cell.empty()) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", std::stod(cell));
        cell = b;
      }
      out += (i ? "|" : "") + cell;
    }
    return out;
  }
  // Declared before the driver, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(FixedAssetsTest, BothSchedulesAreGeneratedAndShown) {
  auto& f = Open("fa1");
  EXPECT_EQ(f.dataset1Labels.FieldByName("GLAccountFixedAsset").AsString(),
            "156.01  Equipo de cómputo");
  Click("btnCalcAccounting");
  // 1000 / 3 rounds to 333.33, and the last line takes the remainder, 1000 - 666.66 = 333.34, so
  // the book value ends at exactly 0. After 28 February comes 28 March and not the 31st: each date
  // is counted from the line before.
  EXPECT_EQ(Schedule("fa1", "LRA"),
            (Rows{"1|2025-01-31|333.33|333.33|666.67|0", "2|2025-02-28|333.33|666.66|333.34|0",
                  "3|2025-03-28|333.34|1000.00|0.00|0"}));
  EXPECT_EQ(d.Get<TIWGrid>("gridDepreciationAccountingTable").Source->RowCount(), 3u);
  Click("btnCalcTax");
  // 1000 x 0.3 is 300 a year. Three years make 900, and the fourth line is cut to the 100 that is
  // left.
  EXPECT_EQ(Schedule("fa1", "LRT"),
            (Rows{"1|2025-07-01|300.00|300.00|700.00|0", "2|2026-07-01|300.00|600.00|400.00|0",
                  "3|2027-07-01|300.00|900.00|100.00|0", "4|2028-07-01|100.00|1000.00|0.00|0"}));
  // The parent's linked assets.
  ShowTab("tabFixedAssetsLinked");
  ASSERT_EQ(f.linkedRows.RowCount(), 1u);
  EXPECT_EQ(f.linkedRows.RowKey(0), "fa2");
}

TEST_F(FixedAssetsTest, ALockedLineSurvivesARegenerationAndIsNumberedWithTheNewSet) {
  Open("fa1");
  Click("btnCalcAccounting");
  // Status 10 is what locks a line; it is set in the table directly, behind the open form.
  kit.Exec(
      "UPDATE *database*.[fixed_assets_depreciation_amortization] SET [Status]=10 WHERE "
      "[Fixed_Asset_Id]='fa1' AND [Line]=2");
  // Two periods from 1 March give 1000 / 2 = 500 each. The locked 333.33 is not deducted from
  // them, so the total runs to 1333.33 and the book value to 1000 - 1333.33 = -333.33.
  d.Set("ediPeriodsAccounting", "2");
  d.Set("ediStartAccounting", "2025-03-01");
  Click("btnCalcAccounting");
  // The locked line (28 February, 333.33) comes first by date.
  EXPECT_EQ(Schedule("fa1", "LRA"),
            (Rows{"1|2025-02-28|333.33|333.33|666.67|10", "2|2025-03-01|500.00|833.33|166.67|0",
                  "3|2025-04-01|500.00|1333.33|-333.33|0"}));
  // The locked line's detail is read-only; the next line's is writable again.
  auto& grid = d.Get<TIWGrid>("gridDepreciationAccountingTable");
  // The locked row goes first on purpose: the second pass shows that the read-only state is lifted
  // again and does not stick to the editor.
  for (const auto& [row, locked] : {std::pair{0u, true}, std::pair{1u, false}}) {
    Fire("gridDepreciationAccountingTable", "select", grid.Source->RowKey(row));
    Fire("btnEdit", "click");
    EXPECT_EQ(d.Get<TIWEdit>("ediDepreciationAccounting").ReadOnly, locked) << row;
    Fire("tabAccountingDepreciationTable", "select", "0");
  }
  // Opening the locked line's detail and returning to the grid must not have changed it.
  EXPECT_EQ(Schedule("fa1", "LRA")[0], "1|2025-02-28|333.33|333.33|666.67|10");
}

TEST_F(FixedAssetsTest, AManualLineWithoutAmountCountsZeroInBothSchedules) {
  Open("fa1");
  // Tax comes last, so its new line is the one still open when the amount is typed further down.
  for (const char* s : {"Accounting", "Tax"}) {
    Click(std::string("btnCalc") + s);
    Click(std::string("btnInsertDepreciation") + s);
  }
  // The accounting schedule puts the line without a date first.
  EXPECT_EQ(Schedule("fa1", "LRA"),
            (Rows{"1|||0.00|1000.00|0", "2|2025-01-31|333.33|333.33|666.67|0",
                  "3|2025-02-28|333.33|666.66|333.34|0", "4|2025-03-28|333.34|1000.00|0.00|0"}));
  EXPECT_EQ(Schedule("fa1", "LRT").back(), "5|||1000.00|0.00|0");
  // Its amount typed in the detail, then back to the grid: recomputed.
  d.Set("ediDepreciationTax", "50");
  // A date after the last generated one, 2028-07-01, keeps the line in fifth place.
  d.Set("ediDateTax", "2029-07-01");
  Fire("tabTaxDepreciationTable", "select", "0");
  // 1000 + 50 = 1050 in total, which takes the book value to 1000 - 1050 = -50.
  EXPECT_EQ(Schedule("fa1", "LRT").back(), "5|2029-07-01|50.00|1050.00|-50.00|0");
  EXPECT_EQ(d.Get<TIWTabs>("tabTaxDepreciationTable").ActivePage, 0);
}

TEST_F(FixedAssetsTest, AFailingRegenerationKeepsTheOldSchedule) {
  Open("fa1");
  Click("btnCalcAccounting");
  const Rows before = Schedule("fa1", "LRA");
  // This row belongs to another asset, so it never shows up in fa1's schedule; only its id gets in
  // the way.
  kit.Exec(
      "INSERT INTO *database*.[fixed_assets_depreciation_amortization] ([Id],[Fixed_Asset_Id],"
      "[Depreciation_Amortization_Type],[Line],[Status],[Period_Depreciation]) VALUES "
      "('taken','other','LRA',1,10,5)");
  // The second new line takes an id that exists: its insert fails midway.
  std::vector<TKVRDepreciationLine> fresh;
  TKVRDateTime start;
  start.Year = 2025;
  start.Month = 1;
  start.Day = 31;
  // The lines come straight from the schedule function, because the test must choose their ids. It
  // has to stop here on an error, since three lines are indexed next.
  ASSERT_EQ(AccountingDepreciationSchedule(1000, 3, start, "Month", fresh), "");
  // new1 goes in before the clash, so its absence afterwards shows that completed inserts are
  // undone too; new3 comes after the clash.
  fresh[0].Id = "new1";
  fresh[1].Id = "taken";
  fresh[2].Id = "new3";
  TKVRDepreciationSchedule schedule{"fa1", "c1", "LR", true, 1000};
  EXPECT_NE(ReplaceStoredDepreciation(kit.Session(), schedule, fresh).rfind("OK", 0), 0u);
  EXPECT_EQ(Schedule("fa1", "LRA"), before);
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[fixed_assets_depreciation_amortization] "
                       "WHERE [Id] IN ('new1','new3')")
                  .empty());
}

// A regeneration (the old lines out, the new ones in) and the recompute of a
// shown schedule whose running columns went wrong are each stored whole or
// not at all.
TEST_F(FixedAssetsTest, ARegenerationAndARecomputeAreAllOrNothing) {
  Open("fa1");
  Click("btnCalcAccounting");
  // Both cases must end at this state: regenerating from unchanged settings gives the same lines,
  // and the recompute puts the spoiled columns right.
  const Rows generated = Schedule("fa1", "LRA");
  struct Case {
    const char* name;
    const char* spoil;  // what goes wrong in the stored schedule before the event
    const char* button;  // empty: the schedule is only shown
    int writes;
  } cases[] = {{"regeneration", "", "btnCalcAccounting", 4},
               {"recompute", "SET [New_Book_Value]=1,[Total_Depreciation]=2 WHERE [Line]>=2", "", 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The spoil text ends inside a WHERE, so the asset and the type can be appended with AND.
    if (*k.spoil)
      kit.Exec(std::string("UPDATE *database*.[fixed_assets_depreciation_amortization] ") + k.spoil +
               " AND [Fixed_Asset_Id]='fa1' AND [Depreciation_Amortization_Type]='LRA'");
    testkit::TAllOrNothing e;
    e.Tables = {"fixed_assets_depreciation_amortization"};
    // Opening the list belongs to the preparation, which leaves only the editor's own steps in the
    // event under test.
    e.Arrange = [&]() -> TKVRUserSession& {
      kit.OpenList<TfrmFixedAssetsItemsQuery>(d);
      return kit.Data(d.App()).KVRUserSession();
    };
    e.Event = [&] {
      Fire("gridDataQuery", "select", "fa1");
      std::string told = testkit::Told(d, Fire("gridDataQuery", "btn", "edit"));
      // The regeneration ends here; the recompute case goes on to show the tab, which is enough to
      // trigger it.
      if (*k.button) return told + testkit::Told(d, Click(k.button));
      // Written out instead of calling ShowTab, which drops the answer: the messages of this event
      // have to be part of the text returned.
      const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
      for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->Name() == "tabDepreciationAccounting")
          told += testkit::Told(d, Fire("tabsPager", "select", std::to_string(i)));
      return told;
    };
    EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, k.writes);
    EXPECT_EQ(Schedule("fa1", "LRA"), generated);
  }
}

TEST_F(FixedAssetsTest, ShowingAConsistentScheduleWritesNothing) {
  Open("fa1");
  Click("btnCalcAccounting");
  TKVRDepreciationSchedule schedule{"fa1", "c1", "LR", true, 1000};
  // Starts at a value the call would not report, so a recompute that left it untouched could not
  // pass for one that wrote nothing.
  size_t written = 99;
  ASSERT_EQ(RecomputeStoredDepreciation(kit.Session(), schedule, &written), "OK");
  EXPECT_EQ(written, 0u);
  // A stored running column gone wrong is the one line written.
  kit.Exec(
      "UPDATE *database*.[fixed_assets_depreciation_amortization] SET [New_Book_Value]=1 WHERE "
      "[Fixed_Asset_Id]='fa1' AND [Line]=2");
  ASSERT_EQ(RecomputeStoredDepreciation(kit.Session(), schedule, &written), "OK");
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(Schedule("fa1", "LRA")[1], "2|2025-02-28|333.33|666.66|333.34|0");
}

TEST_F(FixedAssetsTest, RefusalsDeleteNothingAndQuitarNeedsARow) {
  Open("fa1");
  Click("btnCalcAccounting");
  Click("btnCalcTax");
  // Both schedules are kept, since the refusals below come from both tabs.
  const Rows accounting = Schedule("fa1", "LRA"), tax = Schedule("fa1", "LRT");
  // The cases sit on the edges: 0 periods, 1201 as the first count beyond 1200, and a factor of 0,
  // which yields no amount. A factor of 0.0001 gives 1000 x 0.0001 = 0.10 a year, so 10000 lines
  // would be needed.
  struct Case {
    const char* field;
    const char* value;
    const char* button;
    const char* refusal;
  } cases[] = {
      {"ediPeriodsAccounting", "0", "btnCalcAccounting",
       "Error: Los periodos a depreciar deben ser mayores a cero"},
      {"ediPeriodsAccounting", "1201", "btnCalcAccounting",
       "Error: La tabla de depreciación excede 1200 periodos"},
      {"ediFactorTax", "0", "btnCalcTax", "Error: El factor de depreciación no genera importe"},
      {"ediFactorTax", "0.0001", "btnCalcTax",
       "Error: La tabla de depreciación excede 1200 periodos"},
  };
  for (const auto& c : cases) {
    // The tab is opened before the value is set, and the button is then fired directly, as Click
    // would select the tab a second time in between.
    ShowTab(std::string(c.button) == "btnCalcTax" ? "tabDepreciationTax"
                                                  : "tabDepreciationAccounting");
    d.Set(c.field, c.value);
    auto a = Fire(c.button, "click");
    // Must stop the test when it fails, because the first notification is read next.
    ASSERT_EQ(a.Notifications.size(), 1u) << c.field << "=" << c.value;
    EXPECT_EQ(a.Notifications[0].Text, c.refusal);
  }
  EXPECT_EQ(Schedule("fa1", "LRA"), accounting);
  EXPECT_EQ(Schedule("fa1", "LRT"), tax);

  ShowTab("tabDepreciationAccounting");
  // No line is selected yet, so the button answers with a dialog, where the refusals above came as
  // notifications.
  Fire("btnDeleteItems", "click");
  const auto* dialog = d.App().Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Text, "No se seleccionó el renglón del registro");
  // The dialog is put away so that the next press can bring up its own confirmation.
  d.App().CloseDialog();
  // With a row: confirmed, removed and the rest renumbered.
  auto& grid = d.Get<TIWGrid>("gridDepreciationAccountingTable");
  Fire("gridDepreciationAccountingTable", "select", grid.Source->RowKey(0));
  Fire("btnDeleteItems", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  // The two lines left keep their dates and amounts but are numbered from 1, and the running
  // columns start over: 333.33, then 333.33 + 333.34 = 666.67, leaving 333.33 of the 1000.
  EXPECT_EQ(Schedule("fa1", "LRA"),
            (Rows{"1|2025-02-28|333.33|333.33|666.67|0", "2|2025-03-28|333.34|666.67|333.33|0"}));
}

}  // namespace
}  // namespace kvr
