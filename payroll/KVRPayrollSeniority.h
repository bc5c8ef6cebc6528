// Seniority as payroll counts it: whole years of 365.25 days between two
// moments (their distance in milliseconds, in either order, divided by
// 31 557 600 000 and truncated), the last anniversary (the start moved
// forward by twelve months a year, to the same day or the month's last)
// and the whole days from it to the reference date.
//
//   PayrollSeniority({2010,3,15}, {2020,3,20})  // {10 years, 5 days}
#pragma once

#include <cstdint>

#include "core/foundation/KVR.DateTime.h"

namespace kvr {

struct TPayrollSeniority {
  int Years = 0;
  int Days = 0;
  bool operator==(const TPayrollSeniority&) const = default;
};

// The milliseconds of a year of 365.25 days.
inline constexpr std::int64_t kPayrollYearMs = 31557600000;

// Whole years of 365.25 days between two moments, in either order.
int PayrollWholeYears(const TKVRDateTime& a, const TKVRDateTime& b);
// Whole days between two moments, in either order.
int PayrollWholeDays(const TKVRDateTime& a, const TKVRDateTime& b);
// `months` months later (earlier when negative): the same day, or the
// month's last day when that month is shorter; the time stays.
TKVRDateTime PayrollIncMonth(const TKVRDateTime& d, int months);
// Years from `start` to `reference`, and the whole days from the last
// anniversary to `reference`.
TPayrollSeniority PayrollSeniority(const TKVRDateTime& start, const TKVRDateTime& reference);
// Years of service as a separation's payslip states them: the whole years
// from `start` to `reference`, one more when more than six months have
// passed since the last anniversary; 0 when `reference` lies before
// `start`, at most 99.
int PayrollServiceYears(const TKVRDateTime& start, const TKVRDateTime& reference);

}  // namespace kvr
