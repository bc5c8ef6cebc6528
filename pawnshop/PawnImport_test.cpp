// The legacy imports against a legacy SQLite database the test makes, with
// "Pelu.ini" in the configuration folder naming it: the classes, the
// miscellaneous tree, the contracts with their charges and bags, the due
// dates made cumulative, the pledge lines with the sold contracts left out
// and a second run adding nothing; hostile input refused in one alert with
// every target table as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnImport.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// The first six characters are read as a decimal number and written in upper-case hexadecimal
// without leading zeros; the rest follows unchanged. So "000255ABC123" gives 255, FF, then ABC123.
// A prefix that is no number counts as 0, which turns "ABCDEF123456" into "0123456". A code
// shorter than six characters is all number ("12" gives C), and an empty one still yields "0".
TEST(PawnImportRulesTest, MiscellaneousCodes) {
  const struct {
    const char* code;
    const char* id;
  } cases[] = {{"000255ABC123", "FFABC123"}, {"000010X", "AX"},     {"ABCDEF123456", "0123456"},
               {"000000", "0"},              {"12", "C"},           {"", "0"}};
  for (const auto& c : cases) EXPECT_EQ(PawnMiscCodeToId(c.code), c.id) << c.code;
}

// The accepted cases show what a plain search for semicolons would get wrong: one inside quotes or
// square brackets is data, and a single closing one may be followed by blanks. A second semicolon,
// either comment style, an unclosed quote or a word that merely begins with SELECT is refused.
// Keyword case and leading blanks don't matter.
TEST(PawnImportRulesTest, OneSelectOnly) {
  const struct {
    const char* sql;
    bool ok;
  } cases[] = {{"SELECT * FROM t", true},
               {"  select a, b from t where c = 'x;y';  ", true},
               {"SELECT [a;b] FROM t", true},
               {"SELECT 1; DELETE FROM t", false},
               {"SELECT 1;;", false},
               {"DELETE FROM t", false},
               {"SELECT 1 -- hidden", false},
               {"SELECT 1 /* x */", false},
               {"SELECTx FROM t", false},
               {"", false},
               {"SELECT 'open", false}};
  for (const auto& c : cases) EXPECT_EQ(IsSinglePawnSelect(c.sql), c.ok) << c.sql;
}

