// Sixteen browser sessions, each with a connection of its own, create a
// payment of one company at the same moment: sixteen numbers, one each, one
// counter row, and the collections' counter untouched. Eight sessions
// confirm the approval of one draft transfer at the same moment: one set of
// account lines, the transfer approved once. Eight sessions confirm the
// adjustment of one statement line at the same moment: one adjustment.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Money.h"
#include "core/forms/formMainMenu.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "treasury/KVRTreasuryForms.h"
#include "treasury/formBanksTransactionsEdit.h"
#include "treasury/formBanksTransactionsQuery.h"
#include "treasury/formTreasuryBankStatementClearing.h"
#include "treasury/formTreasuryEdit.h"
#include "treasury/formTreasuryQuery.h"

namespace kvr {
namespace {

// Each session loads its list first and then waits at the latch, so the sixteen adds reach the
// numbering together. The threads only record what they got; the expectations run on the main
// thread after the joins.
TEST(TreasuryConcurrency, SixteenSessionsCreatingPaymentsAtOnceGetSixteenNumbers) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Letters("frmTreasuryQueryTrPa", "AEI");
  kit.Letters("frmTreasuryEditTrPa", "AEI");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    auto& list = app.CreateForm<TfrmTreasuryQuery>();
    // The list class is shared, so the settings of the menu row are applied here to make it the
    // payments' list.
    ApplyMenuFormSettings(list, FindMenuDispatchRow("frmPaymentsQueryTrPa")->Settings);
    return list;
  };
  constexpr int kSessions = 16;
  // Both vectors get their full size before a thread starts, and session k writes only element k.
  // That is why no lock is needed; growing them inside the lambda would be a data race.
  std::vector<std::string> numbers(kSessions), failures(kSessions);
  std::latch ready(kSessions);
  auto create = [&](int k) {
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    // The latch opens once all sixteen have arrived. No branch above this line leaves the lambda,
    // so no session is left waiting for one that gave up.
    ready.arrive_and_wait();
    const auto a = d.Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
    if (a.Status != 200 || !f) {
      failures[k] = "no editor: " + a.Error;
      return;
    }
    // A reply can have status 200 and still carry a message, so the text of any notification makes
    // the session count as failed.
    for (const auto& n : a.Notifications) failures[k] += n.Text;
    numbers[k] = FieldText(f->dataset1, "Number");
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k) threads.emplace_back(create, k);
  for (auto& t : threads) t.join();
  // A set hides the order in which sessions were served but not a duplicate: if two sessions both
  // got 7, fifteen elements remain and the comparison with "1" to "16" fails. A skipped number
  // fails too, since 17 is not expected.
  std::set<std::string> distinct;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(failures[k], "") << "session " << k;
    distinct.insert(numbers[k]);
  }
  std::set<std::string> expected;
  for (int n = 1; n <= kSessions; ++n) expected.insert(std::to_string(n));
  EXPECT_EQ(distinct, expected);
  // The columns of a row are joined with "|", so "c1|16|0" is company c1, last payment number 16
  // and no collection number. A second counter row would make the vector longer and fail the
  // comparison.
  EXPECT_EQ(kit.Rows("SELECT [Company],[Treasury_Payment],COALESCE([Treasury_Collect],0) FROM "
                     "*database*.[next_numbers]"),
            std::vector<std::string>{"c1|16|0"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*), COUNT(DISTINCT [Number]) FROM *database*.[treasury_master] WHERE "
                     "[Type_Code]='TrPa'"),
            std::vector<std::string>{"16|16"});
}

