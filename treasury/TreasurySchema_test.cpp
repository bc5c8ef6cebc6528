// The treasury's schema and demo files on SQLite and MariaDB: a database made
// before the documents' file gets it once and keeps its amounts, takes the
// new columns, counters and the documents' treasury columns; a second run
// changes nothing; the demo company's centre, documents, collection,
// payment, counters, defaults and rights.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.Money.h"
#include "tests/DBTestBackend.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// Builds a global and an entity database for each test from the schema files, then reads them back
// with plain SQL. SetUp makes the two databases and points the connection's parameters at them. A
// test then applies the schema, in some cases first from a copy that lacks a file, and may load
// the demo data on top. Query turns rows into text to compare, Money does the same for a single
// amount, and Exec runs statements that return nothing.
class TreasurySchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so it has to
    // be asked about here, or the databases would still be requested.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company given here, cmp0000001, is the one the demo checks below filter by.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001", "bun0000001", "sp");
  }
  static std::string Schema() { return std::string(std::getenv("KVR_SOURCE_DIR")) + "/db"; }
  // Gives one string per row with the fields joined by a bar, so a null or empty field leaves
  // nothing between its bars: 7 and two nulls read "7||". A failed open is recorded with its SQL
  // and the test goes on. EXPECT is used because gtest's fatal ASSERT cannot stand in a function
  // that returns a value.
  Rows Query(const std::string& sql) {
    TKVRQuery q("q");
    const std::string status = db_.OpenDataset(&q, sql, "", "", "t");
    EXPECT_EQ(status, "OK") << sql;
    Rows out;
    // The Active test keeps the loop from reading a dataset that did not open; the result is then
    // an empty list.
    for (q.First(); q.Active() && !q.Eof(); q.Next()) {
      std::string r;
      for (int i = 0; i < q.FieldCount(); ++i) r += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(r);
    }
    return out;
  }
  // Parses the value and writes it again, so "5000.0000" and "5000" compare equal whatever number
  // of decimals the database prints. It wants one row exactly; none or several give "?", which
  // matches no amount.
  std::string Money(const std::string& sql) {
    const Rows r = Query(sql);
    return r.size() == 1 ? TKVRMoney4::Parse(r[0]).ToText() : "?";
  }
  // ASSERT leaves this helper alone, not the test that called it: a failed statement is recorded
  // and the test's next lines still run.
  void Exec(const std::string& sql) {
    TKVRQuery q("x");
    ASSERT_EQ(db_.ExecuteQuery(&q, sql), "OK") << sql;
  }
  std::string global_, entity_;
};

