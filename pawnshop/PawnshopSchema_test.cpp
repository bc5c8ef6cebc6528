// The pawnshop's schema and demo files on SQLite and MariaDB: the tables on
// empty databases with their keys, company and column kinds, a second run
// that applies and changes nothing, one number per branch and one master
// box; the demo applied once on a fresh run folder and at the next start of
// one made before it, with what a new user finds in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// These are the names under which ApplySchema and LoadDemoData report a file, compared letter by
// letter; they are not paths to open. On disk the schema files lie in entity/15_pawnshop and the
// demo files in demo/entity/15_pawnshop of the schema folder, so a renamed file has to be renamed
// here too.
const char* const kSchemaFile = "15_pawnshop/0001_pawnshop.sql";
const char* const kDemoFile = "entity demo/15_pawnshop/0001_pawnshop.sql";
const char* const kContractsFile = "15_pawnshop/0002_contracts.sql";
const char* const kDemoContractsFile = "entity demo/15_pawnshop/0002_contracts.sql";

// Reads the table names out of the SQL files themselves, so the checks follow the schema without a
// second list. A line counts when it starts with exactly the text in create: an indented statement
// is passed over. From "CREATE TABLE *database*.[xx_pelu_corte] (" the 25 characters of the prefix
// are cut and the name up to the first "]" is kept, which gives "*database*.[xx_pelu_corte]". The
// order is that of the directory listing, which the standard leaves open.
std::vector<std::string> CreatedTables(const std::string& folder) {
  const std::string create = "CREATE TABLE *database*.[";
  std::vector<std::string> out;
  for (const auto& f : fs::directory_iterator(folder)) {
    std::ifstream in(f.path());
    for (std::string line; std::getline(in, line);)
      if (line.rfind(create, 0) == 0)
        out.push_back("*database*.[" + line.substr(create.size(), line.find(']') - create.size()) +
                      "]");
  }
  return out;
}

