// The inventory side of documents on the database: identification lists,
// a receipt split by serial numbers, a shipment placed on its stock batches
// oldest first (run-outs, non-inventory items, empty codes), the amounts a
// split shares keeping the line totals, the inventory lines built by type
// and turned into an inventory transaction.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "documents/processInventoryPS.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// A value that still has a comma after it is returned as it stands, while the rest after the last
// comma is trimmed. So ",A, B, C " gives " B" at position 2 but "C" at position 3. Position 0 of a
// list with a leading comma is the empty text before that comma, and a position past the end stays
// on the last value.
TEST(IdentificationListTest, PositionsAndCounts) {
  const struct {
    const char* text;
    int position;
    const char* value;
  } cases[] = {
      {",A,B,C", 1, "A"},   {",A,B,C", 2, "B"},    {",A,B,C", 3, "C"},  {",A,B,C", 4, "C"},  // beyond: the last again
      {",A, B, C", 2, " B"}, {",A, B, C ", 3, "C"}, {",A,B,", 3, ""},    {"A,B", -1, ""},
      {"  solo ", 0, "solo"}, {",A,B,C", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Identification_number(c.text, c.position), c.value) << c.text << " " << c.position;
  // Commas are counted, not values: "A" counts 0 and ",A,B,C" counts 3. The count equals the
  // number of values only for a list that starts with a comma, and an empty value after a trailing
  // comma is then counted too.
  const struct {
    const char* text;
    int count;
  } counts[] = {{"", 0}, {"A", 0}, {",A,B,C", 3}, {",A,B,", 3}, {",,", 2}};
  for (const auto& c : counts) EXPECT_EQ(CountIdentificationValue(c.text), c.count) << c.text;
}

// For 100 shared by 1, 1, 1 the second and third pieces each get 100/3 = 33.3333, and the first
// gets 100 - 66.6666 = 33.3334. A negative amount works the same way: -7 by 2, 1 gives the second
// piece -2.3333 and leaves -4.6667 on the first.
TEST(ShareByQuantityTest, PiecesAddUpToTheAmountTheRemainderOnTheFirst) {
  auto m = [](const char* t) { return TKVRMoney4::Parse(t); };
  const struct {
    const char* amount;
    std::vector<const char*> quantities, parts;
  } cases[] = {
      {"100", {"1", "1", "1"}, {"33.3334", "33.3333", "33.3333"}},
      {"10", {"4", "5", "1"}, {"4", "5", "1"}},
      {"0.01", {"1", "1"}, {"0.005", "0.005"}},
      {"-7", {"2", "1"}, {"-4.6667", "-2.3333"}},
      {"50", {"0", "0"}, {"50", "0"}},  // nothing to share by
  };
  for (const auto& c : cases) {
    std::vector<TKVRMoney4> q;
    for (const char* x : c.quantities) q.push_back(m(x));
    const auto parts = ShareByQuantity(m(c.amount), q);
    // An assertion rather than an expectation, because the loop below indexes the expected parts
    // with the positions of the returned ones.
    ASSERT_EQ(parts.size(), c.parts.size());
    TKVRMoney4 sum;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i], m(c.parts[i])) << c.amount << " piece " << i;
      sum += parts[i];
    }
    EXPECT_EQ(sum, m(c.amount));
  }
}

