// A document made from an earlier one through the editor, on the forms test
// kit: the origin's empty-field copy and its lines, the refusals by
// reference, status, settings and company rights, and the marks a copy
// (an import or a clone) never takes from its origin.
#include <gtest/gtest.h>

#include <algorithm>

#include "documents/DocumentsTestFixture.h"
#include "tests/kit/AllOrNothing.h"
#include "documents/formPurchasesSalesQuery.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

class DocumentImportTest : public ::testing::Test {
 protected:
  // Without a database to run on, the test is skipped here and its body does not run. The company
  // "c2" is added with no security group holding it, so that reaching its documents is refused
  // until a test grants the right.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
    // A second company of the entity, known as "AB", whose partner in c1 is cust1.
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Trade_Name],[User_Field10]) VALUES "
             "('c2','c2','Hermana','AB','cust1')");
  }
  // Expects the event to be accepted. Tests of a control that must be off call d.Fire themselves,
  // since a refusal would fail here.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // Throws when another form is on top, with the application's fatal error in the message, because
  // a gtest ASSERT cannot be used in a function that returns a value.
  TfrmPurchasesSalesEdit& Editor() {
    auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("the editor is not shown: " + kit.Data(d.App()).FatalError);
    return *f;
  }
  TfrmPurchasesSalesEdit& New(const std::string& type) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    Fire("gridDataQuery", "btn", "add");
    return Editor();
  }
  TfrmPurchasesSalesEdit& Open(const std::string& type, const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    return Editor();
  }
  // An origin with two lines (numbered 1 and 2) and a header of its own.
  void Origin(const std::string& id, const std::string& type, int number, int status, const std::string& company = "c1",
              int paid = 0) {
    // The values are chosen to be recognisable after a copy: currency "cus" at 20.5, customer
    // "xcust" and the notes "Notas del origen". The same header serves origins and targets, so a
    // test that wants to see the notes arrive must empty them in the target first.
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id],[Description],"
             "[Notes],[Discount_Percentage],[Treasury_Paid_Off]) VALUES ('" +
             id + "','" + company + "','" + type + "'," + std::to_string(number) + "," + std::to_string(status) +
             ",'2020-12-31 10:00:00','cus',20.5,'xcust','Origen','Notas del origen',5," + std::to_string(paid) + ")");
    // Line ids are the document's id, "l" and the number: "q7" gets "q7l1" and "q7l2". The
    // quantities are 3 and 6, so that the two lines can be told apart.
    for (int n = 1; n <= 2; ++n)
      kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
               "[Description],[Quantity],[Item_Id],[Document_Unit_Cost_Price],[Auxiliary_Contact_Id]) VALUES ('" +
               id + "l" + std::to_string(n) + "','" + company + "','" + id + "'," + std::to_string(n) +
               ",'Renglon " + std::to_string(n) + "'," + std::to_string(n * 3) + ",'it1',100,'xcust')");
  }
  // A row is one string with its columns joined by "|", and NULL reads as empty: "3|Propio|||c1|"
  // has no quantity, no source and no contact.
  Rows Lines(const std::string& doc, const std::string& columns) {
    return kit.Rows("SELECT " + columns + " FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" +
                    doc + "' ORDER BY [Line],[Id]");
  }
  std::string Master(const std::string& doc, const std::string& columns) {
    const Rows r = kit.Rows("SELECT " + columns + " FROM *database*.[purchases_sales_master] WHERE [Id]='" + doc + "'");
    return r.empty() ? "<none>" : r[0];
  }
  static bool Noted(const EventAnswer& a, const std::string& text) {
    return std::any_of(a.Notifications.begin(), a.Notifications.end(),
                       [&](const Notification& n) { return n.Text == text; });
  }
  // Types `text` into the import's prompt.
  EventAnswer Import(const std::string& text) {
    // The click opens the prompt and d.Answer sends the text. The click must be accepted, so this
    // does not serve for an approved document.
    Fire("btnImportDoc", "click");
    auto a = d.Answer(text);
    EXPECT_EQ(a.Status, 200) << text << ": " << a.Error;
    return a;
  }
  // Each call replaces the whole of both texts on the session; passing two empty strings puts back
  // the defaults.
  void Settings(const std::string& entityIni, const std::string& databaseIni) {
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(entityIni);
    kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet(databaseIni);
  }
  testkit::TFormsTestKit kit;
  // The driver is built from the kit, so it must be declared after it: members are constructed in
  // the order of their declaration.
  HeadlessDriver d{kit};
};

