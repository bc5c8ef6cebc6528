// Inventory batches and the stock by identification on the forms test kit:
// the company's batches by code, the guard that keeps a batch others name,
// and the stock pick list under its own condition and the document
// editor's (a reserved-only row offered, a cancelled one never).
#include <gtest/gtest.h>

#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formIdentificationStockQuery.h"
#include "masterdata/formInventoriesBatches.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// One set of rows serves both tests: batches that differ in who refers to them, and stock rows
// that each differ in one reason to be listed or left out.
class InventoryBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // Inserted out of code order, so the sorted list can't come from insertion order. bx has the
    // lowest code but belongs to c2, so it would show up first if the company were ignored.
    kit.Exec(
        "INSERT INTO *database*.[inventory_batches] ([Id],[Company],[Code],[Description]) VALUES "
        "('b2','c1','L-02','Segundo'),('b1','c1','L-01','Primero'),('b3','c1','L-03','Tercero'),"
        "('b4','c1','L-04','Libre'),('bx','c2','L-00','Ajeno')");
    kit.Exec(
        "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Stock_Batch]) VALUES "
        "('p1','c1','b1')");
    // With the other inserts, b1 is named by a purchase or sale line and a transaction line, b2 by
    // a transaction line alone, b3 by the kardex alone and b4 by nothing.
    kit.Exec(
        "INSERT INTO *database*.[inventory_transactions_detail] ([Id],[Company],[Stock_Batch]) "
        "VALUES ('t1','c1','b1'),('t2','c1','b2')");
    kit.Exec(
        "INSERT INTO *database*.[inventory_kardex] ([Id],[Company],[Stock_Batch]) VALUES "
        "('k1','c1','b3')");
    kit.Exec(
        "INSERT INTO *database*.[warehouses] ([Id],[Company],[Description]) VALUES "
        "('w1','c1','Matriz')");
    // s1 is plain stock, s2 only reserved, s3 cancelled, s4 another item, s5 another company, and
    // s6 has neither stock nor reservation.
    kit.Exec(
        "INSERT INTO *database*.[inventory_stock] ([Id],[Company],[Item_Id],[Warehouse_Id],"
        "[Identification],[Ending_Inventory],[Reserved_Quantity],[Record_Cancelled]) VALUES "
        "('s1','c1','i1','w1','SN-1',1,0,0),('s2','c1','i1','w1','SN-2',0,1,0),"
        "('s3','c1','i1','w1','SN-3',1,0,1),('s4','c1','i2','w1','SN-4',1,0,0),"
        "('s5','c2','i1','w1','SN-5',1,0,0),('s6','c1','i1','w1','SN-6',0,0,0)");
    for (const char* f :
         {"frmInventoriesBatchesQuery", "frmInventoriesBatchesEdit", "frmIdentificationStockQuery"})
      kit.Letters(f, "AEID");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The grid is looked up again on each call, since the tests open new forms between calls. Keys
  // come back in the order shown, so comparisons check sorting too.
  Rows Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    Rows out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(InventoryBatchesTest, TheGuardKeepsABatchOthersName) {
  kit.OpenList<TfrmInventoriesBatchesQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"b1", "b2", "b3", "b4"}));
  const std::string prefix = "Error: El registro no puede ser borrado, se tiene información en: ";
  // An empty refusal means the delete must succeed. b1 shows that several sources are joined by
  // commas in one message.
  struct Case {
    const char* id;
    std::string refusal;
  } cases[] = {{"b1", prefix + "Ventas/Compras, Movimientos de Almacén."},
               {"b2", prefix + "Movimientos de Almacén."},
               {"b3", prefix + "Kardex."},
               {"b4", ""}};
  for (const auto& c : cases) {
    // Each case begins from a newly opened list, whatever form the previous delete left active.
    kit.OpenList<TfrmInventoriesBatchesQuery>(d);
    Fire("gridDataQuery", "select", c.id);
    Fire("gridDataQuery", "btn", "edit");
    Fire("btnToolBarDelete", "click");
    auto a = d.Confirm(true);
    // A refused delete still answers 200; the refusal comes as a notification, so the table itself
    // is asked whether the batch remains.
    ASSERT_EQ(a.Status, 200) << c.id << ": " << a.Error;
    const bool kept = !kit.Rows("SELECT [Id] FROM *database*.[inventory_batches] WHERE [Id]='" +
                                std::string(c.id) + "'")
                           .empty();
    EXPECT_EQ(kept, !c.refusal.empty()) << c.id;
    if (c.refusal.empty()) continue;
    ASSERT_EQ(a.Notifications.size(), 1u) << c.id;
    EXPECT_EQ(a.Notifications[0].Text, c.refusal);
  }
}

TEST_F(InventoryBatchesTest, TheStockListsLiveRowsUnderEitherCondition) {
  kit.OpenList<TfrmIdentificationStockQuery>(d);
  // s2 is missing here because its ending inventory is 0; the list's own condition doesn't count
  // reserved stock.
  EXPECT_EQ(Listed(), (Rows{"s1", "s4"}));
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->Value(0, "Warehouse"), "Matriz");
  // The document editor's condition: its line's item, reserved stock too.
  for (const auto& [item, rows] :
       {std::pair{std::string("i1"), Rows{"s1", "s2"}}, std::pair{std::string("i2"), Rows{"s4"}},
        std::pair{std::string("i1' OR '1'='1"), Rows{}}}) {
    // The item is captured by copy, so the factory stored in the kit doesn't depend on the loop
    // variable. The filter is set before the form is handed back, so the rows read after the new
    // session are already narrowed.
    kit.MainForm = [item = item](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TfrmIdentificationStockQuery>();
      f.KVRFormQuery.QueryFilter.SetText(IdentificationStockFilterForItem(item));
      return f;
    };
    d.NewSession();
    d.Page();
    EXPECT_EQ(Listed(), rows) << item;
  }
}

}  // namespace
}  // namespace kvr
