// The document list and editor on the forms test kit, through the headless
// driver: the nine lists, numbering and defaults, lines and their maths,
// totals, the rules of editing by status and rights, and the lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Money.h"
#include "documents/DocumentsTestFixture.h"
#include "documents/formValidatePurchasesEdit.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/LetterRefusal.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

// Base of the document tests. The helpers drive the forms through the headless driver as a user
// would, and check the outcome in the database through the kit. GoogleTest builds a new fixture
// for each test, so kit and driver are not shared between them.
class DocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP leaves SetUp at once, so the company and the rights are not seeded when the kit
    // cannot run.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
  }
  // For events that must be answered with 200; a failure names the control, the event and its
  // parameter. Tests that expect a refusal call d.Fire directly and look at the status themselves.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // Throws with the application's fatal error when another form is shown, so a failed navigation
  // tells its cause where a null pointer would not.
  TfrmPurchasesSalesEdit& Editor() {
    auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("the editor is not shown: " + kit.Data(d.App()).FatalError);
    return *f;
  }
  // Adds through the list of the type, as the menu opens it. The document is stored by the add
  // itself, so its id can be used in queries straight away.
  TfrmPurchasesSalesEdit& New(const std::string& type) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    Fire("gridDataQuery", "btn", "add");
    return Editor();
  }
  // Goes through the list again even when an editor is already shown, so each call starts from the
  // list's row and not from what an earlier editor held.
  TfrmPurchasesSalesEdit& Open(const std::string& type, const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    return Editor();
  }
  void Page(TfrmPurchasesSalesEdit& f, const Component& page) { Fire("tabsPager", "select", Index(f.tabsPager, page)); }
  void LineTab(TfrmPurchasesSalesEdit& f, const Component& page) { Fire("tabsItems", "select", Index(f.tabsItems, page)); }
  // A new line through the grid, its item chosen in the drop-down as a user
  // searches and picks it.
  void AddLine(TfrmPurchasesSalesEdit& f, const std::string& item, const std::string& term) {
    // The line grid sits on the details page, so both tab levels are selected first; the add then
    // moves the editor to the line's form tab, which the expectation below confirms.
    Page(f, f.tabDetails);
    LineTab(f, f.tabItemsGrid);
    Fire("gridItems", "btn", "add");
    EXPECT_EQ(f.tabsItems.ActivePage, std::stoi(Index(f.tabsItems, f.tabForm)));
    // An empty item leaves the bare new line, enough for tests about numbering.
    if (item.empty()) return;
    d.Set("ddwDetailsItems.$term", term);
    Fire("ddwDetailsItems", "search");
    d.Set("ddwDetailsItems", item);
    Fire("ddwDetailsItems", "change");
  }
  // Writes a header straight into the table, past the editor's numbering and defaults, with a
  // fixed day, local currency at rate 1 and cust1 as the contact. The extra text is one column and
  // its SQL value, split at the first equals sign: "[Project_Id]='pj1'" adds that column with the
  // value 'pj1'.
  void Document(const std::string& id, const std::string& type, int number, int status, const std::string& company = "c1",
                const std::string& extra = "") {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id]" +
             std::string(extra.empty() ? "" : ",") + (extra.empty() ? "" : extra.substr(0, extra.find('='))) +
             ") VALUES ('" + id + "','" + company + "','" + type + "'," + std::to_string(number) + "," +
             std::to_string(status) + ",'2020-12-31 10:00:00','cmx',1,'cust1'" +
             (extra.empty() ? "" : "," + extra.substr(extra.find('=') + 1)) + ")");
  }
  // Each row comes back as its cells joined by "|", a null showing as nothing, which is how the
  // expected texts in these tests are written. Sorting by line and then id keeps the result
  // stable.
  Rows Lines(const std::string& doc, const std::string& columns = "[Line]") {
    return kit.Rows("SELECT " + columns + " FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" +
                    doc + "' ORDER BY [Line],[Id]");
  }
  std::string Master(const std::string& doc, const std::string& columns) {
    const Rows r = kit.Rows("SELECT " + columns + " FROM *database*.[purchases_sales_master] WHERE [Id]='" + doc + "'");
    return r.empty() ? "<none>" : r[0];
  }
  // Looks for the exact text among the notifications of this one answer; dialogs are read
  // separately.
  bool Noted(const EventAnswer& a, const std::string& text) {
    return std::any_of(a.Notifications.begin(), a.Notifications.end(),
                       [&](const Notification& n) { return n.Text == text; });
  }
  // Declared before the driver, which is built from it: members are initialised in the order of
  // their declaration.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(DocumentsTest, EachMenuKeyListsOnlyItsTypeTitledNewestFirst) {
  int n = 0;
  for (const auto& t : DocumentTypes()) {
    // Each type gets numbers 1 and 2 in the company and number 3 in another one. The rows expected
    // below are 2 and then 1, so a list that lost its company filter would show a third row with
    // the 3 on top.
    Document("a" + std::to_string(++n), t.Code, 1, 0);
    Document("b" + std::to_string(n), t.Code, 2, 0);
    Document("x" + std::to_string(n), t.Code, 3, 0, "c2");  // another company's
  }
  // A document paid off by a treasury document names it.
  kit.Exec("INSERT INTO *database*.[treasury_master] ([Id],[Company],[Type_Code],[Number]) VALUES ('tm1','c1','CO',5)");
  // b4 belongs to the fourth type that DocumentTypes returns, which must be SI for the checks
  // below; another order of the types needs another id here.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Treasury_Paid_Off_Id]='tm1',[Treasury_Paid_Off]=1 WHERE "
           "[Id]='b4'");
  for (const auto& t : DocumentTypes()) {
    auto& list = OpenMenuList(kit, d, std::string("frmPurchasesSalesQuery") + t.Code);
    SCOPED_TRACE(t.Code);
    EXPECT_EQ(list.regionTitle.Caption, t.ListTitle);
    EXPECT_EQ(list.tabDataGrid.Caption, "Facturas");
    auto& grid = d.Get<TIWGrid>("gridDataQuery");
    ASSERT_EQ(grid.Source->RowCount(), 2u);
    EXPECT_EQ(grid.Source->Value(0, "Number"), "2");
    EXPECT_EQ(grid.Source->Value(1, "Number"), "1");
    EXPECT_EQ(grid.Source->Value(0, "Type_Code"), t.Code);
    EXPECT_EQ(grid.Source->Value(0, "Name"), "Comercial del Centro");
    EXPECT_EQ(grid.Source->Value(0, "CurrencyCode"), "MXN");
    // Type code CO and number 5 of the treasury document make "CO5". The SI document numbered 1
    // was not paid off by one, so its cell stays empty.
    EXPECT_EQ(grid.Source->Value(0, "TM_TypeNo"), std::string(t.Code) == "SI" ? "CO5" : "");
    EXPECT_EQ(grid.Source->Value(1, "TM_TypeNo"), "");
  }
  // A row of the SI list opens the editor under the editor's security name.
  auto& f = Open("SI", "b4");
  EXPECT_EQ(f.SecuritySelfName, "frmPurchasesSalesEditSI");
  EXPECT_EQ(f.regionTitle.Caption, "Ventas - Factura");
  EXPECT_EQ(f.vGroupCodePrefix, "SI");
  EXPECT_EQ(FieldText(f.dataset1, "Number"), "2");
}

TEST_F(DocumentsTest, ANewDocumentTakesTheNextNumberOfItsTypeAtOnceWithItsDefaults) {
  auto& first = New("SI");
  // The id is kept as text because the editor is left further down, while the stored row is still
  // queried by it.
  const std::string id = first.KVRFormEdit.CurrentId;
  EXPECT_EQ(Master(id, "[Number],[Type_Code],[Status],[Company],[Currency_Id],[Currency_Exchange],"
                       "[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Id],[Treasury_Source_Bank_Account],"
                       "[Business_Unit_Id]"),
            "1|SI|0|c1|cmx|1|toa1|bk1|0123456789|bu1");
  EXPECT_FALSE(FieldText(first.dataset1, "DateTime").empty());
  // The row already exists at this point, yet the delete button of a new document is off.
  EXPECT_FALSE(first.btnToolBarDelete.Enabled);
  Fire("btnToolBarBack", "click");
  // The second SI gets 2 while the first SQ gets 1: the counters of the types are independent.
  EXPECT_EQ(FieldText(New("SI").dataset1, "Number"), "2");
  EXPECT_EQ(FieldText(New("SQ").dataset1, "Number"), "1");
  // One row holds the counters of all three types in separate columns. The last one is still null,
  // because no sales order has been added yet.
  EXPECT_EQ(kit.Rows("SELECT [Sales_Invoice],[Sales_Quotation],[Sales_Order] FROM *database*.[next_numbers]"),
            Rows{"2|1|"});
  // A counter that holds null counts as 0.
  EXPECT_EQ(FieldText(New("SO").dataset1, "Number"), "1");
  // Still a single row: the null counter was filled in place and no second row was added for it.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[next_numbers]"), Rows{"1"});
}

TEST_F(DocumentsTest, ANewDocumentWithoutATypeWritesNothing) {
  // Opened as a bare list, without the menu's type.
  kit.Letters("frmPurchasesSalesQuery", "AEI");
  kit.Letters("frmPurchasesSalesEdit", "AEI");
  // The main form is replaced to get past the menu, which would supply the type; the new session
  // makes the driver start with it.
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmPurchasesSalesQuery>(); };
  d.NewSession();
  d.Page();
  auto a = Fire("gridDataQuery", "btn", "add");
  EXPECT_TRUE(Noted(a, kInvalidDocumentType)) << a.Oob << kit.Data(d.App()).FatalError;
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_master]"), Rows{"0"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[next_numbers]"), Rows{"0"});
  // Nothing typed or saved writes one either.
  auto& f = Editor();
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarBack", "click");
  (void)f;
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_master]"), Rows{"0"});
}

TEST_F(DocumentsTest, SIExpressStartsASalesDocumentWithItsFirstLine) {
  const struct {
    const char* type;
    const char* parameter;
    size_t lines;
  } cases[] = {{"SQ", "on", 1}, {"SI", "on", 1}, {"SC", "on", 1}, {"PO", "on", 0}, {"SI", "off", 0}};
  for (const auto& c : cases) {
    OpenMenuList(kit, d, std::string("frmPurchasesSalesQuery") + c.type);
    // Set once the list is open and before the add, since the session must exist to hold the
    // parameter and the add is what reads it. A purchase order stays without a line although the
    // parameter is on.
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(std::string("[PurchasesSales]\r\nSI_Express=") +
                                                           c.parameter);
    Fire("gridDataQuery", "btn", "add");
    auto& f = Editor();
    EXPECT_EQ(Lines(f.KVRFormEdit.CurrentId).size(), c.lines) << c.type << " " << c.parameter;
    if (c.lines) {
      // The first line has quantity 1, the company's currency and a single blank as its
      // description.
      EXPECT_EQ(Lines(f.KVRFormEdit.CurrentId, "[Line],[Quantity],[BaseItem_Currency_Id],[Description]"),
                Rows{"1|1|cmx| "});
    }
  }
}

