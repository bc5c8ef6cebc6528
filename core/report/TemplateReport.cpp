/*
 * Fills a workbook template from named tables: tags in cells and picture names become field
 * values, and areas marked by specially formed defined names repeat once per matching record. For
 * each sheet a Filler first fills the tags outside the bands, then expands the bands from the
 * bottom of the sheet upwards. Expand turns a band and its nested bands into a flat list of output
 * rows, and ProcessTop writes that list below the template rows before deleting them. Column bands
 * take the same path on a transposed sheet. Formulas are recalculated once at the end, when every
 * sheet is filled.
 */
#include "core/report/TemplateReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "core/report/FormulaEval.h"
#include "core/report/FormulaRefs.h"
#include "core/report/Pictures.h"
#include "core/report/SheetRows.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {

namespace {

// Names compare without regard to case, the accented Latin letters of the
// field names ("Antigüedad", "NumAñosServicio") included.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x == y) continue;
    // Both strings had the same lead byte here, or the loop would have ended one step earlier.
    if (i > 0 && (unsigned char)a[i - 1] == 0xC3 && (unsigned char)b[i - 1] == 0xC3) {
      // the second byte of U+00C0..U+00FE: capitals (but the multiplication sign) fold to small
      // letters
      auto fold = [](unsigned char c) {
        // Á is C3 81 and á is C3 A1: 0x81 + 0x20 = 0xA1, so both fold to the same byte.
        return c >= 0x80 && c <= 0x9E && c != 0x97 ? (unsigned char)(c + 0x20) : c;
      };
      if (fold(x) != fold(y)) return false;
      continue;
    }
    // ASCII by hand, not through the locale
    if (x >= 'A' && x <= 'Z') x = (unsigned char)(x + 32);
    if (y >= 'A' && y <= 'Z') y = (unsigned char)(y + 32);
    if (x != y) return false;
  }
  return true;
}

// One repeating area of the template. The area is the one read before any filling, and `children`
// are the bands lying inside it. `table` points into the caller's ReportData, which has to outlive
// the fill.
struct Band {
  std::string definedName;
  const ReportTable* table = nullptr;
  bool cellsOnly = false;  // "_T_": only the cells of the area move
  bool dropNext = false;   // trailing X: the row after the band goes once filled
  Range area;
  std::vector<Band> children;
};

// "__T__", "_T_", with an optional trailing "X"; false for any other name.
bool ParseBandName(const std::string& n, std::string& table, bool& cellsOnly, bool& dropNext) {
  std::string s = n;
  dropNext = false;
  // "__Items__X" loses its X here and then gives the table "Items" with dropNext set. The outputs
  // count only when the answer is true; on false they may be partly written.
  if (s.size() > 2 && s.back() == 'X' && s[s.size() - 2] == '_') { dropNext = true; s.pop_back(); }
  if (s.size() > 4 && s.compare(0, 2, "__") == 0 && s.compare(s.size() - 2, 2, "__") == 0) {
    table = s.substr(2, s.size() - 4);
    cellsOnly = false;
  } else if (s.size() > 2 && s[0] == '_' && s.back() == '_') {
    table = s.substr(1, s.size() - 2);
    cellsOnly = true;
  } else {
    return false;
  }
  // Turns away uneven names such as "__Items_", which the single underscore form would otherwise
  // read as a table "_Items".
  if (table.empty() || table.front() == '_' || table.back() == '_') return false;
  return std::all_of(table.begin(), table.end(), [](char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '.'; });
}

// Compares the two sides of a master/detail link. Null matches only null; numbers, booleans and
// dates compare by number; once a text or blob is involved, both sides compare as text, a number
// through FormatGeneral.
bool ValueEquals(const FieldValue& a, const FieldValue& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  bool an = a.kind == FieldValue::Kind::Number || a.kind == FieldValue::Kind::Boolean || a.kind == FieldValue::Kind::DateTime;
  bool bn = b.kind == FieldValue::Kind::Number || b.kind == FieldValue::Kind::Boolean || b.kind == FieldValue::Kind::DateTime;
  if (an && bn) return a.number == b.number;
  auto text = [](const FieldValue& v) { return v.kind == FieldValue::Kind::Text || v.kind == FieldValue::Kind::Blob ? v.text : FormatGeneral(v.number); };
  return text(a) == text(b);
}

