// Depreciation schedules of a fixed asset, as plain arithmetic without any
// database: the accounting schedule (a fixed number of equal periods, the
// rounding remainder on the last), the tax schedule (a factor of the value
// per period until the value is spent), the period dates and the recompute
// of the running columns that every change of a schedule ends with.
//
// Money is held as a fixed-point number with four decimals (ten-thousandths
// in an integer), so that sums never drift; the float columns of the
// database are rounded to four decimals on the way in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

// The schedules refuse these inputs before anything is written.
inline constexpr const char* kDepreciationNoPeriods =
    "Error: Los periodos a depreciar deben ser mayores a cero";
inline constexpr const char* kDepreciationNoAmount =
    "Error: El factor de depreciación no genera importe";
inline constexpr const char* kDepreciationTooLong =
    "Error: La tabla de depreciación excede 1200 periodos";
inline constexpr int kDepreciationMaxLines = 1200;

// One line of a schedule. Date and amount may be empty on a line added by
// hand; an empty amount counts as zero.
struct TKVRDepreciationLine {
  std::string Id;
  int Line = 0;
  std::optional<TKVRDateTime> Date;
  int Period = 0;
  int Status = 0;
  std::optional<TKVRMoney4> PeriodDepreciation;
  // The running columns; empty until a recompute or generation fills them.
  std::optional<TKVRMoney4> LastBookValue, TotalDepreciation, NewBookValue;
};

// The date after `date` by one period: one calendar month when the period
// type is exactly "Month", twelve months for anything else (empty
// included); the day of the month is kept, clamped to the target month's
// last day. The time of day is dropped.
TKVRDateTime NextDepreciationDate(const TKVRDateTime& date, const std::string& periodType);

// The accounting schedule: `periods` lines of value ÷ periods rounded to
// the cent (halves to even), the last line taking what is left. Returns
// the refusal text, or empty with `out` filled (ids empty).
std::string AccountingDepreciationSchedule(double value, int periods, const TKVRDateTime& start,
                                           const std::string& periodType,
                                           std::vector<TKVRDepreciationLine>& out);
// The tax schedule: value × factor (four decimals, then the cent) per
// period while the total is below the value, the last line taking what is
// left. Returns the refusal text, or empty with `out` filled.
std::string TaxDepreciationSchedule(double value, double factor, const TKVRDateTime& start,
                                    const std::string& periodType,
                                    std::vector<TKVRDepreciationLine>& out);

// The accounting schedule's order: by Date, lines without a date first,
// then by Line. (The tax schedule is read by Line.)
void SortAccountingOrder(std::vector<TKVRDepreciationLine>& lines);

// The running columns of `lines`, taken in their order, restored for the
// depreciable value: Line = position, LastBookValue = V − T before the
// line, TotalDepreciation = T after it, NewBookValue = V − T. Returns the
// positions of the lines that changed.
std::vector<std::size_t> RecomputeDepreciation(double value,
                                               std::vector<TKVRDepreciationLine>& lines);

}  // namespace kvr
