// The contract engine on a database (SQLite, then the test MariaDB): the
// schedule of a contract in capture, its approval (loan with bag and folio,
// stock entry, cut posting, once), payments of every kind with their
// posting, a renewal by payment and its refusal when the amount is not the
// one to renew, credits once per working date, the automatic renewal with
// its carried advance, the showcase, and every write of each event failed
// in turn through the data layer's failure hook: all tables as before,
// counters included, and the event taken again succeeds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/QueryPlans.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

TKVRDateTime Day(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}
TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// Each test starts with contract x1 in capture at an open cut k1. Approve and Pay drive the engine
// as a cashier would, each with a fresh engine object, so nothing carries over except through the
// tables. Snapshot and FailEachWrite compare whole tables to show that a refused or broken event
// left no trace.
class PawnEngineTest : public ::testing::Test {
 protected:
  // Cut k1 is open and belongs to the kit's user; k2 is closed (Status 10) and belongs to someone
  // else. The rates are chosen for easy sums: on a loan of 1000 a week costs 50 interest and 10
  // storage, 69.60 with 16 % tax.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_dias_por_semana],"
        "[xx_cargos_por_intereses],[xx_cobro_comision_extemporaneo],[xx_iva],[xx_almacen_Id],"
        "[xx_almacen_venta_Id],[xx_monto_prestamo_efectivo]) VALUES "
        "('b1','c1','Sucursal Centro',7,'Día',2,16,'w1','w2',5000)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],"
        "[Status],[Folio],[Id_Usuario]) VALUES ('k1','c1','b1',1,0,0,'" +
        kit.User().Id + "'),('k2','c1','b1',2,10,0,'u9')");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company],[Numero_periodos],"
        "[Periodicidad],[Dias_gracia],[Interes],[Almacenaje],[Seguro]) VALUES "
        "('p1','c1',4,'Semana',3,5,1,0)");
    Contract("x1", 1, 0);
  }
  // A contract in capture of two pledges (appraisals 400 and 600, loans
  // 300 and 700) from 2020-01-01 on the weekly term.
  void Contract(const std::string& id, int number, int status, const std::string& cut = "k1") {
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],"
        "[Unidad_negocio],[Id_corte],[Fecha_inicio],[Id_Plazos],[Numero_periodos],[Periodicidad],"
        "[Iva],[Status]) VALUES ('" +
        id + "','c1'," + std::to_string(number) + ",'b1','" + cut +
        "','2020-01-01 00:00:00','p1',4,'Semana',16," + std::to_string(status) + ")");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
        "[Cantidad],[Avaluo],[Prestamo],[Caracteristicas]) VALUES ('" +
        id + "a','c1','" + id + "',1,1,400,300,'Anillo'),('" + id + "b','c1','" + id +
        "',2,2,600,700,'Cadena')");
  }
  // The working date is set by hand, so charges depend on the date given here and not on the day
  // the test runs. The default, 2020-01-10, is in the second week of a contract from Contract.
  void Engine(Taddon_pelu_MovsEmpeno& e, int y = 2020, int m = 1, int d = 10) {
    e.SetKVRUserSession(&kit.Session());
    e.WorkingDateTime = Day(y, m, d).ToOleDate();
  }
  // The schedule has to be built before the approval, because the loan movement records the
  // charges of the period the working date falls in. The first answer that isn't OK is returned as
  // it is.
  std::string Approve(const std::string& id = "x1") {
    Taddon_pelu_MovsEmpeno e;
    Engine(e);
    const std::string s = e.Calcula_Vencimientos(id);
    if (s != "OK") return s;
    return e.ApproveContract(id);
  }
  // The payment movement the money form writes before the engine completes it.
  void Payment(const std::string& id, const std::string& contract) {
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
        "[Id_corte],[Id_usuario],[Unidad_negocio],[Status]) VALUES ('" +
        id + "','c1','" + contract + "','k1','" + kit.User().Id + "','b1',0)");
  }
  // The day comes before the month, and both have defaults: Pay(..., 11) is 11 January and
  // Pay(..., 10, 2) is 10 February. The movement must have been inserted with Payment first. The
  // engine's answer is returned unchecked, so refusals can be tested too.
  std::string Pay(const std::string& mov, const std::string& kind, const std::string& method,
                  const char* amount, int day = 10, int month = 1) {
    Taddon_pelu_MovsEmpeno e;
    Engine(e, 2020, month, day);
    e.Concepto = kind;
    e.Metodo_pago = method;
    e.Importe_pago = M(amount);
    return e.ApplyPaymentAndPost(mov);
  }
  // Fields are joined by "|" and a NULL shows as nothing between two bars. Movements without a
  // folio sort first, and the concept settles ties, so the expected lists can be written in a
  // fixed order.
  Rows Movements(const std::string& contract) {
    return R(
        "SELECT [Concepto],[Folio],[Cargo],[Abono],[Capital],[Rendimiento],[Id_corte],[Status] "
        "FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]='" +
        contract + "' ORDER BY [Folio],[Concepto]");
  }
  // The order of the columns matters for reading the expected strings: new loans, cash out,
  // cheques out, renewals, redemptions, advances, cash in, cheques in, deposits, folio.
  // "1000|1000|0|0|0|0|0|0|0|1" is one loan of 1000 paid in cash under folio 1.
  std::string CutSums() {
    const Rows r = R(
        "SELECT [Contratos_Nuevos],[Efectivo_Pagado],[Cheque_pagado],[Refrendo_Normal],"
        "[Liquidacion_Normal],[Anticipo],[Efectivo],[Cheque],[Deposito_foraneo],[Folio] FROM "
        "*database*.[xx_pelu_corte] WHERE [Id]='k1'");
    return r.empty() ? "" : r[0];
  }
  // Everything an event may write, counters included.
  std::string Snapshot() {
    std::string out;
    for (const char* t :
         {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
          "xx_pelu_contrato_movimientos", "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers",
          "inventory_transactions", "inventory_transactions_detail", "items"})
      for (const auto& r : kit.Rows(std::string("SELECT * FROM *database*.[") + t + "] ORDER BY [Id]"))
        out += std::string(t) + ":" + r + "\n";
    return out;
  }
  // `event` broken at each of its writes in turn: every table as it was, the
  // user told why; then run whole. Returns the writes counted.
  int FailEachWrite(const std::function<std::string()>& event) {
    testkit::TAllOrNothing e;
    e.Tables = {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
                "xx_pelu_contrato_movimientos", "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers",
                "inventory_transactions", "inventory_transactions_detail", "items"};
    e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
    // The kit takes an empty string as success and any other text as the reason told to the user,
    // while the engine answers "OK"; this translates between the two.
    e.Event = [&event] {
      const std::string r = event();
      return r == "OK" ? std::string() : r;
    };
    const auto r = testkit::AllOrNothing(kit, e);
    EXPECT_EQ(r.Told, "");
    // The callers compare this count with a minimum. Without it, an event that stopped early and
    // wrote almost nothing would pass as unharmed.
    return r.Writes;
  }

  // Rows with their amounts as the SQLite run writes them: the server
  // gives four decimals ("1000.0000"), trailing zeros are dropped.
  Rows R(const std::string& sql) {
    // Two passes: "1139.2000" loses its zeros and becomes "1139.2"; "1000.0000" first becomes
    // "1000." and then, through the second pattern, "1000". The lookahead matches only before a
    // bar or the end of the row, and a number without a point, such as folio 10, keeps its zeros.
    static const std::regex zeros(R"((-?\d+)\.(\d*?)0+(?=\||$))");
    static const std::regex dot(R"((-?\d+)\.(?=\||$))");
    Rows out;
    for (const auto& r : kit.Rows(sql))
      out.push_back(std::regex_replace(std::regex_replace(r, zeros, "$1.$2"), dot, "$1"));
    return out;
  }

  testkit::TFormsTestKit kit;
};

