// The schema and demo files of master data on SQLite and MariaDB. The tables,
// and the columns read of later subsystems' tables, on empty databases: every
// table the files create is there with its key and company, widths and
// floating-point columns as declared; a second run applies nothing and
// changes no table. The demo files: each applied once, on a fresh run folder
// and on one made before them; the SAT rows keyed by their codes (also the
// core's, re-keyed), the demo company's regime by its code, the currencies,
// taxes and units naming SAT rows that exist, the rights of "Usuarios".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "masterdata/KVRDepreciation.h"
#include "masterdata/formInventoryKardexQuery.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// The tables a schema folder creates, with the macro of their database.
std::vector<std::string> CreatedTables(const std::string& folder, const std::string& macro) {
  // The scan is textual: a table counts only when its statement starts in the first column with
  // exactly this spelling, macro included. An indented or differently spelled CREATE TABLE is
  // passed over, and the macro must be the one the folder's files use, or nothing is found.
  const std::string create = "CREATE TABLE " + macro + ".[";
  std::vector<std::string> out;
  // Only files directly in the folder are read, in no guaranteed order, so callers must not rely
  // on the order of the result. A folder that does not exist throws here.
  for (const auto& f : fs::directory_iterator(folder)) {
    std::ifstream in(f.path());
    // The name runs from the end of the prefix to the first closing bracket. With the macro
    // *database* the prefix is 25 characters long, so in "CREATE TABLE *database*.[taxes] (" the
    // bracket stands at 30, five characters are taken, and "*database*.[taxes]" goes out, ready to
    // be put into a query.
    for (std::string line; std::getline(in, line);)
      if (line.rfind(create, 0) == 0)
        out.push_back(macro + ".[" + line.substr(create.size(), line.find(']') - create.size()) +
                      "]");
  }
  return out;
}

// Named as LoadDemoData reports them, with the kind of database in front. The order matters:
// ARunFolderMadeBeforeGetsThemAtItsNextStart compares the whole list, so a new demo file has to be
// entered at the place where it is loaded, global files before entity ones.
const std::vector<std::string> kDemoFiles = {"global demo/03_masterdata/0001_masterdata.sql",
                                             "global demo/03_masterdata/0100_ledger.sql",
                                             "entity demo/03_masterdata/0001_masterdata.sql",
                                             "entity demo/03_masterdata/0100_ledger.sql",
                                             "entity demo/03_masterdata/0200_partners.sql",
                                             "entity demo/03_masterdata/0300_projects.sql",
                                             "entity demo/03_masterdata/0400_inventory.sql",
                                             "entity demo/03_masterdata/0500_rights.sql"};

