// The counter's money movements: the reprint fee and the cashier's payment
// checks as tables; on a database (SQLite, then the test MariaDB) a new
// movement only with the cashier's open cut of the working date, folioed
// from it, and a payment confirmed as one event that the engine completes
// and counts into that cut, every refusal and every failed write leaving
// all tables as they were; then the form driven as a cashier would.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/KVRPawnContracts.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formContratosEmpeno.h"
#include "pawnshop/addon_pelu_formMovtosEmpeno.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

TEST(PawnMovementRules, TheReprintFee) {
  struct Case {
    const char *ramo, *loan, *fee;
  } cases[] = {{"Autos", "2500", "30"}, {"Autos", "0", "30"},      {"Alhajas", "2500.00", "50"},
               {"Varios", "abc", "0"},  {"autos", "1000", "20"}, {"Alhajas", "0.0125", "0.0002"}};
  for (const auto& c : cases)
    EXPECT_EQ(PawnReprintFee(c.ramo, c.loan), M(c.fee)) << c.ramo << " " << c.loan;
}

TEST(PawnMovementRules, TheCashiersPayment) {
  const TKVRPawnRequired due{M("1050.40"), M("450"), M("50"), M("1050.40")};
  // The customer's advances cover the renewal and part of the redemption.
  const TKVRPawnRequired paid{M("650.40"), M("0"), M("50"), M("650.40")};
  struct Case {
    const char *kind, *method, *typed;
    std::string refusal;
    const char *apply, *change;
    const TKVRPawnRequired* required = nullptr;
  } cases[] = {
      {"Liquidación", "Efectivo", "1000.00", kPawnShortRedemption, "0", "0"},
      {"Liquidación", "Efectivo", "1050.40", "", "1050.40", "0"},
      {"Liquidación", "Cheque", "1100", "", "1050.40", "49.60"},
      {"Refrendo", "Efectivo", "500.00", "", "450", "50"},
      {"Refrendo", "Efectivo", "449.99", kPawnShortRenewal, "0", "0"},
      {"Anticipo", "Efectivo", "300.00", "", "300", "0"},
      {"Reimpresión contrato", "Efectivo", "49.99", kPawnShortReprint, "0", "0"},
      {"Reimpresión contrato", "Depósito Bancario", "60", "", "50", "10"},
      {"Anticipo", "Efectivo", "", kPawnBadPayment, "0", "0"},
      {"Anticipo", "Efectivo", "abc", kPawnBadPayment + std::string(": \"abc\" no es un número"), "0", "0"},
      {"Anticipo", "Efectivo", "-5", kPawnBadPayment + std::string(": \"-5\" no puede ser negativo"), "0", "0"},
      {"Anticipo", "Efectivo", "0.00004", kPawnBadPayment + std::string(": \"0.00004\" tiene más de 4 decimales"), "0", "0"},
      {"Anticipo", "Efectivo", "100.00005", kPawnBadPayment + std::string(": \"100.00005\" tiene más de 4 decimales"),
       "0", "0"},
      {"Anticipo", "Efectivo", " 1,000.50 ", "", "1000.50", "0"},
      {"", "Efectivo", "100", kPawnChooseKind, "0", "0"},
      {"Otro", "Efectivo", "100", kPawnChooseKind, "0", "0"},
      {"Anticipo", "", "100", kPawnChooseMethod, "0", "0"},
      {"Anticipo", "Efectivo", "1050.41", std::string(kPawnAboveBalance) + "1,050.40", "0", "0"},
      {"Refrendo", "Efectivo", "0", "", "0", "0", &paid},
      {"Refrendo", "Efectivo", "20", "", "0", "20", &paid},
      {"Liquidación", "Efectivo", "700", "", "650.40", "49.60", &paid},
      {"Liquidación", "Efectivo", "0", kPawnBadPayment, "0", "0", &paid},
      {"Anticipo", "Efectivo", "650.41", std::string(kPawnAboveBalance) + "650.40", "0", "0", &paid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
    const TKVRPawnPaymentCheck r =
        PawnCheckPayment(c.kind, c.method, c.typed, c.required ? *c.required : due);
    EXPECT_EQ(r.Refusal, c.refusal);
    EXPECT_EQ(r.Apply, M(c.apply));
    EXPECT_EQ(r.Change, M(c.change));
  }
  for (const auto& [typed, why] : testkit::NoAmounts())
    EXPECT_EQ(PawnCheckPayment("Anticipo", "Efectivo", typed, due).Refusal, std::string(kPawnBadPayment) + ": " + why);
}

class PawnMovementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_dias_por_semana],"
        "[xx_cargos_por_intereses],[xx_cobro_comision_extemporaneo],[xx_iva],[xx_almacen_Id],"
        "[xx_almacen_venta_Id],[xx_monto_prestamo_efectivo]) VALUES "
        "('b1','c1','Sucursal Centro',7,'Día',2,16,'w1','w2',5000)");
    // The cashier's cut of the 10th (yesterday, as the working date), none
    // of the 11th; another cashier's of the 11th.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],"
        "[Status],[Folio],[Id_Usuario]) VALUES ('k1','c1','b1',1,'2020-01-10',0,0,'" +
        kit.User().Id + "'),('k3','c1','b1',3,'2020-01-11',0,0,'u9')");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company],[Descripcion],[Numero_periodos],"
        "[Periodicidad],[Dias_gracia],[Interes],[Almacenaje],[Seguro]) VALUES "
        "('p1','c1','Cuatro semanas',4,'Semana',3,5,1,0)");
    kit.Exec(
        "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Street]) VALUES "
        "('h1','c1','Ana Pérez','Hidalgo')");
    // An active contract of 1000 lent on the 1st.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],"
        "[Unidad_negocio],[Id_corte],[Fecha_inicio],[Id_Plazos],[Id_contacto],[Numero_periodos],"
        "[Periodicidad],[Iva],[Ramo],[Status]) VALUES ('x1','c1',1,'b1','k1','2020-01-01 00:00:00',"
        "'p1','h1',4,'Semana',16,'Alhajas',0)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
        "[Cantidad],[Avaluo],[Prestamo],[Caracteristicas]) VALUES "
        "('x1a','c1','x1',1,1,1400,1000,'Anillo')");
    Taddon_pelu_MovsEmpeno e;
    e.SetKVRUserSession(&kit.Session());
    e.WorkingDateTime = Day(1).ToOleDate();
    ASSERT_EQ(e.Calcula_Vencimientos("x1"), "OK");
    ASSERT_EQ(e.ApproveContract("x1"), "OK");
  }
  static TKVRDateTime Day(int d) {
    TKVRDateTime t;
    t.Year = 2020;
    t.Month = 1;
    t.Day = d;
    t.Hour = 10;
    return t;
  }
  std::string Snapshot() {
    std::string out;
    for (const char* t : {"xx_pelu_contrato_master", "xx_pelu_contrato_detail",
                          "xx_pelu_contrato_vencimientos", "xx_pelu_contrato_movimientos",
                          "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers", "inventory_transactions"})
      for (const auto& r : kit.Rows(std::string("SELECT * FROM *database*.[") + t + "] ORDER BY [Id]"))
        out += std::string(t) + ":" + r + "\n";
    return out;
  }
  void FailEachWrite(const std::function<std::string()>& event) {
    testkit::TAllOrNothing e;
    e.Tables = {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
                "xx_pelu_contrato_movimientos", "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers",
                "inventory_transactions"};
    e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
    e.Event = [&event] {
      const std::string r = event();
      return r == "OK" ? std::string() : r;
    };
    EXPECT_EQ(testkit::AllOrNothing(kit, e).Told, "");
  }
  TKVRPawnContractDue Due(int day) {
    TKVRPawnContractDue due;
    EXPECT_EQ(PawnContractDue(kit.Session(), "x1", Day(day).ToOleDate(), due), "OK");
    return due;
  }
  std::string One(const std::string& sql) {
    const Rows r = kit.Rows(sql);
    return r.size() == 1 ? r[0] : "rows: " + std::to_string(r.size());
  }
  // A new movement of the 10th paid at the counter: "OK", the refusal, or
  // the engine's text; `change` what went back.
  std::string Pay(const std::string& contract, const std::string& kind, const std::string& method,
                  const std::string& typed, TKVRMoney4* change = nullptr) {
    TKVRPawnNewMovement made;
    const std::string created = CreatePawnMovement(kit.Session(), "b1", kit.User().Id, Day(10), made);
    if (created != "OK") return created;
    std::string refusal;
    TKVRMoney4 back;
    const std::string r = PayPawnMovement(kit.Session(), {made.Id, contract, kind, method, "", typed},
                                          refusal, back, Day(10).ToOleDate());
    if (change) *change = back;
    return r == "OK" && !refusal.empty() ? refusal : r;
  }
  // The cut's running sums and its totals, each to the cent.
  std::string Cut() {
    TKVRQuery q("cut");
    EXPECT_EQ(kit.Session().OpenDataset(&q, "SELECT * FROM *database*.[xx_pelu_corte] WHERE [Id]='k1'",
                                        "", "", "t"),
              "OK");
    auto m = [&](const char* col) { return PawnAmountOf(FieldText(q, col)); };
    TKVRPawnCutAmounts a;
    a.Fondo_Inicial = m("Fondo_Inicial");
    a.Efectivo = m("Efectivo");
    a.TarjetaD = m("TarjetaD");
    a.Efectivo_Pagado = m("Efectivo_Pagado");
    const TKVRPawnCutTotals t = PawnCutTotals(a);
    std::string out;
    for (const char* col : {"Contratos_Nuevos", "Efectivo_Pagado", "Anticipo", "Refrendo_Normal",
                            "Liquidacion_Normal", "Efectivo", "TarjetaD"})
      out += std::string(col) + "=" + m(col).ToString(2) + " ";
    return out + "ingresos=" + t.Ingresos.ToString(2) + " egresos=" + t.Egresos.ToString(2) +
           " final=" + t.FondoFinal.ToString(2);
  }
  testkit::TFormsTestKit kit;
};