// Two databases are in play: the target, reached through the kit's session, and the legacy one,
// reached through its own connection. An import finds the second only by way of "Pelu.ini", so a
// test fills the legacy tables with L, runs an import with Run and reads the target back with R or
// D. Google Test builds a new fixture for each test, so rows don't carry over between the
// fixture's members.
class PawnImportTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before the first fixture is made; the form test relies on it to
  // have TFunctRepOP registered.
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so on this path the legacy connection is never opened
    // and no ini file is written.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // The trailing slash matters: Ini appends the bare file name to this string, and Run hands the
    // same string to the import.
    kit.Server.ConfigDirectory = kit.TempDir() + "/";
    folder = kit.TempDir() + "/legacy";
    TKVRDBConnectionProperties p;
    p.ProviderName = TKVRDBProviderName::KVRSQLite;
    p.Server = folder;
    legacy.Connect(p, "");
    legacy.Driver()->CreateDatabase("tarvo");
    // The legacy columns are declared without types, so SQLite applies no conversion and keeps
    // each value as inserted. The hostile cases depend on this: 1.5 or NULL as an id and a word in
    // a date column must reach the import as they are.
    L("CREATE TABLE tarvo.clases (Categoria, Descripcion, id_peso, Tipo_Oro_Desc)");
    L("CREATE TABLE tarvo.varios (Familia, Descripcion_Familia, Descripcion_SubFamilia, "
      "Descripcion_Tipo, Descripcion_SubTipo, Clave)");
    L("CREATE TABLE tarvo.plazos (Id_Plazo, Descripcion, Numero_Periodos, Dias_Gracia_Renovacion, "
      "Dias_PeriodoGracia_Renovacion, Porcentaje_CAT)");
    L("CREATE TABLE tarvo.master (ID_Prestamo, Numero_Contrato, ID_Plazo, Numero_Periodos, "
      "Descripcion, ID_Cliente, Identificacion, Importe_Avaluo, Importe_Prestamo, Fecha_inicio, "
      "Fecha_Vencimiento, Numero_Identificacion, Dias_Periodo_Gracia_Liquidacion, "
      "Dias_Periodo_Gracia_Renovacion, Id_Bolsa_Expediente, Status_contrato, Id_Tipo_Importe, "
      "Importe, Id_ramo_prendario)");
    L("CREATE TABLE tarvo.venc (ID_Prestamo, Fecha_vencimiento_Periodo, Capital, "
      "Id_Tipo_Importe, Importe)");
    L("CREATE TABLE tarvo.detail (ID_Prestamo, Categoria, Id_Ramo_Prendario, Cantidad_Prendas, "
      "Orden_Partida, Importe_Avaluo, Importe_Prestamo, Estado_Partida, Peso, Peso_Otros, "
      "DescriPartida)");
    L("CREATE TABLE tarvo.clientes (Id_Cliente, Name, Calle, numero_exterior, numero_interior, CP, "
      "Identificacion, Ciudad_Delegacion, Colonia, Entidad, Telefono, RFC, Beneficiario)");
    L("CREATE TABLE tarvo.kilataje (ID_Kilataje, Descripcion)");
    L("CREATE TABLE tarvo.precios (ID_Kilataje, Id_tipo_oro, Importe_prestamo)");
    // The default settings are written last, once the folder is known, so a test that needs
    // nothing special can call Run straight away. A test with other needs calls Ini again, which
    // replaces the whole file.
    Ini();
  }
  // Google Test also calls this after a skipped SetUp, hence the check before disconnecting.
  void TearDown() override {
    if (legacy.Connected()) legacy.Disconnect();
  }
  void L(const std::string& sql) { legacy.Execute(sql, {}); }
  // "Pelu.ini" with the legacy settings and the sources; `terms` the loan
  // terms' source query when given.
  void Ini(const std::string& head = "", const std::string& terms = "") {
    std::ofstream out(kit.Server.ConfigDirectory + "Pelu.ini", std::ios::binary | std::ios::trunc);
    out << "[SQL_SERVER_TARVOLIND]\n"
        << (head.empty() ? "Provider=SQLite\nServer=" + folder + "\n" : head)
        << "DB=tarvo\nBU=b1\n"
           "[Clientes]\nSQL=SELECT * FROM tarvo.clientes\n"
           "[Oro]\nSQL=SELECT * FROM tarvo.clases ORDER BY rowid\n"
           "[Plata]\nSQL=SELECT Categoria, Descripcion, id_peso, Tipo_Oro_Desc AS Tipo_Plata_Desc "
           "FROM tarvo.clases\n"
           "[Varios]\nSQL=SELECT * FROM tarvo.varios ORDER BY rowid\n"
           "[Plazos]\nSQL="
        << (terms.empty() ? "SELECT * FROM tarvo.plazos ORDER BY rowid" : terms) << "\n"
           "[Contratos_Master]\nSQL=SELECT * FROM tarvo.master ORDER BY rowid\n"
           "[Contratos_Vencimientos]\nSQL=SELECT * FROM tarvo.venc ORDER BY rowid\n"
           "[Contratos_Detail]\nSQL=SELECT * FROM tarvo.detail ORDER BY rowid\n"
           "[Kilataje_Oro]\nSQL1=SELECT * FROM tarvo.kilataje\nSQL2=SELECT * FROM tarvo.precios\n";
  }
  TPawnImportResult Run(TPawnImport kind) {
    return RunPawnImport(kit.Session(), kit.Server.ConfigDirectory, kind);
  }
  Rows R(const std::string& sql) { return kit.Rows(sql); }
  // A contract row of the legacy system: one kind of charge.
  void Master(int id, int number, int kind, const char* rate, int ramo) {
    L("INSERT INTO tarvo.master VALUES (" + std::to_string(id) + "," + std::to_string(number) +
      ",3,4,'Cuatro semanas',77,'INE 1',1500,1000,'2020-01-01 00:00:00','2020-01-29',123,2,3," +
      std::to_string(id + 500) + ",'Vigente'," + std::to_string(kind) + "," + rate + "," +
      std::to_string(ramo) + ")");
  }
  // Amounts are compared as numbers, so the tests don't depend on how the database prints them
  // (100 or 100.0). The comparison in the callers is exact, without tolerance.
  std::vector<double> D(const std::string& sql) {
    std::vector<double> out;
    for (const auto& r : R(sql)) out.push_back(std::atof(r.c_str()));
    return out;
  }
  // Declared before the legacy connection, so it is destroyed after it; the legacy folder lies
  // inside this kit's temporary directory.
  testkit::TFormsTestKit kit;
  TKVRDBConnection legacy;
  std::string folder;
};

