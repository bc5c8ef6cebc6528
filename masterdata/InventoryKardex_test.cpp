// The kardex on the forms test kit: the balance key with "#" for empty
// parts, an item's balances apart by serial, "Detalle" with and without a
// chosen balance, both alerts, the item search from three characters, and
// the export read back with openpyxl, leaving no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/report/ReportTestSupport.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formInventoryKardexQuery.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// The parts are warehouse, item, batch and serial, in that order. A hash holds the place of an
// empty part, so a serial without a batch, "|#|I|#|S|", can't be mistaken for a batch without a
// serial.
TEST(KardexCode, EmptyPartsAreHashes) {
  struct Case {
    const char *w, *i, *b, *s, *code;
  } cases[] = {{"W", "I", "", "", "|W|I|#|#|"},
               {"W", "I", "B", "S", "|W|I|B|S|"},
               {"", "I", "", "S", "|#|I|#|S|"},
               {"", "", "", "", "|#|#|#|#|"}};
  for (const auto& c : cases) EXPECT_EQ(KardexUniqueCode(c.w, c.i, c.b, c.s), c.code);
}

// The statement is passed without its SELECT so that SQL Server's TOP can be put right after the
// word. Oracle gets the whole query wrapped, so that ROWNUM limits its finished result.
TEST(KardexCode, TheFirstRowsInEachProvidersForm) {
  using P = TKVRDBProviderName;
  struct Case {
    P provider;
    const char* sql;
  } cases[] = {{P::KVRMySQL, "SELECT * FROM t LIMIT 1"},
               {P::KVRSQLite, "SELECT * FROM t LIMIT 1"},
               {P::KVRSQLServer, "SELECT TOP 1 * FROM t"},
               {P::KVROracle, "SELECT * FROM (SELECT * FROM t) WHERE ROWNUM<=1"}};
  for (const auto& c : cases) EXPECT_EQ(FirstRowsSQL(c.provider, "* FROM t", 1), c.sql);
}

// The items cover four situations: i1 has one balance, i2 two told apart by serial, i3 none, and
// i4 two under the same key.
class InventoryKardexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
        "('i1','c1','PROD-1','Tornillo'),('i2','c1','','Tuerca serie'),('i3','c1','P3','Clavo'),"
        "('i4','c1','P4','Remache')");
    kit.Exec(
        "INSERT INTO *database*.[warehouses] ([Id],[Company],[Description]) VALUES "
        "('w1','c1','Matriz')");
    // k1 agrees with its detail below: 10 in for 1500 and 3 out for 265.5 leave 7 worth 1234.5, an
    // average of 176.3571. k4 and k5 repeat one key on purpose.
    kit.Exec(
        "INSERT INTO *database*.[inventory_kardex] ([Id],[Company],[Kardex_Unique_Code],"
        "[Warehouse_Id],[Item_Id],[Stock_Batch],[Item_Serial],[Stock_OnHand],[Stock_OnHandValue],"
        "[Stock_OnHandAveragePrice]) VALUES "
        "('k1','c1','|w1|i1|#|#|','w1','i1','','',7,1234.5,176.3571),"
        "('k2','c1','|w1|i2|#|SN-1|','w1','i2','','SN-1',1,10,10),"
        "('k3','c1','|w1|i2|#|SN-2|','w1','i2','','SN-2',1,12,12),"
        "('k4','c1','|w1|i4|#|#|','w1','i4','','',1,1,1),"
        "('k5','c1','|w1|i4|#|#|','w1','i4','','',2,2,1)");
    kit.Exec(
        "INSERT INTO *database*.[inventory_kardex_detail] ([Id],[Inventory_Kardex_Id],[Line],"
        "[Type_Code],[Quantity],[Value],[Stock_OnHand]) VALUES "
        "('d1','k1',1,'In',10,1500,10),('d2','k1',2,'Out',3,265.5,7),"
        "('d3','k2',1,'In',1,10,1),('d4','k3',1,'In',1,12,1)");
    kit.Letters("frmInventoryKardexQuery", "AEID");
    // Opened last, after the rows and permissions are in place. The pointer stays null when the
    // test is skipped.
    f = &kit.OpenList<TfrmInventoryKardexQuery>(d);
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The item found by a search and chosen.
  EventAnswer Search(const std::string& term) {
    d.Set("ddwDetailsItems.$term", term);
    return Fire("ddwDetailsItems", "search");
  }
  // The search has to run first, since it fills the list the item is picked from. The change event
  // then loads the balances.
  EventAnswer Choose(const std::string& search, const std::string& item) {
    Search(search);
    d.Set("ddwDetailsItems", item);
    return Fire("ddwDetailsItems", "change");
  }
  // A balance chosen in the grid and shown in "Detalle".
  EventAnswer Detail(const std::string& balance) {
    // An empty balance skips the selection and only switches the page, which is how the case
    // without a choice is reached.
    if (!balance.empty()) Fire("gridKardexMaster", "select", balance);
    return Fire("tabPager", "select", "1");
  }
  static Rows Keys(const GridRowSource& rows) {
    Rows out;
    for (size_t r = 0; r < rows.RowCount(); ++r) out.push_back(rows.RowKey(r));
    return out;
  }
  // Returns the text of the open dialog, or an empty string if there is none, and closes it so
  // that the next call can't read the same alert again.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
  TfrmInventoryKardexQuery* f = nullptr;
};

