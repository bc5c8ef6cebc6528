// The ledger's schema and demo files on SQLite and MariaDB: a database made
// before the journals' file gets it once, keeps its journal lines' amounts
// and takes the new columns and tables; a second run changes nothing; the
// demo company's ledger, periods, batches, journals and rights.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// Gives every test here two databases of its own, one global and one entity, and registers both
// names in db_. The tests can then write *database* in their SQL instead of the generated database
// name.
class LedgerSchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A fatal GoogleTest failure inside the base SetUp leaves just that function, so control still
    // comes back here. Without this test a skipped or failed set-up would go on to create
    // databases.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company id is the one the demo rows carry, cmp0000001, which the queries below look for.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001", "bun0000001", "sp");
  }
  // KVR_SOURCE_DIR has to be set before the tests run: getenv gives a null pointer for an unset
  // name, and a std::string can't be built from that.
  static std::string Schema() { return std::string(std::getenv("KVR_SOURCE_DIR")) + "/db"; }
  // Flattens a result so that it can be compared as a list of texts: one string per row, its
  // fields joined by bars, so a row with 40 and 0 becomes "40|0" and a null leaves its place
  // empty. A failed statement is recorded as a non-fatal failure and gives an empty list, which is
  // why callers assert the size before they index.
  Rows Query(const std::string& sql) {
    TKVRQuery q("q");
    const std::string status = db_.OpenDataset(&q, sql, "", "", "t");
    EXPECT_EQ(status, "OK") << sql;
    Rows out;
    for (q.First(); q.Active() && !q.Eof(); q.Next()) {
      std::string r;
      for (int i = 0; i < q.FieldCount(); ++i) r += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(r);
    }
    return out;
  }
  // For statements that must succeed. ASSERT_EQ needs a void function and ends just this helper on
  // failure; the calling test is marked as failed but continues.
  void Exec(const std::string& sql) {
    TKVRQuery q("x");
    ASSERT_EQ(db_.ExecuteQuery(&q, sql), "OK") << sql;
  }
  std::string global_, entity_;
};

// Builds the older database from a copy of the schema tree without three files, puts rows in it,
// then applies the full tree over it. ApplySchema returns the files it ran, so the first upgrade
// must list exactly those three, in order, and the next one nothing.
TEST_F(LedgerSchemaTest, AnEarlierDatabaseGetsTheJournalsOnceAndKeepsItsLines) {
  // The schema as it stood before the journals.
  testing::TempDir before;
  // Files are removed from a temporary copy, so the source tree stays whole for the upgrade step
  // and for the other tests.
  fs::copy(Schema(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove(before.Dir() + "db/entity/09_ledger/0002_journals.sql");
  fs::remove(before.Dir() + "db/entity/09_ledger/0004_journal_variant.sql");  // it changes the journals' table
  fs::remove(before.Dir() + "db/entity/09_ledger/0006_versions_clearings.sql");  // it indexes the lines' clearing
  ApplySchema(db_, TKVRSchemaKind::Global, global_, before.Dir() + "db");
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, before.Dir() + "db");
  Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Account],[Debit],[Credit]) VALUES "
       "('old1','c1','a1',0.1,0),('old2','c1','a1',0,123.45)");
  // A counter row from before the upgrade: its 7 must still be there when the table has gained
  // GL_Batch.
  Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Inventory_Transactions]) VALUES ('n1','c1',7)");
  // The parentheses around Rows{...} are needed: the macro would otherwise take the commas inside
  // the braces as separators of its own arguments.
  EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()),
            (Rows{"09_ledger/0002_journals.sql", "09_ledger/0004_journal_variant.sql",
                  "09_ledger/0006_versions_clearings.sql"}));
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()).empty());
  // The amounts as they were, exact.
  const Rows amounts = Query("SELECT [Debit],[Credit] FROM *database*.[gl_journals_detail] ORDER BY [Id]");
  // Indexing follows, so a wrong row count has to stop the test here.
  ASSERT_EQ(amounts.size(), 2u);
  // Ordered by id, row 0 is old1 with its debit before the bar, and row 1 is old2 with its credit
  // after it. Both are parsed as money before the comparison because a database may pad the text,
  // 0.1000 for 0.1.
  EXPECT_EQ(TKVRMoney4::Parse(amounts[0].substr(0, amounts[0].find('|'))).ToText(), "0.1");
  EXPECT_EQ(TKVRMoney4::Parse(amounts[1].substr(amounts[1].find('|') + 1)).ToText(), "123.45");
  // The new columns and tables.
  Exec("UPDATE *database*.[gl_journals_detail] SET [Id_Journal]='j1',[Line]=1,[Source_Currency_Exchange]=17.123456,"
       "[Clearing_Id]='c',[Selected]=1,[Virtual]=0 WHERE [Id]='old1'");
  const Rows rate = Query("SELECT [Source_Currency_Exchange] FROM *database*.[gl_journals_detail] WHERE [Id]='old1'");
  ASSERT_EQ(rate.size(), 1u);
  // Scaling by six decimals turns 17.123456 into the integer 17123456, so the comparison is exact
  // and doesn't depend on trailing zeros or floating point.
  std::int64_t micros = 0;
  ASSERT_TRUE(TryParseScaledDecimal(rate[0], 6, micros)) << rate[0];
  EXPECT_EQ(micros, 17123456) << "a rate keeps six decimals";
  // The old counter is kept and the new column is null for a row that existed before it, hence
  // nothing after the bar.
  EXPECT_EQ(Query("SELECT [Inventory_Transactions],[GL_Batch] FROM *database*.[next_numbers]"), Rows{"7|"});
  // The count serves two checks: the statement fails if the table doesn't exist, and 0 shows that
  // the schema files put no rows in it.
  for (const char* table : {"gl_journals_master", "gr_next_numbers", "gl_open_periods", "gl_batches"})
    EXPECT_EQ(Query(std::string("SELECT COUNT(*) FROM *database*.[") + table + "]"), Rows{"0"}) << table;
  // One counter row per company.
  Exec("INSERT INTO *database*.[gr_next_numbers] ([Id],[Company],[GL_Journal]) VALUES ('g1','c1',1)");
  // This insert has to fail, so it can't go through Exec. Its id g2 is new and just the company c1
  // repeats, which means the refusal comes from the company.
  TKVRQuery q("dup");
  EXPECT_NE(db_.ExecuteQuery(&q, "INSERT INTO *database*.[gr_next_numbers] ([Id],[Company],[GL_Journal]) VALUES "
                                 "('g2','c1',1)"),
            "OK");
}

