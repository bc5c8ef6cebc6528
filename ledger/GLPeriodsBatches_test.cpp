// The open periods, batches and auxiliaries on the forms test kit: a
// company's first batch makes its counter, the years and months offered
// (00 and 13 among them), a period open until it is closed, and the lists'
// order, icons and company.
#include <gtest/gtest.h>

#include "core/foundation/KVR.DateTime.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "ledger/formGLPeriodsBatches.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Each test opens a list form through the kit, fires events at it with the driver as a browser
// would, and then reads the tables or the list's rows back. An add in the list makes its edit form
// the active one, and later control names refer to that form until the back button is fired.
class GLPeriodsBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and a test skipped there never runs its body.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    for (const char* f : {"frmGLOpenPeriodsQuery", "frmGLOpenPeriodsEdit", "frmGLBatchesQuery", "frmGLBatchesEdit",
                          "frmGLAuxiliariesQuery", "frmGLAuxiliariesEdit"})
      kit.Letters(f, "AEIDRX");
  }
  // A status other than 200 is recorded with the event's name, but the test goes on. A test that
  // expects a refusal has to call d.Fire itself.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Keys come back in the order the list shows them, so comparing them checks the sorting as well
  // as the company filter.
  static Rows Keys(const GridRowSource& rows) {
    Rows out;
    for (size_t r = 0; r < rows.RowCount(); ++r) out.push_back(rows.RowKey(r));
    return out;
  }
  testkit::TFormsTestKit kit;
  // Declared after the kit because members are built in order of declaration and the driver is
  // constructed from it.
  HeadlessDriver d{kit};
};

TEST_F(GLPeriodsBatchesTest, ACompanysFirstBatchMakesItsCounterAndTakesNumberOne) {
  const std::string year = std::to_string(TKVRDateTime::Now().Year);
  auto& list = kit.OpenList<TfrmGLBatchesQuery>(d);
  // The first pass finds no counter row and the second continues from the one it made. Batch "1"
  // goes to month 00 and batch "2" to month 13, the two ends of the range.
  for (const char* want : {"1", "2"}) {
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmGLBatchesEdit*>(d.ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FieldText(f->dataset1, "Batch"), want);
    EXPECT_EQ(d.Get<TIWEdit>("txtBatch").Value(), want);
    EXPECT_TRUE(d.Get<TIWEdit>("txtBatch").ShowsReadOnly()) << "numbered by the system";
    d.Set("cboYear", year);
    d.Set("cboMonth", std::string(want) == "1" ? "00" : "13");
    d.Set("ediDescription", std::string("Lote ") + want);
    Fire("btnToolBarPost", "click");
    Fire("btnToolBarBack", "click");
  }
  // The counter stores the last number handed out: after two batches it reads 2.
  EXPECT_EQ(kit.Rows("SELECT [Company],[GL_Batch] FROM *database*.[next_numbers]"), Rows{"c1|2"});
  EXPECT_EQ(kit.Rows("SELECT [Batch],[Year],[Month],[Description],[Status] FROM *database*.[gl_batches] ORDER BY [Batch]"),
            (Rows{"1|" + year + "|00|Lote 1|0", "2|" + year + "|13|Lote 2|0"}));
  // Newest period first.
  EXPECT_EQ(list.gridDataQuery.Source->RowCount(), 2u);
  // Both batches share a year, so the month alone decides: 13 comes before 00 although its batch
  // was entered last.
  EXPECT_EQ(list.gridDataQuery.Source->Value(0, "Month"), "13");
}

// A new batch takes its number and is stored at once, together. Broken at
// any write, the numbering takes its step again: the batch is stored once,
// with number 1; whole, batch 1 is stored open.
TEST_F(GLPeriodsBatchesTest, ANewBatchIsNumberedAndStoredAllOrNothing) {
  const auto r =
      testkit::AllOrNothing(kit, testkit::NumberedAdd(
                                     kit, d, {"next_numbers", "gl_batches", "log_updates"},
                                     [&]() -> TKVRUserSession& {
                                       kit.OpenList<TfrmGLBatchesQuery>(d);
                                       return kit.Data(d.App()).KVRUserSession();
                                     },
                                     "SELECT [Batch] FROM *database*.[gl_batches]", "1"));
  EXPECT_EQ(r.Told, "");
  EXPECT_GE(r.Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Batch],[Company],[Status] FROM *database*.[gl_batches]"), Rows{"1|c1|0"});
  // The counter at 1 shows that the broken attempts used up no number; otherwise the batch that
  // was finally stored would carry a higher one.
  EXPECT_EQ(kit.Rows("SELECT [Company],[GL_Batch] FROM *database*.[next_numbers]"), Rows{"c1|1"});
}

