/*
 * Moves rows, or a column slice of them, up and down inside the ordered row map, then brings
 * merges, pictures, breaks and references into line. The cells move first and the references are
 * rewritten last, in both cases by the same `at` and `count`. InsertRows and DeleteRows hand the
 * references to RewriteSheetRefs, which visits every formula of the workbook, while
 * InsertRowsBelow does a narrower rewrite of its own. A row index that has no entry in the map is
 * simply an empty row.
 */
#include "core/report/SheetRows.h"

#include <algorithm>

#include "core/report/FormulaRefs.h"

namespace kvr::report {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// Tells whether a reference lies wholly in the moved columns. One that sticks out on either side,
// or names whole rows, also covers cells that stay, so a partial move leaves it alone.
bool ColsInside(const FormulaRef& r, int c1, int c2) {
  if (c1 == 0 && c2 == kMaxCols - 1) return true;
  if (r.wholeRows) return false;
  return r.c1 >= c1 && r.c2 <= c2;
}

}  // namespace

// `fn` sees only references to the given sheet and may change them in place; answering false makes
// the reference #REF!. `fn` must not rename or add sheets, as `name` refers into the sheet list.
void RewriteSheetRefs(Workbook& wb, int sheet, const std::function<bool(FormulaRef&)>& fn) {
  const std::string& name = wb.sheets[size_t(sheet)].name;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    bool own = int(s) == sheet;
    for (auto& [r, row] : wb.sheets[s].rows)
      for (auto& [c, cell] : row.cells) {
        if (cell.formula.empty()) continue;
        cell.formula = RewriteFormulaRefs(cell.formula, [&](FormulaRef& ref) {
          // Without a sheet prefix a reference means the sheet its formula stands on; in a defined
          // name below, it means the sheet the name is local to.
          bool here = ref.sheet.empty() ? own : SameName(UnquoteSheet(ref.sheet), name);
          return here ? fn(ref) : true;
        });
      }
  }
  for (auto& dn : wb.names) {
    dn.ref = RewriteFormulaRefs(dn.ref, [&](FormulaRef& ref) {
      bool here = ref.sheet.empty() ? dn.localSheet == sheet : SameName(UnquoteSheet(ref.sheet), name);
      return here ? fn(ref) : true;
    });
  }
}

void InsertRows(Workbook& wb, int sheet, int at, int count, int c1, int c2, int growTop) {
  if (count <= 0) return;
  Sheet& sh = wb.sheets[size_t(sheet)];
  const bool full = c1 == 0 && c2 == kMaxCols - 1;
  int last = sh.rows.empty() ? -1 : sh.rows.rbegin()->first;
  // Tested before any change, and only when some stored row really has to move.
  if (last >= at && last + count >= kMaxRows) throw WorkbookError("The sheet \"" + sh.name + "\" would grow past its last row");
  std::vector<int> keys;
  for (auto it = sh.rows.lower_bound(at); it != sh.rows.end(); ++it) keys.push_back(it->first);
  // From the last row up, so that the target is already free: with rows 5 and 6 and count 1, 6
  // goes to 7 before 5 goes to 6. The other way round, the insert would find key 6 taken and row 5
  // would be lost.
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    if (full) {
      // Re-keying the map node takes the row's height and hidden mark along without copying its
      // cells.
      auto node = sh.rows.extract(*k);
      node.key() = *k + count;
      sh.rows.insert(std::move(node));
    } else {
      Row& src = sh.rows[*k];
      auto lo = src.cells.lower_bound(c1), hi = src.cells.upper_bound(c2);
      // Leaving here keeps an empty target row from being created.
      if (lo == hi) continue;
      Row& dst = sh.rows[*k + count];
      for (auto it = lo; it != hi;) {
        dst.cells[it->first] = std::move(it->second);
        it = src.cells.erase(it);
      }
    }
  }
  for (auto& m : sh.merges) {
    if (!full && (m.c1 < c1 || m.c2 > c2)) continue;
    // The ends move separately, so a merge across the insertion point grows: with at 5 and count
    // 2, rows 3..6 become 3..8.
    if (m.r1 >= at) m.r1 += count;
    if (m.r2 >= at) m.r2 += count;
  }
  for (auto& p : sh.pictures)
    if (p.row >= at && (full || (p.col >= c1 && p.col <= c2))) p.row += count;
  // Breaks and heights belong to the whole row, so a partial insertion leaves them in place.
  if (full)
    for (int& b : sh.rowBreaks) if (b >= at) b += count;
  RewriteSheetRefs(wb, sheet, [&](FormulaRef& r) {
    if (!ColsInside(r, c1, c2)) return true;
    // Decided before the ends move. With at 5, count 3 and growTop 4, the area 2..4 becomes 2..7;
    // a single cell at row 4 stays.
    bool grow = growTop >= 0 && r.area && r.r2 == at - 1 && r.r1 <= growTop;
    if (r.r1 >= at) r.r1 += count;
    if (r.r2 >= at || grow) r.r2 += count;
    return true;
  });
}

