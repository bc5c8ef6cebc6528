// Bank statements and their clearing on the forms test kit: each account's
// latest balance, its lines newest first; the documents a line may take,
// what a link applies, the exact approval check and its alert, the
// adjustment, clearing without documents, and a locked line that no action
// changes.
#include <string>

#include "treasury/KVRTreasuryForms.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/LetterRefusal.h"
#include "treasury/TreasuryTestFixture.h"
#include "treasury/formTreasuryBankStatement.h"
#include "treasury/formTreasuryBankStatementClearing.h"

namespace kvr::treasurytest {
namespace {

using namespace web;

// Each test writes its rows straight into the tables, works the forms through the driver `d`, and
// reads the outcome back with SQL, so a check sees what was stored and not just what the page
// shows.
class BankStatementTest : public TreasuryTest {
 public:
  static void SetUpTestSuite() { RegisterTreasuryForms(); }

  // A skip in the base SetUp returns from that function alone; without the IsSkipped test this one
  // would go on and write letters to a kit that is not in use.
  void SetUp() override {
    TreasuryTest::SetUp();
    if (IsSkipped()) return;
    for (const char* f : {"frmTreasuryAccountBankStatementQuery", "frmTreasuryBankStatementQuery",
                          "frmTreasuryBankStatementEdit", "frmTreasuryBankStatementClearingQuery",
                          "frmTreasuryBankStatementClearingEdit"})
      kit.Letters(f, "AEIDFVCRX");
  }

