// The clearing's money rules: what a link applies, the difference left
// after the applied amounts (exact at four decimals) and its alert.
#include "treasury/KVRBankStatementRules.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

TEST(BankStatementRules, TheDifferenceLeftAndItsAlert) {
  const struct {
    const char* what;
    TKVRMoney4 deposit, withdrawal;
    std::vector<TKVRMoney4> applied;
    const char* difference;
    const char* shown;
  } cases[] = {
      {"a deposit short of its documents' sum", M("1000"), M("0"), {M("960")}, "40.0000", "40.00"},
      {"after the adjustment", M("1000"), M("0"), {M("960"), M("40")}, "0.0000", "0.00"},
      {"documents over the line", M("0"), M("250"), {M("200"), M("50.50")}, "-0.5000", "-0.50"},
      {"no link: the whole amount", M("1250"), M("0"), {}, "1250.0000", "1,250.00"},
      {"a line of 0 with no link", M("0"), M("0"), {}, "0.0000", "0.00"},
      // Thirds that add up to the cent, but not to the ten-thousandth, differ.
      {"no tolerance",
       M("100"),
       M("0"),
       {M("33.3333"), M("33.3333"), M("33.3333")},
       "0.0001",
       "0.00"},
      {"cents that sum exactly", M("0.3"), M("0"), {M("0.1"), M("0.2")}, "0.0000", "0.00"},
  };
  for (const auto& c : cases) {
    const TKVRMoney4 d =
        ClearingDifference(StatementLineAmount(c.deposit, c.withdrawal), c.applied);
    EXPECT_EQ(d.ToString(4), c.difference) << c.what;
    EXPECT_EQ(ClearingMismatchText(d),
              std::string("La suma de montos aplicados no coincide, diferencia por: ") + c.shown)
        << c.what;
  }
}

TEST(BankStatementRules, ALinkAppliesWhatIsStillOpenAndALockedLineStaysSo) {
  EXPECT_EQ(ClearingProposal(M("1160"), M("200")).ToString(2), "960.00");
  EXPECT_EQ(ClearingProposal(M("1160"), M("0")).ToString(2), "1160.00");
  for (long long open : {0LL, 9LL}) EXPECT_TRUE(StatementLineOpen(open)) << open;
  for (long long locked : {10LL, 71LL, 75LL}) EXPECT_FALSE(StatementLineOpen(locked)) << locked;
}

}  // namespace
}  // namespace kvr