// Each test gets its own kit and one processor bound to that kit's session. The helpers insert
// rows with plain SQL, so a test controls exactly what is stored before the processor runs and
// reads the tables again afterwards.
class InventoryPSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // Each item plays one part: 'nor' and 'ser' are inventory items with both warehouses and
    // accounts, 'not' is marked NOTINV, 'emp' has an empty control code, and 'nwh' lacks its PO
    // warehouse and PR account.
    kit.Exec(
        "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Inventory_Control],[PO_Warehouse],"
        "[PR_WareHouse],[GL_Account_Inventory_PO],[GL_Account_Inventory_PR]) VALUES "
        "('nor','c1','NOR-1','NOR','wpo','wpr','g1','g2'),('ser','c1','SER-1','SER','wpo','wpr','g1','g2'),"
        "('not','c1','SRV-1','NOTINV','','','',''),('emp','c1','EMP-1','','wpo','wpr','g1','g2'),"
        "('nwh','c1','NWH-1','NOR','','wpr','g1','')");
    p.SetKVRUserSession(&kit.Session());
  }
  void Document(const std::string& id, const std::string& type, int number = 1) {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime]) VALUES ('" + id + "','c1','" + type + "'," + std::to_string(number) +
             ",0,'2021-02-03 10:00:00')");
  }
  // id, line, item, quantity, identification; amounts of the line maths.
  void Line(const std::string& doc, const std::string& id, int line, const std::string& item, const std::string& qty,
            const std::string& ident = "", const std::string& amounts = "0,0,0,0") {
    // `amounts` goes into the statement as raw text and must hold four numbers: discount, first
    // sales tax, first retention and CFDI amount, in that order. The subtotal is fixed at 100 and
    // the exchange at 0. The source id is 'src-' plus the line's id, so an inventory line can be
    // traced back to the line it was built from.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
             "[Quantity],[Identification],[Document_Discount_Amount],[Document_Tax_Sales1_Amount],"
             "[Document_Tax_Retention1_Amount],[SAT_Cfdi_Amount],[Document_Subtotal],[BaseItem_Currency_Exchange],"
             "[Purchases_Detail_Source_Id],[Stock_Batch]) VALUES ('" +
             id + "','c1','" + doc + "'," + std::to_string(line) + ",'" + item + "'," + qty + ",'" + ident + "'," +
             amounts + ",100,0,'src-" + id + "','')");
  }
  // `when` decides the place of the entry in the oldest-first order. The serial is 'S-' plus the
  // batch, so a line's identification after a split shows which entry it was placed on.
  void Kardex(const std::string& id, const std::string& item, const std::string& when, const std::string& onHand,
              const std::string& batch, const std::string& warehouse = "wpr") {
    kit.Exec("INSERT INTO *database*.[inventory_kardex] ([Id],[Company],[Item_Id],[Warehouse_Id],[DateTime],"
             "[Stock_OnHand],[Stock_Batch],[Item_Serial]) VALUES ('" +
             id + "','c1','" + item + "','" + warehouse + "','" + when + "'," + onHand + ",'" + batch + "','S-" +
             batch + "')");
  }
  // Rows come back as text with the columns joined by '|'. The order by line and then id keeps the
  // comparison stable even if two lines had the same number.
  Rows Lines(const std::string& doc, const std::string& columns) {
    return kit.Rows("SELECT " + columns + " FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" +
                    doc + "' ORDER BY [Line],[Id]");
  }
  // The amounts the pieces of a split share, summed over the document.
  std::string Sums(const std::string& doc) {
    // Quantity must stay the first column: the receipt test cuts the text at its first '|' to
    // compare the amounts alone. Rounding to four decimals matches the scale at which the pieces
    // are shared.
    return kit.Rows("SELECT ROUND(SUM([Quantity]),4),ROUND(SUM([Document_Discount_Amount]),4),"
                    "ROUND(SUM([Document_Tax_Sales1_Amount]),4),ROUND(SUM([Document_Tax_Retention1_Amount]),4),"
                    "ROUND(SUM([SAT_Cfdi_Amount]),4) FROM *database*.[purchases_sales_detail]"
                    " WHERE [Purchases_Sales_Id]='" + doc + "'")
        .at(0);
  }
  // The kit is declared before the processor, so it is destroyed after it and the session outlives
  // the object that points to it.
  testkit::TFormsTestKit kit;
  TProcessInventoryPS p;
};

