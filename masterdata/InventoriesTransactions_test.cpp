// Inventory transactions on the forms test kit: the company's numbering
// (first 1, then 2, distinct across parallel sessions), line numbers after
// a removal, the line's labels, and a transaction frozen by approval whose
// lookups and line buttons do nothing and whose forged events are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <set>
#include <thread>

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formInventoriesTransactionsEdit.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// The seed data leaves one item without a number and puts another under a second company, so
// labels and company filters can both be told apart. Tests reach the edit form as a user does,
// through the add button of the list.
class InventoriesTransactionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
        "('i1','c1','PROD-1','Tornillo'),('i2','c1','','Tuerca'),('ix','c2','X','Ajeno')");
    kit.Exec(
        "INSERT INTO *database*.[warehouses] ([Id],[Company],[Description]) VALUES "
        "('w1','c1','Matriz')");
    for (const char* f : {"frmInventoriesTransactionsQuery", "frmInventoriesTransactionsEdit"})
      kit.Letters(f, "AEIDVRX");
  }
  // The expectation is not fatal, so a refused event is recorded with its control and error and
  // the test goes on. Steps that want a refusal call d.Fire directly instead.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The list is opened once per test. A later call presses add on that same list, so the caller
  // must first have left the edit form with btnToolBarBack.
  TfrmInventoriesTransactionsEdit& New() {
    if (!listed) kit.OpenList<TfrmInventoriesTransactionsQuery>(d);
    listed = true;
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmInventoriesTransactionsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  Rows Lines(const std::string& header) {
    return kit.Rows(
        "SELECT [Line],[Item_Id],[Quantity] FROM *database*.[inventory_transactions_detail] WHERE "
        "[Inventory_Transaction_Id]='" +
        header + "' ORDER BY [Line],[Id]");
  }
  testkit::TFormsTestKit kit;
  // Declared after kit because it is built from it: members are constructed in this order and
  // destroyed in reverse.
  HeadlessDriver d{kit};
  bool listed = false;
};

TEST_F(InventoriesTransactionsTest, ACompanysTransactionsAreNumberedOneTwo) {
  auto& first = New();
  EXPECT_EQ(first.dataset1.FieldByName("Number").AsString(), "1");
  const std::string id = first.KVRFormEdit.CurrentId;
  // Stored at once, numbered.
  EXPECT_EQ(kit.Rows("SELECT [Number],[Company] FROM *database*.[inventory_transactions] WHERE "
                     "[Id]='" +
                     id + "'"),
            Rows{"1|c1"});
  EXPECT_FALSE(d.Get<TIWButton>("btnToolBarDelete").Enabled);
  Fire("btnToolBarBack", "click");
  auto& second = New();
  EXPECT_EQ(second.dataset1.FieldByName("Number").AsString(), "2");
  // The counter row holds the last number given, not the one to give next: 2 after two
  // transactions.
  EXPECT_EQ(kit.Rows("SELECT [Company],[Inventory_Transactions] FROM *database*.[next_numbers]"),
            Rows{"c1|2"});
}

TEST_F(InventoriesTransactionsTest, ParallelSessionsNeverShareANumber) {
  constexpr int kEach = 15;
  std::vector<std::int64_t> got[2];
  std::string failure[2];
  // Both threads wait here until each has its session, so the two loops start together and really
  // compete for the counter.
  std::latch start(2);
  // Each thread has its own driver and session and writes only to its own slot k, so the results
  // need no lock. The checks run after both joins.
  auto number = [&](int k) {
    HeadlessDriver own(kit);
    own.NewSession();
    auto& s = kit.Data(own.App()).KVRUserSession();
    start.arrive_and_wait();
    for (int i = 0; i < kEach; ++i) {
      std::int64_t n = 0;
      const std::string status = NextInventoryTransactionNumber(s, "c1", n);
      if (status != "OK") failure[k] = status;
      got[k].push_back(n);
    }
  };
  std::thread a(number, 0), b(number, 1);
  a.join();
  b.join();
  EXPECT_EQ(failure[0], "");
  EXPECT_EQ(failure[1], "");
  // A set drops duplicates, so 30 entries from 2 × 15 calls prove that no number was given twice.
  // With 1 as the smallest and 30 as the greatest, none was skipped either.
  std::set<std::int64_t> all(got[0].begin(), got[0].end());
  all.insert(got[1].begin(), got[1].end());
  EXPECT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[next_numbers]"), Rows{"1"});
}