// A contract of 1 000.00 owing 1 139.20 to redeem on the 10th: two advances
// (300.00 cash, 100.00 by card) come off what the counter asks, an advance
// beyond what is left is refused with it, and the redemption takes the
// rest; the customer pays 1 139.20 in all and the cut counts each peso once.
TEST_F(PawnMovementsTest, AdvancesComeOffTheRedemption) {
  ASSERT_EQ(Pay("x1", "Anticipo", "Efectivo", "300"), "OK");
  ASSERT_EQ(Pay("x1", "Anticipo", "Tarjeta Débito", "100"), "OK");
  const TKVRPawnContractDue due = Due(10);
  EXPECT_EQ(due.TotalLiquidacion, M("1139.2"));
  EXPECT_EQ(due.Anticipos, M("400"));
  EXPECT_EQ(due.SaldoAFavor, M("400"));
  EXPECT_EQ(due.Required.Liquidacion, M("739.2"));
  EXPECT_EQ(due.Required.Refrendo, M("0"));
  EXPECT_TRUE(due.RenewalCovered);
  // More in advance than is left to redeem: refused, saying how much is left.
  EXPECT_EQ(Pay("x1", "Anticipo", "Efectivo", "739.21"), std::string(kPawnAboveBalance) + "739.20");
  TKVRMoney4 change;
  ASSERT_EQ(Pay("x1", "Liquidación", "Efectivo", "800", &change), "OK");
  EXPECT_EQ(change, M("60.8"));
  EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"), "70");
  Rows paid;
  for (const auto& r : kit.Rows("SELECT [Concepto],[Abono],[Status] FROM "
                                "*database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]='x1' "
                                "ORDER BY [Folio]")) {
    const std::size_t a = r.find('|'), b = r.rfind('|');
    paid.push_back(r.substr(0, a) + "=" + M(r.substr(a + 1, b - a - 1).c_str()).ToString(2) +
                   r.substr(b));
  }
  EXPECT_EQ(paid, (Rows{"Nuevo Contrato No. 1=0.00|70", "Anticipo=300.00|70", "Anticipo=100.00|70",
                        "Liquidación Normal=739.20|70"}));
  EXPECT_EQ(Cut(),
            "Contratos_Nuevos=1000.00 Efectivo_Pagado=1000.00 Anticipo=400.00 Refrendo_Normal=0.00 "
            "Liquidacion_Normal=739.20 Efectivo=1039.20 TarjetaD=100.00 ingresos=1139.20 "
            "egresos=1000.00 final=139.20");
}