TEST_F(PawnEngineTest, TheScheduleOfAContractInCapture) {
  Taddon_pelu_MovsEmpeno e;
  Engine(e);
  ASSERT_EQ(e.Calcula_Vencimientos("x1"), "OK");
  EXPECT_EQ(R("SELECT [Fecha_vencimiento],[Capital],[Intereses],[Almacenaje],[Iva] FROM "
                     "*database*.[xx_pelu_contrato_vencimientos] WHERE [Id_master]='x1' ORDER BY "
                     "[Fecha_vencimiento]")
                .size(),
            4u);
  // The rows are cumulative: the second, due on 14 January, carries 100 of interest, which is 2 ×
  // 50. The start day counts as the first day of the term, so the weeks end on the 7th, 14th, 21st
  // and 28th.
  const Rows second = R(
      "SELECT [Intereses],[Almacenaje],[Iva] FROM *database*.[xx_pelu_contrato_vencimientos] WHERE "
      "[Id_master]='x1' AND [Fecha_vencimiento]>='2020-01-14' AND [Fecha_vencimiento]<'2020-01-15'");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].substr(0, 3), "100");
  const Rows master = R(
      "SELECT [Prestamo],[Avaluo],[Dias_gracia],[Fecha_vencimiento] FROM "
      "*database*.[xx_pelu_contrato_master] WHERE [Id]='x1'");
  ASSERT_EQ(master.size(), 1u);
  EXPECT_NE(master[0].find("2020-01-28"), std::string::npos) << master[0];
  // Rebuilt as a whole: still four rows.
  ASSERT_EQ(e.Calcula_Vencimientos("x1"), "OK");
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_vencimientos]").size(), 4u);
  ASSERT_EQ(e.Calcula_Intereses("x1"), "OK");
  // At 10 January a renewal costs the second row's charges, (100 + 20) × 1.16 = 139.20, and a
  // redemption costs the loan of 1000 on top.
  EXPECT_EQ(e.Total_Refrendo, M("139.2"));
  EXPECT_EQ(e.Total_Liquidacion, M("1139.2"));

  // 0 periods: no rows, the copied rates and sums stored all the same.
  kit.Exec("UPDATE *database*.[xx_pelu_plazos] SET [Numero_periodos]=0");
  ASSERT_EQ(e.Calcula_Vencimientos("x1"), "OK");
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_vencimientos]").size(), 0u);
  // The engine object is the same one as before, so its totals still show the previous
  // calculation. A caller has to look at the answer before using them.
  EXPECT_EQ(e.Calcula_Intereses("x1"), "Error");
  EXPECT_EQ(e.Total_Refrendo, M("139.2")) << "without due dates the last charges stay";
  EXPECT_EQ(e.Total_Liquidacion, M("1139.2"));
  // A weekly term at a branch without its days per week.
  kit.Exec("UPDATE *database*.[xx_pelu_plazos] SET [Numero_periodos]=4");
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_dias_por_semana]=0");
  EXPECT_EQ(e.Calcula_Vencimientos("x1"), kPawnNoDaysPerWeek);
  // The branch still has 0 days per week at this point, yet the answer is about the contract: its
  // status is checked before the term is worked out.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=10");
  EXPECT_EQ(e.Calcula_Vencimientos("x1"), "El contrato no puede ser modificado");
  EXPECT_EQ(e.Calcula_Vencimientos("zz"), "No existe el contrato con Id zz");
}

