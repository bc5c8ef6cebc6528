// The payment complement editor through the headless driver, on the entity
// schema: numbering, cancellation with the stamped row, the lines and their
// numbers, balances, typed amounts and CFDI lookup, "Documentos de un tercero", a closed
// document, a forged line, the related CFDI and the third parties' row, and
// the stamped CFDI's gate and archive.
#include "einvoice/formSatPagosEdit.h"

#include <gtest/gtest.h>

#include <set>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/formMainMenu.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "einvoice/KVREInvoiceForms.h"
#include "einvoice/MoneyBoxTestSupport.h"
#include "einvoice/formEInvoiceQuery.h"
#include "einvoice/formSatPagosQuery.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Fixture for the payment editor's tests. SetUp fills the register, and Doc and Line put documents
// straight into the tables without going through a form. New and Open reach the editor through the
// list, as a user would, and Lines and Cell read back what was stored. Most checks therefore
// compare database rows rather than what the controls show.
class SatPagosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // SetUp runs before each test, but the initializer of a static local runs once per process, so
    // the forms are registered a single time.
    static bool registered = (RegisterEInvoiceForms(), true);
    (void)registered;
    for (const char* f : {"frmSatPagosQuery", "frmSatPagosEdit"}) kit.Letters(f, "AEIDFVCRX");
    for (const char* f : {"frmEInvoiceQuery", "frmEInvoiceQueryIssued", "frmEInvoiceEdit"}) kit.Letters(f, "AER");
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
             "('c1','c1','Empresa Uno','EKU9003173C9'),('c2','c2','Otra','XAXX010101000')");
    // clx repeats cli1's Tax_Id under company c2, so the RFC alone does not identify a contact.
    // The doubled quotes are SQL escaping: q1 is stored as O'Brien with the RFC QUO010101A'1.
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id]) VALUES "
             "('cli1','c1','CLI-1','Cliente Uno','CUN010101AAA'),('cli2','c1','CLI-2','Cliente Dos','CDO020202BBB'),"
             "('q1','c1','CLI-Q','O''Brien','QUO010101A''1'),('clx','c2','CLI-X','Ajeno','CUN010101AAA')");
    // id, company, type, receptor, status, currency, total
    Cfdi("e1", "c1", "ECfdi33In", "CUN010101AAA", 70, "MXN", "1000");
    // The rows vary what the lookups filter on: e3 and e6 have other receivers, e4 and e5 have
    // statuses 75 and 10, ex and px belong to c2, and the p rows are payment CFDI. A filter that
    // stops working shows up as an extra id in a test's set.
    Cfdi("e2", "c1", "ECfdi33In", "CUN010101AAA", 1, "USD", "50");
    Cfdi("e3", "c1", "ECfdi33In", "CDO020202BBB", 72, "MXN", "70");
    Cfdi("e4", "c1", "ECfdi33In", "CUN010101AAA", 75, "MXN", "80");
    Cfdi("e5", "c1", "ECfdi33In", "CUN010101AAA", 10, "MXN", "90");
    Cfdi("e6", "c1", "ECfdi33In", "QUO010101A'1", 70, "MXN", "60");
    Cfdi("ex", "c2", "ECfdi33In", "CUN010101AAA", 70, "MXN", "999");
    Cfdi("p1", "c1", "ECfdi33Pa", "CUN010101AAA", 70, "MXN", "0");
    Cfdi("p2", "c1", "ECfdi33Pa", "CDO020202BBB", 70, "MXN", "0");
    Cfdi("px", "c2", "ECfdi33Pa", "CUN010101AAA", 70, "MXN", "0");
  }
  // Values are bound as parameters, so the quote in e6's RFC needs no escaping here. Number is 100
  // plus the character code of the id's second character: "e1" gives 100 + 49 = 149, and so does
  // "p1", so Number is not unique. Ids need at least two characters for this. The ASSERT leaves
  // only this helper, not the calling test.
  void Cfdi(const std::string& id, const std::string& company, const std::string& type, const std::string& rfc,
            int status, const std::string& currency, const std::string& total) {
    TKVRQuery q("SatPagosTest");
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q,
                  "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Receptor_TaxId],"
                  "[Receptor_Name],[Status],[Currency_Id],[Total_Amount],[Serie],[Number],[UUID],[MetodoPago],"
                  "[DateTime],[Unique_Id]) VALUES (?,?,?,?,?,?,?,?,'A',?,?,'PPD','2030-03-01 10:00:00',?)",
                  {id, company, type, rfc, "Receptor " + id, status, currency, total, 100 + static_cast<int>(id[1]),
                   "UUID-" + id, "U-" + id}),
              "OK");
  }
  // Arguments are pasted into the SQL text, so they must not contain quotes. Company c1, series PA
  // and number 7 are fixed. Tests that look at numbering create their documents through New or
  // their own INSERT instead.
  void Doc(const std::string& id, int status, const std::string& contact = "cli1", int tercero = 0,
           const std::string& moneda = "MXN") {
    kit.Exec("INSERT INTO *database*.[sat_payments_master] ([Id],[Company],[Status],[Serie],[Numero],[FechaEmision],"
             "[Customer_Supplier_Contact_Legal_Entity_Id],[Tercero],[MonedaP],[FormaDePagoP]) VALUES ('" +
             id + "','c1'," + std::to_string(status) + ",'PA',7,'2030-03-01 10:00:00','" + contact + "'," +
             std::to_string(tercero) + ",'" + moneda + "','03')");
  }
  // The line's Id is built from its document and number: Line("pay1", 1, ...) stores "pay1l1", the
  // key the tests later send to gridItems. An empty cfdi gives a line with no CFDI picked yet.
  void Line(const std::string& doc, int line, const std::string& cfdi) {
    kit.Exec("INSERT INTO *database*.[sat_payments_detail] ([Id],[Company],[sat_payment_id],[Linea],"
             "[electronic_invoice_id]) VALUES ('" +
             doc + "l" + std::to_string(line) + "','c1','" + doc + "'," + std::to_string(line) + ",'" + cfdi + "')");
  }
  // Use this where the event must be accepted. Where a disabled control may turn the event down,
  // the tests call d.Fire directly and judge the outcome by the stored rows. It uses EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // Makes the list the application's main form, with the settings of its menu row, and then starts
  // a new session. MainForm has to be set before NewSession so that the new session begins on the
  // list. New and Open both come through here, so each of them starts a session of its own.
  TfrmSatPagosQuery& List() {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      auto& list = app.CreateForm<TfrmSatPagosQuery>();
      ApplyMenuFormSettings(list, FindMenuDispatchRow("frmSatPagosQuery")->Settings);
      return list;
    };
    d.NewSession();
    d.Page();
    auto* l = dynamic_cast<TfrmSatPagosQuery*>(d.ActiveForm());
    EXPECT_NE(l, nullptr);
    return *l;
  }
  TfrmSatPagosEdit& New() {
    List();
    const auto a = Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmSatPagosEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError << " " << Notices(a) << " "
                          << (d.ActiveForm() ? d.ActiveForm()->Name() : "");
    return *f;
  }
  // The datasets are opened and the rows reloaded before the select event, because that event
  // names a row by its key and the edit button then acts on the selected row.
  TfrmSatPagosEdit& Open(const std::string& id) {
    auto& list = List();
    list.KVRFormQuery.OpenDatasets();
    list.rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmSatPagosEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // The select event takes a page's position, so the component is first looked up among the pages.
  // A page that does not belong to these tabs fires nothing and reports nothing.
  void Tab(TIWTabs& tabs, Component& page) {
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) Fire(tabs.Name(), "select", std::to_string(i));
  }
  // The columns text goes into the SELECT as it is. Several columns come back as one string joined
  // with "|". Sorting by Id after Linea keeps the order stable even if two lines had the same
  // number.
  Rows Lines(const std::string& doc, const std::string& columns = "[Linea]") {
    return kit.Rows("SELECT " + columns + " FROM *database*.[sat_payments_detail] WHERE [sat_payment_id]='" + doc +
                    "' ORDER BY [Linea],[Id]");
  }
  std::string Cell(const std::string& sql) {
    const Rows r = kit.Rows(sql);
    return r.empty() ? std::string("<none>") : r[0];
  }
  // Reads the dialog's text and closes it without giving an answer. On a confirmation this means
  // neither yes nor no was chosen, so a test that wants an answer must fire the event again and
  // call Confirm.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  static std::string Notices(const EventAnswer& a) {
    std::string all;
    for (const auto& n : a.Notifications) all += (all.empty() ? "" : " | ") + n.Text;
    return all;
  }
  // Finds the download link in the answer's triggers. The marker "$/file/" is 7 characters long,
  // and the 32 characters after it are the key that TakeDownload expects. Without the marker there
  // was no download and the result is empty.
  std::optional<PreparedDownload> Download(const EventAnswer& a) {
    const auto p = a.Triggers.find("$/file/");
    if (p == std::string::npos) return std::nullopt;
    return d.App().TakeDownload(a.Triggers.substr(p + 7, 32));
  }

  // The kit must stay declared before the driver: members are built in declaration order and
  // destroyed in reverse, and d is constructed from kit.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(SatPagosTest, NewDocumentsAreNumberedPerCompanyAndStoredAtOnce) {
  auto& f = New();
  const std::string first = FieldText(f.dataset1, "Id");
  EXPECT_EQ(Cell("SELECT [Serie],[Numero],[Status],[Company] FROM *database*.[sat_payments_master] WHERE [Id]='" +
                 first + "'"),
            "PA|1|0|c1")
      << "stored before any save";
  EXPECT_NE(Cell("SELECT [FechaEmision] FROM *database*.[sat_payments_master] WHERE [Id]='" + first + "'"), "");
  // The counter holds the last number given out, not the next one: it reads 1 after document 1 and
  // 2 after document 2. Comparing the whole result also fails if the company gets a second counter
  // row.
  EXPECT_EQ(kit.Rows("SELECT [Sat_Payments] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"1"});
  d.Set("ediNumOperacion", "OP-1");  // a change: back keeps the document
  Fire("btnToolBarPost", "click");
  auto& g = New();
  EXPECT_EQ(FieldText(g.dataset1, "Numero"), "2");
  EXPECT_EQ(kit.Rows("SELECT [Sat_Payments] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"2"})
      << "one counter row for the company";
}

TEST_F(SatPagosTest, CancellationFollowsTheStoredStatusOnTheDocumentAndItsStampedRow) {
  // Without a stamped row, 0 and 9 go to 75. At 72 the document and its row both go to 15. At 10
  // and 75 both keep their status.
  const struct {
    int from, document;
    const char* cfdi;  // the stamped row's status after, "" when it has none
  } cases[] = {{0, 75, ""}, {9, 75, ""}, {72, 15, "15"}, {10, 10, "10"}, {75, 75, "75"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "pay" + std::to_string(++n);
    Doc(id, c.from);
    // Tests the first character of the text, so "" means no register row is inserted and none is
    // checked further down.
    if (*c.cfdi) {
      kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Id],[Status],"
               "[Unique_Id]) VALUES ('s" +
               id + "','c1','ECfdi33Pa','" + id + "'," + std::to_string(c.from) + ",'UNQ-" + id + "')");
    }
    Open(id);
    // At 10 and 75 the toolbar may not offer it at all: nothing changes either way.
    if (d.Fire("btnToolBarCancel", "click").Status == 200) d.Confirm(true);
    EXPECT_EQ(Cell("SELECT [Status] FROM *database*.[sat_payments_master] WHERE [Id]='" + id + "'"),
              std::to_string(c.document))
        << c.from;
    // The user and the folio may be written only when the status really moves. The third case goes
    // from 72 to 15, so its row must carry UNQ-pay3 as Cancel_Folio. At 10 and 75 both columns
    // must stay empty.
    const bool moved = c.document != c.from;
    EXPECT_EQ(Cell("SELECT [Cancel_User_Id] FROM *database*.[sat_payments_master] WHERE [Id]='" + id + "'"),
              moved ? kit.Session().UserId() : "")
        << c.from;
    if (*c.cfdi) {
      EXPECT_EQ(
          Cell("SELECT [Status],[Cancel_Folio] FROM *database*.[electronic_invoice] WHERE [Id]='s" +
               id + "'"),
          std::string(c.cfdi) + "|" + (moved ? "UNQ-" + id : ""))
          << c.from;
    }
  }
}

TEST_F(SatPagosTest, ACancellationWithItsRegisterRowIsAllOrNothing) {
  Doc("pay1", 72);
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Id],[Status],[Unique_Id]) "
           "VALUES ('s1','c1','ECfdi33Pa','pay1',72,'UNQ-1')");
  testkit::TAllOrNothing e;
  e.Tables = {"sat_payments_master", "electronic_invoice"};
  // Open starts a new session, so the user session is taken from the driver's application after
  // it. A session fetched earlier would not be the one the cancellation runs in.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("pay1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarCancel"); };
  testkit::AllOrNothing(kit, e);
  // In the end both tables must show the finished cancellation: status 15 on each, the user on the
  // document and the row's own Unique_Id as its folio.
  EXPECT_EQ(Cell("SELECT [Status],[Cancel_User_Id] FROM *database*.[sat_payments_master] WHERE [Id]='pay1'"),
            "15|" + kit.Session().UserId());
  EXPECT_EQ(Cell("SELECT [Status],[Cancel_Folio] FROM *database*.[electronic_invoice] WHERE [Id]='s1'"), "15|UNQ-1");
}