TEST_F(PawnImportTest, GoldClassesUnderTheirRootAndMissingRootsMade) {
  // The gold root exists beforehand with a known id, so the Parent check below proves that the
  // import found it and did not make another.
  kit.Exec("INSERT INTO *database*.[items_clasification] ([Id],[Company],[Level],[Description],"
           "[Ramo_Id]) VALUES ('1234567890','" + kit.Session().CompanyId() + "',1,'Oro','Alhajas')");
  L("INSERT INTO tarvo.clases VALUES (7,'Anillo',3,'NOR'),(8,'Cadena',3,'FUN')");
  const TPawnImportResult r = Run(TPawnImport::Oro);
  ASSERT_TRUE(r.Ok) << r.Text;
  EXPECT_EQ(r.Rows, 2);
  // The expected row joins what the import adds to what it copies: parent, level 2, last-level
  // mark, ramo and valuation by Peso are supplied, while 3 and NOR come from the source row. The
  // detailed description is the root's followed by the class's own, "Oro" and "Anillo".
  EXPECT_EQ(R("SELECT [Parent],[Level],[Last_level],[Description_detailed],[Ramo_Id],"
              "[xx_Valuation_method],[xx_Id_peso],[xx_Tipo_Hechura] FROM "
              "*database*.[items_clasification] WHERE [Id]='7'"),
            Rows{"1234567890|2|1|Oro Anillo|Alhajas|Peso|3|NOR"});
  // Silver has no root yet: it is made at level 1, named by its ramo.
  const TPawnImportResult s = Run(TPawnImport::Plata);
  EXPECT_FALSE(s.Ok);  // the gold ids are taken: the whole import refused
  EXPECT_NE(s.Text.find("Error en Plata, renglón 1, columna Categoria"), std::string::npos) << s.Text;
  // The refused run must not leave its new root behind either. A lone root without classes would
  // show that part of the import had been kept.
  EXPECT_TRUE(R("SELECT [Id] FROM *database*.[items_clasification] WHERE [Id]='1234567891'").empty());
  // Both metals read this table, so the gold classes have to go before silver can run without
  // meeting ids 7 and 8 again.
  L("DELETE FROM tarvo.clases");
  L("INSERT INTO tarvo.clases VALUES (20,'Plato',4,'HE')");
  ASSERT_TRUE(Run(TPawnImport::Plata).Ok);
  EXPECT_EQ(R("SELECT [Level],[Ramo_Id],[Description] FROM *database*.[items_clasification] "
              "WHERE [Id]='1234567891'"),
            Rows{"1|Plata|Plata"});
  EXPECT_EQ(R("SELECT [Description_detailed] FROM *database*.[items_clasification] WHERE [Id]='20'"),
            Rows{"Plata Plato"});
}