TEST_F(InventoryPSTest, AReceiptSplitsBySerialNumbersAfterTheHighestLine) {
  const struct {
    const char* name;
    const char* quantity;
    const char* ident;
    const char* result;
    Rows lines;  // Line|Quantity|Identification after the split
  } cases[] = {
      {"three serials", "3", "A,B,C", "OK", {"1|1|A", "5|1|", "6|1|B", "7|1|C"}},
      {"blanks kept but the last", "3", "A, B, C ", "OK", {"1|1|A", "5|1|", "6|1| B", "7|1|C"}},
      {"a trailing comma is an empty serial", "3", "A,B,", "OK", {"1|1|A", "5|1|", "6|1|B", "7|1|"}},
      {"one serial stays", "1", "A", "OK", {"1|1|A", "5|1|"}},
      {"serials that do not add up", "3", "A,B",
       "Error: La cantidad no coincide con los números de serie registrados Línea: 1", {"1|3|A,B", "5|1|"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string doc = "pr" + std::to_string(++n);
    Document(doc, "PR");
    // The tax of 100 does not divide evenly by three, so a split that rounded every piece alone
    // would lose 0.0001 and fail the comparison of sums.
    Line(doc, doc + "a", 1, "ser", c.quantity, c.ident, "3,100,10,30");
    // Line 5 stands after a deleted line 2: new lines follow the highest.
    Line(doc, doc + "b", 5, "nor", "1", "");
    const std::string before = Sums(doc);
    EXPECT_EQ(p.Split_Identification(doc), c.result);
    EXPECT_EQ(Lines(doc, "[Line],[Quantity],[Identification]"), c.lines);
    // The pieces share what the line maths take as given; the totals stay.
    EXPECT_EQ(Sums(doc).substr(Sums(doc).find('|')), before.substr(before.find('|')));
  }
  // Every line's count is checked before one is written.
  Document("prx", "PR");
  Line("prx", "x1", 1, "ser", "2", "A,B");
  Line("prx", "x2", 2, "ser", "2", "C");
  EXPECT_EQ(p.Split_Identification("prx"),
            "Error: La cantidad no coincide con los números de serie registrados Línea: 2");
  EXPECT_EQ(Lines("prx", "[Line],[Quantity],[Identification]"), (Rows{"1|2|A,B", "2|2|C"}));
  EXPECT_EQ(p.Split_Identification("none"), "Error: purchases_sales_master no encontrado con id=none");
}

// A receipt's split by serial numbers, as its approval runs it: broken at
// any write, or ended there by a crash, the lines stay as they were.
TEST_F(InventoryPSTest, ASplitIsAllOrNothingACrashIncluded) {
  Document("pr1", "PR");
  Line("pr1", "a", 1, "ser", "3", "A,B,C", "3,100,10,30");
  Line("pr1", "b", 2, "ser", "2", "D,E", "2,100,10,20");
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  // The event answers an empty text when the split reports "OK", and the status text itself
  // otherwise.
  e.Event = [&] {
    const std::string result = p.Split_Identification("pr1");
    return result == "OK" ? std::string() : result;
  };
  testkit::CrashAllOrNothing(kit, e, [&] { EXPECT_EQ(Lines("pr1", "[Line]").size(), 5u); });
  // Five pieces need at least five writes: two updates for the lines that are kept and three
  // inserts for the clones.
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 5);
  // The number for new lines runs on from one line to the next. The highest stored line is 2, so B
  // and C take 3 and 4, and E from the second line takes 5.
  EXPECT_EQ(Lines("pr1", "[Line],[Quantity],[Identification]"),
            (Rows{"1|1|A", "2|1|D", "3|1|B", "4|1|C", "5|1|E"}));
}

// The discount of 10 over three pieces becomes 3.3334, 3.3333 and 3.3333, and the CFDI amount of 7
// becomes 2.3334, 2.3333 and 2.3333. The extra 0.0001 stays on the original line each time.
TEST_F(InventoryPSTest, ASplitSharesTheGivenAmountsByQuantity) {
  Document("pr", "PR");
  Line("pr", "l1", 1, "ser", "3", "A,B,C", "10,100,0.01,7");
  ASSERT_EQ(p.Split_Identification("pr"), "OK");
  EXPECT_EQ(Lines("pr", "[Line],[Document_Discount_Amount],[Document_Tax_Sales1_Amount],[SAT_Cfdi_Amount]"),
            (Rows{"1|3.3334|33.3334|2.3334", "2|3.3333|33.3333|2.3333", "3|3.3333|33.3333|2.3333"}));
  // A sales line computes its taxes: only the discount and the CFDI amount
  // are shared.
  Document("ss", "SS");
  // Batches of 4 and 6 give the second piece 7 * 6 / 10 = 4.2 of the CFDI amount and leave 2.8 on
  // the first. The tax of 100 is expected on both pieces, since it is not one of the shared
  // amounts here.
  Line("ss", "s1", 1, "nor", "10", "", "10,100,0,7");
  Kardex("k1", "nor", "2021-01-01 00:00:00", "4", "A");
  Kardex("k2", "nor", "2021-01-02 00:00:00", "6", "B");
  ASSERT_EQ(p.Split_SS("ss"), "OK");
  EXPECT_EQ(Lines("ss", "[Quantity],[Document_Discount_Amount],[Document_Tax_Sales1_Amount],[SAT_Cfdi_Amount]"),
            (Rows{"4|4|100|2.8", "6|6|100|4.2"}));
}

TEST_F(InventoryPSTest, AShipmentTakesItsBatchesOldestFirst) {
  const struct {
    const char* name;
    const char* item;
    const char* quantity;
    std::vector<std::pair<const char*, const char*>> kardex;  // on hand, batch (oldest first)
    const char* result;
    Rows lines;  // Line|Quantity|Stock_Batch|Identification
  } cases[] = {
      {"12 on hand", "nor", "10", {{"12", "A"}}, "OK", {"1|10|A|S-A"}},
      {"4, 5, 8", "nor", "10", {{"4", "A"}, {"5", "B"}, {"8", "C"}}, "OK", {"1|4|A|S-A", "8|5|B|S-B", "9|1|C|S-C"}},
      {"too little stock", "nor", "10", {{"4", "A"}, {"5", "B"}}, "Error: Cantidad insuficiente para la línea : 1",
       {"1|10||"}},
      {"not an inventory item", "not", "10", {}, "OK", {"1|10||"}},
      // An empty code is not checked, and its entries run out: the line
      // stays whole, without batch, and no piece is left beside it.
      {"empty code runs out", "emp", "10", {{"4", "A"}, {"5", "B"}}, "OK", {"1|10||"}},
      {"empty code without stock", "emp", "3", {}, "OK", {"1|3||"}},
      {"no item", "", "2", {}, "OK", {"1|2||"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stock is summed over an item's entries, so those left from the previous case would change
    // the result of this one.
    kit.Exec("DELETE FROM *database*.[inventory_kardex]");
    const std::string doc = "ss" + std::to_string(++n);
    Document(doc, "SS");
    Line(doc, doc + "a", 1, c.item, c.quantity, "");
    Line(doc, doc + "b", 7, "not", "1", "");
    int k = 0;
    for (const auto& [onHand, batch] : c.kardex) {
      ++k;
      Kardex(doc + "k" + std::to_string(k), c.item, "2021-01-0" + std::to_string(k) + " 00:00:00", onHand, batch);
    }
    // An empty entry and one of another warehouse never count.
    Kardex(doc + "k0", c.item, "2020-01-01 00:00:00", "0", "Z");
    // Both extra entries are dated before the others, so a split that failed to leave them out
    // would take them first and the expected batches would not match.
    Kardex(doc + "kw", c.item, "2020-01-01 00:00:00", "50", "W", "wpo");
    const std::string before = Sums(doc);
    EXPECT_EQ(p.Split_SS(doc), c.result);
    Rows lines = Lines(doc, "[Line],[Quantity],[Stock_Batch],[Identification]");
    // The second line of the document is the same in every case. It is dropped here so that the
    // table lists only the line under test and its pieces.
    lines.erase(std::remove(lines.begin(), lines.end(), "7|1||"), lines.end());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(Sums(doc), before);
  }
  // Each line alone against the whole stock of its item.
  kit.Exec("DELETE FROM *database*.[inventory_kardex]");
  // Two lines of 6 against a stock of 8 both pass, although together they ask for 12, and both are
  // placed on batch A. Placing the first line reserves nothing for the second.
  Document("ssb", "SS");
  Line("ssb", "b1", 1, "nor", "6");
  Line("ssb", "b2", 2, "nor", "6");
  Kardex("kb", "nor", "2021-01-01 00:00:00", "8", "A");
  EXPECT_EQ(p.Validatestock("ssb"), "OK");
  EXPECT_EQ(p.Split_SS("ssb"), "OK");
  EXPECT_EQ(Lines("ssb", "[Quantity],[Stock_Batch]"), (Rows{"6|A", "6|A"}));
  // The stock is still 8 after the split above, because placing lines on batches does not lower
  // the kardex entries. A warehouse without entries sums to zero.
  EXPECT_EQ(p.CheckKardexStock("nor", "wpr"), TKVRMoney4::FromInteger(8));
  EXPECT_EQ(p.CheckKardexStock("nor", "none"), TKVRMoney4());
}

TEST_F(InventoryPSTest, InventoryLinesAreBuiltByType) {
  const struct {
    const char* type;
    Rows rows;  // Line|Type_Code|Item_Id|Warehouse_Id|Value|Purchases_Inventory_Id
  } cases[] = {
      {"PO", {"1|In|nor|wpo|200|src-PO1", "2|In|ser|wpo|200|src-PO2"}},
      {"PR", {"1|In|nor|wpr|200|src-PR1", "2|In|ser|wpr|200|src-PR2"}},
      {"SS", {"1|Out|nor|wpr|200|src-SS1", "2|Out|ser|wpr|200|src-SS2"}},
      {"SI", {"1||nor||200|src-SI1", "2||ser||200|src-SI2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string doc = std::string("f") + c.type, t = c.type;
    Document(doc, c.type);
    Line(doc, t + "1", 1, "nor", "2");
    Line(doc, t + "0", 2, "not", "1");
    Line(doc, t + "2", 3, "ser", "1");
    // Line stores an exchange of 0, so it is set here. The value is then 100 * 2 = 200 for both
    // items, whether the quantity is 2 or 1: it comes from the subtotal and not from a unit price.
    kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [BaseItem_Currency_Exchange]=2 WHERE "
             "[Purchases_Sales_Id]='" + doc + "'");
    // What was there before goes.
    kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line]) VALUES "
             "('old" + t + "','c1','" + doc + "',9)");
    EXPECT_EQ(p.Fill_Purchases_Sales_Inventory(doc), "OK");
    Rows rows = kit.Rows("SELECT [Line],[Type_Code],[Item_Id],[Warehouse_Id],[Value],[Purchases_Inventory_Id] FROM "
                         "*database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]='" + doc + "' ORDER BY [Line]");
    // The value column keeps four decimals on MariaDB.
    for (auto& r : rows)
      if (const auto at = r.find(".0000|"); at != std::string::npos) r.erase(at, 5);
    EXPECT_EQ(rows, c.rows);
  }
  // Items missing, or without their order's warehouse and account.
  Document("vpo", "PO", 2);
  Line("vpo", "m1", 1, "nwh", "1");
  Line("vpo", "m2", 2, "gone", "1");
  Line("vpo", "m3", 3, "nwh", "1");
  EXPECT_EQ(p.Fill_Purchases_Sales_Inventory("vpo"), "Error: Productos no dados de alta de la(s) línea(s): 2, ");
  kit.Exec("DELETE FROM *database*.[purchases_sales_detail] WHERE [Id]='m2'");
  EXPECT_EQ(p.Validate_Purchases_Sales_Detail("vpo"),
            "Error: Faltan parámetros de almacén y cuenta contable de los productos de la(s) línea(s): 1, 3, ");
}

TEST_F(InventoryPSTest, AnInventoryTransactionTakesTheNextNumberAndTheOrdersWarehouseOut) {
  Document("rc", "PR", 125);
  Line("rc", "ol", 1, "nor", "3");  // the order's line the receipt came from
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Stock_Batch]='bo',[Identification]='SO' WHERE [Id]='ol'");
  // The three lines cover one that came from an order's line, one without a source, and one with
  // quantity 0, for which no unit cost can be divided out.
  kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
           "[Type_Code],[Item_Id],[Warehouse_Id],[Quantity],[Value],[Purchases_Inventory_Id]) VALUES "
           "('i1','c1','rc',1,'In','nor','wpr',3,10,'ol'),('i2','c1','rc',2,'In','nor','wpr',8,1,''),"
           "('i3','c1','rc',3,'In','nor','wpr',0,5,'')");
  EXPECT_EQ(p.CreatePSI_To_InventoryTransactions("rc"), "OK");
  // A second call is not refused: it makes another transaction from the same inventory lines under
  // the next number, so a caller that wants just one must call once.
  EXPECT_EQ(p.CreatePSI_To_InventoryTransactions("rc"), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Type_Code],[Number],[Description],[Status],[Source_Document] FROM "
                     "*database*.[inventory_transactions] ORDER BY [Number]"),
            (Rows{"In|1|PR 125|10|rc", "In|2|PR 125|10|rc"}));
  // 10/3 and 1/8 to two decimals, halves to even; a line without quantity
  // costs 0.
  EXPECT_EQ(kit.Rows("SELECT D.[Line],D.[Action],D.[Warehouse_Id],D.[Stock_Batch],D.[Item_Serial],D.[Quantity],"
                     "D.[Unit_Cost] FROM *database*.[inventory_transactions_detail] D JOIN "
                     "*database*.[inventory_transactions] T ON T.[Id]=D.[Inventory_Transaction_Id] WHERE T.[Number]=1 "
                     "ORDER BY D.[Line]"),
            (Rows{"1|In|wpr|||3|3.33", "2|Out|wpo|bo|SO|3|3.33", "3|In|wpr|||8|0.12", "4|In|wpr|||0|0"}));
  // These two answers begin with a blank and not with "Error: ", so success has to be tested
  // against "OK" and not by looking for that prefix.
  EXPECT_EQ(p.CreatePSI_To_InventoryTransactions("none"), " No record found purchases_sales_master none");
  Document("empty", "SS");
  EXPECT_EQ(p.CreatePSI_To_InventoryTransactions("empty"), " No record found datasetPS_Inventory empty");
  // The lines copied to another document point back at theirs.
  Document("copy", "PR", 126);
  // Each copy refers to the id of the line it was copied from. The first one holds 'i1', not the
  // 'ol' that line 'i1' itself refers to.
  EXPECT_EQ(p.ClonePO_InventoryTransactions("rc", "copy"), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Line],[Quantity],[Purchases_Inventory_Id],[Status] FROM "
                     "*database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]='copy' ORDER BY [Line]"),
            (Rows{"1|3|i1|0", "2|8|i2|0", "3|0|i3|0"}));
}

}  // namespace
}  // namespace kvr
