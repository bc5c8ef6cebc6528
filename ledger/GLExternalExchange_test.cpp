// The ledger's outside lines, posting keys, journal configurations,
// exchange-difference requests and revaluations on the forms test kit: the
// customer's editor and its CFDI values, the three approval refusals in
// their order, the Detalle tab without a document, and the revaluations'
// numbering (one step with the record, or neither).
#include <gtest/gtest.h>

#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "ledger/formGLExchangeRates.h"
#include "ledger/formGLExternalJournals.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// Runs each test as a user of company c1 would: rows are planted by SQL, a list is opened with
// List, a row with OpenRow, and buttons are pressed with Fire. Results are read from the form and
// again from the tables. Many tests also plant a row of company c2 that must stay out of sight or
// unchanged.
class GLExternalExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    for (const char* f : {"frmPostingKeysQuery", "frmPostingKeyEdit", "frmJournalsConfigQuery", "frmJournalsConfigEdit",
                          "frmExternalJournalsImportDetailQuery", "frmExternalJournalsImportDetailEdit",
                          "frmaddon_dulve_formExternalJournalsImportDetailEdit", "frmExchangeRateQuery",
                          "frmExchangeRateEdit", "frmGLAccountExchangeRateQuery", "frmGLAccountExchangeRateEdit"})
      kit.Letters(f, "AEIDFVCRX");
  }
  // A refusal by the form also answers 200 and shows itself as a dialog, so a passing Fire does
  // not mean the action was accepted; tests follow it with Alert or a look at the tables. The
  // status check does not stop the test.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Opens the list, then reopens its datasets and reloads the grid's row source, two separate
  // steps. Tests that change stored rows while a list is open repeat the same pair before reading
  // its keys.
  template <class TList>
  TList& List() {
    auto& list = kit.OpenList<TList>(d);
    list.KVRFormQuery.OpenDatasets();
    list.rows.Reload();
    return list;
  }
  // Opens the row `id` of the list shown.
  void OpenRow(const std::string& id) {
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
  }
  // Keeps the order of the source on purpose: comparing the result checks the list's sorting as
  // well as its content.
  static Rows Keys(const GridRowSource& rows) {
    Rows out;
    for (size_t r = 0; r < rows.RowCount(); ++r) out.push_back(rows.RowKey(r));
    return out;
  }
  // Copies the text before closing the dialog that owns it. No dialog gives an empty text, which
  // is how tests state that nothing was refused, and closing keeps an old alert from being read by
  // the next check.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  // Presses the button, requires a confirmation rather than a plain alert, accepts it and returns
  // what was told afterwards: empty when the approval went through, the refusal's text otherwise.
  std::string Approve() {
    Fire("btnToolBarApprove", "click");
    const auto* dialog = d.App().Dialog();
    EXPECT_TRUE(dialog && dialog->Confirm) << "the confirmation";
    auto a = d.Confirm(true);
    EXPECT_EQ(a.Status, 200) << a.Error;
    return Alert();
  }
  // The kit must stay declared before the driver: members are built in this order and destroyed in
  // reverse, and the driver is constructed from the kit.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(GLExternalExchangeTest, PostingKeysOfTheCompanyInCodeOrderAndTheCreditBoxStoresOne) {
  // Key 50 is inserted before 40, so the expected order cannot come from insertion, and kx of
  // company c2 must not be listed.
  kit.Exec("INSERT INTO *database*.[gl_journals_import_sap_postingkeys] ([Id],[Company],[Code],[Description],[Credit]) "
           "VALUES ('k50','c1','50','Abono',1),('k40','c1','40','Cargo',0),('kx','c2','01','Ajena',0)");
  auto& list = List<TfrmPostingKeysQuery>();
  EXPECT_EQ(Keys(*list.gridDataQuery.Source), (Rows{"k40", "k50"}));
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediCode", "31");
  d.Set("ediDescription", "Acreedor");
  d.SetChecked("chkCredit", true);
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarBack", "click");
  // The company was never typed: the form stamps c1 by itself, and the checked box is stored as 1.
  EXPECT_EQ(kit.Rows("SELECT [Code],[Credit],[Company] FROM *database*.[gl_journals_import_sap_postingkeys] "
                     "WHERE [Description]='Acreedor'"),
            Rows{"31|1|c1"});
}