TEST_F(PawnImportTest, MiscellaneousTreeFindsItsNodesWithoutRegardToCase) {
  // The two rows differ in the case of the third level, in the last level and in the code. They
  // must share one node on each of levels 1 to 4 and part only at level 5, which is what the
  // counts 1, 1, 1, 1, 2 say.
  L("INSERT INTO tarvo.varios VALUES (10,'Hogar','Cocina','Licuadora','Dos velocidades',"
    "'000255ABC123'),(10,'Hogar','COCINA','Licuadora','Tres velocidades','000256ABC124')");
  const TPawnImportResult r = Run(TPawnImport::Varios);
  ASSERT_TRUE(r.Ok) << r.Text;
  EXPECT_EQ(R("SELECT [Level],COUNT(*) FROM *database*.[items_clasification] GROUP BY [Level] "
              "ORDER BY [Level]"),
            (Rows{"1|1", "2|1", "3|1", "4|1", "5|2"}));
  // Both paths read "Cocina": the node keeps the spelling of the row that made it, and the later
  // "COCINA" only finds it. The leaf ids follow the code rule, 255 giving FF and 256 giving 100,
  // and sort as text, so 100ABC124 comes first.
  EXPECT_EQ(R("SELECT [Id],[Last_level],[Description_detailed] FROM "
              "*database*.[items_clasification] WHERE [Level]=5 ORDER BY [Id]"),
            (Rows{"100ABC124|1|Varios Hogar Cocina Licuadora Tres velocidades",
                  "FFABC123|1|Varios Hogar Cocina Licuadora Dos velocidades"}));
}

TEST_F(PawnImportTest, ContractsTakeTheirChargesRamoAndBag) {
  // Three source rows make two contracts, the first two being merged into contract 900. Ramo 1
  // comes out as Alhajas and ramo 5 as Plata.
  Master(900, 15, 1, "0.05", 1);
  Master(900, 15, 2, "0.05", 6);  // ramo 6 keeps the contract's ramo
  Master(901, 16, 3, "0.02", 5);
  const TPawnImportResult r = Run(TPawnImport::ContratosMaster);
  ASSERT_TRUE(r.Ok) << r.Text;
  EXPECT_EQ(R("SELECT [Id],[NumContrato],[Unidad_negocio],[Ramo],[Status],[Id_contrato_anterior],"
              "[Id_Plazos],[Id_contacto],[Bolsa_Id],[Status_contrato] FROM "
              "*database*.[xx_pelu_contrato_master] ORDER BY [Id]"),
            (Rows{"900|15|b1|Alhajas|10|Importado|3|77|1400|Vigente",
                  "901|16|b1|Plata|10|Importado|3|77|1401|Vigente"}));
  // The kind of charge picks the column: 1 is Interes, 2 Almacenaje, 3 Seguro. Only the interest
  // changes scale, 0.05 being stored as 5; the other two keep the source's fraction.
  EXPECT_EQ(D("SELECT [Interes] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='900'"),
            std::vector<double>{5});
  EXPECT_EQ(D("SELECT [Almacenaje] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='900'"),
            std::vector<double>{0.05});
  EXPECT_EQ(D("SELECT [Seguro] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='901'"),
            std::vector<double>{0.02});
  // The bag is a row of its own that points back at its contract, while the contract's Bolsa_Id
  // points at the bag. Both sides are checked, since an import that wrote only one would leave the
  // link half made.
  EXPECT_EQ(R("SELECT [Id],[Numero],[Contrato_Id],[Status] FROM *database*.[xx_pelu_bolsas] "
              "ORDER BY [Id]"),
            (Rows{"1400|1400|900|1", "1401|1401|901|1"}));
  // A second run updates: one contract and one bag each still.
  ASSERT_TRUE(Run(TPawnImport::ContratosMaster).Ok);
  EXPECT_EQ(R("SELECT COUNT(*) FROM *database*.[xx_pelu_bolsas]"), Rows{"2"});
}