TEST_F(TreasurySchemaTest, AnEarlierDatabaseGetsTheDocumentsColumnsOnceAndKeepsItsAmounts) {
  testing::TempDir before;
  // Works on a copy in a temporary directory, so that taking a file away does not touch the source
  // tree the later ApplySchema reads.
  fs::copy(Schema(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove(before.Dir() + "db/entity/10_treasury/0003_treasury_documents.sql");
  ApplySchema(db_, TKVRSchemaKind::Global, global_, before.Dir() + "db");
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, before.Dir() + "db");
  // These rows go in while the documents' file has not yet run, which is what lets the later reads
  // show that the upgrade kept them. 0.1 has no exact binary form, so it is a stricter sample than
  // a whole number.
  Exec("INSERT INTO *database*.[treasury_master] ([Id],[Company],[Type_Code],[Number],[Treasury_Amount]) VALUES "
       "('t1','c1','TrPa',1,0.1)");
  Exec("INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Amount]) VALUES ('d1','c1','t1',123.45)");
  Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Inventory_Transactions]) VALUES ('n1','c1',7)");
  // ApplySchema returns the files it ran, named from the kind's own directory. Just the withheld
  // one may appear: another name would mean that a file already applied had run again.
  EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()),
            Rows{"10_treasury/0003_treasury_documents.sql"});
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()).empty());
  EXPECT_EQ(Money("SELECT [Treasury_Amount] FROM *database*.[treasury_master]"), "0.1");
  EXPECT_EQ(Money("SELECT [Amount] FROM *database*.[treasury_detail]"), "123.45");
  // The new columns: exact amounts, six-decimal rates, the ten-decimal factor.
  Exec("UPDATE *database*.[treasury_master] SET [Currency_Exchange]=17.123456,[Treasury_Amount_Credit_Notes]=0.0001,"
       "[Treasury_InAdvance]=1,[Treasury_Beneficiary]='Proveedor DEL Norte' WHERE [Id]='t1'");
  Exec("UPDATE *database*.[treasury_detail] SET [Line]=1,[Percent_Partial_Payment]=0.1234567891,[Payment_Type]=1,"
       "[Credit_Note_Id]='n' WHERE [Id]='d1'");
  const Rows rate = Query("SELECT [Currency_Exchange] FROM *database*.[treasury_master]");
  // Stops the test here when the row is missing, since the next lines index the first element.
  ASSERT_EQ(rate.size(), 1u);
  std::int64_t micros = 0;
  // Read as an integer of millionths, so trailing zeros do not matter: 17.123456 becomes 17123456,
  // and a rate cut to four decimals would give 17123400 or 17123500.
  ASSERT_TRUE(TryParseScaledDecimal(rate[0], 6, micros)) << rate[0];
  EXPECT_EQ(micros, 17123456);
  const Rows f = Query("SELECT [Percent_Partial_Payment] FROM *database*.[treasury_detail]");
  ASSERT_EQ(f.size(), 1u);
  // Compared as text, unlike the rate above, so both the ten digits and the way they are printed
  // must match.
  EXPECT_EQ(f[0], "0.1234567891") << "a factor keeps ten decimals";
  // The counter stored before the upgrade is still 7, and the two added ones start as null rather
  // than zero.
  EXPECT_EQ(Query("SELECT [Inventory_Transactions],[Treasury_Collect],[Treasury_Payment] FROM *database*.[next_numbers]"),
            Rows{"7||"});
  // The table has no rows here, so the count is 0 in any case; what is tested is that the column
  // exists, as Query records a failure when the statement cannot be opened.
  EXPECT_EQ(Query("SELECT COUNT([Treasury_Paid_Payments]) FROM *database*.[purchases_sales_master]"), Rows{"0"});
}

TEST_F(TreasurySchemaTest, TheDemoCompanysCentreDocumentsCollectionPaymentAndRights) {
  ApplySchema(db_, TKVRSchemaKind::Global, global_, Schema());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema());
  LoadDemoData(db_, global_, entity_, Schema());
  // A second load must report nothing loaded, the same rule ApplySchema follows on a second run.
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, Schema()).empty());
  EXPECT_EQ(Query("SELECT [Description] FROM *database*.[treasury_center] WHERE [Company]='cmp0000001'"),
            Rows{"Matriz"});
  // Sorted by type code, so the processed collection (70) comes before the draft payment (0).
  EXPECT_EQ(Query("SELECT [Type_Code],[Number],[Status] FROM *database*.[treasury_master] WHERE "
                  "[Company]='cmp0000001' ORDER BY [Type_Code]"),
            (Rows{"TrCo|1|70", "TrPa|1|0"}));
  // Both lines settle the same invoice. The first ends in a bare bar because it has no credit
  // note; the second, of payment type 1, names one.
  EXPECT_EQ(Query("SELECT [Line],[Payment_Type],[Purchases_Sales_Id],[Credit_Note_Id] FROM "
                  "*database*.[treasury_detail] WHERE [Treasury_Id]='trm0010002' ORDER BY [Line]"),
            (Rows{"1|0|psm0010004|", "2|1|psm0010004|psm0010005"}));
  // The processed collection's amount is what its invoice shows paid.
  EXPECT_EQ(Money("SELECT [Treasury_Paid_Payments] FROM *database*.[purchases_sales_master] WHERE [Id]='psm0010001'"),
            "5000");
  // The counters agree with the documents read above, where the one collection and the one payment
  // both carry number 1.
  EXPECT_EQ(Query("SELECT [Treasury_Collect],[Treasury_Payment] FROM *database*.[next_numbers] WHERE "
                  "[Company]='cmp0000001'"),
            Rows{"1|1"});
  const Rows config = Query("SELECT [Config_File],[Treasury_Source_Bank_Account_Id] FROM *database*.[legal_entities] "
                            "WHERE [Id]='cmp0000001'");
  ASSERT_EQ(config.size(), 1u);
  // The key must stand on the line directly under its section heading, as the search text spans
  // the line break.
  EXPECT_NE(config[0].find("[frmTreasuryEditTrPa]\nDefault_Treasury_Source_Our_Account_Id=toa0001001"),
            std::string::npos)
      << config[0];
  // Query puts a bar before the second column, so this finds the account in
  // Treasury_Source_Bank_Account_Id and not the one after the equals sign in the configuration
  // text.
  EXPECT_NE(config[0].find("|toa0001001"), std::string::npos);
  // Compares whole rows, so a missing form, an extra row or a changed letter shows up. The two
  // centre forms hold fewer letters than the four document forms.
  EXPECT_EQ(Query("SELECT [Form],[Privilages] FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND "
                  "[Form] IN ('frmTreasuryCenterEdit','frmTreasuryCenterQuery','frmTreasuryEditTrCo','frmTreasuryEditTrPa',"
                  "'frmTreasuryQueryTrCo','frmTreasuryQueryTrPa') ORDER BY [Form]"),
            (Rows{"frmTreasuryCenterEdit|AEIDRX", "frmTreasuryCenterQuery|AEIDRX", "frmTreasuryEditTrCo|AEIDFVCRX",
                  "frmTreasuryEditTrPa|AEIDFVCRX", "frmTreasuryQueryTrCo|AEIDFVCRX",
                  "frmTreasuryQueryTrPa|AEIDFVCRX"}));
}