using Context = std::vector<std::pair<const ReportTable*, size_t>>;

// Swaps rows and columns of a sheet (cells, sizes, merges, pictures, breaks
// and every reference to it), so that column bands run as row bands.
void Transpose(Workbook& wb, int si) {
  Sheet& sh = wb.sheets[size_t(si)];
  // Row numbers become column numbers, so the last row has to fit the much smaller column limit.
  if (!sh.rows.empty() && sh.rows.rbegin()->first >= kMaxCols)
    throw WorkbookError("The sheet \"" + sh.name + "\" has too many rows for column bands");
  std::map<int, Row> rows;
  std::map<int, double> widths;
  std::map<int, bool> hiddenCols;
  for (auto& [r, row] : sh.rows) {
    for (auto& [c, cell] : row.cells) rows[c].cells[r] = std::move(cell);
    if (row.height) widths[r] = *row.height;
    if (row.hidden) hiddenCols[r] = true;
  }
  // Widths and heights change places as bare numbers; the second pass returns them to their own
  // side, so no unit conversion is needed.
  for (auto& [c, w] : sh.colWidths) rows[c].height = w;
  for (auto& [c, h] : sh.colHidden) rows[c].hidden = h;
  sh.rows = std::move(rows);
  sh.colWidths = std::move(widths);
  sh.colHidden = std::move(hiddenCols);
  std::swap(sh.defaultColWidth, sh.defaultRowHeight);
  for (auto& m : sh.merges) m = {m.c1, m.r1, m.c2, m.r2};
  for (auto& p : sh.pictures) { std::swap(p.row, p.col); std::swap(p.rowOffset, p.colOffset); std::swap(p.width, p.height); }
  std::swap(sh.rowBreaks, sh.colBreaks);
  RewriteSheetRefs(wb, si, [](FormulaRef& r) {
    if (r.wholeRows) return false;
    std::swap(r.r1, r.c1); std::swap(r.r2, r.c2);
    std::swap(r.absR1, r.absC1); std::swap(r.absR2, r.absC2);
    return true;
  });
}

class Filler {
 public:
  // `columns` selects the bands whose names start with "I" and expects the sheet to be transposed
  // already; without it those bands are left for a later pass.
  Filler(Workbook& wb, int sheet, const ReportData& data, bool columns = false)
      : wb_(wb), si_(sheet), data_(data), columns_(columns) {}

  bool HasColumnBands() {
    for (auto& dn : wb_.names) {
      std::string t;
      bool c, d;
      if (dn.name.size() > 1 && dn.name[0] == 'I' && ParseBandName(dn.name.substr(1), t, c, d) && OnThisSheet(dn)) return true;
    }
    return false;
  }