TEST_F(GLExternalExchangeTest, AJournalConfigurationIsStoredAsTypedAndOtherCompaniesStayHidden) {
  kit.Exec("INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES "
           "('jx','c2','X','Ajena','')");
  // Far longer than any text column, with quotes, brackets and line breaks.
  std::string config = "[Asiento1]\r\nCuenta='105.01' \"total\"\r\n";
  while (config.size() < 70000) config += "Linea=" + std::to_string(config.size()) + ";--\n";
  auto& list = List<TfrmJournalsConfigQuery>();
  EXPECT_TRUE(Keys(*list.gridDataQuery.Source).empty());
  Fire("gridDataQuery", "btn", "add");
  d.Set("ediDescription", "Venta");
  d.Set("ediType_Code", "VentaInmueble");
  d.Set("memConfig", config);
  Fire("btnToolBarPost", "click");
  Fire("btnToolBarBack", "click");
  const Rows stored = kit.Rows("SELECT [Config] FROM *database*.[journals_config] WHERE [Company]='c1'");
  ASSERT_EQ(stored.size(), 1u);
  // The whole text is compared, mixed line endings included. Each Linea carries the offset at
  // which it starts, the first being 37, the length of the two lines before it, so a cut, dropped
  // or repeated piece would break the equality.
  EXPECT_EQ(stored[0], config);
  list.KVRFormQuery.OpenDatasets();
  list.rows.Reload();
  EXPECT_EQ(Keys(*list.gridDataQuery.Source).size(), 1u);
}

TEST_F(GLExternalExchangeTest, TheConfiguredCustomerCompanyOpensItsEditorAndEveryOtherThePlainViewer) {
  // The order under test is by month before NumUnidenPol: l1 is month 1 with number 2, l2 is month
  // 2 with number 1, and l1 comes first although it is inserted second.
  kit.Exec("INSERT INTO *database*.[gl_journals_import_detail] ([Id],[Company],[Anio],[Mes],[Tipo_Poliza],"
           "[NumUnidenPol]) VALUES ('l2','c1',2030,2,'SA','1'),('l1','c1',2030,1,'SA','2'),('lx','c2',2030,1,'SA','1')");
  struct Case {
    std::string setting;
    bool customer;
  } cases[] = {{"", false}, {"c2", false}, {"c1", true}};
  for (const auto& c : cases) {
    // The setting is static and outlives the test, so it is cleared at the end; otherwise later
    // tests would inherit the last case.
    TfrmMainMenu::DulveEntityId() = c.setting;
    auto& list = List<TfrmExternalJournalsImportDetailQuery>();
    EXPECT_EQ(Keys(*list.gridDataQuery.Source), (Rows{"l1", "l2"})) << "the company's, in the outside order";
    for (const auto& col : list.gridDataQuery.Columns)
      if (col.Field == "Fecha_Poliza") {
        // The stored date may come with or without a time; both show as month/day/year, and an
        // empty one stays empty.
        EXPECT_EQ(col.TextFor("2030-01-31"), "01/31/2030");
        EXPECT_EQ(col.TextFor("2030-01-31 00:00:00"), "01/31/2030");
        EXPECT_EQ(col.TextFor(""), "");
      }
    OpenRow("l1");
    // Both casts are checked, so the customer's editor must not pass for the plain viewer either,
    // which it would if it derived from it.
    const bool customer = dynamic_cast<Tfrmaddon_dulve_formExternalJournalsImportDetailEdit*>(d.ActiveForm());
    const bool plain = dynamic_cast<TfrmExternalJournalsImportDetailEdit*>(d.ActiveForm());
    EXPECT_EQ(customer, c.customer) << "setting '" << c.setting << "'";
    EXPECT_EQ(plain, !c.customer) << "setting '" << c.setting << "'";
  }
  TfrmMainMenu::DulveEntityId().clear();
}

