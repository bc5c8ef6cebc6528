// The process server's stand-in posting approved journals into the period
// balances, one cycle at a time, on SQLite and the test MariaDB: the rows
// each line reaches and their sums, the journals it refuses (nothing
// written), a failure halfway that leaves everything as it was, and the
// accounting invariants over many random balanced journals.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "ledger/GLJournalsTestFixture.h"
#include "tests/TempDir.h"

namespace kvr::ledgertest {
namespace {

class GLPostingTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the setup
    // would carry on with a kit that is not ready.
    if (IsSkipped()) return;
    const char* standin = std::getenv("KVR_PROCESS_STANDIN");
    // A missing or empty variable fails the test rather than skipping it. The null check comes
    // first because a std::string must not be built from a null pointer.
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
    // std::system waits for the command to end, so the tables can be read as soon as Once returns.
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    // The captured output, errors included, becomes the failure message. The exit code must be 0
    // even in cycles that refuse or fail a journal.
    EXPECT_EQ(rc, 0) << std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A line with its auxiliaries ("" for none), units and reporting amounts.
  void Posting(const std::string& journal, int line, const std::string& account, const std::string& debit,
               const std::string& credit, const std::string& contact = "", const std::string& item = "",
               const std::string& unit = "", const std::string& aux1 = "", const std::string& units = "0",
               const std::string& repDebit = "0", const std::string& repCredit = "0") {
    // An empty argument is stored as NULL, not as an empty string, so "no contact" is a missing
    // value in the table.
    auto text = [](const std::string& v) { return v.empty() ? std::string("NULL") : "'" + v + "'"; };
    kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
             "[Credit],[Contact],[Item],[Business_Unit],[Auxiliary1],[Units],[Reporting_Debit],[Reporting_Credit]) "
             "VALUES ('" + journal + "l" + std::to_string(line) + "','" + journal + "','c1'," +
             std::to_string(line) + ",'" + account + "'," + debit + "," + credit + "," + text(contact) + "," +
             text(item) + "," + text(unit) + "," + text(aux1) + "," + units + "," + repDebit + "," + repCredit + ")");
  }
  // The argument is the two-digit suffix of the period's columns: "03" reads Units03, Debits03 and
  // so on. Rows of 2030 that moved only in other periods are returned too, with those columns
  // empty.
  Rows Balances(const std::string& mm) {
    return Amounts("SELECT [Type],[Account],[Auxiliary],[Ledger],[Business_Unit],[Units" + mm + "],[Debits" + mm +
                   "],[Credits" + mm + "],[Debits_Reporting" + mm + "],[Credits_Reporting" + mm +
                   "] FROM *database*.[gl_balances] WHERE [Company]='c1' AND [Year]=2030 "
                   "ORDER BY [Type],[Account],[Auxiliary],[Business_Unit]");
  }
  Rows Header(const std::string& id) {
    return kit.Rows("SELECT [Status],[Last_Status] FROM *database*.[gl_journals_master] WHERE [Id]='" + id + "'");
  }
  testing::TempDir dir;
  std::string FStandin;
};