TEST_F(PawnImportTest, DueDatesBecomeCumulative) {
  Master(900, 15, 1, "0.05", 1);
  Master(901, 16, 1, "0.05", 1);
  ASSERT_TRUE(Run(TPawnImport::ContratosMaster).Ok);
  // Contract 900 has one charge on each of three dates, which tests the running total over time.
  // Contract 901 has three kinds of charge on a single date, which tests their merging into one
  // row.
  L("INSERT INTO tarvo.venc VALUES (900,'2020-01-08',1000,1,0.1),(900,'2020-01-15',1000,1,0.1),"
    "(900,'2020-01-22',1000,1,0.1),(901,'2020-01-08',1000,1,0.1),(901,'2020-01-08',1000,2,0.02),"
    "(901,'2020-01-08',1000,3,0.01)");
  const TPawnImportResult r = Run(TPawnImport::Vencimientos);
  ASSERT_TRUE(r.Ok) << r.Text;
  // Each period brings 1000 x 0.1 = 100 and each row also carries the periods before it, hence
  // 100, 200, 300. The tax is 16% of the running total: 16, 32, 48.
  EXPECT_EQ(D("SELECT [Intereses] FROM *database*.[xx_pelu_contrato_vencimientos] WHERE "
              "[Id_master]='900' ORDER BY [Fecha_vencimiento]"),
            (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(D("SELECT [Iva] FROM *database*.[xx_pelu_contrato_vencimientos] WHERE "
              "[Id_master]='900' ORDER BY [Fecha_vencimiento]"),
            (std::vector<double>{16, 32, 48}));
  // The tax covers all three charges of the date: 100 + 20 + 10 = 130, and 16% of that is 20.8.
  // The single value returned also shows that the three source rows became one.
  EXPECT_EQ(D("SELECT [Iva] FROM *database*.[xx_pelu_contrato_vencimientos] WHERE "
              "[Id_master]='901'"),
            std::vector<double>{20.8});
}

TEST_F(PawnImportTest, PledgeLinesLeaveSoldContractsOutAndASecondRunAddsNothing) {
  Master(900, 15, 1, "0.05", 1);  // two lines, both sold: deleted
  Master(901, 16, 1, "0.05", 1);  // one of two sold: stays
  Master(902, 17, 1, "0.05", 1);  // no lines: deleted
  ASSERT_TRUE(Run(TPawnImport::ContratosMaster).Ok);
  // Due dates are given to a contract that will go and to one that will stay, so the check further
  // down can tell whether deleting a contract takes its due dates along.
  L("INSERT INTO tarvo.venc VALUES (900,'2020-01-08',1000,1,0.1),(901,'2020-01-08',1000,1,0.1)");
  ASSERT_TRUE(Run(TPawnImport::Vencimientos).Ok);
  // Only class 7 is put in the catalogue. The other line's class is left out on purpose, to show
  // what a line looks like when its class can't be found.
  kit.Exec("INSERT INTO *database*.[items_clasification] ([Id],[Company],[Description_detailed]) "
           "VALUES ('7','" + kit.Session().CompanyId() + "','Oro Anillo')");
  // State 6 in the eighth column marks a sold line. The last row has a miscellaneous code in place
  // of a numeric class, which must come out as FFABC123, the same id the miscellaneous tree would
  // give it.
  L("INSERT INTO tarvo.detail VALUES (900,7,1,1,1,100,80,6,3.5,0,'a'),(900,7,1,1,2,100,80,6,1,0,'b'),"
    "(901,7,1,1,1,100,80,1,3.5,0,'Anillo con piedra'),(901,'000255ABC123',4,2,2,100,80,6,0,0,'d')");
  const TPawnImportResult r = Run(TPawnImport::ContratosDetail);
  ASSERT_TRUE(r.Ok) << r.Text;
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_master]"), Rows{"901"});
  // The sold line of contract 901 is kept with its state, because only a contract with all its
  // lines sold is dropped. Caracteristicas is the class's detailed description, a line break and
  // the line's own text; with an unknown class the first part is empty but the break remains.
  EXPECT_EQ(R("SELECT [Id_master],[Linea],[Id_item_clasification],[Status_Partida],[Tipo],"
              "[Caracteristicas] FROM *database*.[xx_pelu_contrato_detail] ORDER BY [Linea]"),
            (Rows{"901|1|7|1|Prenda|Oro Anillo\r\nAnillo con piedra", "901|2|FFABC123|6|Prenda|\r\nd"}));
  EXPECT_EQ(R("SELECT [Id_master] FROM *database*.[xx_pelu_contrato_vencimientos]"), Rows{"901"});
  // The legacy table still holds the lines of contract 900, which is gone from the target by now.
  // The second run must neither bring them back nor double those of 901.
  ASSERT_TRUE(Run(TPawnImport::ContratosDetail).Ok);
  EXPECT_EQ(R("SELECT COUNT(*) FROM *database*.[xx_pelu_contrato_detail]"), Rows{"2"});
}

TEST_F(PawnImportTest, CustomersKeepTheirIdsAndASecondRunIsRefused) {
  L("INSERT INTO tarvo.clientes VALUES (77,'Ana Pérez','Juárez','12','B','06000','INE 123',"
    "'Cuauhtémoc','Centro','CDMX','5555555555','PEAA800101AAA','Luis Pérez')");
  const TPawnImportResult r = Run(TPawnImport::Clientes);
  ASSERT_TRUE(r.Ok) << r.Text;
  const Rows got = R("SELECT [Id],[Name],[Street],[External_Number],[Internal_Number],[Zip_Code],"
                     "[User_Field1],[District],[Place],[State],[Phone1],[Tax_Id],[User_Field2],"
                     "[User_Field10] FROM *database*.[contacts_legal_entities]");
  ASSERT_EQ(got.size(), 1u);
  // Everything before the last separator is compared. The last field is the date of the run, which
  // differs from day to day, so only its length is checked.
  EXPECT_EQ(got[0].substr(0, got[0].rfind('|')),
            "77|Ana Pérez|Juárez|12|B|06000|INE 123|Cuauhtémoc|Centro|CDMX|5555555555|"
            "PEAA800101AAA|Luis Pérez");
  EXPECT_EQ(got[0].size() - got[0].rfind('|') - 1, 8u);  // the import date, YYYYMMDD
  // Unlike contracts and price catalogues, customers are not updated: an id already present stops
  // the run, and the alert names the id.
  const TPawnImportResult again = Run(TPawnImport::Clientes);
  EXPECT_EQ(again.Text, "Error en Clientes, renglón 1, columna Id_Cliente: el cliente 77 ya existe");
  EXPECT_EQ(R("SELECT COUNT(*) FROM *database*.[contacts_legal_entities]"), Rows{"1"});
}

TEST_F(PawnImportTest, PriceCataloguesUpdateOrInsertAndSkipUnknownIds) {
  L("INSERT INTO tarvo.kilataje VALUES (14,'14 K'),(18,'18 K')");
  // Types 1 and 3 land in Precio_PF and Precio_HE. The last two rows carry an unknown type (9) and
  // an unknown fineness (99); both are passed over without failing the run.
  L("INSERT INTO tarvo.precios VALUES (14,1,100.5),(14,2,120),(14,3,130),(14,9,1),(99,1,5)");
  ASSERT_TRUE(Run(TPawnImport::KilatajeOro).Ok);
  EXPECT_EQ(D("SELECT [Precio_PF] FROM *database*.[xx_pelu_peso] WHERE [Id]='14'"),
            std::vector<double>{100.5});
  EXPECT_EQ(D("SELECT [Precio_HE] FROM *database*.[xx_pelu_peso] WHERE [Id]='14'"),
            std::vector<double>{130});
  // Fineness 18 has no price and still gets its row, while 99, known only from the price list,
  // gets none.
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_peso] ORDER BY [Id]"), (Rows{"14", "18"}));
  ASSERT_TRUE(Run(TPawnImport::KilatajeOro).Ok);
  EXPECT_EQ(R("SELECT COUNT(*) FROM *database*.[xx_pelu_peso]"), Rows{"2"});
}