TEST_F(PawnEngineTest, AnApprovalLendsOnceWithBagStockAndPosting) {
  ASSERT_EQ(Approve(), "OK");
  // The charge of 1139.20 is the loan plus the two weeks running on the approval date; Rendimiento
  // holds the interest alone, without storage and tax.
  EXPECT_EQ(Movements("x1"), (Rows{"Nuevo Contrato No. 1|1|1139.2|0|1000|100|k1|70"}));
  EXPECT_EQ(R("SELECT [Numero],[Contrato_Id],[Status] FROM *database*.[xx_pelu_bolsas]"),
            (Rows{"1|x1|10"}));
  EXPECT_EQ(CutSums(), "1000|1000|0|0|0|0|0|0|0|1");
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"10"});
  EXPECT_EQ(R("SELECT [Type_Code],[Number],[Warehouse_Id],[Status] FROM "
                     "*database*.[inventory_transactions]"),
            (Rows{"In|1|w1|10"}));
  // The bag enters stock as a single line at the loan of 1000, whatever it contains; the two
  // pledges appear only in the notes, one per line with a closing line break.
  EXPECT_EQ(R("SELECT [Line],[Item_Id],[Quantity],[Unit_Cost_Price],[Identification],"
                     "[Customs],[Customs_Declaration],[Detail_Notes] FROM "
                     "*database*.[inventory_transactions_detail]"),
            (Rows{"1|Prendas|1|1000|1-1|Empeño|x1|Anillo\r\nCadena\r\n"}));
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[items] ORDER BY [Id]"),
            (Rows{"Prendas", "Prendasvta"}));
  // Approved once: again, a second loan, a second count change nothing.
  const std::string before = Snapshot();
  Taddon_pelu_MovsEmpeno e;
  Engine(e);
  // ApproveContract refuses a second approval by name, while the two inner steps answer OK and do
  // nothing. The snapshot is what tells that quiet success from a second loan or a second posting.
  EXPECT_EQ(e.ApproveContract("x1"), kPawnContractApproved);
  e.Concepto = "Nuevo Contrato No. 1";
  EXPECT_EQ(e.Graba_Nuevo_Empeno("x1"), "OK");
  const Rows mov = R("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos]");
  ASSERT_EQ(mov.size(), 1u);
  EXPECT_EQ(e.Graba_Corte(mov[0]), "OK");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PawnEngineTest, ALoanAtAClosedCutOrAboveTheCashLimit) {
  // The cut belongs to the contract: x2 is tied to k2, which is closed, so its approval is refused
  // with that cut's number in the text, and neither movement nor bag remains.
  Contract("x2", 2, 0, "k2");
  EXPECT_EQ(Approve("x2"),
            "Error. La caja del usuario con número de corte 2 ya esta cerrada, no se puede generar "
            "el contrato");
  EXPECT_EQ(Movements("x2"), Rows{});
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_bolsas]"), Rows{});
  // The limit is set equal to the loan. 1000 against 1000 already goes out by cheque, so only a
  // loan below the limit is paid in cash.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_monto_prestamo_efectivo]=1000");
  ASSERT_EQ(Approve(), "OK");
  EXPECT_EQ(CutSums(), "1000|0|1000|0|0|0|0|0|0|1");
}

