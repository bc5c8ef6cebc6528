// The depreciation arithmetic as tables: both schedules' amounts, dates and
// book values, the period steps, the refusals, and the recompute invariant
// after random edits.
#include "masterdata/KVRDepreciation.h"

#include <gtest/gtest.h>

#include <random>

namespace kvr {
namespace {

// Only year, month and day are set. Whatever else the type holds keeps its default, so two dates
// built here compare equal when the calendar day does.
TKVRDateTime D(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}

// Expected doubles become money before they are compared, so the checks are exact equality between
// money values and not between floating-point numbers.
TKVRMoney4 M(double v) { return Money4FromDouble(v); }

// One wanted schedule line. In these tables total and book add up to the case's value on each
// line, such as 666.66 and 333.34 for 1000.
struct Expected {
  TKVRDateTime date;
  double amount, total, book;
};

// A failed ASSERT here returns from this helper only, so the calling test goes on with its next
// case. The size is asserted first because the loop indexes lines by the position in want.
void ExpectLines(const std::vector<TKVRDepreciationLine>& lines, double value,
                 const std::vector<Expected>& want, const std::string& what) {
  ASSERT_EQ(lines.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto& l = lines[i];
    // Adds the case and the line counted from 1 to a failure message, which would otherwise show
    // only the two values.
    SCOPED_TRACE(what + " line " + std::to_string(i + 1));
    EXPECT_EQ(l.Line, static_cast<int>(i) + 1);
    EXPECT_EQ(l.Period, static_cast<int>(i) + 1);
    // Has to stop the helper, since the next check dereferences the optional date.
    ASSERT_TRUE(l.Date.has_value());
    EXPECT_EQ(*l.Date, want[i].date);
    EXPECT_EQ(l.PeriodDepreciation, M(want[i].amount));
    EXPECT_EQ(l.TotalDepreciation, M(want[i].total));
    EXPECT_EQ(l.NewBookValue, M(want[i].book));
    // The opening book value is worked back from the wanted columns. On line two of the first case
    // it is 1000 - 666.66 + 333.33 = 666.67, the closing value of line one.
    EXPECT_EQ(l.LastBookValue, M(value) - M(want[i].total) + M(want[i].amount));
  }
}

TEST(Depreciation, AccountingSchedules) {
  struct Case {
    const char* what;
    double value;
    int periods;
    TKVRDateTime start;
    const char* type;
    // Each amount is the value divided by the periods, rounded to the cent, and the last line
    // takes what is left. 1.00 over 8 is 0.125 and rounds to .12. Seven of those make .84, so the
    // eighth line is .16 and the book value ends at exactly 0.
    std::vector<Expected> lines;
  } cases[] = {
      {"monthly from 31 January",
       1000,
       3,
       D(2025, 1, 31),
       "Month",
       {{D(2025, 1, 31), 333.33, 333.33, 666.67},
        {D(2025, 2, 28), 333.33, 666.66, 333.34},
        {D(2025, 3, 28), 333.34, 1000, 0}}},
      {"leap year",
       1000,
       3,
       D(2024, 1, 31),
       "Month",
       {{D(2024, 1, 31), 333.33, 333.33, 666.67},
        {D(2024, 2, 29), 333.33, 666.66, 333.34},
        {D(2024, 3, 29), 333.34, 1000, 0}}},
      {"half a cent goes to the even cent",
       1.00,
       8,
       D(2025, 1, 1),
       "Year",
       {{D(2025, 1, 1), .12, .12, .88},
        {D(2026, 1, 1), .12, .24, .76},
        {D(2027, 1, 1), .12, .36, .64},
        {D(2028, 1, 1), .12, .48, .52},
        {D(2029, 1, 1), .12, .60, .40},
        {D(2030, 1, 1), .12, .72, .28},
        {D(2031, 1, 1), .12, .84, .16},
        {D(2032, 1, 1), .16, 1.00, 0}}},
      {"one period takes the whole value",
       99.99,
       1,
       D(2025, 5, 5),
       "Month",
       {{D(2025, 5, 5), 99.99, 99.99, 0}}},
  };
  // An empty string is the success result. A refused case leaves no lines, and the size check in
  // ExpectLines then ends that case.
  for (const auto& c : cases) {
    std::vector<TKVRDepreciationLine> lines;
    EXPECT_EQ(AccountingDepreciationSchedule(c.value, c.periods, c.start, c.type, lines), "");
    ExpectLines(lines, c.value, c.lines, c.what);
  }
}

TEST(Depreciation, TaxSchedules) {
  struct Case {
    const char* what;
    double value, factor;
    TKVRDateTime start;
    const char* type;
    // The factor applies to the original value, not to the remaining one, until less than a full
    // amount is left. 1000 at 0.3 gives 300 three times and then 100. 10.05 at 0.5 is 5.025, which
    // goes to the even cent 5.02. Two of those leave .01 for a third line.
    std::vector<Expected> lines;
  } cases[] = {
      {"factor 0.3 yearly from 1 July",
       1000,
       0.3,
       D(2025, 7, 1),
       "Year",
       {{D(2025, 7, 1), 300, 300, 700},
        {D(2026, 7, 1), 300, 600, 400},
        {D(2027, 7, 1), 300, 900, 100},
        {D(2028, 7, 1), 100, 1000, 0}}},
      {"factor 0.25: no fifth line",
       1000,
       0.25,
       D(2025, 7, 1),
       "",
       {{D(2025, 7, 1), 250, 250, 750},
        {D(2026, 7, 1), 250, 500, 500},
        {D(2027, 7, 1), 250, 750, 250},
        {D(2028, 7, 1), 250, 1000, 0}}},
      {"the product to four decimals, then the cent",
       10.05,
       0.5,
       D(2025, 1, 15),
       "Month",
       {{D(2025, 1, 15), 5.02, 5.02, 5.03},
        {D(2025, 2, 15), 5.02, 10.04, .01},
        {D(2025, 3, 15), .01, 10.05, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<TKVRDepreciationLine> lines;
    EXPECT_EQ(TaxDepreciationSchedule(c.value, c.factor, c.start, c.type, lines), "");
    ExpectLines(lines, c.value, c.lines, c.what);
  }
}

// In these cases only the exact text "Month" steps by a month. An empty text, "Anual" and the
// lower-case "month" all step by a year. A day the target month lacks becomes its last day, as 29
// February becomes 28 February a year later.
TEST(Depreciation, PeriodSteps) {
  struct Case {
    TKVRDateTime from;
    const char* type;
    TKVRDateTime to;
  } cases[] = {
      {D(2025, 8, 31), "Month", D(2025, 9, 30)},  {D(2025, 9, 30), "Month", D(2025, 10, 30)},
      {D(2025, 12, 15), "Month", D(2026, 1, 15)}, {D(2024, 2, 29), "Year", D(2025, 2, 28)},
      {D(2024, 2, 29), "", D(2025, 2, 28)},       {D(2025, 3, 31), "Anual", D(2026, 3, 31)},
      {D(2025, 3, 31), "month", D(2026, 3, 31)},  {D(1899, 12, 30), "Month", D(1900, 1, 30)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextDepreciationDate(c.from, c.type), c.to) << c.type << " " << c.from.SQLText();

  // Each step starts from the clamped date: 31 August, 30 September, 30 October.
  std::vector<TKVRDepreciationLine> lines;
  // Asserted because the two checks after it index the second and third lines and dereference
  // their dates.
  ASSERT_EQ(AccountingDepreciationSchedule(300, 3, D(2025, 8, 31), "Month", lines), "");
  EXPECT_EQ(*lines[1].Date, D(2025, 9, 30));
  EXPECT_EQ(*lines[2].Date, D(2025, 10, 30));
}

// The initializers run from top to bottom and share one vector, so after the table is built it
// holds the result of the last call. A new case at the end would change what the final size check
// sees.
TEST(Depreciation, Refusals) {
  std::vector<TKVRDepreciationLine> lines;
  const auto s = D(2025, 1, 1);
  struct Case {
    // The limit of 1200 periods is tested from both sides. A tax factor of 0.0008 on 1000 gives
    // 0.80 a period and would need 1250 lines. The factor 0.00001 is refused although the plain
    // product is 0.01.
    std::string got, want;
  } cases[] = {
      {AccountingDepreciationSchedule(1000, 0, s, "Month", lines), kDepreciationNoPeriods},
      {AccountingDepreciationSchedule(1000, -3, s, "Month", lines), kDepreciationNoPeriods},
      {AccountingDepreciationSchedule(1000, 1201, s, "Month", lines), kDepreciationTooLong},
      {AccountingDepreciationSchedule(1000, 1200, s, "Month", lines), ""},
      {TaxDepreciationSchedule(1000, 0, s, "Year", lines), kDepreciationNoAmount},
      {TaxDepreciationSchedule(1000, -0.1, s, "Year", lines), kDepreciationNoAmount},
      {TaxDepreciationSchedule(1000, 0.00001, s, "Year", lines), kDepreciationNoAmount},
      {TaxDepreciationSchedule(0, 0.3, s, "Year", lines), kDepreciationNoAmount},
      {TaxDepreciationSchedule(1000, 0.0008, s, "Year", lines), kDepreciationTooLong},
      {TaxDepreciationSchedule(1200, 0.0009, s, "Year", lines), ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  // 1111 full amounts make 1199.88, and the remainder needs one more line.
  EXPECT_EQ(lines.size(), 1112u);  // 1200 at 1.08 a period, the last 0.12
}

// The fixed seed lets a failing round be repeated. Values run from 1.00 to 10000.99 and schedules
// from 1 to 36 lines.
TEST(Depreciation, RecomputeRestoresTheInvariantAfterRandomEdits) {
  std::mt19937 rnd(31);
  for (int round = 0; round < 50; ++round) {
    std::vector<TKVRDepreciationLine> lines;
    const double value = static_cast<double>(rnd() % 1000000) / 100.0 + 1;
    ASSERT_EQ(AccountingDepreciationSchedule(value, 1 + rnd() % 36, D(2025, 1, 31), "Month", lines),
              "");
    EXPECT_TRUE(RecomputeDepreciation(value, lines).empty()) << "a fresh schedule is consistent";
    for (int edit = 0; edit < 5; ++edit) {
      // The modulo needs at least one line. The schedule starts with one or more, and the removal
      // below never takes the last.
      const std::size_t at = rnd() % lines.size();
      switch (rnd() % 4) {
        case 0:  // a new amount
          lines[at].PeriodDepreciation = M(static_cast<double>(rnd() % 50000) / 100.0);
          break;
        case 1: {  // a line added by hand, no date, no amount
          // The missing amount counts as zero in the running total checked below. The number given
          // here is provisional, since sorting may move the line.
          TKVRDepreciationLine l;
          l.Line = static_cast<int>(lines.size()) + 1;
          lines.push_back(l);
          break;
        }
        case 2:  // a line removed
          if (lines.size() > 1) lines.erase(lines.begin() + static_cast<long>(at));
          break;
        default:  // a new date
          // Days stop at 28 so that the date exists in whichever month is drawn.
          lines[at].Date = D(2020 + static_cast<int>(rnd() % 10), 1 + rnd() % 12, 1 + rnd() % 28);
      }
    }
    // Sorting comes first because line numbers and running totals follow the position in the
    // vector.
    SortAccountingOrder(lines);
    RecomputeDepreciation(value, lines);
    // Running total of the amounts so far. The opening value is compared before a line's amount is
    // added, the total and closing value after it. With a value of 100, a line of 30 goes from 100
    // to 70, and a line without an amount then stays at 70.
    TKVRMoney4 t;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& l = lines[i];
      EXPECT_EQ(l.Line, static_cast<int>(i) + 1);
      EXPECT_EQ(l.LastBookValue, M(value) - t);
      t += l.PeriodDepreciation.value_or(TKVRMoney4());
      EXPECT_EQ(l.TotalDepreciation, t);
      EXPECT_EQ(l.NewBookValue, M(value) - t);
      // Equal dates are allowed, as random edits can put two lines on the same day.
      if (i > 0 && lines[i - 1].Date && l.Date) {
        EXPECT_LE(lines[i - 1].Date->ToOleDate(), l.Date->ToOleDate());
      }
      // Checked pair by pair, this proves that once a dated line appears no undated one follows.
      if (i > 0) {
        EXPECT_FALSE(!l.Date && lines[i - 1].Date) << "empty dates come first";
      }
    }
    EXPECT_TRUE(RecomputeDepreciation(value, lines).empty()) << "a second recompute writes nothing";
  }
}

}  // namespace
}  // namespace kvr