  // Single values go first, with the bands left out, because a tag inside a band needs the record
  // of its copy. Nested bands are not run from here: they are filled as part of the top-level band
  // that holds them.
  void Run() {
    std::vector<Band> bands = CollectBands();
    std::vector<Range> skip;
    for (auto& b : bands) skip.push_back(Span(b, 0, 0));
    if (!columns_) {
      // column bands fill their own cells in their own pass
      for (auto& dn : wb_.names) {
        std::string t, sheetName;
        bool c, d;
        Range area;
        if (dn.name.size() > 1 && dn.name[0] == 'I' && ParseBandName(dn.name.substr(1), t, c, d) && OnThisSheet(dn) &&
            ParseAreaRef(dn.ref, sheetName, area)) {
          // A column band that is not limited to its cells owns its columns from the first row to
          // the last, so the tags above and below its named area wait too.
          if (!c) { area.r1 = 0; area.r2 = kMaxRows - 1; }
          skip.push_back(area);
        }
      }
    }
    Context none;
    if (!columns_) FillCells(0, kMaxRows - 1, 0, kMaxCols - 1, skip, none);
    // Filling from the bottom up keeps the stored areas true: inserting and deleting rows for one
    // band moves only what lies below its first row.
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.area.r1 > b.area.r1; });
    for (auto& b : bands) ProcessTop(b);
    // the band names are template machinery, not part of the report
    std::vector<std::string> used;
    CollectNames(bands, used);
    // Only names local to this sheet or to the whole workbook go; a band of the same name local to
    // another sheet is still needed when that sheet's turn comes.
    wb_.names.erase(std::remove_if(wb_.names.begin(), wb_.names.end(), [&](const DefinedName& d) {
                      return std::find(used.begin(), used.end(), d.name) != used.end() && (d.localSheet == si_ || d.localSheet == -1);
                    }), wb_.names.end());
  }

 private:
  Sheet& sh() { return wb_.sheets[size_t(si_)]; }

  static void CollectNames(const std::vector<Band>& bands, std::vector<std::string>& out) {
    for (auto& b : bands) { out.push_back(b.definedName); CollectNames(b.children, out); }
  }

  // The cells a band really takes: the named area for a cells-only band, otherwise its rows across
  // every column, whatever columns the name gives.
  static Range Span(const Band& b, int shift, int) {
    Range r = b.area;
    r.r1 += shift;
    r.r2 += shift;
    if (!b.cellsOnly) { r.c1 = 0; r.c2 = kMaxCols - 1; }
    return r;
  }

  bool OnThisSheet(const DefinedName& dn) {
    std::string sheetName;
    Range area;
    if (!ParseAreaRef(dn.ref, sheetName, area)) return false;
    // A reference without a sheet counts only if the name is local to this sheet.
    return sheetName.empty() ? dn.localSheet == si_ : SameName(sheetName, sh().name);
  }

  std::vector<Band> CollectBands() {
    std::vector<Band> flat;
    for (auto& dn : wb_.names) {
      std::string table;
      bool cells, drop;
      // Each pass takes its own kind only; the "I" is cut off before the rest is read as a band
      // name.
      if (columns_ != (dn.name.size() > 1 && dn.name[0] == 'I')) continue;
      if (!ParseBandName(columns_ ? dn.name.substr(1) : dn.name, table, cells, drop)) continue;
      std::string sheetName;
      Range area;
      if (!ParseAreaRef(dn.ref, sheetName, area)) continue;
      bool here = sheetName.empty() ? dn.localSheet == si_ : SameName(sheetName, sh().name);
      if (!here) continue;
      Band b;
      b.definedName = dn.name;
      b.table = data_.Find(table);
      if (!b.table) throw WorkbookError("The template names a band \"" + dn.name + "\" over the table \"" + table + "\", which the report does not have");
      b.cellsOnly = cells;
      b.dropNext = drop;
      b.area = area;
      flat.push_back(std::move(b));
    }
    // nest: every band goes under the smallest band that holds it
    std::sort(flat.begin(), flat.end(), [](const Band& a, const Band& b) {
      return (a.area.r2 - a.area.r1) > (b.area.r2 - b.area.r1);
    });
    std::vector<Band> roots;
    for (auto& b : flat) {
      if (!Insert(roots, b)) roots.push_back(b);
    }
    return roots;
  }

  static bool Holds(const Band& outer, const Band& inner) {
    Range o = Span(outer, 0, 0), i = Span(inner, 0, 0);
    return i.r1 >= o.r1 && i.r2 <= o.r2 && i.c1 >= o.c1 && i.c2 <= o.c2;
  }

  // Goes down as deep as some band holds the new one and adds it there; false means no band of
  // this level holds it. Two bands over the same cells are refused, as neither could be the outer
  // one.
  static bool Insert(std::vector<Band>& level, const Band& b) {
    for (auto& o : level) {
      if (!Holds(o, b)) continue;
      if (o.area == b.area && o.cellsOnly == b.cellsOnly)
        throw WorkbookError("The bands \"" + o.definedName + "\" and \"" + b.definedName + "\" cover the same cells");
      if (!Insert(o.children, b)) o.children.push_back(b);
      return true;
    }
    return false;
  }

  // The records of a table that belong to the current context, in table order. A closed table
  // gives none. A table without a master, or whose master is not among the bands around it, gives
  // all of them.
  std::vector<size_t> MatchingRows(const ReportTable* t, const Context& ctx) const {
    std::vector<size_t> out;
    if (!t || !t->open) return out;
    const ReportTable* master = nullptr;
    size_t masterRow = 0;
    if (!t->masterTable.empty())
      for (auto& [mt, row] : ctx)
        if (SameName(mt->name, t->masterTable)) { master = mt; masterRow = row; }
    if (!master) {
      for (size_t i = 0; i < t->rows.size(); ++i) out.push_back(i);
      return out;
    }
    // Field names are turned into column pairs once, before the records are scanned. With no pairs
    // at all, every record matches.
    std::vector<std::pair<int, int>> keys;
    for (size_t i = 0; i < t->detailFields.size() && i < t->masterFields.size(); ++i) {
      int d = t->FieldIndex(t->detailFields[i]), m = master->FieldIndex(t->masterFields[i]);
      if (d < 0 || m < 0) throw WorkbookError("The link of \"" + t->name + "\" to \"" + master->name + "\" names a field that does not exist");
      keys.emplace_back(d, m);
    }
    const auto& mrow = master->rows[masterRow];
    for (size_t i = 0; i < t->rows.size(); ++i) {
      bool ok = true;
      for (auto [d, m] : keys) {
        // A record shorter than its field list has no value there, and a missing value matches
        // nothing, not even a null.
        const FieldValue* dv = size_t(d) < t->rows[i].size() ? &t->rows[i][size_t(d)] : nullptr;
        const FieldValue* mv = size_t(m) < mrow.size() ? &mrow[size_t(m)] : nullptr;
        if (!dv || !mv || !ValueEquals(*dv, *mv)) { ok = false; break; }
      }
      if (ok) out.push_back(i);
    }
    return out;
  }

  // The value a tag stands for here; nullptr for an empty value.
  // Where a tag stands, for the errors: a cell, or a picture anchored there.
  struct TagPlace {
    int r, c;
    bool picture;
  };
  std::string Where(const TagPlace& at) const {
    return wb_.sheets[size_t(si_)].name + "!" + CellName(at.r, at.c) + (at.picture ? " (picture)" : "");
  }

  // Finds the record for a tag in three steps: the record of a surrounding band over the same
  // table, then the record with the same number as the current one of the step table, then the
  // first record that MatchingRows gives. Names that do not exist throw with the tag's place; a
  // closed table, a missing record or a short one gives nullptr.
  const FieldValue* Resolve(const std::string& tag, const Context& ctx, const TagPlace& at) const {
    const ReportTable* t = nullptr;
    int f = -1;
    // A tag's table and field are looked up once per fill: a band repeats
    // its tags on every row.
    if (auto known = tags_.find(tag); known != tags_.end()) {
      t = known->second.first;
      f = known->second.second;
    } else {
      size_t dot = tag.find('.');
      if (dot == std::string::npos) throw WorkbookError("The template tag <#" + tag + "> at " + Where(at) + " has no table name (write <#Table.Field>)");
      std::string tname = tag.substr(0, dot), fname = tag.substr(dot + 1);
      t = data_.Find(tname);
      if (!t) throw WorkbookError("The template tag <#" + tag + "> at " + Where(at) + " names the table \"" + tname + "\", which the report does not have");
      // Answered before the field is looked up, so a closed table's tags come out empty whatever
      // field they name. Nothing is remembered for it.
      if (!t->open) return nullptr;
      f = t->FieldIndex(fname);
      if (f < 0) {
        if (t->fields.empty()) return nullptr;
        throw WorkbookError("The template tag <#" + tag + "> at " + Where(at) + " names the field \"" + fname + "\", which the table \"" + t->name + "\" does not have");
      }
      tags_.emplace(tag, std::make_pair(t, f));
    }
    if (!t->open) return nullptr;
    std::optional<size_t> row;
    for (auto& [ct, r] : ctx) if (ct == t) row = r;
    if (!row && !t->stepTable.empty())
      for (auto& [ct, r] : ctx)
        if (SameName(ct->name, t->stepTable)) {
          // The step table has run past the end of this one: the value stays empty instead of
          // falling back to the first record.
          if (r >= t->rows.size()) return nullptr;
          row = r;
        }
    if (!row) {
      auto rows = MatchingRows(t, ctx);
      if (!rows.empty()) row = rows.front();
    }
    if (!row || *row >= t->rows.size() || size_t(f) >= t->rows[*row].size()) return nullptr;
    return &t->rows[*row][size_t(f)];
  }

  std::string AsText(const FieldValue& v, const std::string& fmt) const {
    switch (v.kind) {
      case FieldValue::Kind::Null:
      case FieldValue::Kind::Blob: return "";
      case FieldValue::Kind::Text: return v.text;
      case FieldValue::Kind::Boolean: return v.number != 0 ? "TRUE" : "FALSE";
      case FieldValue::Kind::Number: return FormatNumber(v.number, fmt);
      // Inside a text the cell's format may not be one for dates; the day is then written in the
      // default form, not as a serial number.
      case FieldValue::Kind::DateTime: return FormatNumber(v.number, IsDateFormat(fmt) ? fmt : "dd/mm/yyyy");
    }
    return "";
  }

  // The cell's style, with a date format when its own format would show a
  // date as its bare serial number (a General or numeric cell): the day, and
  // the time when the value carries one.
  int DateStyle(int style, double serial) {
    CellStyle xf = wb_.styles.Xf(style);
    if (IsDateFormat(wb_.styles.FormatCode(xf.numFmtId))) return style;
    // Half a second is the limit, so rounding noise is not taken for a time: 45000.5 is 43200
    // seconds into the day and shows the time, 45000.000001 is about 0.09 seconds and does not.
    const bool timed = std::abs(serial - std::floor(serial)) * 86400.0 >= 0.5;
    xf.numFmtId = wb_.styles.AddNumFmt(timed ? "dd/mm/yyyy hh:mm" : "dd/mm/yyyy");
    return wb_.styles.AddXf(xf);
  }

  void FillCell(Cell& cell, int r, int c, const Context& ctx) {
    // A copy, because the cell's own text is overwritten while the tags are still being read.
    const std::string text = cell.text;
    const TagPlace where{r, c, false};
    size_t open = text.find("<#");
    size_t close = open == std::string::npos ? open : text.find('>', open);
    // True when the first tag starts the text, its ">" ends it and no other tag opens. "<#T.F>" is
    // six characters long, so the substr below takes 6 - 3 = 3 of them: "T.F".
    if (open == 0 && close == text.size() - 1 && text.find("<#", 2) == std::string::npos) {
      // a cell that is only a tag keeps the field's type, so its number format applies
      const FieldValue* v = Resolve(text.substr(2, text.size() - 3), ctx, where);
      cell.formula.clear();
      if (!v || v->IsNull() || v->kind == FieldValue::Kind::Blob) { cell.type = CellType::Empty; cell.text.clear(); return; }
      switch (v->kind) {
        case FieldValue::Kind::Text: cell.type = CellType::String; cell.text = v->text; return;
        case FieldValue::Kind::Boolean: cell.type = CellType::Boolean; cell.number = v->number; cell.text.clear(); return;
        default:
          cell.type = CellType::Number; cell.number = v->number; cell.text.clear();
          if (v->kind == FieldValue::Kind::DateTime) cell.style = DateStyle(cell.style, v->number);
          return;
      }
    }
    // Tags mixed with other text turn into text, so the number format has to be applied now; the
    // cell remains a string.
    std::string fmt = wb_.styles.FormatCode(wb_.styles.Xf(cell.style).numFmtId);
    std::string out;
    size_t pos = 0;
    while (true) {
      size_t o = text.find("<#", pos);
      size_t e = o == std::string::npos ? o : text.find('>', o);
      // No further tag, or one that is never closed: the rest is kept as it stands.
      if (o == std::string::npos || e == std::string::npos) { out.append(text, pos, std::string::npos); break; }
      out.append(text, pos, o - pos);
      const FieldValue* v = Resolve(text.substr(o + 2, e - o - 2), ctx, where);
      if (v) out += AsText(*v, fmt);
      pos = e + 1;
    }
    cell.text = std::move(out);
  }

  static bool Skipped(const std::vector<Range>& skip, int r, int c) {
    for (auto& s : skip) if (s.Contains(r, c)) return true;
    return false;
  }

  // Fills the tags of a block of cells and of the pictures anchored in it, all for the same
  // context. It changes cells in place and adds no rows, so callers may keep references to rows
  // across the call.
  void FillCells(int r1, int r2, int c1, int c2, const std::vector<Range>& skip, const Context& ctx) {
    auto& rows = sh().rows;
    for (auto it = rows.lower_bound(r1); it != rows.end() && it->first <= r2; ++it) {
      auto& cells = it->second.cells;
      for (auto ct = cells.lower_bound(c1); ct != cells.end() && ct->first <= c2; ++ct) {
        Cell& cell = ct->second;
        // Only string cells are looked at; a tag written inside a formula is not replaced.
        if (cell.type != CellType::String || cell.text.find("<#") == std::string::npos) continue;
        if (Skipped(skip, it->first, ct->first)) continue;
        FillCell(cell, it->first, ct->first, ctx);
      }
    }
    auto& pics = sh().pictures;
    for (size_t i = 0; i < pics.size();) {
      Picture& p = pics[i];
      size_t o = p.name.find("<#"), e = o == std::string::npos ? o : p.name.find('>', o);
      if (e == std::string::npos || p.row < r1 || p.row > r2 || p.col < c1 || p.col > c2 || Skipped(skip, p.row, p.col)) { ++i; continue; }
      std::string tag = p.name.substr(o + 2, e - o - 2);
      const FieldValue* v = Resolve(tag, ctx, TagPlace{p.row, p.col, true});
      if (!v || v->kind != FieldValue::Kind::Blob || v->text.empty()) {
        pics.erase(pics.begin() + long(i));  // an empty image removes the picture
        // The index stays: the next picture has moved into this place.
        continue;
      }
      std::vector<uint8_t> bytes(v->text.begin(), v->text.end());
      p.data = PictureForWorkbook(bytes, p.format);
      // The picture is named after its field from here on. With the tag gone, a later pass over
      // the same cells does not resolve it again.
      p.name = tag.substr(tag.find('.') + 1);
      ++i;
    }
  }

  // One row of a filled band: which template row it copies, and for which
  // rows of the tables of the bands around it.
  struct OutRow {
    int templateRow;
    Context ctx;
    std::vector<std::pair<const Band*, int>> path;  // band and copy, outermost first
  };

  // Lists the band's output rows without touching the sheet, which is what lets ProcessTop insert
  // them in one step. For a band over rows 5..8 with a child on row 6 and three child records, one
  // record gives the template rows 5, 6, 6, 6, 7, 8. The paths keep pointers to the bands, so the
  // band tree must not change while the list is in use.
  void Expand(const Band& b, const Context& ctx, const std::vector<std::pair<const Band*, int>>& path, std::vector<OutRow>& out) {
    std::vector<size_t> rows = MatchingRows(b.table, ctx);
    std::vector<const Band*> kids;
    for (auto& k : b.children) kids.push_back(&k);
    std::sort(kids.begin(), kids.end(), [](const Band* x, const Band* y) { return x->area.r1 < y->area.r1; });
    for (size_t k = 0; k < rows.size(); ++k) {
      if (out.size() >= size_t(kMaxRows)) throw WorkbookError("The table \"" + b.table->name + "\" has too many rows for one sheet");
      Context inner = ctx;
      inner.emplace_back(b.table, rows[k]);
      auto p = path;
      p.emplace_back(&b, int(k));
      size_t next = 0;
      for (int r = b.area.r1; r <= b.area.r2;) {
        while (next < kids.size() && kids[next]->area.r1 < r) ++next;
        if (next < kids.size() && kids[next]->area.r1 == r) {
          const Band& kid = *kids[next++];
          Expand(kid, inner, p, out);
          // With dropNext the row after the child is passed over as well: the example above then
          // gives 5, 6, 6, 6, 8.
          r = kid.area.r2 + 1 + (kid.dropNext ? 1 : 0);
          continue;
        }
        out.push_back({r, inner, p});
        ++r;
      }
    }
  }

  // Tells whether two output rows belong together: they must sit in the same copy of each band
  // they share. Row (M, copy 0) fits (M, copy 0)(D, copy 2) but not (M, copy 1)(D, copy 0). This
  // keeps a formula of one master record to that record's own details.
  static bool Compatible(const std::vector<std::pair<const Band*, int>>& a, const std::vector<std::pair<const Band*, int>>& b) {
    for (size_t l = 0; l < a.size() && l < b.size(); ++l) {
      if (a[l].first != b[l].first) return true;  // sibling bands: nothing more in common
      if (a[l].second != b[l].second) return false;
    }
    return true;
  }

  // Fills a top-level band: its rows are written once below the template,
  // then the template rows go. Only two row moves per band, however deep
  // the nesting, so the cost grows with the size of the report, not its square.
  void ProcessTop(const Band& b) {
    const int r1 = b.area.r1, r2 = b.area.r2, h = r2 - r1 + 1;
    const bool full = !b.cellsOnly;
    const int c1 = full ? 0 : b.area.c1, c2 = full ? kMaxCols - 1 : b.area.c2;
    std::vector<OutRow> out;
    Expand(b, {}, {}, out);
    const int m = int(out.size());
    if (r2 + 1 + m >= kMaxRows) throw WorkbookError("The table \"" + b.table->name + "\" has too many rows for one sheet");
    // r1 as growTop makes totals that cover the band down to its last row take in the new rows. A
    // band at row 4 with three output rows turns an area 4..4 into 4..7; deleting the template row
    // at the end leaves 4..6, exactly the copies.
    InsertRows(wb_, si_, r2 + 1, m, c1, c2, r1);
    Sheet& s = sh();
    // the template, with its references outside the band already moved
    std::map<int, Row> tmpl;
    for (auto it = s.rows.lower_bound(r1); it != s.rows.end() && it->first <= r2; ++it) {
      Row& part = tmpl[it->first];
      part.height = it->second.height;
      part.hidden = it->second.hidden;
      for (auto ct = it->second.cells.lower_bound(c1); ct != it->second.cells.end() && ct->first <= c2; ++ct) part.cells.insert(*ct);
    }
    // Merges and pictures are copied out first, because the loop below appends to the sheet's own
    // lists while it goes through these.
    std::vector<Range> merges;
    for (auto& mg : s.merges)
      if (mg.r1 >= r1 && mg.r2 <= r2 && mg.c1 >= c1 && mg.c2 <= c2) merges.push_back(mg);
    std::vector<Picture> pics;
    for (auto& p : s.pictures)
      if (p.row >= r1 && p.row <= r2 && p.col >= c1 && p.col <= c2) pics.push_back(p);
    std::map<int, std::vector<int>> byTemplate;  // template row -> output rows
    for (int i = 0; i < m; ++i) byTemplate[out[size_t(i)].templateRow].push_back(i);
    const std::string& own = s.name;
    // Translates template rows a..z into the first and last output row that belong with `o`. A
    // single row takes its first fitting copy, several rows span from the lowest to the highest
    // one. False when no fitting copy exists.
    auto mapRows = [&](const OutRow& o, int a, int z, int& lo, int& hi) {
      lo = kMaxRows; hi = -1;
      for (auto it = byTemplate.lower_bound(a); it != byTemplate.end() && it->first <= z; ++it)
        for (int i : it->second)
          if (Compatible(o.path, out[size_t(i)].path)) { lo = std::min(lo, i); hi = std::max(hi, i); if (a == z) break; }
      return hi >= 0;
    };
    for (int i = 0; i < m; ++i) {
      const OutRow& o = out[size_t(i)];
      // Output goes directly below the template: for a band over rows 4..5 with three records, m
      // is 6 and dst runs over 6..11, which become 4..9 once the two template rows are gone.
      const int dst = r2 + 1 + i;
      auto src = tmpl.find(o.templateRow);
      // A template row that stores nothing needs no copy; the inserted row is already empty.
      if (src == tmpl.end()) continue;
      Row& row = s.rows[dst];
      if (full) { row.height = src->second.height; row.hidden = src->second.hidden; }
      for (auto& [c, cell] : src->second.cells) {
        Cell& nc = row.cells[c] = cell;
        if (nc.formula.empty()) continue;
        nc.formula = RewriteFormulaRefs(nc.formula, [&](FormulaRef& x) {
          if (!x.sheet.empty() && !SameName(UnquoteSheet(x.sheet), own)) return true;
          // A cells-only band moves just its own columns, so a reference that reaches outside them
          // keeps its rows.
          if (!full && (x.wholeRows || x.c1 < c1 || x.c2 > c2)) return true;
          // The ends are judged apart: an area may start above the band and end inside it, and
          // then only the inner end is mapped.
          bool in1 = x.r1 >= r1 && x.r1 <= r2, in2 = x.r2 >= r1 && x.r2 <= r2;
          if (!in1 && !in2) return true;
          int lo, hi;
          if (!mapRows(o, in1 ? x.r1 : r1, in2 ? x.r2 : r2, lo, hi)) return false;
          if (in1) x.r1 = r2 + 1 + lo;
          if (in2) x.r2 = r2 + 1 + (x.area ? hi : lo);
          return true;
        });
      }
      for (auto& mg : merges) {
        if (mg.r1 != o.templateRow) continue;
        int span = mg.r2 - mg.r1;
        // A merge over several rows is repeated only where the following output rows are the next
        // template rows of the same copy. Where a nested band has put rows of its own in between,
        // the paths differ and the merge is left out.
        bool whole = i + span < m;
        for (int j = 1; whole && j <= span; ++j)
          whole = out[size_t(i + j)].templateRow == mg.r1 + j && out[size_t(i + j)].path == o.path;
        if (whole) s.merges.push_back({dst, mg.c1, dst + span, mg.c2});
      }
      for (auto& p : pics)
        if (p.row == o.templateRow) { s.pictures.push_back(p); s.pictures.back().row = dst; }
      // Filled last, when the row's cells and pictures are in place, and with this row's own
      // records as context.
      FillCells(dst, dst, c1, c2, {}, o.ctx);
    }
    // Takes away the template rows with their merges and pictures and moves the output up to r1. A
    // band without records ends here with nothing in its place.
    DeleteRows(wb_, si_, r1, h, c1, c2);
    // The output now fills r1..r1 + m - 1, so r1 + m is the row that followed the band.
    if (b.dropNext) DeleteRows(wb_, si_, r1 + m, 1, c1, c2);
  }

  Workbook& wb_;
  int si_;
  const ReportData& data_;
  bool columns_;
  // Mutable because Resolve is const. The table pointers stay good as long as data_ is not changed
  // during the fill.
  mutable std::unordered_map<std::string, std::pair<const ReportTable*, int>> tags_;
};

}  // namespace