TEST_F(GLExternalExchangeTest, FillUUIDTakesTheOtherPartyOfTheChosenCfdiAndClearsWhenThereIsNone) {
  // The company's row is replaced by one with a known Tax_Id, because that is what decides which
  // party of a CFDI is the other one: sender EKU9003173C9 means the receiver is taken, receiver
  // EKU9003173C9 means the sender is.
  kit.Exec("DELETE FROM *database*.[legal_entities] WHERE [Id]='c1'");
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Tax_Id]) VALUES ('c1','c1','EKU9003173C9')");
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID],[Sender_TaxId],[Receptor_TaxId],"
           "[Total_Amount],[Currency_Id],[Currency_Exchange]) VALUES "
           "('issued','c1','U-ISSUED','EKU9003173C9','CLI010101AAA',1160.5,'MXN',1),"
           "('received','c1','U-RECEIVED','PRO010101BBB','EKU9003173C9',NULL,'USD',NULL),"
           "('foreign','c2','U-OTHER','ZZZ010101ZZZ','EKU9003173C9',99,'MXN',1)");
  // The line starts with old values, so one left untouched would show in the comparison.
  kit.Exec("INSERT INTO *database*.[gl_journals_import_detail] ([Id],[Company],[Anio],[Mes],[UUID_CFDI],[RFC_CFDI],"
           "[MontoTotal_CFDI]) VALUES ('l1','c1',2030,1,'OLD','OLDRFC',5)");
  TfrmMainMenu::DulveEntityId() = "c1";
  List<TfrmExternalJournalsImportDetailQuery>();
  OpenRow("l1");
  auto* f = dynamic_cast<Tfrmaddon_dulve_formExternalJournalsImportDetailEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(d.Get<TIWEdit>("txtUUID_CFDI").ShowsReadOnly()) << "only the picker changes them";
  {
    const std::string html = f->RenderHtml();
    const size_t at = html.find("id=\"txtMontoTotal_CFDI\"");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the input's own tag, from the last '<' before the id to the next '>' after it, so
    // that a value belonging to another control cannot satisfy the check.
    const std::string tag = html.substr(html.rfind('<', at), html.find('>', at) - html.rfind('<', at));
    EXPECT_NE(tag.find("value=\"5.00\""), std::string::npos) << "an amount as amounts are shown: " << tag;
  }
  struct Case {
    const char* chosen;
    const char* stored;  // UUID|RFC|total|currency|rate
  } cases[] = {
      {"issued", "U-ISSUED|CLI010101AAA|1160.5|MXN|1"},  // the company issued it: its receiver
      {"received", "U-RECEIVED|PRO010101BBB|0|USD|0"},   // received, no total nor rate: 0
      {"", "||0||0"},                                    // none chosen
      {"missing", "||0||0"},                             // not in the register
      {"foreign", "||0||0"},                             // another company's CFDI is not read
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(f->dataset1.Active());
    // The dataset is put in edit mode anew for each case. No Post follows: the row read back below
    // comes from what FillUUID itself stored.
    f->dataset1.Edit();
    f->dataset1.FieldByName("xx_uuid_id").SetAsString(c.chosen);
    // An id that finds nothing is not an error: the answer is OK there too, and the fields are
    // emptied.
    EXPECT_EQ(f->FillUUID(), "OK") << c.chosen;
    const Rows row = kit.Rows(
        "SELECT [UUID_CFDI],[RFC_CFDI],[MontoTotal_CFDI],[Moneda_CFDI],[TipCamb_CFDI] FROM "
        "*database*.[gl_journals_import_detail] WHERE [Id]='l1'");
    ASSERT_EQ(row.size(), 1u);
    // Decimal columns read back with their scale on some servers.
    std::string got;
    size_t from = 0;
    for (int col = 0; col < 5; ++col) {
      const size_t bar = row[0].find('|', from);
      // Takes one column up to the next bar, or to the end of the row for the last one.
      std::string v = row[0].substr(from, bar == std::string::npos ? std::string::npos : bar - from);
      if (v.find('.') != std::string::npos) {
        // Only values with a decimal point are trimmed: 1160.5000 becomes 1160.5, and 1.0000
        // becomes "1." and then 1. The point guarantees that the search finds a character and that
        // the value is not left empty; a whole number such as 100 keeps its zeros.
        v.erase(v.find_last_not_of('0') + 1);
        if (v.back() == '.') v.pop_back();
      }
      got += (col ? "|" : "") + v;
      from = bar == std::string::npos ? row[0].size() : bar + 1;
    }
    EXPECT_EQ(got, c.stored) << c.chosen;
  }
  TfrmMainMenu::DulveEntityId().clear();
}