TEST_F(GLPostingTest, EachLineReachesItsAccountAndAuxiliaryRowsOfItsPeriod) {
  // Status 10 is what a cycle picks up; it leaves 70 on a posted journal and 9 on a refused one.
  Journal("j1", 10, "b03", "", "1");
  // One line feeds several balance rows: its account (CO) and one for each auxiliary it names,
  // here contact (CT), business unit (BU) and first auxiliary (A1).
  Posting("j1", 1, "a1", "100.25", "0", "ct1", "", "bu1", "x1", "2", "5.01", "0");
  Posting("j1", 2, "a2", "0", "100.25", "", "it1", "bu1", "", "0", "0", "5.01");
  // A second journal of the same period adds into the same rows; one of the
  // opening period goes to its own columns.
  Journal("j2", 10, "b03", "", "2");
  // Adds 10 to a1's CO, CT and BU rows: 100.25 + 10 = 110.25. It names no first auxiliary, so the
  // A1 row of x1 stays at 100.25.
  Posting("j2", 1, "a1", "10", "0", "ct1", "", "bu1");
  Posting("j2", 2, "a2", "0", "10", "", "it1", "bu1");
  Journal("j3", 10, "b00", "", "3");
  // With no business unit, the line gets a CO row of its own, apart from a1's row for bu1.
  Posting("j3", 1, "a1", "50", "0");
  Posting("j3", 2, "a4", "0", "50");
  Journal("j4", 0, "b03", "", "4");  // a draft stays as it is
  Posting("j4", 1, "a1", "1", "0");
  Posting("j4", 2, "a2", "0", "1");
  Once();
  // The CO rows with nothing after the ledger come from j3: they exist for period 00, and their
  // period 03 columns are still NULL.
  EXPECT_EQ(Balances("03"), (Rows{"A1|a1|x1|led1|bu1|2|100.25|0|5.01|0", "BU|a1|bu1|led1|bu1|2|110.25|0|5.01|0",
                                  "BU|a2|bu1|led1|bu1|0|0|110.25|0|5.01", "CO|a1||led1||||||",
                                  "CO|a1||led1|bu1|2|110.25|0|5.01|0", "CO|a2||led1|bu1|0|0|110.25|0|5.01",
                                  "CO|a4||led1||||||", "CT|a1|ct1|led1|bu1|2|110.25|0|5.01|0",
                                  "IT|a2|it1|led1|bu1|0|0|110.25|0|5.01"}));
  EXPECT_EQ(Amounts("SELECT [Account],[Debits00],[Credits00] FROM *database*.[gl_balances] WHERE [Type]='CO' AND "
                    "[Debits00] IS NOT NULL ORDER BY [Account]"),
            (Rows{"a1|50|0", "a4|0|50"}));
  for (const char* j : {"j1", "j2", "j3"}) EXPECT_EQ(Header(j), Rows{"70|OK"}) << j;
  // Posting also stamps each line with the year, month and status; these were not set when the
  // line was inserted.
  EXPECT_EQ(Lines("j1", "[Line],[YEAR],[MONTH],[Status]"), (Rows{"1|2030|3|70", "2|2030|3|70"}));
  EXPECT_EQ(Lines("j3", "[Line],[YEAR],[MONTH],[Status]"), (Rows{"1|2030|0|70", "2|2030|0|70"}));
  EXPECT_EQ(Header("j4"), Rows{"0|"});
  EXPECT_EQ(Lines("j4", "[Line],[Status]"), (Rows{"1|", "2|"}));
  // A second cycle finds nothing to post.
  const Rows before = Balances("03");
  Once();
  EXPECT_EQ(Balances("03"), before);
}

TEST_F(GLPostingTest, WhatCannotBePostedEndsAt9WithItsReasonAndNothingWritten) {
  // The first case is off by one ten-thousandth (100.0001 against 100), so the balance check must
  // compare four decimals and not round to cents.
  struct Case {
    const char* Id;
    const char* Batch;
    const char* Debit;
    const char* Credit;
    const char* Reason;
  } cases[] = {
      {"un", "b03", "100.0001", "100", "Error: La póliza no cuadra: Cargos 100.0001, Abonos 100.0000"},
      {"nb", "", "10", "10", "Error: La póliza no tiene lote"},
      {"cl", "b04", "10", "10", "Error: El periodo 2030-04 no está abierto"},
      {"ub", "bx", "10", "10", "Error: La póliza no tiene lote"},  // another company's batch
  };
  int n = 0;
  for (const auto& c : cases) {
    Journal(c.Id, 10, c.Batch, "", std::to_string(++n));
    Posting(c.Id, 1, "a1", c.Debit, "0");
    Posting(c.Id, 2, "a2", "0", c.Credit);
  }
  Journal("empty", 10, "b03", "", "9");  // no lines at all
  // One cycle takes all five journals, so a refusal must not keep the ones after it from being
  // handled.
  Once();
  for (const auto& c : cases) {
    EXPECT_EQ(Header(c.Id), Rows{std::string("9|") + c.Reason}) << c.Id;
    // A refusal marks the header only: year and status on the lines stay empty.
    EXPECT_EQ(Lines(c.Id, "[Line],[YEAR],[Status]"), (Rows{"1||", "2||"})) << c.Id;
  }
  // Only the status is compared here; the wording of the reason is left open.
  EXPECT_EQ(Header("empty")[0].substr(0, 2), "9|");
  // Not even rows with zero amounts may be left behind by a refused journal.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_balances]"), Rows{"0"});
}