TEST_F(SatPagosTest, LinesTakeTheNumberAfterTheHighestStoredAndQuitarAsksForARow) {
  Doc("pay1", 0);
  auto& f = Open("pay1");
  for (int i = 0; i < 3; ++i) Fire("btnInsertItems", "click");
  EXPECT_EQ(Lines("pay1"), (Rows{"1", "2", "3"}));
  EXPECT_EQ(Lines("pay1", "[electronic_invoice_id]"), (Rows{"", "", ""})) << "no CFDI until one is picked";
  Tab(f.tabsItems, *f.tabsItems.Pages()[0]);
  Fire("btnDeleteItems", "click");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  Fire("gridItems", "select",
       Cell("SELECT [Id] FROM *database*.[sat_payments_detail] WHERE [sat_payment_id]='pay1' AND [Linea]=1"));
  Fire("btnDeleteItems", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Lines("pay1"), (Rows{"2", "3"}));
  Fire("btnInsertItems", "click");
  EXPECT_EQ(Lines("pay1"), (Rows{"2", "3", "4"})) << "never the count plus one, which repeats 3";
}

TEST_F(SatPagosTest, TheBalanceLeftFollowsEachChangeOfEitherAmount) {
  Doc("pay1", 0);
  Line("pay1", 1, "e1");
  auto& f = Open("pay1");
  // The balance is the first amount minus the second. It may go below zero, as 1000 - 1200 = -200
  // shows, and an empty previous balance counts as zero, so paying 250 leaves -250.
  const struct {
    const char *before, *paid, *left;
  } cases[] = {{"1000", "400", "600"}, {"1000", "1200", "-200"}, {"", "250", "-250"}};
  for (const auto& c : cases) {
    // The three cases reuse one line, and the save at the end of each round closes the edit, so
    // the line is selected and put into edit again every time.
    Fire("gridItems", "select", "pay1l1");
    Fire("btnEdit", "click");
    d.Set("ediSaldoAnt", c.before);
    Fire("ediSaldoAnt", "change");
    d.Set("ediImpPagado", c.paid);
    Fire("ediImpPagado", "change");
    // Both the shown and the stored text are parsed as money and printed without decimals, so the
    // result does not depend on how many decimals the field or the column returns.
    TKVRMoney4 shown;
    ASSERT_TRUE(TKVRMoney4::TryParse(FieldText(f.datasetPaymentsDetail, "ImpSaldoInsoluto"), shown));
    EXPECT_EQ(shown.ToString(0), c.left) << c.before << " - " << c.paid;
    Fire("btnToolBarPost", "click");
    TKVRMoney4 stored;
    ASSERT_TRUE(TKVRMoney4::TryParse(Lines("pay1", "[ImpSaldoInsoluto]")[0], stored));
    EXPECT_EQ(stored.ToString(0), c.left) << "stored with the save";
  }
}