// An advance of 150.00 covers the renewal of 139.20, whether the cashier
// renews at the counter (nothing more taken) or the automatic renewals'
// run does it: the successor keeps the ramo and the 10.80 over as an
// advance, and the cut holds only the 150.00 the drawer received.
class PawnCoveredRenewalTest : public PawnMovementsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PawnCoveredRenewalTest, TheSuccessorKeepsTheRamoAndTheCutOnlyTheCash) {
  const bool atCounter = GetParam();
  ASSERT_EQ(Pay("x1", "Anticipo", "Efectivo", "150"), "OK");
  const TKVRPawnContractDue due = Due(10);
  EXPECT_EQ(due.Required.Refrendo, M("0"));
  EXPECT_TRUE(due.RenewalCovered);
  if (atCounter) {
    // All of it or nothing, the carried advance included, at every write.
    TKVRPawnNewMovement made;
    ASSERT_EQ(CreatePawnMovement(kit.Session(), "b1", kit.User().Id, Day(10), made), "OK");
    std::string refusal;
    TKVRMoney4 change;
    FailEachWrite([&] {
      return PayPawnMovement(kit.Session(), {made.Id, "x1", "Refrendo", "Efectivo", "", "0"}, refusal,
                             change, Day(10).ToOleDate());
    });
    EXPECT_TRUE(refusal.empty()) << refusal;
    EXPECT_EQ(change, M("0"));
    EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"), "70");
  } else {
    Taddon_pelu_MovsEmpeno e;
    e.SetKVRUserSession(&kit.Session());
    e.WorkingDateTime = Day(10).ToOleDate();
    ASSERT_EQ(e.Refrendo_Automatico("x1"), "OK");
    EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"), "74");
  }
  const Rows next = kit.Rows("SELECT [Id],[Ramo],[Status] FROM *database*.[xx_pelu_contrato_master] "
                             "WHERE [Id_contrato_anterior]='x1'");
  ASSERT_EQ(next.size(), 1u);
  const std::string id = next[0].substr(0, next[0].find('|'));
  EXPECT_EQ(next[0], id + "|Alhajas|10");
  const Rows carried = kit.Rows("SELECT [Abono],[Id_corte],[Status] FROM "
                                "*database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]='" + id +
                                "' AND [Concepto]='Anticipo'");
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_EQ(M(carried[0].substr(0, carried[0].find('|')).c_str()), M("10.8"));
  EXPECT_EQ(carried[0].substr(carried[0].find('|')), "||10");
  TKVRPawnContractDue successor;
  ASSERT_EQ(PawnContractDue(kit.Session(), id, Day(10).ToOleDate(), successor), "OK");
  EXPECT_EQ(successor.Anticipos, M("10.8"));
  EXPECT_EQ(Cut(),
            "Contratos_Nuevos=1000.00 Efectivo_Pagado=1000.00 Anticipo=150.00 Refrendo_Normal=0.00 "
            "Liquidacion_Normal=0.00 Efectivo=150.00 TarjetaD=0.00 ingresos=150.00 egresos=1000.00 "
            "final=-850.00");
}

