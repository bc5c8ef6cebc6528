// A line spread over business units or projects, on the forms test kit on
// SQLite and on the test MariaDB: the even split at the document's decimals
// with its remainder on the last part, every tax of the line on every part,
// new lines after the highest stored one, the grid's marks, a document
// closed meanwhile, and a journal line's credit.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/foundation/KVR.Money.h"
#include "documents/DocumentsTestFixture.h"
#include "tests/kit/AllOrNothing.h"
#include "documents/formPurchasesSalesEditApportionment.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

// Drives the real forms through events, from the document list to the split dialog, and then
// compares the stored rows. The helpers bring amounts to one spelling, so that expectations don't
// depend on how a database prints decimals.
class ApportionmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
    kit.Letters("frmPurchasesSalesEditApportionment", "AEIDFVCRX");
    // Three rows test the list's filter: bu3 has a NULL InActive and must be offered, while bu4 is
    // inactive and bux belongs to another company, so both must be missing.
    kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[InActive]) VALUES "
             "('bu2','c1','NTE','Norte',0),('bu3','c1','SUR','Sur',NULL),('bu4','c1','CER','Cerrada',1),"
             "('bux','c2','X','Ajena',0)");
    kit.Exec("INSERT INTO *database*.[projects] ([Id],[Company],[Code],[Description],[InActive]) VALUES "
             "('pj1','c1','P1','Obra',0),('pj2','c1','P2','Taller',0)");
    // Status 0 leaves the document open to changes; the split is refused from 10 on.
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
             "[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id]) "
             "VALUES ('f1','c1','SI',50,0,'2020-12-31 10:00:00','cmx',1,'cust1','bu1')");
    // Line 1 to split; line 4 stands after two deleted ones.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
             "[Description],[Quantity],[BaseItem_Currency_Id],[BaseItem_Currency_Exchange],[BaseItem_Unit_Cost_Price],"
             "[Document_Tax_Sales1_Id],[Document_Tax_Sales2_Id],[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id]) "
             "VALUES ('l1','c1','f1',1,'it2','Refresco',1,'cmx',1,100,'ieps','iva','bu1','pj1'),"
             "('l4','c1','f1',4,'it3','Servicio',1,'cmx',1,200,NULL,NULL,'bu1',NULL)");
  }
  // Expects status 200 but does not stop the test on another one. Events that should be refused go
  // through d.Fire directly.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // Walks the same way as a user: list, document, details tab, line, then the tab with the split
  // buttons. The order matters, since a later step acts on what an earlier one opened or selected.
  TfrmPurchasesSalesEdit& ShowLine(const std::string& line) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
    Fire("gridDataQuery", "select", "f1");
    Fire("gridDataQuery", "btn", "edit");
    auto& f = *dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    Fire("tabsPager", "select", Index(f.tabsPager, f.tabDetails));
    Fire("gridItems", "select", line);
    Fire("gridItems", "btn", "edit");
    Fire("tabsItems", "select", Index(f.tabsItems, f.tabGL));
    return f;
  }
  // Throws when the click did not open the dialog, so that a test ends with the form's error text
  // and not with a null pointer.
  TfrmPurchasesSalesEditApportionment& Split(const std::string& button) {
    Fire(button, "click");
    auto* a = dynamic_cast<TfrmPurchasesSalesEditApportionment*>(d.ActiveForm());
    if (!a) throw std::runtime_error("no split form: " + kit.Data(d.App()).FatalError);
    return *a;
  }
  // Each candidate as "id:mark:amount", in the list's order.
  Rows Candidates(TfrmPurchasesSalesEditApportionment& a) {
    Rows out;
    for (size_t i = 0; i < a.detailRows.RowCount(); ++i) {
      // An amount that can't be parsed, such as the empty one of a fresh list, is shown as it
      // stands.
      TKVRMoney4 m;
      const std::string amount = a.detailRows.Value(i, "Amount");
      out.push_back(a.detailRows.RowKey(i) + ":" + a.detailRows.Value(i, "Selected") + ":" +
                    (TKVRMoney4::TryParse(amount, m) ? m.ToText() : amount));
    }
    return out;
  }
  // Lets 100.0000 and 100 compare as equal; text that is no amount comes back unchanged.
  static std::string Exact(const std::string& text) {
    TKVRMoney4 m;
    return TKVRMoney4::TryParse(text, m) ? m.ToText() : text;
  }
  // Returns rows as "line|price|columns" with the price normalised. The caller must name at least
  // one column, because the code cuts the price out between the first and the second bar.
  Rows Lines(const std::string& columns) {
    Rows out;
    for (const auto& r : kit.Rows("SELECT [Line],[BaseItem_Unit_Cost_Price]," + columns +
                                  " FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='f1' "
                                  "ORDER BY [Line]")) {
      const size_t a = r.find('|'), b = r.find('|', a + 1);
      out.push_back(r.substr(0, a + 1) + Exact(r.substr(a + 1, b - a - 1)) + r.substr(b));
    }
    return out;
  }
  // kit has to be declared before d, which is constructed from it.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(ApportionmentTest, AnEvenSplitOverThreeUnitsAddsUpAndCarriesEveryTax) {
  ShowLine("l1");
  auto& a = Split("btnBUapportionment");
  // The company's active units only, by name; the unit price to spread.
  EXPECT_EQ(Candidates(a), (Rows{"bu1:0:", "bu2:0:", "bu3:0:"}));
  EXPECT_EQ(a.ediAmount.Text, "100");
  // Marks the three units and shares 100 among them in one step; the odd cent goes to the last.
  Fire("gridDetails", "btn", "all");
  EXPECT_EQ(Candidates(a), (Rows{"bu1:1:33.33", "bu2:1:33.33", "bu3:1:33.34"}));
  Fire("btnToolBarPost", "click");
  auto* editor = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
  ASSERT_NE(editor, nullptr) << "back on the document";
  // The line keeps the first part; the new ones follow line 4 and keep the
  // project and both taxes.
  EXPECT_EQ(Lines("[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id],[Document_Tax_Sales1_Id],"
                  "[Document_Tax_Sales2_Id],[Quantity],[Item_Id]"),
            (Rows{"1|33.33|bu1|pj1|ieps|iva|1|it2", "4|200|bu1||||1|it3", "5|33.33|bu2|pj1|ieps|iva|1|it2",
                  "6|33.34|bu3|pj1|ieps|iva|1|it2"}));
  // Shown again, the editor recalculates the lines: the subtotal stays.
  EXPECT_EQ(Exact(FieldText(editor->dataset1, "Total_Subtotal")), "300");
  // The quantities are 1, so the stored subtotals are the prices: 33.33 + 200 + 33.33 + 33.34 =
  // 300, as before the split.
  EXPECT_EQ(Exact(kit.Rows("SELECT SUM([Document_Subtotal]) FROM *database*.[purchases_sales_detail] WHERE "
                           "[Purchases_Sales_Id]='f1'")[0]),
            "300");
}