TEST_F(SatPagosTest, ThePaymentAndTheLinesAmountsTakeOnlyAmounts) {
  Doc("pay1", 0);
  Line("pay1", 1, "e1");
  kit.Exec("UPDATE *database*.[sat_payments_master] SET [Monto]=5 WHERE [Id]='pay1'");
  kit.Exec("UPDATE *database*.[sat_payments_detail] SET [ImpSaldoAnt]=7,[ImpPagado]=3 WHERE [Id]='pay1l1'");
  Open("pay1");
  // (Compared in cents: MariaDB keeps the columns' decimals.)
  auto stored = [&] {
    return Cell("SELECT ROUND(M.[Monto]*100),ROUND(D.[ImpSaldoAnt]*100),ROUND(D.[ImpPagado]*100) FROM "
                "*database*.[sat_payments_master] M, *database*.[sat_payments_detail] D WHERE M.[Id]='pay1' AND "
                "D.[Id]='pay1l1'");
  };
  const struct {
    const char *box, *caption, *held;
    bool line;
  } boxes[] = {{"ediMonto", "Monto", "5", false},
               {"ediSaldoAnt", "Imp. Saldo Ant.", "7", true},
               {"ediImpPagado", "Imp. Pagado", "3", true}};
  for (const auto& b : boxes) {
    // Monto belongs to the document and can be typed at once. The other two boxes belong to a
    // line, which has to be selected and in edit first.
    if (b.line) {
      Fire("gridItems", "select", "pay1l1");
      Fire("btnEdit", "click");
    }
    einvoicetest::ExpectMoneyBoxRefusals(d, b.box, b.caption, b.held, stored, "500|700|300");
  }
  // Outer spaces and thousands separators are accepted: " 1,500.50 " is stored as 1500.50, which
  // is 150050 in cents.
  d.Set("ediMonto", " 1,500.50 ");
  Fire("btnToolBarPost", "click");
  Fire("gridItems", "select", "pay1l1");
  Fire("btnEdit", "click");
  d.Set("ediSaldoAnt", "2,000.01");
  d.Set("ediImpPagado", "1,500.50");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(stored(), "150050|200001|150050");
}