INSTANTIATE_TEST_SUITE_P(BothWays, PawnCoveredRenewalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "AtTheCounter" : "ByTheRun";
                         });

TEST_F(PawnMovementsTest, ANewMovementTakesTheWorkingDatesCut) {
  // No cut of the cashier's that day (another cashier's has one), no branch.
  const std::string before = Snapshot();
  for (auto [day, branch] : {std::pair{11, "b1"}, {9, "b1"}, {10, ""}}) {
    TKVRPawnNewMovement out;
    ASSERT_EQ(CreatePawnMovement(kit.Session(), branch, kit.User().Id, Day(day), out), "OK");
    EXPECT_EQ(out.Refusal, kPawnNoOpenCut) << day;
    EXPECT_TRUE(out.Id.empty());
  }
  EXPECT_EQ(Snapshot(), before);

  // The approval's loan movement took folio 1 of the cut; the next is 2.
  TKVRPawnNewMovement made;
  FailEachWrite([&] { return CreatePawnMovement(kit.Session(), "b1", kit.User().Id, Day(10), made); });
  EXPECT_EQ(made.CutId, "k1");
  EXPECT_EQ(made.Folio, 2);
  EXPECT_EQ(One("SELECT [Folio] FROM *database*.[xx_pelu_corte] WHERE [Id]='k1'"), "2");
  EXPECT_EQ(One("SELECT [Folio],[Id_corte],[Unidad_negocio],[Status] FROM "
                "*database*.[xx_pelu_contrato_movimientos] WHERE [Id]='" + made.Id + "'"),
            "2|k1|b1|0");
}

