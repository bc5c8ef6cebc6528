// Bank transactions on the forms test kit: numbering at creation, the
// checks and their texts on approval (nothing written when one refuses),
// the lines each kind writes once ("Agregar" then the approval), the
// reference a line keeps, vNotEdit, the origin account shown for transfers
// only; the account statement (processed lines only, newest first, a line
// opening its transaction); the contacts' bank accounts.
#include <algorithm>
#include <set>
#include <utility>

#include "core/forms/KVRIWButtonListSelect.h"
#include "tests/kit/AllOrNothing.h"
#include "treasury/KVRTreasuryForms.h"
#include "treasury/TreasuryTestFixture.h"
#include "treasury/formBankBalanceAccountQuery.h"
#include "treasury/formBankBalanceQuery.h"
#include "treasury/formBanksTransactionsEdit.h"
#include "treasury/formBanksTransactionsQuery.h"
#include "treasury/formTreasuryBankTransactions.h"
#include "treasury/formTreasuryContactsAccounts.h"
#include "treasury/formTreasuryWizard.h"

namespace kvr::treasurytest {
namespace {

using namespace web;

// Base for the tests of bank headers, the statement and the contacts' accounts, and parent of the
// account movement and payment wizard fixtures. Its helpers go two ways: Header writes a
// transaction straight into the database, Open and Approve drive the forms as a user would, and
// LinesOf and HeaderStatus read the result back from the tables, not from the form.
class BankTransactionsTest : public TreasuryTest {
 public:
  // GoogleTest calls this once per suite, and the two derived fixtures inherit it, so running the
  // whole program registers the forms again for each suite.
  static void SetUpTestSuite() { RegisterTreasuryForms(); }

  // A skip raised in the parent's SetUp only ends that function, so IsSkipped has to be asked here
  // before the kit is used.
  void SetUp() override {
    TreasuryTest::SetUp();
    if (IsSkipped()) return;
    // Besides the usable kinds there are types meant to be refused: 'tnone' has an empty code,
    // 'tx' belongs to company c2, and 'tpart' holds 'Trans', the beginning of 'Transfer', which
    // would pass if codes were compared by prefix.
    kit.Exec(
        "INSERT INTO *database*.[treasury_transaction_types] ([Id],[Company],[Description],[Type]) VALUES "
        "('tdep','c1','Depósito','Deposit'),('twd','c1','Retiro','WithDrawal'),('ttr','c1','Traspaso','Transfer'),"
        "('tadj','c1','Ajuste','Adjust'),('tco','c1','Cobranza','TrCo'),('tpart','c1','Parcial','Trans'),"
        "('tnone','c1','Sin código',''),('tx','c2','Ajeno','Deposit')");
    // The wizard and account movement forms are in the list because the derived fixtures open them
    // after this same SetUp.
    for (const char* f : {"frmBanksTransactionQuery", "frmBankTransactionsEdit", "frmBankBalanceQuery",
                          "frmBankBalanceAccountQuery", "frmTreasuryContactsAccountsQuery",
                          "frmTreasuryContactsAccountsEdit", "frmTreasuryBankTransactionsQuery",
                          "frmTreasuryBankTransactionsEdit", "frmTreasuryWizardQuery", "frmTreasuryWizardEdit"})
      kit.Letters(f, "AEIDFVCRX");
  }