// A new document takes its number and is stored at once with its first line
// (an express invoice), together. Broken at any write, the numbering takes
// its step again: stored once, invoice 1 with line 1.
TEST_F(DocumentsTest, ANewDocumentIsNumberedAndStoredAllOrNothing) {
  // The helper breaks the add at its writes in turn. The lambda prepares every attempt: it opens
  // the list, switches the express line on and hands over the session in which the write is to
  // fail.
  const auto r = testkit::AllOrNothing(
      kit, testkit::NumberedAdd(
               kit, d,
               {"next_numbers", "purchases_sales_master", "purchases_sales_detail", "log_updates"},
               [&]() -> TKVRUserSession& {
                 OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
                 auto& s = kit.Data(d.App()).KVRUserSession();
                 s.ParametersEntitySet("[PurchasesSales]\r\nSI_Express=on");
                 return s;
               },
               "SELECT [Number] FROM *database*.[purchases_sales_master]", "1"));
  EXPECT_EQ(r.Told, "");
  // At least the counter, the header and the first line are written. Fewer would mean that one of
  // them had slipped out of the event being broken.
  EXPECT_GE(r.Writes, 3);
  EXPECT_EQ(kit.Rows("SELECT [Number],[Type_Code],[Status],[Company] FROM *database*.[purchases_sales_master]"),
            Rows{"1|SI|0|c1"});
  EXPECT_EQ(kit.Rows("SELECT [Line] FROM *database*.[purchases_sales_detail]"), Rows{"1"});
  // The counter stands at 1 after all the broken attempts, so none of them used up a number.
  EXPECT_EQ(kit.Rows("SELECT [Sales_Invoice] FROM *database*.[next_numbers]"), Rows{"1"});
}

TEST_F(DocumentsTest, AnInvoiceForACustomerWithIvaAndIepsLinesIsTotalledAndSaved) {
  auto& f = New("SI");
  const std::string id = f.KVRFormEdit.CurrentId;
  // The customer brings his terms, his account by role and his bank data.
  d.Set("ddwContacts.$term", "Centro");
  Fire("ddwContacts", "search");
  d.Set("ddwContacts", "cust1");
  Fire("ddwContacts", "change");
  // Choosing the customer stores these values at once; the document has not been saved with its
  // button yet.
  EXPECT_EQ(Master(id, "[Payment_Conditions],[SAT_FormaPago_Id],[SAT_MetodoPago_Id],[SAT_UsoCFDI_Id],"
                       "[GL_Account_Receivable_Payable_Id],[Treasury_Beneficiary],[Treasury_Beneficiary_Tax_Id],"
                       "[Treasury_Beneficiary_Bank_Account]"),
            "30 días|03|PUE|G01|glcn|Comercial del Centro|CCE010101AB1|0121");
  // A computer at the customer's price level B, three of them.
  AddLine(f, "it1", "Comp");
  EXPECT_EQ(FieldText(f.datasetTransactions, "BaseItem_Unit_Cost_Price"), "90");
  EXPECT_EQ(FieldText(f.datasetTransactions, "Auxiliary_Account_Id"), "gls");
  EXPECT_EQ(FieldText(f.datasetTransactions, "SAT_ClaveUnidad"), "H87");
  d.Set("ediItemQty", "3");
  Fire("btnItemCalc", "click");
  // 3 x 90 = 270, and 43.2 of IVA on it makes 313.2.
  EXPECT_EQ(FieldText(f.datasetTransactions, "Document_Total_Amount"), "313.2");
  // A soft drink with IEPS and IVA on it.
  AddLine(f, "it2", "Refr");
  // The item carries two taxes and their order matters: IEPS comes first and IVA is computed on
  // the price with IEPS included.
  EXPECT_EQ(FieldText(f.datasetTransactions, "Document_Tax_Sales1_Id"), "ieps");
  EXPECT_EQ(FieldText(f.datasetTransactions, "Document_Tax_Sales2_Id"), "iva");
  EXPECT_EQ(FieldText(f.datasetTransactions, "BaseItem_Currency_Id"), "cmx");  // the company's, the item has none
  d.Set("ediItemQty", "2");
  Fire("btnItemCalc", "click");
  // 2 x 45 = 90; IEPS 7.2; IVA on 97.2 = 15.55.
  EXPECT_EQ(Lines(id, "[Line],[Document_Subtotal],[Document_Tax_Sales1_Amount],[Document_Tax_Sales2_Amount],"
                      "[Document_Total_Amount]"),
            (Rows{"1|270|43.2||313.2", "2|90|7.2|15.55|112.75"}));
  LineTab(f, f.tabItemsGrid);
  auto& grid = d.Get<TIWGrid>("gridItems");
  ASSERT_EQ(grid.Source->RowCount(), 2u);
  EXPECT_EQ(grid.Source->Value(0, "Item_Description"), "COMP-1-Computadora,  ");
  Fire("btnToolBarPost", "click");
  // The sums of both lines: 270 + 90 = 360, taxes 43.2 + 7.2 + 15.55 = 65.95, together 425.95.
  EXPECT_EQ(Master(id, "[Total_Subtotal],[Total_Tax_Sales],[Total_Tax_Retentions],[Total_Amount]"),
            "360|65.95|0|425.95");
  // Back in the list, found with its total.
  Fire("btnToolBarBack", "click");
  auto& rows = d.Get<TIWGrid>("gridDataQuery");
  ASSERT_EQ(rows.Source->RowCount(), 1u);
  EXPECT_EQ(rows.Source->Value(0, "Total_Amount"), "425.95");
  // Opened anew from the list, so the total and the two lines come from the database and not from
  // the editor that computed them.
  auto& again = Open("SI", id);
  EXPECT_EQ(FieldText(again.dataset1, "Total_Amount"), "425.95");
  EXPECT_EQ(Lines(id).size(), 2u);
}

TEST_F(DocumentsTest, ANewLineIsNumberedAfterTheHighestStoredLine) {
  auto& f = New("SI");
  const std::string id = f.KVRFormEdit.CurrentId;
  for (int i = 0; i < 3; ++i) AddLine(f, "", "");
  EXPECT_EQ(Lines(id), (Rows{"1", "2", "3"}));
  LineTab(f, f.tabItemsGrid);
  auto& grid = d.Get<TIWGrid>("gridItems");
  Fire("gridItems", "select", grid.Source->RowKey(1));
  Fire("gridItems", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Lines(id), (Rows{"1", "3"}));
  AddLine(f, "", "");
  // The highest line is 3, so the next is 4. Counting the two remaining lines would give 3, a
  // number already taken.
  EXPECT_EQ(Lines(id), (Rows{"1", "3", "4"}));
  // A clone is numbered the same way.
  LineTab(f, f.tabItemsGrid);
  Fire("gridItems", "select", grid.Source->RowKey(0));
  Fire("gridItems", "btn", "clone");
  EXPECT_EQ(Lines(id), (Rows{"1", "3", "4", "5"}));
  // Deleting without a row chosen says so and deletes nothing.
  LineTab(f, f.tabItemsGrid);
  // After the clone the grid is shown again without a row having been chosen in it, which is the
  // case under test.
  Fire("gridItems", "btn", "delete");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "No se seleccionó el renglon del registro");
  EXPECT_EQ(Lines(id).size(), 4u);
  // "Borrar Todos", confirmed.
  Fire("gridItems", "btn", "deleteall");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Lines(id).empty());
}

TEST_F(DocumentsTest, ACloneCopiesTheColumnsOfItsKind) {
  const struct {
    const char* type;
    bool taxes;
  } cases[] = {{"SI", true}, {"PI", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string doc = std::string("d") + c.type;
    Document(doc, c.type, 7, 0);
    // Every column is filled, also those a clone must not take, so a blank in the copy means it
    // was left out and not that there was nothing to copy.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
             "[Line_Type_Code],[Item_Id],[Quantity],[Quantity2],[Description],[BaseItem_Unit_Cost_Price],"
             "[Document_Tax_Sales1_Id],[Document_Tax_Sales2_Id],[Document_Tax_Retention1_Id],[Detail_Notes],"
             "[Stock_Batch],[SAT_Cfdi_Id],[Detail_User_Field1],[Document_Discount_Amount]) VALUES "
             "('o" + doc + "','c1','" + doc + "',4,'AcHi','it1',2,5,'Original',10,'ieps','iva','risr','nota','lote',"
             "'cfdi1','uf1',1)");
    auto& f = Open(c.type, doc);
    Page(f, f.tabDetails);
    Fire("gridItems", "select", "o" + doc);
    Fire("gridItems", "btn", "clone");
    EXPECT_EQ(Lines(doc, "[Line],[Line_Type_Code],[Item_Id],[Quantity],[Quantity2],[Description],"
                         "[Document_Tax_Sales1_Id],[Document_Tax_Sales2_Id],[Document_Tax_Retention1_Id],"
                         "[Detail_Notes],[Stock_Batch],[SAT_Cfdi_Id],[Detail_User_Field1],[Document_Discount_Amount]")
                  .back(),
              c.taxes ? "5||it1|2||Original|ieps|iva|risr|||cfdi1|uf1|" : "5||it1|2||Original|ieps|||||cfdi1|uf1|");
    EXPECT_EQ(f.tabsItems.ActivePage, std::stoi(Index(f.tabsItems, f.tabForm)));
  }
}

TEST_F(DocumentsTest, ChoosingAnItemGivesTheLineItsDefaults) {
  const struct {
    const char* type;
    const char* item;
    const char* uuid;
    // price, account, first tax, currency
    const char* want;
  } cases[] = {
      {"SQ", "it1", "", "55|gls|iva|cmx"},     // a quotation keeps the typed price
      {"SI", "it1", "", "90|gls|iva|cmx"},     // the customer's level B
      {"SC", "it1", "", "90|glsc|iva|cmx"},
      {"PO", "it1", "", "55|glp|iva|cmx"},
      {"PC", "it3", "", "55|glpc||cmx"},       // an item without taxes clears them
      {"PI", "it1", "UUID-1", "55|glp|ieps|cus"},  // from a CFDI: the account only
  };
  // The drop-down is searched before an item is picked, so the term has to match the item of the
  // case.
  auto term = [](const char* item) { return std::string(item) == "it3" ? "Serv" : "Comp"; };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.item);
    const std::string doc = "doc" + std::to_string(++n);
    Document(doc, c.type, n, 0);
    // The line starts with price 55, currency cus and tax ieps, values that differ from the item's
    // defaults. What still shows them afterwards was kept, and what differs was set by the choice.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
             "[Quantity],[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[Document_Tax_Sales1_Id],[SAT_Cfdi_UUID]) "
             "VALUES ('l" + doc + "','c1','" + doc + "',1,1,55,'cus','ieps'," +
             (*c.uuid ? "'" + std::string(c.uuid) + "'" : std::string("NULL")) + ")");
    auto& f = Open(c.type, doc);
    Page(f, f.tabDetails);
    Fire("gridItems", "select", "l" + doc);
    Fire("gridItems", "btn", "edit");
    d.Set("ddwDetailsItems.$term", term(c.item));
    Fire("ddwDetailsItems", "search");
    d.Set("ddwDetailsItems", c.item);
    Fire("ddwDetailsItems", "change");
    // For the invoice without a UUID the price goes from 55 to 90, while the purchase order keeps
    // 55 and takes only account, tax and currency. With the UUID, tax and currency stay as they
    // were too.
    EXPECT_EQ(Lines(doc, "[BaseItem_Unit_Cost_Price],[Auxiliary_Account_Id],[Document_Tax_Sales1_Id],"
                         "[BaseItem_Currency_Id]")
                  .front(),
              c.want);
  }
}