TEST_F(PawnMovementsTest, APaymentIsOneEventCountedInItsCut) {
  TKVRPawnNewMovement made;
  ASSERT_EQ(CreatePawnMovement(kit.Session(), "b1", kit.User().Id, Day(10), made), "OK");
  const TKVRPawnContractDue due = Due(10);
  ASSERT_TRUE(due.Found);
  EXPECT_EQ(due.Prestamo, M("1000"));
  EXPECT_EQ(due.TotalRefrendo, due.TotalLiquidacion - due.Prestamo);
  EXPECT_EQ(due.Required.Reimpresion, M("20"));
  ASSERT_GT(due.Required.Refrendo, TKVRMoney4());
  const double day = Day(10).ToOleDate();
  std::string refusal;
  TKVRMoney4 change;
  TKVRPawnCounterPayment p{made.Id, "x1", "Refrendo", "Efectivo", " caja 1 ", ""};

  // Refusals write nothing: short, no contract, a contract not active, a
  // movement of another company.
  struct Refused {
    std::string contract, movement, typed;
    const char* why;
  } refused[] = {
      {"x1", made.Id, (due.Required.Refrendo - M("0.01")).ToText(), kPawnShortRenewal},
      {"", made.Id, "5000", kPawnContractNotActive},
      {"nope", made.Id, "5000", kPawnContractNotActive},
  };
  const std::string before = Snapshot();
  for (const auto& r : refused) {
    p.ContractId = r.contract;
    p.MovementId = r.movement;
    p.Typed = r.typed;
    ASSERT_EQ(PayPawnMovement(kit.Session(), p, refusal, change, day), "OK");
    EXPECT_EQ(refusal, r.why) << r.typed;
    EXPECT_EQ(Snapshot(), before);
  }
  p.ContractId = "x1";
  p.MovementId = "other";
  EXPECT_NE(PayPawnMovement(kit.Session(), p, refusal, change, day), "OK");
  EXPECT_EQ(Snapshot(), before);

  // An engine refusal (a movement whose cut is gone) rolls all back: its
  // text, the movement unapproved and without its contract.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_movimientos] SET [Id_corte]='zz' WHERE [Id]='" +
           made.Id + "'");
  const std::string moved = Snapshot();
  p.MovementId = made.Id;
  p.Typed = (due.Required.Refrendo + M("50")).ToText();
  const std::string refusedByEngine = PayPawnMovement(kit.Session(), p, refusal, change, day);
  EXPECT_NE(refusedByEngine, "OK");
  EXPECT_NE(refusedByEngine.find("zz"), std::string::npos) << refusedByEngine;
  EXPECT_EQ(Snapshot(), moved);
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_movimientos] SET [Id_corte]='k1' WHERE [Id]='" +
           made.Id + "'");

  // 50 more than the renewal: the engine receives the renewal, 50 back.
  FailEachWrite([&] { return PayPawnMovement(kit.Session(), p, refusal, change, day); });
  EXPECT_TRUE(refusal.empty());
  EXPECT_EQ(change, M("50"));
  const Rows m = kit.Rows("SELECT [Status],[Id_contrato],[Referencia],[Abono],[Metodo_pago] FROM "
                          "*database*.[xx_pelu_contrato_movimientos] WHERE [Id]='" + made.Id + "'");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].rfind("70|x1|caja 1|", 0), 0u) << m[0];
  EXPECT_EQ(M(m[0].substr(m[0].rfind('|', m[0].size() - 10) + 1,
                         m[0].rfind('|') - m[0].rfind('|', m[0].size() - 10) - 1).c_str()),
            due.Required.Refrendo) << m[0];
  EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"), "70");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE [Status]=10").size(), 1u);
  EXPECT_NE(One("SELECT [Refrendo_Normal] FROM *database*.[xx_pelu_corte] WHERE [Id]='k1'"), "0");
  // A forged second confirmation finds it applied.
  const std::string paid = Snapshot();
  ASSERT_EQ(PayPawnMovement(kit.Session(), p, refusal, change, day), "OK");
  EXPECT_EQ(refusal, kPawnMovementApplied);
  EXPECT_EQ(Snapshot(), paid);
}

