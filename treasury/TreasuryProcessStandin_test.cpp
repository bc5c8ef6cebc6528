// The process server's stand-in, one cycle at a time, on the kit's
// databases: an approved collection becomes 70 and pays its invoice in
// part, a second one pays it off; a foreign payment counts at its rate; a
// credit-note line applies to the credit note too; a cancellation request
// becomes 75 and takes the amounts back; drafts are left alone.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/TempDir.h"
#include "treasury/TreasuryTestFixture.h"

namespace kvr::treasurytest {
namespace {

class TreasuryProcessStandinTest : public TreasuryTest {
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
  // One cycle of the stand-in; its output on failure.
  void Once() {
    const std::string out = dir.Dir() + "standin.out";
    const std::string cmd = "'" + FStandin + "' --db-ini '" + dir.Dir() + "db.ini' --server-id t1 --temp-dir '" +
                            dir.Dir() + "temp' --once > '" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    EXPECT_EQ(rc, 0) << std::string(std::istreambuf_iterator<char>(in), {});
  }
  Rows Paid(const std::string& id) {
    return Exact("SELECT [Treasury_Paid_Payments],[Treasury_Paid_Off],[Treasury_Paid_Off_Id],[Treasury_Paid] FROM "
                 "*database*.[purchases_sales_master] WHERE [Id]='" + id + "'");
  }
  testing::TempDir dir;
  std::string FStandin;
};

TEST_F(TreasuryProcessStandinTest, ApprovedCollectionsPayTheirInvoiceAndACancellationTakesItBack) {
  Doc("si1", "SI", "cli1", "1000");
  Treasury("c1", "TrCo", 10, "cli1");
  Line("c1", 1, "si1", "600");
  Treasury("c0", "TrCo", 0, "cli1");  // a draft: left as it is
  Line("c0", 1, "si1", "50");
  Once();
  EXPECT_EQ(StatusOf("c1"), "70");
  EXPECT_EQ(StatusOf("c0"), "0");
  EXPECT_EQ(Paid("si1"), Rows{"600|0||0"});
  // A second cycle finds nothing more to do: the amount counts once.
  Once();
  EXPECT_EQ(Paid("si1"), Rows{"600|0||0"});
  // The rest of it pays the invoice off.
  Treasury("c2", "TrCo", 10, "cli1");
  Line("c2", 1, "si1", "400");
  Once();
  EXPECT_EQ(StatusOf("c2"), "70");
  EXPECT_EQ(Paid("si1"), Rows{"1000|1|c2|1"});
  // The cancellation the editor asked of a processed one.
  kit.Exec("UPDATE *database*.[treasury_master] SET [Status]=15 WHERE [Id]='c2'");
  Once();
  EXPECT_EQ(StatusOf("c2"), "75");
  EXPECT_EQ(Paid("si1"), Rows{"600|0||0"});
}

TEST_F(TreasuryProcessStandinTest, AForeignPaymentCountsAtItsRateAndACreditNoteLineAppliesToBoth) {
  Doc("pi1", "PI", "pro1", "5000");
  Doc("pi2", "PI", "pro1", "1000");
  Doc("pc2", "PC", "pro1", "300");
  Treasury("p1", "TrPa", 10, "pro1", "usd", "20");
  Line("p1", 1, "pi1", "100");  // 100 dollars at 20: 2,000.00 of a peso invoice
  Treasury("p2", "TrPa", 10, "pro1");
  Line("p2", 1, "pi2", "300", 1, "pc2");
  Once();
  EXPECT_EQ(StatusOf("p1"), "70");
  EXPECT_EQ(Paid("pi1"), Rows{"2000|0||0"});
  EXPECT_EQ(Paid("pi2"), Rows{"300|0||0"});
  EXPECT_EQ(Paid("pc2"), Rows{"300|1|p2|1"});
}

}  // namespace
}  // namespace kvr::treasurytest