// Adds to the fixture one exchange-difference request, r1, whose accounts and movement status each
// test chooses so as to make a given check fail.
class GLExchangeRateTest : public GLExternalExchangeTest {
 protected:
  // An empty account id is stored as NULL, while any other text is stored as it is, so "gone"
  // stands for an account that no longer exists. The loss account belongs to company c2.
  void Request(const std::string& gain, const std::string& loss, int detailStatus) {
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description]) VALUES "
             "('gain','c1','701','Utilidad'),('loss','c2','702','Perdida de otra empresa')");
    kit.Exec("INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_0],[Parameters_1],"
             "[Parameters_2],[Request_DateTime],[Status]) VALUES ('p1','c1','GLExchRate','PI','2030','04',"
             "'2030-05-01 10:00:00',9)");
    kit.Exec("INSERT INTO *database*.[documents_exchanges_rates_master] ([Id],[Company],[Process_Id],"
             "[Utility_Account_Id],[Loss_Account_Id],[Status]) VALUES ('r1','c1','p1'," +
             (gain.empty() ? std::string("NULL") : "'" + gain + "'") + "," +
             (loss.empty() ? std::string("NULL") : "'" + loss + "'") + ",0)");
    // The RevD rows are the summaries of their documents: s1 has 300, the sum of m1 and m2 (500 -
    // 200), and s2 has the 1 of m3. The given status goes on m2, a movement, so an error has to be
    // found below the summaries.
    kit.Exec("INSERT INTO *database*.[documents_exchanges_rates_detail] ([Id],[Documents_Exchanges_Id],[Document],"
             "[Source_Type_code],[Status],[Revaluation_Amount]) VALUES "
             "('s1','r1','d1','RevD',0,300),('m1','r1','d1','PI',0,500),('m2','r1','d1','TP'," +
             std::to_string(detailStatus) + ",-200),('s2','r1','d2','RevD',0,1),('m3','r1','d2','PI',0,1)");
  }
};

TEST_F(GLExchangeRateTest, TheFirstFailingCheckIsTheAlertAndNothingIsApproved) {
  // Several rows fail more than one check to pin the order: the second has a missing gain account
  // and a movement in error and reports the account; the third has a missing loss account and the
  // same movement and reports the loss account. Only with both accounts found does the movement's
  // error surface.
  struct Case {
    const char* what;
    const char* gain;
    const char* loss;
    int detailStatus;
    const char* alert;
  } cases[] = {
      {"no gain account, no loss account", "", "", 0, "Error: La cuenta contable de Utilidad no existe"},
      {"a deleted gain account", "gone", "loss", 9, "Error: La cuenta contable de Utilidad no existe"},
      {"the loss account missing", "gain", "gone", 9, "Error: La cuenta contable de Pérdida no existe"},
      {"a movement in error", "gain", "loss", 9,
       "Error: Existen registros con error, verificar que existan los tipos de cambio"},
      // Accounts are found by id, whatever their company.
      {"valid", "gain", "loss", 0, ""},
  };
  for (const auto& c : cases) {
    // Request inserts fixed ids, so the rows of the previous case have to go first.
    kit.Exec("DELETE FROM *database*.[gl_accounts]");
    kit.Exec("DELETE FROM *database*.[process]");
    kit.Exec("DELETE FROM *database*.[documents_exchanges_rates_master]");
    kit.Exec("DELETE FROM *database*.[documents_exchanges_rates_detail]");
    Request(c.gain, c.loss, c.detailStatus);
    // The check is called directly before the editor runs it. It answers OK where the editor shows
    // no alert, hence the empty text is turned into OK here.
    EXPECT_EQ(ValidateExchangeRate(kit.Session(), "r1"), *c.alert ? c.alert : "OK") << c.what;
    List<TfrmExchangeRateQuery>();
    OpenRow("r1");
    ASSERT_NE(dynamic_cast<TfrmExchangeRateEdit*>(d.ActiveForm()), nullptr) << c.what;
    EXPECT_EQ(d.Get<TIWEdit>("txtProcess_Type").Value(), "PI") << c.what;
    EXPECT_EQ(d.Get<TIWEdit>("txtYear").Value(), "2030") << c.what;
    EXPECT_EQ(Approve(), c.alert) << c.what;
    // A refused request stays at status 0; only the valid case moves to 10.
    EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[documents_exchanges_rates_master]"),
              Rows{*c.alert ? "0" : "10"})
        << c.what;
  }
  // Approved: read only, nothing more to approve.
  EXPECT_FALSE(d.Get<TIWButton>("btnToolBarApprove").Enabled);
}