// Covers the two rules of the header copy (a filled field stays, a zero counts as filled) and the
// numbering of lines in a document that already has some.
TEST_F(DocumentImportTest, AnOriginFillsTheEmptyHeaderFieldsAndAddsItsLinesAfterTheHighest) {
  Origin("q7", "SQ", 7, 10);
  auto& f = New("SO");
  const std::string id = f.KVRFormEdit.CurrentId;
  // The order has a line of its own, numbered 3 after earlier deletions.
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
           "[Description]) VALUES ('own','c1','" + id + "',3,'Propio')");
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Description]='Mi pedido',[Notes]=NULL,"
           "[Discount_Percentage]=0 WHERE [Id]='" + id + "'");
  // The line and the header were written directly to the database, so the editor has to read them
  // before the import posts and copies.
  Fire("btnToolBarRefresh", "click");
  const auto a = Import("sq7");  // the type as typed in lower case
  EXPECT_TRUE(Noted(a, "Importado"));
  // A filled description and a discount of 0 stay; the empty notes, the
  // currency and its rate come from the quotation; the draft stays a draft.
  EXPECT_EQ(Master(id, "[Description],[Notes],[Discount_Percentage],[Currency_Id],[Currency_Exchange],[Status],"
                       "[Type_Code],[Company]"),
            "Mi pedido|Notas del origen|0|cus|20.5|0|SO|c1");
  // The highest line is 3, so the imported ones get 4 and 5. Numbering from the count of one line
  // would give 2 and 3, and 3 is taken.
  EXPECT_EQ(Lines(id, "[Line],[Description],[Quantity],[Purchases_Detail_Source_Id],[Company],[Auxiliary_Contact_Id]"),
            (Rows{"3|Propio|||c1|", "4|Renglon 1|3|q7l1|c1|xcust", "5|Renglon 2|6|q7l2|c1|xcust"}));
  // The same origin again: its lines once more, still after the highest.
  Import("SQ7");
  // A second import is not refused and does not merge: both source ids appear twice, and the
  // numbering goes on with 6 and 7.
  EXPECT_EQ(Lines(id, "[Line],[Purchases_Detail_Source_Id]"),
            (Rows{"3|", "4|q7l1", "5|q7l2", "6|q7l1", "7|q7l2"}));
  // The origin is untouched, and the editor shows the imported lines.
  EXPECT_EQ(Lines("q7", "[Line]"), (Rows{"1", "2"}));
  // One line of its own and two from each of the two imports.
  EXPECT_EQ(f.lineRows.RowCount(), 5u);
}

TEST_F(DocumentImportTest, AnImportIsAllOrNothing) {
  Origin("q7", "SQ", 7, 10);
  Origin("o1", "SO", 1, 0);
  // The target is made with the same notes as the origin; emptied here, they show whether the
  // header part of the import was written.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Notes]=NULL WHERE [Id]='o1'");
  testkit::TAllOrNothing e;
  // The header and its lines are both listed, because an import that wrote one without the other
  // is what this test must catch. The update log is listed with them.
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("SO", "o1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnImportDoc", "click", "", "SQ7"); };
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Told, "Importado");
  // The two lines the order already had keep an empty source; the imported ones follow as 3 and 4.
  EXPECT_EQ(Lines("o1", "[Line],[Purchases_Detail_Source_Id]"), (Rows{"1|", "2|", "3|q7l1", "4|q7l2"}));
  EXPECT_EQ(Master("o1", "[Notes]"), "Notas del origen");
}

