// Sessions at one branch at the same time, each with its own connection:
// eight cashiers opening their cuts take eight consecutive numbers and make
// one master box; one cashier in two sessions gets one open cut; transfers
// into, out of and across cuts leave exact sums; movement folios are never
// shared.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnCuts.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// The working moment handed to each opening and transfer here, fixed so that no expectation hangs
// on the day the suite runs.
TKVRDateTime Dec20() {
  TKVRDateTime t;
  t.Year = 2026;
  t.Month = 12;
  t.Day = 20;
  t.Hour = 9;
  return t;
}

// Both business unit tables hold branch b1 before a test starts; the cuts come from the test
// itself. The kit is shared by the threads, while each thread drives a session of its own.
class PawnCutsConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so the inserts below are not tried and the test body
    // does not run.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
        "('b1','c1','B1','Centro')");
    // The opening counter xx_numcorte is a column of this table. It is left out here, and the
    // first opening is still expected to take number 1.
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES "
        "('b1','c1','Centro')");
  }
  // `n` sessions of their own, each running `body(k, session)` once they all stand ready.
  template <class Body>
  void InParallel(int n, Body body) {
    // The count must equal the number of threads: with one arrival too few, the others would wait
    // forever.
    std::latch start(n);
    std::vector<std::thread> threads;
    // `k` is captured by value because the loop changes it while the threads run. The rest goes by
    // reference, which holds because the threads are joined before this method returns.
    for (int k = 0; k < n; ++k)
      threads.emplace_back([&, k] {
        // The driver is built before the latch, so the slow part of making a session does not
        // spread out the starts. It lives on the thread's stack, and `s` is valid only until the
        // lambda ends.
        web::HeadlessDriver own(kit);
        own.NewSession();
        auto& s = kit.Data(own.App()).KVRUserSession();
        start.arrive_and_wait();
        body(k, s);
      });
    // After the join the test reads the results without a lock: each body writes only to the slot
    // of its own `k`.
    for (auto& t : threads) t.join();
  }
  // Takes the first cell of the first row. A query without rows gives a default amount and no
  // failure, so the expected value has to tell the two apart.
  TKVRMoney4 Amount(const std::string& sql) {
    const Rows r = kit.Rows(sql);
    return r.empty() ? TKVRMoney4() : PawnAmountOf(r[0]);
  }
  testkit::TFormsTestKit kit;
};

TEST_F(PawnCutsConcurrencyTest, EightCashiersTakeEightConsecutiveNumbersAndOneMasterBox) {
  constexpr int kCashiers = 8;
  std::string status[kCashiers];
  std::int64_t number[kCashiers] = {};
  InParallel(kCashiers, [&](int k, TKVRUserSession& s) {
    TKVRPawnCutOpening o;
    // Each cashier is a different user, u0 to u7, so none is refused for a cut that another one
    // holds.
    status[k] = OpenPawnCut(s, "b1", "u" + std::to_string(k), Dec20(), o);
    // A refusal still returns "OK" and puts its reason in Refusal. Copying it over the status
    // makes the check below fail with that reason.
    if (!o.Refusal.empty()) status[k] = o.Refusal;
    number[k] = o.Numcorte;
  });
  std::set<std::int64_t> numbers;
  for (int k = 0; k < kCashiers; ++k) {
    EXPECT_EQ(status[k], "OK") << "cashier " << k;
    numbers.insert(number[k]);
  }
  // Eight distinct values with least 1 and greatest 8 can only be 1 to 8; one number given twice
  // would leave seven in the set.
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kCashiers));
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), kCashiers);
  // The master box is the cut numbered 0. It takes nothing from the counter, which ends at 8 and
  // not 9.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_corte] WHERE [Numcorte]=0"),
            Rows{"1"});
  EXPECT_EQ(kit.Rows("SELECT [xx_numcorte] FROM *database*.[gr_business_units] WHERE [Id]='b1'"),
            Rows{"8"});
}

TEST_F(PawnCutsConcurrencyTest, OneCashierInTwoSessionsGetsOneOpenCut) {
  // Rounds build on each other: round 3 expects number 3, which also shows that the refused
  // session of each earlier round used up no number.
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string result[2];
    InParallel(2, [&](int k, TKVRUserSession& s) {
      TKVRPawnCutOpening o;
      result[k] = OpenPawnCut(s, "b1", "u1", Dec20(), o);
      // Only "OK" is rewritten, so an error text stays as it is and matches neither expected
      // string.
      if (result[k] == "OK")
        result[k] = o.Refusal.empty() ? "opened " + std::to_string(o.Numcorte) : o.Refusal;
    });
    const std::string opened = "opened " + std::to_string(round);
    const std::string refused = kPawnCutOpenAlready + std::to_string(round);
    // Which session wins is left to chance, so both orders pass; two openings or two refusals do
    // not.
    EXPECT_TRUE((result[0] == opened && result[1] == refused) ||
                (result[0] == refused && result[1] == opened))
        << result[0] << " / " << result[1];
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_corte] WHERE [Id_Usuario]='u1' "
                       "AND [Status]=0"),
              Rows{"1"});
    // Status 10 closes the cut. Left open, it would have both sessions refused in the next round.
    kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Status]=10 WHERE [Id_Usuario]='u1'");
  }
}

