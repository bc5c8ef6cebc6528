// Two clerks, each with a session and a connection of his own, creating a
// company's first payroll run (and first settlement) at the same moment:
// both are stored with numbers 1 and 2 and neither is told of the
// database's deadlock, whichever inserts the counter's row first.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/web/HeadlessDriver.h"
#include "payroll/PayrollEmployeesStandIn.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/formPayrollChecks.h"
#include "payroll/formPayrollSettlements.h"

namespace kvr {
namespace {

using namespace web;
using namespace payroll_testing;

class PayrollNumberingConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterEmployeesStandIn();
    rows.Company();
    for (const char* f : {"frmPayrollChecksQuery", "frmPayrollChecksEdit", "frmPayrollSettlementsQuery",
                          "frmPayrollSettlementsEdit"})
      kit.Letters(f, "AEIDVRX");
  }
  // Rounds of two first numbers at once from the list `TList`: the numbers
  // stored in `table`, and every error a clerk was shown.
  template <class TList>
  void FirstNumbersAtOnce(const std::string& table) {
    constexpr int kRounds = 4;
    HeadlessDriver clerks[2] = {HeadlessDriver(kit), HeadlessDriver(kit)};
    for (auto& d : clerks) kit.OpenList<TList>(d);
    for (int round = 0; round < kRounds; ++round) {
      kit.Exec("DELETE FROM *database*.[next_numbers]");
      kit.Exec("DELETE FROM *database*.[" + table + "]");
      std::latch start(2);
      std::string shown[2];
      std::vector<std::thread> threads;
      for (int k = 0; k < 2; ++k)
        threads.emplace_back([&, k] {
          start.arrive_and_wait();
          const EventAnswer a = clerks[k].Fire("gridDataQuery", "btn", "add");
          if (a.Status != 200) shown[k] += a.Error;
          for (const auto& n : a.Notifications)
            if (n.Kind == NotifyKind::Error) shown[k] += n.Text;
          if (const auto* dialog = clerks[k].App().Dialog()) shown[k] += dialog->Text;
        });
      for (auto& t : threads) t.join();
      for (const auto& s : shown) EXPECT_EQ(s, "") << table << " round " << round;
      EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[" + table + "] WHERE [Company]='c1' ORDER BY [Number]"),
                (Rows{"1", "2"}))
          << table << " round " << round;
      EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[next_numbers]"), Rows{"1"}) << table << " round " << round;
      for (auto& d : clerks) {
        d.App().CloseDialog();
        EXPECT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
      }
    }
  }
  testkit::TFormsTestKit kit;
  TPayrollRows rows{kit};
};

TEST_F(PayrollNumberingConcurrencyTest, TwoFirstRunsOfACompanyAtOnce) {
  FirstNumbersAtOnce<TfrmPayrollChecksQuery>("payroll_paychecks_master");
}

TEST_F(PayrollNumberingConcurrencyTest, TwoFirstSettlementsOfACompanyAtOnce) {
  FirstNumbersAtOnce<TfrmPayrollSettlementsQuery>("payroll_settlements_master");
}

}  // namespace
}  // namespace kvr
