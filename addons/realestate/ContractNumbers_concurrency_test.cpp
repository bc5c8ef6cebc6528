// Eight sessions, each with its own connection, putting eight contracts to
// signature at the same moment: eight different numbers after the largest
// of every company.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addons/realestate/KVRContractNumbering.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {
using namespace realestate;

TEST(ContractNumbersConcurrency, EightSessionsTakeEightNumbers) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  constexpr int kSessions = 8;
  kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato]) VALUES ('other','c2',40)");
  for (int k = 0; k < kSessions; ++k)
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato]) VALUES ('k" +
             std::to_string(k) + "','c1',0)");
  std::string answers[kSessions];
  std::int64_t numbers[kSessions] = {};
  std::latch start(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      web::HeadlessDriver own(kit);
      own.NewSession();
      auto& s = kit.Data(own.App()).KVRUserSession();
      start.arrive_and_wait();
      answers[k] = TakeContractNumber(s, "k" + std::to_string(k), numbers[k]);
    });
  for (auto& t : threads) t.join();
  std::set<std::int64_t> taken;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(answers[k], "OK") << k;
    taken.insert(numbers[k]);
  }
  EXPECT_EQ(taken.size(), static_cast<size_t>(kSessions));
  EXPECT_EQ(*taken.begin(), 41);
  EXPECT_EQ(*taken.rbegin(), 48);
  const auto stored = kit.Rows("SELECT [Numero_Contrato] FROM *database*.[xx_contratos] WHERE [Company]='c1'");
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), static_cast<size_t>(kSessions));
  // A contract numbered before keeps its number; an unknown one gets none.
  std::int64_t n = 0;
  EXPECT_EQ(TakeContractNumber(kit.Session(), "k0", n), "OK");
  EXPECT_EQ(n, numbers[0]);
  EXPECT_EQ(TakeContractNumber(kit.Session(), "nope", n), "OK");
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace kvr