int ReportTable::FieldIndex(const std::string& field) const {
  for (size_t i = 0; i < fields.size(); ++i) if (SameName(fields[i].name, field)) return int(i);
  return -1;
}

ReportTable& ReportTable::AddRow(std::vector<FieldValue> values) {
  // Brings the record to one value per field: missing ones are added as default values, surplus
  // ones are cut off.
  values.resize(fields.size());
  rows.push_back(std::move(values));
  return *this;
}

ReportTable& ReportData::AddTable(std::string name, std::vector<ReportField> fields) {
  if (Find(name)) throw WorkbookError("The report already has a table \"" + name + "\"");
  tables_.push_back({});
  tables_.back().name = std::move(name);
  tables_.back().fields = std::move(fields);
  return tables_.back();
}

const ReportTable* ReportData::Find(const std::string& name) const {
  for (auto& t : tables_) if (SameName(t.name, name)) return &t;
  return nullptr;
}

void FillTemplate(Workbook& wb, const ReportData& data) {
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    Filler rows(wb, int(s), data);
    rows.Run();
    // The row pass comes first and moves the column bands' names along with the cells, so their
    // areas are read again afterwards, by a new Filler on the turned sheet.
    if (rows.HasColumnBands()) {
      Transpose(wb, int(s));
      Filler(wb, int(s), data, true).Run();
      Transpose(wb, int(s));
    }
  }
  // totals over the bands show their values in the printout, not the template's
  RecalculateWorkbook(wb);
}

std::vector<uint8_t> FillTemplateXlsx(const std::vector<uint8_t>& templateXlsx, const ReportData& data) {
  Workbook wb = ReadXlsx(templateXlsx);
  FillTemplate(wb, data);
  return WriteXlsx(wb);
}

}  // namespace kvr::report