TEST_F(GLExchangeRateTest, AnApprovalIsAllOrNothing) {
  Request("gain", "loss", 0);
  testkit::TAllOrNothing e;
  e.Tables = {"documents_exchanges_rates_master", "documents_exchanges_rates_detail", "log_updates"};
  // Each run starts from the list and opens r1 again, so the editor holds the stored record and
  // not one an earlier run had changed.
  e.Arrange = [&]() -> TKVRUserSession& {
    List<TfrmExchangeRateQuery>();
    OpenRow("r1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarApprove"); };
  const auto r = testkit::AllOrNothing(kit, e);
  // A write after the status's among them: the transaction, not the order, keeps it.
  EXPECT_GE(r.Writes, 3);
  EXPECT_FALSE(d.Get<TIWButton>("btnToolBarApprove").Enabled);
  // COALESCE turns a missing approver into '-', so an approval that stored the status without its
  // user would not match.
  EXPECT_EQ(kit.Rows("SELECT [Status],COALESCE([Approve_User_Id],'-') FROM "
                     "*database*.[documents_exchanges_rates_master] WHERE [Id]='r1'"),
            Rows{"10|u1"});
}

TEST_F(GLExchangeRateTest, DetalleShowsTheChosenDocumentsMovementsAndWithoutOneStaysOnDocumentos) {
  Request("gain", "loss", 0);
  List<TfrmExchangeRateQuery>();
  OpenRow("r1");
  auto* f = dynamic_cast<TfrmExchangeRateEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Keys(*f->gridDocuments.Source), (Rows{"s1", "s2"})) << "the summary rows only";
  // Finds a page's position by comparing pointers, since the select event and ActivePage both work
  // with positions. A page that is not in the pager gives -1.
  auto index = [&](const Component* page) {
    const auto pages = f->tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == page) return std::to_string(i);
    return std::string("-1");
  };
  // Starts on Documentos, so that the refusal below has a known tab to return to.
  Fire("tabsPager", "select", index(&f->tabDocuments));
  Fire("tabsPager", "select", index(&f->tabDetail));
  EXPECT_EQ(Alert(), "No se seleccionó el renglón del registro");
  // The request for Detalle was answered with an alert, and the pager must be back on the tab it
  // came from.
  EXPECT_EQ(std::to_string(f->tabsPager.ActivePage), index(&f->tabDocuments));
  EXPECT_TRUE(Keys(*f->gridDetail.Source).empty());
  Fire("gridDocuments", "select", "s1");
  Fire("tabsPager", "select", index(&f->tabDetail));
  EXPECT_EQ(Alert(), "");
  // s1 is the summary of document d1, so its movements m1 and m2 are listed; s1 itself and m3 of
  // d2 are not.
  EXPECT_EQ(Keys(*f->gridDetail.Source), (Rows{"m1", "m2"}));
}

TEST_F(GLExternalExchangeTest, RevaluationsAreNumberedFromTheCompanysCounterAndKeepAGivenDate) {
  // Company c2 already has a counter at 40 and c1 has none. The first revaluation must create the
  // row of c1, and the 40 must stay as it is.
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[GL_Revaluation]) VALUES ('nx','c2',40)");
  auto& list = List<TfrmGLAccountExchangeRateQuery>();
  // The same text serves as the expected number and as the month typed, so record 1 is month 1 and
  // record 2 is month 2.
  for (const char* want : {"1", "2"}) {
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmGLAccountExchangeRateEdit*>(d.ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FieldText(f->dataset1, "Number"), want);
    EXPECT_EQ(FieldText(f->dataset1, "Type_Code"), "RV");
    // No time was given, so the form supplies one of its own.
    EXPECT_FALSE(FieldText(f->dataset1, "DateTime").empty());
    d.Set("ediYear", "2030");
    d.Set("ediMonth", want);
    Fire("btnToolBarPost", "click");
    Fire("btnToolBarBack", "click");
  }
  EXPECT_EQ(kit.Rows("SELECT [Company],[GL_Revaluation] FROM *database*.[next_numbers] ORDER BY [Company]"),
            (Rows{"c1|2", "c2|40"}));
  EXPECT_EQ(kit.Rows("SELECT [Type_Code],[Number],[Year],[Month],[Status] FROM *database*.[gl_revaluation_master] "
                     "ORDER BY [Number]"),
            (Rows{"RV|1|2030|1|0", "RV|2|2030|2|0"}));
  list.KVRFormQuery.OpenDatasets();
  // The list was opened before the two records existed, so it is read again before its order is
  // checked.
  list.rows.Reload();
  EXPECT_EQ(list.gridDataQuery.Source->Value(0, "Number"), "2") << "newest first";

  // A time the record holds before the numbering (a fixed field of the
  // list's) is kept.
  list.KVRFormQuery.MasterFixFields.SetText("DateTime");
  // Names and values are parallel lists: this value goes to the DateTime named on the line before.
  list.KVRFormQuery.MasterFixFieldsValues.SetText("2029-12-31 08:30:00");
  Fire("gridDataQuery", "btn", "add");
  auto* f = dynamic_cast<TfrmGLAccountExchangeRateEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FieldText(f->dataset1, "Number"), "3");
  // The first 16 characters reach as far as the minutes, so the way the seconds are written does
  // not matter.
  EXPECT_EQ(FieldText(f->dataset1, "DateTime").substr(0, 16), "2029-12-31 08:30");
  Fire("btnToolBarBack", "click");
}

