// Two sessions, each with its own connection, confirming one branch's day
// at the same moment: one closing and one bank transaction; the other
// session finds the day closed.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyConfirm.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Lets two sessions race to confirm the same balanced day, three rounds over, and checks that each
// round has one winner and one posting. The lines, the master row, the typed amount and the cash
// are prepared once through the kit's session; the threads then share the day and the count
// read-only. Between rounds the lines are set back to open while the postings stay, so the
// transaction count grows by one each time and the number counter must end at 3.
TEST(DailyConfirmConcurrency, TwoSessionsConfirmingOneDayCloseItOnce) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  const char* settings = "[PELU]\r\nTreasuryPostingCompanies=c1\r\nTreasuryTypeCompanies=c1\r\n";
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_fondo_operativo],"
           "[xx_cuenta_cierre_caja_sucursal_a_corporativo]) VALUES ('b1','c1','Centro',0,'a1')");
  const TKVRClosingDay day{"b1", "c1", "20260601"};
  TKVRClosingLinesMade made;
  ASSERT_EQ(EnsureDailyClosingLines(kit.Session(), "b1", "c1", day.Day, made), "OK");
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],[Status]) "
           "VALUES ('m1','c1','b1','" + DailyDayValue(day.Day) + "',0)");
  const std::string typed = "1500";
  TKVRTypedDay t;
  // The typed day holds a pointer to the text, so the string has to live until StoreTypedLines has
  // returned.
  t.Concepts[1].Ingreso = &typed;
  ASSERT_TRUE(StoreTypedLines(kit.Session(), day, t));
  ComputeCash(kit.Session(), day);
  std::array<std::string, 13> pieces;
  // One piece in each of the first two slots has to match the 1500 typed above, as the branch's
  // fund is 0.
  pieces[0] = "1";
  pieces[1] = "1";
  constexpr int kSessions = 2;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::latch start(kSessions);
    std::vector<std::string> status(kSessions);
    std::vector<std::thread> threads;
    for (int k = 0; k < kSessions; ++k)
      threads.emplace_back([&, k] {
        web::HeadlessDriver own(kit);
        own.NewSession();
        auto& s = kit.Data(own.App()).KVRUserSession();
        // The settings are given to each thread's own session; the kit's session, which prepared
        // the day, does not need them.
        s.ParametersEntitySet(settings);
        start.arrive_and_wait();
        status[k] = ConfirmDailyClosing(s, day, &pieces).Status;
      });
    for (auto& th : threads) th.join();
    int closed = 0;
    for (const auto& st : status) {
      closed += st == "OK";
      // The loser must get the "already closed" answer itself; any other status, such as a
      // database error from the collision, fails here.
      EXPECT_TRUE(st == "OK" || st == kDailyClosingAlreadyClosed) << st;
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[bank_transaction_master]"),
              std::vector<std::string>{std::to_string(round + 1)});
    // Opened again for the next round, its posting left (each round posts once).
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=0");
    // Reset by plain SQL and not by ReopenDailyClosing, which would post a reversal each round and
    // break the round + 1 count.
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Status]=0");
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_desglose] SET [Status]=0");
  }
  // Three rounds used three numbers, so the session that lost a round did not use one up.
  EXPECT_EQ(kit.Rows("SELECT [Bank_Transactions] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace kvr