// Gives each test its own pair of databases, one global and one entity, without any tables until
// the test applies a schema. The helpers read through the same connection and write tables with
// their macros, so the same SQL serves both backends.
class MasterDataSchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here; otherwise databases would be created on a backend that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company given here, cmp0000001, is also the Id under which ExpectTheDemo reads the demo
    // company's row, so the two must stay the same.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001",
                              "bun0000001", "sp");
  }
  // Each table's fields as "name type size".
  std::map<std::string, std::vector<std::string>> Shapes(const std::vector<std::string>& tables) {
    std::map<std::string, std::vector<std::string>> out;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
    // table that cannot be opened is reported and the others are still read.
    for (const auto& t : tables) {
      TKVRQuery q("shape");
      // The condition is never true, so no rows come back, but the dataset still carries its field
      // definitions; that works on empty and filled tables alike.
      EXPECT_EQ(db_.OpenDataset(&q, "SELECT * FROM " + t + " WHERE 1=0", "", "", "t"), "OK") << t;
      // An entry of the map is made only when a field is added. A table without fields therefore
      // has no entry, and a later at() on it throws.
      for (int i = 0; i < q.FieldCount(); ++i)
        out[t].push_back(q.Field(i).FieldName + " " +
                         std::to_string(static_cast<int>(q.Field(i).DataType)) + " " +
                         std::to_string(q.Field(i).Size));
    }
    return out;
  }
  // The caller supplies the query because the returned field belongs to it: q has to live as long
  // as the pointer is used. A column that is not there gives a null pointer, which the caller
  // checks before reading it.
  TField* FieldOf(const std::string& table, const std::string& field, TKVRQuery& q) {
    EXPECT_EQ(db_.OpenDataset(&q, "SELECT * FROM " + table + " WHERE 1=0", "", "", "t"), "OK")
        << table;
    return q.FindField(field);
  }
  // Both kinds are applied from the same schema root, and the lists of applied files are dropped;
  // tests that check those lists call ApplySchema themselves. It has to run before LoadDemoData,
  // whose files fill these tables.
  void Build(const std::string& schema) {
    ApplySchema(db_, TKVRSchemaKind::Global, global_, schema);
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, schema);
  }
  // Turns a result into one string per row, so that a whole query can be compared with a literal
  // list. Row order is the query's, so a query that can return several rows needs an ORDER BY to
  // be comparable. A failing query is reported with its SQL.
  std::vector<std::string> Rows(const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      // Cells are joined by a bar with none in front: the currency query gives "EUR|0". An empty
      // cell keeps its place, as in "SERV-001|SERV-001||81112100", where the item has no stock
      // row.
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(row);
    }
    return out;
  }
  // What every reader relies on: the rows of the demo, keyed by their codes.
  void ExpectTheDemo() {
    struct Key {
      const char* table;
      const char* key;
    } keys[] = {{"sat_moneda", "c_Moneda"},
                {"sat_claveunidad", "c_ClaveUnidad"},
                {"sat_impuesto", "c_Impuesto"},
                {"sat_tipofactor", "c_TipoFactor"},
                {"sat_claveprodserv", "c_ClaveProdServ"},
                {"sat_formapago", "c_FormaPago"},
                {"sat_metodopago", "c_MetodoPago"},
                {"sat_usocfdi", "c_UsoCFDI"},
                {"sat_pais", "c_Pais"},
                {"sat_regimenfiscal", "c_RegimenFiscal"},
                {"sat_tiporelacion", "c_TipoRelacion"},
                {"sat_codigopostal", "c_CodigoPostal"},
                {"sat_patenteaduanal", "c_PatenteAduanal"},
                {"sat_tipodecomprobante", "c_TipoDeComprobante"},
                {"sat_aduana", "c_Aduana"},
                {"satxx_extras_tipo_actividad", "Tipo_Actividad"}};
    // Two checks per table, and both are needed: the second, which looks for rows whose Id differs
    // from the key, would also pass on an empty table. When it fails, the message shows the
    // offending pairs, such as "satmon0001|MXN".
    for (const auto& k : keys) {
      const std::string t = std::string("*globaldatabase*.[") + k.table + "]";
      EXPECT_FALSE(Rows("SELECT [Id] FROM " + t).empty()) << k.table;
      EXPECT_EQ(Rows("SELECT [Id],[" + std::string(k.key) + "] FROM " + t + " WHERE [Id]<>[" +
                     k.key + "]"),
                std::vector<std::string>{})
          << k.table << ": every row's Id is its key";
    }
    // A code passes when at least one of the eight tables has it as Id; the check does not tell
    // which one. It covers codes of different lists with a single query, for example "H87" among
    // the units and "601" among the regimes.
    for (const char* code : {"MXN", "USD", "002", "Tasa", "H87", "601", "G03", "PUE", "01010101"})
      EXPECT_FALSE(
          Rows("SELECT [Id] FROM *globaldatabase*.[sat_moneda] WHERE [Id]='" + std::string(code) +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_impuesto] WHERE [Id]='" + code +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_tipofactor] WHERE [Id]='" + code +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_claveunidad] WHERE [Id]='" + code +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_regimenfiscal] WHERE [Id]='" + code +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_usocfdi] WHERE [Id]='" + code +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_metodopago] WHERE [Id]='" + code +
               "' UNION SELECT [Id] FROM *globaldatabase*.[sat_claveprodserv] WHERE [Id]='" + code +
               "'")
              .empty())
          << code;
    // The company holds the code itself, which is also the Id of the regime's row, so the two join
    // without a lookup.
    EXPECT_EQ(Rows("SELECT [SAT_RegimenFiscal_Id] FROM *database*.[legal_entities] WHERE "
                   "[Id]='cmp0000001'"),
              std::vector<std::string>{"601"});
    const auto logo =
        Rows("SELECT [Logo] FROM *database*.[legal_entities] WHERE [Id]='cmp0000001'");
    // ASSERT, because the next lines read logo[0]. It leaves only this function, not the test that
    // called it.
    ASSERT_EQ(logo.size(), 1u);
    // Bitmap files begin with the letters BM.
    EXPECT_EQ(logo[0].substr(0, 2), "BM") << "the demo company's logo is a bitmap";
    // The full length is checked as well, since a bitmap holds zero bytes: a value cut at the
    // first of them would still begin with BM.
    EXPECT_EQ(logo[0].size(), 822u);
    // The partners and items others name by their fixed ids, with their mirrors.
    EXPECT_EQ(Rows("SELECT P.[Id],P.[Role_Customer_Debtor],P.[Role_Supplier_Creditor],"
                   "P.[Local_Foreigner],A.[Type] FROM *database*.[contacts_legal_entities] P LEFT "
                   "JOIN *database*.[gl_auxiliaries] A ON A.[Id]=P.[Id] WHERE P.[Id] IN "
                   "('cle0002001','cle0002002','cle0002003','cle0002004') ORDER BY P.[Id]"),
              (std::vector<std::string>{"cle0002001|5|0|0|2", "cle0002002|5|0|1|2",
                                        "cle0002003|0|5|0|2", "cle0002004|0|0|0|2"}));
    EXPECT_EQ(Rows("SELECT I.[Item_Number],A.[Auxiliary],K.[Stock_OnHand],S.[Id] FROM "
                   "*database*.[items] I LEFT JOIN *database*.[gl_auxiliaries] A ON A.[Id]=I.[Id] "
                   "LEFT JOIN *database*.[inventory_kardex] K ON K.[Item_Id]=I.[Id] LEFT JOIN "
                   "*globaldatabase*.[sat_claveprodserv] S ON S.[Id]=I.[SAT_ClaveProdServ_Id] "
                   "WHERE I.[Id] IN ('itm0002001','itm0002002','itm0002003') ORDER BY I.[Id],K.[Id]"),
              (std::vector<std::string>{"PROD-001|PROD-001|12|43211500", "PROD-001|PROD-001|10|43211500",
                                        "PROD-001|PROD-001|1|43211500", "SERV-001|SERV-001||81112100",
                                        "NINV-001|NINV-001||84111506"}));
    // The company's rows name SAT rows that exist.
    EXPECT_EQ(Rows("SELECT [Code],[Local_Currency] FROM *database*.[currencies] c JOIN "
                   "*globaldatabase*.[sat_moneda] m "
                   "ON m.[Id]=c.[SAT_Moneda_Id] WHERE c.[Company]='*company*' AND c.[Id] LIKE 'cur00000%' "
                   "ORDER BY [Code]"),
              (std::vector<std::string>{"EUR|0", "MXN|1", "USD|0"}));
    // The same rate is kept in two units, 16 as a percentage and 0.16 as a fraction (16 / 100),
    // and both must agree. The inner joins return the tax only if its SAT tax and factor type
    // exist, so a missing SAT row shows as an empty result.
    EXPECT_EQ(Rows("SELECT t.[Percentage],t.[SAT_TasaOCuota_ValorMaximo] FROM *database*.[taxes] t "
                   "JOIN *globaldatabase*.[sat_impuesto] i ON i.[Id]=t.[SAT_Impuesto_Id] "
                   "JOIN *globaldatabase*.[sat_tipofactor] f ON f.[Id]=t.[SAT_TipoFactor] "
                   "WHERE t.[Description]='IVA 16%' AND i.[Id]='002' AND f.[Id]='Tasa'"),
              std::vector<std::string>{"16|0.16"});
    // Master data's five taxes and the documents' IEPS, each mirrored.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[taxes] t JOIN *database*.[gl_auxiliaries] a "
                   "ON a.[Id]=t.[Id] "
                   "AND a.[Type]='6'"),
              std::vector<std::string>{"6"});
    // The join keeps only units whose SAT row exists; a code absent from the SAT list would make
    // this list shorter than expected.
    EXPECT_EQ(Rows("SELECT m.[SAT_ClaveUnidad_Id] FROM *database*.[measurements] m JOIN "
                   "*globaldatabase*.[sat_claveunidad] u "
                   "ON u.[Id]=m.[SAT_ClaveUnidad_Id] ORDER BY m.[SAT_ClaveUnidad_Id]"),
              (std::vector<std::string>{"E48", "H87", "HUR", "KGM"}));
    // (the add-ons' demo adds rows of their own, under other ids)
    EXPECT_EQ(Rows("SELECT [Serie] FROM *database*.[series] WHERE [Id] LIKE 'ser00000%'"),
              std::vector<std::string>{"A"});
    // The road from an activity to a shipment line: a project with two
    // tasks, one approved activity not yet sent, an open SS of the customer.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[projects_tasks] WHERE "
                   "[Project_Id]='prj0003001'"),
              std::vector<std::string>{"2"});
    // Status 10 is the boundary: an activity at 10 or more counts as approved, while the order
    // below counts as open only under 10. An empty Sales_Order_Id marks the activity as not yet
    // sent.
    EXPECT_EQ(Rows("SELECT a.[Id] FROM *database*.[activities_history] a JOIN "
                   "*database*.[projects_tasks] t ON t.[Id]=a.[Project_Task_Id] WHERE "
                   "a.[Status]>=10 AND a.[Sales_Order_Id]=''"),
              std::vector<std::string>{"ach0003001"});
    // The customer is cle0002001, one of the partners checked above with a customer role, so the
    // activity has an order it can go to.
    EXPECT_EQ(Rows("SELECT [Number] FROM *database*.[purchases_sales_master] WHERE "
                   "[Type_Code]='SS' AND [Status]<10 AND "
                   "[Customer_Supplier_Contact_Legal_Entity_Id]='cle0002001'"),
              std::vector<std::string>{"1001"});
    // The plain group's rights: the small catalogues in full, the business
    // lists worked (no delete, no approval), the company's set-up and the
    // SAT lists to look at and pick from.
    for (const auto& [form, letters] : {std::pair{"frmBanksQuery", "AEIDRX"},
                                        {"frmGroupCodesQueryTypes", "AEIDRX"},
                                        {"frmSATmonedaQuery", "A"},
                                        {"frmActivitiesHistoryQuery", "AEIFRX"},
                                        {"frmContactsLegalEntityEdit", "AEIRX"},
                                        {"frmItemsEdit", "AEIRX"},
                                        {"frmInventoriesTransactionsEdit", "AEIFRX"},
                                        {"frmLegalEntitiesEdit", "A"},
                                        {"frmGLAccountsEdit", "A"},
                                        {"frmSATEstimulosFiscalesCuotasQuery", "A"}})
      EXPECT_EQ(Rows("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE "
                     "[Group_Id]='grp0000002' AND "
                     "[Form]='" +
                     std::string(form) + "'"),
                std::vector<std::string>{letters})
          << form;
  }
  // Names of the two databases, empty until SetUp has got past its skip check. Every ApplySchema
  // and LoadDemoData call in the tests is given these.
  std::string global_, entity_;
};

