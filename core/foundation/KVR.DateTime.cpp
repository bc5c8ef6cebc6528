/*
 * Converts between calendar parts, OLE day numbers, seconds since 2000 and SQL text. The numeric
 * conversions meet in a day count from 1970 plus the milliseconds of the day: DaysFromCivil and
 * MsOfDay lead there, FromDaysAndMs leads back. Both epochs are kept as such day counts, so
 * changing scale is one addition or subtraction.
 */
#include "core/foundation/KVR.DateTime.h"

#include <cstdio>

#include <chrono>
#include <cmath>
#include <ctime>

namespace kvr {
namespace {

using namespace std::chrono;

std::int64_t DaysFromCivil(int y, int m, int d) {
  return sys_days(year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)})
      .time_since_epoch()
      .count();
}

// This is -25569, as DaysFromCivil counts from 1970-01-01.
const std::int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);
const std::int64_t k2000 = DaysFromCivil(2000, 1, 1);

// Expects ms from 0 to 86399999; FromOleDate and FromSecondsSince2000 carry or borrow a day first
// to keep it there.
TKVRDateTime FromDaysAndMs(std::int64_t days, std::int64_t ms) {
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  TKVRDateTime t;
  t.Year = static_cast<int>(ymd.year());
  t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.Hour = static_cast<int>(ms / 3600000);
  t.Minute = static_cast<int>(ms / 60000 % 60);
  t.Second = static_cast<int>(ms / 1000 % 60);
  t.Millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::int64_t MsOfDay(const TKVRDateTime& t) {
  return ((t.Hour * 60LL + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond;
}

}  // namespace

TKVRDateTime TKVRDateTime::Now() {
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  TKVRDateTime t;
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.Millisecond =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return t;
}

TKVRDateTime TKVRDateTime::FromOleDate(double value) {
  double whole = std::trunc(value);
  // The fraction counts forward even for negative values: -1.25 gives day -1 and 21600000 ms,
  // which is 1899-12-29 06:00.
  std::int64_t ms = std::llround(std::fabs(value - whole) * 86400000.0);
  // Rounding can reach a full day, as with 1.9999999999, which becomes day 2 at midnight.
  if (ms >= 86400000) {
    ms -= 86400000;
    whole += 1;
  }
  return FromDaysAndMs(kOleEpoch + static_cast<std::int64_t>(whole), ms);
}

double TKVRDateTime::ToOleDate() const {
  const double days = static_cast<double>(DaysFromCivil(Year, Month, Day) - kOleEpoch);
  const double fraction = static_cast<double>(MsOfDay(*this)) / 86400000.0;
  // Before the epoch the fraction is subtracted, so day -1 at 06:00 yields -1.25, the form
  // FromOleDate reads.
  return days >= 0 ? days + fraction : days - fraction;
}

TKVRDateTime TKVRDateTime::FromSecondsSince2000(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds toward zero, so a day is borrowed: -1 becomes day -1, second 86399, which is
  // 1999-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  return FromDaysAndMs(k2000 + days, rest * 1000);
}

std::int64_t TKVRDateTime::SecondsSince2000() const {
  return (DaysFromCivil(Year, Month, Day) - k2000) * 86400 + MsOfDay(*this) / 1000;
}

bool TKVRDateTime::IsValid() const {
  // Ranges come first because a negative part would turn into a huge unsigned number; the calendar
  // check then refuses 30 February.
  if (Month < 1 || Month > 12 || Day < 1 || Day > 31) return false;
  if (!year_month_day{year{Year} / month{static_cast<unsigned>(Month)} /
                      day{static_cast<unsigned>(Day)}}
           .ok())
    return false;
  return Hour >= 0 && Hour < 24 && Minute >= 0 && Minute < 60 && Second >= 0 && Second < 60 &&
         Millisecond >= 0 && Millisecond < 1000;
}

std::string TKVRDateTime::SQLText() const {
  auto two = [](int v) { return v >= 0 && v <= 99; };
  if (Year >= 0 && Year <= 9999 && two(Month) && two(Day) && two(Hour) && two(Minute) &&
      two(Second)) {
    // Written digit by digit: every row of a posting writes its dates.
    std::string s = "0000-00-00 00:00:00";
    auto put = [&](std::size_t at, int v, int digits) {
      // Fills from the last digit back, so unused places get zeros: 7 in two places gives 07.
      for (int i = digits - 1; i >= 0; --i, v /= 10) s[at + static_cast<std::size_t>(i)] = char('0' + v % 10);
    };
    put(0, Year, 4);
    put(5, Month, 2);
    put(8, Day, 2);
    put(11, Hour, 2);
    put(14, Minute, 2);
    put(17, Second, 2);
    return s;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour, Minute, Second);
  return buf;
}

}  // namespace kvr
