// Eight sessions at once on one branch, each with its own connection: one
// contract redeemed, renewed or approved by all of them is settled once;
// eight approvals take distinct bags and folios; a showcase run racing a
// payment leaves the contract paid or in the showcase, never both; the
// cut's sums hold every posting.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
// The size of each result array and the upper bound in Count, so a test that collects its answers
// in a std::string[kSessions] has to start exactly this many threads.
constexpr int kSessions = 8;

// The working date of these tests, nine days after the contracts start on 2020-01-01. That lies in
// the second weekly period, so two weeks are owed: 2 × (50 + 10) on a loan of 1000, plus 16 % tax,
// is 139.20.
double Jan10() {
  TKVRDateTime t;
  t.Year = 2020;
  t.Month = 1;
  t.Day = 10;
  return t.ToOleDate();
}

// Seeds one branch, one open cut and one weekly term on the test's own thread. The tests prepare
// contracts and movements there as well, hand only the contested calls to InParallel, and read the
// tables once every thread has been joined.
class PawnEngineConcurrencyTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp, so nothing is inserted when the kit can't run, and the test
  // body isn't entered either.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_dias_por_semana],"
        "[xx_cargos_por_intereses],[xx_iva],[xx_almacen_Id],[xx_almacen_venta_Id],"
        "[xx_monto_prestamo_efectivo]) VALUES ('b1','c1','Centro',7,'Día',16,'w1','w2',5000)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],"
        "[Status],[Folio]) VALUES ('k1','c1','b1',1,0,0)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company],[Numero_periodos],"
        "[Periodicidad],[Interes],[Almacenaje],[Seguro]) VALUES ('p1','c1',4,'Semana',5,1,0)");
  }
  // Stores a contract with one pledge lent at 1000 and has the engine build its due dates, which
  // the later charges are read from. ASSERT_EQ leaves only this helper, so a failure here is
  // recorded but the calling test goes on.
  void Contract(const std::string& id, int number) {
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],"
        "[Unidad_negocio],[Id_corte],[Fecha_inicio],[Id_Plazos],[Iva],[Status]) VALUES ('" +
        id + "','c1'," + std::to_string(number) +
        ",'b1','k1','2020-01-01 00:00:00','p1',16,0)");
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
        "[Cantidad],[Avaluo],[Prestamo],[Caracteristicas]) VALUES ('" +
        id + "a','c1','" + id + "',1,1,1500,1000,'Reloj')");
    Taddon_pelu_MovsEmpeno e;
    e.SetKVRUserSession(&kit.Session());
    e.WorkingDateTime = Jan10();
    ASSERT_EQ(e.Calcula_Vencimientos(id), "OK");
  }
  void Approved(const std::string& id, int number) {
    Contract(id, number);
    Taddon_pelu_MovsEmpeno e;
    e.SetKVRUserSession(&kit.Session());
    e.WorkingDateTime = Jan10();
    ASSERT_EQ(e.ApproveContract(id), "OK");
  }
  // A bare movement at Status 0, without concept or amount. ApplyPaymentAndPost takes those from
  // the engine's fields and completes this row.
  void Payment(const std::string& id, const std::string& contract) {
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
        "[Id_corte],[Unidad_negocio],[Status]) VALUES ('" +
        id + "','c1','" + contract + "','k1','b1',0)");
  }
  // Calls body(k, engine) on n threads and returns after all have finished, so lambdas may capture
  // the test's locals by reference. The same body object runs on every thread; it must write only
  // to its own slot, such as r[k], because nothing here locks.
  template <class Body>
  void InParallel(int n, Body body) {
    // The count must equal the number of threads started below: with fewer arrivals,
    // arrive_and_wait would block for good and the joins would hang.
    std::latch start(n);
    std::vector<std::thread> threads;
    for (int k = 0; k < n; ++k)
      threads.emplace_back([&, k] {
        // Session and engine are built per thread before the latch, so the slow setup is over when
        // the calls are let go together and they really overlap.
        web::HeadlessDriver own(kit);
        own.NewSession();
        auto& s = kit.Data(own.App()).KVRUserSession();
        Taddon_pelu_MovsEmpeno e;
        e.SetKVRUserSession(&s);
        e.WorkingDateTime = Jan10();
        start.arrive_and_wait();
        body(k, e);
      });
    for (auto& t : threads) t.join();
  }
  // Reads all kSessions entries, so it doesn't fit the two-element array of the showcase test.
  static int Count(const std::string* results, const std::string& want) {
    int n = 0;
    for (int k = 0; k < kSessions; ++k) n += results[k] == want;
    return n;
  }
  // The first row as text, or an empty string when there is none. A missing row then fails the
  // comparison instead of reading past the end.
  std::string One(const std::string& sql) {
    const Rows r = kit.Rows(sql);
    return r.empty() ? "" : r[0];
  }
  testkit::TFormsTestKit kit;
};

