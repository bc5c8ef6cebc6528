// The expense reports' schema and demo rows on SQLite and MariaDB: the
// demo employee's report with its two lines summing to its total, the
// second with its received CFDI, the counter, the role and the plain user's
// letters; the counter column taken by the kit's numbering step.
#include <gtest/gtest.h>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.Money.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

class ExpensesSchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001", "bun0000001", "sp");
  }
  static std::string Schema() { return std::string(std::getenv("KVR_SOURCE_DIR")) + "/db"; }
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
  std::string Money(const std::string& sql) {
    const Rows r = Query(sql);
    return r.size() == 1 ? TKVRMoney4::Parse(r[0]).ToText() : "?";
  }
  std::string global_, entity_;
};

TEST_F(ExpensesSchemaTest, TheDemoEmployeesReportWithItsLinesReceiptCounterAndLetters) {
  ApplySchema(db_, TKVRSchemaKind::Global, global_, Schema());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema());
  LoadDemoData(db_, global_, entity_, Schema());
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, Schema()).empty());
  EXPECT_EQ(Query("SELECT em.[Type_Code],em.[Number],em.[Status],c.[Name],c.[Role_Expenses] FROM "
                  "*database*.[expenses_master] em JOIN *database*.[contacts_legal_entities] c ON c.[Id]=em.[User_Id] "
                  "WHERE em.[Company]='cmp0000001'"),
            Rows{"EX|1|0|María López Hernández|1"});
  EXPECT_EQ(Money("SELECT SUM([Amount]) FROM *database*.[expenses_detail] WHERE [Expenses_Id]='exm0007001'"),
            Money("SELECT [Total_Amount] FROM *database*.[expenses_master] WHERE [Id]='exm0007001'"));
  // Both lines' items are expense items; the second line's receipt is in the register.
  EXPECT_EQ(Query("SELECT d.[Line],i.[Item_Expenses],COALESCE(e.[Type_Code],'-') FROM *database*.[expenses_detail] d "
                  "JOIN *database*.[items] i ON i.[Id]=d.[Item_Id] LEFT JOIN *database*.[electronic_invoice] e ON "
                  "e.[Id]=d.[SAT_Cfdi_Id] WHERE d.[Expenses_Id]='exm0007001' ORDER BY d.[Line]"),
            (Rows{"1|1|-", "2|1|ECfdi33InR"}));
  EXPECT_EQ(Query("SELECT [Expenses] FROM *database*.[next_numbers] WHERE [Company]='cmp0000001'"), Rows{"1"});
  EXPECT_EQ(Query("SELECT [Form],[Privilages] FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' "
                  "AND [Form] LIKE 'frmExpenses%' ORDER BY [Form]"),
            (Rows{"frmExpensesEdit|AEIDFVCRX", "frmExpensesQuery|AEIDFVCRX"}));
  // The export invoice's foreign-trade data, keyed by the invoice and its line.
  EXPECT_EQ(Query("SELECT m.[Type_Code],m.[Number],c.[cceActivo],c.[cce_Incoterm] FROM "
                  "*database*.[purchases_sales_master_sat_complementos] c JOIN *database*.[purchases_sales_master] m "
                  "ON m.[Id]=c.[Purchases_Sales_Id]"),
            Rows{"SI|3|1|FOB"});
  EXPECT_EQ(Query("SELECT d.[Purchases_Sales_Id],c.[cceMercancias_FraccionArancelaria] FROM "
                  "*database*.[purchases_sales_detail_sat_complementos] c JOIN *database*.[purchases_sales_detail] d "
                  "ON d.[Id]=c.[Purchases_Sales_Detail_Id]"),
            Rows{"psm0007006|84713001"});
}

// The demo's documents made from earlier ones: each line names the line it
// came from, and no mark of approval or payment came with the copy.
TEST_F(ExpensesSchemaTest, TheDemoOrderAndReceiptMadeFromEarlierDocuments) {
  ApplySchema(db_, TKVRSchemaKind::Global, global_, Schema());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, Schema());
  EXPECT_FALSE(LoadDemoData(db_, global_, entity_, Schema()).empty());
  for (const auto& [copy, origin] : {std::pair{"psm0007101", "psm0007001"}, {"psm0007102", "psm0007008"}}) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(Query("SELECT d.[Line],d.[Item_Id],d.[Quantity] FROM *database*.[purchases_sales_detail] d WHERE "
                    "d.[Purchases_Sales_Id]='" + std::string(copy) + "' ORDER BY d.[Line]"),
              Query("SELECT s.[Line],s.[Item_Id],s.[Quantity] FROM *database*.[purchases_sales_detail] d JOIN "
                    "*database*.[purchases_sales_detail] s ON s.[Id]=d.[Purchases_Detail_Source_Id] WHERE "
                    "d.[Purchases_Sales_Id]='" + std::string(copy) + "' AND s.[Purchases_Sales_Id]='" + origin +
                    "' ORDER BY d.[Line]"));
    EXPECT_FALSE(Query("SELECT [Id] FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" +
                       std::string(copy) + "'").empty());
  }
  EXPECT_EQ(Query("SELECT [Type_Code],[Number],[Status],COALESCE([Treasury_Paid_Off],0) FROM "
                  "*database*.[purchases_sales_master] WHERE [Id] IN ('psm0007101','psm0007102') ORDER BY [Id]"),
            (Rows{"SO|2|0|0", "PR|2|0|0"}));
  EXPECT_EQ(Query("SELECT [Sales_Order],[Purchase_Receipt] FROM *database*.[next_numbers] WHERE "
                  "[Company]='cmp0000001'"),
            Rows{"2|2"});
}

}  // namespace
}  // namespace kvr
