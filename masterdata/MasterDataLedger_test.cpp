// The ledger and finance catalogues through the headless driver, on SQLite
// and MariaDB: the account number unique per company on every path that
// writes it (also for two sessions at once), the typed SAT grouping code,
// the grouping exceptions by grouping type, the delete guards; currency
// labels, the tax mirror and its lists; the bank account's labels; one
// exchange rate per currency and day; the business units' visibility,
// sector links from both sides and their group-code catalogue.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/KVRMasterDataForms.h"
#include "masterdata/formBusinessUnits.h"
#include "masterdata/formCurrencies.h"
#include "masterdata/formCurrenciesExchanges.h"
#include "masterdata/formGLAccounts.h"
#include "masterdata/formGroupCodes.h"
#include "masterdata/formTreasuryOurAccounts.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// Drives the edit forms of the ledger and finance catalogues and compares alerts, labels and
// stored rows. SetUp grants the rights letters and inserts four accounts that many tests build on.
// A test adds its own rows, opens a record through its list, fires events and then reads the
// message or the tables. Races are tried with two drivers on the one kit, so that both sessions
// write to the same database. This text is a prefix, to which the delete guards' expected messages
// add the places where the record is used, while the two alerts after it are complete.
const std::string kGuard = "Error: El registro no puede ser borrado, se tiene información en: ";
const std::string kAccountTaken = "Error: La cuenta ya existe en el catálogo";
const std::string kRateTaken = "Error: El tipo de cambio ya re registró previamente";