// Every hostile input: one alert naming what is wrong, and every target
// table as it was.
TEST_F(PawnImportTest, HostileInputRefusedWithNothingWritten) {
  // This row serves twice: the duplicate case collides with its id 5, and it keeps the snapshot
  // from being empty, so a table wiped by a refused import would show.
  kit.Exec("INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company]) VALUES ('5','" +
           kit.Session().CompanyId() + "')");
  const std::string tables[] = {"xx_pelu_plazos", "items_clasification", "xx_pelu_contrato_master",
                                "xx_pelu_bolsas"};
  // Whole rows are taken, so a changed column shows as well as an added or missing row. Ordering
  // by Id keeps two snapshots comparable.
  auto snapshot = [&] {
    Rows all;
    for (const auto& t : tables)
      for (const auto& r : R("SELECT * FROM *database*.[" + t + "] ORDER BY [Id]")) all.push_back(r);
    return all;
  };
  const std::string longText(500, 'x');
  // An empty head or terms means the default that Ini writes. Where a bad row follows a good one,
  // as in the null and duplicate id cases, the good one must not stay in the target, even though
  // nothing was wrong with it.
  const struct {
    const char* name;
    TPawnImport kind;
    std::string head, terms, legacyRows, expected;
  } cases[] = {
      {"no connection", TPawnImport::Plazos, "Provider=SQLite\nServer=/dev/null/nada\n", "",
       "INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5)", "Error al conectarse a SQL Server."},
      {"unknown provider", TPawnImport::Plazos, "Provider=Nada\n", "",
       "INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5)", "Error al conectarse a SQL Server."},
      {"two statements", TPawnImport::Plazos, "",
       "SELECT * FROM tarvo.plazos; DELETE FROM tarvo.plazos",
       "INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5)",
       "Error en Plazos: la clave SQL debe tener una sola consulta SELECT"},
      {"missing column", TPawnImport::Plazos, "",
       "SELECT Id_Plazo, Descripcion FROM tarvo.plazos",
       "INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5)",
       "Error en Plazos, renglón 1, columna Numero_Periodos: la consulta no entrega esta columna"},
      {"null id after a good row", TPawnImport::Plazos, "", "",
       "INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5),(NULL,'Otro',4,3,2,0.5)",
       "Error en Plazos, renglón 2, columna Id_Plazo: falta el identificador"},
      {"non-integer id", TPawnImport::Plazos, "", "",
       "INSERT INTO tarvo.plazos VALUES (1.5,'Semanal',4,3,2,0.5)",
       "Error en Plazos, renglón 1, columna Id_Plazo: el valor no es un número entero"},
      {"duplicate id", TPawnImport::Plazos, "", "",
       "INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5),(5,'Otro',4,3,2,0.5)",
       "Error en Plazos, renglón 2, columna Id_Plazo: el plazo 5 ya existe"},
      {"long description", TPawnImport::Oro, "", "",
       "INSERT INTO tarvo.clases VALUES (7,'" + longText + "',3,'NOR')",
       "Error en Oro, renglón 1, columna Descripcion: el texto excede 80 caracteres"},
      {"text where a date is due", TPawnImport::ContratosMaster, "", "",
       "INSERT INTO tarvo.master VALUES (900,15,3,4,'x',77,'INE',1500,1000,'mañana','2020-01-29',"
       "1,2,3,1400,'Vigente',1,0.05,1)",
       "Error en Contratos_Master, renglón 1, columna Fecha_inicio: el valor 'mañana' no es una "
       "fecha"},
  };
  const Rows before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The three source tables the cases use are emptied each time; otherwise rows from an earlier
    // case would shift the row number in the alert or fail first.
    for (const char* t : {"plazos", "clases", "master"}) L(std::string("DELETE FROM tarvo.") + t);
    L(c.legacyRows);
    Ini(c.head, c.terms);
    const TPawnImportResult r = Run(c.kind);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Text, c.expected);
    EXPECT_EQ(snapshot(), before);
  }
  // Comes after the loop because each case there writes the file anew.
  std::remove((kit.Server.ConfigDirectory + "Pelu.ini").c_str());
  const TPawnImportResult r = Run(TPawnImport::Plazos);
  EXPECT_EQ(r.Text, "Error: no se encontró el archivo de configuración Pelu.ini");
  EXPECT_EQ(snapshot(), before);
}

