// Sessions making one branch's day lines at the same moment, each with its
// own connection: one set of every kind, the other sessions reading it; and
// sessions loading one branch's day at once: one day, not two.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "core/session/KVR.ServerController.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyReportSamples.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Puts real threads against one database to check that making the day's lines and loading the day
// hold up under simultaneous callers. Each thread builds its own driver and session first and only
// then waits on a latch, so that the call under test is what overlaps. Results go to vectors sized
// beforehand, one slot per thread, and are read after the joins. The closing checks count whole
// tables, so a duplicate left by any of the threads shows in the totals.
TEST(DailyClosingLinesConcurrency, FirstLoadsAtOnceGiveOneSet) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  constexpr int kSessions = 6;
  // The count must equal the number of threads started below: with fewer arrivals, arrive_and_wait
  // would block for good.
  std::latch start(kSessions);
  std::vector<std::string> status(kSessions);
  // Ints, not bools: vector<bool> packs its elements, and threads writing neighbouring ones would
  // race.
  std::vector<int> made(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      web::HeadlessDriver own(kit);
      own.NewSession();
      auto& s = kit.Data(own.App()).KVRUserSession();
      start.arrive_and_wait();
      TKVRClosingLinesMade m;
      status[k] = EnsureDailyClosingLines(s, "b1", "c1", "20240301", m);
      made[k] = m.Concepts;
    });
  for (auto& t : threads) t.join();
  int makers = 0;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(status[k], "OK") << k;
    makers += made[k];
  }
  // The sum shows how many calls did the work: one reports 1 and the other five report 0, though
  // all six answer "OK".
  EXPECT_EQ(makers, 1);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja]"), std::vector<std::string>{"14"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_origen]"), std::vector<std::string>{"18"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_desglose]"), std::vector<std::string>{"13"});
}

TEST(DailyClosingLinesConcurrency, LoadsOfOneDayAtOnceLeaveOneDay) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Session().KVRServerController->FilesDirectory = kit.TempDir() + "/files/";
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas]) VALUES ('b1','c1','Centro',1)");
  TKVRDailySampleDay day;
  day.Day = "20240301";
  day.Ramos = {true, false, false, false, false};
  // Built once and captured by reference: the four threads only read it, and the joins below come
  // before it goes out of scope.
  const std::string archive = DailySampleArchive(DailySampleReports(day));
  constexpr int kSessions = 4;
  std::latch start(kSessions);
  std::vector<std::string> status(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      web::HeadlessDriver own(kit);
      own.NewSession();
      auto& s = kit.Data(own.App()).KVRUserSession();
      start.arrive_and_wait();
      TKVRDailyLoadOutcome out;
      status[k] = LoadDailyArchive(s, "b1", "20240301", archive, out);
    });
  for (auto& t : threads) t.join();
  int loaded = 0;
  for (const auto& st : status) loaded += st == "OK";
  // A session may be turned away while another loads, so one success is enough; the row counts
  // below must hold however many succeeded.
  EXPECT_GE(loaded, 1);
  // Whoever came last rebuilt the day: one master row, one record, its three sales.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria_master]"), std::vector<std::string>{"1"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria]"), std::vector<std::string>{"1"});
  // Loads that added to each other instead of replacing the day would leave more, up to 12 after
  // four.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria_5_1]"), std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace kvr