// The partners' list stands in for the partner issue's, for the exception picker.
const TKVRMasterDataPair kPartnersPair{
    .QueryClass = "TfrmContactsLegalEntityQuery",
    .Catalogue = {.Table = "contacts_legal_entities",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Contactos",
                  .Columns = {{"Name", "Nombre"}},
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Name"}};
using TfrmTestPartnersQuery = TfrmMasterDataQueryOf<kPartnersPair>;

// Of two sessions saving the same at once, one saved and the other was
// refused: by the duplicate check or the unique index (the alert), or on
// SQLite, whose writers wait for each other, by the lock of the writer
// that came second.
bool OneSavedOneRefused(const std::vector<std::string>& alerts, const std::string& duplicate) {
  // One empty alert and one kAccountTaken give 1 and 1, so true. Two empty alerts mean that both
  // saved, and the answer is false. An alert with any other text counts for neither side and makes
  // it false too.
  int saved = 0, refused = 0;
  for (const auto& a : alerts) {
    if (a.empty()) ++saved;
    if (a == duplicate || a.find("database is locked") != std::string::npos) ++refused;
  }
  return saved == 1 && refused == 1;
}

// Holds the kit, a driver for the ordinary tests and the steps they have in common. Tests that
// need two sessions make further drivers on the same kit.
class LedgerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterMasterDataForms();
    RegisterForm<TfrmTestPartnersQuery>("TfrmContactsLegalEntityQuery");
  }
  static void TearDownTestSuite() { UnregisterFormClass("TfrmContactsLegalEntityQuery"); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // No super user signs in here, so the forms need their letters, including lists that are
    // opened just as pickers, such as the SAT currencies.
    for (const char* f :
         {"frmGLAccountsQuery", "frmGLAccountsEdit", "frmCurrenciesQuery", "frmCurrenciesEdit",
          "frmTaxesQuery", "frmTaxesEdit", "frmTreasuryOurAccountsQuery",
          "frmTreasuryOurAccountsEdit", "frmCurrenciesExchangesQuery", "frmCurrenciesExchangesEdit",
          "frmBusinessUnitsQuery", "frmBusinessUnitsEdit", "frmSectorsQuery", "frmSectorsEdit",
          "frmContactsLegalEntityQuery", "frmSATmonedaQuery", "frmGroupCodesQuery",
          "frmGroupCodesEdit"})
      kit.Letters(f, "AEID");
    // For these codes the Id equals the code. Expected values like "201.01" in Grouper_Id
    // therefore are ids that happen to read like what was typed.
    kit.Exec(
        "INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] "
        "([Id],[Codigo_agrupador],[Descripcion]) VALUES ('102.01','102.01','Bancos nacionales'),"
        "('201.01','201.01','Proveedores nacionales')");
    // Chosen for the tests below: a1 has grouping type 0, a3 type 2 and a4 type 4, while a2 lies
    // in c2 and holds 201.01, a number that is thus still free in c1.
    kit.Exec(
        "INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],"
        "[Grouper_Type]) VALUES ('a1','c1','102.01','Bancos',0),('a2','c2','201.01','Ajena',0),"
        "('a3','c1','105.01','Clientes',2),('a4','c1','156.01','Equipo',4)");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // The text of the open message, closed then; empty when none.
  std::string Alert() {
    // The text is copied before the dialog is closed. Reading also closes, so a second call gives
    // an empty text until something opens a new message.
    const auto* m = d.App().Dialog();
    const std::string text = m ? m->Text : std::string();
    if (m) d.App().CloseDialog();
    return text;
  }
  // A row of a list opened in its edit form, or a new one with an empty id.
  template <class TList>
  TfrmMasterDataEdit& Open(const std::string& id, HeadlessDriver* driver = nullptr) {
    // Without a driver of its own the call works on the fixture's. SaveInParallel passes one of
    // its two, so that each session gets its own form.
    HeadlessDriver& dr = driver ? *driver : d;
    kit.OpenList<TList>(dr);
    // The row must be selected before the edit button is fired, as the button works on the
    // selection. A new record needs none.
    if (!id.empty()) dr.Fire("gridDataQuery", "select", id);
    auto a = dr.Fire("gridDataQuery", "btn", id.empty() ? "add" : "edit");
    EXPECT_EQ(a.Status, 200) << id << ": " << a.Error;
    auto* f = dynamic_cast<TfrmMasterDataEdit*>(dr.ActiveForm());
    EXPECT_NE(f, nullptr) << id << ": " << kit.Data(dr.App()).FatalError;
    return *f;
  }
  void ShowTab(const std::string& name) {
    const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
    // The tab event wants a position, so the name is turned into one here and tests don't depend
    // on the order of the tabs. A name that isn't found fires nothing.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  std::vector<std::string> Listed(const std::string& grid = "gridDataQuery") {
    auto& g = d.Get<TIWGrid>(grid);
    std::vector<std::string> out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  std::vector<std::string> Offered(const std::string& dropDown) {
    // With an empty term the search offers the whole choice, so a test can also see what is
    // missing from it. Entries without a value are left out of the answer.
    d.Set(dropDown + ".$term", "");
    Fire(dropDown, "search");
    std::vector<std::string> out;
    for (const auto& i : d.Get<TIWCGDropDownDataLink>(dropDown).Items)
      if (!i.Value.empty()) out.push_back(i.Value);
    return out;
  }
  // Two sessions on the same new record of a list save it at once; each
  // answers the alert it met (empty when it saved).
  template <class TList>
  std::vector<std::string> SaveInParallel(
      const std::vector<std::pair<std::string, std::string>>& values) {
    // Both sessions are opened and filled one after the other. Just the save itself runs in
    // parallel, so neither has seen the other's record when it starts.
    HeadlessDriver drivers[2] = {HeadlessDriver(kit), HeadlessDriver(kit)};
    for (auto& dr : drivers) {
      Open<TList>("", &dr);
      for (const auto& [name, value] : values) {
        // A drop-down offers its rows once searched.
        if (name.rfind("ddw", 0) == 0) {
          // The search must come before the value is set, because a drop-down takes its choice
          // from the rows it has been offered.
          dr.Set(name + ".$term", "");
          dr.Fire(name, "search");
        }
        dr.Set(name, value);
      }
    }
    // Both threads wait here until the second has arrived, which brings the two saves as close
    // together as can be.
    std::latch start(2);
    std::string alerts[2];
    // Each thread uses its own driver and its own slot of alerts, so no lock is needed, and the
    // slots are read after both joins. A message may come as a dialog or as a notification.
    // "Guardado" reports success and leaves the slot empty.
    auto save = [&](int k) {
      start.arrive_and_wait();
      auto a = drivers[k].Fire("btnToolBarPost", "click");
      if (const auto* m = drivers[k].App().Dialog())
        alerts[k] = m->Text;
      else if (!a.Notifications.empty() && a.Notifications[0].Text != "Guardado")
        alerts[k] = a.Notifications[0].Text;
    };
    std::thread a(save, 0), b(save, 1);
    a.join();
    b.join();
    return {alerts[0], alerts[1]};
  }

  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// ---- the chart of accounts

TEST_F(LedgerTest, ADuplicateAccountIsRefusedOnEveryPathThatWritesIt) {
  // The four events that store a new account. The last two do so in passing, because a grouping
  // code or an exception needs a saved account to belong to, and so they must run the same check.
  const struct {
    const char* path;
    const char* component;
    const char* event;
  } paths[] = {{"save", "btnToolBarPost", "click"},
               {"back", "btnToolBarBack", "click"},
               {"SAT code", "btnGrouperNo", "click"},
               {"add exception", "btnAddExept", "click"}};
  for (const auto& p : paths) {
    auto& f = Open<TfrmGLAccountsQuery>("");
    // The number of a1 in the same company, so each path meets a duplicate.
    d.Set("ediAccount", "102.01");
    d.Set("ediDescription", "Otra");
    // True for the two buttons that sit on the grouping tab. They get a valid SAT code and type 2,
    // so that the duplicate number is the one thing left to refuse.
    if (std::string(p.component).rfind("btnToolBar", 0) != 0) {
      ShowTab("tabGrouper");
      d.Set("ediGrouperNo", "201.01");
      d.Set("ragAuxiliary", "2");
    }
    Fire(p.component, p.event);
    EXPECT_EQ(Alert(), kAccountTaken) << p.path;
    if (std::string(p.path) == "back")
      EXPECT_NE(d.ActiveForm(), &f) << p.path << ": back leaves, saving nothing";
    else
      EXPECT_EQ(d.ActiveForm(), &f) << p.path << ": the form stays";
    // Asked after each path: a row added by one of them would show beside a1.
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[gl_accounts] WHERE [Account]='102.01'"),
              std::vector<std::string>{"a1"})
        << p.path;
  }
  // Another company's number is free here; an unchanged account passes.
  Open<TfrmGLAccountsQuery>("");
  d.Set("ediAccount", "201.01");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(kit.Rows("SELECT [Company] FROM *database*.[gl_accounts] WHERE [Account]='201.01' "
                     "ORDER BY [Company]"),
            (std::vector<std::string>{"c1", "c2"}));
  // Saving a1 under its own number must pass, so the duplicate check may not count the record
  // being saved.
  Open<TfrmGLAccountsQuery>("a1");
  d.Set("ediDescription", "Bancos");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  Fire("btnToolBarBack", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_NE(dynamic_cast<TfrmGLAccountsQuery*>(d.ActiveForm()), nullptr) << "back to the list";
}

TEST_F(LedgerTest, TwoSessionsSavingOneNewAccountNumberStoreOneRow) {
  const auto alerts = SaveInParallel<TfrmGLAccountsQuery>({{"ediAccount", "300.01"}});
  // Which session wins is left open, but one row has to remain. OneSavedOneRefused then accepts
  // either of the ways in which the other may have been turned down.
  EXPECT_EQ(kit.Rows("SELECT [Company] FROM *database*.[gl_accounts] WHERE [Account]='300.01'"),
            std::vector<std::string>{"c1"});
  EXPECT_TRUE(OneSavedOneRefused(alerts, kAccountTaken)) << alerts[0] << " / " << alerts[1];
  // The index itself refuses a second row of a number in a company.
  EXPECT_ANY_THROW(
      kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES "
               "('x1','c1','300.01')"));
}

// An unknown code is stored as an empty grouping without an alert, a known one as its Id with the
// blanks around it trimmed. The button saves by itself, no Post is fired here.
TEST_F(LedgerTest, ATypedSATCodeSetsTheGroupingCodeAndSavesWhatWasTyped) {
  struct Case {
    const char* code;
    const char* stored;
  } cases[] = {{"999.99", ""}, {" 102.01 ", "102.01"}};
  for (const auto& k : cases) {
    auto& f = Open<TfrmGLAccountsQuery>("a1");
    ShowTab("tabGrouper");
    d.Set("ediGrouperNo", k.code);
    Fire("btnGrouperNo", "click");
    EXPECT_EQ(Alert(), "") << k.code;
    EXPECT_EQ(kit.Rows("SELECT [Grouper_Id] FROM *database*.[gl_accounts] WHERE [Id]='a1'"),
              std::vector<std::string>{k.stored})
        << k.code;
    EXPECT_EQ(f.dataset1.State(), TDataSetState::dsEdit) << k.code << ": left in edit";
  }
  // Pending edits go through the engine first, so they reach the change log.
  Open<TfrmGLAccountsQuery>("a1");
  // Left unsaved on purpose. The click on the grouping button further down has to store it along
  // with the code.
  d.Set("ediDescription", "Bancos nacionales");
  ShowTab("tabGrouper");
  d.Set("ediGrouperNo", "201.01");
  Fire("btnGrouperNo", "click");
  EXPECT_EQ(kit.Rows("SELECT [Description],[Grouper_Id] FROM *database*.[gl_accounts] WHERE "
                     "[Id]='a1'"),
            std::vector<std::string>{"Bancos nacionales|201.01"});
  // The log row shows that the description went through the dataset's own update. A statement sent
  // straight to the table would have changed the account but left no entry.
  EXPECT_FALSE(kit.Rows("SELECT [New_Value] FROM *database*.[log_updates] WHERE [Record]='a1' AND "
                        "[New_Value]='Bancos nacionales'")
                   .empty());
}

// The account's grouping type decides what an exception refers to: type 2 takes partners and can
// add them, type 4 shows auxiliaries but adds none, and type 0 has none at all.
TEST_F(LedgerTest, ExceptionsFollowTheGroupingType) {
  kit.Exec(
      "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
      "('p1','c1','Proveedora del Norte')");
  // Type 2: the partner picked twice is one exception, shown by its Name.
  auto& f = Open<TfrmGLAccountsQuery>("a3");
  ShowTab("tabGrouper");
  // Two full rounds through the picker with the same partner. The second must return to the form
  // as calmly as the first and leave the one row checked below.
  for (int i = 0; i < 2; ++i) {
    Fire("btnAddExept", "click");
    ASSERT_NE(dynamic_cast<TfrmTestPartnersQuery*>(d.ActiveForm()), nullptr) << i;
    Fire("gridDataQuery", "select", "p1");
    Fire("gridDataQuery", "btn", "select");
    ASSERT_EQ(d.ActiveForm(), &f) << i;
  }
  EXPECT_EQ(
      kit.Rows("SELECT [Auxiliary_Id],[Company] FROM *database*.[gl_accounts_grouper_exception] "
               "WHERE [Account_Id]='a3'"),
      std::vector<std::string>{"p1|c1"});
  auto& account = dynamic_cast<TfrmGLAccountsEdit&>(f);
  ASSERT_EQ(account.datasetExceptions.RecordCount(), 1);
  EXPECT_EQ(account.datasetExceptions.FieldByName("Aux_Description").AsString(),
            "Proveedora del Norte");
  // Its own grouping code, typed on the exception's tab.
  Fire("gridExceptions", "select", Listed("gridExceptions").at(0));
  Fire("btnEdit", "click");
  // Editing moves to the second inner tab, counted from 0, where the code typed belongs to the
  // exception and not to the account.
  EXPECT_EQ(account.tabsExceptions.ActivePage, 1);
  d.Set("ediGrouperNoAux", "201.01");
  Fire("btnGrouperNoAux", "click");
  EXPECT_EQ(kit.Rows("SELECT [Grouper_Id] FROM *database*.[gl_accounts_grouper_exception] WHERE "
                     "[Account_Id]='a3'"),
            std::vector<std::string>{"201.01"});
  // "Quitar" without a row says so; with one it asks, then deletes.
  Fire("tabsExceptions", "select", "0");
  // The row selected earlier for editing no longer counts by now, so the button answers with its
  // message. It has to be selected again before the delete can ask.
  Fire("btnDeleteExept", "click");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  Fire("gridExceptions", "select", Listed("gridExceptions").at(0));
  Fire("btnDeleteExept", "click");
  // The button alone deletes nothing, it opens a question. The row goes when that is confirmed.
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[gl_accounts_grouper_exception] WHERE "
                       "[Account_Id]='a3'")
                  .empty());

  // Type 0: nothing to add, nothing listed.
  auto& plain = Open<TfrmGLAccountsQuery>("a1");
  ShowTab("tabGrouper");
  Fire("btnAddExept", "click");
  EXPECT_EQ(d.ActiveForm(), &plain);
  // Type 4: the auxiliaries' own descriptions.
  kit.Exec(
      "INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Type],[Description]) VALUES "
      "('bu1','c1','4','Matriz')");
  kit.Exec(
      "INSERT INTO *database*.[gl_accounts_grouper_exception] ([Id],[Company],[Account_Id],"
      "[Auxiliary_Id]) VALUES ('e4','c1','a4','bu1')");
  // The label is found through the auxiliary's Id: e4 names bu1, whose description is "Matriz".
  auto& units = dynamic_cast<TfrmGLAccountsEdit&>(Open<TfrmGLAccountsQuery>("a4"));
  ShowTab("tabGrouper");
  EXPECT_EQ(Listed("gridExceptions"), std::vector<std::string>{"e4"});
  EXPECT_EQ(units.datasetExceptions.FieldByName("Aux_Description").AsString(), "Matriz");
  Fire("btnAddExept", "click");
  EXPECT_EQ(d.ActiveForm(), &units) << "no exceptions are added for type 4";
}