void InsertRowsBelow(Workbook& wb, int sheet, int at, int count) {
  if (count <= 0) return;
  Sheet& sh = wb.sheets[size_t(sheet)];
  int last = sh.rows.empty() ? -1 : sh.rows.rbegin()->first;
  if (last >= at && last + count >= kMaxRows) throw WorkbookError("The sheet \"" + sh.name + "\" would grow past its last row");
  std::vector<int> keys;
  for (auto it = sh.rows.lower_bound(at); it != sh.rows.end(); ++it) keys.push_back(it->first);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    auto node = sh.rows.extract(*k);
    node.key() = *k + count;
    sh.rows.insert(std::move(node));
  }
  for (auto& m : sh.merges) {
    if (m.r1 >= at) m.r1 += count;
    if (m.r2 >= at) m.r2 += count;
  }
  for (auto& p : sh.pictures)
    if (p.row >= at) p.row += count;
  for (int& b : sh.rowBreaks) if (b >= at) b += count;
  auto move = [&](FormulaRef& r) {
    if (r.r1 >= at) r.r1 += count;
    if (r.r2 >= at) r.r2 += count;
    return true;
  };
  // The moved rows now start at at + count; the rows between are new and hold nothing to rewrite.
  for (auto it = sh.rows.lower_bound(at + count); it != sh.rows.end(); ++it)
    for (auto& [c, cell] : it->second.cells) {
      if (cell.formula.empty()) continue;
      cell.formula = RewriteFormulaRefs(cell.formula, [&](FormulaRef& ref) {
        return ref.sheet.empty() || SameName(UnquoteSheet(ref.sheet), sh.name) ? move(ref) : true;
      });
    }
  for (auto& dn : wb.names)
    dn.ref = RewriteFormulaRefs(dn.ref, [&](FormulaRef& ref) {
      const bool here = ref.sheet.empty() ? dn.localSheet == sheet : SameName(UnquoteSheet(ref.sheet), sh.name);
      return here ? move(ref) : true;
    });
}

void DeleteRows(Workbook& wb, int sheet, int at, int count, int c1, int c2) {
  if (count <= 0) return;
  Sheet& sh = wb.sheets[size_t(sheet)];
  const bool full = c1 == 0 && c2 == kMaxCols - 1;
  const int end = at + count - 1;
  std::vector<int> keys;
  for (auto it = sh.rows.lower_bound(at); it != sh.rows.end(); ++it) keys.push_back(it->first);
  // From the top down, the reverse of an insertion: each target row has been removed or moved away
  // before the next one lands on it.
  for (int k : keys) {
    if (full) {
      auto node = sh.rows.extract(k);
      // A node that is not put back dies here, and the deleted row with it.
      if (k > end) {
        node.key() = k - count;
        sh.rows.insert(std::move(node));
      }
    } else {
      Row& src = sh.rows[k];
      auto lo = src.cells.lower_bound(c1), hi = src.cells.upper_bound(c2);
      // Only the slice is emptied; the row keeps its other cells and its height.
      if (k <= end) { src.cells.erase(lo, hi); continue; }
      if (lo == hi) continue;
      Row& dst = sh.rows[k - count];
      for (auto it = lo; it != hi;) {
        dst.cells[it->first] = std::move(it->second);
        it = src.cells.erase(it);
      }
    }
  }
  std::vector<Range> merges;
  for (auto m : sh.merges) {
    if (!full && (m.c1 < c1 || m.c2 > c2)) { merges.push_back(m); continue; }
    if (m.r1 >= at && m.r2 <= end) continue;
    // With at 5 and count 2, a merge over rows 3..6 becomes 3..4 and one over 6..8 becomes 5..6. A
    // merge reduced to one cell is dropped below.
    if (m.r1 > end) m.r1 -= count; else if (m.r1 >= at) m.r1 = at;
    if (m.r2 > end) m.r2 -= count; else if (m.r2 >= at) m.r2 = at - 1;
    if (m.r2 > m.r1 || m.c2 > m.c1) merges.push_back(m);
  }
  sh.merges = std::move(merges);
  std::vector<Picture> pics;
  for (auto& p : sh.pictures) {
    bool inCols = full || (p.col >= c1 && p.col <= c2);
    if (inCols && p.row >= at && p.row <= end) continue;
    if (inCols && p.row > end) p.row -= count;
    pics.push_back(std::move(p));
  }
  sh.pictures = std::move(pics);
  if (full) {
    std::vector<int> br;
    for (int b : sh.rowBreaks) {
      if (b >= at && b <= end) continue;
      br.push_back(b > end ? b - count : b);
    }
    sh.rowBreaks = std::move(br);
  }
  // The same clipping as for the merges, except that a reference reduced to one cell stays valid.
  RewriteSheetRefs(wb, sheet, [&](FormulaRef& r) {
    if (!ColsInside(r, c1, c2)) return true;
    if (r.r1 >= at && r.r2 <= end) return false;
    if (r.r1 > end) r.r1 -= count; else if (r.r1 >= at) r.r1 = at;
    if (r.r2 > end) r.r2 -= count; else if (r.r2 >= at) r.r2 = at - 1;
    return r.r2 >= r.r1;
  });
}

}  // namespace kvr::report