// The line's price, its typed tax, its deductible tax and the document's
// payment amount: each money box refuses what is no amount, saying why, and
// nothing of the line or the header changes.
TEST_F(DocumentsTest, TheMoneyBoxesTakeOnlyAmounts) {
  // A purchase invoice, because the tax boxes of a line are read-only on sales documents.
  auto& f = New("PI");
  AddLine(f, "it3", "Serv");
  d.Set("ediItemQty", "1");
  d.Set("ediItemAmount", "120");
  Fire("btnItemCalc", "click");
  const std::string doc = f.KVRFormEdit.CurrentId;
  // Joins the three amounts of the line and the header's payment amount into one text, so a
  // refused value that leaked into any of them shows up in a single comparison.
  auto stored = [&] {
    return Lines(doc, "[BaseItem_Unit_Cost_Price],[Document_Tax_Sales1_Amount],[GL_Tax1_Amount]").at(0) + "/" +
           Master(doc, "[Treasury_Amount]");
  };
  const std::string lineId = Lines(doc, "[Id]").at(0);
  // Opens the line again from the grid before each of its boxes is tried, because the payment box
  // lives on another page and a save may have closed the line.
  auto line = [&] {
    Page(f, f.tabDetails);
    LineTab(f, f.tabItemsGrid);
    Fire("gridItems", "select", lineId);
    Fire("gridItems", "btn", "edit");
  };
  auto payment = [&] {
    Page(f, *f.FindComponent("tabTreasury"));
    Fire("tabsTreasury", "select", Index(f.tabsTreasury, *f.FindComponent("tabPayNow")));
  };
  // Each box comes with its caption, because the refusal must name the field the user sees. Two
  // captions are alike, so a failure also prints the control's name.
  const struct {
    const char* box;
    const char* caption;
    const char* valid;
    std::function<void()> show;
  } boxes[] = {{"ediItemAmount", "Costo", "1,200.50", line},
               {"ediTaxSales1", "Importe", "0", line},
               {"ediGLTax1", "GL Imp.1", "1,000.25", line},
               {"ediTreasury_Amount", "Importe", "2,000", payment}};
  for (const auto& b : boxes) {
    b.show();
    const std::string before = stored();
    // The kit supplies the texts that are no amounts, each with the reason the user must be told.
    for (const auto& [typed, why] : testkit::NoAmounts()) {
      d.Set(b.box, typed);
      const EventAnswer a = d.Fire("btnToolBarPost", "click");
      ASSERT_EQ(a.Status, 200) << a.Error;
      EXPECT_TRUE(Noted(a, std::string("Error: importe no válido en ") + b.caption + ": " + why)) << b.box << " " << typed;
      EXPECT_EQ(stored(), before) << b.box << " " << typed;
      // The refusal's dialog is closed before the next text is tried, so each attempt meets a form
      // without one.
      d.App().CloseDialog();
    }
    // A valid amount ends the round, so the refused text is not left in the box, and the stored
    // value becomes part of the state the next box is compared with.
    d.Set(b.box, b.valid);
    Fire("btnToolBarPost", "click");
  }
  // "1,200.50" is stored as 1200.5. The typed tax of 0 stays 0 and is not computed again from the
  // price.
  EXPECT_EQ(stored(), "1200.5|0|1000.25/2000");
}

TEST_F(DocumentsTest, TaxBoxesAreTypedIntoOnPurchasesOnlyAndAPurchaseLineMayBeNegative) {
  const struct {
    const char* type;
    bool readOnly;
  } cases[] = {{"SQ", true}, {"SI", true}, {"SC", true}, {"PO", false}, {"PI", false}, {"PC", false}};
  for (const auto& c : cases) {
    New(c.type);
    // The five tax boxes go together: typed into on purchases, read-only on sales.
    for (const char* box : {"ediTaxSales1", "ediTaxSales2", "ediTaxSales3", "ediTaxRet1", "ediTaxRet2"})
      EXPECT_EQ(d.Get<TIWEdit>(box).ReadOnly, c.readOnly) << c.type << " " << box;
  }
  // A supplier's credit line: its typed tax and its total stay negative.
  auto& f = New("PI");
  AddLine(f, "it3", "Serv");
  // -1 x 120 = -120, and with the typed -19.2 the total is -139.20. A tax typed with its own sign
  // must not be turned positive.
  d.Set("ediItemQty", "-1");
  d.Set("ediItemAmount", "120");
  d.Set("ediTaxSales1", "-19.2");
  Fire("btnItemCalc", "click");
  EXPECT_EQ(d.Get<TIWEdit>("ediItemTotal").Value(), "-139.20");
  const Rows stored = Lines(f.KVRFormEdit.CurrentId, "[Document_Subtotal],[Document_Tax_Sales_Total],[Document_Total_Amount]");
  ASSERT_EQ(stored.size(), 1u);
  double subtotal = 0, taxes = 0, total = 0;
  // The stored texts are read back as numbers and compared within 1e-9, so the test does not
  // depend on how the database prints a decimal.
  ASSERT_EQ(std::sscanf(stored[0].c_str(), "%lf|%lf|%lf", &subtotal, &taxes, &total), 3);
  EXPECT_NEAR(subtotal, -120, 1e-9);
  EXPECT_NEAR(taxes, -19.2, 1e-9);
  EXPECT_NEAR(total, -139.2, 1e-9);
}

TEST_F(DocumentsTest, AnInvoicesUnitPriceIsLockedByTheCostSecurityWithoutTheFlag) {
  const struct {
    const char* type;
    const char* parameter;
    const char* letters;
    bool hasItem;
    bool qtyOpen, priceOpen;
  } cases[] = {
      {"SI", "true", "AEIDV", true, true, false}, {"SI", "true", "AEIDV0", true, true, true},
      {"SI", "false", "AEIDV", true, true, true}, {"SO", "true", "AEIDV", true, true, true},
      {"SI", "true", "AEIDV", false, false, false},  // a sales line without item: both locked
      {"PI", "true", "AEIDV", false, true, true},    // a purchase line never
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.parameter + " " + c.letters);
    const std::string doc = "e" + std::to_string(++n);
    // Rights are set before the editor opens, under the name that ends in the type, as each kind
    // of document has letters of its own.
    kit.Letters(std::string("frmPurchasesSalesEdit") + c.type, c.letters);
    Document(doc, c.type, n, 0);
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id]) "
             "VALUES ('l" + doc + "','c1','" + doc + "',1," + (c.hasItem ? "'it1'" : "NULL") + ")");
    OpenMenuList(kit, d, std::string("frmPurchasesSalesQuery") + c.type);
    // Given to the session after the list is open and before the line is edited, so the editor
    // finds it when it decides about the boxes.
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(
        std::string("[frmPurchasesSalesEditSI]\r\nEdit_Cost_Security_Extra0=") + c.parameter);
    Fire("gridDataQuery", "select", doc);
    Fire("gridDataQuery", "btn", "edit");
    auto& f = Editor();
    Page(f, f.tabDetails);
    Fire("gridItems", "select", "l" + doc);
    Fire("gridItems", "btn", "edit");
    // Quantity and price are checked apart, because the cost lock closes the price alone while a
    // sales line without an item closes both.
    EXPECT_EQ(!d.Get<TIWEdit>("ediItemQty").ReadOnly, c.qtyOpen);
    EXPECT_EQ(!d.Get<TIWEdit>("ediItemAmount").ReadOnly, c.priceOpen);
  }
}

TEST_F(DocumentsTest, AnApprovedDocumentIsReadOnlyAndItsForgedLineActionsAreRefused) {
  // Both documents stand at status 10. The invoice keeps its e-mail address open after approval,
  // the order does not.
  const struct {
    const char* type;
    bool mailOpen;
  } cases[] = {{"SI", true}, {"SO", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string doc = std::string("z") + c.type;
    Document(doc, c.type, 1, 10);
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
             "[BaseItem_Unit_Cost_Price]) VALUES ('l" + doc + "','c1','" + doc + "',1,1,10)");
    auto& f = Open(c.type, doc);
    EXPECT_TRUE(d.Get<TIWEdit>("ediDescription").ReadOnly);
    EXPECT_EQ(!d.Get<TIWEdit>("ediEmailAddress").ReadOnly, c.mailOpen);
    EXPECT_FALSE(f.btnToolBarPost.Enabled);
    // Kept to show at the end that neither the refused actions nor the look at the line wrote
    // anything, a recalculated total included.
    const Rows before = Lines(doc, "[Line],[Quantity],[Document_Total_Amount]");
    Page(f, f.tabDetails);
    // Driven without Fire, because here any answer other than 200 is the right one.
    for (const char* b : {"add", "delete", "clone", "deleteall"})
      EXPECT_NE(d.Fire("gridItems", "btn", b).Status, 200) << b;
    // The line can still be looked at, read-only.
    Fire("gridItems", "select", "l" + doc);
    Fire("gridItems", "btn", "edit");
    // Opening the line shows it without putting its dataset into edit mode, which is why the
    // calculation is refused next.
    EXPECT_FALSE(IsEditing(f.datasetTransactions));
    EXPECT_NE(d.Fire("btnItemCalc", "click").Status, 200);
    Fire("btnToolBarBack", "click");
    EXPECT_EQ(Lines(doc, "[Line],[Quantity],[Document_Total_Amount]"), before);
  }
}

TEST_F(DocumentsTest, APaymentHistoryShowsForAProcessedDocument) {
  // One document on each side of the limit: at 69 the history is empty although a payment line
  // names it, at 70 it shows.
  Document("p69", "SI", 1, 69);
  Document("p70", "SI", 2, 70);
  kit.Exec("INSERT INTO *database*.[treasury_master] ([Id],[Company],[Status],[Type_Code],[Number],[DateTime]) VALUES "
           "('tm1','c1',70,'CO',5,'2021-01-10 00:00:00'),('tm2','c1',10,'CO',6,'2021-01-11 00:00:00')");
  // A payment reaches p70 in two ways, as the document paid (td1) and as the credit note applied
  // (td2). The second belongs to a treasury document still at status 10, and it is listed as well.
  kit.Exec("INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Amount],"
           "[Purchases_Sales_Id],[Credit_Note_Id]) VALUES ('td1','c1','tm1',1,100,'p70',NULL),"
           "('td2','c1','tm2',2,50,'pother','p70'),('td3','c1','tm2',3,7,'p69',NULL)");
  Open("SI", "p69");
  EXPECT_EQ(d.Get<TIWGrid>("gridPaymentsHistory").Source->RowCount(), 0u);
  auto& f = Open("SI", "p70");
  auto& grid = d.Get<TIWGrid>("gridPaymentsHistory");
  ASSERT_EQ(grid.Source->RowCount(), 2u);
  // Amounts as the database keeps them (a DECIMAL column on MariaDB).
  const auto row = [&](std::size_t r) {
    return grid.Source->Value(r, "Number") + "|" + grid.Source->Value(r, "Line") + "|" +
           TKVRMoney4::Parse(grid.Source->Value(r, "Amount")).ToString();
  };
  EXPECT_EQ(row(0), "5|1|" + TKVRMoney4::Parse("100").ToString());
  EXPECT_EQ(row(1), "6|2|" + TKVRMoney4::Parse("50").ToString());
  (void)f;
}