 protected:
  // The amounts go into the SQL unquoted, so they must be numeric text; ids and dates go in
  // unescaped between quotes. Ln is 1 on every line, so it can never decide the order: tests that
  // need one set DateTime and Id.
  void Statement(const std::string& id, const std::string& account, const std::string& when,
                 const std::string& deposit, const std::string& withdrawal,
                 const std::string& balance, const std::string& type = "SI",
                 const std::string& contact = "cli1", int status = 0,
                 const std::string& company = "c1") {
    kit.Exec(
        "INSERT INTO *database*.[treasury_bank_statement] "
        "([Id],[Company],[Bank_Account_Id],[DateTime],[Ln],"
        "[Description],[Document],[Deposit],[Withdrawal],[Balance],[Type_Doc],"
        "[Customer_Supplier_Contact_Legal_Entity_Id],[Status]) VALUES ('" +
        id + "','" + company + "','" + account + "','" + when + "',1,'Línea " + id + "','D-" + id +
        "'," + deposit + "," + withdrawal + "," + balance + ",'" + type + "','" + contact + "'," +
        std::to_string(status) + ")");
  }
  // The keys keep the order of the row source, so comparing them with a Rows literal checks the
  // order as well as the content.
  static Rows Keys(const TKVRDatasetRowSource& rows) {
    Rows out;
    for (size_t i = 0; i < rows.RowCount(); ++i) out.push_back(rows.RowKey(i));
    return out;
  }
  // The clearing of account toa1 with its line `line` on "Detalle".
  TfrmTreasuryBankStatementClearingEdit& Clearing(const std::string& line) {
    auto& l = kit.OpenList<TfrmTreasuryBankStatementClearingQuery>(d);
    // The list was opened after the test's inserts, but the query is opened again and the rows
    // reloaded, in that order, before toa1 is selected in them.
    l.KVRFormQuery.OpenDatasets();
    l.rows.Reload();
    Fire("gridDataQuery", "select", "toa1");
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmTreasuryBankStatementClearingEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    // An ASSERT cannot be used in a function that returns a value. The exception ends the test
    // here, before a null form is dereferenced.
    if (!f) throw std::runtime_error("no clearing form");
    d.Page();
    Fire("gridStatement", "select", line);
    Fire("gridStatement", "btn", "edit");
    EXPECT_EQ(f->LineId(), line);
    return *f;
  }
  // A row reads "document|amount|status|company", as in "si1|960|0|c1". The greatest amount comes
  // first, so a negative adjustment is last; links of equal amounts have no fixed order.
  Rows LinksOf(const std::string& line) {
    return Exact(
        "SELECT [purchases_sales_id],[Clearing_Amount],[Status],[Company] FROM "
        "*database*.[treasury_bank_statement_link] WHERE [Treasury_Bank_Statement_Id]='" +
        line + "' ORDER BY [Clearing_Amount] DESC");
  }
  // A line that is gone gives "missing", which matches no expected status, instead of an index
  // into an empty result.
  std::string LineStatus(const std::string& line) {
    const Rows r = kit.Rows(
        "SELECT [Status] FROM *database*.[treasury_bank_statement] WHERE [Id]='" + line + "'");
    return r.empty() ? std::string("missing") : r[0];
  }
  // The button works on the selected document, hence the select first. Nothing is checked here, so
  // callers also use it for links that must be refused.
  void Link(const std::string& document) {
    Fire("gridDocuments", "select", document);
    Fire("btnLink", "click");
  }
};

TEST_F(BankStatementTest, EachAccountShowsItsLatestBalanceAndOpensItsLinesNewestFirst) {
  Statement("s1", "toa1", "2030-03-01 10:00:00", "100", "0", "100");
  Statement("s3", "toa1", "2030-03-05 10:00:00", "0", "40", "60");
  // The same moment: the greater Id is the latest.
  Statement("s2", "toa1", "2030-03-05 10:00:00", "0", "10", "90");
  Statement("s9", "toa2", "2030-02-01 10:00:00", "5", "0", "5");
  // The newest line of all, but of company c2: neither its account nor its balance may show up in
  // the list of c1.
  Statement("sx", "toax", "2030-03-09 10:00:00", "7", "0", "7", "SI", "clx", 0, "c2");
  auto& accounts = kit.OpenList<TfrmTreasuryAccountBankStatementQuery>(d);
  accounts.KVRFormQuery.OpenDatasets();
  accounts.rows.Reload();
  Rows shown;
  // The balance goes through TKVRMoney4 to two decimals, so the comparison does not hang on how
  // many decimals the database returns.
  for (size_t i = 0; i < accounts.rows.RowCount(); ++i)
    shown.push_back(accounts.rows.RowKey(i) + " " +
                    TKVRMoney4::Parse(accounts.rows.Value(i, "BALANCE")).ToString(2));
  // toa1 has two lines at 2030-03-05 10:00:00, s2 with 90 and s3 with 60. The greater Id, s3, wins
  // although s2 was inserted after it.
  EXPECT_EQ(shown, (Rows{"toa1 60.00", "toa2 5.00"}));
  EXPECT_EQ(accounts.KVRFormQuery.QuerySQL.Text().find("LIMIT"), std::string::npos)
      << "a bare row limit reads on two of the four servers only";
  // A chosen account gone meanwhile: nothing opens.
  Fire("gridDataQuery", "select", "toa2");
  // The row goes after it was selected, so the edit button meets a selection that no longer has a
  // record behind it.
  kit.Exec("DELETE FROM *database*.[treasury_our_account] WHERE [Id]='toa2'");
  accounts.KVRFormQuery.OpenDatasets();
  Fire("gridDataQuery", "btn", "edit");
  EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
  EXPECT_EQ(d.ActiveForm(), &accounts);
  Fire("gridDataQuery", "select", "toa1");
  Fire("gridDataQuery", "btn", "edit");
  auto* lines = dynamic_cast<TfrmTreasuryBankStatementQuery*>(d.ActiveForm());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->SecuritySelfName, "frmTreasuryBankStatementQuery");
  lines->KVRFormQuery.OpenDatasets();
  lines->rows.Reload();
  Rows order;
  for (size_t i = 0; i < lines->rows.RowCount(); ++i) order.push_back(lines->rows.RowKey(i));
  // s3 and s2 share their moment and are ordered by Id, descending; s1 is four days older.
  EXPECT_EQ(order, (Rows{"s3", "s2", "s1"}));
  // A line captured from the account's list belongs to the account.
  Fire("gridDataQuery", "btn", "add");
  auto* edit = dynamic_cast<TfrmTreasuryBankStatementEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr) << kit.Data(d.App()).FatalError;
  // The new record already carries the account and the company before anything is typed.
  EXPECT_EQ(FieldText(edit->dataset1, "Bank_Account_Id"), "toa1");
  EXPECT_EQ(FieldText(edit->dataset1, "Company"), "c1");
}