// The buttons of the processes form: the run's outcome in the memo; without
// the edit right the buttons are off and a forged press writes nothing.
TEST_F(PawnImportTest, FormButtonsRunTheImportsForWhomMayEdit) {
  L("INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5)");
  web::HeadlessDriver d{kit};
  // Makes the processes form the one a new session opens with, so the pages below show its buttons
  // directly.
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TFunctRepOP>();
  };
  kit.Letters("FunctRepOP", "A");
  d.NewSession();
  d.Page();
  // Two separate checks: the button is shown disabled, and a click sent all the same is turned
  // away on the server. The second matters because the browser's state alone can't stop a request.
  EXPECT_FALSE(d.Get<web::TIWButton>("btnPlazos").Enabled);
  d.Fire("btnPlazos", "click");
  EXPECT_TRUE(R("SELECT [Id] FROM *database*.[xx_pelu_plazos]").empty());
  kit.Letters("FunctRepOP", "AEIDV");
  // A new session and page follow the change of letters, so the form is built again under the new
  // rights and not left over from the read-only visit.
  d.NewSession();
  d.Page();
  EXPECT_EQ(d.Get<web::TIWButton>("btnCargaLeyPlata").Caption, "Catalogo Ley Plata (SQL Server)");
  EXPECT_EQ(d.Fire("btnPlazos", "click").Status, 200);
  EXPECT_EQ(d.Get<web::TIWMemo>("Memo").Text,
            "Importación de Plazos terminada: 1 renglones escritos.");
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_plazos]"), Rows{"1"});
  // The second press in the same session meets id 1, which the first one wrote. The memo must then
  // hold the alert alone, so an outcome replaces the previous text and is not added to it.
  d.Fire("btnPlazos", "click");
  EXPECT_EQ(d.Get<web::TIWMemo>("Memo").Text,
            "Error en Plazos, renglón 1, columna Id_Plazo: el plazo 1 ya existe");
}