TEST_F(PawnCutsConcurrencyTest, TransfersAtOnceLeaveExactSums) {
  // ka starts without an opening fund and kb with 500, so the same transfer lands in different
  // columns: a first amount becomes Fondo_Inicial, a later one goes to Efectivo and Fondeo.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_corte] "
      "([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Status],"
      "[Fondo_Inicial],[Efectivo]) VALUES ('m1','c1','b1',0,'2026-12-20',8,10000,0),"
      "('ka','c1','b1',1,'2026-12-20',0,0,0),('kb','c1','b1',2,'2026-12-20',0,500,0)");
  // Eight fundings of one cut.
  constexpr int kEach = 8;
  std::string status[kEach];
  InParallel(kEach, [&](int k, TKVRUserSession& s) {
    TKVRPawnTransfer t;
    t.Kind = TKVRPawnTransferKind::FondeoCajas;
    t.Branch = "b1";
    t.MasterCutId = "m1";
    t.ToCutId = "ka";
    t.AmountText = "100.25";
    t.When = Dec20();
    status[k] = TransferPawnCash(s, t);
  });
  for (const auto& st : status) EXPECT_EQ(st, "OK");
  const TKVRMoney4 each = TKVRMoney4::Parse("100.25");
  // Any of the eight may come first, but only one may find the fund empty. The other seven add up
  // to 701.75; two sessions acting on the same empty fund would leave less.
  EXPECT_EQ(Amount("SELECT [Fondo_Inicial] FROM *database*.[xx_pelu_corte] WHERE [Id]='ka'"), each)
      << "the first of them is the opening fund";
  EXPECT_EQ(Amount("SELECT [Efectivo] FROM *database*.[xx_pelu_corte] WHERE [Id]='ka'"), each * 7);
  EXPECT_EQ(Amount("SELECT [Fondeo] FROM *database*.[xx_pelu_corte] WHERE [Id]='ka'"), each * 7);
  // The box pays 8 x 100.25 = 802: its Efectivo falls to -802 and Retiro rises to 802, while its
  // opening fund stays untouched.
  EXPECT_EQ(Amount("SELECT [Efectivo] FROM *database*.[xx_pelu_corte] WHERE [Id]='m1'"),
            -(each * 8));
  EXPECT_EQ(Amount("SELECT [Retiro] FROM *database*.[xx_pelu_corte] WHERE [Id]='m1'"), each * 8);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_caja_maestra]"), Rows{"8"});
  // Crosswise between two cuts: no lost update, no wait that never ends.
  InParallel(kEach, [&](int k, TKVRUserSession& s) {
    TKVRPawnTransfer t;
    t.Kind = TKVRPawnTransferKind::CajaCaja;
    t.Branch = "b1";
    // Odd sessions move 10 from ka to kb, even ones 1 from kb to ka. Rows locked in the order
    // source, then target could leave two sessions waiting for each other.
    t.FromCutId = k % 2 ? "ka" : "kb";
    t.ToCutId = k % 2 ? "kb" : "ka";
    t.AmountText = k % 2 ? "10" : "1";
    t.When = Dec20();
    status[k] = TransferPawnCash(s, t);
  });
  for (const auto& st : status) EXPECT_EQ(st, "OK");
  // ka gave 4 x 10 and took 4 x 1; kb the other way round.
  EXPECT_EQ(Amount("SELECT [Efectivo] FROM *database*.[xx_pelu_corte] WHERE [Id]='ka'"),
            each * 7 - TKVRMoney4::FromInteger(36));
  // kb already had its fund of 500, so what it receives goes to Efectivo: 40 in, 4 out.
  EXPECT_EQ(Amount("SELECT [Efectivo] FROM *database*.[xx_pelu_corte] WHERE [Id]='kb'"),
            TKVRMoney4::FromInteger(36));
  TKVRQuery q("funds");
  ASSERT_EQ(kit.Session().OpenDataset(&q, "SELECT * FROM *database*.[xx_pelu_corte]", "", "", "t"),
            "OK");
  TKVRMoney4 funds;
  // Transfers only move money, so the final funds keep their sum: box 10000 - 802 = 9198, ka
  // 100.25 + 665.75 = 766, kb 500 + 36 = 536, together 10500.
  for (q.First(); !q.Eof(); q.Next()) funds += PawnCutTotals(PawnCutAmountsOf(q)).FondoFinal;
  EXPECT_EQ(funds, TKVRMoney4::FromInteger(10500)) << "what the box and kb held before";
}

TEST_F(PawnCutsConcurrencyTest, MovementFoliosAreNeverShared) {
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_corte] "
      "([Id],[Company],[Unidad_negocio],[Numcorte],[Status],[Folio]) "
      "VALUES ('ka','c1','b1',1,0,0)");
  constexpr int kSessions = 8, kEach = 5;
  std::vector<std::int64_t> got[kSessions];
  InParallel(kSessions, [&](int k, TKVRUserSession& s) {
    for (int i = 0; i < kEach; ++i) {
      std::int64_t folio = 0;
      // A failed call adds nothing, so it shows below as a missing folio.
      if (NextPawnCutFolio(s, "ka", folio) == "OK") got[k].push_back(folio);
    }
  });
  std::set<std::int64_t> all;
  for (const auto& g : got) all.insert(g.begin(), g.end());
  // Forty distinct folios from 1 to 40 leave neither a gap nor a repeat.
  EXPECT_EQ(all.size(), static_cast<size_t>(kSessions * kEach));
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), kSessions * kEach);
}

}  // namespace
}  // namespace kvr
