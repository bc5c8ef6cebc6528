// The expense reports on the forms test kit, on SQLite and on the test
// MariaDB: the company's numbering (also from two sessions at once), the
// lines numbered after the highest one, the exact total, the frozen report
// from Status 10, the cancellation by status, a failure midway that stores
// nothing, and the receipts' upload against the back-end stand-in (a PDF, a
// 3.2, an accepted 3.3, its refusals and duplicates).
#include "documents/formExpensesEdit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <thread>

#include "core/foundation/KVR.JWT.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.Rest.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRDocumentsForms.h"
#include "documents/formExpensesQuery.h"
#include "standins/KVRTestCfdi.h"
#include "standins/StandinProcess.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/MoneyInputCases.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;
namespace fs = std::filesystem;
namespace tc = testcfdi;

// Common ground of the tests: each one gets its own kit and driver, a company "c1" to work in and
// a company "c2" whose data must stay out of sight. The helpers act through page events where the
// form is being tested and through SQL where a given state is needed.
class ExpensesTest : public ::testing::Test {
 protected:
  // The signers are shared by all tests of a suite. The derived upload suite inherits this pair of
  // functions, so it creates and deletes its own signers, and no test may keep a pointer beyond
  // its suite.
  static void SetUpTestSuite() {
    FSupplier = new tc::TTestSigner(tc::TTestSigner::Generate("DEN020202CD2", "Distribuidora del Norte"));
    FProvider = new tc::TTestSigner(tc::TTestSigner::Generate("SAT970701NN3", "Proveedor de prueba"));
  }
  static void TearDownTestSuite() {
    delete FSupplier;
    delete FProvider;
  }
  void SetUp() override {
    // GTEST_SKIP leaves only this function, so a derived SetUp has to ask IsSkipped itself before
    // it goes on.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
        "('c1','c1','Empresa Demo','EKU9003173C9'),('c2','c2','Otra','AAA010101AAA')");
    // Only p1 fits the person's list: p2 lacks the expenses role and px belongs to the other
    // company. In the same way i1 is an expense item and i2 is not.
    kit.Exec(
        "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Role_Expenses]) VALUES "
        "('p1','c1','María López',1),('p2','c1','Proveedor sin gastos',0),('px','c2','María ajena',1)");
    kit.Exec(
        "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],[Item_Expenses]) VALUES "
        "('i1','c1','GAS-01','Viáticos',1),('i2','c1','PROD-01','Producto',0)");
    kit.Letters("frmExpensesQuery", "AEIDFVCRX");
    kit.Letters("frmExpensesEdit", "AEIDFVCRX");
  }

  // For events that must be accepted. Where a refusal is expected or allowed, the tests call
  // d.Fire directly and judge the answer themselves.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  TfrmExpensesQuery& List() {
    // The list is opened once and the pointer kept. A test that starts over in another session
    // must reset it to nullptr first.
    if (!list) list = &kit.OpenList<TfrmExpensesQuery>(d);
    return *list;
  }
  TfrmExpensesEdit& New() {
    List();
    // Goes through the list's own button, so the report is numbered and stored just as for a user.
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmExpensesEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  TfrmExpensesEdit& Open(const std::string& id) {
    List();
    // The reports are inserted by SQL, possibly after the list was opened, so it must read them
    // again before a row can be selected by its id.
    list->KVRFormQuery.OpenDatasets();
    list->rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmExpensesEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  void Report(const std::string& id, int status, const std::string& number = "90") {
    // The total is stored as 0 whatever lines are added later, so a test can tell whether ItemCalc
    // has run on the report.
    kit.Exec("INSERT INTO *database*.[expenses_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Status],"
             "[User_Id],[Total_Amount]) VALUES ('" +
             id + "','c1','EX'," + number + ",'2030-03-10 10:00:00'," + std::to_string(status) + ",'p1',0)");
  }
  void Line(const std::string& report, int line, const std::string& amount) {
    kit.Exec("INSERT INTO *database*.[expenses_detail] ([Id],[Expenses_Id],[Company],[Line],[Item_Id],[Amount]) "
             "VALUES ('" + report + "l" + std::to_string(line) + "','" + report + "','c1'," + std::to_string(line) +
             ",'i1'," + amount + ")");
  }
  void Tab(const std::string& page) {
    auto& tabs = d.Get<TIWTabs>("tabsPager");
    // The select event takes a position, so the page's name is turned into its index. An unknown
    // name fires nothing.
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == page) Fire("tabsPager", "select", std::to_string(i));
  }
  void Details() { Tab("tabDetails"); }
  // Page 0 is the grid and page 1 the line's form. Going to 0 is also what stores the edited line
  // and recalculates the total.
  void LineTab(int page) { Fire("tabsItems", "select", std::to_string(page)); }
  // A stored amount as its exact text ("10.7500" and "10.75" alike).
  static std::string Exact(const std::string& text) {
    TKVRMoney4 m;
    // A text that is no amount comes back unchanged, so a failed comparison shows what was really
    // stored.
    return TKVRMoney4::TryParse(text, m) ? m.ToText() : text;
  }
  std::string Total(const std::string& id) {
    const Rows r = kit.Rows("SELECT [Total_Amount] FROM *database*.[expenses_master] WHERE [Id]='" + id + "'");
    // A report that does not exist gives a word no total can equal, instead of an empty string.
    return r.empty() ? "missing" : Exact(r[0]);
  }
  Rows LineNumbers(const std::string& id) {
    return kit.Rows("SELECT [Line] FROM *database*.[expenses_detail] WHERE [Expenses_Id]='" + id +
                    "' ORDER BY [Line]");
  }
  std::string Alert() {
    // Reading also closes the dialog, so a second call returns an empty text unless a new one was
    // raised.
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

  static tc::TTestSigner *FSupplier, *FProvider;
  // Declared before the driver, which is built from it: members are created in this order and
  // destroyed in reverse.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
  TfrmExpensesQuery* list = nullptr;
};
tc::TTestSigner* ExpensesTest::FSupplier = nullptr;
tc::TTestSigner* ExpensesTest::FProvider = nullptr;

TEST_F(ExpensesTest, NewReportsAreNumberedOneThenTwoStoredAtOnce) {
  for (const char* number : {"1", "2"}) {
    auto& f = New();
    const std::string id = f.KVRFormEdit.CurrentId;
    // The row is checked before any Save, which shows that opening a new report already stores it
    // with its number.
    EXPECT_EQ(kit.Rows("SELECT [Type_Code],[Number],[Status],[Company] FROM *database*.[expenses_master] WHERE "
                       "[Id]='" + id + "'"),
              Rows{std::string("EX|") + number + "|0|c1"});
    EXPECT_FALSE(FieldText(f.dataset1, "DateTime").empty());
    // The counter holds the last number given, not the next one: after the first report it is 1.
    EXPECT_EQ(kit.Rows("SELECT [Company],[Expenses] FROM *database*.[next_numbers]"), Rows{std::string("c1|") + number});
    // Save of a report without lines: the total is 0.
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Total(id), "0");
    // Leaves the form so that the next round starts from the list again. The saved report stays,
    // and the second one gets number 2.
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(ExpensesTest, ParallelSessionsNeverShareANumber) {
  // Four sessions with five reports each must take 20 different numbers from one counter.
  constexpr int kSessions = 4, kEach = 5;
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmExpensesQuery>(); };
  // Holds each thread until all four have their session and page ready, so that the adding really
  // overlaps and is not spread out by the setup.
  std::latch start(kSessions);
  std::vector<std::vector<std::string>> numbers(kSessions);
  // Each thread writes only to its own slot of the two vectors, so no lock is needed, and the
  // checks are left to the main thread after the joins.
  std::vector<std::string> failures(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      HeadlessDriver own{kit};
      own.NewSession();
      own.Page();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        auto a = own.Fire("gridDataQuery", "btn", "add");
        auto* f = dynamic_cast<TfrmExpensesEdit*>(own.ActiveForm());
        if (a.Status != 200 || !f) {
          failures[k] = "add: " + a.Error;
          return;
        }
        numbers[k].push_back(FieldText(f->dataset1, "Number"));
        own.Fire("btnToolBarBack", "click");
      }
    });
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(failures[k], "") << k;
    all.insert(numbers[k].begin(), numbers[k].end());
  }
  // A set drops duplicates, so a size of 20 means that no number was given twice and that none is
  // missing from the count.
  EXPECT_EQ(all.size(), static_cast<size_t>(kSessions * kEach));
  // One counter row; the reports left untouched went with their back, their numbers not given again.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*), MAX([Expenses]) FROM *database*.[next_numbers]"), Rows{"1|20"});
}

