// The processes form on the forms test kit: the interest in favour and the
// automatic renewals over the active contracts of the session's company
// (a second press the same day credits nothing), a contract the engine
// refuses named in the memo with its rows kept, the showcase's cut-off
// (due date + waiting + grace days against the working date) and lowest
// contract number, the stock entry of imported contracts, the workbook
// button not yet available, the runs refused without the edit right, and
// each contract of a run stored whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

TKVRDateTime Day(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}

class PawnProcessesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Letters("FunctRepOP", "AEIDV");
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_dias_por_semana],"
        "[xx_cargos_por_intereses],[xx_cobro_comision_extemporaneo],[xx_iva],[xx_almacen_Id],"
        "[xx_almacen_venta_Id],[xx_monto_prestamo_efectivo]) VALUES "
        "('b1','c1','Sucursal Centro',7,'Día',2,16,'w1','w2',5000)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company],[Numero_periodos],"
        "[Periodicidad],[Dias_gracia],[Interes],[Almacenaje],[Seguro]) VALUES "
        "('p1','c1',2,'Semana',2,5,1,0)");
  }
  // An active contract of 1 000.00 (one pledge appraised at 1 500.00) due
  // on 2020-01-14 with its two weekly rows; `rows` false leaves it without.
  void Contract(const std::string& id, int number, const std::string& company = "c1",
                bool rows = true, const std::string& espera = "3", const std::string& gracia = "2",
                const std::string& anterior = "") {
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],"
        "[Unidad_negocio],[Fecha_inicio],[Fecha_vencimiento],[Prestamo],[Avaluo],[Interes],"
        "[Almacenaje],[Iva],[Dias_espera],[Dias_gracia],[Periodicidad],[Numero_periodos],"
        "[Id_contrato_anterior],[Id_Plazos],[Status]) VALUES ('" +
        id + "','" + company + "'," + std::to_string(number) +
        ",'b1','2020-01-01 00:00:00','2020-01-14 00:00:00',1000,1500,5,1,16," + espera + "," +
        gracia + ",'Semana',2," + (anterior.empty() ? "NULL" : "'" + anterior + "'") + ",'p1',10)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
        "[Cantidad],[Avaluo],[Prestamo],[Caracteristicas]) VALUES ('" +
        id + "a','" + company + "','" + id + "',1,1,1500,1000,'Reloj')");
    if (rows)
      kit.Exec(
          "INSERT INTO *database*.[xx_pelu_contrato_vencimientos] ([Id],[Company],[Id_master],"
          "[Fecha_vencimiento],[Capital],[Intereses],[Almacenaje],[Iva]) VALUES ('" +
          id + "1','c1','" + id + "','2020-01-07 00:00:00',1000,50,10,9.6),('" + id + "2','c1','" +
          id + "','2020-01-14 00:00:00',1000,100,20,19.2)");
  }
  void Advance(const std::string& id, const std::string& contract, const char* amount) {
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
        "[Fecha],[Concepto],[Abono],[Status]) VALUES ('" +
        id + "','c1','" + contract + "','2020-01-02 10:00:00','Anticipo'," + amount + ",70)");
  }
  TFunctRepOP& Open(const TKVRDateTime& working) {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      return app.CreateForm<TFunctRepOP>();
    };
    d.NewSession();
    kit.Data(d.App()).WorkingDateTime = working.ToOleDate();
    d.Page();
    return dynamic_cast<TFunctRepOP&>(*d.ActiveForm());
  }
  std::string Press(const std::string& button) {
    auto a = d.Fire(button, "click");
    EXPECT_EQ(a.Status, 200) << button << ": " << a.Error;
    std::string notices;
    for (const auto& n : a.Notifications) notices += n.Text;
    return notices;
  }
  std::string MemoText() { return d.Get<TIWMemo>("Memo").Text; }
  Rows Statuses() {
    return kit.Rows(
        "SELECT [NumContrato],[Status] FROM *database*.[xx_pelu_contrato_master] ORDER BY "
        "[NumContrato],[Status]");
  }
  std::size_t Credits() {
    return kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
                    "[Concepto]='Intereses a Favor'")
        .size();
  }

  // A run of the form as the kit breaks it: the memo's refusals told.
  testkit::TAllOrNothing Run(const std::string& button, const TKVRDateTime& working) {
    testkit::TAllOrNothing e;
    e.Tables = {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
                "xx_pelu_contrato_movimientos", "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers",
                "inventory_transactions", "inventory_transactions_detail", "items", "gr_business_units"};
    e.Arrange = [this, working]() -> TKVRUserSession& {
      Open(working);
      return kit.Data(d.App()).KVRUserSession();
    };
    e.Event = [this, button] {
      Press(button);
      return MemoText() == "OK" ? std::string() : MemoText();
    };
    return e;
  }

  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(PawnProcessesTest, InterestInFavourOncePerDayThenTheRenewals) {
  Contract("x1", 100);
  Contract("x2", 101);
  Contract("y1", 200, "c2");
  Advance("a1", "x1", "1000");
  Advance("a2", "x2", "100");
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
           "[Concepto],[Abono]) VALUES ('a3','c2','y1','Anticipo',1000)");
  Open(Day(2020, 1, 10));
  Press("btnInteresFavor");
  EXPECT_EQ(MemoText(), "OK");
  EXPECT_EQ(Credits(), 2u);
  // Only the session's company: the other company's advance earns nothing.
  EXPECT_EQ(kit.Rows("SELECT [Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
                     "[Id_contrato]='y1'")
                .size(),
            1u);
  Press("btnInteresFavor");
  EXPECT_EQ(Credits(), 2u);
  // x1: 1 000 + 50 against 139.20: renewed; x2: 100 + 5 is short.
  Press("btnRefrendoAutomatico");
  EXPECT_EQ(MemoText(), "OK");
  const Rows s = Statuses();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], "1|10");  // the successor takes the next number
  EXPECT_EQ(s[1], "100|74");
  EXPECT_EQ(s[2], "101|10");
  EXPECT_EQ(s[3], "200|10");
}