TEST_F(MasterDataSchemaTest, BuildsEmptyDatabasesAndASecondRunChangesNothing) {
  const std::string db = DefaultSchemaDirectory();
  const auto g = ApplySchema(db_, TKVRSchemaKind::Global, global_, db);
  const auto e = ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db);
  // Schema files are reported by folder and name only, without the "global demo/" or "entity
  // demo/" that LoadDemoData puts in front of its files.
  EXPECT_EQ(std::count(g.begin(), g.end(), "03_masterdata/0001_masterdata.sql"), 1);
  for (const char* f : {"03_masterdata/0001_masterdata.sql", "07_documents/0001_documents.sql",
                        "09_ledger/0001_ledger.sql", "10_treasury/0001_treasury.sql",
                        "11_payroll/0001_payroll.sql"})
    EXPECT_EQ(std::count(e.begin(), e.end(), f), 1) << f;

  // The tables come from the files' text, not from the database, so a table that is declared but
  // was not created is caught when Shapes tries to open it.
  std::vector<std::string> tables = CreatedTables(db + "/global/03_masterdata", "*globaldatabase*");
  for (const char* folder :
       {"03_masterdata", "07_documents", "09_ledger", "10_treasury", "11_payroll"})
    for (const auto& t : CreatedTables(db + "/entity/" + folder, "*database*")) tables.push_back(t);
  // Guards the loop below, which would pass without checking anything if the scan found no tables.
  // It is a lower bound, so new tables do not disturb it.
  ASSERT_GT(tables.size(), 60u);
  const auto before = Shapes(tables);
  for (const auto& t : tables) {
    const auto& fields = before.at(t);
    // A search from position 0 makes this a test of the beginning: Id has to be the first column.
    // The space after the name is part of the match, so a column such as "Id_Other" does not pass
    // for it.
    EXPECT_EQ(fields.front().rfind("Id ", 0), 0u) << t << ": keyed by Id";
    // The company database's rows are each company's; the global ones everybody's.
    // Column names compare without case (a document's related CFDIs spell
    // theirs in lower case).
    const bool company = std::any_of(fields.begin(), fields.end(), [](const auto& f) {
      return f.rfind("Company ", 0) == 0 || f.rfind("company ", 0) == 0;
    });
    // Checked in both directions: an entity table without the company column fails, and so does a
    // global table that has one.
    EXPECT_EQ(company, t.rfind("*database*", 0) == 0) << t;
  }

  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Global, global_, db).empty());
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db).empty());
  // Compares every table's column names, types, sizes and column order with those taken before the
  // second run.
  EXPECT_EQ(Shapes(tables), before);
}