TEST_F(PawnEngineConcurrencyTest, OneContractRedeemedByEightCashiersIsRedeemedOnce) {
  Approved("x1", 1);
  // Each session gets its own movement on the same contract. The sessions therefore compete for
  // the contract and not for a movement row, which would be refused for another reason.
  for (int k = 0; k < kSessions; ++k) Payment("m" + std::to_string(k), "x1");
  std::string r[kSessions];
  InParallel(kSessions, [&](int k, Taddon_pelu_MovsEmpeno& e) {
    e.Concepto = "Liquidación";
    e.Metodo_pago = "Efectivo";
    // The full debt on the working date: 1000 lent plus 139.20 of charges. Any one of the eight
    // payments settles the contract alone, so a second accepted one would be money taken twice.
    e.Importe_pago = TKVRMoney4::Parse("1139.2");
    r[k] = e.ApplyPaymentAndPost("m" + std::to_string(k));
  });
  EXPECT_EQ(Count(r, "OK"), 1);
  EXPECT_EQ(Count(r, kPawnContractNotActive), kSessions - 1);
  // The refused sessions leave their movements without this concept, so the count shows one
  // completed payment, and the cut's sum below shows one posting of 1139.20 and not a multiple of
  // it.
  EXPECT_EQ(One("SELECT COUNT(*) FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
                "[Concepto]='Liquidación Normal'"),
            "1");
  EXPECT_EQ(TKVRMoney4::Parse(One("SELECT [Liquidacion_Normal] FROM *database*.[xx_pelu_corte] "
                                  "WHERE [Id]='k1'")),
            TKVRMoney4::Parse("1139.2"));
}

TEST_F(PawnEngineConcurrencyTest, OneContractRenewedByEightCashiersHasOneSuccessor) {
  Approved("x1", 1);
  for (int k = 0; k < kSessions; ++k) Payment("m" + std::to_string(k), "x1");
  std::string r[kSessions];
  InParallel(kSessions, [&](int k, Taddon_pelu_MovsEmpeno& e) {
    e.Concepto = "Refrendo";
    e.Metodo_pago = "Efectivo";
    e.Importe_pago = TKVRMoney4::Parse("139.2");
    r[k] = e.ApplyPaymentAndPost("m" + std::to_string(k));
  });
  EXPECT_EQ(Count(r, "OK"), 1);
  EXPECT_EQ(One("SELECT COUNT(*) FROM *database*.[xx_pelu_contrato_master] WHERE "
                "[Id_contrato_anterior]='x1'"),
            "1");
  // The renewed contract has left Status 10 and its one successor has entered it. A second active
  // contract would mean that the same pledge was lent on twice.
  EXPECT_EQ(One("SELECT COUNT(*) FROM *database*.[xx_pelu_contrato_master] WHERE [Status]=10"), "1");
}

TEST_F(PawnEngineConcurrencyTest, ApprovalsAtOnceLendOnceAndNumberApart) {
  // First round: all eight approve the same contract, and the losers must be told it is approved
  // already, with one bag and one stock entry written. Second round: eight different contracts
  // draw on the same counters and the same cut.
  Contract("x0", 1);
  std::string same[kSessions];
  InParallel(kSessions, [&](int k, Taddon_pelu_MovsEmpeno& e) { same[k] = e.ApproveContract("x0"); });
  EXPECT_EQ(Count(same, "OK"), 1);
  EXPECT_EQ(Count(same, kPawnContractApproved), kSessions - 1);
  EXPECT_EQ(One("SELECT COUNT(*) FROM *database*.[xx_pelu_bolsas]"), "1");
  EXPECT_EQ(One("SELECT COUNT(*) FROM *database*.[inventory_transactions]"), "1");
  for (int k = 1; k <= kSessions; ++k) Contract("x" + std::to_string(k), 1 + k);
  std::string r[kSessions];
  InParallel(kSessions, [&](int k, Taddon_pelu_MovsEmpeno& e) {
    r[k] = e.ApproveContract("x" + std::to_string(k + 1));
  });
  EXPECT_EQ(Count(r, "OK"), kSessions);
  // Sets drop duplicates, so two contracts sharing a bag number or folio would make the size fall
  // short of 9, which is x0 from the first round plus the eight of the second.
  std::set<std::string> bags, folios;
  for (const auto& b : kit.Rows("SELECT [Numero] FROM *database*.[xx_pelu_bolsas]")) bags.insert(b);
  for (const auto& f : kit.Rows("SELECT [Folio] FROM *database*.[xx_pelu_contrato_movimientos]"))
    folios.insert(f);
  EXPECT_EQ(bags.size(), static_cast<size_t>(kSessions + 1));
  EXPECT_EQ(folios.size(), static_cast<size_t>(kSessions + 1));
  // Nine loans of 1000 give 9000. If two approvals read the same old sum and both wrote it back
  // increased, one loan would be missing here.
  EXPECT_EQ(TKVRMoney4::Parse(
                One("SELECT [Contratos_Nuevos] FROM *database*.[xx_pelu_corte] WHERE [Id]='k1'")),
            TKVRMoney4::FromInteger(1000 * (kSessions + 1)));
}