// Loads the demo files on a complete schema and checks the rows they leave. LoadDemoData returns
// what it loaded, so the second call must return an empty list.
TEST_F(LedgerSchemaTest, TheDemoCompanysLedgerPeriodsBatchesJournalsAndRights) {
  ApplySchema(db_, TKVRSchemaKind::Global, global_, Schema());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema());
  LoadDemoData(db_, global_, entity_, Schema());
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, Schema()).empty());
  // The demo rows are dated by the running year, so the expected values are built from the clock
  // and not written as constants.
  const std::string year = std::to_string(TKVRDateTime::Now().Year);
  EXPECT_EQ(Query("SELECT [Ledger] FROM *database*.[legal_entities] L JOIN *database*.[gl_ledgers] G ON "
                  "G.[Id]=L.[GL_Ledger_Id] WHERE L.[Id]='cmp0000001'"),
            Rows{"FIS"});
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_open_periods] WHERE [Year]='" + year + "' AND [Closed]=0"),
            Rows{"14"});
  // The previous year has a single period, month 12, and it is closed.
  EXPECT_EQ(Query("SELECT [Month],[Closed] FROM *database*.[gl_open_periods] WHERE [Year]='" +
                  std::to_string(TKVRDateTime::Now().Year - 1) + "'"),
            Rows{"12|1"});
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_batches] WHERE [Year]='" + year + "'"), Rows{"12"});
  // The counter stands at the number of batches counted above.
  EXPECT_EQ(Query("SELECT [GL_Batch] FROM *database*.[next_numbers] WHERE [Company]='cmp0000001'"), Rows{"12"});
  // The counter is at 5 although six journals exist, because the sixth has number 50, as the loop
  // below expects.
  EXPECT_EQ(Query("SELECT [GL_Journal] FROM *database*.[gr_next_numbers] WHERE [Company]='cmp0000001'"), Rows{"5"});
  const Rows config = Query("SELECT [Config_File] FROM *database*.[legal_entities] WHERE [Id]='cmp0000001'");
  ASSERT_EQ(config.size(), 1u);
  // The search text includes the line break, so the setting must stand directly under its section
  // heading.
  EXPECT_NE(config[0].find("[formGLJournalsEntryEdit]\nMultiCurrency=true"), std::string::npos) << config[0];
  // The journals: approved, finished and drafts; every one balances but the
  // fifth; every line has its source currency and rate. The customer
  // editor's journal is the last.
  const Rows journals = Query("SELECT M.[Number],M.[Status],SUM(D.[Debit])-SUM(D.[Credit]) FROM "
                              "*database*.[gl_journals_master] M JOIN *database*.[gl_journals_detail] D ON "
                              "D.[Id_Journal]=M.[Id] GROUP BY M.[Number],M.[Status] ORDER BY M.[Number]");
  // The inner join drops a journal without lines, so six rows also prove that each journal has
  // some.
  ASSERT_EQ(journals.size(), 6u);
  const char* statuses[] = {"10", "10", "7", "0", "0", "0"};
  for (size_t i = 0; i < journals.size(); ++i) {
    // The difference is the last of three fields, so cutting at the last bar leaves number and
    // status together: "3|7|0" splits into "3|7" and "0".
    const std::string diff = journals[i].substr(journals[i].rfind('|') + 1);
    // Indexes 0 to 4 stand for journals 1 to 5, and index 5 for number 50.
    EXPECT_EQ(journals[i].substr(0, journals[i].rfind('|')), std::to_string(i < 5 ? i + 1 : 50) + "|" + statuses[i]);
    // The check works in both directions: index 4, the fifth journal, must have a difference, and
    // the test fails if it balances.
    EXPECT_EQ(TKVRMoney4::Parse(diff).IsZero(), i != 4) << journals[i];
  }
  // COALESCE makes a missing rate count as 0, so a null rate is caught as well as a zero one.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_journals_detail] WHERE [Source_Currency_Id] IS NULL OR "
                  "COALESCE([Source_Currency_Exchange],0)=0"),
            Rows{"0"});
  // Each journal's batch lies in an open period.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_journals_master] M JOIN *database*.[gl_batches] B ON "
                  "B.[Id]=M.[Id_Batch] JOIN *database*.[gl_open_periods] P ON P.[Year]=B.[Year] AND "
                  "P.[Month]=B.[Month] AND P.[Closed]=0"),
            Rows{"6"});
  // The letters are compared as one text, so their order matters too. Privilages is the column's
  // real spelling in the schema.
  EXPECT_EQ(Query("SELECT [Form],[Privilages] FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND "
                  "[Form] IN ('frmGLJournalsEntryQuery','frmGLJournalsEntryEdit','frmGLOpenPeriodsEdit') ORDER BY [Form]"),
            (Rows{"frmGLJournalsEntryEdit|AEIDFVCRX0", "frmGLJournalsEntryQuery|AEIDFVCRX0", "frmGLOpenPeriodsEdit|AEIDRX"}));
  // February's approved version balances, and the open clearing's two lines
  // of the supplier's account offset each other.
  const Rows version = Query("SELECT COUNT(*),MIN([Status]),MIN([Month]) FROM *database*.[trial_balances] WHERE "
                             "[Year]=" + year + " AND [Trial_Balance_Version]='" + year + "02-A'");
  // Four rows, lowest status 70, lowest month 2. MIN lets these columns stand beside COUNT without
  // a GROUP BY.
  EXPECT_EQ(version, Rows{"4|70|2"});
  const Rows sums = Query("SELECT SUM([Debits]),SUM([Credits]) FROM *database*.[trial_balances]");
  ASSERT_EQ(sums.size(), 1u);
  // The two sums are compared as money, so a different number of decimals in their texts makes no
  // difference.
  EXPECT_EQ(TKVRMoney4::Parse(sums[0].substr(0, sums[0].find('|'))),
            TKVRMoney4::Parse(sums[0].substr(sums[0].find('|') + 1)));
  const Rows cleared = Query("SELECT COUNT(*),SUM([Debit])-SUM([Credit]),MIN([Account]) FROM "
                             "*database*.[gl_journals_detail] WHERE [Clearing_Id]='glc0009001'");
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].substr(0, 2), "2|");
  // The amount lies between the two bars. In "2|0.0000|x" the last bar is at position 8, so six
  // characters are taken from position 2; this relies on the count being one digit.
  EXPECT_TRUE(TKVRMoney4::Parse(cleared[0].substr(2, cleared[0].rfind('|') - 2)).IsZero()) << cleared[0];
  EXPECT_EQ(Query("SELECT [GL_Clearing] FROM *database*.[next_numbers] WHERE [Company]='cmp0000001'"), Rows{"1"});
}