TEST_F(DocumentImportTest, ARefusedReferenceChangesNothingAndSaysWhy) {
  // One origin for each reason: q7 approved, q8 a draft at status 0, q9 cancelled at 75, o4
  // approved and unpaid, o5 approved and paid, and x20 belonging to the other company.
  Origin("q7", "SQ", 7, 10);
  Origin("q8", "SQ", 8, 0);
  Origin("q9", "SQ", 9, 75);
  Origin("o4", "SO", 904, 10, "c1", 0);  // above the new orders' numbers
  Origin("o5", "SO", 905, 10, "c1", 1);
  Origin("x20", "SQ", 20, 10, "c2");
  // Each case names the type of the receiving document, the text typed and the settings in force.
  // The target matters as much as the origin: SO904 is refused for an SS and accepted for an SI
  // under the same setting.
  const struct {
    const char* target;
    const char* text;
    const char* entityIni;
    const char* databaseIni;
    const char* want;  // the notice; "Importado" when it is imported
  } cases[] = {
      {"SO", "SQ99", "", "", "Error en documento origen SQ99"},
      {"SO", "XX7", "", "", "Error en documento origen XX7"},
      {"SO", "SQ", "", "", "Error en documento origen SQ"},
      {"SO", "SQ20", "", "", "Error en documento origen SQ20"},  // another company's, without "IC"
      {"SO", "ICAB SQ20", "", "", "Error en documento origen ICAB SQ20"},
      {"SO", "ICZZSQ20", "", "", "Error en documento origen ICZZSQ20"},
      // Another company's documents without a security group that holds it.
      {"SO", "ICABSQ20", "", "", "Error en documento origen ICABSQ20"},
      {"SO", "SQ8", "[Sales]\nImportDraftsOff=true\n", "", "Error: Documento origen sin aprobar SQ8"},
      {"SO", "SQ8", "[Purchases]\nImportDraftsOff=true\n", "", "Importado"},  // the other section
      {"PO", "SQ8", "[Purchases]\nImportDraftsOff=true\n", "", "Error: Documento origen sin aprobar SQ8"},
      {"SO", "SQ9", "[Sales]\nImportCancelledOff=true\n", "", "Error: Documento origen cancelado SQ9"},
      {"SO", "SQ9", "", "", "Importado"},
      {"SS", "SO904", "", "[Inventory]\nValiKVR.DateUtilsOToSS=on\n", "Error en documento origen SO904"},
      {"SS", "SO904", "", "[Inventory]\nValidateSOToSS=on\n", "Error en documento origen SO904"},
      {"SS", "SO905", "", "[Inventory]\nValidateSOToSS=on\n", "Importado"},  // paid
      {"SI", "SO904", "", "[Inventory]\nValidateSOToSS=on\n", "Importado"},  // not into a shipment
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " <- " + c.text);
    // A new document for each case, so that the lines of an accepted import are numbered 1 and 2
    // whatever the earlier cases did.
    auto& f = New(c.target);
    const std::string id = f.KVRFormEdit.CurrentId;
    Settings(c.entityIni, c.databaseIni);
    // Read before the import, since a new document may already have a currency of its own; a
    // refusal has to leave exactly these values.
    const std::string before = Master(id, "[Notes],[Currency_Id]");
    const auto a = Import(c.text);
    EXPECT_TRUE(Noted(a, c.want)) << (a.Notifications.empty() ? "" : a.Notifications.back().Text);
    if (std::string(c.want) == "Importado") {
      EXPECT_EQ(Lines(id, "[Line]"), (Rows{"1", "2"}));
    } else {
      EXPECT_EQ(Lines(id, "[Line]"), Rows{});
      // The notes and the currency are the fields an import would change, so equality here shows
      // that the header copy did not run.
      EXPECT_EQ(Master(id, "[Notes],[Currency_Id]"), before);
    }
    // The next case opens its list and its new document before it sets its own values, so this
    // case's settings are taken off first.
    Settings("", "");
  }
}

TEST_F(DocumentImportTest, AnotherCompanysOriginThroughASecurityGroupThatHoldsIt) {
  Origin("x20", "SQ", 20, 10, "c2");
  // The right needs both rows: the user in the group "gic", and the company "c2" in the same
  // group. FindOrigin joins the two tables on the group, and one row alone counts as no right.
  kit.Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('sugic','gic','u1')");
  kit.Exec("INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) VALUES "
           "('sglic','gic','c2')");
  auto& f = New("SO");
  const std::string id = f.KVRFormEdit.CurrentId;
  EXPECT_TRUE(Noted(Import("ICABSQ20"), "Importado"));
  // The contact is the partner standing for that company; the lines carry its id.
  EXPECT_EQ(Master(id, "[Customer_Supplier_Contact_Legal_Entity_Id],[Company]"), "cust1|c1");
  EXPECT_EQ(Lines(id, "[Company],[Auxiliary_Contact_Id],[Purchases_Detail_Source_Id]"),
            (Rows{"c2|cust1|x20l1", "c2|cust1|x20l2"}));
}