TEST_F(ExpensesTest, LinesFollowTheHighestNumberAndTheTotalIsTheExactSum) {
  auto& f = New();
  const std::string id = f.KVRFormEdit.CurrentId;
  Details();
  for (int i = 0; i < 3; ++i) {
    Fire("gridItems", "btn", "add");
    // Back to the grid after each new line, which stores it and clears the selection before the
    // next is added.
    LineTab(0);
  }
  EXPECT_EQ(LineNumbers(id), (Rows{"1", "2", "3"}));
  // Line 2 goes; the next is 4, never a second 3.
  auto& grid = d.Get<TIWGrid>("gridItems");
  ASSERT_EQ(grid.Source->RowCount(), 3u);
  Fire("gridItems", "select", grid.Source->RowKey(1));
  Fire("gridItems", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  Fire("gridItems", "btn", "add");
  EXPECT_EQ(LineNumbers(id), (Rows{"1", "3", "4"}));
  // The new line is edited on "Detalle Gasto"; back on the grid the total follows.
  EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 1);
  // The new line must be the dataset's current one as well, or the amount typed next would land on
  // another line.
  EXPECT_EQ(FieldText(f.datasetItems, "Line"), "4");
  d.Set("ediAmount", "10.5");
  d.Set("ddwItem", "i1");
  LineTab(0);
  Fire("gridItems", "select", grid.Source->RowKey(0));
  Fire("gridItems", "btn", "edit");
  d.Set("ediAmount", "0.25");
  LineTab(0);
  EXPECT_EQ(Total(id), "10.75");
  EXPECT_EQ(Exact(kit.Rows("SELECT [Amount] FROM *database*.[expenses_detail] WHERE [Line]=4")[0]), "10.5");
  // Delete without a chosen row: the alert.
  Fire("gridItems", "btn", "delete");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  // Save calculates the total again from the same lines and must arrive at the same amount.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Total(id), "10.75");
}