TEST_F(DocumentsTest, ApprovalSetsTheCompanysStatusAndRefusesAZeroLine) {
  const struct {
    const char* parameter;
    const char* price;
    const char* status;
  } cases[] = {{"12", "10", "12"}, {"abc", "10", "10"}, {"", "10", "10"}, {"12", "0", "0"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + c.price);
    const std::string doc = "ap" + std::to_string(++n);
    Document(doc, "SI", n, 0);
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
             "[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id]) VALUES ('l" + doc + "','c1','" + doc + "',1,1," +
             c.price + ",'cmx')");
    OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
    // Both sections go into one text given in a single call, after the list has created the
    // session and before the editor opens.
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(
        // Express: the checks of the open period, the account and the lines
        // are not what this test is about.
        std::string("[PurchasesSales]\r\nSI_Express=on\r\n[frmPurchasesSalesEditSI]\r\nDefaultApprovedStatus=") +
        c.parameter);
    Fire("gridDataQuery", "select", doc);
    Fire("gridDataQuery", "btn", "edit");
    Fire("btnToolBarApprove", "click");
    // A zero line is stopped by a message in place of the question, so there is nothing to
    // confirm; the other cases answer the question first.
    if (std::string(c.price) == "0") {
      ASSERT_NE(d.App().Dialog(), nullptr);
      EXPECT_EQ(d.App().Dialog()->Text, "Todas las transacciones deben tener valor");
    } else {
      ASSERT_EQ(d.Confirm(true).Status, 200);
    }
    EXPECT_EQ(Master(doc, "[Status]"), c.status);
  }
}

TEST_F(DocumentsTest, ALinesCfdiIsFoundInTheCompanysRegisterOnlyAndSupportsOneDocument) {
  // One CFDI is registered in the company and one in another. The lines below use both, and the
  // company's own is used on two documents.
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID],[Sender_TaxId],[Total_Amount]) VALUES "
           "('ei1','c1','U-OWN','DEN020202CD2',116),('ei2','c2','U-OTHER','XAXX010101000',50)");
  Document("pa", "PI", 1, 0);
  Document("pb", "PI", 2, 0);
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
           "[SAT_Cfdi_UUID]) VALUES ('la1','c1','pa',1,1,'U-OWN'),('la2','c1','pa',2,1,'U-OTHER'),"
           "('lb1','c1','pb',1,1,'U-OWN')");
  Open("PI", "pa");
  Fire("btnToolBarPost", "click");
  // The line whose UUID belongs to the other company loses it on saving; the company's own gets
  // its register id and the sender's tax id.
  EXPECT_EQ(Lines("pa", "[SAT_Cfdi_UUID],[SAT_Cfdi_Id],[SAT_Cfdi_TaxId]"), (Rows{"U-OWN|ei1|DEN020202CD2", "||"}));
  // The sum holds the one CFDI that was recognised, 116.
  EXPECT_EQ(d.Get<TIWEdit>("ediSUMSMLs").Text, "116.00");
  Fire("btnToolBarBack", "click");
  Open("PI", "pb");
  Fire("btnToolBarPost", "click");
  // pa already holds this CFDI, so pb's line is cleared and its sum is 0, while pa keeps the link.
  EXPECT_EQ(Lines("pb", "[SAT_Cfdi_UUID],[SAT_Cfdi_Id]"), Rows{"|"});
  EXPECT_EQ(Lines("pa", "[SAT_Cfdi_Id]").front(), "ei1");
  EXPECT_EQ(d.Get<TIWEdit>("ediSUMSMLs").Text, "0.00");
}

TEST_F(DocumentsTest, DeletingAnActivityLineReleasesTheActivity) {
  Document("ss", "SS", 1001, 0);
  // An activity's line has the same id as the activity, which is how deleting line act1 finds the
  // activity to release.
  kit.Exec("INSERT INTO *database*.[activities_history] ([Id],[Company],[Sales_Order_Id]) VALUES "
           "('act1','c1','ss'),('act2','c1','ss')");
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Line_Type_Code],"
           "[Quantity],[Description]) VALUES ('act1','c1','ss',1,'AcHi',2,'Trabajo'),('act2','c1','ss',2,'AcHi',1,'Otro')");
  auto& f = Open("SS", "ss");
  Page(f, f.tabDetails);
  Fire("gridItems", "select", "act1");
  Fire("gridItems", "btn", "edit");
  // An activity's line keeps what the activity says.
  EXPECT_FALSE(d.Get<Component>("ddwDetailsItems").Enabled);
  EXPECT_TRUE(d.Get<TIWEdit>("ediItemDescription").ReadOnly);
  LineTab(f, f.tabItemsGrid);
  Fire("gridItems", "select", "act1");
  Fire("gridItems", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  // Only the deleted line's activity loses its order; act2 still belongs to the document.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Sales_Order_Id] FROM *database*.[activities_history] ORDER BY [Id]"),
            (Rows{"act1|", "act2|ss"}));
  // "Borrar Todos" leaves the activities as they are.
  Fire("gridItems", "btn", "deleteall");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Lines("ss").empty());
  EXPECT_EQ(kit.Rows("SELECT [Sales_Order_Id] FROM *database*.[activities_history] WHERE [Id]='act2'"), Rows{"ss"});
}

// The group-code list of master data, as the editor finds it by its class
// name.
class TfrmGroupCodesStandIn : public TfrmTemplateQuery3 {
 public:
  explicit TfrmGroupCodesStandIn(TIWApplication& app) : TfrmTemplateQuery3(app, "frmGroupCodesQuery") {
    // The query selects the columns the picker needs; its filter placeholder takes the conditions
    // that the editor passes, which the test reads back from QueryFilter.
    KVRFormQuery.QuerySQL.SetText("SELECT [Id],[Item],[Code] FROM *database*.[group_codes] WHERE *filter*");
  }
};

TEST_F(DocumentsTest, GroupCodeButtonsAndSearchesGoByTheKindsOfTheType) {
  // Registered under the class name the editor asks for and taken out again at the end of the
  // test, so later tests do not find it.
  RegisterForm<TfrmGroupCodesStandIn>("TfrmGroupCodesQuery");
  kit.Letters("frmGroupCodesQuery", "AEI");
  // Two codes of the header's kinds, and two for a line's code 2, one shared by all types and one
  // belonging to SO. Both line descriptions begin alike, so a search cannot tell them apart by
  // text.
  kit.Exec("INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
           "('g1','c1','SO03','Mayoreo'),('g2','c1','SO01','Menudeo'),('g3','c1','All02D','Línea común'),"
           "('g4','c1','SO02D','Línea propia')");
  const struct {
    const char* global;
    const char* lineKind;
    const char* found;
  } cases[] = {{"false", "SO02D", "g4"}, {"true", "All02D", "g3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.global);
    OpenMenuList(kit, d, "frmPurchasesSalesQuerySO");
    // Set before the document is added, so that the header's search and the line's both run under
    // the parameter of the case.
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(std::string("[Global]\r\nGlobalDetailGroupCodes=") + c.global);
    Fire("gridDataQuery", "btn", "add");
    auto& f = Editor();
    // The document's code 3 of an SO: kind SO03, whatever the parameter.
    Page(f, *f.FindComponent("tabUserFields"));
    d.Set("ddwGroupCode03.$term", "May");
    Fire("ddwGroupCode03", "search");
    // g2 is a code of SO too, but of kind 1, so a single hit shows that the number of the box
    // takes part in the search.
    const auto& items = d.Get<TIWComboBox>("ddwGroupCode03").Items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Value, "g1");
    Fire("btnCatalogGroupCodes03", "click");
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    ASSERT_NE(list, nullptr);
    // The picker gets the kind twice: as a fixed value for codes added there and as a filter on
    // those listed.
    EXPECT_EQ(list->KVRFormQuery.MasterFixFieldsValues.Text(), "SO03");
    EXPECT_NE(list->KVRFormQuery.QueryFilter.Text().find("[Code]='SO03'"), std::string::npos);
    Fire("btnToolBarBack", "click");
    // A line's code 2: the type's kind or the shared one.
    AddLine(f, "", "");
    LineTab(f, f.tabDetailUserFields);
    // "Lín" fits both g3 and g4; which one is found depends on the parameter alone.
    d.Set("ddwGroupCodeDet02.$term", "Lín");
    Fire("ddwGroupCodeDet02", "search");
    const auto& lineItems = d.Get<TIWComboBox>("ddwGroupCodeDet02").Items;
    ASSERT_EQ(lineItems.size(), 1u);
    EXPECT_EQ(lineItems[0].Value, c.found);
    Fire("btnCatalogGroupCodesDet02", "click");
    list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->KVRFormQuery.MasterFixFieldsValues.Text(), c.lineKind);
  }
  UnregisterFormClass("TfrmGroupCodesQuery");
}

TEST_F(DocumentsTest, TheRateFollowsTheCurrencyAndTheDocumentsDay) {
  // The rate is stored for the same day that Document gives every header, so the first change of
  // currency finds it.
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x1','c1','cus','2020-12-31',20.5)");
  Document("usd", "SI", 1, 0);
  auto& f = Open("SI", "usd");
  d.Set("ddwCurrency.$term", "Dol");
  Fire("ddwCurrency", "search");
  d.Set("ddwCurrency", "cus");
  Fire("ddwCurrency", "change");
  EXPECT_EQ(Master("usd", "[Currency_Exchange]"), "20.5");
  // A day without a rate gives 0; the local currency gives 1.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [DateTime]='2021-02-01 00:00:00' WHERE [Id]='usd'");
  // The day was changed behind the editor's back, so it is read in first; the save then looks for
  // a rate on a day that has none.
  Fire("btnToolBarRefresh", "click");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Master("usd", "[Currency_Exchange]"), "0");
  d.Set("ddwCurrency.$term", "Pes");
  Fire("ddwCurrency", "search");
  d.Set("ddwCurrency", "cmx");
  Fire("ddwCurrency", "change");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Master("usd", "[Currency_Exchange]"), "1");
  // With the update switched off the rate stays as it is.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Currency_Exchange]=3 WHERE [Id]='usd'");
  // This switch is a parameter of the database and not of the company, so it goes through the
  // other setter.
  kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet("[PurchasesSales]\r\nUpdateExchanges=false");
  Fire("btnToolBarRefresh", "click");
  d.Set("ddwCurrency.$term", "Dol");
  Fire("ddwCurrency", "search");
  d.Set("ddwCurrency", "cus");
  Fire("ddwCurrency", "change");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Master("usd", "[Currency_Exchange]"), "3");
  (void)f;
}