TEST_F(SatPagosTest, TheLookupOffersTheCustomersStampedCfdiOrAnyReceiverWithThirdParties) {
  const struct {
    const char* contact;
    int tercero;
    // For cli1 the customer's rows e4 and e5 drop out by status and ex by company, while statuses
    // 1 and 70 stay. Payment CFDI are offered too, hence p1. With third parties the receiver no
    // longer matters, which adds e3, e6 and p2, but the status and company limits still hold.
    std::set<std::string> listed;
  } cases[] = {{"cli1", 0, {"e1", "e2", "p1"}},
               {"cli1", 1, {"e1", "e2", "e3", "e6", "p1", "p2"}},
               {"q1", 0, {"e6"}}};  // a quote in the RFC stays a value
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "pay" + std::to_string(++n);
    Doc(id, 0, c.contact, c.tercero);
    Line(id, 1, "");
    auto& f = Open(id);
    Fire("gridItems", "select", id + "l1");
    Fire("btnEdit", "click");
    Fire("selectUUID", "click");
    auto* list = dynamic_cast<TfrmEInvoiceQuery*>(d.ActiveForm());
    ASSERT_NE(list, nullptr) << "the register opens to pick from";
    d.Page();
    list->KVRFormQuery.OpenDatasets();
    std::set<std::string> ids;
    // Walks the whole dataset, so the comparison does not depend on which rows the grid happens to
    // show.
    for (list->dataset0.First(); !list->dataset0.Eof(); list->dataset0.Next())
      ids.insert(FieldText(list->dataset0, "Id"));
    EXPECT_EQ(ids, c.listed) << c.contact << " tercero " << c.tercero;
    if (n == 1) {
      // The choice comes back into the line with its labels.
      list->rows.Reload();
      Fire("gridDataQuery", "select", "e2");
      Fire("gridDataQuery", "btn", "select");
      // The editor stays in place beneath the register, so the reference f is still valid and the
      // choice must return to that same form.
      ASSERT_EQ(d.ActiveForm(), &f);
      EXPECT_EQ(FieldText(f.datasetPaymentsDetail, "electronic_invoice_id"), "e2");
      EXPECT_EQ(FieldText(f.datasetTransactionsLabels, "Moneda"), "USD");
      EXPECT_FALSE(f.ediTipoCambioDR.ReadOnly) << "a USD CFDI on a MXN payment takes its rate";
      Fire("btnToolBarPost", "click");
      EXPECT_EQ(Lines(id, "[electronic_invoice_id]"), Rows{"e2"});
    }
  }
}