TEST_F(PawnEngineConcurrencyTest, AShowcaseRacingAPaymentLeavesOneOfThem) {
  // Which side wins depends on timing, so the race is run four times, each on a new contract,
  // since the one before is closed by then.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string id = "r" + std::to_string(round);
    Approved(id, 10 + round);
    Payment("p" + std::to_string(round), id);
    std::string r[2];
    InParallel(2, [&](int k, Taddon_pelu_MovsEmpeno& e) {
      if (k == 0) {
        r[k] = e.MoveToShowcase(id);
      } else {
        e.Concepto = "Liquidación";
        e.Metodo_pago = "Efectivo";
        e.Importe_pago = TKVRMoney4::Parse("1139.2");
        r[k] = e.ApplyPaymentAndPost("p" + std::to_string(round));
      }
    });
    // Comparing the two outcomes with != is an exclusive or: it fails when both succeed and also
    // when both are refused.
    EXPECT_TRUE((r[0] == "OK") != (r[1] == "OK")) << r[0] << " / " << r[1];
    const std::string status =
        One("SELECT [Status] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='" + id + "'");
    // The stored status must agree with the session that was told OK: 75 for the showcase, 70 for
    // the redemption.
    EXPECT_EQ(status, r[0] == "OK" ? "75" : "70");
  }
}

TEST_F(PawnEngineConcurrencyTest, TransfersRacingPostingsIntoOneCutKeepBothSums) {
  // Efectivo starts from a known 0. Approving x1 pays its loan out through another column, so
  // afterwards this one holds only the transfers and advances of the race.
  kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Fondo_Inicial]=1000,[Efectivo]=0 WHERE [Id]='k1'");
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],"
      "[Status],[Fondo_Inicial],[Efectivo]) VALUES ('m1','c1','b1',0,8,100000,0)");
  Approved("x1", 1);
  for (int k = 0; k < kSessions; ++k) Payment("m" + std::to_string(k), "x1");
  std::string r[kSessions];
  InParallel(kSessions, [&](int k, Taddon_pelu_MovsEmpeno& e) {
    // Odd sessions 1, 3, 5 and 7 move 500 each from the master cut into k1; even ones pay advances
    // of 100. Both paths add to Efectivo of the same row through different code. The advances come
    // to 400, below the 1139.20 owed, so none is refused for exceeding the balance.
    if (k % 2) {
      TKVRPawnTransfer t;
      t.Kind = TKVRPawnTransferKind::FondeoCajas;
      t.Branch = "b1";
      t.MasterCutId = "m1";
      t.ToCutId = "k1";
      t.AmountText = "500";
      t.When = TKVRDateTime::FromOleDate(Jan10());
      r[k] = TransferPawnCash(*e.KVRUserSession, t);
    } else {
      e.Concepto = "Anticipo";
      e.Metodo_pago = "Efectivo";
      e.Importe_pago = TKVRMoney4::Parse("100");
      r[k] = e.ApplyPaymentAndPost("m" + std::to_string(k));
    }
  });
  EXPECT_EQ(Count(r, "OK"), kSessions);
  // Four fundings of 500.00 and four advances of 100.00.
  EXPECT_EQ(TKVRMoney4::Parse(One("SELECT [Efectivo] FROM *database*.[xx_pelu_corte] WHERE "
                                  "[Id]='k1'")),
            TKVRMoney4::FromInteger(2400));
  // The transfers must not touch the kind column: only the four advances count here, while the
  // cash column above holds both sources.
  EXPECT_EQ(TKVRMoney4::Parse(One("SELECT [Anticipo] FROM *database*.[xx_pelu_corte] WHERE "
                                  "[Id]='k1'")),
            TKVRMoney4::FromInteger(400));
}

}  // namespace
}  // namespace kvr