TEST_F(DocumentImportTest, AnApprovedDocumentImportsNothing) {
  Origin("q7", "SQ", 7, 10);
  Origin("s1", "SI", 1, 10);
  auto& f = Open("SI", "s1");
  EXPECT_NE(d.Fire("btnImportDoc", "click").Status, 200);  // off on an approved document
  EXPECT_EQ(d.App().Dialog(), nullptr);
  // Run all the same, it is refused.
  f.ImportOriginDocument("SQ7");
  // The two rows are the invoice's own lines, with no source; an import would have added two more
  // with q7's ids.
  EXPECT_EQ(Lines("s1", "[Purchases_Detail_Source_Id]"), (Rows{"", ""}));
}

TEST_F(DocumentImportTest, AChosenPurchaseOrderIsReceivedOrLetGo) {
  Origin("po3", "PO", 123, 10);
  // Both answers start from a new receipt and the same order, so the results differ by the answer
  // alone.
  for (const bool received : {true, false}) {
    SCOPED_TRACE(received ? "received" : "let go");
    auto& f = New("PR");
    const std::string id = f.KVRFormEdit.CurrentId;
    // The drop-down is driven as a user would: the search term, the search, then the chosen id and
    // its change event, which opens the prompt.
    d.Set("ddwPO.$term", "123");
    Fire("ddwPO", "search");
    d.Set("ddwPO", "po3");
    Fire("ddwPO", "change");
    ASSERT_NE(d.App().Dialog(), nullptr);
    EXPECT_EQ(d.App().Dialog()->Text, "Dar recepción a PO");
    EXPECT_EQ(d.App().Dialog()->PromptText, "PO 123");
    EXPECT_EQ(Master(id, "[Purchases_Order_Id]"), "po3");  // saved before the question
    if (received) {
      EXPECT_TRUE(Noted(d.Answer("PO 123"), "Importado"));
      EXPECT_EQ(Lines(id, "[Purchases_Detail_Source_Id]"), (Rows{"po3l1", "po3l2"}));
      EXPECT_EQ(Master(id, "[Purchases_Order_Id]"), "po3");
    } else {
      // Declining the prompt must undo the order that was saved before the question, and must
      // leave the receipt without lines.
      EXPECT_EQ(d.Confirm(false).Status, 200);
      EXPECT_EQ(Lines(id, "[Line]"), Rows{});
      EXPECT_EQ(Master(id, "[Purchases_Order_Id]"), "");
    }
  }
}

// A receipt's inventory lines into another document (a freight invoice
// adding cost to the goods received).
class ReceiptInventoryImportTest : public DocumentImportTest {
 protected:
  // Receipt `number` of `company` at `status` with two inventory lines.
  void Receipt(const std::string& id, int number, int status, const std::string& company = "c1") {
    // Built on Origin, so the receipt has two ordinary lines besides its two inventory lines.
    // Those must not come over, which the tests check by looking at the target's lines as well.
    Origin(id, "PR", number, status, company);
    kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
             "[Type_Code],[Description],[Quantity],[Value],[Item_Id],[Warehouse_Id],[Item_Serial]) VALUES ('" +
             id + "i1','" + company + "','" + id + "',1,'In','Monitor',4,1000,'it1','w1','S1'),('" + id + "i2','" +
             company + "','" + id + "',2,'In','Teclado',10,250.5,'it2','w1','')");
  }
  Rows Inventory(const std::string& doc) {
    // The company is selected last on purpose: a later test reads it as the text after the last
    // "|". The loop below cuts trailing zeros, so "1000.0000|" becomes "1000|" and "250.5000|"
    // becomes "250.5|". It looks for the closing bar too, so an amount placed last would not be
    // shortened.
    Rows rows = kit.Rows("SELECT [Line],[Type_Code],[Quantity],[Quantity_Original],[Value],[Value_Original],"
                         "[Description],[Item_Id],[Item_Serial],[Purchases_Inventory_Id],[Company] FROM "
                         "*database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]='" + doc +
                         "' ORDER BY [Line]");
    // Amounts keep their four decimals on MariaDB.
    for (auto& r : rows)
      for (const char* z : {".0000|", ".5000|"})
        for (auto at = r.find(z); at != std::string::npos; at = r.find(z)) r.replace(at, 6, z[1] == '5' ? ".5|" : "|");
    return rows;
  }
  // The tab is selected first because the button belongs to the grid on it. A missing dialog is
  // only noted, as ASSERT cannot be used here, so the text is compared under a test for null.
  EventAnswer ImportPR(TfrmPurchasesSalesEdit& f, const std::string& text) {
    Fire("tabsPager", "select", Index(f.tabsPager, *f.FindComponent("tabInventory")));
    Fire("gridInventory", "btn", "importpr");
    EXPECT_NE(d.App().Dialog(), nullptr);
    if (d.App().Dialog()) {
      EXPECT_EQ(d.App().Dialog()->Text, "Importar datos PR");
    }
    auto a = d.Answer(text);
    EXPECT_EQ(a.Status, 200) << text << ": " << a.Error;
    return a;
  }
};