TEST_F(DocumentsTest, ASaveIsAllOrNothing) {
  Document("sf", "SI", 1, 0);
  // A line without computed amounts, so the save has to write the line as well as the header.
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
           "[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[Document_Tax_Sales1_Id]) VALUES "
           "('l1','c1','sf',1,2,100,'cmx','iva')");
  // The lines are computed, then the header and its change log written, in
  // one transaction.
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "log_updates"};
  // Runs before each attempt and opens the document anew, so a broken save leaves no edited state
  // for the next one.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("SI", "sf");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    // A typed change on top of the recalculation, so the header and its change log are written
    // too.
    d.Set("ediDescription", "Con cambios");
    return testkit::Told(d, d.Fire("btnToolBarPost", "click"));
  };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 3);
  // 2 x 100 = 200, and IVA of 32 on it makes 232, the same total that the header must show.
  EXPECT_EQ(Lines("sf", "[Document_Subtotal],[Document_Total_Amount]"), Rows{"200|232"});
  EXPECT_EQ(Master("sf", "[Description],[Total_Amount]"), "Con cambios|232");
}

TEST_F(DocumentsTest, TheCfdiDownloadsAreOfferedOnceTheCfdiIsProcessed) {
  const struct {
    const char* status;  // of the document's CFDI; nullptr: none
    bool offered;
  } cases[] = {{nullptr, false}, {"10", false}, {"70", true}, {"75", true}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string doc = "cf" + std::to_string(++n);
    // The document stands at 70 in every case, so the difference between the cases comes from the
    // CFDI's status alone.
    Document(doc, "SI", n, 70);
    if (c.status)
      kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Source_Id],[Status]) VALUES ('e" + doc +
               "','c1','" + doc + "'," + c.status + ")");
    auto& f = Open("SI", doc);
    SCOPED_TRACE(c.status ? c.status : "none");
    auto& pdf = d.Get<TIWImageButton>("btnDownloadPDF");
    EXPECT_EQ(pdf.Enabled, c.offered);
    // A disabled button also changes its picture, so both are checked.
    EXPECT_EQ(pdf.ImageFile, c.offered ? "files/_toolbar_pdf.png" : "files/_toolbar_pdf_d.png");
    EXPECT_EQ(d.Get<TIWImageButton>("btnDownloadXML").Enabled, c.offered);
    EXPECT_EQ(d.Get<TIWButton>("btnSendEmail").Enabled, c.offered);
    EXPECT_FALSE(f.btnToolBarDelete.Enabled);
  }
}

// Master data's list of own bank accounts, as the editor's picker finds it.
class TfrmOurAccountsStandIn : public TfrmTemplateQuery3 {
 public:
  explicit TfrmOurAccountsStandIn(TIWApplication& app) : TfrmTemplateQuery3(app, "frmTreasuryOurAccountsQuery") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT [Id],[Description],[Account_Number] FROM *database*.[treasury_our_account] WHERE *filter*");
    // The list filters by company itself, as the picker opens it like any other list.
    KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
    // The grid needs the id among its columns besides the description that the user reads.
    gridDataQuery.Columns = {{"Description", "Descripción"}, {"Id", "Id"}};
  }
};

TEST_F(DocumentsTest, OurAccountChosenThroughItsPickerBringsItsBankAndNumber) {
  RegisterForm<TfrmOurAccountsStandIn>("TfrmTreasuryOurAccountsQuery");
  kit.Letters("frmTreasuryOurAccountsQuery", "A");
  // Bank and number differ from those a new document gets by default, so the three fields below
  // must come from this row.
  kit.Exec("INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description],[Bank_Id],[Account_Number]) "
           "VALUES ('toa2','c1','Inversiones','bk2','999')");
  Document("bk", "SI", 1, 0);
  auto& f = Open("SI", "bk");
  Page(f, *f.FindComponent("tabTreasury"));
  Fire("tabsTreasury", "select", Index(f.tabsTreasury, *f.FindComponent("tabPayNow")));
  Fire("selectOurAccount", "click");
  ASSERT_NE(dynamic_cast<TfrmOurAccountsStandIn*>(d.ActiveForm()), nullptr);
  Fire("gridDataQuery", "select", "toa2");
  Fire("gridDataQuery", "btn", "select");
  // The same editor object must come back after the choice, not a new one, since it holds the
  // document being edited.
  ASSERT_EQ(d.ActiveForm(), &f);
  EXPECT_EQ(FieldText(f.dataset1, "Treasury_Source_Our_Account_Id") + "|" + FieldText(f.dataset1, "Treasury_Source_Bank_Id") +
                "|" + FieldText(f.dataset1, "Treasury_Source_Bank_Account"),
            "toa2|bk2|999");
  // The payment centres are not there yet.
  Fire("tabsTreasury", "select", Index(f.tabsTreasury, *f.FindComponent("tabTreasuryCenter")));
  // No form is registered for this picker, so the click gives a notice and the editor stays in
  // front.
  auto a = Fire("selectTreasuryCenter", "click");
  EXPECT_TRUE(Noted(a, "Módulo no disponible"));
  EXPECT_EQ(d.ActiveForm(), &f);
  UnregisterFormClass("TfrmTreasuryOurAccountsQuery");
}

TEST_F(DocumentsTest, ALineInTheLocalCurrencyTakesTheRateOne) {
  Document("lc", "SI", 1, 0);
  // The line starts in the foreign currency with rate 0, so the 1 found afterwards must come from
  // the change of currency.
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
           "[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[BaseItem_Currency_Exchange]) VALUES "
           "('l1','c1','lc',1,1,10,'cus',0)");
  auto& f = Open("SI", "lc");
  Page(f, f.tabDetails);
  Fire("gridItems", "select", "l1");
  Fire("gridItems", "btn", "edit");
  d.Set("ddwDetailCurrency.$term", "Peso");
  Fire("ddwDetailCurrency", "search");
  d.Set("ddwDetailCurrency", "cmx");
  Fire("ddwDetailCurrency", "change");
  EXPECT_EQ(FieldText(f.datasetTransactions, "BaseItem_Currency_Exchange"), "1");
  Fire("btnItemCalc", "click");
  // 1 x 10 at rate 1 without any tax gives 10.
  EXPECT_EQ(Lines("lc", "[BaseItem_Currency_Id],[BaseItem_Currency_Exchange],[Document_Total_Amount]"),
            Rows{"cmx|1|10"});
}


// ---- the workflow: approval, pre-approval, the paid mark, cancellation and
// the bulk check of purchase invoices

namespace {

// Points into the open dialog, or is null when there is none; read it before the next event, as
// the dialog may be gone after that.
const std::string* DialogText(HeadlessDriver& d) {
  const OpenDialog* o = d.App().Dialog();
  return o ? &o->Text : nullptr;
}

}  // namespace

// Adds what approval needs to the base fixture: the accounts and documents complete enough to pass
// its checks. The open period is left to each test, because its absence is a case of its own.
class DocumentsWorkflowTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be asked for here
    // before anything is inserted.
    if (IsSkipped()) return;
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description]) VALUES "
             "('glcn','c1','1105','Clientes'),('gls','c1','4100','Ventas')");
  }
  // A document that passes every check but the open period of its month
  // (December 2020): its contact, rate, account and one line of 100 with
  // IVA, contact, business unit, account and currency.
  void Ready(const std::string& id, const std::string& type, int number, int status = 0,
             const std::string& identification = "", int quantity = 1) {
    // The receivable account is a header check, so it goes in as the extra column.
    Document(id, type, number, status, "c1", "[GL_Account_Receivable_Payable_Id]='glcn'");
    // The line's id is "l" followed by the document's, which the tests use to change it: document
    // wa has line lwa. The quantity and the serial numbers matter to the receipts.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
             "[Quantity],[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[BaseItem_Currency_Exchange],"
             "[Document_Tax_Sales1_Id],[Auxiliary_Contact_Id],[Auxiliary_Business_Unit_Id],[Auxiliary_Account_Id],"
             "[Identification]) VALUES ('l" + id + "','c1','" + id + "',1,'it1'," + std::to_string(quantity) +
             ",100,'cmx',1,'iva','cust1','bu1','gls','" + identification + "')");
  }
  // The treasury tab and one of its pages.
  void Treasury(const char* page) {
    Page(Editor(), d.Get<TIWTabPage>("tabTreasury"));
    Fire("tabsTreasury", "select", Index(Editor().tabsTreasury, d.Get<TIWTabPage>(page)));
  }
  void OpenPeriod() {
    // The month is stored as text and is the one of the day that Document writes.
    kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
             "('p2012','c1',2020,'12',0)");
  }
};

TEST_F(DocumentsWorkflowTest, ApprovalShowsItsMessagesInOrderAndApprovesOnlyWhatPassesEveryCheck) {
  Ready("wa", "SI", 1);
  Open("SI", "wa");
  // The period is closed: the confirmation, then the validation's text.
  Fire("btnToolBarApprove", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "Desea Aprobar el documento!");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  ASSERT_NE(DialogText(d), nullptr);
  // The period is checked after the answer, so the question comes first and the refusal second;
  // the status stays 0.
  EXPECT_EQ(*DialogText(d), "Error: El periodo no esta abierto");
  EXPECT_EQ(Master("wa", "[Status]"), "0");
  d.App().CloseDialog();
  // A line without its business unit.
  OpenPeriod();
  // Changed in the table while the editor is open. The missing unit is still found, because the
  // answer reads the document again before validating it.
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Auxiliary_Business_Unit_Id]=NULL WHERE [Id]='lwa'");
  Fire("btnToolBarApprove", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "Error: Línea 1 le falta unidad de negocio");
  d.App().CloseDialog();
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Auxiliary_Business_Unit_Id]='bu1' WHERE [Id]='lwa'");
  // A closed project stops it before the confirmation, once the company
  // asks for the check.
  kit.Exec("INSERT INTO *database*.[projects] ([Id],[Company],[Code],[Status_Project]) VALUES ('pj1','c1','P1','pst0000009')");
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Project_Id]='pj1' WHERE [Id]='wa'");
  // The project was written into the table, so the editor takes it in before the approval looks it
  // up.
  Fire("btnToolBarRefresh", "click");
  kit.Data(d.App()).KVRUserSession().ParametersEntitySet(
      "[PurchasesSales]\r\nValidateProjectStatus=true\r\n[Projects]\r\nStatusCloseId=pst0000009\r\n");
  Fire("btnToolBarApprove", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "No es posible aprobar el documento ya que el Proyecto está cerrado");
  d.App().CloseDialog();
  // An empty text takes the project check away again; the project itself stays closed, and the
  // approvals below must get past it.
  kit.Data(d.App()).KVRUserSession().ParametersEntitySet("");
  // Declined: nothing changes.
  Fire("btnToolBarApprove", "click");
  auto declined = d.Confirm(false);
  EXPECT_TRUE(Noted(declined, "Operacion cancelada"));
  EXPECT_EQ(Master("wa", "[Status]"), "0");

  // Two sessions approve at once: one approval, one set of change-log rows.
  HeadlessDriver other{kit};
  OpenMenuList(kit, other, "frmPurchasesSalesQuerySI");
  ASSERT_EQ(other.Fire("gridDataQuery", "select", "wa").Status, 200);
  ASSERT_EQ(other.Fire("gridDataQuery", "btn", "edit").Status, 200);
  ASSERT_EQ(other.Fire("btnToolBarApprove", "click").Status, 200);
  Fire("btnToolBarApprove", "click");
  auto approved = d.Confirm(true);
  EXPECT_TRUE(Noted(approved, "Aprobado"));
  EXPECT_EQ(Master("wa", "[Status],[Approve_User_Id]"), "10|" + kit.User().Id);
  auto late = other.Confirm(true);
  EXPECT_EQ(late.Status, 200) << late.Error;
  // The late answer is no error for the user's session, but it announces no approval, and the
  // single Status row in the change log shows that it wrote nothing.
  EXPECT_FALSE(Noted(late, "Aprobado"));
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[log_updates] WHERE [Record]='wa' AND [Field_Name]='Status'"),
            Rows{"1"});
  EXPECT_EQ(Master("wa", "[Status]"), "10");
}

