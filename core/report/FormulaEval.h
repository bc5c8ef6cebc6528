// Recalculation of the formulas of a workbook, so that a filled report shows
// (and stores as cached results) the values of its totals. Covers the
// arithmetic, comparison and text operators and the common functions
// (SUM, MIN, MAX, AVERAGE, COUNT, COUNTA, IF, IFERROR, ROUND, ROUNDUP,
// ROUNDDOWN, INT, ABS, AND, OR, NOT, CONCATENATE, LEN, UPPER, LOWER, TRIM).
// A formula using anything else keeps the result it had.
#pragma once

#include "core/report/Workbook.h"

namespace kvr::report {

void RecalculateWorkbook(Workbook& wb);

}  // namespace kvr::report