TEST_F(PawnEngineTest, PaymentsOfEveryKindAndTheirPostings) {
  ASSERT_EQ(Approve(), "OK");
  Payment("m1", "x1");
  // A bank deposit is booked in the cut's Deposito_foraneo column, which is why 200 shows up there
  // in the sums below.
  EXPECT_EQ(Pay("m1", "Anticipo", "Depósito Bancario", "200"), "OK");
  Payment("m2", "x1");
  // The reprint fee raises the cash of the cut to 550 with the next payment, but it doesn't reduce
  // the debt: what is left later is 1139.20 − 200 − 500 = 439.20.
  EXPECT_EQ(Pay("m2", "Reimpresión contrato", "Efectivo", "50"), "OK");
  Payment("m3", "x1");
  EXPECT_EQ(Pay("m3", "Liquidación", "Efectivo", "500"), "OK");  // a part payment
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"10"});
  EXPECT_EQ(CutSums(), "1000|1000|0|0|500|200|550|0|200|1");
  // Applied once: the same movement again is refused.
  EXPECT_EQ(Pay("m3", "Liquidación", "Efectivo", "500"), kPawnMovementApplied);
  // 1139.20 owed, 700.00 of it paid already (the advance and the part
  // payment): the whole debt again is refused with what is left, and what
  // is left settles it.
  Payment("m4", "x1");
  std::string open = Snapshot();
  EXPECT_EQ(Pay("m4", "Liquidación", "Cheque", "1139.2"), std::string(kPawnAboveBalance) + "439.20");
  // One cent above the balance is refused for an advance just as for a redemption, and the message
  // ends with the amount still open.
  EXPECT_EQ(Pay("m4", "Anticipo", "Cheque", "439.21"), std::string(kPawnAboveBalance) + "439.20");
  EXPECT_EQ(Snapshot(), open);
  // The settling payment takes out the whole principal and interest, −1000 and −100, although only
  // 439.20 is paid now; the earlier payments had left the contract active. In the cut, redemptions
  // grow to 500 + 439.20 = 939.20.
  EXPECT_EQ(Pay("m4", "Liquidación", "Cheque", "439.2"), "OK");
  EXPECT_EQ(R("SELECT [Concepto],[Abono],[Capital],[Rendimiento],[Status] FROM "
                     "*database*.[xx_pelu_contrato_movimientos] WHERE [Id]='m4'"),
            (Rows{"Liquidación Normal|439.2|-1000|-100|70"}));
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"70"});
  EXPECT_EQ(CutSums(), "1000|1000|0|0|939.2|200|550|439.2|200|1");
  // A closed contract takes no more money.
  Payment("m5", "x1");
  const std::string before = Snapshot();
  EXPECT_EQ(Pay("m5", "Anticipo", "Efectivo", "10"), kPawnContractNotActive);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PawnEngineTest, AnOverdueRedemptionAndTheBranchModes) {
  ASSERT_EQ(Approve(), "OK");
  // 13 days past the last due date (2020-01-28): 4 × 7.14, grace over.
  Taddon_pelu_MovsEmpeno e;
  Engine(e, 2020, 2, 10);
  ASSERT_EQ(e.Calcula_Intereses("x1"), "OK");
  // 50 a week over 7 days is rounded to 7.14 a day before it is multiplied, so 13 days make 92.82.
  // The commission is the branch's 2 % of the 1000 lent.
  EXPECT_EQ(e.Cargo_intereses, M("92.82"));
  EXPECT_EQ(e.Cargo_comision, M("20"));
  // Kept aside because the same engine object calculates again below under other branch settings
  // and overwrites its totals.
  const TKVRMoney4 total = e.Total_Liquidacion;
  // Another mode: the last row's charges only, booked as normal.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cargos_por_intereses]=NULL");
  ASSERT_EQ(e.Calcula_Intereses("x1"), "OK");
  // Four weeks of 69.60 are 278.40 on top of the loan. Nothing is added for the 13 days, so
  // Cargo_intereses goes back to 0 instead of keeping the 92.82 from the call before.
  EXPECT_EQ(e.Total_Liquidacion, M("1278.4"));
  EXPECT_EQ(e.Cargo_intereses, M("0"));
  // 0 days a week: per-day charges refused, and so is the payment.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cargos_por_intereses]='Día',"
           "[xx_dias_por_semana]=0");
  EXPECT_EQ(e.Calcula_Intereses("x1"), kPawnNoDaysPerWeek);
  Payment("m1", "x1");
  const std::string before = Snapshot();
  // The payment works out the charges again itself, so it meets the same refusal as the direct
  // call, and the movement m1 stays unapplied and can be used once the branch is set right.
  EXPECT_EQ(Pay("m1", "Liquidación", "Efectivo", total.ToText().c_str(), 10, 2), kPawnNoDaysPerWeek);
  EXPECT_EQ(Snapshot(), before);
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_dias_por_semana]=7");
  ASSERT_EQ(Pay("m1", "Liquidación", "Efectivo", total.ToText().c_str(), 10, 2), "OK");
  const Rows m = R("SELECT [Concepto],[Capital],[Rendimiento_extemporaneo],"
                   "[Cargo_comision_extemporaneo],[Status] FROM "
                   "*database*.[xx_pelu_contrato_movimientos] WHERE [Id]='m1'");
  EXPECT_EQ(m, Rows{"Liquidación Extemporánea|-1000|-92.82|-20|70"});
  // The late part is 92.82 interest, 18.59 storage (13 × 1.43) and 20 commission; with 16 % tax
  // that is 152.44. Added to 1278.40 it gives 1430.84, booked in the cut under late redemptions
  // instead of normal ones.
  EXPECT_EQ(total, M("1430.84"));
  EXPECT_EQ(R("SELECT [Liquidacion_extemporanea],[Efectivo] FROM *database*.[xx_pelu_corte] WHERE "
              "[Id]='k1'"),
            Rows{"1430.84|1430.84"});
}