// Gives each test two new databases, a global and an entity one, and the helpers to build, query
// and compare them. The demo's expectations sit here rather than in one test because a fresh run
// folder and an older one brought up to date must end with the same content.
class PawnshopSchemaTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so without
    // this line the databases would still be asked for on a back end that isn't there.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company and user ids are those the demo's rows carry: cmp0000001 owns the catalogues and
    // usr0000002 the closed cut that ExpectTheDemo looks for.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000002",
                              "bun0000001", "sp");
  }
  // Describes each table as a list of "name type size" texts in column order. The condition 1=0
  // brings back no row but still the columns, so empty and filled tables are described alike. Two
  // results compare equal only if no column was added, dropped, moved, retyped or resized in
  // between.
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
  // Drops the lists of applied files that ApplySchema returns; a test that checks those lists
  // calls ApplySchema itself.
  void Build(const std::string& schema) {
    ApplySchema(db_, TKVRSchemaKind::Global, global_, schema);
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, schema);
  }
  // Hands back the status text instead of checking it, so that a test can also expect a statement
  // to be refused, with anything but "OK".
  std::string Exec(const std::string& sql) {
    TKVRQuery q("q");
    return db_.ExecuteQuery(&q, sql);
  }
  // Flattens each row to one text with "|" between the fields, so a whole result can be compared
  // with a short list. An empty last field leaves a trailing bar: number 0, status 8 and no user
  // become "0|8|".
  Rows Rows_(const std::string& sql) {
    TKVRQuery q("q");
    // EXPECT is needed here, since the ASSERT macros return without a value and don't compile in a
    // function that returns rows.
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    Rows out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(row);
    }
    return out;
  }
  // What the demo promises a new user.
  void ExpectTheDemo() {
    // The joins are inner ones: a branch whose sector, warehouse or account names a missing row
    // drops out of the result and fails the comparison. That way the check covers the references
    // as well as the values. Both branches are expected to share the warehouses and accounts of
    // Sucursal Centro.
    EXPECT_EQ(
        Rows_(
            "SELECT "
            "G.[Name],G.[Sector],S.[Description],G.[xx_dias_por_semana],G.[xx_cargos_por_intereses]"
            ","
            "G.[xx_numcorte],W.[Description],V.[Description],A.[Description],C.[Description] FROM "
            "*database*.[gr_business_units] G JOIN *database*.[business_units] B ON B.[Id]=G.[Id] "
            "JOIN *database*.[gr_sectors] S ON S.[Id]=G.[Sector] "
            "JOIN *database*.[warehouses] W ON W.[Id]=G.[xx_almacen_Id] "
            "JOIN *database*.[warehouses] V ON V.[Id]=G.[xx_almacen_venta_Id] "
            "JOIN *database*.[treasury_our_account] A ON "
            "A.[Id]=G.[xx_cuenta_cierre_caja_sucursal_a_corporativo] "
            "JOIN *database*.[treasury_our_account] C ON "
            "C.[Id]=G.[xx_cuenta_cierre_caja_corporativo_destino] ORDER BY G.[Name]"),
        (Rows{"Sucursal Centro|Centro|Centro|7|Día|1|Bóveda Sucursal Centro|Pase a Venta Sucursal "
              "Centro|"
              "Sucursal Centro|Concentradora Corporativo",
              "Sucursal Norte|Centro|Centro|7|Día|1|Bóveda Sucursal Centro|Pase a Venta Sucursal Centro|"
              "Sucursal Centro|Concentradora Corporativo"}));
    TKVRQuery b("branch");
    // A failed ASSERT in a helper leaves the helper alone, not the test that called it. Both tests
    // call ExpectTheDemo as their last step, so nothing runs on after such a failure.
    ASSERT_EQ(
        db_.OpenDataset(&b, "SELECT * FROM *database*.[gr_business_units] WHERE [Id]='bun0015001'",
                        "", "", "t"),
        "OK");
    // The values are compared as amounts and not as text, so the number of decimals a back end
    // prints makes no difference.
    for (const auto& [field, value] :
         std::vector<std::pair<std::string, std::string>>{{"xx_cobro_comision_extemporaneo", "2"},
                                                          {"xx_iva", "16"},
                                                          {"xx_monto_prestamo_efectivo", "5000"},
                                                          {"xx_fondo_operativo", "20000"},
                                                          {"xx_ramo_alhajas", "1"},
                                                          {"xx_ramo_autos", "1"},
                                                          {"xx_ramo_plata", "1"},
                                                          {"xx_ramo_relojes", "1"},
                                                          {"xx_ramo_varios", "1"}})
      EXPECT_EQ(PawnAmountOf(FieldText(b, field)), TKVRMoney4::Parse(value)) << field;
    // Both demo groups work the branch.
    EXPECT_EQ(Rows_("SELECT [Group_Id] FROM *database*.[security_group_business_units] WHERE "
                    "[Business_Unit_Id]='bun0015001' ORDER BY [Group_Id]"),
              (Rows{"grp0000001", "grp0000002"}));
    // The whole list is compared, so a ramo too many fails just as a missing one does. The same
    // five names are the flag columns of xx_pelu_plazos in the loop below.
    EXPECT_EQ(Rows_("SELECT [Id] FROM *database*.[xx_pelu_ramos] ORDER BY [Id]"),
              (Rows{"Alhajas", "Autos", "Plata", "Relojes", "Varios"}));
    // A weekly and a daily term for every ramo, each offered for its own.
    for (const char* ramo : {"Alhajas", "Autos", "Plata", "Relojes", "Varios"})
      EXPECT_EQ(
          Rows_(std::string("SELECT [Periodicidad] FROM *database*.[xx_pelu_plazos] WHERE [") +
                ramo +
                "]=1 AND [Alhajas]+[Autos]+[Plata]+[Relojes]+[Varios]=1 ORDER BY [Periodicidad]"),
          (Rows{"Semana", "Un día"}))
          << ramo;
    // The order is that of text, which puts "925" after the keys that begin with 1.
    EXPECT_EQ(Rows_("SELECT [Clave] FROM *database*.[xx_pelu_peso] ORDER BY [Clave]"),
              (Rows{"10K", "14K", "18K", "925"}));
    // A lower bound and not an exact count: these catalogues may gain demo rows without a change
    // here, but each must offer the demo company at least two choices.
    for (const char* t : {"xx_pelu_tipo_contrato", "xx_pelu_tipo_producto", "xx_pelu_valuadores",
                          "xx_pelu_ir_dinero", "xx_pelu_tipos_venta", "xx_pelu_sub_tipos_venta"})
      EXPECT_GE(
          Rows_(std::string("SELECT [Id] FROM *database*.[") + t + "] WHERE [Company]='cmp0000001'")
              .size(),
          2u)
          << t;
    // The last levels of the tree: a ring by weight, a phone and a car by unit.
    EXPECT_EQ(
        Rows_("SELECT "
              "N.[Description],N.[Level],N.[xx_Valuation_method],N.[xx_Tipo_Hechura],P.[Clave],"
              "R.[Descripcion] FROM *database*.[items_clasification] N LEFT JOIN "
              "*database*.[xx_pelu_peso] P "
              "ON P.[Id]=N.[xx_Id_peso] JOIN *database*.[xx_pelu_ramos] R ON R.[Id]=N.[Ramo_Id] "
              "WHERE N.[Last_level]=1 ORDER BY N.[Ramo_Id]"),
        (Rows{"Anillo de oro 14K|3|Peso|NOR|14K|Alhajas", "Automóvil|2|Unidad|||Autos",
              "Teléfono celular|2|Unidad|||Varios"}));
    // Counts the nodes that break the tree's rule: a child lies one level below its parent and in
    // the same ramo. The ring at level 3 thus needs a parent at level 2 in Alhajas. A node without
    // a parent row falls out of the inner join and isn't counted.
    EXPECT_EQ(
        Rows_("SELECT COUNT(*) FROM *database*.[items_clasification] N JOIN "
              "*database*.[items_clasification] P "
              "ON P.[Id]=N.[Parent] WHERE N.[Level]<>P.[Level]+1 OR N.[Ramo_Id]<>P.[Ramo_Id]"),
        Rows{"0"});
    // The number of rows is what is compared, not their values; naming the two columns also proves
    // that they exist.
    EXPECT_EQ(Rows_("SELECT [Iva],[Calculo_Avaluo] FROM *database*.[xx_pelu_empeno_config] WHERE "
                    "[Company]='cmp0000001'")
                  .size(),
              1u);
    // The master box funded with 50 000.00, the day before's closed cut of
    // the plain user with its one transfer, and funds that add up.
    EXPECT_EQ(Rows_("SELECT [Numcorte],[Status],[Id_Usuario] FROM *database*.[xx_pelu_corte] WHERE "
                    "[Unidad_negocio]='bun0015001' ORDER BY [Numcorte]"),
              (Rows{"0|8|", "1|10|usr0000002"}));
    TKVRQuery cuts("cuts");
    ASSERT_EQ(db_.OpenDataset(&cuts, "SELECT * FROM *database*.[xx_pelu_corte]", "", "", "t"),
              "OK");
    // Adds up the final funds of all cuts, with no filter by branch, so a cut of any other branch
    // enters the total too. A transfer from the box to a cut lowers one fund and raises the other,
    // so it leaves the sum alone. What remains is 50 000 - 6 000 + 1 416 = 45 416.
    TKVRMoney4 funds;
    for (cuts.First(); !cuts.Eof(); cuts.Next()) {
      // The final fund is worked out again from the cut's own amounts, and the stored Fondo_Final
      // has to agree with it before it counts towards the total.
      const TKVRMoney4 final = PawnCutTotals(PawnCutAmountsOf(cuts)).FondoFinal;
      EXPECT_EQ(PawnAmountOf(FieldText(cuts, "Fondo_Final")), final) << FieldText(cuts, "Id");
      funds += final;
    }
    TKVRQuery in("in");
    ASSERT_EQ(db_.OpenDataset(&in, "SELECT * FROM *database*.[xx_pelu_caja_maestra] ORDER BY [Id]",
                              "", "", "t"),
              "OK");
    // Two movements are expected, and the order by Id puts the funding first. The dataset stands
    // on that row until the Next further down, so the checks up to there speak of the funding.
    ASSERT_EQ(in.RecordCount(), 2);
    // Numcorte holds the cut the money comes from. It is empty here because the funding enters the
    // box from outside and not from another cut.
    EXPECT_EQ(FieldText(in, "Numcorte"), "");
    EXPECT_EQ(PawnAmountOf(FieldText(in, "Importe")), TKVRMoney4::FromInteger(50000));
    // The master box's 50 000.00, less the loans cut 1 paid out (6 000.00),
    // plus what it took (1 416.00).
    EXPECT_EQ(funds, TKVRMoney4::FromInteger(50000 - 6000 + 1416));
    ExpectTheDemoContracts();
    // Moves on to the transfer, whose destination is the plain user's cut.
    in.Next();
    EXPECT_EQ(FieldText(in, "NumcorteDst"), "cor0015001");
    // The plain group's letters on every pawn form.
    EXPECT_EQ(Rows_("SELECT DISTINCT [Privilages] FROM *database*.[security_group_forms] WHERE "
                    "[Group_Id]='grp0000002' "
                    "AND [Id] LIKE 'sgf0015%'"),
              Rows{"AEIDRVX"});
    // The DISTINCT above would hide a form with no row or with two. Here each named form must give
    // exactly one row for the group.
    for (const char* form : {"frmUnidadNegocioMenuOPQuery", "frmMenuOP", "frmCorteQuery",
                             "frmCorteEdit", "frmCajaMaestraEdit", "frmPlazosQuery",
                             "frmItemsClasificationEdit", "frmAddon_pelu_BUQuery"})
      EXPECT_EQ(
          Rows_(std::string("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE "
                            "[Group_Id]='grp0000002' AND [Form]='") +
                form + "'"),
          Rows{"AEIDRVX"})
          << form;
  }
  // Contracts in every state, and a cut whose sums are its counted movements.
  void ExpectTheDemoContracts() {
    // The full list is compared, so a contract added to the demo has to be added here, and the
    // last number given, checked at the end of this method, has to move with it.
    EXPECT_EQ(Rows_("SELECT [NumContrato],[Status] FROM *database*.[xx_pelu_contrato_master] "
                    "ORDER BY [NumContrato]"),
              (Rows{"15001|0", "15002|10", "15003|10", "15004|70", "15005|70", "15006|10",
                    "15007|74", "15008|10", "15009|75"}));
    TKVRQuery m("movements");
    // Takes the movements of cut 1 with status 70 and leaves the others out of the count. The loan
    // comes from the contract through the join, because counting a movement needs it beside the
    // amount paid.
    ASSERT_EQ(db_.OpenDataset(&m,
                              "SELECT M.[Concepto],M.[Metodo_pago],M.[Abono],C.[Prestamo] FROM "
                              "*database*.[xx_pelu_contrato_movimientos] M JOIN "
                              "*database*.[xx_pelu_contrato_master] C ON C.[Id]=M.[Id_contrato] "
                              "WHERE M.[Id_corte]='cor0015001' AND M.[Status]=70",
                              "", "", "t"),
              "OK");
    // Starts from empty sums and lets PawnCountMovement sort each movement by its concept and
    // payment method. The 5 000 passed along is the same figure that ExpectTheDemo finds in the
    // branch's xx_monto_prestamo_efectivo.
    TKVRPawnCutSums counted;
    for (m.First(); !m.Eof(); m.Next())
      PawnCountMovement(counted, FieldText(m, "Concepto"), FieldText(m, "Metodo_pago"),
                        PawnAmountOf(FieldText(m, "Abono")), PawnAmountOf(FieldText(m, "Prestamo")),
                        TKVRMoney4::FromInteger(5000));
    TKVRQuery cut("cut");
    ASSERT_EQ(db_.OpenDataset(&cut, "SELECT * FROM *database*.[xx_pelu_corte] WHERE "
                                    "[Id]='cor0015001'", "", "", "t"),
              "OK");
    // Each entry pairs a column name with a pointer to the member that holds its sum, which is why
    // the sum is read with .* here. A column added to that list is checked without a change to
    // this loop.
    for (const auto& col : PawnCutSumColumns())
      EXPECT_EQ(PawnAmountOf(FieldText(cut, col.Name)), counted.*(col.Sum)) << col.Name;
    // A bag is in the vault once: every entry of the vault but the
    // showcase's exit is still there.
    EXPECT_EQ(Rows_("SELECT COUNT(*) FROM *database*.[xx_pelu_bolsas]"), Rows{"6"});
    // The counters must stand at the last numbers the demo used, 15009 for contracts and 6 for
    // bags. If they lagged behind, the next contract a user makes could meet a number already
    // taken.
    EXPECT_EQ(Rows_("SELECT [xx_contratos],[xx_bolsas] FROM *database*.[next_numbers] WHERE "
                    "[Company]='cmp0000001'"),
              Rows{"15009|6"});
    EXPECT_EQ(Rows_("SELECT COUNT(*) FROM *database*.[process] WHERE [Id]='Reporte OP'"),
              Rows{"1"});
  }
  // The names NewDatabase gave in SetUp; the schema and demo calls need them again to say which
  // database they work on.
  std::string global_, entity_;
};