// The forms, as a cashier works them: the branch's list, its add, the
// contract's data and amounts, the payment confirmed.
class PawnMovementFormsTest : public PawnMovementsTest {
 protected:
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  void SetUp() override {
    PawnMovementsTest::SetUp();
    if (IsSkipped()) return;
    for (const char* f : {"frmMovtosEmpenoQuery", "frmMovtosEmpenoEdit"}) kit.Letters(f, "AEIDV");
  }
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  TfrmMovtosEmpenoQuery& OpenList(int day) {
    kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
      auto& list = app.CreateForm<TfrmMovtosEmpenoQuery>();
      OpenListForBranch(list, "b1", "[xx_pelu_contrato_movimientos].[Unidad_negocio]",
                        "UNIDAD_NEGOCIO", "b1");
      return list;
    };
    d.NewSession();
    kit.Data(d.App()).WorkingDateTime = Day(day).ToOleDate();
    d.Page();
    return dynamic_cast<TfrmMovtosEmpenoQuery&>(*d.ActiveForm());
  }
  // A new movement of the 10th in its editor, its row then set as `set`
  // says (the contract as the picker writes it) and shown again; its id.
  std::string OpenMovement(const std::string& set) {
    OpenList(10);
    Fire("gridDataQuery", "btn", "add");
    auto* editor = dynamic_cast<TfrmMovtosEmpenoEdit*>(d.ActiveForm());
    if (!editor) return {};
    const std::string id = FieldText(editor->dataset1, "Id");
    kit.Exec("UPDATE *database*.[xx_pelu_contrato_movimientos] SET " + set + " WHERE [Id]='" + id + "'");
    Fire("btnToolBarRefresh", "click");
    return id;
  }
  web::HeadlessDriver d{kit};
};