TEST_F(SatPagosTest, TurningThirdPartiesOffAsksAndNoKeepsTheLinesAndTheFlag) {
  Doc("pay1", 0, "cli1", 1);
  Line("pay1", 1, "e3");
  Line("pay1", 2, "e1");
  Open("pay1");
  d.SetChecked("chkInventory", false);
  Fire("chkInventory", "click");
  // Alert closes the question unanswered, so the box is cleared and clicked again below to answer
  // No, and once more to answer Yes.
  EXPECT_EQ(Alert(), "¿Quitar todas las partidas del documento?");
  d.SetChecked("chkInventory", false);
  Fire("chkInventory", "click");
  ASSERT_EQ(d.Confirm(false).Status, 200);
  EXPECT_EQ(Lines("pay1"), (Rows{"1", "2"})) << "No deletes nothing";
  EXPECT_EQ(Cell("SELECT [Tercero] FROM *database*.[sat_payments_master] WHERE [Id]='pay1'"), "1");
  EXPECT_TRUE(d.Get<TIWCheckBox>("chkInventory").Checked);
  d.SetChecked("chkInventory", false);
  Fire("chkInventory", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Lines("pay1").empty());
  EXPECT_EQ(Cell("SELECT [Tercero] FROM *database*.[sat_payments_master] WHERE [Id]='pay1'"), "0");
  // Turning the flag on asks nothing: no Confirm follows, and the flag is stored by the click
  // itself, without a save.
  d.SetChecked("chkInventory", true);
  Fire("chkInventory", "click");
  EXPECT_EQ(Cell("SELECT [Tercero] FROM *database*.[sat_payments_master] WHERE [Id]='pay1'"), "1");
}