TEST_F(ReceiptInventoryImportTest, EachReceiptLineBecomesACostLineAfterTheHighest) {
  Receipt("r123", 123, 10);
  auto& f = New("PI");
  const std::string id = f.KVRFormEdit.CurrentId;
  // A line of its own numbered 3: line 2 was deleted.
  kit.Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
           "[Type_Code],[Description],[Quantity],[Value]) VALUES ('own','c1','" + id + "',3,'Cost','Flete',1,80)");
  EXPECT_TRUE(Noted(ImportPR(f, "123"), "Importado"));
  EXPECT_EQ(Inventory(id), (Rows{"3|Cost|1||80||Flete||||c1",
                                 "4|Cost|1|4|1000|1000|Monitor|it1|S1|r123i1|c1",
                                 "5|Cost|1|10|250.5|250.5|Teclado|it2||r123i2|c1"}));
  // The line of its own and two from the receipt, as the editor shows them after the reload.
  EXPECT_EQ(f.inventoryRows.RowCount(), 3u);
  // The receipt itself and the document's lines are untouched.
  EXPECT_EQ(Inventory("r123").size(), 2u);
  EXPECT_EQ(Lines(id, "[Line]"), Rows{});
}

TEST_F(ReceiptInventoryImportTest, AReceiptsImportIsAllOrNothing) {
  Receipt("r123", 123, 10);
  Origin("pi1", "PI", 1, 0);
  testkit::TAllOrNothing e;
  // The inventory table is listed beside the header, the ordinary lines and the log.
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "purchases_sales_inventory", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    auto& f = Open("PI", "pi1");
    // The tab is opened while arranging, so that the event under test is the import alone.
    Fire("tabsPager", "select", Index(f.tabsPager, *f.FindComponent("tabInventory")));
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "gridInventory", "btn", "importpr", "123"); };
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Told, "Importado");
  // "pi1" starts without inventory lines, so the two found here are the receipt's.
  EXPECT_EQ(Inventory("pi1").size(), 2u);
}