// A new revaluation takes its number and is stored at once, together.
// Broken at any write, the numbering takes its step again: stored once, with
// the counter's next number; whole, revaluation 6 is stored open.
TEST_F(GLExternalExchangeTest, ANewRevaluationIsNumberedAndStoredAllOrNothing) {
  // With the counter at 5, a new revaluation must get 6, however many broken attempts come before
  // the one that is stored.
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[GL_Revaluation]) VALUES ('nx','c1',5)");
  const auto r = testkit::AllOrNothing(
      kit, testkit::NumberedAdd(
               kit, d, {"next_numbers", "gl_revaluation_master", "log_updates"},
               [&]() -> TKVRUserSession& {
                 List<TfrmGLAccountExchangeRateQuery>();
                 return kit.Data(d.App()).KVRUserSession();
               },
               "SELECT [Number] FROM *database*.[gl_revaluation_master]", "6"));
  EXPECT_EQ(r.Told, "");
  // At least the counter's step and the record's insert were counted; fewer would mean that the
  // two were not tested together.
  EXPECT_GE(r.Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Type_Code],[Number],[Company],[Status] FROM *database*.[gl_revaluation_master]"),
            Rows{"RV|6|c1|0"});
  // The counter ends at 6, the number the record holds, so no broken attempt used one up.
  EXPECT_EQ(kit.Rows("SELECT [GL_Revaluation] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"6"});
}

// A stored revaluation's approval: its status, approver and time with their
// change log, together or not at all.
TEST_F(GLExternalExchangeTest, ARevaluationsApprovalIsAllOrNothing) {
  // Planted already stored and open, at status 0, so that the event has only the approval's writes
  // in it and no numbering.
  kit.Exec("INSERT INTO *database*.[gl_revaluation_master] ([Id],[Company],[Type_Code],[Number],[Year],[Month],"
           "[Status]) VALUES ('v1','c1','RV',1,2030,4,0)");
  testkit::TAllOrNothing e;
  e.Tables = {"gl_revaluation_master", "gl_revaluation_detail", "log_updates"};
  e.Arrange = [this]() -> TKVRUserSession& {
    List<TfrmGLAccountExchangeRateQuery>();
    OpenRow("v1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [this] { return testkit::FireAndConfirm(d, "btnToolBarApprove"); };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Status],COALESCE([Approve_User_Id],'-') FROM *database*.[gl_revaluation_master]"),
            Rows{"10|u1"});
}

TEST_F(GLExternalExchangeTest, ARevaluationWhoseInsertFailsGivesItsNumberBack) {
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[GL_Revaluation]) VALUES ('nx','c1',5)");
  List<TfrmGLAccountExchangeRateQuery>();
  // The counter's step succeeds, the revaluation's insert fails: both go,
  // and the event taken again gives the record the number the failed one had.
  auto& session = kit.Data(d.App()).KVRUserSession();
  // Armed only after the list is open, so its writes are not counted: write 1 is the counter's
  // step and write 2 the insert that fails.
  testkit::TFormsTestKit::FailNthWrite(session, 2);
  Fire("gridDataQuery", "btn", "add");
  // Proves that the failure was really used up by the event; if it were still pending, the checks
  // below would pass without having tested anything.
  EXPECT_FALSE(testkit::TFormsTestKit::FailurePending(session));
  testkit::TFormsTestKit::ClearFailure(session);
  auto* f = dynamic_cast<TfrmGLAccountExchangeRateEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  // 5 + 1. Had the counter's first step survived the failed insert, the second attempt would have
  // given 7.
  EXPECT_EQ(FieldText(f->dataset1, "Number"), "6");
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[gl_revaluation_master]"), Rows{"6"});
  EXPECT_EQ(kit.Rows("SELECT [GL_Revaluation] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"6"});
}

}  // namespace
}  // namespace kvr