TEST_F(PawnMovementFormsTest, ACashierRenewsAContract) {
  // No cut of the working date: the alert, nothing written.
  auto& list = OpenList(11);
  const std::string before = Snapshot();
  Fire("gridDataQuery", "btn", "add");
  EXPECT_EQ(Alert(), kPawnNoOpenCut);
  EXPECT_EQ(d.ActiveForm(), &list);
  EXPECT_EQ(Snapshot(), before);

  // The working date is the 10th, whose cut is open (none today).
  OpenList(10);
  Fire("gridDataQuery", "btn", "add");
  auto* editor = dynamic_cast<TfrmMovtosEmpenoEdit*>(d.ActiveForm());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(FieldText(editor->dataset1, "Folio"), "2");
  const std::string id = FieldText(editor->dataset1, "Id");
  // The contract as the picker writes it (its list is the contracts').
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_movimientos] SET [Id_contrato]='x1' WHERE [Id]='" + id + "'");
  Fire("btnToolBarRefresh", "click");
  const TKVRPawnContractDue due = Due(10);
  EXPECT_EQ(d.Get<web::TIWEdit>("txtNombre").Text, "Ana Pérez");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtPlazo").Text, "Cuatro semanas");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtPrestamo").Text, "1,000.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtTotalRefrendo").Text, due.TotalRefrendo.Format("#,##0.00"));
  EXPECT_EQ(d.Get<web::TIWEdit>("txtTotalReimpresion").Text, "20.00");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnPrint").Visible);

  // Short: the alert before any question, nothing written.
  const std::string open = Snapshot();
  d.Set("cboMovto", "Refrendo");
  d.Set("cboFormaPago", "Efectivo");
  d.Set("ediImporte", "1");
  Fire("btnToolBarApprove", "click");
  EXPECT_EQ(Alert(), kPawnShortRenewal);
  EXPECT_EQ(Snapshot(), open);

  d.Set("ediImporte", (due.Required.Refrendo + M("50")).ToText());
  Fire("btnToolBarApprove", "click");
  EXPECT_EQ(Alert(), "Desea aplicar el pago");
  EXPECT_EQ(d.Get<web::TIWEdit>("ediCambio").Text, "50.00");
  d.Confirm(true);
  EXPECT_EQ(One("SELECT [Status],[Id_corte] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id]='" + id + "'"),
            "70|k1");
  EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"), "70");
  d.Page();
  EXPECT_TRUE(d.Get<web::TIWButton>("btnPrint").Visible);
  EXPECT_FALSE(d.Get<web::TIWGroupBox>("grpImporte").Visible);
}

// The question applies what it asked about: a kind or amount changed while
// it was open applies nothing; the advance confirmed shows on the form
// beside what is left to pay, and the cashier is told that the renewal it
// covers comes with the automatic renewals' run, not here.
TEST_F(PawnMovementFormsTest, TheConfirmationAppliesWhatWasChecked) {
  const std::string id = OpenMovement("[Id_contrato]='x1'");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(d.Get<web::TIWEdit>("txtLiquidacionPagar").Text, "1,139.20");
  d.Set("cboMovto", "Anticipo");
  d.Set("cboFormaPago", "Efectivo");
  d.Set("ediImporte", "150");
  Fire("btnToolBarApprove", "click");
  EXPECT_EQ(Alert(), "Desea aplicar el pago");
  const std::string open = Snapshot();
  d.Set("cboMovto", "Refrendo");
  d.Set("ediImporte", "139.20");
  d.Confirm(true);
  EXPECT_EQ(Alert(), kPawnPaymentChanged);
  EXPECT_EQ(Snapshot(), open);
  d.Set("cboMovto", "Anticipo");
  d.Set("ediImporte", "150");
  Fire("btnToolBarApprove", "click");
  const web::EventAnswer a = d.Confirm(true);
  EXPECT_EQ(One("SELECT [Concepto],[Status] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id]='" +
                id + "'"),
            "Anticipo|70");
  std::string told;
  for (const auto& n : a.Notifications) told += n.Text;
  EXPECT_NE(told.find(kPawnAdvancesCoverRenewal), std::string::npos) << told;
  EXPECT_EQ(d.Get<web::TIWEdit>("txtAnticipos").Text, "150.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtLiquidacionPagar").Text, "989.20");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtRefrendoPagar").Text, "0.00");
  EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"), "10");
}