// The older database already holds demo rows when the upgrade comes, and the demo files left out
// at first are loaded afterwards over the ones already there.
TEST_F(LedgerSchemaTest, TheOutsideLinesExchangeAndConfigurationTablesComeOnceWithTheirDemoRows) {
  // A database made before them (with the demo company's rows) gets them at
  // its next start, once.
  testing::TempDir before;
  fs::copy(Schema(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove(before.Dir() + "db/entity/09_ledger/0003_external_exchange_config.sql");
  // This demo file has to go with the schema file above, since its rows belong to tables which
  // that file creates.
  fs::remove(before.Dir() + "db/demo/entity/09_ledger/0002_external_exchange_config.sql");
  // Nor the real-estate demo's templates, rows of those configurations.
  fs::remove(before.Dir() + "db/demo/entity/14_addons/0001_realestate.sql");
  ApplySchema(db_, TKVRSchemaKind::Global, global_, before.Dir() + "db");
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, before.Dir() + "db");
  LoadDemoData(db_, global_, entity_, before.Dir() + "db");
  EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()),
            Rows{"09_ledger/0003_external_exchange_config.sql"});
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()).empty());
  // Loads what was left out of the first load; the demo rows checked below depend on it.
  LoadDemoData(db_, global_, entity_, Schema());
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, Schema()).empty());
  // The accented columns, a rate's six decimals and an amount's four.
  Exec("UPDATE *database*.[gl_journals_import_detail] SET [FC_TC_Día]=20.123456,[FC_Total_Día]=1234.5678 WHERE "
       "[Id]='gid0009001'");
  // The accented names must work in an UPDATE as well as in a SELECT.
  const Rows day = Query("SELECT [FC_TC_Día],[FC_Total_Día] FROM *database*.[gl_journals_import_detail] WHERE "
                         "[Id]='gid0009001'");
  ASSERT_EQ(day.size(), 1u);
  std::int64_t micros = 0;
  ASSERT_TRUE(TryParseScaledDecimal(day[0].substr(0, day[0].find('|')), 6, micros)) << day[0];
  EXPECT_EQ(micros, 20123456);
  EXPECT_EQ(TKVRMoney4::Parse(day[0].substr(day[0].find('|') + 1)).ToText(), "1234.5678");
  // The demo rows.
  EXPECT_EQ(Query("SELECT [Code],[Credit] FROM *database*.[gl_journals_import_sap_postingkeys] WHERE "
                  "[Company]='cmp0000001' ORDER BY [Code]"),
            (Rows{"40|0", "50|1"}));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_journals_import_detail] WHERE [Company]='cmp0000001'"),
            Rows{"5"});
  const Rows config = Query("SELECT [Config] FROM *database*.[journals_config] WHERE [Company]='cmp0000001' AND "
                            "[Type_Code]='VentaInmueble'");
  ASSERT_EQ(config.size(), 1u);
  EXPECT_NE(config[0].find("[Asiento1]"), std::string::npos) << config[0];
  // One process type, with five detail lines joined to its documents.
  EXPECT_EQ(Query("SELECT P.[Process_Type],COUNT(*) FROM *database*.[documents_exchanges_rates_master] M JOIN "
                  "*database*.[process] P ON P.[Id]=M.[Process_Id] JOIN *database*.[documents_exchanges_rates_detail] "
                  "D ON D.[Documents_Exchanges_Id]=M.[Id] GROUP BY P.[Process_Type]"),
            Rows{"GLExchRate|5"});
  // DISTINCT because several detail lines can belong to one document.
  EXPECT_EQ(Query("SELECT COUNT(DISTINCT [Document]) FROM *database*.[documents_exchanges_rates_detail] WHERE "
                  "[Source_Type_code]='RevD'"),
            Rows{"2"});
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[documents_exchanges_rates_detail] WHERE [Status]=9"), Rows{"1"});
  // Reads as type RV, number 1, two detail lines; the counter checked next stands at that same
  // number.
  EXPECT_EQ(Query("SELECT M.[Type_Code],M.[Number],COUNT(*) FROM *database*.[gl_revaluation_master] M JOIN "
                  "*database*.[gl_revaluation_detail] D ON D.[Revaluation_master_id]=M.[Id] GROUP BY "
                  "M.[Type_Code],M.[Number]"),
            Rows{"RV|1|2"});
  EXPECT_EQ(Query("SELECT [GL_Revaluation] FROM *database*.[next_numbers] WHERE [Company]='cmp0000001'"), Rows{"1"});
}