TEST_F(DocumentsWorkflowTest, AReceiptIsSplitBySerialNumbersBeforeTheConfirmationAndKeepsItsSplitsWhenDeclined) {
  OpenPeriod();
  // Quantity 3 with two serial numbers, a mismatch the split must refuse.
  Ready("pr1", "PR", 1, 0, "A,B", 3);
  Open("PR", "pr1");
  Fire("btnToolBarApprove", "click");
  ASSERT_NE(DialogText(d), nullptr);
  // The split's own text already begins with "Error: ", and the click puts the same word in front
  // of it.
  EXPECT_EQ(*DialogText(d), "Error: Error: La cantidad no coincide con los números de serie registrados Línea: 1");
  d.App().CloseDialog();
  // The refused split leaves the single line as it was.
  EXPECT_EQ(Lines("pr1", "[Line],[Quantity],[Identification]"), Rows{"1|3|A,B"});
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Identification]='A,B,C' WHERE [Id]='lpr1'");
  Fire("btnToolBarRefresh", "click");
  Fire("btnToolBarApprove", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "Desea Aprobar el documento!");
  EXPECT_TRUE(Noted(d.Confirm(false), "Operacion cancelada"));
  // One line of 3 has become three lines of 1, each with its serial, and declining the approval
  // does not bring the old line back.
  EXPECT_EQ(Lines("pr1", "[Line],[Quantity],[Identification]"), (Rows{"1|1|A", "2|1|B", "3|1|C"}));
  EXPECT_EQ(Master("pr1", "[Status]"), "0");
}

TEST_F(DocumentsWorkflowTest, PreApprovalAsksForTheAmountAndNeedsTheLetterAndAnOpenDocument) {
  Ready("pa", "SI", 1, 7);
  // The total is written directly, because the pre-approval reads the stored amount and no save
  // takes place here.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Total_Amount]=116 WHERE [Id]='pa'");
  Open("SI", "pa");
  Treasury("tabApprove");
  Fire("btnPreApprove", "click");
  ASSERT_NE(DialogText(d), nullptr);
  // Only the beginning is compared, as the amount's text may go on after 116.
  EXPECT_EQ(DialogText(d)->rfind("Confirma enviar a pago sin aprobación? 116", 0), 0u) << *DialogText(d);
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Master("pa", "[Status],[Treasury_Pre_Approve_Amount],[Treasury_Pre_Approve_User_Id]"),
            "1|116|" + kit.User().Id);
  // Without documents: a text that is no amount asks about 0 and records 0.
  d.SetChecked("chkApproveWithoutDocs", true);
  d.Set("ediAmountWithoutDocs", "abc");
  Fire("btnPreApprove", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(DialogText(d)->rfind("Confirma enviar a pago sin aprobación? 0", 0), 0u) << *DialogText(d);
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Master("pa", "[Status],[Treasury_Pre_Approve_Amount],[Treasury_Pre_Approve_Without_Documents]"),
            "1|0|1");
  // Approved documents and users without "E" get no button, and a forged
  // click is refused.
  Ready("pb", "SI", 2, 10);
  // Status 10 closes the button for a user who has every letter, so this refusal comes from the
  // document.
  Open("SI", "pb");
  Treasury("tabApprove");
  EXPECT_FALSE(Editor().btnPreApprove.Enabled);
  EXPECT_NE(d.Fire("btnPreApprove", "click").Status, 200);
  // A user whose "E" was taken away (the letters are read at every render).
  Ready("pc", "SI", 3, 0);
  Open("SI", "pc");
  // The same letters without "E", taken away while the editor is open; the render that follows
  // must switch the button off.
  GrantDocuments(kit, "AIDFVCRX");
  d.Page();
  Treasury("tabApprove");
  EXPECT_FALSE(Editor().btnPreApprove.Enabled);
  EXPECT_NE(d.Fire("btnPreApprove", "click").Status, 200);
  EXPECT_EQ(Master("pc", "[Status]"), "0");
}

TEST_F(DocumentsWorkflowTest, ThePaidMarkWantsTheWordOnADocumentBeyondApproval) {
  // The first two answers fail by case and by a full stop; the third passes because blanks around
  // the word are ignored. The last case shows that a much later status is accepted too.
  const struct {
    int status;
    const char* answer;
    const char* paid;  // Treasury_Paid_Off|Treasury_Paid_Off_User_Overwrite
  } cases[] = {{11, "acepto", "|"}, {11, "ACEPTO.", "|"}, {11, "  ACEPTO  ", "1|1"}, {70, "ACEPTO", "1|1"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " '" + c.answer + "'");
    const std::string id = "pm" + std::to_string(++n);
    Ready(id, "SI", n, c.status);
    Open("SI", id);
    Treasury("tabPaymentsHistory");
    EXPECT_TRUE(Editor().btnMarkPaid.Enabled);
    Fire("btnMarkPaid", "click");
    ASSERT_NE(DialogText(d), nullptr);
    EXPECT_EQ(*DialogText(d), "Para marcar como pagada, escribir ACEPTO");
    // The prompt takes a text, so it is answered with one and not with a plain confirmation. A
    // wrong word gives 200 as well and simply changes nothing.
    ASSERT_EQ(d.Answer(c.answer).Status, 200);
    EXPECT_EQ(Master(id, "[Treasury_Paid_Off],[Treasury_Paid_Off_User_Overwrite]"), c.paid);
    // The mark is independent of the road through the statuses.
    EXPECT_EQ(Master(id, "[Status]"), std::to_string(c.status));
  }
  // At 10 (approved, not taken yet) or without "E": no button, a forged
  // click is refused.
  Ready("pm10", "SI", 10, 10);
  Open("SI", "pm10");
  Treasury("tabPaymentsHistory");
  EXPECT_FALSE(Editor().btnMarkPaid.Enabled);
  EXPECT_NE(d.Fire("btnMarkPaid", "click").Status, 200);
  // At 11 the document itself would allow the mark, so the refusal here is due to the missing
  // letter.
  Ready("pm11", "SI", 11, 11);
  Open("SI", "pm11");
  GrantDocuments(kit, "AIDFVCRX");
  d.Page();
  Treasury("tabPaymentsHistory");
  EXPECT_FALSE(Editor().btnMarkPaid.Enabled);
  EXPECT_NE(d.Fire("btnMarkPaid", "click").Status, 200);
  EXPECT_EQ(Master("pm11", "[Treasury_Paid_Off]"), "");
}

TEST_F(DocumentsWorkflowTest, CancellationGoesByTheStoredStatusAndTakesTheCfdiAlong) {
  // One document for each outcome: 0 is cancelled at once, 72 asks for the cancellation, 10 can do
  // neither.
  Ready("c0", "SI", 1, 0);
  Ready("c72", "SI", 2, 72);
  Ready("c10", "SI", 3, 10);
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Type],[Source_Id],"
           "[Status],[Unique_Id]) VALUES ('e72','c1','ECfdi33In','SIIn1','c72',70,'UNQ-72')");
  Open("SI", "c0");
  Fire("btnToolBarCancel", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "¿Desea cancelar el documento actual?");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Master("c0", "[Status],[Cancel_User_Id]"), "75|" + kit.User().Id);
  Open("SI", "c72");
  Fire("btnToolBarCancel", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Master("c72", "[Status],[Cancel_User_Id]"), "15|" + kit.User().Id);
  // The CFDI follows to 15, and its own unique id is kept as the folio of the cancellation.
  EXPECT_EQ(kit.Rows("SELECT [Status],[Cancel_Folio] FROM *database*.[electronic_invoice] WHERE [Id]='e72'"),
            Rows{"15|UNQ-72"});
  EXPECT_NE(kit.Rows("SELECT [Cancel_DateTime] FROM *database*.[electronic_invoice] WHERE [Id]='e72'")[0], "");
  // Approved and waiting for the process server: no cancel button, nothing
  // changes.
  Open("SI", "c10");
  EXPECT_FALSE(Editor().btnToolBarCancel.Enabled);
  // Fired without looking at the answer, since what counts is the stored row below.
  d.Fire("btnToolBarCancel", "click");
  EXPECT_EQ(Master("c10", "[Status],[Cancel_User_Id]"), "10|");
  // The process server stamps it meanwhile: a refresh offers the
  // cancellation request.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=70 WHERE [Id]='c10'");
  Fire("btnToolBarRefresh", "click");
  // Cancelling is offered at 70 while saving stays off.
  EXPECT_TRUE(Editor().btnToolBarCancel.Enabled);
  EXPECT_FALSE(Editor().btnToolBarPost.Enabled);
  Fire("btnToolBarCancel", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Master("c10", "[Status]"), "15");
  // Two sessions cancelling at once: the one whose status read is no
  // longer stored changes nothing.
  Ready("cc", "SI", 4, 0);
  HeadlessDriver other{kit};
  OpenMenuList(kit, other, "frmPurchasesSalesQuerySI");
  other.Fire("gridDataQuery", "select", "cc");
  other.Fire("gridDataQuery", "btn", "edit");
  Open("SI", "cc");
  // Both sessions have the question open for a document read at 0.
  Fire("btnToolBarCancel", "click");
  ASSERT_EQ(other.Fire("btnToolBarCancel", "click").Status, 200);
  // 9 could be cancelled as well, yet the update asks for the 0 that was read, so it must find no
  // row. A test with a status that cannot be cancelled would not show this.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=9 WHERE [Id]='cc'");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Master("cc", "[Status]"), "9");
  EXPECT_EQ(FieldText(Editor().dataset1, "Status"), "9") << "the editor shows what is stored";
}