TEST_F(PawnProcessesTest, ARefusedContractIsNamedAndKeepsItsRows) {
  Contract("x1", 100, "c1", false);
  Advance("a1", "x1", "1000");
  Open(Day(2020, 1, 10));
  Press("btnRefrendoAutomatico");
  EXPECT_EQ(MemoText(), "|Error");  // no due dates to price it
  EXPECT_EQ(Statuses(), Rows{"100|10"});
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos]"), Rows{"a1"});
}

TEST_F(PawnProcessesTest, TheShowcaseCutOffAndLowestNumber) {
  Contract("x1", 14999);
  Contract("x2", 15000);
  Contract("x3", 15001, "c1", true, "3", "NULL");
  // Due 2020-01-14, 3 waiting and 2 grace days: D+4 is too early.
  Open(Day(2020, 1, 18));
  Press("btnVitrina");
  EXPECT_EQ(MemoText(), "OK");
  EXPECT_EQ(Statuses(), (Rows{"14999|10", "15000|10", "15001|10"}));
  Open(Day(2020, 1, 19));
  Press("btnVitrina");
  EXPECT_EQ(MemoText(), "OK");
  EXPECT_EQ(Statuses(), (Rows{"14999|10", "15000|75", "15001|10"}));
  EXPECT_EQ(kit.Rows("SELECT [Type_Code],[Warehouse_Id] FROM *database*.[inventory_transactions] "
                     "ORDER BY [Number]"),
            (Rows{"Out|w1", "In|w2"}));
}

TEST_F(PawnProcessesTest, StockEntryOfImportedContracts) {
  Contract("x1", 100, "c1", true, "3", "2", "Importado");
  Contract("x2", 101, "c1", true, "3", "2", "Importado");
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Status_contrato]='EnVenta' WHERE "
           "[Id]='x2'");
  Contract("x3", 102, "c1", true, "3", "2", "Importado");
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Status_Partida]='6' WHERE "
           "[Id_master]='x3'");
  Open(Day(2020, 1, 10));
  Press("btnInventario");
  EXPECT_EQ(MemoText(), "|El contrato no tiene detalles.");
  EXPECT_EQ(kit.Rows("SELECT [NumContrato],[Id_contrato_anterior],[Status],[Last_Status] FROM "
                     "*database*.[xx_pelu_contrato_master] ORDER BY [NumContrato]"),
            (Rows{"100|Procesado|10|Contrato/Bolsa ingresada a Bóveda\r\n",
                  "101|Procesado|76|Contrato/Bolsa ingresada a Bóveda\r\n",
                  "102|ImpError|9|El contrato no tiene detalles.\r\n"}));
  EXPECT_EQ(kit.Rows("SELECT [Type_Code] FROM *database*.[inventory_transactions] ORDER BY "
                     "[Number]"),
            (Rows{"In", "In", "Out", "In"}));
  // Not taken again.
  Press("btnInventario");
  EXPECT_EQ(MemoText(), "OK");
}

// The runs over the due contracts, each broken at each write of its
// contract's transaction: the contract, its rows, the stock and the
// counters as they were and the refusal in the memo; then each whole.
TEST_F(PawnProcessesTest, EachContractOfARunIsAllOrNothing) {
  const struct {
    const char* Button;
    TKVRDateTime Working;
    int Number;    // the one contract the run finds
    int Writes;    // at least
    Rows After;    // number|status
    std::size_t Credits;
  } runs[] = {
      {"btnInteresFavor", Day(2020, 1, 10), 100, 2, {"100|10"}, 1},
      {"btnRefrendoAutomatico", Day(2020, 1, 10), 100, 6, {"1|10", "100|74"}, 0},
      {"btnVitrina", Day(2020, 1, 19), 15000, 3, {"15000|75"}, 0},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Button);
    for (const char* t : {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
                          "xx_pelu_contrato_movimientos"})
      kit.Exec(std::string("DELETE FROM *database*.[") + t + "]");
    Contract("x1", run.Number);
    Advance("a1", "x1", "1000");
    const auto r = testkit::AllOrNothing(kit, Run(run.Button, run.Working));
    EXPECT_EQ(r.Told, "");
    EXPECT_GE(r.Writes, run.Writes);
    EXPECT_EQ(Statuses(), run.After);
    EXPECT_EQ(Credits(), run.Credits);
  }
}