// Spot checks of columns whose type or width matters, read from the opened dataset and so as the
// program sees them on either backend, followed by the uniqueness of the counter row.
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
    // Declared before the field pointer and inside the loop, so that the dataset stays open while
    // its field is looked at and each case starts with a new one.
    TKVRQuery q("q");
    TField* f = FieldOf(k.table, k.field, q);
    // ASSERT, since the next line reads through the pointer.
    ASSERT_NE(f, nullptr) << k.table << " " << k.field;
    EXPECT_EQ(f->DataType, k.type) << k.table << " " << k.field;
    if (k.size) {
      EXPECT_EQ(f->Size, k.size) << k.table << " " << k.field;
    }
  }
  // One counter row per company.
  TKVRQuery q("q");
  // This insert has to succeed first, otherwise a refusal of the second would prove nothing. It
  // gives only Id and Company, so the counters themselves must not need a value.
  ASSERT_EQ(db_.ExecuteQuery(
                &q, "INSERT INTO *database*.[next_numbers] ([Id],[Company]) VALUES ('n1','c1')"),
            "OK");
  // The Id is a new one and only the company repeats, so it is the company that must be unique,
  // not just the key.
  EXPECT_NE(db_.ExecuteQuery(
                &q, "INSERT INTO *database*.[next_numbers] ([Id],[Company]) VALUES ('n2','c1')"),
            "OK");
}