TEST_F(GLPeriodsBatchesTest, YearsFromNextYearDownTo2005AndMonthsFrom00To13) {
  kit.OpenList<TfrmGLOpenPeriodsQuery>(d);
  Fire("gridDataQuery", "btn", "add");
  const int year = TKVRDateTime::Now().Year;
  const auto& years = d.Get<TIWComboBox>("cboYear").Items;
  // Stops the test here, since front(), back() and [1] are undefined on an empty list.
  ASSERT_FALSE(years.empty());
  EXPECT_EQ(years.front().Text, "- No Selection -");
  // Index 0 is the "no selection" entry, so the years start at index 1: run in 2030, that is 2031.
  EXPECT_EQ(years[1].Value, std::to_string(year + 1));
  EXPECT_EQ(years.back().Value, "2005");
  const auto& months = d.Get<TIWComboBox>("cboMonth").Items;
  EXPECT_EQ(months[1].Value, "00");
  EXPECT_EQ(months.back().Value, "13");
  // A year the form does not offer is refused.
  d.Set("cboYear", "1999");
  // Calls the driver directly, because the fixture's Fire would report the expected refusal as an
  // error.
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
  d.ClearValues();
}

TEST_F(GLPeriodsBatchesTest, APeriodIsOpenUntilItsBoxIsChecked) {
  auto& list = kit.OpenList<TfrmGLOpenPeriodsQuery>(d);
  Fire("gridDataQuery", "btn", "add");
  auto* f = dynamic_cast<TfrmGLOpenPeriodsEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  // Taken before the first post, so that the same row can be read back by key after each of the
  // posts below.
  const std::string id = f->KVRFormEdit.CurrentId;
  // Next year is the latest one the form offers, which also puts this period ahead of the 2020 and
  // 2019 rows inserted later.
  const std::string year = std::to_string(TKVRDateTime::Now().Year + 1);
  d.Set("cboYear", year);
  d.Set("cboMonth", "13");
  Fire("btnToolBarPost", "click");
  const std::string sql = "SELECT [Year],[Month],[Closed] FROM *database*.[gl_open_periods] WHERE [Id]='" + id + "'";
  EXPECT_EQ(kit.Rows(sql), Rows{year + "|13|0"}) << "a new period is open";
  // The edit form stays open after a post, so each further post updates the same row: Closed goes
  // 0, 1, 0 and then 1 again.
  d.SetChecked("chkClosed", true);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows(sql), Rows{year + "|13|1"});
  d.SetChecked("chkClosed", false);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows(sql), Rows{year + "|13|0"});
  d.SetChecked("chkClosed", true);
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarBack", "click");
  // The list: the company's periods, newest first, the closed ones marked.
  kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
           "('p1','c1','2020','01',0),('p2','c1','2019','12',1),('px','c2','2031','01',0)");
  // The rows above went in by SQL, past the forms, so the list has to be read again before its
  // keys are compared.
  list.KVRFormQuery.OpenDatasets();
  list.rows.Reload();
  // Year outranks month: p1 (2020-01) precedes p2 (2019-12), although 12 is greater than 01. The
  // 2031 period of company c2 must not appear at all.
  EXPECT_EQ(Keys(*list.gridDataQuery.Source), (Rows{id, "p1", "p2"}));
  const GridColumn* closed = nullptr;
  for (const auto& c : list.gridDataQuery.Columns)
    if (c.Field == "Closed") closed = &c;
  // Without a match the pointer stays null, and the checks below would dereference it.
  ASSERT_NE(closed, nullptr);
  EXPECT_FALSE(closed->Sortable || closed->Searchable);
  EXPECT_EQ(closed->ImageFor("1"), "ok_green.png");
  // An open period shows no icon, so only closed ones stand out.
  EXPECT_EQ(closed->ImageFor("0"), "");
}

TEST_F(GLPeriodsBatchesTest, AuxiliariesOfTheCompanyByDescriptionWithTheirKinds) {
  kit.Exec("INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Auxiliary],[Description],[Type]) VALUES "
           "('x1','c1','C-1','Zeta','2'),('x2','c1','B-1','Alfa','3'),('xx','c2','X','Ajeno','0')");
  auto& list = kit.OpenList<TfrmGLAuxiliariesQuery>(d);
  // "Alfa" (x2) comes before "Zeta" (x1) although it was inserted after it, and c2's row is left
  // out.
  EXPECT_EQ(Keys(*list.gridDataQuery.Source), (Rows{"x2", "x1"}));
  Fire("gridDataQuery", "btn", "add");
  const auto& kinds = d.Get<TIWComboBox>("cboType").Items;
  // An assertion that stops the test, because the fixed indexes below rely on the size.
  ASSERT_EQ(kinds.size(), 9u);
  EXPECT_EQ(kinds[1].Text, "Usuario");
  EXPECT_EQ(kinds[4].Text, "Banco");
  d.Set("ediAuxiliary", "U-1");
  d.Set("ediDescription", "Mi auxiliar");
  d.Set("cboType", "0");
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarBack", "click");
  EXPECT_EQ(kit.Rows("SELECT [Auxiliary],[Type],[Company] FROM *database*.[gl_auxiliaries] WHERE "
                     "[Description]='Mi auxiliar'"),
            Rows{"U-1|0|c1"});
  // Two seeded rows of c1 plus the one just posted; the list picks it up on the way back, with no
  // explicit reload here.
  EXPECT_EQ(Keys(*list.gridDataQuery.Source).size(), 3u);
}

}  // namespace
}  // namespace kvr