TEST_F(PawnEngineTest, AdvancesEqualToTheRenewalRenewWithoutCarrying) {
  ASSERT_EQ(Approve(), "OK");
  Payment("m1", "x1");
  // Exactly the renewal's price: equality is enough to renew, and the rest to carry over is 0, for
  // which no advance is written on the successor.
  ASSERT_EQ(Pay("m1", "Anticipo", "Efectivo", "139.2"), "OK");
  Taddon_pelu_MovsEmpeno e;
  Engine(e);
  ASSERT_EQ(e.Refrendo_Automatico("x1"), "OK");
  // An automatic renewal closes the old contract with 74, where a renewal paid at the counter
  // closes it with 70.
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"74"});
  EXPECT_EQ(R("SELECT [Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
              "[Concepto]='Cancelación por Refrendo Automático'"),
            Rows{"139.2"});
  EXPECT_EQ(R("SELECT M.[Id] FROM *database*.[xx_pelu_contrato_movimientos] M JOIN "
              "*database*.[xx_pelu_contrato_master] C ON C.[Id]=M.[Id_contrato] WHERE "
              "C.[Id_contrato_anterior]='x1' AND M.[Concepto]='Anticipo'"),
            Rows{});
}

TEST_F(PawnEngineTest, AnOverdueContractsCreditsCountOnceTowardsItsRenewal) {
  ASSERT_EQ(Approve(), "OK");
  Payment("m1", "x1");
  ASSERT_EQ(Pay("m1", "Anticipo", "Efectivo", "420"), "OK");
  Taddon_pelu_MovsEmpeno e;
  Engine(e, 2020, 2, 10);
  // The credit is 5 % of the advance, 420 × 0.05 = 21. It has to be written before
  // Calcula_Intereses, which deducts it from the totals.
  ASSERT_EQ(e.Calcula_Intereses_a_Favor("x1"), "OK");  // 21.00
  ASSERT_EQ(e.Calcula_Intereses("x1"), "OK");
  // 430.84 owed, 409.84 once the credit is deducted: 441.00 paid and
  // credited covers it with 10.16 over, not 31.16.
  EXPECT_EQ(e.Total_Refrendo, M("409.84"));
  ASSERT_EQ(e.Refrendo_Automatico("x1"), "OK");
  // The cancellation is booked at the full 430.84, not at the reduced 409.84. Using the reduced
  // amount against 441.00 would count the credit twice and carry 31.16 into the new contract.
  EXPECT_EQ(R("SELECT [Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
              "[Concepto]='Cancelación por Refrendo Automático'"),
            Rows{"430.84"});
  EXPECT_EQ(R("SELECT M.[Abono] FROM *database*.[xx_pelu_contrato_movimientos] M JOIN "
              "*database*.[xx_pelu_contrato_master] C ON C.[Id]=M.[Id_contrato] WHERE "
              "C.[Id_contrato_anterior]='x1' AND M.[Concepto]='Anticipo'"),
            Rows{"10.16"});
}

TEST_F(PawnEngineTest, ARenewalByPaymentOpensItsSuccessor) {
  ASSERT_EQ(Approve(), "OK");
  Payment("m1", "x1");
  std::string before = Snapshot();
  // One cent below and one above: a renewal must be paid to the cent. The loop reuses m1, which
  // works only because a refusal leaves the movement unapplied.
  for (const char* amount : {"139.19", "139.21"}) {
    EXPECT_EQ(Pay("m1", "Refrendo", "Efectivo", amount),
              "El importe de refrendo no coincide con el total requerido");
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_EQ(Pay("m1", "Refrendo", "Efectivo", "139.2"), "OK");
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"70"});
  // The payment keeps the folio the money form gave it (none here).
  EXPECT_EQ(Movements("x1"), (Rows{"Refrendo Normal||0|139.2|0|-100|k1|70",
                                   "Nuevo Contrato No. 1|1|1139.2|0|1000|100|k1|70",
                                   "Cancelación por Refrendo|2|0|1000|||k1|70"}));
  const Rows next = R(
      "SELECT [Id],[NumContrato],[Status],[Id_corte],[Bolsa_Id],[Prestamo] FROM "
      "*database*.[xx_pelu_contrato_master] WHERE [Id_contrato_anterior]='x1'");
  ASSERT_EQ(next.size(), 1u);
  // The successor's id is made by the engine, so it is cut out of the first field and used for the
  // lookups that follow.
  const std::string id = next[0].substr(0, next[0].find('|'));
  const std::string bag = R("SELECT [Id] FROM *database*.[xx_pelu_bolsas]")[0];
  // The pledges stay where they are: the successor keeps the contract number and the bag of the
  // old one, and no second bag is made, as the last check confirms.
  EXPECT_EQ(next[0], id + "|1|10|k1|" + bag + "|1000");
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_vencimientos] WHERE "
                     "[Id_master]='" + id + "'").size(), 4u);
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]='" +
                     id + "'").size(), 2u);
  const Rows loan = Movements(id);
  ASSERT_EQ(loan.size(), 1u);
  EXPECT_EQ(loan[0].substr(0, loan[0].find('|')), "Refrendo del Contrato número: 1");
  // The renewal's own loan adds nothing to the new loans of the cut.
  EXPECT_EQ(CutSums(), "1000|1000|0|139.2|0|0|139.2|0|0|3");
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[xx_pelu_bolsas]").size(), 1u);
}