// "Aprobar" stores what the user sees (the typed values, the line, the
// document's totals), each in a transaction of its own, and asks; the
// approval is the answer's.
TEST_F(DocumentsWorkflowTest, EachEventOfTheWorkflowIsAllOrNothing) {
  OpenPeriod();
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Type],[Source_Id],"
           "[Status],[Unique_Id]) VALUES ('e72','c1','ECfdi33In','SIIn1','w72',70,'UNQ-72')");
  // Created before the loop, because the broken approval just below needs it; the loop therefore
  // leaves it out when it prepares its documents.
  Ready("wa", "SI", 9);
  // The recalculation of the totals (the third write) broken: no question.
  Open("SI", "wa");
  // The click does several writes, each step in a transaction of its own; the third is the one
  // that stores the totals.
  testkit::TFormsTestKit::FailNthWrite(kit.Data(d.App()).KVRUserSession(), 3);
  EXPECT_NE(testkit::Told(d, d.Fire("btnToolBarApprove", "click")).find("Error"), std::string::npos);
  // No failure left waiting means that the third write was reached and broken, and that the error
  // did not come from somewhere else.
  EXPECT_FALSE(testkit::TFormsTestKit::FailurePending(kit.Data(d.App()).KVRUserSession()));
  EXPECT_EQ(d.App().Dialog(), nullptr) << "no question after a failed recalculation";
  const struct {
    const char* what;
    const char* id;
    int status;
    const char* tab;  // the treasury page the button is on, if any
    const char* button;
    const char* answer;
    const char* stored;  // Status|Treasury_Paid_Off afterwards
  } cases[] = {
      {"the approval", "wa", 0, "", "btnToolBarApprove", "", "10|"},
      {"the pre-approval", "wp", 7, "tabApprove", "btnPreApprove", "", "1|"},
      {"the paid mark", "wm", 11, "tabPaymentsHistory", "btnMarkPaid", "ACEPTO", "11|1"},
      {"the cancellation with its CFDI", "w72", 72, "", "btnToolBarCancel", "", "15|"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.id) != "wa") Ready(c.id, "SI", ++n, c.status);
    // The approval is split in two: its click writes before it asks, so the click belongs to the
    // preparation and only the answer is broken. The other buttons write nothing until they are
    // confirmed.
    const bool approval = std::string(c.button) == "btnToolBarApprove";
    testkit::TAllOrNothing e;
    e.Tables = {"purchases_sales_master", "purchases_sales_detail", "log_updates", "electronic_invoice"};
    e.Arrange = [&]() -> TKVRUserSession& {
      // The document is opened again for each attempt, so the status that the event reads is the
      // stored one.
      Open("SI", c.id);
      if (*c.tab) Treasury(c.tab);
      if (approval) Fire(c.button, "click");
      return kit.Data(d.App()).KVRUserSession();
    };
    e.Event = [&] {
      // The paid mark needs its word as the answer; the other confirmed buttons pass an empty one.
      return approval ? testkit::Told(d, d.Confirm(true)) : testkit::FireAndConfirm(d, c.button, "click", "", c.answer);
    };
    testkit::AllOrNothing(kit, e);
    // The mark leaves the status at 11 and fills the second column; the other three change the
    // status and leave that column empty.
    EXPECT_EQ(Master(c.id, "[Status],[Treasury_Paid_Off]"), c.stored);
  }
  EXPECT_EQ(kit.Rows("SELECT [Status],[Cancel_Folio] FROM *database*.[electronic_invoice] WHERE [Id]='e72'"),
            Rows{"15|UNQ-72"});
}

// A receipt's serial numbers are split before the question, in a
// transaction of their own (its own test breaks it); the approval of the
// split receipt is all or nothing, a crash included.
TEST_F(DocumentsWorkflowTest, TheApprovalOfASplitReceiptIsAllOrNothing) {
  OpenPeriod();
  Ready("pr1", "PR", 1, 0, "A,B,C", 3);
  testkit::TAllOrNothing approval;
  approval.Tables = {"purchases_sales_master", "purchases_sales_detail", "log_updates"};
  approval.Arrange = [&]() -> TKVRUserSession& {
    // The split happens in this preparation, so the event that gets broken is the answer alone.
    Open("PR", "pr1");
    Fire("btnToolBarApprove", "click");
    EXPECT_NE(d.App().Dialog(), nullptr) << "the question";
    return kit.Data(d.App()).KVRUserSession();
  };
  approval.Event = [&] { return testkit::Told(d, d.Confirm(true)); };
  // First an interruption in the middle of the approval, then a failing write; both must end with
  // the receipt at 10.
  testkit::CrashAllOrNothing(kit, approval, [&] { EXPECT_EQ(Master("pr1", "[Status]"), "10"); });
  EXPECT_EQ(testkit::AllOrNothing(kit, approval).Told, "Aprobado");
  EXPECT_EQ(Master("pr1", "[Status]"), "10");
  // The preparation clicks approve again for each attempt, and the lines that were already split
  // must not be split or doubled a second time.
  EXPECT_EQ(Lines("pr1", "[Line],[Quantity],[Identification]"), (Rows{"1|1|A", "2|1|B", "3|1|C"}));
}

TEST_F(DocumentsWorkflowTest, InventoryLinesAreNumberedAfterTheHighestAndRebuiltFromTheLines) {
  Ready("iv", "PR", 1);
  // Quantity 2 at a local price of 10.5 is chosen for the rebuild at the end, whose value must be
  // 21.
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Quantity]=2,[Local_Unit_Cost_Price]=10.5,"
           "[Description]='Computadora',[Identification]='S1' WHERE [Id]='liv'");
  kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],[Type_Code],"
           "[Description],[Quantity],[Value],[Item_Id],[Warehouse_Id],[Stock_Batch],[Item_Serial],"
           "[Purchases_Inventory_Id]) VALUES ('i1','c1','iv',1,'In','Uno',3,30,'it1','w1','b1','S9','src'),"
           "('i3','c1','iv',3,'Out','Tres',1,10,'it1','w1','','','')");  // line 2 was deleted
  // Strips ".0000" in front of a separator, so "30.0000|" and "30|" read the same whichever
  // database runs the test.
  const auto inventory = [&] {
    Rows rows = kit.Rows("SELECT [Line],[Type_Code],[Description],[Quantity],[Value],[Item_Id],[Warehouse_Id],"
                         "[Stock_Batch],[Item_Serial],[Purchases_Inventory_Id] FROM "
                         "*database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]='iv' ORDER BY [Line]");
    // The value column keeps four decimals on MariaDB.
    for (auto& r : rows)
      for (auto at = r.find(".0000|"); at != std::string::npos; at = r.find(".0000|")) r.erase(at, 5);
    return rows;
  };
  auto& f = Open("PR", "iv");
  Page(f, d.Get<TIWTabPage>("tabInventory"));
  // Added after the highest stored line, not the count.
  Fire("gridInventory", "btn", "add");
  Rows rows = inventory();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].substr(0, 7), "4|| |1|");
  EXPECT_EQ(f.tabsInventory.ActivePage, std::stoi(Index(f.tabsInventory, f.tabInventoryForm)));
  Fire("tabsInventory", "select", Index(f.tabsInventory, f.tabInventoryGrid));
  // A line with an origin shows the box of the line it came from.
  Fire("gridInventory", "select", "i1");
  Fire("gridInventory", "btn", "edit");
  EXPECT_TRUE(f.grpSourceInventory.Visible);
  Fire("tabsInventory", "select", Index(f.tabsInventory, f.tabInventoryGrid));
  Fire("gridInventory", "select", "i3");
  Fire("gridInventory", "btn", "edit");
  EXPECT_FALSE(f.grpSourceInventory.Visible);
  Fire("tabsInventory", "select", Index(f.tabsInventory, f.tabInventoryGrid));
  // A clone of line 1: the same line without its origin, numbered 5.
  Fire("gridInventory", "select", "i1");
  Fire("gridInventory", "btn", "clone");
  rows = inventory();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].substr(0, rows[3].rfind('|')), "5|In|Uno|3|30|it1|w1|b1|S9");
  EXPECT_EQ(rows[3].substr(rows[3].rfind('|')), "|");
  // Rebuilt from the document's lines: value at the local price.
  Fire("gridInventory", "btn", "reimport");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "Re-Importar todos los renglones?");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  // The three earlier lines and the copy are gone. One line is left, made from the document's only
  // one: 2 x 10.5 = 21, with S1 as its serial.
  EXPECT_EQ(inventory(), (Rows{"1||Computadora|2|21|it1|||S1|"}));
  Fire("gridInventory", "btn", "deleteall");
  EXPECT_EQ(*DialogText(d), "Borrar todos los renglones?");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(inventory().empty());
  // An approved document ignores them.
  Ready("iw", "PR", 2, 10);
  auto& g = Open("PR", "iw");
  Page(g, d.Get<TIWTabPage>("tabInventory"));
  // Fired without a check of the answer; what matters is that no inventory line is stored.
  d.Fire("gridInventory", "btn", "add");
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]='iw'")
                  .empty());
}

TEST_F(DocumentsWorkflowTest, AnIdentificationControlledItemTakesItsSerialFromTheStock) {
  // One item whose serial is controlled and one that is not, told apart only by this column.
  kit.Exec("UPDATE *database*.[items] SET [Inventory_Control]='SER' WHERE [Id]='it1'");
  kit.Exec("UPDATE *database*.[items] SET [Inventory_Control]='NOR' WHERE [Id]='it3'");
  // The stock row brings a serial, customs data, a note and a cost of 55, one value for each field
  // the line should receive.
  kit.Exec("INSERT INTO *database*.[inventory_stock] ([Id],[Company],[Item_Id],[Identification],[Customs],"
           "[Customs_Declaration],[Customs_Declaration_Date],[Detail_Notes],[Unit_Cost_Price],[Ending_Inventory],"
           "[Reserved_Quantity],[Record_Cancelled]) VALUES ('st1','c1','it1','SN-9','ADU','PED-1',"
           "'2021-03-04 00:00:00','Caja 2',55,0,2,0)");
  Ready("id1", "SI", 1);
  Ready("id2", "SI", 2);
  // Two lines with the same stock row, one without a price and one at 12, to see when the cost is
  // taken over.
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Inventory_Stock_Id]='st1',[BaseItem_Unit_Cost_Price]=0 "
           "WHERE [Id]='lid1'");
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Inventory_Stock_Id]='st1',[BaseItem_Unit_Cost_Price]=12 "
           "WHERE [Id]='lid2'");
  // Opens a line from the grid and goes to its identification page, so each call shows the boxes
  // as they are set for the line at that moment.
  const auto lineForm = [&](TfrmPurchasesSalesEdit& f, const std::string& line) {
    Page(f, f.tabDetails);
    LineTab(f, f.tabItemsGrid);
    Fire("gridItems", "select", line);
    Fire("gridItems", "btn", "edit");
    LineTab(f, f.tabCustomIdentification);
  };
  // With "ProcessStock" off nothing changes.
  auto& f = Open("SI", "id1");
  lineForm(f, "lid1");
  EXPECT_FALSE(f.selectIdentification.Visible);
  EXPECT_FALSE(d.Get<TIWEdit>("ediItemIdentification").ReadOnly);
  // On: a serial-controlled item's serial comes from the stock only.
  kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet("[Inventory]\r\nProcessStock=on\r\n");
  // Back to the grid and into the line again, because the parameter was changed while the line was
  // open.
  LineTab(f, f.tabItemsGrid);
  lineForm(f, "lid1");
  EXPECT_TRUE(f.selectIdentification.Visible);
  EXPECT_TRUE(d.Get<TIWEdit>("ediItemIdentification").ReadOnly);
  // The chosen stock row fills the line; its cost only where there is no
  // price.
  f.FillIdentification();
  // The cost of 55 fills the missing price, and the declaration's day is stored as day/month/year.
  EXPECT_EQ(kit.Rows("SELECT [Identification],[Customs],[Customs_Declaration],[Customs_Declaration_Date],"
                     "[Detail_Notes],[BaseItem_Unit_Cost_Price] FROM *database*.[purchases_sales_detail] WHERE "
                     "[Id]='lid1'"),
            Rows{"SN-9|ADU|PED-1|04/03/2021|Caja 2|55"});
  auto& g = Open("SI", "id2");
  // Given again to the session in use after the second document was opened.
  kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet("[Inventory]\r\nProcessStock=on\r\n");
  lineForm(g, "lid2");
  g.FillIdentification();
  EXPECT_EQ(kit.Rows("SELECT [Identification],[BaseItem_Unit_Cost_Price] FROM *database*.[purchases_sales_detail] "
                     "WHERE [Id]='lid2'"),
            Rows{"SN-9|12"});
  // A standard item lets its serial be typed.
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Item_Id]='it3' WHERE [Id]='lid2'");
  Fire("btnToolBarRefresh", "click");
  lineForm(g, "lid2");
  EXPECT_FALSE(g.selectIdentification.Visible);
  EXPECT_FALSE(d.Get<TIWEdit>("ediItemIdentification").ReadOnly);
}

