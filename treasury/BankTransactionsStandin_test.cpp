// The process server's stand-in on approved bank transactions, one cycle at
// a time: each line takes its account's next line number and the balance
// carried from the account's last line, a transfer moves both accounts,
// two transactions approved together take consecutive lines per account in
// number order, drafts are left alone and a second cycle changes nothing.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/TempDir.h"
#include "treasury/TreasuryTestFixture.h"

namespace kvr::treasurytest {
namespace {

class BankTransactionsStandinTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    if (IsSkipped()) return;
    const char* standin = std::getenv("KVR_PROCESS_STANDIN");
    ASSERT_TRUE(standin && *standin);
    FStandin = standin;
    kit.WriteDbIni(dir.Dir() + "db.ini");
    kit.Exec("INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
             "VALUES ('e1','Kit','" + kit.EntityDatabase() + "',0)");
  }
  void Once() {
    const std::string out = dir.Dir() + "standin.out";
    const std::string cmd = "'" + FStandin + "' --db-ini '" + dir.Dir() + "db.ini' --server-id t1 --temp-dir '" +
                            dir.Dir() + "temp' --once > '" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    EXPECT_EQ(rc, 0) << std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A header at `status` with its lines ("account:D100" or "account:W100").
  void Transaction(const std::string& id, int number, int status, const std::string& when,
                   std::initializer_list<const char*> lines) {
    kit.Exec("INSERT INTO *database*.[bank_transaction_master] ([Id],[Company],[Number],[DateTime],[Status]) "
             "VALUES ('" + id + "','c1'," + std::to_string(number) + ",'" + when + "'," + std::to_string(status) +
             ")");
    int n = 0;
    for (const char* l : lines) {
      const std::string text = l;
      const std::string account = text.substr(0, text.find(':'));
      const bool deposit = text[text.find(':') + 1] == 'D';
      const std::string amount = text.substr(text.find(':') + 2);
      kit.Exec("INSERT INTO *database*.[bank_transaction_detail] ([Id],[Company],[Bank_Transaction_Id],"
               "[Bank_account_id],[Deposit],[Withdrawal]) VALUES ('" + id + "l" + std::to_string(++n) + "','c1','" +
               id + "','" + account + "'," + (deposit ? amount : "0") + "," + (deposit ? "0" : amount) + ")");
    }
  }
  Rows Statement(const std::string& account) {
    return Exact("SELECT [Line],[Beginning_Balance],[Deposit],[Withdrawal],[Ending_Balance],[Status],"
                 "[Bank_Transaction_Id] FROM *database*.[bank_transaction_detail] WHERE [Bank_account_id]='" +
                 account + "' AND [Line] IS NOT NULL ORDER BY [Line]");
  }
  std::string HeaderStatus(const std::string& id) {
    return kit.Rows("SELECT [Status] FROM *database*.[bank_transaction_master] WHERE [Id]='" + id + "'")[0];
  }
  testing::TempDir dir;
  std::string FStandin;
};

TEST_F(BankTransactionsStandinTest, RunningBalancesPerAccountInLineOrder) {
  Transaction("b1", 1, 10, "2030-03-01 09:00:00", {"toa1:D1000.5"});
  Once();
  EXPECT_EQ(Statement("toa1"), Rows{"1|0|1000.5|0|1000.5|70|b1"});
  EXPECT_EQ(HeaderStatus("b1"), "70");
  EXPECT_EQ(kit.Rows("SELECT [DateTime] FROM *database*.[bank_transaction_detail] WHERE [Id]='b1l1'")[0].substr(0, 16),
            "2030-03-01 09:00");
  // A transfer out of toa1 into toa2, and a draft left alone; then two
  // approved together, taken in number order.
  Transaction("b2", 2, 10, "2030-03-02 09:00:00", {"toa1:W300.25", "toa2:D300.25"});
  Transaction("b9", 9, 0, "2030-03-02 09:00:00", {"toa1:W1"});
  Transaction("b4", 4, 10, "2030-03-04 09:00:00", {"toa2:W0.25"});
  Transaction("b3", 3, 10, "2030-03-03 09:00:00", {"toa1:D50", "toa2:D10"});
  Once();
  EXPECT_EQ(Statement("toa1"), (Rows{"1|0|1000.5|0|1000.5|70|b1", "2|1000.5|0|300.25|700.25|70|b2",
                                     "3|700.25|50|0|750.25|70|b3"}));
  EXPECT_EQ(Statement("toa2"), (Rows{"1|0|300.25|0|300.25|70|b2", "2|300.25|10|0|310.25|70|b3",
                                     "3|310.25|0|0.25|310|70|b4"}));
  EXPECT_EQ(HeaderStatus("b9"), "0");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[bank_transaction_detail] WHERE [Id]='b9l1' AND [Line] IS NULL "
                     "AND [Status] IS NULL"),
            Rows{"1"});
  // Nothing more to do.
  const Rows before = Statement("toa2");
  Once();
  EXPECT_EQ(Statement("toa2"), before);
}

}  // namespace
}  // namespace kvr::treasurytest
