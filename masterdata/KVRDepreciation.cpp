/*
 * Builds both kinds of schedule line by line and brings the running columns back in step after an
 * edit. Each builder clears its output, refuses bad input, settles one periodic amount and then
 * appends lines through a shared helper that carries the running total, while the dates advance
 * from line to line. Recomputing trusts the order of the lines it is given, so accounting lines
 * have to be sorted first.
 */
#include "masterdata/KVRDepreciation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>

namespace kvr {
namespace {

// Products of two four-decimal amounts need more than 64 bits.
__extension__ using TInt128 = __int128;

// a ÷ b rounded to the nearest integer, halves to the even one (b > 0).
TInt128 DivHalfEven(TInt128 a, TInt128 b) {
  // Division truncates toward zero, so a negative remainder is lifted to get the floor first. For
  // -7 ÷ 2, q goes from -3 to -4 and r from -1 to 1; that is a tie, and -4 is even, so it stays.
  TInt128 q = a / b, r = a % b;
  if (r < 0) {
    r += b;
    --q;
  }
  if (2 * r > b || (2 * r == b && (q & 1) != 0)) ++q;
  return q;
}

int LastDayOfMonth(int year, int month) {
  using namespace std::chrono;
  return static_cast<int>(static_cast<unsigned>(year_month_day_last{
      std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(
                                   month)}}}.day()));
}

// The total is shared with the caller's loop. The book value before the line must be read before
// the amount is added, the one after it afterwards.
void AddLine(std::vector<TKVRDepreciationLine>& out, int k, const TKVRDateTime& date, TKVRMoney4 v,
             TKVRMoney4& total, TKVRMoney4 amount) {
  TKVRDepreciationLine l;
  l.Line = k;
  l.Period = k;
  l.Date = date;
  l.LastBookValue = v - total;
  l.PeriodDepreciation = amount;
  total += amount;
  l.TotalDepreciation = total;
  l.NewBookValue = v - total;
  out.push_back(std::move(l));
}

}  // namespace

TKVRDateTime NextDepreciationDate(const TKVRDateTime& date, const std::string& periodType) {
  const int step = periodType == "Month" ? 1 : 12;
  // Months are counted from zero so that the year carries by itself: December 2023 plus one is
  // 24288, which gives 2024 and remainder 0, January.
  const int months = date.Year * 12 + (date.Month - 1) + step;
  TKVRDateTime next;
  next.Year = months / 12;
  next.Month = months % 12 + 1;
  // Schedules chain from the previous date, so a clamped day stays clamped: 31 January 2023 is
  // followed by 28 February and then 28 March.
  next.Day = std::min(date.Day, LastDayOfMonth(next.Year, next.Month));
  return next;
}

std::string AccountingDepreciationSchedule(double value, int periods, const TKVRDateTime& start,
                                           const std::string& periodType,
                                           std::vector<TKVRDepreciationLine>& out) {
  out.clear();
  if (periods <= 0) return kDepreciationNoPeriods;
  if (periods > kDepreciationMaxLines) return kDepreciationTooLong;
  const TKVRMoney4 v = Money4FromDouble(value);
  // The quotient in double precision, to the cent with halves to even.
  const double cents = std::nearbyint(Money4ToDouble(v) / periods * 100.0);
  const TKVRMoney4 p = Money4FromDouble(cents / 100.0);
  TKVRMoney4 total;
  TKVRDateTime date = start;
  for (int i = 1; i <= periods; ++i) {
    // The last line takes the remainder, so the amounts add up to the value exactly: 100 over 3
    // periods gives 33.33, 33.33 and 33.34.
    AddLine(out, i, date, v, total, i == periods ? v - total : p);
    date = NextDepreciationDate(date, periodType);
  }
  return {};
}

std::string TaxDepreciationSchedule(double value, double factor, const TKVRDateTime& start,
                                    const std::string& periodType,
                                    std::vector<TKVRDepreciationLine>& out) {
  out.clear();
  const TKVRMoney4 v = Money4FromDouble(value);
  // V × F of two four-decimal numbers is in 1e-8; back to four decimals,
  // then to the cent, halves to even both times.
  const TInt128 product = static_cast<TInt128>(v.Raw()) * Money4FromDouble(factor).Raw();
  const TKVRMoney4 p =
      Money4RoundToCent(TKVRMoney4::FromRaw(static_cast<std::int64_t>(DivHalfEven(product, 10000))));
  // An amount of zero or less would never bring the total up to the value, so it has to be refused
  // before the loop below.
  if (p <= TKVRMoney4()) return kDepreciationNoAmount;
  // The line count is rounded up and checked before any line is built: 1000 at 300 per period
  // needs 4 lines, the last of 100. A value not above zero needs none.
  const TInt128 lines = v <= TKVRMoney4() ? 0 : (static_cast<TInt128>(v.Raw()) + p.Raw() - 1) / p.Raw();
  if (lines > kDepreciationMaxLines) return kDepreciationTooLong;
  TKVRMoney4 total;
  TKVRDateTime date = start;
  for (int k = 1; total < v; ++k) {
    AddLine(out, k, date, v, total, v - total > p ? p : v - total);
    date = NextDepreciationDate(date, periodType);
  }
  return {};
}

void SortAccountingOrder(std::vector<TKVRDepreciationLine>& lines) {
  std::stable_sort(
      lines.begin(), lines.end(), [](const TKVRDepreciationLine& a, const TKVRDepreciationLine& b) {
        // Exactly one date is missing here, and the line without it goes first. If both are
        // missing, the line number decides.
        if (a.Date.has_value() != b.Date.has_value()) return !a.Date.has_value();
        if (a.Date && *a.Date != *b.Date) {
          const auto& x = *a.Date;
          const auto& y = *b.Date;
          return std::tie(x.Year, x.Month, x.Day, x.Hour, x.Minute, x.Second, x.Millisecond) <
                 std::tie(y.Year, y.Month, y.Day, y.Hour, y.Minute, y.Second, y.Millisecond);
        }
        return a.Line < b.Line;
      });
}

std::vector<std::size_t> RecomputeDepreciation(double value,
                                               std::vector<TKVRDepreciationLine>& lines) {
  const TKVRMoney4 v = Money4FromDouble(value);
  std::vector<std::size_t> changed;
  TKVRMoney4 total;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto& l = lines[i];
    const int line = static_cast<int>(i) + 1;
    const TKVRMoney4 last = v - total;
    total += l.PeriodDepreciation.value_or(TKVRMoney4());
    // An empty running column never equals a computed one, so a line added by hand counts as
    // changed and gets filled.
    const bool same = l.Line == line && l.LastBookValue == last && l.TotalDepreciation == total &&
                      l.NewBookValue == v - total;
    if (same) continue;
    l.Line = line;
    l.LastBookValue = last;
    l.TotalDepreciation = total;
    l.NewBookValue = v - total;
    // Positions count from zero, while Line counts from one. Date, Period and the amount itself
    // are left untouched.
    changed.push_back(i);
  }
  return changed;
}

}  // namespace kvr