TEST_F(SatPagosTest, AtStatusTenNothingChangesButTheCancellation) {
  Doc("pay1", 10);
  Line("pay1", 1, "e1");
  auto& f = Open("pay1");
  EXPECT_FALSE(f.btnInsertItems.Enabled);
  EXPECT_FALSE(f.btnDeleteItems.Enabled);
  // These events go through d.Fire because a disabled control may refuse them. Either outcome is
  // accepted as long as the tables stay as they were.
  d.Fire("btnInsertItems", "click");
  d.Fire("gridItems", "select", "pay1l1");
  d.Fire("btnDeleteItems", "click");
  // If a question does appear it is answered with yes, so a deletion that was still possible would
  // really happen and show in the line count.
  if (d.App().Dialog()) d.Confirm(true);
  Tab(f.tabsPager, f.tabTerceros);
  d.Fire("GridRelacionados", "btn", "add");
  EXPECT_EQ(Lines("pay1"), Rows{"1"});
  // On an open document, merely visiting the third parties' page creates its row. At status 10 the
  // visit must leave the table empty.
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_payments_master_por_cuenta_de_terceros]"), "0");
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_payments_master_cfdirelacionados]"), "0");
  EXPECT_EQ(Cell("SELECT [Status] FROM *database*.[sat_payments_master] WHERE [Id]='pay1'"), "10");
}

