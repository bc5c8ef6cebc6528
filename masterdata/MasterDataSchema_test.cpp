// The tables of master data, and the columns it reads of later subsystems'
// tables, on empty databases (SQLite and MariaDB): every table the files
// create is there with its key and company, widths and floating-point
// columns as declared; a second run applies nothing and changes no table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/KVR.Dataset.h"
#include "core/KVR.Schema.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// The tables a schema folder creates, with the macro of their database.
std::vector<std::string> CreatedTables(const std::string& folder, const std::string& macro) {
  const std::string create = "CREATE TABLE " + macro + ".[";
  std::vector<std::string> out;
  for (const auto& f : fs::directory_iterator(folder)) {
    std::ifstream in(f.path());
    for (std::string line; std::getline(in, line);)
      if (line.rfind(create, 0) == 0)
        out.push_back(macro + ".[" + line.substr(create.size(), line.find(']') - create.size()) +
                      "]");
  }
  return out;
}

class MasterDataSchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001",
                              "bun0000001", "sp");
  }
  // Each table's fields as "name type size".
  std::map<std::string, std::vector<std::string>> Shapes(const std::vector<std::string>& tables) {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& t : tables) {
      TKVRQuery q("shape");
      EXPECT_EQ(db_.OpenDataset(&q, "SELECT * FROM " + t + " WHERE 1=0", "", "", "t"), "OK") << t;
      for (int i = 0; i < q.FieldCount(); ++i)
        out[t].push_back(q.Field(i).FieldName + " " +
                         std::to_string(static_cast<int>(q.Field(i).DataType)) + " " +
                         std::to_string(q.Field(i).Size));
    }
    return out;
  }
  TField* FieldOf(const std::string& table, const std::string& field, TKVRQuery& q) {
    EXPECT_EQ(db_.OpenDataset(&q, "SELECT * FROM " + table + " WHERE 1=0", "", "", "t"), "OK")
        << table;
    return q.FindField(field);
  }
  std::string global_, entity_;
};

TEST_F(MasterDataSchemaTest, BuildsEmptyDatabasesAndASecondRunChangesNothing) {
  const std::string db = DefaultSchemaDirectory();
  const auto g = ApplySchema(db_, TKVRSchemaKind::Global, global_, db);
  const auto e = ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db);
  EXPECT_EQ(std::count(g.begin(), g.end(), "03_masterdata/0001_masterdata.sql"), 1);
  for (const char* f : {"03_masterdata/0001_masterdata.sql", "07_documents/0001_documents.sql",
                        "09_ledger/0001_ledger.sql", "10_treasury/0001_treasury.sql",
                        "11_payroll/0001_payroll.sql"})
    EXPECT_EQ(std::count(e.begin(), e.end(), f), 1) << f;

  std::vector<std::string> tables = CreatedTables(db + "/global/03_masterdata", "*globaldatabase*");
  for (const char* folder :
       {"03_masterdata", "07_documents", "09_ledger", "10_treasury", "11_payroll"})
    for (const auto& t : CreatedTables(db + "/entity/" + folder, "*database*")) tables.push_back(t);
  ASSERT_GT(tables.size(), 60u);
  const auto before = Shapes(tables);
  for (const auto& t : tables) {
    const auto& fields = before.at(t);
    EXPECT_EQ(fields.front().rfind("Id ", 0), 0u) << t << ": keyed by Id";
    // The company database's rows are each company's; the global ones everybody's.
    const bool company = std::any_of(fields.begin(), fields.end(),
                                     [](const auto& f) { return f.rfind("Company ", 0) == 0; });
    EXPECT_EQ(company, t.rfind("*database*", 0) == 0) << t;
  }

  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Global, global_, db).empty());
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db).empty());
  EXPECT_EQ(Shapes(tables), before);
}

TEST_F(MasterDataSchemaTest, ColumnsKeepTheirTypesAndWidths) {
  const std::string db = DefaultSchemaDirectory();
  ApplySchema(db_, TKVRSchemaKind::Global, global_, db);
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db);
  struct Case {
    const char* table;
    const char* field;
    TFieldType type;
    int size;  // 0: not checked
  } cases[] = {
      {"*database*.[taxes]", "Percentage", TFieldType::ftFloat, 0},
      {"*database*.[taxes]", "SAT_TasaOCuota_ValorMaximo", TFieldType::ftFloat, 0},
      {"*database*.[items]", "Price_Level_E", TFieldType::ftFloat, 0},
      {"*database*.[items]", "Item_Number", TFieldType::ftString, 20},
      {"*database*.[contacts_legal_entities]", "User_Field1", TFieldType::ftString, 500},
      {"*database*.[contacts_legal_entities]", "Credit_Revision_Date", TFieldType::ftDate, 0},
      {"*database*.[currencies]", "SAT_Moneda_Id", TFieldType::ftString, 5},
      {"*database*.[fixed_assets_depreciation_amortization]", "Period_Depreciation",
       TFieldType::ftFloat, 0},
      {"*database*.[sat_estimulos_fiscales_cuotas]", "Fecha", TFieldType::ftDate, 0},
      {"*database*.[sat_estimulos_fiscales_cuotas]", "Cuota_Disminuida", TFieldType::ftFloat, 0},
      {"*database*.[gl_journals_detail]", "Debit", TFieldType::ftFloat, 0},
      {"*globaldatabase*.[satxx_extras_tipo_actividad]", "Tipo_Actividad", TFieldType::ftString,
       10},
      {"*globaldatabase*.[sat_patenteaduanal]", "Inicio_De_Vigencia", TFieldType::ftDate, 0},
  };
  for (const auto& k : cases) {
    TKVRQuery q("q");
    TField* f = FieldOf(k.table, k.field, q);
    ASSERT_NE(f, nullptr) << k.table << " " << k.field;
    EXPECT_EQ(f->DataType, k.type) << k.table << " " << k.field;
    if (k.size) {
      EXPECT_EQ(f->Size, k.size) << k.table << " " << k.field;
    }
  }
  // One counter row per company.
  TKVRQuery q("q");
  ASSERT_EQ(db_.ExecuteQuery(
                &q, "INSERT INTO *database*.[next_numbers] ([Id],[Company]) VALUES ('n1','c1')"),
            "OK");
  EXPECT_NE(db_.ExecuteQuery(
                &q, "INSERT INTO *database*.[next_numbers] ([Id],[Company]) VALUES ('n2','c1')"),
            "OK");
}

}  // namespace
}  // namespace kvr