TEST_F(InventoriesTransactionsTest, LinesAreNumberedAfterTheHighestAndShowTheirItem) {
  auto& f = New();
  const std::string id = f.KVRFormEdit.CurrentId;
  for (int i = 0; i < 3; ++i) Fire("btnInsertItems", "click");
  EXPECT_EQ(Lines(id), (Rows{"1||0", "2||0", "3||0"}));
  // Line 2 removed, then one more: 4.
  Fire("tabsItems", "select", "0");
  auto& grid = d.Get<TIWGrid>("gridItems");
  ASSERT_EQ(grid.Source->RowCount(), 3u);
  Fire("gridItems", "select", grid.Source->RowKey(1));
  Fire("btnDeleteItems", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  Fire("btnInsertItems", "click");
  // The highest line left is 3, so the new one is 4. Numbering by count would give 2 + 1 = 3, a
  // number already taken.
  EXPECT_EQ(Lines(id), (Rows{"1||0", "3||0", "4||0"}));
  // The new line's item and quantity, typed and picked, saved with the header.
  f.datasetTransactions.Edit();
  // The item goes straight into the dataset and the quantity through its control; one post of the
  // header must store both.
  f.datasetTransactions.FieldByName("Item_Id").SetAsString("i2");
  d.Set("ediQuantity", "5");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Lines(id).back(), "4|i2|5");
  EXPECT_EQ(grid.Source->Value(0, "ItemDesc"), "");
  EXPECT_EQ(grid.Source->Value(2, "ItemDesc"), "() Tuerca");
  // An item without a number shows its description alone.
  Fire("gridItems", "select", grid.Source->RowKey(2));
  Fire("btnEdit", "click");
  EXPECT_EQ(f.datasetTransactionsLabels.FieldByName("ItemDesc").AsString(), "Tuerca");
  EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 1);
  // "Producto" without a selection takes the first line.
  Fire("tabsItems", "select", "0");
  Fire("tabsItems", "select", "1");
  EXPECT_EQ(f.datasetTransactions.FieldByName("Line").AsString(), "1");
}

TEST_F(InventoriesTransactionsTest, AnApprovedTransactionIsFrozen) {
  auto& f = New();
  const std::string id = f.KVRFormEdit.CurrentId;
  Fire("btnInsertItems", "click");
  Fire("btnToolBarApprove", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(
      kit.Rows("SELECT [Status] FROM *database*.[inventory_transactions] WHERE [Id]='" + id + "'"),
      Rows{"10"});
  // Taken after the approval, so the later comparison covers the forged clicks alone.
  const Rows before = Lines(id);
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  EXPECT_EQ(f.dataset1.FieldByName("Status").AsString(), "10");
  // The buttons are off; a click posted anyway is refused and changes nothing.
  for (const char* b : {"btnInsertItems", "btnDeleteItems", "btnItem", "btnWarehouseSelect",
                        "selectBatch", "selectGroupCodeDet1"}) {
    EXPECT_FALSE(d.Get<Component>(b).Enabled) << b;
    // Both halves matter: Enabled covers what the page offers, the status what the server accepts
    // when the event arrives all the same.
    EXPECT_NE(d.Fire(b, "click").Status, 200) << b;
  }
  EXPECT_EQ(Lines(id), before);
  // The same form object must still be active: a refused click neither leaves the form nor opens a
  // lookup over it.
  EXPECT_EQ(dynamic_cast<TfrmInventoriesTransactionsEdit*>(d.ActiveForm()), &f);
}

}  // namespace
}  // namespace kvr