TEST_F(ReceiptInventoryImportTest, ARefusedReceiptChangesNothingAndSaysWhy) {
  Receipt("r123", 123, 10);
  Receipt("r124", 124, 0);
  Receipt("r130", 130, 10, "c2");
  // r123 is approved, r124 a draft and r130 the other company's. "PR123" is refused because the
  // type is already given, and "0" because it names no document. The draft is refused or accepted
  // by the setting alone, and "ICAB130" by the right alone.
  const struct {
    const char* text;
    const char* entityIni;
    bool right;  // the user's security group holds the other company
    const char* want;
  } cases[] = {
      {"PR123", "", false, "Error en documento origen PR123"},  // the number only
      {"0", "", false, "Error en documento origen 0"},
      {"999", "", false, "Error en documento origen 999"},
      {"130", "", false, "Error en documento origen 130"},  // another company's without "IC"
      {"ICAB130", "", false, "Error en documento origen ICAB130"},
      {"124", "[Purchases]\nImportDraftsOff=true\n", false, "Error: Documento origen sin aprobar 124"},
      {"124", "", false, "Importado"},
      {"ICAB130", "", true, "Importado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The rights start empty for each case, so that a grant cannot carry over into a later one.
    kit.Exec("DELETE FROM *database*.[security_group_legal_entities]");
    if (c.right) {
      kit.Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('sugic','gic','u1')");
      kit.Exec("INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) VALUES "
               "('sglic','gic','c2')");
    }
    auto& f = New("PI");
    const std::string id = f.KVRFormEdit.CurrentId;
    Settings(c.entityIni, "");
    const auto a = ImportPR(f, c.text);
    EXPECT_TRUE(Noted(a, c.want)) << (a.Notifications.empty() ? "" : a.Notifications.back().Text);
    const Rows rows = Inventory(id);
    if (std::string(c.want) != "Importado") {
      EXPECT_EQ(rows, Rows{});
    } else {
      // ASSERT and not EXPECT, because the next check reads the first row and would fail badly on
      // an empty result.
      ASSERT_EQ(rows.size(), 2u);
      // Another company's lines carry its id.
      EXPECT_EQ(rows[0].substr(rows[0].rfind('|') + 1), c.right ? "c2" : "c1");
    }
    Settings("", "");
  }
}

// Tries both ways in: the grid's button, which must be off, and a direct call, which must be
// refused for the state of the document although receipt 123 is itself acceptable.
TEST_F(ReceiptInventoryImportTest, AnApprovedDocumentTakesNoReceiptLines) {
  Receipt("r123", 123, 10);
  Origin("pi1", "PI", 1, 10);
  auto& f = Open("PI", "pi1");
  Fire("tabsPager", "select", Index(f.tabsPager, *f.FindComponent("tabInventory")));
  EXPECT_NE(d.Fire("gridInventory", "btn", "importpr").Status, 200);  // off
  f.ImportPR_InventoryTransactions("123");  // run all the same
  EXPECT_EQ(Inventory("pi1"), Rows{});
}

TEST_F(DocumentImportTest, TheOrdersButtonListsTheCompanysPurchaseOrders) {
  // Each of the other two documents breaks one condition of the list: q7 has the wrong type and
  // po9 the wrong company. A list missing either condition would show one id too many.
  Origin("po3", "PO", 3, 10);
  Origin("q7", "SQ", 7, 10);
  Origin("po9", "PO", 9, 10, "c2");
  New("PR");
  Fire("btnSelectPO", "click");
  auto* list = dynamic_cast<TfrmPurchasesSalesQuery*>(d.ActiveForm());
  // ASSERT, because `list` is used right after it and would be null if another form were on top.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SecuritySelfName, "frmPurchasesSalesQueryPO");
  std::vector<std::string> ids;
  TDataSet& rows = list->dataset0;
  // Reads the list's own dataset, so the check covers the rows the user would see and not a query
  // of the test's own.
  for (rows.First(); !rows.Eof(); rows.Next()) ids.push_back(FieldText(rows, "Id"));
  EXPECT_EQ(ids, std::vector<std::string>{"po3"});
}

// The marks of approval, payment, stamping and processing of an approved,
// paid, stamped invoice, none of which a copy takes.
constexpr const char* kMarks[] = {
    "Approve_User_Id",   "Approve_DateTime",          "Cancel_User_Id",
    "Cancel_DateTime",   "Treasury_Paid_Off",         "Treasury_Paid_Off_Id",
    "Treasury_Paid_Off_User_Overwrite", "Treasury_Paid_Payments", "Treasury_Pre_Approve_Date",
    "Treasury_Pre_Approve_Amount", "Treasury_Pre_Approve_User_Id", "Treasury_Pre_Approve_Without_Documents",
    "Treasury_Wizard_Id", "Serie_Folio",              "Status_Process",
    "Last_Status",       "Unique_Id"};

// Gives an invoice a value in each of the marks, then makes a copy by both ways, which must leave
// them all behind while still taking ordinary fields such as the notes.
TEST_F(DocumentImportTest, NeitherAnImportNorACloneTakesTheOriginsWorkflowPaymentOrStampMarks) {
  Origin("s3", "SI", 3, 70);
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Approve_User_Id]='u9',[Approve_DateTime]='2020-12-31 11:00:00',"
           "[Cancel_User_Id]='u8',[Cancel_DateTime]='2020-12-31 12:00:00',[Treasury_Paid_Off]=1,"
           "[Treasury_Paid_Off_Id]='tm1',[Treasury_Paid_Off_User_Overwrite]=1,[Treasury_Paid_Payments]=300,"
           "[Treasury_Pre_Approve_Date]='2020-12-31 13:00:00',[Treasury_Pre_Approve_Amount]=300,"
           "[Treasury_Pre_Approve_User_Id]='u7',[Treasury_Pre_Approve_Without_Documents]=1,[Treasury_Wizard_Id]='tw1',"
           "[Serie_Folio]='A-77',[Status_Process]=3,[Last_Status]='Timbrado',[Unique_Id]='UUID-0001' WHERE [Id]='s3'");
  std::string columns;
  // The columns are built from the list of marks in its order, so position i of a split row
  // belongs to kMarks[i].
  for (const char* c : kMarks) columns += std::string(columns.empty() ? "" : ",") + "[" + c + "]";
  // Splits a row at its bars. The part after the last bar is added separately, so an empty last
  // column still counts: "a||" gives three values, two of them empty.
  auto split = [](const std::string& row) {
    std::vector<std::string> v;
    std::size_t from = 0;
    for (std::size_t bar; (bar = row.find('|', from)) != std::string::npos; from = bar + 1)
      v.push_back(row.substr(from, bar - from));
    v.push_back(row.substr(from));
    return v;
  };
  const auto origin = split(Master("s3", columns));
  auto expectNoMarks = [&](const std::string& id) {
    const auto copy = split(Master(id, columns));
    ASSERT_EQ(copy.size(), origin.size());
    for (std::size_t i = 0; i < copy.size(); ++i) {
      SCOPED_TRACE(kMarks[i]);
      // Also checks the test's own data: if the origin had no value in a column, an empty copy
      // would prove nothing, and this comparison fails.
      EXPECT_NE(copy[i], origin[i]);
      // Either is accepted, because a column without a mark may hold NULL, which reads as empty,
      // or a zero.
      EXPECT_TRUE(copy[i].empty() || copy[i] == "0") << copy[i];
    }
  };
  {
    SCOPED_TRACE("import");
    auto& f = New("SI");
    const std::string id = f.KVRFormEdit.CurrentId;
    EXPECT_TRUE(Noted(Import("SI3"), "Importado"));
    // The notes show that a copy did take place; without them, a copy that did nothing would also
    // have no marks.
    EXPECT_EQ(Master(id, "[Status],[Notes]"), "0|Notas del origen");
    expectNoMarks(id);
  }
  {
    SCOPED_TRACE("clone");
    auto& f = Open("SI", "s3");
    Fire("btnToolBarCloneMainRecord", "click");
    EXPECT_EQ(d.Confirm(true).Status, 200);
    // The same editor now stands on the clone, so its current id must differ from the original's.
    const std::string id = f.KVRFormEdit.CurrentId;
    ASSERT_NE(id, "s3");
    EXPECT_EQ(Master(id, "[Status],[Type_Code],[Notes]"), "0|SI|Notas del origen");
    // The clone gets a number of its own, while its lines, checked below, keep theirs: the new
    // document has no earlier lines to follow.
    EXPECT_NE(Master(id, "[Number]"), "3");
    expectNoMarks(id);
    EXPECT_EQ(Lines(id, "[Line],[Description]"), (Rows{"1|Renglon 1", "2|Renglon 2"}));
    // Cloning reads the original and leaves its status and its stamp as they were.
    EXPECT_EQ(Master("s3", "[Status],[Serie_Folio]"), "70|A-77");
  }
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// The "to all lines" buttons and a line's dimensions from its cost centre.
class DocumentFillDownTest : public DocumentImportTest {
 protected:
  static constexpr const char* kDims =
      "[Auxiliary_Account_Id],[Auxiliary_Business_Unit_Id],[Auxiliary_Project_Id],[Auxiliary_Contact_Id],"
      "[Auxiliary_Cost_Center_Id]";
  // An invoice at `status` whose lines hold dimensions of their own; the
  // document's business unit bu1, cost centre ccm, customer cust1 and no project.
  void Invoice(int status) {
    // The tables are emptied first because each case builds the invoice again under the same ids.
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail]");
    kit.Exec("DELETE FROM *database*.[purchases_sales_master]");
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
             "[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id],"
             "[Cost_Center_Id]) VALUES ('f1','c1','SI',50," + std::to_string(status) +
             ",'2020-12-31 10:00:00','cmx',1,'cust1','bu1','ccm')");
    for (int n = 1; n <= 3; ++n) {
      const std::string k = std::to_string(n);
      kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
               "[Description]," + std::string(kDims) + ") VALUES ('l" + k + "','c1','f1'," + k + ",'R" + k + "','a" +
               k + "','b" + k + "','p" + k + "','k" + k + "','cc" + k + "')");
    }
  }
  // Leaves the editor with the given line in edit and its accounting tab shown, where the line's
  // buttons are. Works for an approved invoice too, whose line can still be shown.
  TfrmPurchasesSalesEdit& ShowLine(const std::string& line) {
    auto& f = Open("SI", "f1");
    Fire("tabsPager", "select", Index(f.tabsPager, f.tabDetails));
    Fire("gridItems", "select", line);
    Fire("gridItems", "btn", "edit");
    Fire("tabsItems", "select", Index(f.tabsItems, f.tabGL));
    return f;
  }
};

