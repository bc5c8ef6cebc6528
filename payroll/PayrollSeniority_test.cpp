// Seniority with the 365.25-day year: whole years between two moments in
// either order, the last anniversary on the same day or the month's last,
// and the days from it; the engine's years of service are at least 1.
#include "payroll/KVRPayrollSeniority.h"

#include <gtest/gtest.h>

#include "payroll/processPayroll.h"

namespace kvr {
namespace {

TKVRDateTime D(int y, int m, int d, int h = 0) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  t.Hour = h;
  return t;
}

TEST(PayrollSeniority, YearsAndDaysFromTheLastAnniversary) {
  const struct {
    TKVRDateTime start, reference;
    int years, days;
  } cases[] = {
      // 365 days are less than a year of 365.25.
      {D(2018, 6, 1), D(2019, 6, 1), 0, 365},
      {D(2019, 6, 1), D(2020, 6, 1), 1, 0},
      // 1 826 days are less than five such years.
      {D(2015, 1, 1), D(2020, 1, 1), 4, 365},
      {D(2015, 3, 1), D(2020, 2, 29), 4, 365},
      {D(2015, 3, 1), D(2020, 3, 1), 5, 0},
      {D(2015, 3, 1), D(2020, 3, 10), 5, 9},
      {D(2010, 3, 15), D(2020, 3, 20), 10, 5},
      // A start on the 31st: the anniversary on the month's last day.
      {D(2019, 1, 31), D(2020, 2, 10), 1, 10},
      {D(2024, 2, 29), D(2025, 3, 1), 1, 1},
      {D(2020, 5, 5), D(2020, 5, 5), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.SQLText() + " .. " + c.reference.SQLText());
    EXPECT_EQ(PayrollSeniority(c.start, c.reference), (TPayrollSeniority{c.years, c.days}));
  }
}

TEST(PayrollSeniority, TheEnginesYearsOfServiceAreAtLeastOne) {
  const struct {
    TKVRDateTime start, finish;
    int years;
  } cases[] = {{D(2015, 3, 1), D(2020, 2, 29), 4}, {D(2015, 3, 1), D(2020, 3, 1), 5},
               {D(2020, 5, 5), D(2020, 5, 5), 1}, {D(2020, 5, 5), D(2021, 5, 4), 1},
               {D(2021, 5, 4), D(2015, 3, 1), 6}, {TKVRDateTime{}, D(1900, 12, 31), 1},
               {D(2019, 6, 1, 12), D(2020, 6, 1), 1}};
  for (const auto& c : cases)
    EXPECT_EQ(TProcessPayroll::Calc_Year_Old(c.start, c.finish), c.years) << c.start.SQLText() << " .. "
                                                                          << c.finish.SQLText();
}

TEST(PayrollSeniority, YearsOfServiceRoundUpPastSixMonths) {
  const struct {
    TKVRDateTime start, reference;
    int years;
  } cases[] = {
      {D(2020, 3, 16), D(2021, 3, 15), 1},  // eleven months and a half
      {D(2020, 3, 16), D(2020, 9, 16), 0},  // six months exactly
      {D(2020, 3, 16), D(2020, 9, 17), 1},
      {D(2015, 3, 1), D(2020, 2, 29), 5},   // four years and eleven months
      {D(2015, 3, 1), D(2020, 8, 31), 5},
      {D(2015, 3, 1), D(2020, 9, 2), 6},
      {D(2019, 8, 31), D(2020, 2, 29), 0},  // to the month's last day
      {D(2019, 8, 31), D(2020, 3, 1), 1},
      {D(2021, 5, 4), D(2015, 3, 1), 0},    // written backwards
      {D(1900, 1, 1), D(2020, 1, 1), 99},   // the complement's most
  };
  for (const auto& c : cases)
    EXPECT_EQ(PayrollServiceYears(c.start, c.reference), c.years) << c.start.SQLText() << " .. "
                                                                  << c.reference.SQLText();
}

TEST(PayrollSeniority, MonthsLaterKeepTheDayOrTakeTheMonthsLast) {
  const struct {
    TKVRDateTime from;
    int months;
    TKVRDateTime to;
  } cases[] = {{D(2020, 1, 31), 1, D(2020, 2, 29)}, {D(2021, 1, 31), 1, D(2021, 2, 28)},
               {D(2020, 3, 31), -1, D(2020, 2, 29)}, {D(2019, 12, 15), 1, D(2020, 1, 15)},
               {D(2015, 3, 1), 60, D(2020, 3, 1)},  {D(2020, 1, 15), -13, D(2018, 12, 15)},
               {D(2020, 8, 31, 9), 1, D(2020, 9, 30, 9)}};
  for (const auto& c : cases) EXPECT_EQ(PayrollIncMonth(c.from, c.months), c.to) << c.from.SQLText();
}

}  // namespace
}  // namespace kvr