// The rows cover the combinations: a1 and u1 are used in a journal, a3 and u2 in a journal and a
// document, a4 and u3 nowhere. Accounts and units thus go through the same expectations.
TEST_F(LedgerTest, TheDeleteGuardsNameDocumentsAndJournals) {
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('u1','c1','MTZ','Matriz'),('u2','c1','NTE','Norte'),('u3','c1','SUR','Sur')");
  kit.Exec(
      "INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Account],[Business_Unit]) "
      "VALUES ('j1','c1','a1','u1'),('j2','c1','a3','u2')");
  kit.Exec(
      "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Auxiliary_Account_Id],"
      "[Auxiliary_Business_Unit_Id]) VALUES ('d1','c1','a3','u2')");
  const struct {
    bool account;
    const char* id;
    // With both uses the whole text ends in "Ventas/Compras, Pólizas.", documents first and a full
    // stop last. An empty text means that the delete goes through.
    std::string refusal;
  } cases[] = {{true, "a1", kGuard + "Pólizas."},
               {true, "a3", kGuard + "Ventas/Compras, Pólizas."},
               {true, "a4", ""},
               {false, "u1", kGuard + "Pólizas."},
               {false, "u2", kGuard + "Ventas/Compras, Pólizas."},
               {false, "u3", ""}};
  for (const auto& k : cases) {
    if (k.account)
      Open<TfrmGLAccountsQuery>(k.id);
    else
      Open<TfrmBusinessUnitsQuery>(k.id);
    Fire("btnToolBarDelete", "click");
    // The guard speaks after the confirmation, so its message is in this answer and not in the one
    // to the button.
    auto a = d.Confirm(true);
    ASSERT_EQ(a.Status, 200) << k.id << ": " << a.Error;
    const std::string table = k.account ? "gl_accounts" : "business_units";
    // Read from the table, because a refusal that still removed the row would look right by its
    // message.
    const bool kept =
        !kit.Rows("SELECT [Id] FROM *database*.[" + table + "] WHERE [Id]='" + k.id + "'").empty();
    EXPECT_EQ(kept, !k.refusal.empty()) << k.id;
    if (k.refusal.empty()) continue;
    ASSERT_EQ(a.Notifications.size(), 1u) << k.id;
    EXPECT_EQ(a.Notifications[0].Text, k.refusal) << k.id;
  }
}

