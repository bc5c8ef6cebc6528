// Sixteen browser sessions, each with a connection of its own, create a
// payment of one company at the same moment: sixteen numbers, one each, one
// counter row, and the collections' counter untouched.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

#include "core/data/KVR.Dataset.h"
#include "core/forms/formMainMenu.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "treasury/formTreasuryEdit.h"
#include "treasury/formTreasuryQuery.h"

namespace kvr {
namespace {

TEST(TreasuryConcurrency, SixteenSessionsCreatingPaymentsAtOnceGetSixteenNumbers) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Letters("frmTreasuryQueryTrPa", "AEI");
  kit.Letters("frmTreasuryEditTrPa", "AEI");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    auto& list = app.CreateForm<TfrmTreasuryQuery>();
    ApplyMenuFormSettings(list, FindMenuDispatchRow("frmPaymentsQueryTrPa")->Settings);
    return list;
  };
  constexpr int kSessions = 16;
  std::vector<std::string> numbers(kSessions), failures(kSessions);
  std::latch ready(kSessions);
  auto create = [&](int k) {
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    ready.arrive_and_wait();
    const auto a = d.Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
    if (a.Status != 200 || !f) {
      failures[k] = "no editor: " + a.Error;
      return;
    }
    for (const auto& n : a.Notifications) failures[k] += n.Text;
    numbers[k] = FieldText(f->dataset1, "Number");
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k) threads.emplace_back(create, k);
  for (auto& t : threads) t.join();
  std::set<std::string> distinct;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(failures[k], "") << "session " << k;
    distinct.insert(numbers[k]);
  }
  std::set<std::string> expected;
  for (int n = 1; n <= kSessions; ++n) expected.insert(std::to_string(n));
  EXPECT_EQ(distinct, expected);
  EXPECT_EQ(kit.Rows("SELECT [Company],[Treasury_Payment],COALESCE([Treasury_Collect],0) FROM "
                     "*database*.[next_numbers]"),
            std::vector<std::string>{"c1|16|0"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*), COUNT(DISTINCT [Number]) FROM *database*.[treasury_master] WHERE "
                     "[Type_Code]='TrPa'"),
            std::vector<std::string>{"16|16"});
}

}  // namespace
}  // namespace kvr