// Applies the entity schema alone, with no global one before it, and works on the returned list of
// applied files: the pawnshop's file appears once in the first run, and the second run returns
// nothing.
TEST_F(PawnshopSchemaTest, BuildsEmptyDatabasesAndASecondRunChangesNothing) {
  const std::string db = DefaultSchemaDirectory();
  const auto e = ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db);
  EXPECT_EQ(std::count(e.begin(), e.end(), kSchemaFile), 1);
  const auto tables = CreatedTables(db + "/entity/15_pawnshop");
  // The foundation's fifteen and the five of the contracts.
  ASSERT_EQ(tables.size(), 20u);
  // Taken between the two runs, so that the comparison at the end shows what the second one did to
  // the tables.
  const auto before = Shapes(tables);
  for (const auto& t : tables) {
    const auto& fields = before.at(t);
    // Looks at the first column only. The search from position 0 means "starts with", and the
    // space after the name keeps a column such as Id_Usuario from passing for Id.
    EXPECT_EQ(fields.front().rfind("Id ", 0), 0u) << t << ": keyed by Id";
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [](const auto& f) {
      return f.rfind("Company ", 0) == 0;
    })) << t;
  }
  // An empty list alone would not prove that the tables stayed as they were, so their shapes are
  // compared as well.
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity_, db).empty());
  EXPECT_EQ(Shapes(tables), before);
}

