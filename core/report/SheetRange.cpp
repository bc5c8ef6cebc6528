/*
 * Copies cell blocks, deletes columns and restyles cells directly on a workbook's ordered row and
 * cell maps. CopyRange moves the formulas it pastes itself, while DeleteColumns shifts what the
 * sheet holds and leaves the formulas and defined names to RewriteSheetRefs. RestyleCell is where
 * the style tables are read and extended: RestyleRange and OutlineBorder both go through it, cell
 * by cell.
 */
#include "core/report/SheetRange.h"

#include <algorithm>
#include <vector>

#include "core/report/FormulaRefs.h"
#include "core/report/SheetRows.h"

namespace kvr::report {

void CopyRange(Workbook& wb, int fromSheet, const Range& src, int toSheet, int toRow, int toCol) {
  const int dr = toRow - src.r1, dc = toCol - src.c1;
  // Checked before anything changes, so a refused copy leaves the workbook as it was.
  if (toRow < 0 || toCol < 0 || src.r2 + dr >= kMaxRows || src.c2 + dc >= kMaxCols)
    throw WorkbookError("The copied range would leave the sheet");
  // Read first: source and target may be the same sheet and overlap.
  struct Item { int r, c; Cell cell; };
  std::vector<Item> items;
  const Sheet& from = wb.sheets[size_t(fromSheet)];
  for (auto it = from.rows.lower_bound(src.r1); it != from.rows.end() && it->first <= src.r2; ++it)
    for (auto jt = it->second.cells.lower_bound(src.c1); jt != it->second.cells.end() && jt->first <= src.c2; ++jt)
      items.push_back({it->first, jt->first, jt->second});
  // Collected now, already moved to their new place, because clearing the target below may remove
  // the originals when both blocks overlap on one sheet.
  std::vector<Range> merges;
  for (const Range& m : from.merges)
    if (m.r1 >= src.r1 && m.r2 <= src.r2 && m.c1 >= src.c1 && m.c2 <= src.c2)
      merges.push_back({m.r1 + dr, m.c1 + dc, m.r2 + dr, m.c2 + dc});

  Sheet& to = wb.sheets[size_t(toSheet)];
  const Range target{src.r1 + dr, src.c1 + dc, src.r2 + dr, src.c2 + dc};
  for (auto it = to.rows.lower_bound(target.r1); it != to.rows.end() && it->first <= target.r2; ++it) {
    auto& cells = it->second.cells;
    cells.erase(cells.lower_bound(target.c1), cells.upper_bound(target.c2));
  }
  // A merge that only touches the target goes as well; what is left of it would overlap the cells
  // and merges brought in.
  std::erase_if(to.merges, [&](const Range& m) {
    return m.r1 <= target.r2 && m.r2 >= target.r1 && m.c1 <= target.c2 && m.c2 >= target.c1;
  });
  for (Item& i : items) {
    if (!i.cell.formula.empty())
      i.cell.formula = RewriteFormulaRefs(i.cell.formula, [&](FormulaRef& ref) {
        // Pasting C1 onto C12 gives dr = 11: Y11 becomes Y22, while $C$7 keeps both parts.
        if (!ref.absR1) ref.r1 += dr;
        if (!ref.absR2) ref.r2 += dr;
        if (!ref.wholeRows) {
          if (!ref.absC1) ref.c1 += dc;
          if (!ref.absC2) ref.c2 += dc;
        }
        return true;  // off the sheet: the rewriter writes #REF!
      });
    to.rows[i.r + dr].cells[i.c + dc] = std::move(i.cell);
  }
  to.merges.insert(to.merges.end(), merges.begin(), merges.end());
}

void DeleteColumns(Workbook& wb, int sheet, int at, int count) {
  if (count <= 0) return;
  Sheet& sh = wb.sheets[size_t(sheet)];
  const int end = at + count - 1;
  // Rebuilds a map keyed by column. With at 30 and count 1, key 30 is dropped, 31 becomes 30 and
  // 29 stays.
  auto shiftMap = [&](auto& m) {
    std::remove_reference_t<decltype(m)> out;
    for (auto& [c, v] : m) {
      if (c >= at && c <= end) continue;
      out[c > end ? c - count : c] = v;
    }
    m = std::move(out);
  };
  for (auto& [r, row] : sh.rows) shiftMap(row.cells);
  shiftMap(sh.colWidths);
  shiftMap(sh.colHidden);
  std::vector<Range> merges;
  for (Range m : sh.merges) {
    if (m.c1 >= at && m.c2 <= end) continue;
    // Each edge is clipped on its own. With at 30 and count 2, a merge over 29..33 becomes 29..31,
    // and one over 30..32 becomes 30..30, which is kept only if it is more than one row high.
    if (m.c1 > end) m.c1 -= count; else if (m.c1 >= at) m.c1 = at;
    if (m.c2 > end) m.c2 -= count; else if (m.c2 >= at) m.c2 = at - 1;
    if (m.r2 > m.r1 || m.c2 > m.c1) merges.push_back(m);
  }
  sh.merges = std::move(merges);
  std::vector<Picture> pics;
  for (auto& p : sh.pictures) {
    // Only the anchor column decides: a picture anchored further left stays, even if it reaches
    // over the deleted columns.
    if (p.col >= at && p.col <= end) continue;
    if (p.col > end) p.col -= count;
    pics.push_back(std::move(p));
  }
  sh.pictures = std::move(pics);
  std::vector<int> breaks;
  for (int b : sh.colBreaks) {
    if (b >= at && b <= end) continue;
    breaks.push_back(b > end ? b - count : b);
  }
  sh.colBreaks = std::move(breaks);
  RewriteSheetRefs(wb, sheet, [&](FormulaRef& r) {
    if (r.wholeRows) return true;
    // False gives up a reference lying wholly inside the deleted columns; one that reaches beyond
    // them is clipped as the merges are.
    if (r.c1 >= at && r.c2 <= end) return false;
    if (r.c1 > end) r.c1 -= count; else if (r.c1 >= at) r.c1 = at;
    if (r.c2 > end) r.c2 -= count; else if (r.c2 >= at) r.c2 = at - 1;
    return r.c2 >= r.c1;
  });
}

void RestyleCell(Workbook& wb, int sheet, int row, int col,
                 const std::function<void(CellStyle&, Font&, Border&)>& edit) {
  Cell& cell = wb.sheets[size_t(sheet)].At(row, col);
  CellStyle xf = wb.styles.Xf(cell.style);
  const auto& fonts = wb.styles.fonts;
  const auto& borders = wb.styles.borders;
  // A font or border id outside its table falls back to the default one instead of being read.
  Font font = xf.fontId >= 0 && size_t(xf.fontId) < fonts.size() ? fonts[size_t(xf.fontId)] : Font{};
  Border border = xf.borderId >= 0 && size_t(xf.borderId) < borders.size() ? borders[size_t(xf.borderId)] : Border{};
  edit(xf, font, border);
  // Set after the edit, so a font or border id that `edit` writes into the cell style itself is
  // replaced here.
  xf.fontId = wb.styles.AddFont(font);
  xf.borderId = wb.styles.AddBorder(border);
  cell.style = wb.styles.AddXf(xf);
}

void RestyleRange(Workbook& wb, int sheet, const Range& r,
                  const std::function<void(CellStyle&, Font&, Border&)>& edit) {
  for (int row = r.r1; row <= r.r2; ++row)
    for (int col = r.c1; col <= r.c2; ++col) RestyleCell(wb, sheet, row, col, edit);
}

void OutlineBorder(Workbook& wb, int sheet, const Range& r, const std::string& style) {
  for (int row = r.r1; row <= r.r2; ++row)
    for (int col = r.c1; col <= r.c2; ++col) {
      const bool top = row == r.r1, bottom = row == r.r2, left = col == r.c1, right = col == r.c2;
      // Inner cells are left out altogether, so missing ones are not created.
      if (!top && !bottom && !left && !right) continue;
      RestyleCell(wb, sheet, row, col, [&](CellStyle&, Font&, Border& b) {
        if (top) b.top.style = style;
        if (bottom) b.bottom.style = style;
        if (left) b.left.style = style;
        if (right) b.right.style = style;
      });
    }
}

}  // namespace kvr::report