// Takes away a single schema file, so the upgrade changes a journals table that is already filled.
// The journals are read before and after it and must be the same.
TEST_F(LedgerSchemaTest, TheVirtualMarkAndTheLinesDocumentsComeOnceAndKeepTheJournals) {
  // A database with the demo company's journals, made before them.
  testing::TempDir before;
  fs::copy(Schema(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove(before.Dir() + "db/entity/09_ledger/0004_journal_variant.sql");
  ApplySchema(db_, TKVRSchemaKind::Global, global_, before.Dir() + "db");
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, before.Dir() + "db");
  LoadDemoData(db_, global_, entity_, before.Dir() + "db");
  const Rows journals = Query("SELECT [Id],[Number],[Status] FROM *database*.[gl_journals_master] ORDER BY [Id]");
  // Two empty lists would compare as equal and prove nothing, and journals[0] is used further
  // down.
  ASSERT_FALSE(journals.empty());
  EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()), Rows{"09_ledger/0004_journal_variant.sql"});
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema()).empty());
  EXPECT_EQ(Query("SELECT [Id],[Number],[Status] FROM *database*.[gl_journals_master] ORDER BY [Id]"), journals);
  // No journal is virtual until an administrator marks it.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_journals_master] WHERE [Virtual]=1"), Rows{"0"});
  // The id is the text before the first bar. Counting 1 afterwards shows that the mark is stored
  // and that no other journal got it.
  Exec("UPDATE *database*.[gl_journals_master] SET [Virtual]=1 WHERE [Id]='" +
       journals[0].substr(0, journals[0].find('|')) + "'");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[gl_journals_master] WHERE [Virtual]=1"), Rows{"1"});
  // Several documents on one line: a full RFC, an amount's four decimals, a rate's six.
  Exec("INSERT INTO *database*.[gl_journals_detail_documents] ([Id],[Company],[Id_Detail],[SAT_Cfdi_UUID],"
       "[SAT_Cfdi_TaxId],[SAT_Cfdi_Amount],[SAT_Cfdi_Currency],[SAT_Cfdi_Exchange]) VALUES "
       "('d1','cmp0000001','ln1','A1B2C3D4-0000-4000-8000-000000000001','XAXX010101000',1234.5678,'USD',17.123456),"
       "('d2','cmp0000001','ln1','A1B2C3D4-0000-4000-8000-000000000002','XEXX010101000',0.1,'MXN',1)");
  const Rows docs = Query("SELECT [SAT_Cfdi_TaxId],[SAT_Cfdi_Amount],[SAT_Cfdi_Exchange] FROM "
                          "*database*.[gl_journals_detail_documents] WHERE [Id_Detail]='ln1' ORDER BY [Id]");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0].substr(0, docs[0].find('|')), "XAXX010101000");
  // The middle field runs from after the first bar to before the last, so its length is the
  // distance between the bars less one.
  const std::string amount = docs[0].substr(docs[0].find('|') + 1, docs[0].rfind('|') - docs[0].find('|') - 1);
  EXPECT_EQ(TKVRMoney4::Parse(amount).ToText(), "1234.5678");
  std::int64_t micros = 0;
  ASSERT_TRUE(TryParseScaledDecimal(docs[0].substr(docs[0].rfind('|') + 1), 6, micros)) << docs[0];
  EXPECT_EQ(micros, 17123456);
  // The line is another one, ln2, and just the id d1 repeats, so the refusal can't come from the
  // line. The two documents on ln1 above were accepted.
  TKVRQuery q("dup");
  EXPECT_NE(db_.ExecuteQuery(&q, "INSERT INTO *database*.[gl_journals_detail_documents] ([Id],[Id_Detail]) VALUES "
                                 "('d1','ln2')"),
            "OK")
      << "the document's id is its key";
}

}  // namespace
}  // namespace kvr