// A line's amount takes only an amount: the refusal says what is wrong with
// the typed text, and neither the line nor the total changes.
TEST_F(ExpensesTest, ALinesAmountTakesOnlyAnAmount) {
  auto& f = New();
  const std::string id = f.KVRFormEdit.CurrentId;
  Details();
  Fire("gridItems", "btn", "add");
  d.Set("ediAmount", "10.5");
  d.Set("ddwItem", "i1");
  LineTab(0);
  // An ASSERT, because the loop below compares with this starting amount.
  ASSERT_EQ(Total(id), "10.5");
  auto& grid = d.Get<TIWGrid>("gridItems");
  Fire("gridItems", "select", grid.Source->RowKey(0));
  Fire("gridItems", "btn", "edit");
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set("ediAmount", typed);
    // Save is the event that carries the typed text. It goes through d.Fire because only the
    // notice and the stored values matter, not the answer's status.
    const EventAnswer a = d.Fire("btnToolBarPost", "click");
    EXPECT_EQ(Notices(a), "Error: importe no válido en Importe: " + why) << typed;
    EXPECT_EQ(Exact(kit.Rows("SELECT [Amount] FROM *database*.[expenses_detail] WHERE [Expenses_Id]='" + id + "'")[0]),
              "10.5")
        << typed;
    EXPECT_EQ(Total(id), "10.5") << typed;
    // Clears a dialog left by the refusal so that the next text is tried on a free page.
    d.App().CloseDialog();
  }
  // A thousands separator is accepted as part of an amount. It also shows that the line can still
  // be edited after all the refusals.
  d.Set("ediAmount", "1,500.25");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Total(id), "1500.25");
}

TEST_F(ExpensesTest, FromStatusTenNothingOfTheLinesOrTheTotalChanges) {
  Report("r1", 10);
  Line("r1", 1, "5");
  Line("r1", 2, "7");
  auto& f = Open("r1");
  Details();
  // Whether the event is refused or simply does nothing is left open; what counts is that the
  // lines stay the same.
  d.Fire("gridItems", "btn", "add");
  EXPECT_EQ(LineNumbers("r1"), (Rows{"1", "2"}));
  auto& grid = d.Get<TIWGrid>("gridItems");
  ASSERT_EQ(grid.Source->RowCount(), 2u);
  Fire("gridItems", "select", grid.Source->RowKey(0));
  d.Fire("gridItems", "btn", "delete");
  d.App().CloseDialog();
  EXPECT_EQ(LineNumbers("r1"), (Rows{"1", "2"}));
  // Edit only shows the line.
  Fire("gridItems", "select", grid.Source->RowKey(1));
  Fire("gridItems", "btn", "edit");
  EXPECT_EQ(d.Get<TIWTabs>("tabsItems").ActivePage, 1);
  // The form page opens at Status 10, but the line must not be in edit.
  EXPECT_FALSE(IsEditing(f.datasetItems));
  LineTab(0);
  d.Fire("btnToolBarPost", "click");
  // The lines add up to 5 + 7 = 12, so a total of 12 would mean that the sum was calculated and
  // written on a closed report.
  EXPECT_EQ(Total("r1"), "0") << "the stored total of a closed report stays";
}

