// The trial balance's calculations: the period figures on each side of an
// account's nature against hand computations, the month columns for every
// period against the same computation done by SQLite, and the reporting
// switch.
#include "ledger/KVRTrialBalanceRules.h"

#include "core/data/KVR.DBTypes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace kvr {
namespace {

// Uses EXPECT because a fatal ASSERT needs a function that returns void; a mistyped amount fails
// the test and shows its text.
TKVRMoney4 M(const char* text) {
  TKVRMoney4 m;
  EXPECT_TRUE(TKVRMoney4::TryParse(text, m)) << text;
  return m;
}

// The debtor row is followed through the year: 100.5 - 250.25 = -149.75 after period 2, less 1 in
// period 12 is -150.75, and plus 7 in period 13 is -143.75.
TEST(TrialBalanceRules, PeriodFiguresOnTheSideOfTheAccountsNature) {
  TGLBalancePeriods creditor;
  creditor.Credits[0] = M("1000");
  creditor.Debits[1] = M("300");
  TGLBalancePeriods debtor;
  debtor.Debits[0] = M("100.5");
  debtor.Credits[2] = M("250.25");
  debtor.Debits[13] = M("7");
  debtor.Credits[12] = M("1");
  struct Case {
    const char* Name;
    // Only a reference, so both rows must outlive the cases.
    const TGLBalancePeriods& Row;
    int Period;
    bool Creditor;
    TGLPeriodFigures Want;  // Debits, Credits, BeginDebits, BeginCredits, EndDebits, EndCredits
  } cases[] = {
      {"opening period: nothing before it", debtor, 0, false, {M("100.5"), {}, {}, {}, M("100.5"), {}}},
      {"creditor after a debit", creditor, 1, true, {M("300"), {}, {}, M("1000"), {}, M("700")}},
      {"creditor, opening period", creditor, 0, true, {{}, M("1000"), {}, {}, {}, M("1000")}},
      {"debtor with a credit balance keeps its sign", debtor, 2, false,
       {{}, M("250.25"), M("100.5"), {}, M("-149.75"), {}}},
      {"period 13 opens with 00 to 12", debtor, 13, false,
       {M("7"), {}, M("-150.75"), {}, M("-143.75"), {}}},
      {"outside the year: nothing", debtor, 14, false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GLPeriodFigures(c.Row, c.Period, c.Creditor), c.Want) << c.Name;
}

// The month columns of every period, evaluated by SQLite over one row whose
// period n holds debits n+1 and credits 2n (period 5 null), against the
// same sums by hand.
TEST(TrialBalanceRules, MonthColumnsOfEveryPeriodMatchAHandComputation) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // Both texts stay without their closing parenthesis until they are executed; the leading 1 fills
  // column x.
  std::string create = "CREATE TABLE gl_balances (x INT", insert = "INSERT INTO gl_balances VALUES (1";
  for (int p = 0; p <= 13; ++p) {
    create += ", Debits" + GLPeriodCode(p) + " NUMERIC, Credits" + GLPeriodCode(p) + " NUMERIC";
    // The NULL pair in period 5 proves that a missing amount counts as 0, both as the month itself
    // and within later openings.
    insert += p == 5 ? std::string(", NULL, NULL") : ", " + std::to_string(p + 1) + ", " + std::to_string(2 * p);
  }
  ASSERT_EQ(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, (insert + ")").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  for (int p = 0; p <= 13; ++p) {
    // For period 6 the earlier debits are 1+2+3+4+5 = 15 and the credits 0+2+4+6+8 = 20, so the
    // month opens at -5. With 7 debited and 12 credited it closes at -10.
    long d = 0, c = 0;
    for (int q = 0; q < p; ++q)
      if (q != 5) d += q + 1, c += 2 * q;
    const long md = p == 5 ? 0 : p + 1, mc = p == 5 ? 0 : 2 * p;
    // Values are compared by position, so this order must follow the column order of
    // GLMonthColumns, the four cumulative sides last.
    const std::string want = std::to_string(d - c) + "|" + GLPeriodCode(p) + "|" + std::to_string(md) + "|" +
                             std::to_string(mc) + "|" + std::to_string(d - c + md - mc) + "|" + std::to_string(d) +
                             "|" + std::to_string(c) + "|" + std::to_string(d + md) + "|" + std::to_string(c + mc);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT " + GLMonthColumns(p, true) + " FROM gl_balances";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    // The table holds one row, so one step reads the whole result.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::string got;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
      got += std::string(i ? "|" : "") + reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // Finalized in each round, since sqlite3_close refuses to close a connection that still has
    // open statements.
    sqlite3_finalize(st);
    EXPECT_EQ(got, want) << "period " << p;
    // The trial balance's own five are the first five.
    EXPECT_EQ(GLMonthColumns(p, true).rfind(GLMonthColumns(p, false), 0), 0u);
  }
  // A period outside the range gives no columns at all, not a partial list.
  EXPECT_EQ(GLMonthColumns(14, false), "");
  sqlite3_close(db);
}

// The result names after AS stay because they lack the table qualifier, as does the quoted LIKE
// text. The third case holds the near misses: another qualifier, a longer table name, a column
// already switched and a name without digits.
TEST(TrialBalanceRules, TheReportingSwitchTouchesOnlyTheTablesPeriodAmounts) {
  struct Case {
    const char* Sql;
    const char* Want;
  } cases[] = {
      {"SUM(gl_balances.Debits00) AS Debits00, SUM(gl_balances.[Credits13]) AS Credits13",
       "SUM(gl_balances.Debits_Reporting00) AS Debits00, SUM(gl_balances.[Credits_Reporting13]) AS Credits13"},
      {"SUM(gl_balances.Units03) AS Units03", "SUM(gl_balances.Units03) AS Units03"},
      {"x.Debits01, old_gl_balances.Debits01, gl_balances.Debits_Reporting01, gl_balances.DebitsTotal",
       "x.Debits01, old_gl_balances.Debits01, gl_balances.Debits_Reporting01, gl_balances.DebitsTotal"},
      {"WHERE a.Description LIKE '%.Debits%' AND gl_balances.Credits05>0",
       "WHERE a.Description LIKE '%.Debits%' AND gl_balances.Credits_Reporting05>0"},
  };
  for (const auto& c : cases) EXPECT_EQ(GLUseReportingColumns(c.Sql), c.Want) << c.Sql;
}

// The second and third cases differ only in net activity: 100 - 30 + 50 = 120 on the creditor
// side, 100 + 30 - 50 = 80 with it. In the rounding cases 0.005 goes down to the even 0.00 and
// 0.015 up to the even 0.02, while 0.0251 lies past the half and goes to 0.03.
TEST(TrialBalanceRules, TheEndingBalanceAVersionMustCarry) {
  struct Case {
    const char *Beginning, *Debits, *Credits;
    bool Creditor, Net;
    const char* Want;
  } cases[] = {
      {"100", "50", "30", false, false, "120.0000"},
      {"100", "30", "50", true, false, "120.0000"},
      {"100", "30", "50", true, true, "80.0000"},
      {"-10", "0", "5", false, false, "-15.0000"},
      // To the cent, halves to even.
      {"0", "0.005", "0", false, false, "0.0000"},
      {"0", "0.015", "0", false, false, "0.0200"},
      {"0", "0.0251", "0", false, false, "0.0300"},
      {"0", "0", "0.005", true, false, "0.0000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GLExpectedEndingBalance(TKVRMoney4::Parse(c.Beginning), TKVRMoney4::Parse(c.Debits),
                                      TKVRMoney4::Parse(c.Credits), c.Creditor, c.Net)
                  .ToString(4),
              c.Want)
        << c.Beginning << " " << c.Debits << " " << c.Credits;
  // Each refusal has its own ground: "14" is out of range, "003" too long although its value would
  // fit, and "-1" fails because the minus is not a digit.
  for (const auto& [text, want] : std::vector<std::pair<std::string, int>>{
           {"03", 3}, {"3", 3}, {"00", 0}, {"13", 13}, {"14", -1}, {"", -1}, {"x3", -1}, {"003", -1}, {"-1", -1}})
    EXPECT_EQ(GLMonthNumber(text), want) << text;
}

// The mark inside quotes uses up no value, so 5 goes to c and not to b. The quote within x'y is
// doubled, which keeps the literal closed where it should be.
TEST(TrialBalanceRules, AStatementForAReportCarriesItsValuesAsLiterals) {
  EXPECT_EQ(GLStatementWithLiterals("a=? AND b='?' AND c=? AND d=? AND e=?",
                                    TKVRSQLParams{"x'y", 5, TKVRValue(), "z"}),
            "a='x''y' AND b='?' AND c=5 AND d=NULL AND e='z'");
  EXPECT_EQ(GLStatementWithLiterals("a=? AND b=?", TKVRSQLParams{1}), "a=1 AND b=?") << "a value too few stays a mark";
}

}  // namespace
}  // namespace kvr