 protected:
  // Inserts a header without going through the editor, so the company's counter in next_numbers is
  // not involved. An empty type, origin, destination or reference is stored as NULL. The amount
  // goes into the statement unquoted and must be a SQL number, and the texts are quoted but not
  // escaped, so they must not contain an apostrophe.
  void Header(const std::string& id, const std::string& type, const std::string& origin, const std::string& dest,
              const std::string& amount, const std::string& reference = "REF", int status = 0) {
    auto text = [](const std::string& v) { return v.empty() ? std::string("NULL") : "'" + v + "'"; };
    kit.Exec("INSERT INTO *database*.[bank_transaction_master] ([Id],[Company],[Number],[DateTime],"
             "[Treasury_Transaction_Type_Id],[Origin_Account],[Destination_Account],[Total_Amount],[Reference],"
             "[Status]) VALUES ('" + id + "','c1'," + std::to_string(++FNumber) + ",'2030-03-10 09:00:00'," +
             text(type) + "," + text(origin) + "," + text(dest) + "," + amount + "," + text(reference) + "," +
             std::to_string(status) + ")");
  }
  // Reaches the editor through the list: the datasets are opened and the rows reloaded so that a
  // header just inserted is there to select, then the row is selected, then its edit button is
  // pressed. The null check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
  // function that returns a value.
  TfrmBankTransactionsEdit& Open(const std::string& id) {
    auto& l = kit.OpenList<TfrmBanksTransactionsQuery>(d);
    l.KVRFormQuery.OpenDatasets();
    l.rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmBankTransactionsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // The approval as the user confirms it; the alert it gave, if any.
  std::string Approve() {
    // The click only raises the question; the approval runs when it is answered. A refused
    // approval answers 200 as well, so the alert text is what tells the outcomes apart: empty for
    // success, the reason otherwise.
    Fire("btnToolBarApprove", "click");
    EXPECT_EQ(d.Confirm(true).Status, 200);
    return Alert();
  }
  // Sorting by withdrawal, largest first, puts the giving side of a transfer ahead of the
  // receiving one whatever order they were written in. A transfer of 100 from toa1 to toa2 reads
  // "toa1|0|100|..." and then "toa2|100|0|...".
  Rows LinesOf(const std::string& id) {
    return Exact("SELECT [Bank_account_id],[Deposit],[Withdrawal],[Reference],[Treasury_Transaction_Type_Id],"
                 "[Company] FROM *database*.[bank_transaction_detail] WHERE [Bank_Transaction_Id]='" + id +
                 "' ORDER BY [Withdrawal] DESC,[Bank_account_id]");
  }
  // A header that is gone gives "missing", so a comparison fails with a readable text instead of
  // indexing an empty result.
  std::string HeaderStatus(const std::string& id) {
    const Rows r = kit.Rows("SELECT [Status] FROM *database*.[bank_transaction_master] WHERE [Id]='" + id + "'");
    return r.empty() ? std::string("missing") : r[0];
  }
  // Last number given by Header. GoogleTest builds a new fixture for each test, so numbering
  // starts again at 1 every time.
  int FNumber = 0;
};

// The row is looked up right after the editor opens, with nothing typed or saved, so it must
// already be stored as a draft (status 0). The second pass shows that the counter moves on from 1
// to 2.
TEST_F(BankTransactionsTest, NewTransactionsAreNumberedAndStoredAtOnce) {
  for (const char* number : {"1", "2"}) {
    kit.OpenList<TfrmBanksTransactionsQuery>(d);
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmBankTransactionsEdit*>(d.ActiveForm());
    ASSERT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    EXPECT_EQ(kit.Rows("SELECT [Number],[Status],[Company] FROM *database*.[bank_transaction_master] WHERE [Id]='" +
                       f->KVRFormEdit.CurrentId + "'"),
              Rows{std::string(number) + "|0|c1"});
    // The new header comes with its date already filled in.
    EXPECT_FALSE(FieldText(f->dataset1, "DateTime").empty());
  }
  // The company's first made its counter row.
  EXPECT_EQ(kit.Rows("SELECT [Bank_Transactions] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"2"});
}

// The cases follow the order in which the checks win: amount, type, the type's code, the kind
// allowed, destination, origin. A case has to satisfy the earlier checks to reach its own; the
// transfers without a usable origin, for instance, carry a valid amount, type and destination. The
// withdrawal with a bad account gets the destination text, since that kind also names its account
// as the destination.
TEST_F(BankTransactionsTest, ARefusedApprovalSaysWhyWritesNoLineAndLeavesTheHeader) {
  const struct {
    const char* what;
    const char* type;
    const char* origin;
    const char* dest;
    const char* amount;
    const char* alert;
  } cases[] = {
      {"no amount", "tdep", "", "toa1", "0", "Monto de la operación no válido"},
      {"a negative amount, before the type", "", "", "", "-5", "Monto de la operación no válido"},
      {"no type", "", "", "toa1", "10", "Debe indicar el Tipo de Transacción"},
      {"another company's type", "tx", "", "toa1", "10", "Debe indicar el Tipo de Transacción"},
      {"a type without code", "tnone", "", "toa1", "10", "El Tipo de Transacción no es Válido"},
      {"an adjustment", "tadj", "", "toa1", "10", "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia"},
      {"a collection", "tco", "", "toa1", "10", "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia"},
      {"a part of a code", "tpart", "toa1", "toa2", "10",
       "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia"},
      {"no destination", "tdep", "", "", "10", "La cuenta destino no existe"},
      {"another company's account", "twd", "", "toax", "10", "La cuenta destino no existe"},
      {"a transfer without origin", "ttr", "", "toa2", "10", "La cuenta origen +no existe"},
      {"a transfer from a missing account", "ttr", "nope", "toa2", "10", "La cuenta origen +no existe"},
  };
  // Each case gets its own header, h1 to h12, so a line written by one case could not be mistaken
  // for another's.
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "h" + std::to_string(++n);
    Header(id, c.type, c.origin, c.dest, c.amount);
    Open(id);
    EXPECT_EQ(Approve(), c.alert) << c.what;
    // The alert alone does not prove the refusal: the header must still be a draft and own no
    // lines.
    EXPECT_EQ(HeaderStatus(id), "0") << c.what;
    EXPECT_EQ(LinesOf(id), Rows{}) << c.what;
  }
}

// Deposits and withdrawals both work on the destination account and differ in the column they
// fill; a transfer writes a withdrawal on the origin and a deposit on the destination for the same
// amount. Each line also copies the header's reference, type and company.
TEST_F(BankTransactionsTest, ApprovalWritesTheLinesOfItsKindOnceAndApproves) {
  const struct {
    const char* type;
    const char* origin;
    const char* dest;
    Rows lines;  // account|deposit|withdrawal|reference|type|company
  } cases[] = {
      {"tdep", "toa2", "toa1", {"toa1|250.5|0|Depósito número 5|tdep|c1"}},  // the origin is not read
      {"twd", "", "toa2", {"toa2|0|250.5|Depósito número 5|twd|c1"}},
      // The origin gives, then the destination takes.
      {"ttr", "toa1", "toa2", {"toa1|0|250.5|Depósito número 5|ttr|c1", "toa2|250.5|0|Depósito número 5|ttr|c1"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "a" + std::to_string(++n);
    Header(id, c.type, c.origin, c.dest, "250.5", "Depósito número 5");
    auto& f = Open(id);
    EXPECT_EQ(Approve(), "") << c.type;
    EXPECT_EQ(LinesOf(id), c.lines) << c.type;
    // The approving user and moment are conditions of the query, so if either were left NULL no
    // row would come back and the comparison with status 10 would fail.
    EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[bank_transaction_master] WHERE [Id]='" + id +
                       "' AND [Approve_User_Id] IS NOT NULL AND [Approve_DateTime] IS NOT NULL"),
              Rows{"10"})
        << c.type;
    // The header and its lines keep the whole reference.
    EXPECT_EQ(kit.Rows("SELECT [Reference] FROM *database*.[bank_transaction_master] WHERE [Id]='" + id + "'"),
              Rows{"Depósito número 5"});
    // The editor still open must show the new lines as well: one row for a deposit or withdrawal,
    // two for a transfer.
    EXPECT_EQ(f.lineRows.RowCount(), c.lines.size());
  }
}

TEST_F(BankTransactionsTest, AnApprovalIsAllOrNothing) {
  // A transfer writes two lines and the approval.
  Header("f1", "ttr", "toa1", "toa2", "100");
  testkit::TAllOrNothing e;
  // The tables the approval may touch: header, lines and the update log. A write to another table
  // would have to be added here to be covered.
  e.Tables = {"bank_transaction_master", "bank_transaction_detail", "log_updates"};
  // Opens the existing f1 instead of inserting a header, so it can run repeatedly without adding
  // rows.
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("f1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnToolBarApprove"); };
  const auto r = testkit::AllOrNothing(kit, e);
  // Two lines plus the header's approval make three writes at the least; the bound is open upwards
  // because the log may add more.
  EXPECT_GE(r.Writes, 3);
  EXPECT_EQ(r.Told, "Aprobado");
  EXPECT_EQ(LinesOf("f1").size(), 2u);
  EXPECT_EQ(HeaderStatus("f1"), "10");
}

// Lines can be written by "Agregar" or by the approval. When they exist already, the approval must
// keep them and change just the header, otherwise this transfer would end with four lines instead
// of two.
TEST_F(BankTransactionsTest, AddThenApproveKeepsOneSetOfLines) {
  Header("t1", "ttr", "toa1", "toa2", "100");
  auto& f = Open("t1");
  // The form keeps its "Partidas" box hidden; shown, "Agregar" writes.
  f.boxItemsMenu->Visible = true;
  // Asserted before the click, so that a disabled button is reported here and not as missing lines
  // further down.
  ASSERT_TRUE(f.btnInsertItems->Enabled);
  Fire("btnInsertItems", "click");
  EXPECT_EQ(LinesOf("t1"), (Rows{"toa1|0|100|REF|ttr|c1", "toa2|100|0|REF|ttr|c1"}));
  EXPECT_EQ(HeaderStatus("t1"), "0");
  // The page is drawn again before the button's state is read. With lines present it must be off,
  // and a click posted regardless must be refused by the server side too.
  d.Page();
  EXPECT_FALSE(f.btnInsertItems->Enabled);
  EXPECT_NE(d.Fire("btnInsertItems", "click").Status, 200);
  EXPECT_EQ(Approve(), "");
  EXPECT_EQ(HeaderStatus("t1"), "10");
  // Counts the whole table, so a duplicate line attached to any other transaction would be noticed
  // too.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[bank_transaction_detail]"), Rows{"2"});
}

// The stored amount is 0, which on its own is refused as not valid. The approval succeeds only if
// it takes the 75.25 typed in the page, and the line must carry that same figure.
TEST_F(BankTransactionsTest, WhatWasTypedCountsAndAnApprovedTransactionTakesNoMoreLines) {
  Header("t1", "tdep", "", "toa1", "0");
  auto& f = Open("t1");
  d.Set("ediTotalAmount", "75.25");
  EXPECT_EQ(Approve(), "");
  EXPECT_EQ(LinesOf("t1"), Rows{"toa1|75.25|0|REF|tdep|c1"});
  EXPECT_EQ(HeaderStatus("t1"), "10");
  // Approved: its pickers and "Agregar" are off.
  d.Page();
  EXPECT_FALSE(f.btnInsertItems->Enabled);
  EXPECT_FALSE(d.Get<TKVRIWButtonListSelect>("selectTransactionType").Enabled);
}

// Every header of the loop has an origin stored, so what hides the field is the type of
// transaction and not an empty account. The adjustment is included because it can be displayed
// even though it cannot be approved.
TEST_F(BankTransactionsTest, TheOriginShowsForTransfersOnlyAndVNotEditHidesThePickers) {
  const struct {
    const char* type;
    bool origin;
  } cases[] = {{"ttr", true}, {"tdep", false}, {"twd", false}, {"tadj", false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "v" + std::to_string(++n);
    Header(id, c.type, "toa1", "toa2", "10");
    auto& f = Open(id);
    // The picker and the text beside it are separate controls and have to appear and disappear
    // together.
    EXPECT_EQ(d.Get<TKVRIWButtonListSelect>("SelectOriginAccount").Visible, c.origin) << c.type;
    EXPECT_EQ(d.Get<TIWEdit>("txtOrigin_Account").Visible, c.origin) << c.type;
    EXPECT_EQ(FieldText(f.dataset1Labels, "Transaction_type_description"),
              kit.Rows("SELECT [Description] FROM *database*.[treasury_transaction_types] WHERE [Id]='" +
                       std::string(c.type) + "'")[0]);
    EXPECT_EQ(FieldText(f.dataset1Labels, "Destination_Account"), "Inversión");
  }
  // A caller's header with vNotEdit: no pickers, and the approval still writes.
  Header("w1", "twd", "", "toa1", "40");
  // The list is opened for its effect on the session alone; the editor is created by hand below
  // instead of from the grid.
  auto& l = kit.OpenList<TfrmBanksTransactionsQuery>(d);
  (void)l;
  auto& editor = d.App().CreateForm<TfrmBankTransactionsEdit>();
  // The key and the flag are set between creating the form and showing it, so both are in place
  // when it is shown.
  editor.KVRFormEdit.CurrentId = "w1";
  editor.vNotEdit = true;
  editor.Show();
  d.Page();
  for (const char* picker : {"selectTransactionType", "SelectOriginAccount", "SelectDestinationAccount"})
    EXPECT_FALSE(d.Get<TKVRIWButtonListSelect>(picker).Visible) << picker;
  // Hiding the pickers must not block the approval: the accounts and type come from the stored
  // header, and the withdrawal line is written as usual.
  EXPECT_EQ(Approve(), "");
  EXPECT_EQ(LinesOf("w1"), Rows{"toa1|0|40|REF|twd|c1"});
  // The same asked by name, as a caller of another library opens it.
  Header("w2", "twd", "", "toa1", "40");
  auto& byName = d.App().CreateForm<TfrmBankTransactionsEdit>();
  byName.KVRFormEdit.CurrentId = "w2";
  // The flag travels as text in OpenedWith, so a caller can set it without using the form's own
  // member. It must hide the same three pickers.
  byName.OpenedWith["vNotEdit"] = "1";
  byName.Show();
  d.Page();
  for (const char* picker : {"selectTransactionType", "SelectOriginAccount", "SelectDestinationAccount"})
    EXPECT_FALSE(d.Get<TKVRIWButtonListSelect>(picker).Visible) << picker;
}

// Walks from the list of accounts to the statement of one of them, and from a line of that
// statement to the editor of its transaction.
TEST_F(BankTransactionsTest, TheStatementListsProcessedLinesNewestFirstAndOpensTheirTransaction) {
  Header("b1", "tdep", "", "toa1", "100", "R1", 70);
  Header("b2", "twd", "", "toa1", "30", "R2", 70);
  // For toa1 the lines with status 70 and 75 must show, while 10 and 76 must not; d3 and d4 have
  // higher line numbers and would come first if they slipped in. d5 is processed but belongs to
  // toa2.
  kit.Exec("INSERT INTO *database*.[bank_transaction_detail] ([Id],[Company],[Bank_Transaction_Id],"
           "[Bank_account_id],[Deposit],[Withdrawal],[Line],[Ending_Balance],[Status]) VALUES "
           "('d1','c1','b1','toa1',100,0,1,100,70),('d2','c1','b2','toa1',0,30,2,70,75),"
           "('d3','c1','b2','toa1',0,5,3,65,10),('d4','c1','b2','toa1',0,5,4,60,76),"
           "('d5','c1','b1','toa2',9,0,1,9,70)");
  auto& accounts = kit.OpenList<TfrmBankBalanceQuery>(d);
  accounts.KVRFormQuery.OpenDatasets();
  accounts.rows.Reload();
  // Only the company's accounts.
  EXPECT_EQ(accounts.rows.RowCount(), 2u);
  // A chosen row gone meanwhile: nothing opens.
  Fire("gridDataQuery", "select", "toa2");
  // The row is deleted after being selected and the datasets are reopened, so the grid holds a key
  // that no longer exists. Pressing edit must give the alert and stay on the list.
  kit.Exec("DELETE FROM *database*.[treasury_our_account] WHERE [Id]='toa2'");
  accounts.KVRFormQuery.OpenDatasets();
  Fire("gridDataQuery", "btn", "edit");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  EXPECT_EQ(d.ActiveForm(), &accounts);
  Fire("gridDataQuery", "select", "toa1");
  Fire("gridDataQuery", "btn", "edit");
  auto* statement = dynamic_cast<TfrmBankBalanceAccountQuery*>(d.ActiveForm());
  ASSERT_NE(statement, nullptr);
  EXPECT_EQ(statement->SecuritySelfName, "frmBankBalanceAccountQuery");
  statement->KVRFormQuery.OpenDatasets();
  statement->rows.Reload();
  Rows shown;
  for (size_t i = 0; i < statement->rows.RowCount(); ++i) shown.push_back(statement->rows.RowKey(i));
  EXPECT_EQ(shown, (Rows{"d2", "d1"}));
  Fire("gridDataQuery", "select", "d2");
  Fire("gridDataQuery", "btn", "edit");
  auto* editor = dynamic_cast<TfrmBankTransactionsEdit*>(d.ActiveForm());
  ASSERT_NE(editor, nullptr) << kit.Data(d.App()).FatalError;
  // The selected key is the line d2, but the editor must open the header it points to, b2.
  EXPECT_EQ(FieldText(editor->dataset1, "Id"), "b2");
}

// The list crosses companies while the bank shown in the editor does not: ca1 finds its bank, and
// ca2, whose bank id does not resolve for its company, shows an empty name.
TEST_F(BankTransactionsTest, ContactsAccountsListEveryCompanyByNameAndShowTheirOwnBankOnly) {
  kit.Exec("INSERT INTO *database*.[treasury_contacts_accounts] ([Id],[Company],[Contact_Id],[Description],[Bank_Id],"
           "[Account_Number],[Currency_Id]) VALUES ('ca1','c1','pro1','Pagos','bk1','111','mxn'),"
           "('ca2','c1','cli1','Cobros','bkx','222','usd'),('ca3','c2','clx','Ajena','bkx','333','mxx')");
  auto& l = kit.OpenList<TfrmTreasuryContactsAccountsQuery>(d);
  l.KVRFormQuery.OpenDatasets();
  l.rows.Reload();
  Rows shown;
  for (size_t i = 0; i < l.rows.RowCount(); ++i) shown.push_back(l.rows.Value(i, "Name") + "|" + l.rows.Value(i, "Code"));
  // Every company's, by the contact's name (the two "Cliente" rows in the
  // collation's order).
  ASSERT_EQ(shown.size(), 3u);
  // "Proveedor" sorts after both "Cliente" names, so its place can be checked exactly; the other
  // two are merely looked for.
  EXPECT_EQ(shown.back(), "Proveedor Norte SA|MXN");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Cliente ajeno|MXN"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Cliente Uno SA|USD"), shown.end());
  const std::pair<const char*, const char*> banks[] = {{"ca1", "BBVA"}, {"ca2", ""}};
  for (const auto& [id, bank] : banks) {
    // The list is opened anew on each pass because the previous one left the editor as the active
    // form.
    kit.OpenList<TfrmTreasuryContactsAccountsQuery>(d).KVRFormQuery.OpenDatasets();
    dynamic_cast<TfrmTreasuryContactsAccountsQuery&>(*d.ActiveForm()).rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmTreasuryContactsAccountsEdit*>(d.ActiveForm());
    ASSERT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    EXPECT_EQ(FieldText(f->dataset1Labels, "Bank"), bank) << id;
  }
}

// Tests of the movements kept per bank account and month. It adds helpers for opening an account,
// choosing a period and reading the grid.
class AccountMovementsTest : public BankTransactionsTest {
 protected:
  TfrmTreasuryBankTransactionsEdit& OpenAccount(const std::string& id) {
    auto& l = kit.OpenList<TfrmTreasuryBankTransactionsQuery>(d);
    l.KVRFormQuery.OpenDatasets();
    l.rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmTreasuryBankTransactionsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // Setting the two combos does not load anything by itself here; the button click applies the
  // period.
  void Period(const std::string& year, const std::string& month) {
    d.Set("cboYear", year);
    d.Set("cboMonth", month);
    Fire("btnTrialBalanceView", "click");
  }
  // Returns the keys in grid order, so comparing them checks the sorting as well as the content.
  Rows Shown(TfrmTreasuryBankTransactionsEdit& f) {
    Rows out;
    for (size_t i = 0; i < f.movementRows.RowCount(); ++i) out.push_back(f.movementRows.RowKey(i));
    return out;
  }
};

// The month runs from its first instant to its last: m4, at 23:59:59 on 29 February, is in, and
// m5, at midnight on 1 March, is out. February nets 600 + 400 - 250.50 = 749.50. On 10 February m3
// precedes m2 because 11:00 is later than 09:00.
TEST_F(AccountMovementsTest, TheMonthsMovementsAndItsNetMovement) {
  kit.Exec("INSERT INTO *database*.[treasury_bank_transactions] ([Id],[Company],[Bank_Id],[Bank_Date],"
           "[Transaction_DateTime],[Description],[Deposit],[Withdrawal],[Type_Id]) VALUES "
           "('m1','c1','toa1','2020-02-01 00:00:00','2020-02-01 08:00:00','a',600,0,'tdep'),"
           "('m2','c1','toa1','2020-02-10 00:00:00','2020-02-10 09:00:00','b',400,0,'tdep'),"
           "('m3','c1','toa1','2020-02-10 00:00:00','2020-02-10 11:00:00','c',0,250.50,'twd'),"
           "('m4','c1','toa1','2020-02-29 23:59:59','2020-02-29 23:00:00','d',0,0,NULL),"
           "('m5','c1','toa1','2020-03-01 00:00:00','2020-03-01 08:00:00','marzo',5,0,NULL),"
           "('m6','c1','toa2','2020-02-15 00:00:00','2020-02-15 08:00:00','otra',7,0,NULL)");
  auto& f = OpenAccount("toa1");
  // The grid starts empty, on the design's "00".
  EXPECT_EQ(Shown(f), Rows{});
  const struct {
    const char* year;
    const char* month;
    Rows shown;
    const char* net;
  } cases[] = {
      // By bank date, then the latest moment first.
      {"2020", "02", {"m1", "m3", "m2", "m4"}, "749.50"},
      {"2020", "03", {"m5"}, "5.00"},
      {"2020", "01", {}, "0.00"},
      {"2020", "00", {}, "0.00"},
      {"2020", "13", {}, "0.00"},
  };
  // One form serves all the cases, so each period must replace the rows and net of the one before.
  // Months 00 and 13 simply give an empty grid and 0.00 here.
  for (const auto& c : cases) {
    Period(c.year, c.month);
    EXPECT_EQ(Shown(f), c.shown) << c.month;
    EXPECT_EQ(f.ediAccountBalance->Text, c.net) << c.month;
  }
}

// Adding takes the year and month from the combos directly, without the view button being pressed,
// and needs a real month to build the date.
TEST_F(AccountMovementsTest, AddingDatesTheMovementAtTheMonthsLastMomentOrRefusesAMonthOutsideTheYear) {
  auto& f = OpenAccount("toa2");
  for (const char* month : {"00", "13"}) {
    d.Set("cboYear", "2020");
    d.Set("cboMonth", month);
    const auto a = Fire("btnInsertItems", "click");
    EXPECT_EQ(Notices(a), "Error: Seleccione un mes de 01 a 12") << month;
  }
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[treasury_bank_transactions]"), Rows{"0"});
  // The year is still 2020 from the loop, a leap year, so the last day must come out as 29
  // February.
  d.Set("cboMonth", "02");
  Fire("btnInsertItems", "click");
  const Rows stored = Exact("SELECT [Company],[Bank_Id],[Bank_Date],[Deposit],[Withdrawal],[Balance] FROM "
                            "*database*.[treasury_bank_transactions]");
  ASSERT_EQ(stored.size(), 1u);
  // The server keeps whole seconds, SQLite the milliseconds too.
  EXPECT_EQ(stored[0].substr(0, 27), "c1|toa2|2020-02-29 23:59:59");
  // The last six characters are the deposit, withdrawal and balance, each starting at 0. Checking
  // the two ends of the row skips any fraction of a second between them.
  EXPECT_EQ(stored[0].substr(stored[0].size() - 6), "|0|0|0");
  // Adding leaves the user on the page for typing the movement, while the grid already holds the
  // new row.
  EXPECT_EQ(f.tabsTransactions->ActivePage, 1);
  EXPECT_EQ(Shown(f).size(), 1u);
  // Typed on "Transacción", stored on going back to "Cuadrícula".
  d.Set("ediMovementDescription", "Depósito de ventanilla");
  d.Set("ediDeposit", "125.75");
  // Going back to the grid page is what stores the typed values; no save button is pressed.
  const auto posted = Fire("tabsTransactions", "select", "0");
  EXPECT_EQ(Notices(posted), "");
  EXPECT_EQ(Exact("SELECT [Description],[Deposit] FROM *database*.[treasury_bank_transactions]"),
            Rows{"Depósito de ventanilla|125.75"});
}

// The box of the movements: "Quitar", "Editar Prod" and "Clonar" work on the
// grid's selected movement of the account, "Quitar Todas" asks first and
// removes the shown month's only.
TEST_F(AccountMovementsTest, TheMovementsBoxRemovesEditsClonesAndEmptiesTheMonth) {
  // m1 has a type and a source so the clone has something to lose. m5 lies in another month and m6
  // in another account, and both must survive the emptying of toa1's February.
  kit.Exec("INSERT INTO *database*.[treasury_bank_transactions] ([Id],[Company],[Bank_Id],[Bank_Date],"
           "[Transaction_DateTime],[Transaction],[Description],[Deposit],[Withdrawal],[Type_Id],[Source_Id]) VALUES "
           "('m1','c1','toa1','2020-02-01 00:00:00','2020-02-01 08:00:00','T1','a',600,0,'tdep','src1'),"
           "('m2','c1','toa1','2020-02-10 00:00:00','2020-02-10 09:00:00','T2','b',0,250.50,'twd',NULL),"
           "('m5','c1','toa1','2020-03-01 00:00:00','2020-03-01 08:00:00','T5','marzo',5,0,NULL,NULL),"
           "('m6','c1','toa2','2020-02-15 00:00:00','2020-02-15 08:00:00','T6','otra',7,0,NULL,NULL)");
  auto& f = OpenAccount("toa1");
  Period("2020", "02");
  // Reads the table without a filter, so that a removal outside the shown month or account would
  // be seen. A set is used because the query gives no order.
  auto ids = [&] {
    const Rows r = kit.Rows("SELECT [Id] FROM *database*.[treasury_bank_transactions]");
    return std::set<std::string>(r.begin(), r.end());
  };
  // Nothing selected: each says so and nothing changes.
  for (const char* b : {"btnDeleteItems", "btnEditItems", "btnCloneItems"})
    EXPECT_EQ(Notices(Fire(b, "click")), "No se seleccionó el renglon del registro") << b;
  EXPECT_EQ(ids(), (std::set<std::string>{"m1", "m2", "m5", "m6"}));

  Fire("gridItems", "select", "m1");
  EXPECT_EQ(Notices(Fire("btnCloneItems", "click")), "");
  const Rows copies = Exact("SELECT [Id],[Company],[Bank_Id],[Bank_Date],[Transaction],[Description],[Deposit],"
                            "[Withdrawal],[Type_Id],[Source_Id] FROM *database*.[treasury_bank_transactions] WHERE "
                            "[Description]='a' ORDER BY [Id]");
  // Comparing from the first separator onwards leaves out the id and covers the remaining columns.
  ASSERT_EQ(copies.size(), 2u);
  // The same movement under a new id.
  EXPECT_EQ(copies[0].substr(copies[0].find('|')), copies[1].substr(copies[1].find('|')));
  std::string copy;
  // The copy's id is made at run time, so it is found as the row that is not m1.
  for (const auto& r : copies)
    if (r.rfind("m1|", 0) != 0) copy = r.substr(0, r.find('|'));
  EXPECT_EQ(f.gridItems->SelectedKey, copy);
  EXPECT_EQ(Shown(f).size(), 3u);
  // The copy counts at once: 600 + 600 - 250.50 = 949.50.
  EXPECT_EQ(f.ediAccountBalance->Text, "949.50");

  // "Editar Prod": the selected movement on "Transacción", stored on going back.
  Fire("gridItems", "select", "m2");
  Fire("btnEditItems", "click");
  EXPECT_EQ(f.tabsTransactions->ActivePage, 1);
  // The description is looked up from the type 'twd' of the selected movement.
  EXPECT_EQ(f.datasetTransactionsLabels.FieldByName("TypeDesc").AsString(), "Retiro");
  d.Set("ediMovementDescription", "comisión");
  Fire("tabsTransactions", "select", "0");
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[treasury_bank_transactions] WHERE [Id]='m2'"),
            Rows{"comisión"});