TEST_F(SatPagosTest, ALineNamingAnotherCompanysCfdiIsRefused) {
  Doc("pay1", 0);
  Line("pay1", 1, "e1");
  auto& f = Open("pay1");
  Fire("gridItems", "select", "pay1l1");
  Fire("btnEdit", "click");
  ASSERT_TRUE(IsEditing(f.datasetPaymentsDetail));
  // The lookup does not list ex, which belongs to c2, so the value is written straight into the
  // dataset. This leaves the check made on saving as the only one that can stop it.
  f.datasetPaymentsDetail.FieldByName("electronic_invoice_id").SetAsString("ex");  // a forged post
  const auto a = Fire("btnToolBarPost", "click");
  // The refusal arrives as a notification on an answer that still has status 200, so the text has
  // to be checked as well as the stored line.
  EXPECT_NE(Notices(a).find("no es de la empresa"), std::string::npos) << Notices(a);
  EXPECT_EQ(Lines("pay1", "[electronic_invoice_id]"), Rows{"e1"});
}

TEST_F(SatPagosTest, RelatedCfdiAreTheCustomersPaymentCfdiAndThirdPartiesOneRow) {
  Doc("pay1", 0);
  auto& f = Open("pay1");
  Tab(f.tabsPager, f.tabRelacionados);
  Fire("GridRelacionados", "btn", "delete");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  // Adding stores the row at once, selects it and moves to its CFDI page, where the lookup is. The
  // next checks follow these three effects.
  Fire("GridRelacionados", "btn", "add");
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_payments_master_cfdirelacionados] WHERE "
                 "[sat_payments_id]='pay1' AND [company]='c1'"),
            "1");
  EXPECT_FALSE(f.GridRelacionados.SelectedKey.empty());
  EXPECT_EQ(f.tabsRelacionados.Pages()[static_cast<size_t>(f.tabsRelacionados.ActivePage)]->GetText("Caption"),
            "CFDI");
  // The seeded UUIDs start with "UUID", so the term matches every register row and only the
  // lookup's own filters narrow the result. p2 falls out by customer, px by company and the e rows
  // by type.
  d.Set("ddwCfdiRelacionado.$term", "UUID");
  Fire("ddwCfdiRelacionado", "search");
  std::set<std::string> offered;
  for (const auto& i : d.Get<TIWCGDropDownDataLink>("ddwCfdiRelacionado").Items)
    if (!i.Value.empty()) offered.insert(i.Value);
  EXPECT_EQ(offered, std::set<std::string>{"p1"}) << "payment CFDI of the company and the customer only";
  d.Set("ddwCfdiRelacionado", "p1");
  Fire("ddwCfdiRelacionado", "change");
  // Going back to the first page is enough to store the choice: the row is read from the database
  // next, with no save in between.
  Tab(f.tabsRelacionados, *f.tabsRelacionados.Pages()[0]);
  EXPECT_EQ(Cell("SELECT [electronic_invoice_id] FROM *database*.[sat_payments_master_cfdirelacionados]"), "p1");
  ASSERT_FALSE(f.datasetCfdiRelacionados.IsEmpty());
  EXPECT_EQ(FieldText(f.datasetCfdiRelacionados, "Receptor"), "Receptor p1");
  EXPECT_EQ(FieldText(f.datasetCfdiRelacionados, "Moneda"), "MXN");

  // The first visit creates the third parties' row and the second must find it again, so two
  // rounds still leave one row.
  for (int i = 0; i < 2; ++i) {
    Tab(f.tabsPager, f.tabTerceros);
    Tab(f.tabsPager, f.tabPayment);
  }
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM *database*.[sat_payments_master_por_cuenta_de_terceros] WHERE "
                 "[sat_payments_id]='pay1'"),
            "1");
  Tab(f.tabsPager, f.tabTerceros);
  d.Set("ediTer_rfc", "TER010101AAA");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Cell("SELECT [rfc] FROM *database*.[sat_payments_master_por_cuenta_de_terceros]"), "TER010101AAA");
}