// These buttons write to the database though they are not the save button, so the letters that
// switch that one off have to switch them off as well.
TEST_F(LedgerTest, TheWritingButtonsFollowTheSaveButton) {
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('u1','c1','MTZ','Matriz')");
  const struct {
    const char* letters;
    bool writes;
  } cases[] = {{"A", false}, {"AE", true}};
  for (const auto& k : cases) {
    // The letters are changed before the forms are opened, so each form is built with the rights
    // of its case.
    kit.Letters("frmGLAccountsEdit", k.letters);
    kit.Letters("frmBusinessUnitsEdit", k.letters);
    auto check = [&](const char* b) {
      EXPECT_EQ(dynamic_cast<Component&>(*d.ActiveForm()->FindComponent(b)).Enabled, k.writes)
          << k.letters << " " << b;
      // The click is tried just where it must be refused. With the right to write it would run the
      // action and could leave the form the next checks need.
      if (!k.writes) {
        EXPECT_EQ(d.Fire(b, "click").Status, 403) << k.letters << " " << b << ": a forged click";
      }
    };
    Open<TfrmGLAccountsQuery>("a3");
    ShowTab("tabGrouper");
    for (const char* b : {"btnGrouperNo", "btnAddExept", "btnDeleteExept"}) check(b);
    // The exception's delete question asks the same letter as its button.
    if (!k.writes) {
      EXPECT_EQ(testkit::RefusedForLetters(kit, d, "IWCGJQShowMessageDeleteException", "ok"), "");
    }
    Open<TfrmBusinessUnitsQuery>("u1");
    ShowTab("tabSectors");
    check("selectPeople");
    ShowTab("tabUserFields");
    check("btnCatalogGroupCodes10");
  }
}

