// Inserting and deleting rows of a sheet the way a spreadsheet program does:
// cells, heights, merges, pictures, page breaks, defined names and every
// formula of the workbook that points at the moved rows follow.
#pragma once

#include <functional>

#include "core/report/FormulaRefs.h"
#include "core/report/Workbook.h"

namespace kvr::report {

// Inserts `count` rows before row `at`. With c1..c2 only the cells of those
// columns move down (the rest of each row stays). An area that ends at row
// at-1 and starts at or above `growTop` grows with the insertion: that is how
// a total over a band keeps covering the band's copies (-1: no such growth).
void InsertRows(Workbook& wb, int sheet, int at, int count, int c1 = 0, int c2 = kMaxCols - 1, int growTop = -1);

// InsertRows for a sheet written from the top down: the rows from `at` on
// move with their merges, pictures and breaks, and only the formulas of the
// moved cells and the defined names are rewritten. Formulas above `at` and
// on other sheets are left as they are, so none of them may point at the
// moved rows; the full insertion reads every formula of the workbook at
// each call, which a report of thousands of inserted rows cannot afford.
void InsertRowsBelow(Workbook& wb, int sheet, int at, int count);

// Deletes rows at..at+count-1 (or only their cells in c1..c2). References to
// deleted cells become #REF!, as in a spreadsheet program.
void DeleteRows(Workbook& wb, int sheet, int at, int count, int c1 = 0, int c2 = kMaxCols - 1);

// Rewrites the references to `sheet` in every formula and defined name.
void RewriteSheetRefs(Workbook& wb, int sheet, const std::function<bool(FormulaRef&)>& fn);

}  // namespace kvr::report