  Fire("gridItems", "select", "m2");
  EXPECT_EQ(Notices(Fire("btnDeleteItems", "click")), "");
  EXPECT_EQ(ids(), (std::set<std::string>{copy, "m1", "m5", "m6"}));
  // Removing the withdrawal of 250.50 leaves the two deposits of 600.
  EXPECT_EQ(f.ediAccountBalance->Text, "1200.00");

  // "Quitar Todas" asks; refused, nothing goes; confirmed, the month goes,
  // March and the other account stay.
  Fire("btnDeleteAllItems", "click");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Confirmar borrado de todas las transacciones");
  d.Confirm(false);
  // The copy, m1, m5 and m6 remain after the refusal.
  EXPECT_EQ(ids().size(), 4u);
  Fire("btnDeleteAllItems", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(ids(), (std::set<std::string>{"m5", "m6"}));
  EXPECT_EQ(Shown(f), Rows{});
  EXPECT_EQ(f.ediAccountBalance->Text, "0.00");
}

// Tests of the wizard that gathers purchase invoices for payment. An invoice belongs to a wizard
// through its Treasury_Wizard_Id, which the buttons set and clear.
class PaymentWizardTest : public BankTransactionsTest {
 protected:
  void SetUp() override {
    BankTransactionsTest::SetUp();
    if (IsSkipped()) return;
    // Only pi1 and pi2 are meant to be offered. The other documents each fail for a reason of
    // their own: paid off, marked as paid, not processed, a sale, or another company's.
    Doc("pi1", "PI", "pro1", "1000");
    Doc("pi2", "PI", "pro1", "250.25");
    Doc("off", "PI", "pro1", "7", 70, "mxn", "NULL", 1);  // paid off
    Doc("paid", "PI", "pro1", "11");
    kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Treasury_Paid]=1 WHERE [Id]='paid'");
    Doc("pi10", "PI", "pro1", "40", 10);  // not processed: counts in "Todos" only
    Doc("si1", "SI", "cli1", "500");
    Doc("pix", "PI", "clx", "900", 70, "mxx", "NULL", 0, "c2");
  }
  // Pressing add stores the wizard before anything is chosen, so CurrentId can be used as its key
  // at once.
  TfrmTreasuryWizardEdit& NewWizard() {
    kit.OpenList<TfrmTreasuryWizardQuery>(d);
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmTreasuryWizardEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  Rows Listed(TfrmTreasuryWizardEdit& f) {
    Rows out;
    for (size_t i = 0; i < f.unpaidRows.RowCount(); ++i) out.push_back(f.unpaidRows.RowKey(i));
    return out;
  }
  // NULL becomes an empty text, so an invoice never chosen and one released read the same. The
  // invoice must exist, as the first row is taken unchecked.
  std::string WizardOf(const std::string& invoice) {
    return kit.Rows("SELECT COALESCE([Treasury_Wizard_Id],'') FROM *database*.[purchases_sales_master] WHERE [Id]='" +
                    invoice + "'")[0];
  }
};

TEST_F(PaymentWizardTest, TheUnpaidProcessedInvoicesAreChosenAndReleasedWithTheirTotals) {
  auto& f = NewWizard();
  const std::string id = f.KVRFormEdit.CurrentId;
  EXPECT_EQ(kit.Rows("SELECT [Number],[Status] FROM *database*.[treasury_wizard_master] WHERE [Id]='" + id + "'"),
            Rows{"1|0"});
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Wizard] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"1"});
  EXPECT_EQ(Listed(f), (Rows{"pi1", "pi2"}));
  // "Todos": every unpaid purchase invoice, whatever its status or mark.
  EXPECT_EQ(f.ediTotalAll->Text, "$ 1,297.25");
  EXPECT_EQ(f.ediTotalSelected->Text, "$ 0.00");
  // Each step builds on the one before. Choosing pi2 gives 250.25; choosing with no selection
  // takes the current row, pi1, for 1250.25; releasing pi2 leaves 1000.00.
  const struct {
    const char* button;
    const char* row;  // empty: none selected, the current one
    const char* pi1;
    const char* pi2;
    const char* selected;
  } steps[] = {
      {"btnSelect", "pi2", "", "W", "$ 250.25"},
      {"btnSelect", "", "W", "W", "$ 1,250.25"},
      {"btnUnSelect", "pi2", "W", "", "$ 1,000.00"},
  };
  for (const auto& st : steps) {
    // Clears the selection of the previous step, otherwise the second step would act on pi2 again
    // instead of the current row.
    f.gridUnPaid->SelectedKey.clear();
    if (*st.row) Fire("gridUnPaid", "select", st.row);
    Fire(st.button, "click");
    // The wizard's id is known only at run time, so a non-empty entry in the table stands for it
    // and an empty one for no wizard.
    auto mark = [&](const char* expected) { return *expected ? id : std::string(); };
    EXPECT_EQ(WizardOf("pi1"), mark(st.pi1)) << st.button << " " << st.row;
    EXPECT_EQ(WizardOf("pi2"), mark(st.pi2)) << st.button << " " << st.row;
    EXPECT_EQ(f.ediTotalSelected->Text, st.selected) << st.button << " " << st.row;
  }
  // The green mark of the chosen one, drawn from the page's own images.
  const auto& mark = f.gridUnPaid->Columns[0];
  // A value that is not the mark must draw no image.
  EXPECT_EQ(mark.ImageFor("other"), "");
  Fire("gridUnPaid", "select", "pi1");
  Fire("btnSelect", "click");
  const std::string html = f.RenderHtml();
  EXPECT_NE(html.find("<img src=\"files/ok_green.png\""), std::string::npos);
  // The folder must be put before the image name once, not twice.
  EXPECT_EQ(html.find("files/files/"), std::string::npos);
  EXPECT_EQ(WizardOf("pi10"), "");
}