// ---- currencies, taxes, bank accounts

TEST_F(LedgerTest, TheCurrencyLabelsFollowTheSATCurrencyAndTheCompanysAccounts) {
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion]) VALUES "
      "('USD','USD','Dolar americano')");
  kit.Exec(
      "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],"
      "[GL_Account_Receivable_Customer_Id],[GL_Account_Payable_Supplier_Id]) VALUES "
      "('m1','c1','USD','Dólares','a3','a2')");
  auto& f = Open<TfrmCurrenciesQuery>("m1");
  // Empty because the row names no SAT currency yet. The customer's account a3 is resolved, the
  // supplier's a2 exists but lies in c2.
  EXPECT_EQ(f.dataset1Labels.FieldByName("SATCurrency").AsString(), "");
  EXPECT_EQ(f.dataset1Labels.FieldByName("GL_Account_Receivable_Customer").AsString(), "Clientes");
  EXPECT_EQ(f.dataset1Labels.FieldByName("GL_Account_Payable_Supplier").AsString(), "")
      << "another company's account";
  ShowTab("tabContabilidad");
  Fire("selectMoneda", "click");
  ASSERT_NE(d.ActiveForm(), &f);
  Fire("gridDataQuery", "select", "USD");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &f);
  // The label changes as soon as the picker returns, before anything is saved. The id reaches the
  // table with the Post that follows.
  EXPECT_EQ(f.dataset1Labels.FieldByName("SATCurrency").AsString(), "Dolar americano");
  EXPECT_EQ(d.Get<TIWEdit>("txtSATCurrency").Value(), "Dolar americano");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [SAT_Moneda_Id] FROM *database*.[currencies] WHERE [Id]='m1'"),
            std::vector<std::string>{"USD"});
}