TEST_F(GLPostingTest, AFailureHalfwayLeavesBalancesAndStatusesAsTheyWere) {
  Journal("j1", 10, "b03", "", "1");
  Posting("j1", 1, "a1", "70", "0", "ct1");
  Posting("j1", 2, "a2", "0", "70");
  // Posts j1 first, so that there are real balances the failed cycle could damage.
  Once();
  const Rows before = Balances("03");
  Journal("j2", 10, "b03", "", "2");
  Posting("j2", 1, "a1", "30", "0", "ct1");
  Posting("j2", 2, "a2", "0", "30");
  // The balances out of reach: the header and lines are marked, then the
  // first balance statement fails in the same transaction.
  const bool mysql = std::getenv("KVR_TEST_PROVIDER") && std::string(std::getenv("KVR_TEST_PROVIDER")) == "MYSQL";
  // SQLite takes only a bare table name after RENAME TO, while MariaDB accepts one qualified with
  // its database.
  kit.Exec(std::string("ALTER TABLE *database*.[gl_balances] RENAME TO ") +
           (mysql ? "*database*.[gl_balances_off]" : "[gl_balances_off]"));
  Once();
  // The table must be back before the checks, because Balances reads it by its usual name.
  kit.Exec(std::string("ALTER TABLE *database*.[gl_balances_off] RENAME TO ") +
           (mysql ? "*database*.[gl_balances]" : "[gl_balances]"));
  // The journal is back at 10, not at 9: a technical failure is not a refusal, so the next cycle
  // can take it again.
  EXPECT_EQ(Header("j2"), Rows{"10|"});
  EXPECT_EQ(Lines("j2", "[Line],[YEAR],[Status]"), (Rows{"1||", "2||"}));
  EXPECT_EQ(Balances("03"), before);
  // The next cycle posts it.
  Once();
  EXPECT_EQ(Header("j2"), Rows{"70|OK"});
  // 70 from j1 plus 30 from j2. Anything left over from the failed attempt would push the sum
  // above 100.
  EXPECT_EQ(Amounts("SELECT [Debits03] FROM *database*.[gl_balances] WHERE [Type]='CT'"), Rows{"100"});
}

TEST_F(GLPostingTest, RandomBalancedJournalsKeepEveryPeriodBalancedAndMatchTheirLines) {
  // Opens every period first, because journals in a closed one such as b04's would be refused and
  // the count of 500 below would not be reached.
  kit.Exec("UPDATE *database*.[gl_open_periods] SET [Closed]=0");
  const char* batches[] = {"b00", "b03", "b04", "b13"};
  const char* accounts[] = {"a1", "a2", "a4"};
  // The fixed seed gives the same numbers, and so the same journals, on every run, which makes a
  // failure repeatable.
  std::mt19937 rnd(49);
  std::string journals, lines;
  int lineNo = 0;
  for (int j = 1; j <= 500; ++j) {
    const std::string id = "r" + std::to_string(j);
    journals += std::string(journals.empty() ? "" : ",") + "('" + id + "','c1'," + std::to_string(j) +
                ",10,'led1','" + batches[rnd() % 4] + "')";
    // Two to four debits in cents, one credit line carrying their sum.
    long total = 0;
    const int count = 2 + static_cast<int>(rnd() % 3);
    for (int l = 1; l <= count + 1; ++l) {
      const long cents = l <= count ? 1 + static_cast<long>(rnd() % 100000) : total;
      total += l <= count ? cents : 0;
      // Adding 100 and dropping the first digit keeps the leading zero of the cents: 1205 gives
      // "12" and "105", hence 12.05.
      const std::string amount = std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
      lines += std::string(lines.empty() ? "" : ",") + "('" + id + "l" + std::to_string(l) + "','" + id +
               "','c1'," + std::to_string(l) + ",'" + accounts[rnd() % 3] + "'," +
               (l <= count ? amount + ",0" : "0," + amount) + ")";
      ++lineNo;
    }
    // Rows are sent in groups of 100 journals. The number of journals has to stay a multiple of
    // 100, or the last group would never be inserted.
    if (j % 100 == 0) {
      kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status],[Ledger],[Id_Batch]) "
               "VALUES " + journals);
      kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
               "[Credit]) VALUES " + lines);
      journals.clear();
      lines.clear();
    }
  }
  Once();
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_master] WHERE [Status]=70"), Rows{"500"});
  // Covers all fourteen periods, though the batches use only four; in the others both sums fall
  // back to 0 and still agree.
  for (int p = 0; p <= 13; ++p) {
    const std::string mm = std::string(p < 10 ? "0" : "") + std::to_string(p);
    // Debits equal credits over the accounts' rows of every period ...
    const Rows sums = Amounts("SELECT COALESCE(SUM([Debits" + mm + "]),0), COALESCE(SUM([Credits" + mm +
                              "]),0) FROM *database*.[gl_balances] WHERE [Type]='CO'");
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(sums[0].substr(0, sums[0].find('|')), sums[0].substr(sums[0].find('|') + 1)) << mm;
    // ... and each account's period movement is the sum of its posted lines,
    // so that the opening of a period plus its movements is its closing.
    EXPECT_EQ(Amounts("SELECT [Account], COALESCE([Debits" + mm + "],0), COALESCE([Credits" + mm +
                      "],0) FROM *database*.[gl_balances] WHERE [Type]='CO' AND ([Debits" + mm +
                      "] IS NOT NULL) ORDER BY [Account]"),
              Amounts("SELECT [Account], SUM([Debit]), SUM([Credit]) FROM *database*.[gl_journals_detail] WHERE "
                      "[Status]=70 AND [MONTH]=" + std::to_string(p) + " GROUP BY [Account] ORDER BY [Account]"))
        << mm;
  }
}

}  // namespace
}  // namespace kvr::ledgertest
