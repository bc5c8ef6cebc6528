// Rewriting the cell references of formula texts (used when rows move).
#pragma once

#include <functional>
#include <string>

namespace kvr::report {

// One reference as written in a formula: a cell, an area, or whole rows (5:7).
struct FormulaRef {
  std::string sheet;  // as written, quotes included; empty = the formula's own sheet
  bool wholeRows = false;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  bool absR1 = false, absC1 = false, absR2 = false, absC2 = false;
  bool area = false;
};

// Sheet name of a written prefix ('My ''x''' -> My 'x').
std::string UnquoteSheet(const std::string& written);

// Calls fn for every reference outside string literals; fn may change the
// reference and returns false when it no longer exists (it becomes #REF!).
std::string RewriteFormulaRefs(const std::string& formula, const std::function<bool(FormulaRef&)>& fn);

}  // namespace kvr::report