TEST_F(MasterDataSchemaTest, AFreshRunFolderGetsEachFileOnce) {
  Build(DefaultSchemaDirectory());
  // The list also holds the demo files of other subsystems, so each file is counted instead of
  // comparing the whole list. The second load returns an empty list because every file has already
  // been applied.
  const auto loaded = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  for (const auto& f : kDemoFiles) EXPECT_EQ(std::count(loaded.begin(), loaded.end(), f), 1) << f;
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

// Loads the demo in two steps: first from a copy that lacks master data's files, then from the
// full folder into the same databases. What the first step wrote has to be brought to the same
// state as on a fresh folder.
TEST_F(MasterDataSchemaTest, ARunFolderMadeBeforeGetsThemAtItsNextStart) {
  // The run folder of before: the schema and demo files without master data's demo.
  testing::TempDir before;
  // Works on a copy, because the next lines delete folders and the real schema directory is shared
  // by the other tests.
  fs::copy(DefaultSchemaDirectory(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove_all(before.Dir() + "db/demo/global/03_masterdata");
  fs::remove_all(before.Dir() + "db/demo/entity/03_masterdata");
  Build(before.Dir() + "db");
  LoadDemoData(db_, global_, entity_, before.Dir() + "db");
  // Shows that the starting point is the older one: here the currency MXN has the Id satmon0001.
  // ExpectTheDemo then demands that Id and code are equal, so it passes only if the later files
  // have re-keyed this row to MXN.
  EXPECT_EQ(Rows("SELECT [Id] FROM *globaldatabase*.[sat_moneda] WHERE [c_Moneda]='MXN'"),
            std::vector<std::string>{"satmon0001"});

  Build(DefaultSchemaDirectory());
  // The whole list is compared this time, since the other demo files were loaded in the first
  // step: exactly master data's files may be left, in their order.
  EXPECT_EQ(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()), kDemoFiles);
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

// Holds the hand-written demo rows against the program's own functions. A change to the
// depreciation engine, to the kardex key or to the demo's figures therefore has to be matched on
// the other side.
TEST_F(MasterDataSchemaTest, TheInventoryDemoIsWhatTheFormsAndTheProcessingWrite) {
  Build(DefaultSchemaDirectory());
  LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  // The asset's two schedules, line by line as the depreciation engine makes them.
  auto date = [](int y, int m, int d) {
    TKVRDateTime t;
    t.Year = y;
    t.Month = m;
    t.Day = d;
    return t;
  };
  std::vector<TKVRDepreciationLine> accounting, tax;
  // An empty string means that the schedule was made. The figures passed in both calls have to be
  // those of the demo asset fai0004001, whose stored lines are compared below.
  ASSERT_EQ(AccountingDepreciationSchedule(36000, 36, date(2026, 1, 31), "Month", accounting), "");
  ASSERT_EQ(TaxDepreciationSchedule(36000, 0.3, date(2026, 2, 1), "Year", tax), "");
  // Goes over both schedules by pointer, without copying them: LRA rows are compared with the
  // accounting lines, LRT rows with the tax ones.
  for (const auto& [type, lines] : {std::pair{"LRA", &accounting}, std::pair{"LRT", &tax}}) {
    const auto rows = Rows(
        std::string("SELECT [Line],[Date],[Period_Depreciation],[Total_Depreciation],"
                    "[New_Book_Value] FROM *database*.[fixed_assets_depreciation_amortization] "
                    "WHERE [Fixed_Asset_Id]='fai0004001' AND [Depreciation_Amortization_Type]='") +
        type + "' ORDER BY [Line]");
    // ASSERT, because the loop uses the row's index to reach into the engine's lines.
    ASSERT_EQ(rows.size(), lines->size()) << type;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& l = (*lines)[i];
      char want[160];
      // Both sides are brought to the same text: amounts with two decimals, the date as its first
      // ten characters. The date and the amounts are read through without a check, so the engine
      // has to have filled them in on every line.
      std::snprintf(want, sizeof want, "%d|%s|%.2f|%.2f|%.2f", l.Line,
                    l.Date->SQLText().substr(0, 10).c_str(), Money4ToDouble(*l.PeriodDepreciation),
                    Money4ToDouble(*l.TotalDepreciation), Money4ToDouble(*l.NewBookValue));
      // Undoes the joining done by Rows. It starts with one empty cell and each bar opens another,
      // so "1||5" gives three cells with an empty one in the middle, and the column positions stay
      // right.
      std::vector<std::string> cells(1);
      for (char c : rows[i]) {
        if (c == '|')
          cells.emplace_back();
        else
          cells.back() += c;
      }
      char got[160];
      // The numbers are parsed and printed again, so that "1000" and "1000.0000" from different
      // backends compare equal. An amount that came back empty makes stod throw, which fails the
      // test.
      std::snprintf(got, sizeof got, "%s|%s|%.2f|%.2f|%.2f", cells[0].c_str(),
                    cells[1].substr(0, 10).c_str(), std::stod(cells[2]), std::stod(cells[3]),
                    std::stod(cells[4]));
      // Compares the characters; EXPECT_EQ on two char arrays would compare their addresses.
      EXPECT_STREQ(got, want) << type;
    }
  }
  // Each balance under the key of its parts, its quantity that of its movement.
  EXPECT_EQ(
      Rows("SELECT [Kardex_Unique_Code] FROM *database*.[inventory_kardex] WHERE "
           "[Item_Id]='itm0002001' ORDER BY [Id]"),
      (std::vector<std::string>{KardexUniqueCode("whs0000001", "itm0002001", "", ""),
                                KardexUniqueCode("whs0000001", "itm0002001", "bat0004001", ""),
                                KardexUniqueCode("whs0000001", "itm0002001", "", "SN-0001")}));
  // A balance comes back once for each of its movements that shows the same stock on hand.
  // Balances without such a movement drop out, so the list names exactly those that agree.
  EXPECT_EQ(Rows("SELECT [k].[Id] FROM *database*.[inventory_kardex] [k] JOIN "
                 "*database*.[inventory_kardex_detail] [d] ON [d].[Inventory_Kardex_Id]=[k].[Id] "
                 "WHERE [k].[Stock_OnHand]=[d].[Stock_OnHand] ORDER BY [k].[Id]"),
            (std::vector<std::string>{"kdx0004001", "kdx0004002"}));
  // The approved receipt's lines are the movements; its number is the counter's.
  EXPECT_EQ(Rows("SELECT [t].[Number],[n].[Inventory_Transactions],[t].[Status] FROM "
                 "*database*.[inventory_transactions] [t] JOIN *database*.[next_numbers] [n] ON "
                 "[n].[Company]=[t].[Company] WHERE [t].[Id]='itr0004001'"),
            (std::vector<std::string>{"1|1|10"}));
  // A receipt line is counted only if a movement names the same document, line and quantity. A
  // changed quantity on either side lowers the count, and a movement entered twice raises it.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[inventory_transactions_detail] [l] JOIN "
                 "*database*.[inventory_kardex_detail] [d] ON "
                 "[d].[Source_Document]=[l].[Inventory_Transaction_Id] "
                 "AND [d].[Source_Line]=[l].[Line] AND [d].[Quantity]=[l].[Quantity]"),
            (std::vector<std::string>{"2"}));
}

}  // namespace
}  // namespace kvr