TEST_F(TreasurySchemaTest, AnEarlierDatabaseGetsTheBankTablesOnceAndTheDemoItsProcessedStatements) {
  testing::TempDir before;
  fs::copy(Schema(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove(before.Dir() + "db/entity/10_treasury/0004_treasury_banks.sql");
  // A later file that widens a bank column came after them too.
  fs::remove(before.Dir() + "db/entity/18_pawnshop/0002_treasury_posting.sql");
  ApplySchema(db_, TKVRSchemaKind::Global, global_, before.Dir() + "db");
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, before.Dir() + "db");
  // The documents' file stays in this copy, so its Treasury_Payment counter can be filled before
  // the bank tables arrive.
  Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Treasury_Payment]) VALUES ('n1','c1',4)");
  // The order is part of the check: the file in directory 10 has to run before the one in 18.
  EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()),
            (Rows{"10_treasury/0004_treasury_banks.sql", "18_pawnshop/0002_treasury_posting.sql"}));
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()).empty());
  // The 4 survives, and the three counters after it are null, hence three bars with nothing
  // between or after them.
  EXPECT_EQ(Query("SELECT [Treasury_Payment],[Bank_Transactions],[Treasury_Payment_Request],[Treasury_Wizard] FROM "
                  "*database*.[next_numbers]"),
            Rows{"4|||"});
  // Exact amounts on both.
  Exec("INSERT INTO *database*.[bank_transaction_detail] ([Id],[Company],[Deposit],[Ending_Balance]) VALUES "
       "('d1','c1',0.1,1234.5678)");
  EXPECT_EQ(Money("SELECT [Deposit] FROM *database*.[bank_transaction_detail]"), "0.1");
  EXPECT_EQ(Money("SELECT [Ending_Balance] FROM *database*.[bank_transaction_detail]"), "1234.5678");
  // Takes the hand-made row out again, so the demo data is loaded into an empty transaction table.
  Exec("DELETE FROM *database*.[bank_transaction_detail]");
  LoadDemoData(db_, global_, entity_, Schema());
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[treasury_transaction_types] WHERE [Company]='cmp0000001'"),
            Rows{"8"});
  // Each account's statement runs on from line to line.
  for (const char* account : {"toa0001001", "toa0010002"}) {
    const Rows lines = Query("SELECT [Line],[Beginning_Balance],[Deposit],[Withdrawal],[Ending_Balance] FROM "
                             "*database*.[bank_transaction_detail] WHERE [Bank_account_id]='" +
                             std::string(account) + "' AND [Status]=70 ORDER BY [Line]");
    // Without this an account with no processed lines would pass, because the loop below would
    // check nothing.
    ASSERT_FALSE(lines.empty()) << account;
    // Starts anew for each account, so the first line's beginning balance must equal a
    // default-constructed amount.
    TKVRMoney4 balance;
    int line = 0;
    for (const auto& r : lines) {
      std::vector<std::string> c;
      size_t at = 0;
      // Splits the row at its bars while keeping empty fields, so the positions hold: "1||5" gives
      // "1", "" and "5". The text after the last bar is added once the loop ends.
      for (size_t bar; (bar = r.find('|', at)) != std::string::npos; at = bar + 1) c.push_back(r.substr(at, bar - at));
      c.push_back(r.substr(at));
      // Counts up from 1, so a gap or a repeated line number fails.
      EXPECT_EQ(c[0], std::to_string(++line)) << account;
      EXPECT_EQ(TKVRMoney4::Parse(c[1]), balance) << account << " " << r;
      // Carries on from the computed sum, not from the stored ending balance. With 100 at the
      // start, a deposit of 50 and no withdrawal, the line must end at 150 and the next one begin
      // at 150.
      balance = balance + TKVRMoney4::Parse(c[2]) - TKVRMoney4::Parse(c[3]);
      EXPECT_EQ(TKVRMoney4::Parse(c[4]), balance) << account << " " << r;
    }
  }
  EXPECT_EQ(Query("SELECT [Bank_Transactions] FROM *database*.[next_numbers] WHERE [Company]='cmp0000001'"), Rows{"5"});
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND [Form] IN "
                  "('frmBanksTransactionQuery','frmBankTransactionsEdit','frmBankBalanceQuery',"
                  "'frmBankBalanceAccountQuery','frmTreasuryWizardQuery','frmTreasuryWizardEdit')"),
            Rows{"6"});
  // The wizard's batch holds two unpaid processed purchase invoices.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[purchases_sales_master] WHERE [Treasury_Wizard_Id]='twm0010001' "
                  "AND [Type_Code]='PI' AND [Status]>=70 AND COALESCE([Treasury_Paid],0)=0"),
            Rows{"2"});
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// The unnamed namespace opened again above is the same one within this source file, so the fixture
// and Rows are still in reach.
TEST_F(TreasurySchemaTest, TheDemoStatementHoldsAClearedLineThatAddsUpAndAnOpenOneWithItsInvoice) {
  ApplySchema(db_, TKVRSchemaKind::Global, global_, Schema());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema());
  LoadDemoData(db_, global_, entity_, Schema());
  // Sorted by Ln, which puts the approved line (10) first, then the one at 71, then the open one
  // (0); the checks below pick the first and the last by these ids.
  EXPECT_EQ(Query("SELECT [Id],[Status] FROM *database*.[treasury_bank_statement] WHERE "
                  "[Bank_Account_Id]='toa0001001' ORDER BY [Ln]"),
            (Rows{"tbs0010001|10", "tbs0010002|71", "tbs0010003|0"}));
  // The approved line's links add up to its amount exactly.
  EXPECT_EQ(Money("SELECT [Deposit]+[Withdrawal] FROM *database*.[treasury_bank_statement] WHERE [Id]='tbs0010001'"),
            Money("SELECT SUM([Clearing_Amount]) FROM *database*.[treasury_bank_statement_link] WHERE "
                  "[Treasury_Bank_Statement_Id]='tbs0010001'"));
  // The open line's customer has a processed invoice it may take.
  EXPECT_EQ(Query("SELECT A.[Id] FROM *database*.[purchases_sales_master] A JOIN *database*.[treasury_bank_statement] S "
                  "ON S.[Id]='tbs0010003' AND A.[Company]=S.[Company] AND A.[Type_Code]=S.[Type_Doc] AND "
                  "A.[Customer_Supplier_Contact_Legal_Entity_Id]=S.[Customer_Supplier_Contact_Legal_Entity_Id] "
                  "WHERE A.[Status]>=70 AND A.[Status]<74 AND COALESCE(A.[Treasury_Paid_Off],0)<>1 AND "
                  "A.[Total_Amount]=5800"),
            Rows{"psm0010002"});
  // Five forms are named and five rows expected, so a form left out of the group's rights lowers
  // the count.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND [Form] IN "
                  "('frmTreasuryAccountBankStatementQuery','frmTreasuryBankStatementQuery',"
                  "'frmTreasuryBankStatementEdit','frmTreasuryBankStatementClearingQuery',"
                  "'frmTreasuryBankStatementClearingEdit')"),
            Rows{"5"});
}

}  // namespace
}  // namespace kvr