// The split with the computation of the document's lines, broken at each
// write: the lines as they were, or split with their subtotals computed;
// the editor, shown again, only reads them.
TEST_F(ApportionmentTest, ASplitIsAllOrNothingWithItsLinesComputed) {
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "log_updates"};
  // Brings the dialog to the point just before the save, with its parts marked and shared, and
  // hands over the session of the application that will write.
  e.Arrange = [&]() -> TKVRUserSession& {
    ShowLine("l1");
    Split("btnBUapportionment");
    Fire("gridDetails", "btn", "all");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Fire("btnToolBarPost", "click")); };
  const auto r = testkit::AllOrNothing(kit, e);
  // The split alone makes three writes, one update and two inserts; the recalculation of the lines
  // has to add to them.
  EXPECT_GE(r.Writes, 4);
  EXPECT_EQ(r.Told, "");
  Rows subtotals;
  for (const auto& v : kit.Rows("SELECT [Document_Subtotal] FROM *database*.[purchases_sales_detail] WHERE "
                                "[Purchases_Sales_Id]='f1' ORDER BY [Line]"))
    subtotals.push_back(Exact(v));
  EXPECT_EQ(subtotals, (Rows{"33.33", "200", "33.33", "33.34"}));
  auto* editor = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Exact(FieldText(editor->dataset1, "Total_Subtotal")), "300");
}