TEST_F(SatPagosTest, TheStampedCfdiIsHandedOutAtSeventyOrSeventyFiveOnly) {
  const struct {
    int status;
    bool open;
  } cases[] = {{70, true}, {75, true}, {72, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "pay" + std::to_string(++n), row = "k7m2q9r4t" + std::to_string(n);
    // The document is at 70 in every case and only the register row's status changes, which shows
    // that the buttons follow the stamped row and not the document.
    Doc(id, 70);
    kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Id],[Status],[XML]) "
             "VALUES ('" +
             row + "','c1','ECfdi33Pa','" + id + "'," + std::to_string(c.status) + ",'<cfdi:Comprobante/>')");
    auto& f = Open(id);
    EXPECT_EQ(f.btnDownloadXML.Enabled, c.open) << c.status;
    EXPECT_EQ(f.btnSendEMail.Enabled, c.open) << c.status;
    EXPECT_EQ(f.btnDownloadPDF.ImageFile, c.open ? "files/_toolbar_pdf.png" : "files/_toolbar_pdf_d.png");
    Tab(f.tabsPager, f.tabSAT);
    // At 72 the button is disabled and the event may be refused, so d.Fire is used and the missing
    // download is the result that counts. The ASSERT after it also guards the reads through got.
    const auto got = Download(d.Fire("btnDownloadXML", "click"));
    ASSERT_EQ(got.has_value(), c.open) << c.status;
    if (!c.open) continue;
    EXPECT_EQ(got->FileName, "XML" + row + ".zip");
    EXPECT_EQ(got->ContentType, "application/zip");
    // A zip archive keeps its entry names as plain, uncompressed text, so the name can be searched
    // for in the raw bytes without unpacking.
    EXPECT_NE(got->Content.find("XML" + row + ".xml"), std::string::npos) << "its one entry";
  }
  // Without a stamped row everything is off.
  Doc("pay9", 0);
  auto& f = Open("pay9");
  EXPECT_FALSE(f.btnDownloadPDF.Enabled);
  Tab(f.tabsPager, f.tabSAT);
  EXPECT_FALSE(Download(d.Fire("btnDownloadXML", "click")).has_value());
}

TEST_F(SatPagosTest, TheListShowsTheCompanysDocumentsHighestNumberFirstAndTheCurrencyRule) {
  // x has the highest number, 9, but belongs to c2, so it would lead the list if the company
  // filter failed. The insertion order a, b, c differs from the expected b, c, a, so the sorting
  // is really tested. FormaDePagoP is left out on purpose for the label check at the end.
  kit.Exec("INSERT INTO *database*.[sat_payments_master] ([Id],[Company],[Status],[Numero],[MonedaP]) VALUES "
           "('a','c1',0,1,'MXN'),('b','c1',0,3,'USD'),('c','c1',0,2,'MXN'),('x','c2',0,9,'MXN')");
  auto& list = List();
  list.KVRFormQuery.OpenDatasets();
  Rows ids;
  for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next()) ids.push_back(FieldText(list.dataset0, "Id"));
  EXPECT_EQ(ids, (Rows{"b", "c", "a"}));
  auto& f = Open("b");
  EXPECT_FALSE(f.ediTipoCambioP.ReadOnly) << "a payment in dollars takes its rate";
  auto& g = Open("a");
  EXPECT_TRUE(g.ediTipoCambioP.ReadOnly);
  EXPECT_EQ(FieldText(g.dataset1Labels, "FormaPago"), "-") << "no payment form: an empty label";
}

}  // namespace
}  // namespace kvr