TEST_F(PawnMovementFormsTest, TheEnginesRefusalIsShownAndTheMovementStaysOpen) {
  const std::string id = OpenMovement("[Id_contrato]='x1',[Id_corte]='zz'");
  ASSERT_FALSE(id.empty());
  const std::string before = Snapshot();
  d.Set("cboMovto", "Anticipo");
  d.Set("ediImporte", "300.00");
  Fire("btnToolBarApprove", "click");
  EXPECT_EQ(d.Get<web::TIWEdit>("ediCambio").Text, "0.00");
  d.Confirm(true);
  EXPECT_EQ(Alert(), "No existe el corte con Id=zz");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(One("SELECT [Status] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id]='" + id + "'"), "0");
}

// The contract, its label and a payment's ticket print at once: the
// rendered archive downloads; a run that fails shows the run's own text.
TEST_F(PawnMovementFormsTest, PrintsDownloadTheRenderedFileOrShowTheRunsText) {
  SeedDemoReports(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(), "c1");
  for (const char* f : {"frmContratosEmpenoQuery", "frmContratosEmpenoEdit"}) kit.Letters(f, "AEIDV");
  const std::string loan =
      One("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]='x1'");
  struct Case {
    const char *report, *button;
    bool contract;
  } cases[] = {{"ContratoEM", "btnPrint", true},
               {"EtiquetaEM", "btnPrintLabel", true},
               {"TicketEMPE", "btnPrint", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    const std::string record = c.contract ? "x1" : loan;
    kit.MainForm = [&c, record](web::TIWApplication& app) -> web::TIWAppForm& {
      if (c.contract) {
        auto& f = app.CreateForm<TfrmContratosEmpenoEdit>();
        f.KVRFormEdit.CurrentId = record;
        return f;
      }
      auto& f = app.CreateForm<TfrmMovtosEmpenoEdit>();
      f.KVRFormEdit.CurrentId = record;
      return f;
    };
    d.NewSession();
    d.Page();
    web::EventAnswer a = Fire(c.button, "click");
    ASSERT_EQ(a.Downloads.size(), 1u) << Alert();
    const auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Content.rfind("PK", 0), 0u);
    const Rows run = kit.Rows(std::string("SELECT [Id],[Status],[Parameters_2] FROM *database*.[process] "
                                          "WHERE [Parameters_1]='") + c.report + "'");
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(file->FileName, run[0].substr(0, run[0].find('|')) + ".zip");
    EXPECT_EQ(run[0].substr(run[0].find('|')), "|70|" + record);

    // A failing query: its text shown, the statement left in the row.
    kit.Exec(std::string("UPDATE *database*.[reports_config] SET [SQL_Text]='SELECT * FROM "
                         "*database*.[no_such_table]' WHERE [Id_Report]='") + c.report + "'");
    a = Fire(c.button, "click");
    EXPECT_TRUE(a.Downloads.empty());
    const std::string failedOf = std::string("SELECT [Last_Status_Info] FROM *database*.[process] WHERE "
                                             "[Status]=9 AND [Parameters_1]='") + c.report + "'";
    const Rows query = kit.Rows(failedOf);
    ASSERT_EQ(query.size(), 1u);
    ASSERT_NE(query[0].find(" SQL:"), std::string::npos) << query[0];
    EXPECT_EQ(Alert(), query[0].substr(0, query[0].find(" SQL:")));

    // A broken template: nothing to download, the run's text shown.
    kit.Exec(std::string("UPDATE *database*.[reports] SET [Template]='roto' WHERE [Id]='") + c.report + "'");
    a = Fire(c.button, "click");
    EXPECT_TRUE(a.Downloads.empty());
    Rows failed = kit.Rows(failedOf);
    ASSERT_EQ(failed.size(), 2u);
    const auto first = std::find(failed.begin(), failed.end(), query[0]);
    ASSERT_NE(first, failed.end());
    failed.erase(first);
    EXPECT_FALSE(failed[0].empty());
    EXPECT_EQ(Alert(), failed[0]);
  }
}

}  // namespace
}  // namespace kvr