// A renewal ended by a crash at one of its writes: the contract renewed
// with its successor, its rows and its movements, or as it was.
TEST_F(PawnProcessesTest, ARenewalEndedByACrashIsStoredWholeOrNotAtAll) {
  Contract("x1", 100);
  Advance("a1", "x1", "1000");
  testkit::CrashAllOrNothing(kit, Run("btnRefrendoAutomatico", Day(2020, 1, 10)),
                             [&] { EXPECT_EQ(Statuses(), (Rows{"1|10", "100|74"})); });
}

TEST_F(PawnProcessesTest, TheWorkbookWaitsAndTheRunsNeedTheEditRight) {
  Contract("x1", 100);
  Advance("a1", "x1", "1000");
  Open(Day(2020, 1, 10));
  // Without the stored parameter row "Reporte OP" the rerun does nothing.
  EXPECT_EQ(Press("BtnFunctionRepOP"), "");
  kit.Letters("FunctRepOP", "A");
  Open(Day(2020, 1, 10));
  EXPECT_FALSE(d.Get<TIWButton>("btnInteresFavor").Enabled);
  d.Fire("btnInteresFavor", "click");
  EXPECT_EQ(Credits(), 0u);
}

// The four runs on the demo company's contracts, on the day after the
// demo cut: the current contract's advance (200.00) and the carried one
// (46.00) earn 8.00 and 1.84 once; the current contract's advance and
// credit cover its renewal; the three overdue contracts past their grace
// go to the showcase; no imported contract waits for its stock.
class PawnProcessesDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  static testkit::TKitUser DemoUser() {
    testkit::TKitUser u;  // a user of the demo company beside its demo users
    u.Company = "cmp0000001";
    return u;
  }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    LoadDemoData(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(),
                 DefaultSchemaDirectory());
    kit.Letters("FunctRepOP", "AEIDV");
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      return app.CreateForm<TFunctRepOP>();
    };
    d.NewSession();
    kit.Data(d.App()).WorkingDateTime = Day(2026, 12, 27).ToOleDate();
    d.Page();
  }
  std::string Press(const std::string& button) {
    auto a = d.Fire(button, "click");
    EXPECT_EQ(a.Status, 200) << button << ": " << a.Error;
    return d.Get<TIWMemo>("Memo").Text;
  }
  Rows R(const std::string& sql) { return kit.Rows(sql); }
  testkit::TFormsTestKit kit{DemoUser()};
  HeadlessDriver d{kit};
};

TEST_F(PawnProcessesDemoTest, TheFourRunsOnTheDemoContracts) {
  auto credits = [&] {
    Rows out;
    for (const auto& r : R("SELECT C.[NumContrato],M.[Abono] FROM "
                           "*database*.[xx_pelu_contrato_movimientos] M JOIN "
                           "*database*.[xx_pelu_contrato_master] C ON C.[Id]=M.[Id_contrato] WHERE "
                           "M.[Concepto]='Intereses a Favor' AND M.[Fecha]>='2026-12-27' ORDER BY "
                           "C.[NumContrato]"))
      out.push_back(r.substr(0, r.find('.') == std::string::npos ? r.size() : r.find('.') + 3));
    return out;
  };
  EXPECT_EQ(Press("btnInteresFavor"), "OK");
  const Rows first = credits();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].substr(0, 7), "15002|8");
  EXPECT_EQ(first[1].substr(0, 10), "15008|1.84");
  EXPECT_EQ(Press("btnInteresFavor"), "OK");
  EXPECT_EQ(credits(), first);

  EXPECT_EQ(Press("btnRefrendoAutomatico"), "OK");
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE "
              "[NumContrato]=15002"),
            Rows{"74"});
  EXPECT_EQ(R("SELECT [NumContrato],[Status] FROM *database*.[xx_pelu_contrato_master] WHERE "
              "[Id_contrato_anterior]='ctr0015002'"),
            Rows{"15010|10"});

  EXPECT_EQ(Press("btnVitrina"), "OK");
  EXPECT_EQ(R("SELECT [NumContrato] FROM *database*.[xx_pelu_contrato_master] WHERE [Status]=75 "
              "ORDER BY [NumContrato]"),
            (Rows{"15003", "15006", "15008", "15009"}));
  EXPECT_EQ(Press("btnVitrina"), "OK");
  EXPECT_EQ(Press("btnInventario"), "OK");
}

}  // namespace
}  // namespace kvr