TEST_F(DocumentFillDownTest, EachButtonCopiesItsDimensionsIntoEveryLine) {
  // With l2 shown, a line button must put values ending in 2 into the three lines and leave the
  // other dimensions as they were. The document has no project, so its buttons must empty the
  // lines' projects and not skip them.
  const struct {
    const char* button;
    bool line;  // on the line's tab (the shown line is l2), else on the document's
    Rows want;
  } cases[] = {
      {"btnBUAll", true, {"a1|b2|p1|k1|cc1", "a2|b2|p2|k2|cc2", "a3|b2|p3|k3|cc3"}},
      {"btnCTAll", true, {"a1|b1|p1|k2|cc1", "a2|b2|p2|k2|cc2", "a3|b3|p3|k2|cc3"}},
      {"btnPJAll", true, {"a1|b1|p2|k1|cc1", "a2|b2|p2|k2|cc2", "a3|b3|p2|k3|cc3"}},
      {"btnAcctAll", true, {"a2|b1|p1|k1|cc1", "a2|b2|p2|k2|cc2", "a2|b3|p3|k3|cc3"}},
      // The cost centre with its business unit, contact and project; the account stays.
      {"btnCCAll", true, {"a1|b2|p2|k2|cc2", "a2|b2|p2|k2|cc2", "a3|b2|p2|k2|cc2"}},
      // The document's customer, cost centre, (empty) project and business unit.
      {"btnCCAll_Master", false, {"a1|bu1||cust1|ccm", "a2|bu1||cust1|ccm", "a3|bu1||cust1|ccm"}},
      {"btnBUAll_Master", false, {"a1|bu1|p1|k1|cc1", "a2|bu1|p2|k2|cc2", "a3|bu1|p3|k3|cc3"}},
      {"btnPJAll_Master", false, {"a1|b1||k1|cc1", "a2|b2||k2|cc2", "a3|b3||k3|cc3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Built again for each button, since the one before has changed the lines.
    Invoice(0);
    auto& f = ShowLine("l2");
    if (!c.line) Fire("tabsPager", "select", Index(f.tabsPager, *f.FindComponent("tabAccounting")));
    Fire(c.button, "click");
    EXPECT_EQ(Lines("f1", kDims), c.want);
    if (c.line) {
      // The line's buttons put the shown line back into edit after the copy, so that the user can
      // go on typing.
      EXPECT_TRUE(IsEditing(f.datasetTransactions));
    }
  }
  // An approved invoice: the buttons are off and a forged call writes nothing.
  Invoice(10);
  auto& f = ShowLine("l2");
  const Rows before = Lines("f1", kDims);
  EXPECT_NE(d.Fire("btnBUAll", "click").Status, 200);
  f.FillDownLines({{"Auxiliary_Business_Unit_Id", "Auxiliary_Business_Unit_Id"}}, true);
  EXPECT_EQ(Lines("f1", kDims), before);
}

TEST_F(DocumentFillDownTest, ACostCentreGivesTheLineItsProjectsContactAndUnit) {
  // The contact and the unit come from the project, not from the cost centre itself, so the data
  // covers both steps: "ccp" leads to "prj1" and from there to "cust1" and "bu1", while "ccn" has
  // no project to follow.
  kit.Exec("INSERT INTO *database*.[projects] ([Id],[Company],[Code],[Description],"
           "[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id]) VALUES ('prj1','c1','P1','Obra','cust1','bu1')");
  kit.Exec("INSERT INTO *database*.[cost_centers] ([Id],[Company],[Code],[Description],[Project_Id]) VALUES "
           "('ccp','c1','CCP','Con proyecto','prj1'),('ccn','c1','CCN','Sin proyecto',NULL)");
  const struct {
    const char* center;
    const char* term;
    const char* want;
  } cases[] = {{"ccp", "CCP", "a2|bu1|prj1|cust1|ccp"}, {"ccn", "CCN", "a2||||ccn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.center);
    Invoice(0);
    ShowLine("l2");
    d.Set("ddwTransCostCenter.$term", c.term);
    Fire("ddwTransCostCenter", "search");
    d.Set("ddwTransCostCenter", c.center);
    Fire("ddwTransCostCenter", "change");
    // The rows are ordered by line, so index 1 is l2, the line shown. Index 0, checked next, is
    // l1, which must keep its own dimensions: this change concerns one line, unlike the buttons.
    EXPECT_EQ(Lines("f1", kDims)[1], c.want);
    EXPECT_EQ(Lines("f1", kDims)[0], "a1|b1|p1|k1|cc1");
  }
}

}  // namespace
}  // namespace kvr
