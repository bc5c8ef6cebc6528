// Range operations of a sheet the way a spreadsheet program does them:
// copying a block onto another place (formulas moved as a paste moves
// them), deleting whole columns, drawing a block's outline and restyling
// cells through the workbook's style tables.
#pragma once

#include <functional>

#include "core/report/Workbook.h"

namespace kvr::report {

// Copies the cells of `src` on sheet `fromSheet` (values, formulas, styles
// and the merges lying wholly inside it) so that its top-left cell lands on
// (toRow, toCol) of sheet `toSheet`, replacing what the target block held.
// Relative references of the formulas move by the offset, absolute ones
// stay; a reference pushed off the sheet becomes #REF!. Both sheets belong
// to `wb`, so the style indexes hold on both.
void CopyRange(Workbook& wb, int fromSheet, const Range& src, int toSheet, int toRow, int toCol);

// Deletes columns at..at+count-1: cells, widths, hidden marks, merges,
// pictures, page breaks and every reference of the workbook's formulas and
// defined names follow; references to deleted cells become #REF!.
void DeleteColumns(Workbook& wb, int sheet, int at, int count);

// Gives the cell's style a changed copy: `edit` receives the cell style, its
// font and its border and changes what it wants; the cell is created empty
// when missing.
void RestyleCell(Workbook& wb, int sheet, int row, int col,
                 const std::function<void(CellStyle&, Font&, Border&)>& edit);
// The same over every cell of a range.
void RestyleRange(Workbook& wb, int sheet, const Range& r,
                  const std::function<void(CellStyle&, Font&, Border&)>& edit);

// The range's outer edges in `style` ("medium", "thin", ...); inner edges stay.
void OutlineBorder(Workbook& wb, int sheet, const Range& r, const std::string& style);

}  // namespace kvr::report