TEST_F(PawnshopSchemaTest, ColumnsKeepTheirKinds) {
  Build(DefaultSchemaDirectory());
  // Each case names a column and the type the dataset must report for it on either back end.
  // Amounts are expected as ftFloat, flags and numbers as ftInteger, and a date without a time is
  // kept apart from one with it.
  struct Case {
    const char *table, *field;
    TFieldType type;
  } cases[] = {
      {"xx_pelu_corte", "Efectivo", TFieldType::ftFloat},
      {"xx_pelu_corte", "Fondo_Inicial", TFieldType::ftFloat},
      {"xx_pelu_corte", "Numcorte", TFieldType::ftInteger},
      {"xx_pelu_corte", "Folio", TFieldType::ftInteger},
      {"xx_pelu_corte", "Fecha", TFieldType::ftDate},
      {"xx_pelu_corte", "Apertura", TFieldType::ftDateTime},
      {"xx_pelu_caja_maestra", "Importe", TFieldType::ftFloat},
      {"xx_pelu_caja_maestra", "Fecha", TFieldType::ftDateTime},
      {"xx_pelu_plazos", "Interes", TFieldType::ftFloat},
      {"xx_pelu_plazos", "Alhajas", TFieldType::ftInteger},
      {"xx_pelu_peso", "Precio_HE", TFieldType::ftFloat},
      {"items_clasification", "Level", TFieldType::ftInteger},
      {"gr_business_units", "xx_fecha_apertura", TFieldType::ftDate},
      {"gr_business_units", "xx_numcorte", TFieldType::ftInteger},
      {"gr_business_units", "xx_reporte_venta_mayoreo_estimado", TFieldType::ftFloat},
  };
  for (const auto& k : cases) {
    TKVRQuery q("q");
    ASSERT_EQ(
        db_.OpenDataset(&q, std::string("SELECT * FROM *database*.[") + k.table + "] WHERE 1=0", "",
                        "", "t"),
        "OK");
    TField* f = q.FindField(k.field);
    // ASSERT and not EXPECT: a missing column gives a null pointer, which the next line would
    // follow.
    ASSERT_NE(f, nullptr) << k.table << "." << k.field;
    EXPECT_EQ(f->DataType, k.type) << k.table << "." << k.field;
  }
  // An amount keeps its ten-thousandths exactly (SQLite keeps a decimal
  // as a double: exact to the ten-thousandth below a hundred billion).
  ASSERT_EQ(Exec("INSERT INTO *database*.[xx_pelu_caja_maestra] ([Id],[Company],[Importe]) VALUES "
                 "('i1','c1',"
                 "99999999999.9999)"),
            "OK");
  // The value has 11 digits before the point and 4 after it, 15 in all, which is as many decimal
  // digits as a double is sure to keep. No demo is loaded in this test, so the first row is the
  // one just inserted.
  EXPECT_EQ(PawnAmountOf(Rows_("SELECT [Importe] FROM *database*.[xx_pelu_caja_maestra]")[0]),
            TKVRMoney4::Parse("99999999999.9999"));
  // A branch's numbers, the master box's 0 among them, are given once; cuts
  // the daily closing makes without a number do not count.
  ASSERT_EQ(
      Exec("INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte]) "
           "VALUES "
           "('k1','c1','b1',0),('k2','c1','b2',0),('k3','c1','b1',NULL),('k4','c1','b1',NULL)"),
      "OK");
  // The row k5 repeats branch b1 with number 0, which k1 already holds, and must be refused.
  // Before it, k2 could take 0 because its branch is another, and k3 and k4 could both go without
  // a number because a unique index takes nulls as different from each other on both back ends.
  EXPECT_NE(Exec("INSERT INTO *database*.[xx_pelu_corte] "
                 "([Id],[Company],[Unidad_negocio],[Numcorte]) VALUES "
                 "('k5','c1','b1',0)"),
            "OK");
  // One pawn configuration per company.
  ASSERT_EQ(Exec("INSERT INTO *database*.[xx_pelu_empeno_config] ([Id],[Company],[Iva]) VALUES "
                 "('e1','c1',16)"),
            "OK");
  // The Id is a new one, so the refusal comes from the repeated company and not from the primary
  // key.
  EXPECT_NE(Exec("INSERT INTO *database*.[xx_pelu_empeno_config] ([Id],[Company],[Iva]) VALUES "
                 "('e2','c1',8)"),
            "OK");
}