TEST_F(BankStatementTest, TheDocumentsALineMayTakeFollowItsKindAndContact) {
  Statement("s1", "toa1", "2030-03-01 10:00:00", "1000", "0", "1000", "SI", "cli1");
  Doc("si1", "SI", "cli1", "1160", 70, "mxn", "200");
  Doc("si2", "SI", "cli1", "50", 73);
  Doc("siE", "SI", "cli1", "60", 70, "mxn", "NULL", 0);
  kit.Exec(
      "UPDATE *database*.[purchases_sales_master] SET [Treasury_Paid_Off]=NULL WHERE [Id]='siE'");
  // These two differ from si1 in their status: 74 and 60 keep an invoice off the list, while 70
  // and 73 let it in.
  Doc("si74", "SI", "cli1", "70", 74);
  Doc("si60", "SI", "cli1", "70", 60);
  Doc("siOff", "SI", "cli1", "80", 70, "mxn", "80", 1);
  Doc("siOther", "SI", "cli2", "90", 70);
  Doc("pi1", "PI", "cli1", "300", 71);
  // A purchase invoice of the same contact but of company c2; it must still be absent when the
  // kind changes to PI below.
  Doc("piX", "PI", "cli1", "300", 70, "mxn", "NULL", 0, "c2");
  auto& f = Clearing("s1");
  // An empty Treasury_Paid_Off is not paid off.
  EXPECT_EQ(Keys(f.documentRows), (Rows{"si1", "si2", "siE"}));
  // The kind changed: at once the contact's purchase invoices.
  d.Set("IWCGJQDropDown1", "PI");
  Fire("IWCGJQDropDown1", "change");
  EXPECT_EQ(Keys(f.documentRows), (Rows{"pi1"}));
  // Another contact, found by part of its name.
  d.Set("ddwContacts.$term", "Dos");
  Fire("ddwContacts", "search");
  d.Set("ddwContacts", "cli2");
  Fire("ddwContacts", "change");
  // Both changes are already in the line's record, though no save button was pressed.
  EXPECT_EQ(kit.Rows("SELECT [Type_Doc],[Customer_Supplier_Contact_Legal_Entity_Id] FROM "
                     "*database*.[treasury_bank_statement] WHERE [Id]='s1'"),
            Rows{"PI|cli2"});
  // cli2 has no purchase invoice, so the list is empty until the kind goes back to SI.
  EXPECT_EQ(Keys(f.documentRows), Rows{});
  d.Set("IWCGJQDropDown1", "SI");
  Fire("IWCGJQDropDown1", "change");
  EXPECT_EQ(Keys(f.documentRows), Rows{"siOther"});
}