TEST_F(PawnImportTest, ScrambledPasswordAndTermsWritten) {
  L("INSERT INTO tarvo.plazos VALUES (1,'Semanal',4,3,2,0.5)");
  // The head repeats Provider and Server because it takes the place of both default lines. The
  // plain password is left empty and the scrambled one is made with the key from the scrambler's
  // settings.
  Ini("Provider=SQLite\nServer=" + folder + "\nUsername=u\nPassword=\nPasswordEncrypt=" +
      ScrambleText("secreto", ScramblerSettings().DatabasePasswordKey) + "\n");
  const TPawnImportResult r = Run(TPawnImport::Plazos);
  ASSERT_TRUE(r.Ok) << r.Text;
  EXPECT_EQ(r.Text, "Importación de Plazos terminada: 1 renglones escritos.");
  // The two day counts are easily swapped: Dias_espera takes the source's Dias_Gracia_Renovacion
  // (3) and Dias_gracia its Dias_PeriodoGracia_Renovacion (2). Periodicidad has no source column
  // of its own and comes out as "Semana" for this term.
  EXPECT_EQ(R("SELECT [Id],[Descripcion],[Numero_periodos],[Dias_espera],[Dias_gracia],"
              "[Periodicidad] FROM *database*.[xx_pelu_plazos]"),
            Rows{"1|Semanal|4|3|2|Semana"});
}

}  // namespace
}  // namespace kvr
