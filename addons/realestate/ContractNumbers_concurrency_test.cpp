// Sessions, each with its own connection, putting contracts to signature
// at the same moment: different numbers after the largest of every company,
// by the numbering step itself and through the contract editor's save.
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/KVRContractNumbering.h"
#include "addons/realestate/addon_brendal_formContratos.h"
#include "core/data/KVR.Dataset.h"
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
  // Numbering runs across companies: the 40 held by c2 is the largest, so the eight c1 contracts,
  // which start at 0 and count as not numbered, must get 41 to 48.
  kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato]) VALUES ('other','c2',40)");
  for (int k = 0; k < kSessions; ++k)
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato]) VALUES ('k" +
             std::to_string(k) + "','c1',0)");
  // Each thread writes just the slot at its own index, so these arrays need no lock; the main
  // thread reads them after the joins.
  std::string answers[kSessions];
  std::int64_t numbers[kSessions] = {};
  // The count must equal the number of threads: one arrival short, and arrive_and_wait would block
  // forever, and the joins with it.
  std::latch start(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      // Driver and session are built before the wait, so their set-up time does not spread the
      // numbering calls apart.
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
  // Eight distinct values from 41 to 48 leave no room for a gap: a duplicate shrinks the set, a
  // skipped number pushes the largest past 48.
  EXPECT_EQ(taken.size(), static_cast<size_t>(kSessions));
  EXPECT_EQ(*taken.begin(), 41);
  EXPECT_EQ(*taken.rbegin(), 48);
  const auto stored = kit.Rows("SELECT [Numero_Contrato] FROM *database*.[xx_contratos] WHERE [Company]='c1'");
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), static_cast<size_t>(kSessions));
  // A contract numbered before keeps its number; an unknown one gets none.
  std::int64_t n = 0;
  EXPECT_EQ(TakeContractNumber(kit.Session(), "k0", n), "OK");
  EXPECT_EQ(n, numbers[0]);
  // n still holds the number of k0 here, so the 0 afterwards shows that the call overwrites it
  // even when no contract matches.
  EXPECT_EQ(TakeContractNumber(kit.Session(), "nope", n), "OK");
  EXPECT_EQ(n, 0);
}

// The same through the contract editor: four users save their contracts
// "En Firma" at the same moment; each is numbered, no number twice.
TEST(ContractNumbersConcurrency, FourEditorsSavingAtOnceGetFourNumbers) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterAddonsForms();
  constexpr int kSessions = 4;
  for (const char* f : {"frmContratosQuery", "frmContratosEdit"}) kit.Letters(f, "AEID");
  kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato]) VALUES ('other','c2',7)");
  // Held by pointer so that a driver keeps its address when the vector grows; its form stays open
  // from this loop until its thread saves it.
  std::vector<std::unique_ptr<web::HeadlessDriver>> drivers;
  for (int k = 0; k < kSessions; ++k) {
    const std::string id = "k" + std::to_string(k);
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Status],[Status_contrato]) VALUES ('" + id +
             "','c1',0,'Borrador')");
    drivers.push_back(std::make_unique<web::HeadlessDriver>(kit));
    auto& d = *drivers.back();
    kit.OpenList<TfrmContratosQuery>(d);
    d.Fire("gridDataQuery", "select", id);
    d.Fire("gridDataQuery", "btn", "edit");
    // ASSERT returns from the test at once, so it has to stay ahead of the threads: destroying a
    // joinable std::thread ends the program.
    ASSERT_NE(dynamic_cast<TfrmContratosEdit*>(d.ActiveForm()), nullptr) << k;
    d.Set("cboStatusContrato", "En Firma");
  }
  std::latch start(kSessions);
  std::vector<std::thread> threads;
  std::string errors[kSessions];
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      start.arrive_and_wait();
      const auto a = drivers[k]->Fire("btnToolBarPost", "click");
      for (const auto& n : a.Notifications)
        if (n.Kind == web::NotifyKind::Error) errors[k] += n.Text;
    });
  for (auto& t : threads) t.join();
  for (int k = 0; k < kSessions; ++k) EXPECT_EQ(errors[k], "") << k;
  const auto stored = kit.Rows("SELECT [Numero_Contrato] FROM *database*.[xx_contratos] WHERE [Company]='c1' ORDER BY "
                               "[Numero_Contrato]");
  // Rows arrive in the column's numeric order, so 8 precedes 10; with 7 taken by c2, the four
  // saves must fill 8 to 11 without a gap.
  EXPECT_EQ(stored, (std::vector<std::string>{"8", "9", "10", "11"}));
}

}  // namespace
}  // namespace kvr