TEST_F(DocumentsWorkflowTest, TheBulkCheckListsTheApprovedInvoicesOfTheDaysAndReopensOnlyThoseStillWaiting) {
  kit.Letters("frmValidatePurchasesEdit", "AEI");
  // The last argument carries the hour too, because the edges of the range are part of the test.
  const auto pi = [&](const std::string& id, int number, int status, const std::string& when) {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime]) VALUES ('" + id + "','c1','PI'," + std::to_string(number) + "," + std::to_string(status) +
             ",'" + when + "')");
  };
  pi("v3", 3, 10, "2020-12-31 18:00:00");  // the "Hasta" day counts whole
  pi("v1", 1, 10, "2020-12-01 00:00:00");
  pi("v2", 2, 10, "2020-12-15 09:00:00");
  pi("v4", 4, 5, "2020-12-15 09:00:00");   // still being edited
  pi("v5", 5, 10, "2021-01-01 00:00:00");  // after the range
  // A tax amount of 16 without the tax it belongs to, which the check must report for this line.
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
           "[Document_Tax_Sales1_Amount],[Auxiliary_Contact_Id],[Auxiliary_Business_Unit_Id],[Auxiliary_Account_Id]) "
           "VALUES ('d2','c1','v2',1,16,'cust1','bu1','gls')");
  // A contact that is named but does not exist, as against the other two invoices, which name
  // none.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Customer_Supplier_Contact_Legal_Entity_Id]='nobody' WHERE "
           "[Id]='v2'");
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmValidatePurchasesEdit>(); };
  d.NewSession();
  d.Page();
  auto& f = dynamic_cast<TfrmValidatePurchasesEdit&>(*d.ActiveForm());
  // Before a run there is nothing to reopen.
  Fire("tabsPager", "select", Index(f.tabsPager, f.tabResult));
  // The list of checked invoices is still empty, so the five statuses must stay as they are.
  Fire("btnAbrirPolizas", "click");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[purchases_sales_master] ORDER BY [Number]"),
            (Rows{"10", "10", "10", "5", "10"}));
  d.App().CloseDialog();
  Fire("tabsPager", "select", Index(f.tabsPager, f.tabValidate));
  d.Set("ediFechaIni", "01/12/2020");
  d.Set("ediFechaFin", "31/12/2020");
  Fire("btnValidate", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "Validación terminada");
  d.App().CloseDialog();
  // The exact text, spacing included, with a carriage return after each message. Invoices 1 and 3
  // have neither contact nor lines; invoice 2 has both, but an unknown contact and an undeclared
  // tax.
  EXPECT_EQ(f.Memo.Text,
            "PI 1 no tiene Contacto\rPI 1no tiene partidas\r"
            "PI2 contacto no existe\rPI 2 Línea 1 no tiene declarado el impuesto\r"
            "PI 3 no tiene Contacto\rPI 3no tiene partidas\r");
  // In the order of their numbers, not of their insertion. The one at 5 and the one after the last
  // day are left out.
  EXPECT_EQ(f.datasetIds, (std::vector<std::string>{"v1", "v2", "v3"}));
  // Meanwhile the process server took one and finished another.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=11 WHERE [Id]='v1'");
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=70 WHERE [Id]='v3'");
  Fire("tabsPager", "select", Index(f.tabsPager, f.tabResult));
  Fire("btnAbrirPolizas", "click");
  ASSERT_NE(DialogText(d), nullptr);
  EXPECT_EQ(*DialogText(d), "PIs abiertas");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[purchases_sales_master] ORDER BY [Number]"),
            (Rows{"11", "0", "70", "5", "10"}));
  // Without "E" the button is off and a forged click reopens nothing.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=10 WHERE [Id]='v2'");
  kit.Letters("frmValidatePurchasesEdit", "AI");
  d.NewSession();
  d.Page();
  auto& g = dynamic_cast<TfrmValidatePurchasesEdit&>(*d.ActiveForm());
  // The list is filled by hand, so that the refusal comes from the missing letter and not from an
  // empty list.
  g.datasetIds = {"v2"};
  Fire("tabsPager", "select", Index(g.tabsPager, g.tabResult));
  EXPECT_FALSE(g.btnAbrirPolizas.Enabled);
  EXPECT_NE(d.Fire("btnAbrirPolizas", "click").Status, 200);
  EXPECT_EQ(Master("v2", "[Status]"), "10");
  // An invoice that cannot be read: the reason without the statement.
  const bool mysql = std::getenv("KVR_TEST_PROVIDER") && std::string(std::getenv("KVR_TEST_PROVIDER")) == "MYSQL";
  // Renaming the table makes the read fail for certain; the table gets its name back before the
  // checks, so that a failed check does not leave it renamed.
  kit.Exec(std::string("ALTER TABLE *database*.[purchases_sales_master] RENAME TO ") +
           (mysql ? "*database*.[psm_off]" : "[psm_off]"));
  const std::string unread = g.ValidatePurchases("v2", "PI");
  kit.Exec(std::string("ALTER TABLE *database*.[psm_off] RENAME TO ") +
           (mysql ? "*database*.[purchases_sales_master]" : "[purchases_sales_master]"));
  // The text begins with "Error: " once, not twice, and does not show the statement that failed.
  EXPECT_EQ(unread.rfind("Error: ", 0), 0u) << unread;
  EXPECT_EQ(unread.find(" SQL:"), std::string::npos) << unread;
  EXPECT_EQ(unread.find("Error: Error"), std::string::npos) << unread;
}

// "Abrir PIs" over three checked invoices, broken at each write: all three
// reopened, or none and the user told.
TEST_F(DocumentsWorkflowTest, ReopeningTheCheckedInvoicesIsAllOrNothing) {
  kit.Letters("frmValidatePurchasesEdit", "AEI");
  // Three invoices at 10, the status from which the button reopens.
  for (int n = 1; n <= 3; ++n)
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime]) VALUES ('o" + std::to_string(n) + "','c1','PI'," + std::to_string(n) +
             ",10,'2020-12-15 09:00:00')");
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master"};
  e.Arrange = [&]() -> TKVRUserSession& {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmValidatePurchasesEdit>(); };
    d.NewSession();
    d.Page();
    auto& v = dynamic_cast<TfrmValidatePurchasesEdit&>(*d.ActiveForm());
    // The list is set by hand in place of a run of the check, so the event holds nothing but the
    // reopening.
    v.datasetIds = {"o1", "o2", "o3"};
    Fire("tabsPager", "select", Index(v.tabsPager, v.tabResult));
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnAbrirPolizas"); };
  const auto r = testkit::AllOrNothing(kit, e);
  // One write for each invoice, so a break at the second or third finds earlier ones already
  // changed, which must then be undone.
  EXPECT_EQ(r.Writes, 3);
  EXPECT_EQ(r.Told, "PIs abiertas");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[purchases_sales_master] WHERE [Id] LIKE 'o%' ORDER BY [Id]"),
            (Rows{"0", "0", "0"}));
}

// The documents' writing controls under a user without their letter: each
// is drawn off, and its event, posted all the same, is refused with "Acceso
// Denegado" before any statement that writes runs.
TEST_F(DocumentsWorkflowTest, WritingControlsWithoutTheirLetterAreRefusedAndWriteNothing) {
  // One document far enough for the paid mark and one still open for editing, so that neither
  // status is what causes the refusal.
  Ready("rm", "SI", 1, 11);
  Ready("rs", "SI", 2, 0);
  // Opens the document's line and its accounting page, where the button for the split between
  // business units is pressed.
  auto line = [&](const std::string& id) {
    auto& f = Open("SI", id);
    Page(f, f.tabDetails);
    Fire("gridItems", "select", "l" + id);
    Fire("gridItems", "btn", "edit");
    LineTab(f, f.tabGL);
  };
  // The letter is taken from the form that owns the control, so the editor that leads to it keeps
  // its rights in the cases where another form opens.
  const struct {
    const char* what;
    const char* form;     // its security name, granted all letters but E
    std::function<void()> show;
    const char* control;
    const char* event;
    const char* param;
  } cases[] = {
      {"paid mark", "frmPurchasesSalesEditSI", [&] { Open("SI", "rm"); Treasury("tabPaymentsHistory"); },
       "btnMarkPaid", "click", ""},
      {"split: mark all", "frmPurchasesSalesEditApportionment", [&] { line("rs"); Fire("btnBUapportionment", "click"); },
       "gridDetails", "btn", "all"},
      {"split: save", "frmPurchasesSalesEditApportionment", [&] { line("rs"); Fire("btnBUapportionment", "click"); },
       "btnToolBarPost", "click", ""},
      {"link a document", "frmDocumentsLinksSelectionEdit", [&] { Open("SI", "rs"); Fire("btdocumentsLinks", "click"); },
       "gridDataQuery", "btn", "select"},
      {"unlink a document", "frmDocumentsLinksSelectionEdit",
       [&] { Open("SI", "rs"); Fire("btdocumentsLinks", "click"); }, "gridDocumentsLinked", "btn", "unselect"},
      {"reopen the checked invoices", "frmValidatePurchasesEdit",
       [&] {
         kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmValidatePurchasesEdit>(); };
         d.NewSession();
         d.Page();
         auto& v = dynamic_cast<TfrmValidatePurchasesEdit&>(*d.ActiveForm());
         v.datasetIds = {"rm"};
         Fire("tabsPager", "select", Index(v.tabsPager, v.tabResult));
       },
       "btnAbrirPolizas", "click", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit.Letters(c.form, "AIDFVCRX");
    c.show();
    // Makes sure the case reached its form. The editor's security name ends in the type, but the
    // form itself is called frmPurchasesSalesEdit.
    ASSERT_EQ(d.ActiveForm()->Name(), std::string(c.form) == "frmPurchasesSalesEditSI" ? "frmPurchasesSalesEdit" : c.form);
    // The helper returns an empty text when the refusal went as required, so anything else is
    // shown as the reason of the failure.
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, c.control, c.event, c.param), "");
    // A button is drawn off too (a grid's buttons are drawn inside the grid).
    if (std::string(c.event) == "click") {
      EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), c.control));
    }
    // Given back before the next case, which may need this form on its way: the first case takes
    // the letter from the editor that the split cases open.
    kit.Letters(c.form, "AEIDFVCRX");
  }
  // The paid mark and the reopening both aimed at this document, and it still has no mark and
  // status 11.
  EXPECT_EQ(Master("rm", "[Treasury_Paid_Off],[Status]"), "|11");
}

}  // namespace
}  // namespace kvr