TEST_F(PawnEngineTest, CreditsOncePerWorkingDateAndTheAutomaticRenewal) {
  ASSERT_EQ(Approve(), "OK");
  Payment("m1", "x1");
  ASSERT_EQ(Pay("m1", "Anticipo", "Efectivo", "100"), "OK");
  Payment("m2", "x1");
  ASSERT_EQ(Pay("m2", "Anticipo", "Efectivo", "30"), "OK");
  // Both credits of a run have the same date, so the amount decides the order and 1.5 comes before
  // 5. Referencia names the advance that earned the credit: 5 % of 100 for m1 and 5 % of 30 for
  // m2.
  auto credits = [&] {
    return R(
        "SELECT [Abono],[Referencia] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
        "[Concepto]='Intereses a Favor' ORDER BY [Fecha],[Abono]");
  };
  Taddon_pelu_MovsEmpeno e;
  Engine(e, 2020, 1, 11);
  ASSERT_EQ(e.Calcula_Intereses_a_Favor("x1"), "OK");
  EXPECT_EQ(credits(), (Rows{"1.5|m2", "5|m1"}));
  ASSERT_EQ(e.Calcula_Intereses_a_Favor("x1"), "OK");
  EXPECT_EQ(credits().size(), 2u);
  // Not enough yet: 136.5 against 139.2; nothing written.
  std::string before = Snapshot();
  // OK here means only that nothing failed. With too little money the contract stays as it is, so
  // a caller can't tell from the answer whether it was renewed.
  ASSERT_EQ(e.Refrendo_Automatico("x1"), "OK");
  EXPECT_EQ(Snapshot(), before);
  // A new working date lets each advance earn its credit again; the repeated call on the 11th
  // added nothing.
  Engine(e, 2020, 1, 12);
  ASSERT_EQ(e.Calcula_Intereses_a_Favor("x1"), "OK");
  EXPECT_EQ(credits().size(), 4u);
  // 100 + 30 + 2 × (5 + 1.5) = 143 against 139.2: renewed, 3.8 carried; the
  // successor starts on the working date and owes its first week on its loan.
  const std::string cut = CutSums();
  // A run over every contract of a company: each one's rows found by an index.
  std::string renewed;
  // The renewal runs inside ReadsWhile, and its answer leaves through renewed because the call
  // returns the collected queries. The check that reads isn't empty matters: with no queries
  // collected, the search for full scans would find nothing and pass.
  const std::vector<std::string> reads =
      testkit::ReadsWhile(kit.Session(), "xx_pelu_contrato", [&] { renewed = e.Refrendo_Automatico("x1"); });
  ASSERT_EQ(renewed, "OK");
  EXPECT_FALSE(reads.empty());
  for (const char* table : {"xx_pelu_contrato_master", "xx_pelu_contrato_movimientos"})
    EXPECT_EQ(testkit::FullScans(kit.Session(), reads, table), std::vector<std::string>{}) << table;
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"74"});
  const Rows next = R(
      "SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE [Id_contrato_anterior]='x1'");
  ASSERT_EQ(next.size(), 1u);
  // The successor owes one week, 1000 + 69.60, and takes over the 3.80 as an advance. Both
  // movements have neither folio nor cut and stand at 10, unlike the 70 of movements made at a
  // cashier's cut.
  EXPECT_EQ(Movements(next[0]),
            (Rows{"Anticipo|||3.8||||10",
                  "Refrendo Automático del Contrato número: 1||1069.6|0|1000|50||10"}));
  // No cashier took part: the cut is as it was.
  EXPECT_EQ(CutSums(), cut);
  // The successor is active; the old contract takes no further run.
  EXPECT_EQ(e.Refrendo_Automatico("x1"), kPawnContractNotActive);
}

TEST_F(PawnEngineTest, TheShowcaseMovesTheBagOutAndEachPledgeIn) {
  ASSERT_EQ(Approve(), "OK");
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
           "[Cantidad],[Avaluo],[Prestamo],[Caracteristicas],[Status_Partida]) VALUES "
           "('x1c','c1','x1',3,1,50,10,'Vendido','6')");
  Taddon_pelu_MovsEmpeno e;
  Engine(e);
  ASSERT_EQ(e.MoveToShowcase("x1"), "OK");
  // The bag leaves the pawn warehouse w1 and the pledges enter the sales warehouse w2 as two
  // movements, numbered on from the approval's entry.
  EXPECT_EQ(R("SELECT [Type_Code],[Number],[Warehouse_Id] FROM "
                     "*database*.[inventory_transactions] ORDER BY [Number]"),
            (Rows{"In|1|w1", "Out|2|w1", "In|3|w2"}));
  // Each pledge becomes its own line at twice its appraisal, 400 to 800 and 600 to 1200. The
  // quantity of 2 on the second line doesn't change its price.
  EXPECT_EQ(R("SELECT [Line],[Item_Id],[Quantity],[Unit_Cost_Price],[Identification],"
                     "[Customs] FROM *database*.[inventory_transactions_detail] WHERE "
                     "[Item_Id]='Prendasvta' ORDER BY [Line]"),
            (Rows{"1|Prendasvta|1|800|1-1|Venta", "2|Prendasvta|2|1200|1-2|Venta"}));
  EXPECT_EQ(R("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='x1'"),
            Rows{"75"});
  EXPECT_EQ(e.MoveToShowcase("x1"), kPawnContractNotActive);
  // Another type writes no movement; only sold pledges: no details.
  EXPECT_EQ(e.Graba_Inventario("x1", "Otro", ""), "OK");
  EXPECT_EQ(R("SELECT [Id] FROM *database*.[inventory_transactions]").size(), 3u);
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Status_Partida]='6'");
  EXPECT_EQ(e.Graba_Inventario("x1", "In", ""), "El contrato no tiene detalles.");
}

