// The payroll's schema and demo files on SQLite and MariaDB: the new file
// applies to empty databases and to databases made before it (those that
// have only the payroll's first file), each once; a second run applies
// nothing; the amount columns keep four decimals exactly; the demo's wage
// types are the company's, each formula a valid one, and the group
// "Usuarios" has its letters on the list and the form.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "payroll/KVRPayrollFormula.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// Written as ApplySchema reports it, relative to the entity folder: on disk this file lies under
// entity/11_payroll. The demo names below carry the prefix "entity demo/" instead, while their
// files lie under demo/entity.
const char* const kSchemaFile = "11_payroll/0002_payroll_engine.sql";
const char* const kDemoFile = "entity demo/11_payroll/0001_payroll.sql";
// The runs, presets, settlements and benefit tables, and their demo rows.
const char* const kRunsFile = "11_payroll/0003_payroll_runs.sql";
const char* const kRunsDemoFile = "entity demo/11_payroll/0002_payroll_runs.sql";
const char* const kCertificateDemoFile = "entity demo/11_payroll/0003_payroll_certificate.sql";

// Each test gets a global and an entity database of its own, so one test's applied files never
// count for another.
class PayrollSchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so without this check
    // the lines below would go on to create databases.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company given here is the one ExpectTheDemo filters the demo's wage types by.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001", "bun0000001",
                              "sp");
  }
  // Applies the global schema, then the entity one, and returns only the entity's list: an empty
  // result speaks for the entity database alone.
  std::vector<std::string> Build(const std::string& schema) {
    ApplySchema(db_, TKVRSchemaKind::Global, global_, schema);
    return ApplySchema(db_, TKVRSchemaKind::Entity, entity_, schema);
  }
  // One string for each row, its fields joined by "|": two columns a and b give "a|b", a single
  // column its bare value. A query that fails is recorded as a failure, and the test goes on.
  Rows Query(const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    Rows out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(row);
    }
    return out;
  }
  // Shared by both tests, so a fresh database and an upgraded one must end with the same demo. It
  // returns void because ASSERT_EQ needs that; a fatal failure leaves this helper only.
  void ExpectTheDemo() {
    TKVRQuery q("q");
    ASSERT_EQ(db_.OpenDataset(&q,
                              "SELECT [Code],[IDT],[Quantity_Formula],[Amount_Formula],[Amount_Exempt_Formula],"
                              "[Amount_Limit_Formula] FROM *database*.[payroll_wage_types] WHERE "
                              "[Company]='cmp0000001' ORDER BY [Code]",
                              "", "", "t"),
              "OK");
    Rows codes;
    for (q.First(); !q.Eof(); q.Next()) {
      codes.push_back(FieldText(q, "Code") + " " + FieldText(q, "IDT"));
      for (const char* column : {"Quantity_Formula", "Amount_Formula", "Amount_Exempt_Formula",
                                 "Amount_Limit_Formula"}) {
        // An empty formula is valid too, so a wage type may leave any of the four columns blank.
        const TPayrollFormula f(FieldText(q, column));
        EXPECT_TRUE(f.Valid()) << FieldText(q, "Code") << " " << column << ": " << f.Error().Cause;
      }
    }
    // The whole ordered list is compared, so a missing, extra or repeated wage type fails.
    EXPECT_EQ(codes, (Rows{"D001 DG", "D002 DT", "O002 IO", "P001 IG", "P005 IE", "P019 IM", "P021 IM"}));
    EXPECT_EQ(Query("SELECT [Code] FROM *database*.[payroll_wage_types] WHERE [Wage_Special_Code] IN "
                    "('ISR','SUBSI') ORDER BY [Code]"),
              (Rows{"D002", "O002"}));
    for (const char* form : {"frmPayrollWageTypesQuery", "frmPayrollWageTypesEdit"})
      EXPECT_EQ(Query("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' "
                      "AND [Form]='" +
                      std::string(form) + "'"),
                Rows{"AEIDRX"})
          << form;
  }
  std::string global_, entity_;
};

TEST_F(PayrollSchemaTest, EmptyDatabasesThenASecondRun) {
  const auto applied = Build(DefaultSchemaDirectory());
  // Counted instead of comparing the whole list, which also holds the other folders' files; a file
  // applied twice would give 2.
  EXPECT_EQ(std::count(applied.begin(), applied.end(), kSchemaFile), 1);
  EXPECT_TRUE(Build(DefaultSchemaDirectory()).empty());
  const auto loaded = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), kDemoFile), 1);
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
  // Amounts of four decimals come back as they went in.
  TKVRQuery q("q");
  // A trailing zero, the smallest negative step and 13 significant digits, which a double still
  // holds to four decimals.
  ASSERT_EQ(db_.ExecuteQuery(&q,
                             "INSERT INTO *database*.[payroll_paychecks_detail] ([Id],[Company],[Income],"
                             "[Income_Exempt],[Deduction]) VALUES ('d1','c1',?,?,?)",
                             {"1.0150", "-0.0001", "123456789.1234"}),
            "OK");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Income],[Income_Exempt],[Deduction] FROM "
                                "*database*.[payroll_paychecks_detail]",
                            "", "", "t"),
            "OK");
  Rows amounts;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const TKVRValue& v = q.Field(i).Value();
    TKVRMoney4 m;
    // The column may arrive as a float or as something else; both ways end in a four-decimal
    // amount, so one expectation serves either database.
    if (v.kind == TKVRValue::Kind::Float)
      m = TKVRMoney4::FromDouble(v.f);
    else
      ASSERT_TRUE(TKVRMoney4::TryParse(v.AsString(), m)) << v.AsString();
    amounts.push_back(m.ToText());
  }
  // ToText drops the trailing zero: 1.0150 is expected as 1.015.
  EXPECT_EQ(amounts, (Rows{"1.015", "-0.0001", "123456789.1234"}));
}

TEST_F(PayrollSchemaTest, ADatabaseMadeBeforeGetsTheNewFileAtItsNextStart) {
  testing::TempDir before;
  // The files are removed from a copy, so the real schema directory stays whole for the second
  // Build.
  fs::copy(DefaultSchemaDirectory(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove(before.Dir() + "db/entity/" + kSchemaFile);
  fs::remove(before.Dir() + "db/entity/" + std::string(kRunsFile));
  fs::remove_all(before.Dir() + "db/global/11_payroll");
  fs::remove_all(before.Dir() + "db/demo/entity/11_payroll");
  fs::remove_all(before.Dir() + "db/demo/global/11_payroll");
  const auto first = Build(before.Dir() + "db");
  EXPECT_EQ(std::count(first.begin(), first.end(), "11_payroll/0001_payroll.sql"), 1);
  LoadDemoData(db_, global_, entity_, before.Dir() + "db");
  // A count of 0 needs the table to exist; without it the query itself would fail.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM *database*.[departments]"), Rows{"0"}) << "the first file's tables";

  // Exact and in order: files the first Build applied must not return. A further payroll entity
  // file has to be removed from the copy above and listed here.
  EXPECT_EQ(Build(DefaultSchemaDirectory()), (Rows{kSchemaFile, kRunsFile}));
  // Unlike Build, this list covers both databases, the global demo first.
  EXPECT_EQ(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()),
            (Rows{"global demo/11_payroll/0001_payroll.sql", kDemoFile, kRunsDemoFile, kCertificateDemoFile}));
  EXPECT_TRUE(Build(DefaultSchemaDirectory()).empty());
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

}  // namespace
}  // namespace kvr
