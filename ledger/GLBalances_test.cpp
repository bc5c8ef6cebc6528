// The trial balance by period on the forms kit (SQLite and the test
// MariaDB): journals posted by the process server's stand-in read back per
// account for a period, with the opening, movements and closing on the
// side of each account's nature, limited to an account range compared as
// text; another company's and other years' balances stay out.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ledger/GLJournalsTestFixture.h"
#include "ledger/formBalances.h"
#include "core/foundation/KVR.DateTime.h"
#include "tests/TempDir.h"

namespace kvr::ledgertest {
namespace {

class GLBalancesTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    if (IsSkipped()) return;
    kit.Letters("frmBalances", "AX");
    kit.Exec("UPDATE *database*.[gl_accounts] SET [Creditor]=1 WHERE [Id] IN ('a2','a4')");
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary]) VALUES "
             "('a5','c1','21000','Impuestos',0)");
  }
  // A balance row of type "CO" with debits and credits in the periods given
  // ("03:100:0").
  void Balance(const std::string& id, const std::string& company, int year, const std::string& account,
               std::initializer_list<const char*> periods) {
    std::string cols, vals;
    for (const char* p : periods) {
      const std::string t = p, mm = t.substr(0, 2);
      const size_t a = t.find(':', 3);
      cols += ",[Debits" + mm + "],[Credits" + mm + "]";
      vals += "," + t.substr(3, a - 3) + "," + t.substr(a + 1);
    }
    kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
             "[Business_Unit]" + cols + ") VALUES ('" + id + "','" + company + "'," + std::to_string(year) +
             ",'CO','" + account + "','','led1',''" + vals + ")");
  }
  // The trial balance's rows: account number and the six figures.
  Rows Apply(TfrmBalances& f, const std::string& year, const std::string& month, const std::string& from = "",
             const std::string& to = "") {
    d.Set("cboYear", year);
    d.Set("cboMonth", month);
    d.Set("ediAcctFrom", from);
    d.Set("ediAcctTo", to);
    Fire("btnTrialBalanceView", "click");
    EXPECT_EQ(f.vMonth, month);
    Rows out;
    for (f.dataset0.First(); !f.dataset0.Eof(); f.dataset0.Next()) {
      std::string r = f.dataset0.FieldByName("Account_Number").AsString();
      for (const char* c : {"Month_Begin_Debits", "Month_Begin_Credits", "Month_Debits", "Month_Credits",
                            "Month_End_Debits", "Month_End_Credits"})
        r += "|" + TKVRMoney4::FromDouble(std::atof(f.dataset0.FieldByName(c).AsString().c_str())).ToString(2);
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(GLBalancesTest, TheTrialBalanceOfAPeriodByAccount) {
  // Caja: debtor; Ventas: creditor with 1,000 in 00 and a 300 debit in 01;
  // Acreedores: creditor; 21000 (debtor, with a credit) lies within "2" to
  // "3" as text.
  // The year list runs from next year down: this year's balances and last
  // year's.
  const int year = TKVRDateTime::Now().Year;
  Balance("g1", "c1", year, "a1", {"00:500:0", "01:0:700", "13:7:0"});
  Balance("g2", "c1", year, "a2", {"00:0:1000", "01:300:0"});
  Balance("g3", "c1", year, "a4", {"01:400:0"});
  Balance("g5", "c1", year, "a5", {"02:0:50"});
  Balance("g9", "c1", year - 1, "a1", {"01:999:0"});
  Balance("gx", "c2", year, "ax", {"01:999:0"});
  auto& f = kit.OpenList<TfrmBalances>(d);
  struct Case {
    const char *Name, *Month, *From, *To;
    Rows Want;
  } cases[] = {
      {"opening period", "00", "", "", {"101.01|0.00|0.00|500.00|0.00|500.00|0.00",
                                        "205.01|0.00|0.00|0.00|0.00|0.00|0.00",
                                        "21000|0.00|0.00|0.00|0.00|0.00|0.00",
                                        "401.01|0.00|0.00|0.00|1000.00|0.00|1000.00"}},
      {"period 01: a debtor gone negative, a creditor after a debit", "01", "", "",
       {"101.01|500.00|0.00|0.00|700.00|-200.00|0.00", "205.01|0.00|0.00|400.00|0.00|0.00|-400.00",
        "21000|0.00|0.00|0.00|0.00|0.00|0.00", "401.01|0.00|1000.00|300.00|0.00|0.00|700.00"}},
      {"period 13 opens with 00 to 12", "13", "", "",
       {"101.01|-200.00|0.00|7.00|0.00|-193.00|0.00", "205.01|0.00|-400.00|0.00|0.00|0.00|-400.00",
        "21000|-50.00|0.00|0.00|0.00|-50.00|0.00", "401.01|0.00|700.00|0.00|0.00|0.00|700.00"}},
      {"range 2 to 3 as text", "02", "2", "3",
       {"205.01|0.00|-400.00|0.00|0.00|0.00|-400.00", "21000|0.00|0.00|0.00|50.00|-50.00|0.00"}},
      {"one empty bound is no range", "02", "2", "", {"101.01|-200.00|0.00|0.00|0.00|-200.00|0.00",
                                                       "205.01|0.00|-400.00|0.00|0.00|0.00|-400.00",
                                                       "21000|0.00|0.00|0.00|50.00|-50.00|0.00",
                                                       "401.01|0.00|700.00|0.00|0.00|0.00|700.00"}},
      // Compared as text, "2'..." sorts before "205.01": a value, not a condition.
      {"a quote in a bound is a value", "02", "2' OR '1'='1", "3",
       {"205.01|0.00|-400.00|0.00|0.00|0.00|-400.00", "21000|0.00|0.00|0.00|50.00|-50.00|0.00"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Apply(f, std::to_string(year), c.Month, c.From, c.To), c.Want) << c.Name;
  EXPECT_EQ(Apply(f, std::to_string(year - 1), "01"), Rows{"101.01|0.00|0.00|999.00|0.00|999.00|0.00"});
}

// The balances the stand-in posts are the ones the form reads.
TEST_F(GLBalancesTest, PostedJournalsShowInTheTrialBalance) {
  const char* standin = std::getenv("KVR_PROCESS_STANDIN");
  ASSERT_TRUE(standin && *standin);
  testing::TempDir dir;
  kit.WriteDbIni(dir.Dir() + "db.ini");
  kit.Exec("INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
           "VALUES ('e1','Kit','" + kit.EntityDatabase() + "',0)");
  const std::string year = std::to_string(TKVRDateTime::Now().Year);
  kit.Exec("INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month],[Status]) VALUES "
           "('bnow','c1',9,'" + year + "','03',0)");
  kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
           "('pnow','c1','" + year + "','03',0)");
  Journal("j1", 10, "bnow", "", "1");
  Line("j1", 1, "250.5", "0");
  Line("j1", 2, "0", "250.5", "mxn", "1", "STD", "a2");
  const std::string cmd = std::string("'") + standin + "' --db-ini '" + dir.Dir() + "db.ini' --server-id t1 --once > '" +
                          dir.Dir() + "out' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto& f = kit.OpenList<TfrmBalances>(d);
  EXPECT_EQ(Apply(f, year, "03"), (Rows{"101.01|0.00|0.00|250.50|0.00|250.50|0.00",
                                          "401.01|0.00|0.00|0.00|250.50|0.00|250.50"}));
  EXPECT_EQ(Apply(f, year, "04"), (Rows{"101.01|250.50|0.00|0.00|0.00|250.50|0.00",
                                          "401.01|0.00|250.50|0.00|0.00|0.00|250.50"}));
}

}  // namespace
}  // namespace kvr::ledgertest