TEST_F(BankStatementTest, ALineIsApprovedOnlyWhenItsAppliedAmountsAddUpExactly) {
  Statement("s1", "toa1", "2030-03-01 10:00:00", "1000", "0", "1000");
  Doc("si1", "SI", "cli1", "1160", 70, "mxn", "200");
  auto& f = Clearing("s1");
  Link("si1");
  // The document has 1160 - 200 = 960 still open, less than the line's 1000, so all 960 is
  // applied.
  EXPECT_EQ(LinksOf("s1"), Rows{"si1|960|0|c1"});
  // The same document again.
  Link("si1");
  EXPECT_EQ(Alert(), "El documento ya esta vinculado ");
  EXPECT_EQ(LinksOf("s1").size(), 1u);
  Fire("btnApprove", "click");
  // 1000 - 960 leaves 40.00. The refusal comes as an alert and the status stays 0.
  EXPECT_EQ(Alert(), "La suma de montos aplicados no coincide, diferencia por: 40.00");
  EXPECT_EQ(LineStatus("s1"), "0");
  Fire("btnAdjust", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  // The adjustment is a link row too, with "Adjusted" in place of a document's Id and the missing
  // 40 as its amount.
  EXPECT_EQ(LinksOf("s1"), (Rows{"si1|960|0|c1", "Adjusted|40|0|c1"}));
  EXPECT_EQ(f.lblLinksTotal->Caption, "Total: 1,000.00");
  // The applied amount changed in its box: the line no longer adds up.
  Fire("gridStatementLink", "select",
       Exact("SELECT [Id] FROM *database*.[treasury_bank_statement_link] WHERE "
             "[purchases_sales_id]='si1'")[0]);
  // 960.01 + 40 = 1000.01, one cent over the line, so the difference turns negative. There is no
  // tolerance, even for a cent.
  d.Set("ediClearing_Amount", "960.01");
  Fire("ediClearing_Amount", "change");
  Fire("btnApprove", "click");
  EXPECT_EQ(Alert(), "La suma de montos aplicados no coincide, diferencia por: -0.01");
  // A second adjustment books the rest, negative.
  Fire("btnAdjust", "click");
  d.Confirm(true);
  // The earlier adjustment of 40 is left alone and a new row is added: 960.01 + 40 - 0.01 = 1000.
  EXPECT_EQ(LinksOf("s1"), (Rows{"si1|960.01|0|c1", "Adjusted|40|0|c1", "Adjusted|-0.01|0|c1"}));
  Fire("btnApprove", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(LineStatus("s1"), "10");
  EXPECT_EQ(f.tabClearing->ActivePage, 0);
}

TEST_F(BankStatementTest, ClearingWithoutDocumentsDropsTheLinksAndALockedLineStaysAsItIs) {
  Statement("s1", "toa1", "2030-03-01 10:00:00", "500", "0", "500");
  Doc("si1", "SI", "cli1", "300", 70);
  Doc("si2", "SI", "cli1", "200", 70);
  auto& f = Clearing("s1");
  Link("si1");
  Link("si2");
  // Cancelled: nothing changes.
  Fire("btnClear", "click");
  d.Confirm(false);
  EXPECT_EQ(LinksOf("s1").size(), 2u);
  // A line without links is not approved unless its amount is 0.
  Fire("gridStatementLink", "select", f.linkRows.RowKey(0));
  Fire("btnUnLink", "click");
  EXPECT_EQ(LinksOf("s1").size(), 1u);
  Fire("btnClear", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(LinksOf("s1"), Rows{});
  // Clearing without documents ends in status 71, where an approval ends in 10.
  EXPECT_EQ(LineStatus("s1"), "71");

  // Locked lines (cleared, approved) take no link, adjustment, approval,
  // kind or clearing, even when the page still offers them.
  Statement("s2", "toa1", "2030-03-02 10:00:00", "100", "0", "600", "SI", "cli1", 10);
  // Written by SQL, because a line already in status 10 takes no link through the form.
  kit.Exec(
      "INSERT INTO *database*.[treasury_bank_statement_link] "
      "([Id],[Company],[Treasury_Bank_Statement_Id],"
      "[purchases_sales_id],[Clearing_Amount],[Status]) VALUES ('k2','c1','s2','si1',100,0)");
  Statement("s3", "toa1", "2030-03-03 10:00:00", "100", "0", "700");
  Clearing("s3");
  // The line is locked behind the open form, whose buttons were drawn for status 0. The handlers
  // have to find the new status in the database, not in what the form read earlier.
  kit.Exec("UPDATE *database*.[treasury_bank_statement] SET [Status]=10 WHERE [Id]='s3'");
  Link("si1");
  Fire("btnAdjust", "click");
  // The adjustment does not even ask for its confirmation.
  EXPECT_EQ(d.App().Dialog(), nullptr);
  EXPECT_EQ(LinksOf("s3"), Rows{});
  Clearing("s2");
  for (const char* b : {"btnLink", "btnUnLink", "btnApprove", "btnAdjust"})
    EXPECT_FALSE(d.Get<TIWButton>(b).Enabled) << b;
  // btnClear is not among the disabled buttons above: it still asks, and the yes must change
  // neither status nor link.
  Fire("btnClear", "click");
  EXPECT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(LineStatus("s2"), "10");
  EXPECT_EQ(LinksOf("s2"), Rows{"si1|100|0|c1"});
}

TEST_F(BankStatementTest, AReaderOfTheClearingChangesNoLineNorLink) {
  Statement("s1", "toa1", "2030-03-01 10:00:00", "500", "0", "500");
  Doc("si1", "SI", "cli1", "300", 70);
  Doc("si2", "SI", "cli1", "200", 70);
  kit.Exec("INSERT INTO *database*.[treasury_bank_statement_link] ([Id],[Company],[Treasury_Bank_Statement_Id],"
           "[purchases_sales_id],[Clearing_Amount],[Status]) VALUES ('k1','c1','s1','si1',300,0)");
  // These letters replace the ones from SetUp for this form alone, and before it opens; the list
  // in front of it keeps its own, so Clearing can still get through.
  kit.Letters("frmTreasuryBankStatementClearingEdit", "ARX");
  auto& f = Clearing("s1");
  // With a document and a link both selected, a disabled button cannot be put down to a missing
  // selection.
  Fire("gridDocuments", "select", "si2");
  Fire("gridStatementLink", "select", f.linkRows.RowKey(0));
  const std::string page = d.Page();
  for (const char* b : {"btnLink", "btnUnLink", "btnApprove", "btnAdjust", "btnClear"})
    EXPECT_TRUE(testkit::DrawnDisabled(page, b)) << b;
  d.Set("ediClearing_Amount", "1");
  // The "ok" events of the message boxes are fired directly, without the button that would open
  // them, so each confirmation has to ask for the letters itself. Spelling out the first pair
  // gives the list its element type.
  for (const auto& [control, event] :
       {std::pair{"btnLink", "click"}, {"btnUnLink", "click"}, {"btnApprove", "click"}, {"btnAdjust", "click"},
        {"btnClear", "click"}, {"IWCGJQShowMessageAdjust", "ok"}, {"IWCGJQShowMessageClear", "ok"},
        {"IWCGJQShowMessageApproveLine", "ok"}, {"IWCGJQDropDown1", "change"}, {"ddwContacts", "change"},
        {"ediClearing_Amount", "change"}})
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, control, event), "");
  EXPECT_EQ(LinksOf("s1"), Rows{"si1|300|0|c1"});
  EXPECT_EQ(LineStatus("s1"), "0");
}

TEST_F(BankStatementTest, AClearingIsAllOrNothing) {
  Statement("s1", "toa1", "2030-03-01 10:00:00", "500", "0", "500");
  Doc("si1", "SI", "cli1", "300", 70);
  Doc("si2", "SI", "cli1", "200", 70);
  Clearing("s1");
  Link("si1");
  Link("si2");
  // The line's lock, the links' delete, the status.
  testkit::TAllOrNothing e;
  e.Tables = {"treasury_bank_statement", "treasury_bank_statement_link"};
  // Arrange opens the form anew and takes the session from the application as it is then. It does
  // not put the two links back, so an attempt that fails must leave them in place.
  e.Arrange = [&]() -> TKVRUserSession& {
    Clearing("s1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnClear"); };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 3);
  // After the run that goes through, both links are gone and the status is set: the whole
  // clearing, not a part of it.
  EXPECT_EQ(LinksOf("s1"), Rows{});
  EXPECT_EQ(LineStatus("s1"), "71");
}

}  // namespace
}  // namespace kvr::treasurytest