// The event reads the button's name through a reference, so changing the variable turns the same
// set-up from choosing into releasing. The order matters: the release needs pi2 to be chosen by
// the first run.
TEST_F(PaymentWizardTest, ChoosingAndReleasingAnInvoiceAreAllOrNothing) {
  auto& f = NewWizard();
  const std::string id = f.KVRFormEdit.CurrentId;
  std::string button = "btnSelect";
  testkit::TAllOrNothing e;
  e.Tables = {"treasury_wizard_master", "purchases_sales_master"};
  // The wizard is already open and stays so; just its session is handed over.
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Data(d.App()).KVRUserSession(); };
  e.Event = [&] {
    Fire("gridUnPaid", "select", "pi2");
    return testkit::Told(d, d.Fire(button, "click"));
  };
  testkit::AllOrNothing(kit, e);
  EXPECT_EQ(WizardOf("pi2"), id);
  EXPECT_EQ(f.ediTotalSelected->Text, "$ 250.25");
  button = "btnUnSelect";
  testkit::AllOrNothing(kit, e);
  EXPECT_EQ(WizardOf("pi2"), "");
}

// A new wizard takes its number and is stored at once, together. Broken at
// any write, the numbering takes its step again: stored once, number 1.
TEST_F(PaymentWizardTest, ANewWizardIsNumberedAndStoredAllOrNothing) {
  const auto r = testkit::AllOrNothing(
      kit, testkit::NumberedAdd(
               kit, d, {"next_numbers", "treasury_wizard_master", "log_updates"},
               [&]() -> TKVRUserSession& {
                 kit.OpenList<TfrmTreasuryWizardQuery>(d);
                 return kit.Data(d.App()).KVRUserSession();
               },
               "SELECT [Number] FROM *database*.[treasury_wizard_master]", "1"));
  EXPECT_EQ(r.Told, "");
  // The counter and the wizard's row are the two writes that must stand or fall together.
  EXPECT_GE(r.Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Number],[Company],[Status] FROM *database*.[treasury_wizard_master]"),
            Rows{"1|c1|0"});
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Wizard] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"1"});
}

