/*
 * Table-driven tests pin the amount type down at its edges: ties, signs, the two ends of the
 * 64-bit range and refused input. Most expectations are raw ten-thousandths or exact texts, so an
 * error of a single step shows. Each case prints its input when it fails, and the tests share only
 * the two limits below, so they can run in any order.
 */
#include "core/foundation/KVR.Money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kvr {
namespace {

using M = TKVRMoney4;
// As amounts the limits are 922337203685477.5807 and -922337203685477.5808. The negative side is
// one step longer, so the two ends need their own cases.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The cases round at the fifth decimal, touch both ends of the range and step one ten-thousandth
// past the upper one. Text with thousands separators is refused, so what Format writes with a ","
// cannot be read back by TryParse.
TEST(Money4, ParsesDecimalTextsAndRefusesTheRest) {
  const struct {
    const char* text;
    bool ok;
    std::int64_t raw;
  } cases[] = {
      {"0", true, 0},
      {"1500", true, 15000000},
      {"  -2.5 ", true, -25000},
      {"+3.", true, 30000},
      {".5", true, 5000},
      {"1500.00", true, 15000000},
      {"0.00005", true, 0},  // a half rounds to the even ten-thousandth
      {"0.00015", true, 2},
      {"-0.00015", true, -2},
      {"0.000050001", true, 1},
      {"-0.000050001", true, -1},
      {"0.000049999", true, 0},
      {"1.23456789", true, 12346},
      {"922337203685477.5807", true, kMax},
      {"-922337203685477.5808", true, kMin},
      {"922337203685477.5808", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1.2.3", false, 0},
      {"1e3", false, 0},
      {"1,500.00", false, 0},
      {"12a", false, 0},
      {"--1", false, 0},
  };
  for (const auto& c : cases) {
    // The start value of 77 matters for the cases that expect 0: a parser that returned true
    // without writing its result would otherwise pass them.
    M m = M::FromRaw(77);
    EXPECT_EQ(M::TryParse(c.text, m), c.ok) << c.text;
    // The raw value is compared only for accepted texts; the 0 in the refused rows is a filler.
    if (c.ok) {
      EXPECT_EQ(m.Raw(), c.raw) << c.text;
    }
  }
  EXPECT_THROW(M::Parse("abc"), std::invalid_argument);
}

// Each raw value is written both ways, since ToString rounds to the decimals asked for while
// ToText must keep all four. With 0 decimals, 5000 is a tie that stays at the even 0, and 15000 is
// a tie that goes up to 2. The minimum checks that its magnitude, one more than the largest signed
// value, is still written whole.
TEST(Money4, WritesFixedAndShortestTexts) {
  const struct {
    std::int64_t raw;
    int decimals;
    const char* fixed;
    const char* shortest;
  } cases[] = {
      {0, 2, "0.00", "0"},
      {15000000, 2, "1500.00", "1500"},
      {15005000, 4, "1500.5000", "1500.5"},
      {-1, 4, "-0.0001", "-0.0001"},
      {-1, 2, "0.00", "-0.0001"},  // a rounded zero carries no sign
      {125, 2, "0.01", "0.0125"},  // halves to even
      {135, 2, "0.01", "0.0135"},  // 1.35 cents: above a half
      {-125, 2, "-0.01", "-0.0125"},
      {5000, 0, "0", "0.5"},
      {15000, 0, "2", "1.5"},
      {kMax, 4, "922337203685477.5807", "922337203685477.5807"},
      {kMin, 4, "-922337203685477.5808", "-922337203685477.5808"},
      {kMin, 0, "-922337203685478", "-922337203685477.5808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(M::FromRaw(c.raw).ToString(c.decimals), c.fixed) << c.raw;
    EXPECT_EQ(M::FromRaw(c.raw).ToText(), c.shortest) << c.raw;
  }
  // Five decimals would index kPowers at -1, so the check has to raise first.
  EXPECT_THROW(M().ToString(5), std::invalid_argument);
}

// The masks show that rounding comes before grouping. 999.995 is 9999950 raw, which by 100 leaves
// a tie on the odd 99999 and becomes 100000, so the text is "1000.00" before the comma goes in.
// The mask without a "," leaves its digits ungrouped.
TEST(Money4, WritesDisplayMasks) {
  const struct {
    const char* value;
    const char* mask;
    const char* shown;
  } cases[] = {
      {"1234567.5", "#,##0.00", "1,234,567.50"},
      {"-1234567.5", "#,##0.00", "-1,234,567.50"},
      {"999.995", "#,##0.00", "1,000.00"},  // the rounding carries into a new group
      {"-0.004", "#,##0.00", "0.00"},
      {"123", "#,##0.00", "123.00"},
      {"1000", "#,##0.00", "1,000.00"},
      {"2", "#,##0.0000", "2.0000"},
      {"1234.56789", "0.0000", "1234.5679"},
      {"-1500.5", "#,##0", "-1,500"},  // halves to even, as every rounding of the type
      {"922337203685477.5807", "#,##0.00", "922,337,203,685,477.58"},
  };
  for (const auto& c : cases) EXPECT_EQ(M::Parse(c.value).Format(c.mask), c.shown) << c.value << " " << c.mask;
}

// Positive and negative ties come in pairs, because a rounding that always went upward would pass
// the positive rows and fail the negative ones. 1249 and 1299 lie on either side of the tie and
// show that only an exact half depends on the parity.
TEST(Money4, RoundsByTheModeNamed) {
  const struct {
    std::int64_t raw;
    int decimals;
    TKVRRounding mode;
    std::int64_t out;
  } cases[] = {
      {1250, 2, TKVRRounding::HalfAwayFromZero, 1300},
      {-1250, 2, TKVRRounding::HalfAwayFromZero, -1300},
      {1250, 2, TKVRRounding::HalfEven, 1200},
      {1350, 2, TKVRRounding::HalfEven, 1400},
      {-1250, 2, TKVRRounding::HalfEven, -1200},
      {-1350, 2, TKVRRounding::HalfEven, -1400},
      {1299, 2, TKVRRounding::TowardZero, 1200},
      {-1299, 2, TKVRRounding::TowardZero, -1200},
      {1249, 2, TKVRRounding::HalfAwayFromZero, 1200},
      {15000, 0, TKVRRounding::HalfEven, 20000},
      {25000, 0, TKVRRounding::HalfEven, 20000},
      {12345, 4, TKVRRounding::HalfEven, 12345},
  };
  for (const auto& c : cases) EXPECT_EQ(M::FromRaw(c.raw).RoundTo(c.decimals, c.mode).Raw(), c.out) << c.raw;
  // 50 by 100 is a tie on 0, which is even and stays; 150 is a tie on 1, which is odd and goes to
  // 2, or 200 raw.
  EXPECT_EQ(Money4RoundToCent(M::FromRaw(50)).Raw(), 0);    // 0.005 to the even cent
  EXPECT_EQ(Money4RoundToCent(M::FromRaw(150)).Raw(), 200);  // 0.015
  // The quotient rounds up to 922337203685478, which fits, but times 10000 it passes the limit, so
  // the error comes from the multiplication back.
  EXPECT_THROW(M::FromRaw(kMax).RoundTo(0), std::overflow_error);
}

TEST(Money4, ArithmeticIsExactOrRoundedOnceAndNeverWraps) {
  // Ties of products and quotients go to the even ten-thousandth.
  EXPECT_EQ((M::Parse("0.0001") * M::Parse("0.5")).Raw(), 0);
  // 3 × 5000 is 15000, and by 10000 that is 1 with a remainder of exactly half; the odd 1 goes to
  // 2.
  EXPECT_EQ((M::Parse("0.0003") * M::Parse("0.5")).Raw(), 2);
  EXPECT_EQ((M::Parse("-0.0003") * M::Parse("0.5")).Raw(), -2);
  EXPECT_EQ(M::Parse("0.0005").ScaledBy(1, 2).Raw(), 2);
  const M a = M::Parse("10.005"), b = M::Parse("3");
  EXPECT_EQ((a + b).ToText(), "13.005");
  EXPECT_EQ((a - b).ToText(), "7.005");
  EXPECT_EQ((-a).ToText(), "-10.005");
  EXPECT_EQ((a * b).ToText(), "30.015");
  // 3333 × 15 is 49995, and by 10000 that leaves 4 with a remainder of 9995, so it rounds to 5.
  EXPECT_EQ((M::Parse("0.3333") * M::Parse("0.0015")).ToText(), "0.0005");  // 0.00049995
  EXPECT_EQ((M::Parse("-0.3333") * M::Parse("0.0015")).ToText(), "-0.0005");
  EXPECT_EQ((M::Parse("10") / M::Parse("3")).ToText(), "3.3333");
  EXPECT_EQ((M::Parse("20") / M::Parse("3")).ToText(), "6.6667");
  EXPECT_EQ((M::Parse("-20") / M::Parse("3")).ToText(), "-6.6667");
  EXPECT_EQ(M::Parse("100").ScaledBy(1234567, 1000000).ToText(), "123.4567");  // a rate of six decimals
  EXPECT_EQ(M::Parse("100").ScaledBy(1, 3).ToText(), "33.3333");
  // Two negative factors check that Divide moves the sign of the divisor to the dividend and the
  // result comes out positive.
  EXPECT_EQ(M::Parse("100").ScaledBy(-2, -3).ToText(), "66.6667");
  EXPECT_EQ((M::Parse("2.5") * 4).ToText(), "10");
  EXPECT_EQ(M::FromInteger(-7).ToText(), "-7");
  // A product past 64 bits in between still lands exactly.
  EXPECT_EQ(M::Parse("900000000000").ScaledBy(1000000, 1000000).ToText(), "900000000000");
  EXPECT_THROW(M::FromRaw(kMax) + M::FromRaw(1), std::overflow_error);
  EXPECT_THROW(M::FromRaw(kMin) - M::FromRaw(1), std::overflow_error);
  // The minimum has no positive counterpart in 64 bits.
  EXPECT_THROW(-M::FromRaw(kMin), std::overflow_error);
  EXPECT_THROW(M::FromRaw(kMax) * M::Parse("2"), std::overflow_error);
  // kMax / 1000 fits as a count of units, but times 10000 it is about ten times the limit.
  EXPECT_THROW(M::FromInteger(kMax / 1000), std::overflow_error);
  EXPECT_THROW(a / M(), std::domain_error);
  EXPECT_THROW(a.ScaledBy(1, 0), std::domain_error);
  EXPECT_LT(M::Parse("-1"), M());
  EXPECT_EQ(M::Parse("1.50"), M::Parse("1.5"));
  EXPECT_EQ(M::Parse("-3").Abs(), b);
  // An integer has no negative zero, so the sign in the text leaves no trace.
  EXPECT_TRUE(M::Parse("-0.0000").IsZero());
}

// In the fourth row 10000 × 15000 is 150000000, and by 1000000 × 100 it gives 1 with a remainder
// of half, so the odd 1 goes to 2 and the result is 0.02. The rows with 10000 and 30000 pass raw
// amounts as numerator and denominator, where the common scale cancels out.
TEST(Money4, ScaledToTheCentIsRoundedOnceFromTheExactValue) {
  const struct {
    const char* amount;
    std::int64_t num, den;
    int decimals;
    const char* out;
  } cases[] = {
      {"1", 5050, 1000000, 2, "0.01"},    // 0.00505: rounding first to 0.0050 would give 0.00
      {"1", 4950, 1000000, 2, "0"},       // 0.00495
      {"1", 5000, 1000000, 2, "0"},       // 0.005, half to the even cent
      {"1", 15000, 1000000, 2, "0.02"},   // 0.015
      {"-1", 5050, 1000000, 2, "-0.01"},
      {"20", 10000, 30000, 2, "6.67"},    // 20 ÷ 3.0000
      {"10", 10000, 30000, 2, "3.33"},
      {"100", 17850000, 1000000, 2, "1785"},
      {"0.125", 1, 1, 2, "0.12"},
      {"2.5", 1, 1, 0, "2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(M::Parse(c.amount).ScaledBy(c.num, c.den, c.decimals).ToText(), c.out) << c.amount << "*" << c.num;
  // The decimals are checked before anything is computed, and a zero denominator is caught before
  // it reaches Divide.
  EXPECT_THROW(M::Parse("1").ScaledBy(1, 1, 5), std::invalid_argument);
  EXPECT_THROW(M::Parse("1").ScaledBy(1, 0, 2), std::domain_error);
}

// The kept part of 17.1234565 ends in the even 6 and stays, that of 17.1234575 ends in 7 and goes
// to 8. 9223372036855 fits in 64 bits as a whole number but not once multiplied by 1000000, so it
// is refused by the final range test and not while the digits are read.
TEST(Money4, RatesOfSixDecimalsParseToMillionths) {
  const struct {
    const char* text;
    int decimals;
    bool ok;
    std::int64_t out;
  } cases[] = {
      {"17.85", 6, true, 17850000},     {"17.1234565", 6, true, 17123456},  // half to even
      {"17.1234575", 6, true, 17123458}, {"-0.0000015", 6, true, -2},
      {"1", 0, true, 1},                  {" 3.000000 ", 6, true, 3000000},
      {"1e3", 6, false, 0},               {"", 6, false, 0},
      {"9223372036854.775807", 6, true, 9223372036854775807},
      {"9223372036855", 6, false, 0},     {"1", 10, false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t v = 0;
    EXPECT_EQ(TryParseScaledDecimal(c.text, c.decimals, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.out) << c.text;
    }
  }
}

// 1.00005 has no exact double; the nearest one times 10000 lands just above 10000.5, so it rounds
// to 10001 and not to the even 10000. 1e14 becomes 1e18 and fits, while 1e15 becomes 1e19, past
// 2^63.
TEST(Money4, DoublesEnterRoundedToTheTenThousandth) {
  const struct {
    double in;
    std::int64_t raw;
  } cases[] = {{0.1, 1000}, {1.00005, 10001}, {-1.00005, -10001}, {0.12344, 1234}, {1e14, 1000000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(M::FromDouble(c.in).Raw(), c.raw) << c.in;
  EXPECT_DOUBLE_EQ(M::Parse("-2.5").ToDouble(), -2.5);
  EXPECT_THROW(M::FromDouble(1e15), std::overflow_error);
  // NaN compares false with everything, so the magnitude test alone would let it through to the
  // cast; the isfinite test is what raises here.
  EXPECT_THROW(M::FromDouble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
  EXPECT_THROW(M::FromDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
}

}  // namespace
}  // namespace kvr