TEST(TreasuryConcurrency, EightSessionsApprovingOneTransferAtOnceWriteOneSetOfLines) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterTreasuryForms();
  kit.Letters("frmBanksTransactionQuery", "AEV");
  kit.Letters("frmBankTransactionsEdit", "AEV");
  kit.Exec("INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description]) VALUES "
           "('a1','c1','Cheques'),('a2','c1','Inversión')");
  kit.Exec("INSERT INTO *database*.[treasury_transaction_types] ([Id],[Company],[Description],[Type]) VALUES "
           "('tr','c1','Traspaso','Transfer')");
  // A draft at status 0 that moves 100 from a1 to a2. The type's code "Transfer" makes the form
  // look up the origin as well as the destination, so both accounts are stored first.
  kit.Exec("INSERT INTO *database*.[bank_transaction_master] ([Id],[Company],[Number],[DateTime],"
           "[Treasury_Transaction_Type_Id],[Origin_Account],[Destination_Account],[Total_Amount],[Status]) VALUES "
           "('b1','c1',1,'2030-03-01 09:00:00','tr','a1','a2',100,0)");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmBanksTransactionsQuery>();
  };
  constexpr int kSessions = 8;
  std::vector<std::string> failures(kSessions);
  std::latch ready(kSessions);
  auto approve = [&](int k) {
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    d.Fire("gridDataQuery", "select", "b1");
    d.Fire("gridDataQuery", "btn", "edit");
    // This click only brings up the question. The lines are written by the confirmation, so the
    // latch stands between the two.
    const auto asked = d.Fire("btnToolBarApprove", "click");
    if (asked.Status != 200 || !dynamic_cast<TfrmBankTransactionsEdit*>(d.ActiveForm())) {
      failures[k] = "no approval asked: " + asked.Error;
      // A session that gives up still has to count itself off, or the other seven would wait at
      // the latch for ever and the test would hang instead of failing.
      ready.count_down();
      return;
    }
    ready.arrive_and_wait();
    // Only the reply's status is checked. The session that gets the header's lock first approves;
    // a later one reads status 10 and is told by a notification that the document can no longer be
    // changed, which is expected here.
    const auto a = d.Confirm(true);
    if (a.Status != 200) failures[k] = a.Error;
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k) threads.emplace_back(approve, k);
  for (auto& t : threads) t.join();
  for (int k = 0; k < kSessions; ++k) EXPECT_EQ(failures[k], "") << "session " << k;
  // One line for each account. A second session writing its own set would give a1, a1, a2, a2.
  EXPECT_EQ(kit.Rows("SELECT [Bank_account_id] FROM *database*.[bank_transaction_detail] ORDER BY [Bank_account_id]"),
            (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[bank_transaction_master]"), std::vector<std::string>{"10"});
}

TEST(TreasuryConcurrency, EightSessionsAdjustingOneStatementLineAtOnceBookOneAdjustment) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterTreasuryForms();
  kit.Letters("frmTreasuryBankStatementClearingQuery", "AE");
  kit.Letters("frmTreasuryBankStatementClearingEdit", "AE");
  kit.Exec("INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description]) VALUES ('a1','c1','Cheques')");
  kit.Exec("INSERT INTO *database*.[treasury_bank_statement] ([Id],[Company],[Bank_Account_Id],[DateTime],[Deposit],"
           "[Withdrawal],[Status]) VALUES ('s1','c1','a1','2030-03-01 09:00:00',100,0,0)");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmTreasuryBankStatementClearingQuery>();
  };
  constexpr int kSessions = 8;
  std::vector<std::string> failures(kSessions);
  std::latch ready(kSessions);
  auto adjust = [&](int k) {
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    // The path goes through two forms: the account a1 is opened from the list, then its statement
    // line s1 is chosen in the editor's own grid.
    d.Fire("gridDataQuery", "select", "a1");
    d.Fire("gridDataQuery", "btn", "edit");
    d.Page();
    d.Fire("gridStatement", "select", "s1");
    d.Fire("gridStatement", "btn", "edit");
    const auto asked = d.Fire("btnAdjust", "click");
    // The question appears as a dialog, so a reply with status 200 but no dialog counts as a
    // failure too.
    if (asked.Status != 200 || !d.App().Dialog()) {
      failures[k] = "no adjustment asked: " + asked.Error;
      ready.count_down();
      return;
    }
    ready.arrive_and_wait();
    const auto a = d.Confirm(true);
    if (a.Status != 200) failures[k] = a.Error;
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k) threads.emplace_back(adjust, k);
  for (auto& t : threads) t.join();
  for (int k = 0; k < kSessions; ++k) EXPECT_EQ(failures[k], "") << "session " << k;
  const auto links = kit.Rows("SELECT [purchases_sales_id],[Clearing_Amount] FROM "
                              "*database*.[treasury_bank_statement_link] WHERE [Treasury_Bank_Statement_Id]='s1'");
  // An assertion that stops the test, because the next lines read links[0].
  ASSERT_EQ(links.size(), 1u);
  // "Adjusted|" is nine characters long, so the first nine are the marker with its separator and
  // the amount starts at index 9.
  EXPECT_EQ(links[0].substr(0, 9), "Adjusted|");
  // The amount is parsed and printed again with two decimals, so the check does not depend on how
  // many decimals the database returns.
  EXPECT_EQ(TKVRMoney4::Parse(links[0].substr(9)).ToString(2), "100.00");
}

}  // namespace
}  // namespace kvr