TEST_F(LedgerTest, TheLocalCurrencyIsTickedInTheListAndTheTaxsSATGroupIsNamed) {
  kit.Exec(
      "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],[Local_Currency]) "
      "VALUES ('m1','c1','MXN','Pesos',1),('m2','c1','USD','Dólares',0)");
  kit.OpenList<TfrmCurrenciesQuery>(d);
  const std::string page = d.Page();
  // Cuts the HTML of one row out of the page, from its id up to the end of its tr, so that a tick
  // in another row can't satisfy the check. A row that isn't drawn gives an empty text.
  auto row = [&](const std::string& id) {
    const size_t at = page.find("id=\"gridDataQuery.r." + id + "\"");
    return at == std::string::npos ? std::string() : page.substr(at, page.find("</tr>", at) - at);
  };
  EXPECT_NE(row("m1").find("type=\"checkbox\" class=\"form-check-input\" disabled checked"),
            std::string::npos)
      << row("m1");
  // Checked first for m2, since an empty text would also contain no "checked" and pass the next
  // line.
  EXPECT_NE(row("m2").find("type=\"checkbox\""), std::string::npos) << row("m2");
  EXPECT_EQ(row("m2").find("checked"), std::string::npos) << row("m2");
  Open<TfrmTaxesQuery>("");
  auto& sat = d.Get<TIWGroupBox>("grpCatalogue1");
  EXPECT_EQ(sat.HeaderCaption, "Catálogos SAT");
  EXPECT_EQ(d.Get<TIWCGDropDownDataLink>("ddwSAT_Impuesto_Id").Parent(), &sat);
}

TEST_F(LedgerTest, ATaxKeepsOneMirrorAndItsListsOfferWhatTheyShould) {
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_tipofactor] ([Id],[c_TipoFactor]) VALUES "
      "('Tasa','Tasa'),('Cuota','Cuota'),('Exento','Exento')");
  auto& f = Open<TfrmTaxesQuery>("");
  std::vector<std::string> kinds;
  for (const auto& i : d.Get<TIWComboBox>("cboTax_Type").Items) kinds.push_back(i.Value);
  // The first entry is a single blank, the choice of no kind, and it counts as an item of its own
  // here.
  EXPECT_EQ(kinds, (std::vector<std::string>{" ", "IVA", "IEPS", "IVARET", "ISRRET"}));
  ShowTab("tabCatalogue1");
  // Comes back sorted, although the rows were inserted as Tasa, Cuota, Exento.
  EXPECT_EQ(Offered("ddwSAT_TipoFactor"), (std::vector<std::string>{"Cuota", "Exento", "Tasa"}));
  ShowTab("tabCatalogue");
  // Sorted by number, 102.01, 105.01 and 156.01. Account a2 is missing because it belongs to c2.
  EXPECT_EQ(Offered("ddwTax_Receivable_True_Id"), (std::vector<std::string>{"a1", "a3", "a4"}))
      << "the company's accounts by number";
  d.Set("ediDescription", "IVA 16%");
  d.Set("cboTax_Type", "IVA");
  d.Set("ddwTax_Receivable_True_Id", "a1");
  // The first save inserts the tax and its mirror. The second one further down must update both,
  // so the mirror is expected once and with the later description.
  Fire("btnToolBarPost", "click");
  ShowTab("tabCatalogue1");
  d.Set("ddwSAT_TipoFactor", "Tasa");
  d.Set("ediDescription", "IVA trasladado 16%");
  ShowTab("tabCatalogue");
  d.Set("ediDescription", "IVA trasladado 16%");
  Fire("btnToolBarPost", "click");
  // The Id was given by the form, so it is read from the dataset. Tax and mirror are then looked
  // up by the same one.
  const std::string id = f.dataset1.FieldByName("Id").AsString();
  EXPECT_EQ(kit.Rows("SELECT [Tax_Type],[Tax_Receivable_True_Id],[SAT_TipoFactor] FROM "
                     "*database*.[taxes] WHERE [Id]='" +
                     id + "'"),
            std::vector<std::string>{"IVA|a1|Tasa"});
  EXPECT_EQ(kit.Rows("SELECT [Type],[Description],[Company] FROM *database*.[gl_auxiliaries] WHERE "
                     "[Id]='" +
                     id + "'"),
            std::vector<std::string>{"6|IVA trasladado 16%|c1"});
}

// t1 names a bank and an account of its own company and shows both. t2 names existing ones of c2,
// and t3 none: both show empty labels, so a foreign name is never revealed through an id.
TEST_F(LedgerTest, TheBankAccountsLabelsStayWithinTheCompany) {
  kit.Exec(
      "INSERT INTO *database*.[banks] ([Id],[Company],[Description]) VALUES "
      "('b1','c1','Banco Uno'),('b2','c2','Banco Ajeno')");
  kit.Exec(
      "INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description],[Bank_Id],"
      "[GL_Account_Id]) VALUES ('t1','c1','Cheques','b1','a1'),('t2','c1','Inversión','b2','a2'),"
      "('t3','c1','Caja','','')");
  const struct {
    const char* id;
    const char* bank;
    const char* account;
  } cases[] = {{"t1", "Banco Uno", "Bancos"}, {"t2", "", ""}, {"t3", "", ""}};
  for (const auto& k : cases) {
    auto& f = Open<TfrmTreasuryOurAccountsQuery>(k.id);
    EXPECT_EQ(f.dataset1Labels.FieldByName("Bank").AsString(), k.bank) << k.id;
    EXPECT_EQ(f.dataset1Labels.FieldByName("Account").AsString(), k.account) << k.id;
  }
}

