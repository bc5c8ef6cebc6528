// The demo files of master data on SQLite and MariaDB: each applied once, on
// a fresh run folder and on one made before them; the SAT rows keyed by
// their codes (also the core's, re-keyed), the demo company's regime by its
// code, the currencies, taxes and units naming SAT rows that exist, and the
// rights of the group "Usuarios".
#include <gtest/gtest.h>

#include <filesystem>

#include "core/KVR.Dataset.h"
#include "core/KVR.Schema.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// Builds a global and an entity database from the schema files, loads the demo data and checks the
// result with plain queries. The two tests reach the same end by different roads, one loading
// everything at once, the other first without these files and then with them, and both finish in
// ExpectTheDemo. LoadDemoData answers the names of the files it has just applied, which is how the
// tests see that none runs twice. The names here follow that answer's form and order, global
// before entity, because one test compares the whole list.
const std::vector<std::string> kDemoFiles = {"global demo/03_masterdata/0001_masterdata.sql",
                                             "entity demo/03_masterdata/0001_masterdata.sql"};

class MasterDataDemoTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it is asked
    // for here before any database is created.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company given here is the one that *company* stands for in the queries below.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000002",
                              "bun0000001", "sp");
  }
  // Needs to work on databases that are already built: the second test calls it twice, first with
  // the older folder and then with the current one.
  void Build(const std::string& schema) {
    ApplySchema(db_, TKVRSchemaKind::Global, global_, schema);
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, schema);
  }
  // Joins the fields of a row with "|", so one string compares a whole row, as in "16|0.16". No
  // rows give an empty vector. A query that fails is recorded with its SQL.
  std::vector<std::string> Rows(const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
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
    for (const auto& k : keys) {
      const std::string t = std::string("*globaldatabase*.[") + k.table + "]";
      // Asked before the comparison of Id and key, because an empty table would pass that one
      // without proving anything.
      EXPECT_FALSE(Rows("SELECT [Id] FROM " + t).empty()) << k.table;
      EXPECT_EQ(Rows("SELECT [Id],[" + std::string(k.key) + "] FROM " + t + " WHERE [Id]<>[" +
                     k.key + "]"),
                std::vector<std::string>{})
          << k.table << ": every row's Id is its key";
    }
    // One query looks through eight catalogues, so a code passes if it is the Id of a row in any
    // of them. "601" is found among the fiscal regimes, "H87" among the units.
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
    EXPECT_EQ(Rows("SELECT [SAT_RegimenFiscal_Id] FROM *database*.[legal_entities] WHERE "
                   "[Id]='cmp0000001'"),
              std::vector<std::string>{"601"});
    // The company's rows name SAT rows that exist.
    EXPECT_EQ(Rows("SELECT [Code],[Local_Currency] FROM *database*.[currencies] c JOIN "
                   "*globaldatabase*.[sat_moneda] m "
                   "ON m.[Id]=c.[SAT_Moneda_Id] WHERE c.[Company]='*company*' ORDER BY [Code]"),
              (std::vector<std::string>{"EUR|0", "MXN|1", "USD|0"}));
    // The tax keeps its rate in two forms, 16 as a percentage and 0.16 as the SAT's maximum value.
    // Both must be there.
    EXPECT_EQ(Rows("SELECT t.[Percentage],t.[SAT_TasaOCuota_ValorMaximo] FROM *database*.[taxes] t "
                   "JOIN *globaldatabase*.[sat_impuesto] i ON i.[Id]=t.[SAT_Impuesto_Id] "
                   "JOIN *globaldatabase*.[sat_tipofactor] f ON f.[Id]=t.[SAT_TipoFactor] "
                   "WHERE t.[Description]='IVA 16%' AND i.[Id]='002' AND f.[Id]='Tasa'"),
              std::vector<std::string>{"16|0.16"});
    // Counts the taxes that have an auxiliary of type 6 under their own Id, so a demo tax without
    // its mirror lowers the 5.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[taxes] t JOIN *database*.[gl_auxiliaries] a "
                   "ON a.[Id]=t.[Id] "
                   "AND a.[Type]='6'"),
              std::vector<std::string>{"5"});
    EXPECT_EQ(Rows("SELECT m.[SAT_ClaveUnidad_Id] FROM *database*.[measurements] m JOIN "
                   "*globaldatabase*.[sat_claveunidad] u "
                   "ON u.[Id]=m.[SAT_ClaveUnidad_Id] ORDER BY m.[SAT_ClaveUnidad_Id]"),
              (std::vector<std::string>{"E48", "H87", "HUR", "KGM"}));
    EXPECT_EQ(Rows("SELECT [Serie] FROM *database*.[series]"), std::vector<std::string>{"A"});
    // The plain group's rights: the catalogues in full, the SAT lists to look at.
    for (const auto& [form, letters] : {std::pair{"frmBanksQuery", "AEIDRX"},
                                        {"frmGroupCodesQueryTypes", "AEIDRX"},
                                        {"frmSATmonedaQuery", "A"},
                                        {"frmSATEstimulosFiscalesCuotasQuery", "AEIDRX"}})
      EXPECT_EQ(Rows("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE "
                     "[Group_Id]='grp0000002' AND "
                     "[Form]='" +
                     std::string(form) + "'"),
                std::vector<std::string>{letters})
          << form;
  }
  // The names NewDatabase gave, kept because both the schema and the demo loader are told which
  // database is which.
  std::string global_, entity_;
};

TEST_F(MasterDataDemoTest, AFreshRunFolderGetsEachFileOnce) {
  Build(DefaultSchemaDirectory());
  const auto loaded = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  // Counted one by one, since a fresh folder also loads demo files of other parts and the whole
  // list would not be equal.
  for (const auto& f : kDemoFiles) EXPECT_EQ(std::count(loaded.begin(), loaded.end(), f), 1) << f;
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

TEST_F(MasterDataDemoTest, ARunFolderMadeBeforeGetsThemAtItsNextStart) {
  // The run folder of before: the schema and demo files without master data's demo.
  testing::TempDir before;
  // Works on a copy, so that the two folders can be removed without touching the real schema
  // directory.
  fs::copy(DefaultSchemaDirectory(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove_all(before.Dir() + "db/demo/global/03_masterdata");
  fs::remove_all(before.Dir() + "db/demo/entity/03_masterdata");
  Build(before.Dir() + "db");
  LoadDemoData(db_, global_, entity_, before.Dir() + "db");
  // Shows the state before: the core's own row still has an Id that is not its code. The later
  // load has to turn it into MXN, or the comparison of Id and key in ExpectTheDemo would list it.
  EXPECT_EQ(Rows("SELECT [Id] FROM *globaldatabase*.[sat_moneda] WHERE [c_Moneda]='MXN'"),
            std::vector<std::string>{"satmon0001"});

  Build(DefaultSchemaDirectory());
  // Exactly the two files in this order: the ones loaded from the older folder must be known as
  // applied and not come back.
  EXPECT_EQ(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()), kDemoFiles);
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

}  // namespace
}  // namespace kvr