// An invoice held by another open wizard can still be taken, and its single wizard field means it
// leaves w0 on moving.
TEST_F(PaymentWizardTest, AnInvoiceMovesToTheLastWizardAndAnApprovedOneTakesNone) {
  kit.Exec("INSERT INTO *database*.[treasury_wizard_master] ([Id],[Company],[Number],[Status]) VALUES "
           "('w0','c1',7,0)");
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Treasury_Wizard_Id]='w0' WHERE [Id]='pi1'");
  auto& f = NewWizard();
  const std::string id = f.KVRFormEdit.CurrentId;
  Fire("gridUnPaid", "select", "pi1");
  Fire("btnSelect", "click");
  EXPECT_EQ(WizardOf("pi1"), id);
  // Approved meanwhile: the page's buttons are off, and a click posted anyway is refused.
  kit.Exec("UPDATE *database*.[treasury_wizard_master] SET [Status]=10 WHERE [Id]='" + id + "'");
  // The status was changed behind the form's back, so the refresh is what lets the page learn of
  // it.
  Fire("btnToolBarRefresh", "click");
  d.Page();
  EXPECT_FALSE(d.Get<TIWButton>("btnSelect").Enabled);
  EXPECT_NE(d.Fire("btnUnSelect", "click").Status, 200);
  // Selecting a row still works on an approved wizard; what must be refused is the button, leaving
  // pi1 chosen and pi2 free.
  Fire("gridUnPaid", "select", "pi2");
  EXPECT_NE(d.Fire("btnSelect", "click").Status, 200);
  EXPECT_EQ(WizardOf("pi1"), id);
  EXPECT_EQ(WizardOf("pi2"), "");
}

}  // namespace
}  // namespace kvr::treasurytest