// ---- exchange rates

TEST_F(LedgerTest, OneExchangeRatePerCurrencyAndDayInACompany) {
  kit.Exec(
      "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description]) VALUES "
      "('usd','c1','USD','Dólares')");
  kit.Exec(
      "INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) "
      "VALUES ('r1','c1','usd','2026-12-18',17.5),('r2','c2','usd','2026-12-19',18)");
  // Counts the rates of c1 alone, so that r2 of the other company doesn't blur the comparison
  // before and after a save.
  auto count = [&] {
    return kit.Rows("SELECT [Id] FROM *database*.[currencies_exchanges] WHERE [Company]='c1'")
        .size();
  };
  // The second case adds a time of day to the first and is still refused, so the rule looks at the
  // day alone. The third day is taken in c2 but free in c1.
  const struct {
    const char* date;
    const char* alert;
  } cases[] = {{"2026-12-18", kRateTaken.c_str()},
               {"2026-12-18 09:30", kRateTaken.c_str()},
               {"2026-12-19", ""}};
  for (const auto& k : cases) {
    const size_t before = count();
    auto& f = Open<TfrmCurrenciesExchangesQuery>("");
    EXPECT_EQ(Offered("ddwCurrency"), std::vector<std::string>{"usd"});
    d.Set("ddwCurrency", "usd");
    d.Set("datDate", k.date);
    d.Set("numExchange", "17.9");
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Alert(), k.alert) << k.date;
    // One row more where no alert is expected, otherwise the same number as before.
    EXPECT_EQ(count(), before + (std::string(k.alert).empty() ? 1 : 0)) << k.date;
    // Back on a duplicate tells it again and leaves, storing nothing.
    if (!std::string(k.alert).empty()) {
      Fire("btnToolBarBack", "click");
      EXPECT_EQ(Alert(), kRateTaken) << k.date;
      EXPECT_NE(d.ActiveForm(), &f) << k.date;
      EXPECT_EQ(count(), before) << k.date;
    }
  }
  // The day of another company, and a rate saved again as it is.
  EXPECT_EQ(kit.Rows("SELECT [Company] FROM *database*.[currencies_exchanges] WHERE "
                     "[Date]='2026-12-19' ORDER BY [Company]"),
            (std::vector<std::string>{"c1", "c2"}));
  // Saves r1 under its own currency and day, which passes only if the check leaves out the record
  // itself.
  Open<TfrmCurrenciesExchangesQuery>("r1");
  d.Set("numExchange", "17.6");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(kit.Rows("SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Id]='r1'"),
            std::vector<std::string>{"17.6"});
  // The list: newest day first.
  Fire("btnToolBarBack", "click");
  const auto listed = Listed();
  ASSERT_EQ(listed.size(), 2u);
  // Two rates of c1 are left, r1 and the one stored by the third case. r1 has the earlier day and
  // so comes last.
  EXPECT_EQ(listed.back(), "r1");
  // The same race as for account numbers, on a day nobody has used. The currency goes through the
  // drop-down's search in each session first.
  const auto alerts = SaveInParallel<TfrmCurrenciesExchangesQuery>(
      {{"ddwCurrency", "usd"}, {"datDate", "2026-12-24"}, {"numExchange", "18.1"}});
  EXPECT_EQ(kit.Rows("SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE "
                     "[Date]='2026-12-24'"),
            std::vector<std::string>{"18.1"});
  EXPECT_TRUE(OneSavedOneRefused(alerts, kRateTaken)) << alerts[0] << " / " << alerts[1];
}

// ---- business units