TEST_F(ExpensesTest, CancellationByStatus) {
  const struct {
    int status;
    const char* after;
    // 0 and 9 go to 75 and 70 to 15 by the form's own step, which records no Cancel_User_Id. 72
    // has no step there, so the base cancellation takes it to 75 and records the user. A report
    // already at 75 is refused with 403 and keeps its status.
    bool cancelUser;
  } cases[] = {{0, "75", false}, {9, "75", false}, {70, "15", false}, {72, "75", true}, {75, "75", false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "r" + std::to_string(++n);
    Report(id, c.status, std::to_string(n));
    Open(id);
    auto a = d.Fire("btnToolBarCancel", "click");
    // A refused click raises no question, so the confirmation is only given when there is a dialog
    // to answer.
    if (d.App().Dialog()) d.Confirm(true);
    EXPECT_EQ(a.Status, c.status == 75 ? 403 : 200) << c.status << ": " << a.Error;
    d.App().CloseDialog();
    EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[expenses_master] WHERE [Id]='" + id + "'"), Rows{c.after})
        << c.status;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[expenses_master] WHERE [Id]='" + id +
                       "' AND [Cancel_User_Id] IS NOT NULL"),
              Rows{c.cancelUser ? "1" : "0"})
        << c.status;
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(ExpensesTest, ANewLineIsAllOrNothingAndSaysWhy) {
  std::string id;
  testkit::TAllOrNothing e;
  // The tables an added line could touch, directly or through the report, its numbering and the
  // log.
  e.Tables = {"expenses_master", "expenses_detail", "next_numbers", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    // Forgets the list kept from an earlier arrangement, so that New opens a fresh one instead of
    // using a form that may be gone.
    list = nullptr;
    id = New().KVRFormEdit.CurrentId;
    Details();
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Fire("gridItems", "btn", "add")); };
  testkit::AllOrNothing(kit, e);
  // `id` holds the report of the last arrangement; a single line with number 1 shows that failed
  // attempts left neither a row nor a gap in it.
  EXPECT_EQ(LineNumbers(id), Rows{"1"});
}

class ExpensesUploadTest : public ExpensesTest {
 protected:
  void SetUp() override {
    ExpensesTest::SetUp();
    if (IsSkipped()) return;
    const std::string dbIni = kit.TempDir() + "standin-db.ini";
    kit.WriteDbIni(dbIni);
    standin = std::make_unique<standin_testing::StandinProcess>("", dbIni);
    files = kit.TempDir() + "fixtures/";
    fs::create_directories(files);
  }
  TfrmExpensesEdit& OpenSigned(const std::string& id) {
    auto& f = Open(id);
    auto& s = kit.Data(d.App()).KVRUserSession();
    s.RestClient().SetHost(standin->Host());
    s.RestClient().SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(30000));
    const std::int64_t now = std::time(nullptr);
    s.RestClient().SetBearerToken(KVRJWTSignHS256(
        "{\"TokenType\":\"UserFrontEnd\",\"User\":\"ana\",\"UserId\":\"u1\",\"EntityDatabase\":" +
            JsonQuote(kit.EntityDatabase()) + ",\"CompanyId\":\"c1\",\"iat\":" + std::to_string(now) +
            ",\"exp\":" + std::to_string(now + 600) + "}",
        standin_testing::kTokenKey));
    // Opens the attachments page, where the upload control is used.
    Tab("tabAttachments");
    return f;
  }
  // The issuer's tax id is that of FSupplier, which seals the draft, and the receiver's is that of
  // company "c1". Each stamped call gets a new UUID, so uploading the same CFDI twice means
  // reusing the returned string, not calling this again.
  static std::string Cfdi(const std::string& folio, const std::string& version = "3.3", bool stamped = true) {
    tc::TCfdiDraft f;
    f.Version = version;
    f.Serie = "H";
    f.Folio = folio;
    // The date goes with the version: 3.3 gets one in 2026, and any other version one in 2016.
    f.Fecha = version == "3.3" ? "2026-11-03T10:15:00" : "2016-05-10T11:00:00";
    f.EmisorRfc = "DEN020202CD2";
    f.EmisorNombre = "Hotel del Norte";
    f.ReceptorRfc = "EKU9003173C9";
    f.ReceptorNombre = "Empresa Demo";
    f.Lines = {{"90111800", "1", "E48", "Servicio", "Hospedaje", "1500.00"}};
    const std::string sealed = tc::SealCfdi(tc::DraftXml(f), *FSupplier);
    return stamped ? tc::StampCfdi(sealed, tc::NewUUID(), f.Fecha, *FProvider) : sealed;
  }
  EventAnswer Upload(const std::string& name, const std::string& content) {
    // Closes what an earlier upload left, so that Alert afterwards speaks only of this one.
    d.App().CloseDialog();
    std::ofstream(files + name, std::ios::binary) << content;
    auto a = d.Upload("btnAttachmentsUpload", {{name, files + name, content.size()}});
    EXPECT_EQ(a.Status, 200) << a.Error;
    // No file of the upload stays on disk (the folders the uploads are made
    // under may).
    for (const auto& e : fs::recursive_directory_iterator(kit.Server.TempDirectory))
      if (!e.is_directory()) ADD_FAILURE() << "left in the temporary folder: " << e.path();
    return a;
  }
  Rows Attachment(const std::string& name) {
    // Gives type and description as one text, such as "cfdi|OK"; nothing after the bar means that
    // the file was not sent to the register. It looks only at report "r1", which the upload tests
    // all use.
    return kit.Rows("SELECT [File_Type],[Description] FROM *database*.[attachments] WHERE [Link_Id]='r1' AND "
                    "[File_Name]='" + name + "'");
  }
  std::unique_ptr<standin_testing::StandinProcess> standin;
  std::string files;
};