TEST_F(InventoryKardexTest, ABalanceWithoutBatchOrSerialIsFoundAndShown) {
  Choose("Torn", "i1");
  // A balance with neither batch nor serial is stored under hashes, "|w1|i1|#|#|", and must still
  // be found from its empty columns.
  EXPECT_EQ(Keys(f->masterRows), Rows{"k1"});
  Detail("k1");
  EXPECT_EQ(Keys(f->detailRows), (Rows{"d1", "d2"}));
  EXPECT_EQ(f->dataset0.FieldByName("Id").AsString(), "k1");
  EXPECT_EQ(d.Get<TIWEdit>("txtWareHouseDescription").Value(), "Matriz");
  // The value is shown with four decimals and the average with two, so the stored 176.3571 reads
  // 176.36.
  EXPECT_EQ(d.Get<TIWEdit>("txtStock_OnHandValue").Value(), "1,234.5000");
  EXPECT_EQ(d.Get<TIWEdit>("txtStock_OnHandAveragePrice").Value(), "176.36");
  EXPECT_EQ(f->dataset1Labels.FieldByName("ItemDescription").AsString(), "PROD-1 | Tornillo");
}

TEST_F(InventoryKardexTest, TwoSerialsAreApartAndDetalleWithoutAChoiceKeepsTheDetail) {
  Choose("serie", "i2");
  EXPECT_EQ(Keys(f->masterRows), (Rows{"k2", "k3"}));
  Detail("k3");
  EXPECT_EQ(Keys(f->detailRows), Rows{"d4"});
  // The grid of balances is on page 0, so the test returns there before choosing the other serial.
  Fire("tabPager", "select", "0");
  Detail("k2");
  EXPECT_EQ(Keys(f->detailRows), Rows{"d3"});
  EXPECT_EQ(d.Get<TIWEdit>("txtSerialId").Value(), "SN-1");
  // Back to the balances, nothing chosen: the detail stays.
  Fire("tabPager", "select", "0");
  Detail("");
  // Both the detail rows and the header dataset must still belong to k2, the last balance chosen.
  EXPECT_EQ(Keys(f->detailRows), Rows{"d3"});
  EXPECT_EQ(f->dataset0.FieldByName("Id").AsString(), "k2");
  // An item without a number is labelled by its description alone.
  EXPECT_EQ(f->dataset1Labels.FieldByName("ItemDescription").AsString(), "Tuerca serie");
}

TEST_F(InventoryKardexTest, TheAlertsAndTheSearch) {
  // Fewer than three characters find nothing yet.
  Search("Cl");
  // Two characters reach the server without an error, but the item dataset stays empty.
  EXPECT_EQ(f->datasetItems.RecordCount(), 0);
  Choose("Cla", "i3");
  // i3 exists but has no kardex row, so the alert comes as soon as the item is chosen.
  EXPECT_EQ(Alert(), "Error: No existen movimientos del producto indicado datos indicado.");
  // Two balances under one key: no single balance to show.
  Choose("Rema", "i4");
  // Choosing i4 is fine, as its balances can be listed. The alert comes only with the detail,
  // where k4's key also matches k5, and no detail rows are left showing.
  EXPECT_EQ(Alert(), "");
  Detail("k4");
  EXPECT_EQ(Alert(), "No existen movimientos con los datos indicados.");
  EXPECT_EQ(f->detailRows.RowCount(), 0u);
}

TEST_F(InventoryKardexTest, TheExportReadsBackAndLeavesNoFile) {
  Choose("Torn", "i1");
  Detail("k1");
  auto a = Fire("btnExportBalances", "click");
  ASSERT_EQ(a.Downloads.size(), 1u);
  // The download is taken by the last segment of its address, the part after the final slash.
  auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->FileName, "Detalle.xlsx");
  EXPECT_TRUE(file->Path.empty()) << "sent from memory";
  const std::string path = kit.TempDir() + "/kardex-readback.xlsx";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // openpyxl opens the file.
  std::ofstream(path, std::ios::binary) << file->Content;
  const auto dump = report::testing::OpenpyxlDump(path);
  // Removed before the status is asserted, so a failed read doesn't leave the copy behind.
  std::filesystem::remove(path);
  ASSERT_EQ(dump.status, 0) << dump.out;
  for (const char* cell : {"'Detalle'", "'Ln.'", "'Movto.'", "'Out'", "265.5"})
    EXPECT_NE(dump.out.find(cell), std::string::npos) << cell << " in\n" << dump.out;
  // Walks the server's temporary directory to show that the export itself wrote no workbook there.
  for (const auto& e : std::filesystem::recursive_directory_iterator(kit.Server.TempDirectory))
    EXPECT_NE(e.path().extension(), ".xlsx") << e.path();
}

}  // namespace
}  // namespace kvr