// Random days of one cut: loans of several sizes, payments of every kind
// and method, renewals, refusals. Whatever the order, the cut's kind
// columns add up to the payments it counted, and so do its means columns;
// its new loans are the cash and cheques paid out and the loans approved;
// no bag belongs to two live contracts.
TEST_F(PawnEngineTest, ACutAddsUpOverRandomDays) {
  // kinds, methods and loans are indexed by rnd() % 4, % 8 and % 5 below, so a changed list needs
  // its divisor changed too. The loans lie on both sides of the branch's cash limit of 5000,
  // including the limit itself and one cent below.
  const char* kinds[] = {"Anticipo", "Reimpresión contrato", "Liquidación", "Refrendo"};
  const char* methods[] = {"Efectivo", "Tarjeta Crédito", "Tarjeta Débito",
                           "Cobro en Línea Crédito", "Cobro en Línea Débito", "Depósito Foráneo",
                           "Depósito Bancario", "Cheque"};
  const char* loans[] = {"300", "2500", "4999.99", "5000", "12000"};
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Each seed starts from empty contracts and a cut without sums, but next_numbers and items are
    // left alone, so bag numbers run on from one seed to the next.
    for (const char* t : {"xx_pelu_contrato_master", "xx_pelu_contrato_detail",
                          "xx_pelu_contrato_vencimientos", "xx_pelu_contrato_movimientos",
                          "xx_pelu_bolsas", "inventory_transactions",
                          "inventory_transactions_detail"})
      kit.Exec(std::string("DELETE FROM *database*.[") + t + "]");
    kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Folio]=0,[Contratos_Nuevos]=NULL,"
             "[Efectivo_Pagado]=NULL,[Cheque_pagado]=NULL,[Refrendo_Normal]=NULL,"
             "[Liquidacion_Normal]=NULL,[Anticipo]=NULL,[Reimpresion_contrato]=NULL,"
             "[Efectivo]=NULL,[TarjetaC]=NULL,[TarjetaD]=NULL,[Cobro_en_linea_C]=NULL,"
             "[Cobro_en_linea_D]=NULL,[Deposito_foraneo]=NULL,[Cheque]=NULL");
    // The standard fixes the sequence of mt19937, and the remainders are taken by hand instead of
    // through a distribution, so a failing seed gives the same days on every platform.
    std::mt19937 rnd(seed);
    std::vector<std::string> live;
    TKVRMoney4 approved;
    int made = 0, paid = 0;
    for (int step = 0; step < 40; ++step) {
      if (live.empty() || rnd() % 4 == 0) {
        const std::string id = "r" + std::to_string(++made);
        Contract(id, 100 + made, 0);
        const char* loan = loans[rnd() % 5];
        // The whole loan is put on the first pledge and the second is set to 0, so the contract's
        // total is exactly the amount drawn and can be added to approved.
        kit.Exec(std::string("UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=") + loan +
                 ",[Avaluo]=" + loan + " WHERE [Id]='" + id + "a'");
        kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=0,[Avaluo]=0 WHERE "
                 "[Id]='" + id + "b'");
        ASSERT_EQ(Approve(id), "OK");
        // Only approvals are added here. A renewal lends no new money, so a cut that counted one
        // under new loans would fail the comparison at the end.
        approved += M(loan);
        live.push_back(id);
        continue;
      }
      const std::string contract = live[rnd() % live.size()];
      Taddon_pelu_MovsEmpeno e;
      Engine(e);
      ASSERT_EQ(e.Calcula_Intereses(contract), "OK");
      const std::string kind = kinds[rnd() % 4];
      TKVRMoney4 amount = M("25.5");
      // Half of the redemptions pay all that is left, the others 100, which is a part payment or a
      // refusal when less is open. One renewal in four, on average, is a cent too high and must be
      // refused.
      if (kind == "Liquidación") amount = rnd() % 2 ? e.Liquidacion_neta : M("100");
      if (kind == "Refrendo") amount = rnd() % 4 ? e.Refrendo_neto : e.Refrendo_neto + M("0.01");
      const std::string mov = "p" + std::to_string(++paid);
      Payment(mov, contract);
      e.Concepto = kind;
      e.Metodo_pago = methods[rnd() % 8];
      e.Importe_pago = amount;
      const std::string r = e.ApplyPaymentAndPost(mov);
      // Only the two refusals the drawn amounts can provoke are accepted. The balance message ends
      // with an amount, so it is compared by its beginning: rfind(..., 0) looks at position 0
      // only.
      ASSERT_TRUE(r == "OK" || r == kPawnRenewalMismatch || r.rfind(kPawnAboveBalance, 0) == 0)
          << r;
      // Whatever closed leaves the live list; a renewal's successor joins it.
      live.clear();
      // The list is rebuilt from the table because successors get ids the test doesn't know.
      // Sorting by contract number, which a successor inherits, keeps the draws repeatable
      // whatever those ids look like.
      for (const auto& id : kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE "
                                     "[Status]=10 ORDER BY [NumContrato],[Id]"))
        live.push_back(id);
    }
    TKVRPawnCutSums sums;
    TKVRQuery q("cut");
    ASSERT_EQ(kit.Session().OpenDataset(&q, "SELECT * FROM *database*.[xx_pelu_corte] WHERE "
                                            "[Id]='k1'", "", "", "t"),
              "OK");
    // PawnCutSumColumns pairs a column name with a pointer to the member that holds it, so the
    // loop fills the whole struct without naming a column.
    for (const auto& col : PawnCutSumColumns()) sums.*(col.Sum) = PawnAmountOf(FieldText(q, col.Name));
    TKVRMoney4 payments;
    // The test's payments have ids p1, p2 and so on, and a refused one stays at Status 0, so these
    // conditions pick the accepted payments. Their total is compared with the cut twice: split by
    // kind and split by means.
    for (const auto& a : R("SELECT [Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
                           "[Id_corte]='k1' AND [Status]=70 AND [Id] LIKE 'p%'"))
      payments += M(a.c_str());
    EXPECT_EQ(sums.Refrendo_Normal + sums.Refrendo_Extemporaneo + sums.Liquidacion_Normal +
                  sums.Liquidacion_extemporanea + sums.Anticipo + sums.Reimpresion_contrato,
              payments);
    EXPECT_EQ(sums.Efectivo + sums.TarjetaC + sums.TarjetaD + sums.Cobro_en_linea_C +
                  sums.Cobro_en_linea_D + sums.Deposito_foraneo + sums.Cheque,
              payments);
    EXPECT_EQ(sums.Contratos_Nuevos, sums.Efectivo_Pagado + sums.Cheque_pagado);
    EXPECT_EQ(sums.Contratos_Nuevos, approved);
    // A renewed contract and its successor share a bag, which is fine as long as only one of them
    // is active; two active ones with the same bag would form a group here.
    EXPECT_EQ(R("SELECT [Bolsa_Id] FROM *database*.[xx_pelu_contrato_master] WHERE [Status]=10 "
                "GROUP BY [Bolsa_Id] HAVING COUNT(*)>1"),
              Rows{});
    // paid counts attempts, refused ones included. This and the two checks below make sure the
    // random days held enough for the sums to mean something.
    EXPECT_GT(paid, 10);
    // The days held renewals and redemptions.
    EXPECT_FALSE(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
                   "[Concepto]='Cancelación por Refrendo'").empty());
    EXPECT_FALSE(R("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
                   "[Concepto]='Liquidación Normal' AND [Capital]<0").empty());
  }
}

