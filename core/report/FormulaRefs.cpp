/*
 * Finds the cell references in a formula text and writes them back after a callback has changed
 * them. RewriteFormulaRefs scans from left to right, copying string literals, function names and
 * other text unchanged; each candidate word goes through ParsePart, then the callback, then
 * Render. Rows and columns are zero-based between parsing and rendering, and one-based with
 * letters in the text.
 */
#include "core/report/FormulaRefs.h"

#include <cctype>

#include "core/report/Workbook.h"

namespace kvr::report {

namespace {

// Bytes from 0x80 up count as part of a name, so a sheet name with UTF-8 letters is not cut in the
// middle.
bool IsIdent(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '.' || c == '$' || (unsigned char)c >= 0x80; }

// "$A$1" / "A1" / "$5" / "5"
struct Part { int row = -1, col = -1; bool absR = false, absC = false; bool rowOnly = false; };

// Splits a word into optional "$", letters, optional "$" and digits, and fails on anything left
// over. For "$A$1" both flags are set; for "$5" there are no letters, so the one "$" moves from
// the column to the row.
bool ParsePart(const std::string& s, Part& p) {
  size_t i = 0;
  if (i < s.size() && s[i] == '$') { p.absC = true; ++i; }
  size_t ls = i;
  while (i < s.size() && std::isalpha((unsigned char)s[i])) ++i;
  size_t letters = i - ls;
  bool absR = false;
  if (i < s.size() && s[i] == '$') { absR = true; ++i; }
  size_t ds = i;
  while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
  if (i != s.size() || i == ds) return false;
  if (letters == 0) {  // whole row
    p.rowOnly = true;
    p.absR = p.absC;  // the first '$' belonged to the row
    p.absC = false;
    if (absR) return false;
    long r = std::stol(s.substr(ds));
    if (r < 1 || r > kMaxRows) return false;
    p.row = int(r - 1);
    return true;
  }
  p.absR = absR;
  std::string a1 = s.substr(ls, letters) + s.substr(ds);
  return ParseCellName(a1, p.row, p.col);
}

// The "$" marks come from the parsed part p, while row and col are the values left by the
// callback.
std::string Render(const Part& p, int row, int col, bool rowOnly) {
  std::string s;
  if (!rowOnly) {
    if (p.absC) s += '$';
    s += ColumnName(col);
  }
  if (p.absR) s += '$';
  s += std::to_string(row + 1);
  return s;
}

}  // namespace

std::string UnquoteSheet(const std::string& w) {
  if (w.size() < 2 || w.front() != '\'' || w.back() != '\'') return w;
  std::string out;
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    out += w[i];
    // A doubled quote gives one quote: the first is copied and the second skipped. The bound keeps
    // the closing quote out of the pair.
    if (w[i] == '\'' && i + 2 < w.size() && w[i + 1] == '\'') ++i;
  }
  return out;
}

std::string RewriteFormulaRefs(const std::string& f, const std::function<bool(FormulaRef&)>& fn) {
  std::string out;
  out.reserve(f.size() + 8);
  size_t i = 0;
  const size_t n = f.size();
  while (i < n) {
    char ch = f[i];
    if (ch == '"') {  // string literal, "" escapes a quote
      size_t j = i + 1;
      while (j < n) {
        if (f[j] == '"') { if (j + 1 < n && f[j + 1] == '"') { j += 2; continue; } break; }
        ++j;
      }
      out.append(f, i, std::min(n, j + 1) - i);
      i = j + 1;
      continue;
    }
    std::string sheet;
    size_t start = i;
    if (ch == '\'') {
      size_t j = i + 1;
      while (j < n) {
        if (f[j] == '\'') { if (j + 1 < n && f[j + 1] == '\'') { j += 2; continue; } break; }
        ++j;
      }
      // Without a following "!" the quoted text is no sheet prefix and is copied as it is.
      if (j + 1 < n && f[j + 1] == '!') { sheet = f.substr(i, j + 1 - i); i = j + 2; }
      else { out.append(f, i, std::min(n, j + 1) - i); i = j + 1; continue; }
    } else if (!IsIdent(ch)) { out += ch; ++i; continue; }
    size_t j = i;
    while (j < n && IsIdent(f[j])) ++j;
    std::string word = f.substr(i, j - i);
    if (sheet.empty() && j < n && f[j] == '!') {  // unquoted sheet prefix
      sheet = word;
      i = j + 1;
      j = i;
      while (j < n && IsIdent(f[j])) ++j;
      word = f.substr(i, j - i);
    }
    Part p1, p2;
    bool ok1 = !word.empty() && ParsePart(word, p1);
    bool isArea = false;
    size_t end = j;
    if (ok1 && j < n && f[j] == ':') {
      size_t k = j + 1;
      while (k < n && IsIdent(f[k])) ++k;
      // Both ends must be of the same kind, cells or rows. In A1:7 the second part is refused and
      // A1 is treated as a single cell.
      if (ParsePart(f.substr(j + 1, k - j - 1), p2) && p2.rowOnly == p1.rowOnly) { isArea = true; end = k; }
    }
    // a whole-row part is a reference only as an area; a cell part not before "(" (function names)
    bool isRef = ok1 && (isArea || !p1.rowOnly) && !(end < n && f[end] == '(');
    // the previous character must not glue it to a number or name
    if (isRef && start > 0 && sheet.empty() && (IsIdent(f[start - 1]))) isRef = false;
    // Copies from start, not from i, so that a sheet prefix already passed over is kept.
    if (!isRef) { out.append(f, start, end - start); i = end; continue; }
    FormulaRef r;
    r.sheet = sheet;
    r.area = isArea;
    r.wholeRows = p1.rowOnly;
    // Whole rows have no column, so 0 stands in and passes the column limits below.
    r.r1 = p1.row; r.c1 = p1.rowOnly ? 0 : p1.col; r.absR1 = p1.absR; r.absC1 = p1.absC;
    const Part& q = isArea ? p2 : p1;
    r.r2 = q.row; r.c2 = q.rowOnly ? 0 : q.col; r.absR2 = q.absR; r.absC2 = q.absC;
    bool alive = fn(r);
    // The prefix is written even for a lost reference, which gives Hoja!#REF!.
    if (!sheet.empty()) {
      out += sheet;
      out += '!';
    }
    // A callback may shift a reference off the sheet and still return true; the limits catch that
    // here.
    if (!alive || r.r1 < 0 || r.r2 < 0 || r.r1 >= kMaxRows || r.r2 >= kMaxRows || r.c1 < 0 || r.c2 < 0 || r.c1 >= kMaxCols || r.c2 >= kMaxCols) {
      out += "#REF!";
    } else {
      out += Render(p1, r.r1, r.c1, r.wholeRows);
      if (isArea) {
        out += ':';
        out += Render(p2, r.r2, r.c2, r.wholeRows);
      }
    }
    i = end;
  }
  return out;
}

}  // namespace kvr::report