TEST_F(ApportionmentTest, TheMarksAndAClosedDocumentWriteNothingAmiss) {
  // The state to compare with after both blocks, neither of which may change a line.
  const Rows before = Lines("[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id]");
  {
    SCOPED_TRACE("nothing marked, then none");
    ShowLine("l1");
    auto& a = Split("btnPJapportionment");
    EXPECT_EQ(Candidates(a), (Rows{"pj1:0:", "pj2:0:"}));
    // With no row marked, sharing returns early and the amounts stay empty instead of becoming 0.
    Fire("gridDetails", "btn", "prorate");
    EXPECT_EQ(Candidates(a), (Rows{"pj1:0:", "pj2:0:"}));
    // 100 over two projects is 50 each.
    Fire("gridDetails", "btn", "all");
    // Unmarking keeps the amount; the mark alone decides who takes a part.
    Fire("gridDetails", "select", "pj1");
    Fire("gridDetails", "btn", "pin");
    EXPECT_EQ(Candidates(a), (Rows{"pj1:0:50", "pj2:1:50"}));
    Fire("gridDetails", "btn", "none");
    EXPECT_EQ(Candidates(a), (Rows{"pj1:0:0", "pj2:0:0"}));
    // Saving without marks is no error: the dialog closes and writes nothing.
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Lines("[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id]"), before);
  }
  {
    SCOPED_TRACE("approved meanwhile");
    ShowLine("l1");
    Split("btnPJapportionment");
    Fire("gridDetails", "btn", "all");
    // Changes the status behind the open dialog. The dialog can't know of it, so the refusal has
    // to come from the status read under lock during the save.
    kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=10 WHERE [Id]='f1'");
    // Fire still expects 200 here, because the refusal reaches the user as a notice and not as a
    // failed event.
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Lines("[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id]"), before);
    EXPECT_EQ(dynamic_cast<TfrmPurchasesSalesEditApportionment*>(d.ActiveForm()), nullptr) << "closed all the same";
  }
  // An approved document offers no split.
  ShowLine("l1");
  // Uses d.Fire, since the refusal is the expected result.
  EXPECT_NE(d.Fire("btnBUapportionment", "click").Status, 200);
}

// Covers the journal side: the credit is chosen because the debit is 0, and the untouched debit,
// project, account and contact go along to the new line.
TEST_F(ApportionmentTest, AJournalCreditOverTwoUnits) {
  kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Status]) VALUES ('j1','c1',0)");
  // Line number 2 is left free on purpose of the check: the new line must become 4, after the
  // highest, and not fill the gap.
  kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Id_Journal],[Line],[Account],[Description],"
           "[Debit],[Credit],[Project],[Contact]) VALUES ('jl1','c1','j1',1,'gls','Venta',0,500,'pj1','cust1'),"
           "('jl3','c1','j1',3,'glp','Otra',500,0,NULL,NULL)");
  // The document line plays no part in the split; the editor is needed as the form that opens the
  // dialog.
  auto& editor = ShowLine("l4");
  auto& a = d.App().CreateForm<TfrmPurchasesSalesEditApportionment>();
  editor.OpenNewForm(a, false);
  // The mode, the SQL and the current Id must be in place before d.Page, which renders the dialog
  // for the first time and settles the mode.
  a.OpenedWith["AuxiliaryType"] = "JE-BU";  // as the journal editor names it
  a.KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[gl_journals_detail] WHERE [Id]='*currentid*'");
  a.KVRFormEdit.CurrentId = "jl1";
  d.Page();
  EXPECT_EQ(a.ediAmount.Text, "500");
  // Marks two of the listed units one by one; bu1 stays unmarked and must get nothing.
  for (const char* unit : {"bu2", "bu3"}) {
    Fire("gridDetails", "select", unit);
    Fire("gridDetails", "btn", "pin");
  }
  // 500 over two units at the journal's 2 decimals is 250 each.
  Fire("gridDetails", "btn", "prorate");
  Fire("btnToolBarPost", "click");
  Rows got;
  for (const auto& r : kit.Rows("SELECT [Line],[Debit],[Credit],[Business_Unit],[Project],[Account],[Contact] FROM "
                                "*database*.[gl_journals_detail] WHERE [Id_Journal]='j1' ORDER BY [Line]")) {
    // Finds the three bars around Debit and Credit, so that both amounts are normalised and the
    // remaining columns are kept as read.
    const size_t a1 = r.find('|'), b1 = r.find('|', a1 + 1), c1 = r.find('|', b1 + 1);
    got.push_back(r.substr(0, a1 + 1) + Exact(r.substr(a1 + 1, b1 - a1 - 1)) + "|" +
                  Exact(r.substr(b1 + 1, c1 - b1 - 1)) + r.substr(c1));
  }
  EXPECT_EQ(got, (Rows{"1|0|250|bu2|pj1|gls|cust1", "3|500|0|||glp|", "4|0|250|bu3|pj1|gls|cust1"}));
}