TEST_F(LedgerTest, TheBusinessUnitsAUserSeesFollowTheCompanysRule) {
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('u1','c1','MTZ','Matriz'),('u2','c1','NTE','Norte'),('u9','c2','OTR','Otra')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
      "VALUES ('gb1','grpU','u2')");
  // An administrator sees the company's units even with the rule on. Others then see the units
  // granted to their groups, so without a group none. A missing parameter works like "off", and
  // "On" like "on". u9 belongs to c2 and is expected nowhere.
  const struct {
    const char* what;
    bool administrator;
    bool inGroup;
    const char* parameters;
    std::vector<std::string> shown;
  } cases[] = {
      {"administrator, on", true, false, "[Security]\nuser_business_unit_only=on", {"u1", "u2"}},
      {"no group, on", false, false, "[Security]\nuser_business_unit_only=on", {}},
      {"a granted unit, on", false, true, "[Security]\nuser_business_unit_only=On", {"u2"}},
      {"missing", false, false, "", {"u1", "u2"}},
      {"off", false, true, "[Security]\nuser_business_unit_only=off", {"u1", "u2"}},
  };
  for (const auto& k : cases) {
    auto u = kit.User();
    u.Administrator = k.administrator;
    kit.SignIn(u);
    // Clears the membership a former case may have left, so that a case's result doesn't depend on
    // the ones before it.
    kit.Exec("DELETE FROM *database*.[security_user_groups] WHERE [Group_Id]='grpU'");
    if (k.inGroup)
      kit.Exec(
          "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
          "('ug1','grpU','" +
          u.Id + "')");
    // The list, then the same list as a picker opens it; the rule is read
    // again at each render.
    for (bool lookup : {false, true}) {
      // For the lookup the list is the session's first form, created from the registry, and not
      // opened in the usual way. The rule has to hold for both.
      if (lookup) {
        kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
          return *CreateRegisteredForm(app, "TfrmBusinessUnitsQuery");
        };
        d.NewSession();
      } else {
        kit.OpenList<TfrmBusinessUnitsQuery>(d);
      }
      // The company's parameters change under the open list: its next
      // render reads them again.
      kit.Data(d.App()).KVRUserSession().ParametersEntitySet(k.parameters);
      // Marks the list for a new query at its next drawing, so the Page call has to follow before
      // the rows are read. Without the two, Listed would still give what was loaded before the
      // parameters changed.
      dynamic_cast<TfrmTemplateQuery3&>(*d.ActiveForm()).RefreshAfterEdit = true;
      d.Page();
      EXPECT_EQ(Listed(), k.shown) << k.what << (lookup ? " (lookup)" : "");
    }
  }
}

// The link is one row whichever form creates it. The sector form must therefore find the link made
// from the unit's side and not add a second.
TEST_F(LedgerTest, ASectorLinkedTwiceFromEitherSideIsOneLink) {
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('u1','c1','MTZ','Matriz')");
  kit.Exec(
      "INSERT INTO *database*.[sectors] ([Id],[Company],[Description]) VALUES ('s1','c1','Norte')");
  auto links = [&] {
    return kit.Rows(
        "SELECT [Sector_Id],[Business_Unit_Id],[Company] FROM "
        "*database*.[sectors_link_business_units]");
  };
  auto& unit = Open<TfrmBusinessUnitsQuery>("u1");
  ShowTab("tabSectors");
  // The second round picks the sector that is already linked. It must come back to the form
  // without a new row.
  for (int i = 0; i < 2; ++i) {
    Fire("selectPeople", "click");
    ASSERT_NE(d.ActiveForm(), &unit);
    Fire("gridDataQuery", "select", "s1");
    Fire("gridDataQuery", "btn", "select");
    ASSERT_EQ(d.ActiveForm(), &unit);
  }
  EXPECT_EQ(links(), std::vector<std::string>{"s1|u1|c1"});
  EXPECT_EQ(Listed("gridSectors").size(), 1u);
  auto& sector = Open<TfrmSectorsQuery>("s1");
  ShowTab("tabBusinessUnits");
  // The link made on the unit's form shows here before anything is picked, as both forms read the
  // same table.
  EXPECT_EQ(Listed("gridBusinessUnits").size(), 1u);
  Fire("selectPeople", "click");
  Fire("gridDataQuery", "select", "u1");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &sector);
  EXPECT_EQ(links(), std::vector<std::string>{"s1|u1|c1"});
}

TEST_F(LedgerTest, TheBusinessUnitsGroupCodeTenOpensItsOwnKind) {
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('u1','c1','MTZ','Matriz')");
  auto& unit = Open<TfrmBusinessUnitsQuery>("u1");
  // Left unsaved, so that the button below has something to store before it opens the catalogue.
  d.Set("ediName", "Matriz Centro");
  ShowTab("tabUserFields");
  Fire("btnCatalogGroupCodes10", "click");
  auto* list = dynamic_cast<TfrmGroupCodesQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  // The caption shows the kind the list was opened for, and the new row below gets it as its Code
  // without it being typed.
  EXPECT_EQ(list->regionTitle.Caption, "BuUn10");
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediItem", "Foráneas");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Code] FROM *database*.[group_codes] WHERE [Item]='Foráneas'"),
            std::vector<std::string>{"BuUn10"});
  // The unit was saved before the catalogue opened, and mirrored as type 4.
  EXPECT_EQ(
      kit.Rows("SELECT [Type],[Description] FROM *database*.[gl_auxiliaries] WHERE [Id]='u1'"),
      std::vector<std::string>{"4|Matriz Centro"});
  EXPECT_NE(&unit, nullptr);
}

}  // namespace
}  // namespace kvr