TEST_F(ExpensesUploadTest, ReceiptsAreKeptByKindAndACfdiEntersTheRegisterOnce) {
  Report("r1", 0);
  OpenSigned("r1");
  // A PDF and a 3.2: attached, nothing sent.
  Upload("ticket.pdf", "%PDF-1.4\n%%EOF\n");
  EXPECT_EQ(Attachment("ticket.pdf"), Rows{"std|"});
  Upload("viejo.xml", Cfdi("1", "3.2"));
  EXPECT_EQ(Attachment("viejo.xml"), Rows{"cfdi|"});
  // The old 3.2 counts as a CFDI for its type, yet the register must still be empty after it.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), Rows{"0"});
  // A 3.3 of the company: in the register, attached as "cfdi" with "OK".
  Upload("hotel.xml", Cfdi("2"));
  // An accepted CFDI raises no message at all.
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Attachment("hotel.xml"), Rows{"cfdi|OK"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), Rows{"1"});
  // An unstamped one: the back end's refusal, shown whole and kept as the description.
  Upload("sin-timbre.xml", Cfdi("3", "3.3", false));
  const std::string refusal = Alert();
  EXPECT_NE(refusal.find("timbrado"), std::string::npos) << refusal;
  // The same text has to appear in the dialog and in the row, and the type falls back from "cfdi"
  // to "std".
  EXPECT_EQ(Attachment("sin-timbre.xml"), Rows{"std|" + refusal});
}

TEST_F(ExpensesUploadTest, ACfdiOfALiveDocumentIsRefusedOneOfACancelledDocumentIsNot) {
  // Built once and uploaded three times, so each upload carries the same UUID.
  const std::string xml = Cfdi("7");
  Report("r1", 0);
  OpenSigned("r1");
  // The register's row comes first: find its id by inserting once.
  Upload("primero.xml", xml);
  const Rows ids = kit.Rows("SELECT [Id] FROM *database*.[electronic_invoice]");
  ASSERT_EQ(ids.size(), 1u);
  const struct {
    int status;
    const char* expected;
  } cases[] = {{10, "std|El comprobante ya esta incluido en otro documento = PI-12"}, {75, "cfdi|OK"}};
  int n = 0;
  for (const auto& c : cases) {
    // Removes the document of the previous round, because both use the ids "ps1" and "psl1".
    kit.Exec("DELETE FROM *database*.[purchases_sales_master]");
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail]");
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status]) VALUES "
             "('ps1','c1','PI',12," + std::to_string(c.status) + ")");
    // The line points to the register's row found above; this link is what makes the document hold
    // the CFDI.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
             "[SAT_Cfdi_Id]) VALUES ('psl1','c1','ps1',1,'" + ids[0] + "')");
    const std::string name = "otra" + std::to_string(++n) + ".xml";
    Upload(name, xml);
    EXPECT_EQ(Attachment(name), Rows{c.expected}) << c.status;
  }
}

TEST_F(ExpensesUploadTest, AnApprovedReportTakesNoReceipt) {
  Report("r1", 10);
  OpenSigned("r1");
  // A CFDI that would be accepted at Status 0, so only the report's status can be the reason it is
  // turned away.
  Upload("hotel.xml", Cfdi("9"));
  EXPECT_TRUE(Attachment("hotel.xml").empty());
  // The register is checked as well as the attachments: the refusal has to come before anything is
  // sent to the back end.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), Rows{"0"});
}

}  // namespace
}  // namespace kvr