TEST_F(PawnshopSchemaTest, AFreshRunFolderGetsTheDemoOnce) {
  Build(DefaultSchemaDirectory());
  const auto loaded = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  // Counts one name instead of comparing the list, since the demos of other modules are loaded in
  // the same call.
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), kDemoFile), 1);
  // The second load comes before the content is checked, so rows it had doubled would show up in
  // ExpectTheDemo.
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

TEST_F(PawnshopSchemaTest, ARunFolderMadeBeforeGetsThemAtItsNextStart) {
  testing::TempDir before;
  // Works on a copy because two folders are cut out of it; the complete folder is needed again for
  // the second start.
  fs::copy(DefaultSchemaDirectory(), before.Dir() + "db", fs::copy_options::recursive);
  fs::remove_all(before.Dir() + "db/entity/15_pawnshop");
  // The demo has to go together with the schema, since its rows need the tables that were just
  // left out.
  fs::remove_all(before.Dir() + "db/demo/entity/15_pawnshop");
  Build(before.Dir() + "db");
  LoadDemoData(db_, global_, entity_, before.Dir() + "db");
  // Proves that the first start really left the pawnshop out. If the table were there already, the
  // rest of the test would show nothing about an update.
  EXPECT_NE(Exec("SELECT [Id] FROM *database*.[xx_pelu_corte]"), "OK") << "no pawn table yet";

  // The list is compared whole and in order: the files of the first start must not come again, and
  // the pawnshop's must follow their numbers. A new schema file in 15_pawnshop needs a line here,
  // and a new demo file one in the list below.
  const auto applied = ApplySchema(db_, TKVRSchemaKind::Entity, entity_, DefaultSchemaDirectory());
  EXPECT_EQ(applied, (std::vector<std::string>{kSchemaFile, kContractsFile,
                                     "15_pawnshop/0003_legacy_customers.sql",
                                     "15_pawnshop/0004_partner_branch.sql"}));
  EXPECT_EQ(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()),
            (std::vector<std::string>{kDemoFile, kDemoContractsFile,
                                      "entity demo/15_pawnshop/0003_contract_editor.sql",
                                      "entity demo/15_pawnshop/0004_money_movements.sql",
                                      "entity demo/15_pawnshop/0005_second_branch.sql"}));
  // A further start finds the demo files already recorded and loads none of them twice.
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  ExpectTheDemo();
}

TEST_F(PawnshopSchemaTest, TheDemoCompanyPostsItsClosingsToTreasury) {
  Build(DefaultSchemaDirectory());
  LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  // The company's settings are kept as one text in a column of its row, not as a file on disk.
  const std::string config = Rows_("SELECT [Config_File] FROM *database*.[legal_entities] WHERE [Id]='cmp0000001'")[0];
  // Each line is looked for by itself, wherever it stands in the text; a failure prints the whole
  // configuration beside the line that is missing.
  for (const char* line : {"[PELU]", "TreasuryPostingCompanies=cmp0000001", "TreasuryTypeCompanies=cmp0000001"})
    EXPECT_NE(config.find(line), std::string::npos) << line << " in " << config;
}

}  // namespace
}  // namespace kvr