TEST_F(PawnEngineTest, EveryEventBrokenAtAnyOfItsWritesLeavesNothing) {
  // Built outside FailEachWrite, so the schedule's writes aren't broken or counted with those of
  // the approval.
  Taddon_pelu_MovsEmpeno schedule;
  Engine(schedule);
  ASSERT_EQ(schedule.Calcula_Vencimientos("x1"), "OK");
  // Approval: lock, bag counter, bag, contract, folio, movement, posting,
  // items, stock counter, lines, header, status.
  EXPECT_GE(FailEachWrite([&] {
              Taddon_pelu_MovsEmpeno e;
              Engine(e);
              return e.ApproveContract("x1");
            }),
            10);
  Payment("m1", "x1");
  // FailEachWrite ends with a complete run, so each event leaves the state the next one needs: the
  // approval makes x1 payable, this renewal creates the contract that is used next. The order of
  // the blocks can't be changed.
  EXPECT_GE(FailEachWrite([&] { return Pay("m1", "Refrendo", "Efectivo", "139.2"); }), 10);
  const std::string next =
      R("SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE "
               "[Id_contrato_anterior]='x1'")[0];
  Payment("m2", next);
  // 500 is far more than the 69.60 of the successor's first week, so the automatic renewal below
  // really renews and doesn't end early with an OK and no writes.
  ASSERT_EQ(Pay("m2", "Anticipo", "Efectivo", "500"), "OK");
  EXPECT_GE(FailEachWrite([&] {
              Taddon_pelu_MovsEmpeno e;
              Engine(e, 2020, 1, 11);
              return e.Calcula_Intereses_a_Favor(next);
            }),
            2);
  EXPECT_GE(FailEachWrite([&] {
              Taddon_pelu_MovsEmpeno e;
              Engine(e, 2020, 1, 11);
              return e.Refrendo_Automatico(next);
            }),
            8);
  const std::string third =
      R("SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE "
               "[Id_contrato_anterior]='" + next + "'")[0];
  // A payment with its posting: the movement, the cut's sums, the count.
  Payment("m3", third);
  // Dated the 11th like the renewal that opened this contract, so the payment doesn't fall before
  // the contract's start.
  EXPECT_GE(FailEachWrite([&] { return Pay("m3", "Anticipo", "Tarjeta Crédito", "25", 11); }), 4);
  EXPECT_GE(FailEachWrite([&] {
              Taddon_pelu_MovsEmpeno e;
              Engine(e, 2020, 1, 11);
              return e.MoveToShowcase(third);
            }),
            6);
}

}  // namespace
}  // namespace kvr
