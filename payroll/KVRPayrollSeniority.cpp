/*
 * Measures elapsed service from two moments in time. Years come from the millisecond distance, and
 * calendar month steps from the start give the anniversaries against which the remainder is
 * measured.
 */
#include "payroll/KVRPayrollSeniority.h"

#include <chrono>
#include <cstdlib>

namespace kvr {

namespace {

// Milliseconds since 2000-01-01, the moment taken as written.
std::int64_t Ms(const TKVRDateTime& t) { return t.SecondsSince2000() * 1000 + t.Millisecond; }

}  // namespace

int PayrollWholeYears(const TKVRDateTime& a, const TKVRDateTime& b) {
  return static_cast<int>(std::llabs(Ms(a) - Ms(b)) / kPayrollYearMs);
}

int PayrollWholeDays(const TKVRDateTime& a, const TKVRDateTime& b) {
  return static_cast<int>(std::llabs(Ms(a) - Ms(b)) / 86400000);
}

TKVRDateTime PayrollIncMonth(const TKVRDateTime& d, int months) {
  using namespace std::chrono;
  std::int64_t index = static_cast<std::int64_t>(d.Year) * 12 + (d.Month - 1) + months;
  TKVRDateTime out = d;
  // Floors the division for a negative index too, so the month below stays in 1 to 12: index -1
  // gives year -1, month 12.
  out.Year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
  out.Month = static_cast<int>(index - static_cast<std::int64_t>(out.Year) * 12) + 1;
  const year_month_day_last last{year{out.Year} / month{static_cast<unsigned>(out.Month)} / std::chrono::last};
  const int lastDay = static_cast<int>(static_cast<unsigned>(last.day()));
  // January 31, 2020 plus one month lands on February 29.
  if (out.Day > lastDay) out.Day = lastDay;
  return out;
}

TPayrollSeniority PayrollSeniority(const TKVRDateTime& start, const TKVRDateTime& reference) {
  TPayrollSeniority s;
  s.Years = PayrollWholeYears(start, reference);
  s.Days = PayrollWholeDays(PayrollIncMonth(start, 12 * s.Years), reference);
  return s;
}

int PayrollServiceYears(const TKVRDateTime& start, const TKVRDateTime& reference) {
  // Must come first: PayrollWholeYears ignores the order of its arguments.
  if (Ms(reference) < Ms(start)) return 0;
  int years = PayrollWholeYears(start, reference);
  // Strictly more than six months: from 2018-01-01, 2020-07-01 gives 2 and 2020-07-02 gives 3.
  if (Ms(PayrollIncMonth(start, 12 * years + 6)) < Ms(reference)) ++years;
  return years > 99 ? 99 : years;
}

}  // namespace kvr