// The net subtotal (300 once the editor recalculated its two lines) over
// the inventory rows by their original value or quantity.
TEST_F(ApportionmentTest, ProratingTheSubtotalOverTheInventoryRows) {
  // By value, the base is 100 + 300 + 600 = 1000, so 300 gives 30, 90 and 180. By quantity, three
  // rows of 1 take 100 each. With quantities of 0 there is no base, and the stored 7 must survive.
  const struct {
    const char* button;
    std::vector<std::string> values, quantities;
    Rows want;
    bool refused;
  } cases[] = {
      {"proratevalue", {"100", "300", "600"}, {"1", "1", "1"}, {"30", "90", "180"}, false},
      {"proratequantity", {"100", "300", "600"}, {"1", "1", "1"}, {"100", "100", "100"}, false},
      {"proratequantity", {"100", "300", "600"}, {"0", "0", "0"}, {"7", "7", "7"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Clears the rows of the case before, whose Ids are used again.
    kit.Exec("DELETE FROM *database*.[purchases_sales_inventory]");
    for (size_t i = 0; i < 3; ++i)
      kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
               "[Value_Original],[Quantity_Original],[Value]) VALUES ('v" + std::to_string(i) + "','c1','f1'," +
               std::to_string(i + 1) + "," + c.values[i] + "," + c.quantities[i] + ",7)");
    auto& f = ShowLine("l1");
    Fire("tabsPager", "select", Index(f.tabsPager, *f.FindComponent("tabInventory")));
    Fire("gridInventory", "btn", c.button);
    // The button asks for confirmation first, so the result and any notice come with the answer to
    // Confirm.
    const auto answer = d.Confirm(true);
    EXPECT_EQ(answer.Status, 200) << answer.Error;
    Rows got;
    for (const auto& v : kit.Rows("SELECT [Value] FROM *database*.[purchases_sales_inventory] ORDER BY [Line]"))
      got.push_back(Exact(v));
    EXPECT_EQ(got, c.want);
    // Looks for the refusal by its text, because the answer's status is 200 in the refused case as
    // well.
    const bool told = std::any_of(answer.Notifications.begin(), answer.Notifications.end(), [](const Notification& n) {
      return n.Text == "Error: No hay base para prorratear";
    });
    EXPECT_EQ(told, c.refused);
  }
}

// Checks that the inventory rows change together or not at all when a write fails.
TEST_F(ApportionmentTest, ProratingIsAllOrNothing) {
  ShowLine("l1");
  Fire("btnToolBarPost", "click");
  // Original values of 100, 200 and 300 make a base of 600.
  for (size_t i = 0; i < 3; ++i)
    kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
             "[Value_Original],[Quantity_Original],[Value]) VALUES ('v" + std::to_string(i) + "','c1','f1'," +
             std::to_string(i + 1) + "," + std::to_string(100 * (i + 1)) + ",1,7)");
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "purchases_sales_inventory", "log_updates"};
  // Opens the document anew and stops at the inventory tab, ready for the button.
  e.Arrange = [&]() -> TKVRUserSession& {
    auto& f = ShowLine("l1");
    Fire("tabsPager", "select", Index(f.tabsPager, *f.FindComponent("tabInventory")));
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "gridInventory", "btn", "proratevalue"); };
  // Three inventory rows get a new value, hence at least three writes.
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 3);
  Rows got;
  for (const auto& v : kit.Rows("SELECT [Value] FROM *database*.[purchases_sales_inventory] ORDER BY [Line]"))
    got.push_back(Exact(v));
  // The subtotal of 300 over the base of 600 gives half of each original value, and the 7 stored
  // before is replaced.
  EXPECT_EQ(got, (Rows{"50", "100", "150"}));
}

}  // namespace
}  // namespace kvr
