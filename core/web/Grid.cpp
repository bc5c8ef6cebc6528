/*
 * Draws a pageable, sortable, searchable table as HTML and answers the events its page posts back.
 * The row source owns the data and a view, the filtered and sorted list of rows; the grid owns the
 * query, page and selection, and addresses rows by their position in that view. ApplyPosted has to
 * run before FireEvent, since it stores typed cells for the page as it was drawn and gathers the
 * rules a "search" event uses. CheckEvent has to pass first too, because FireEvent trusts its
 * parameter. Changes of sort or search end in Refresh, which re-applies the query and clamps the
 * page.
 */
#include "core/web/Grid.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/AppForm.h"
#include "core/web/HtmlWriter.h"

namespace kvr::web {

namespace {
// Folds ASCII letters alone; bytes of accented UTF-8 characters pass through unchanged, so "Ñ" and
// "ñ" stay different in a search.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
// Nine digits at most keeps the value at or below 999999999, which fits even a 32-bit unsigned
// long, so std::stoul cannot throw. Signs, spaces and empty text fail, and out is left untouched
// on failure.
bool IsNumber(const std::string& s, size_t& out) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoul(s);
  return true;
}
// Throws on every call. Code after a call counts on that: ParseSearchRules dereferences its
// optionals right after the test that leads here.
void Refuse(const std::string& name) { throw EventRefused("Error: valor no válido para " + name); }

// Compares text, not numbers or dates, with ASCII case folded on both sides. So "10" is "lt" "9",
// because '1' sorts before '9'. An empty rule value matches every text under "cn", "bw" and "ew",
// and a code outside the list lets the row through.
bool Matches(const GridSearchRule& rule, const std::string& text) {
  const std::string t = Lower(text), v = Lower(rule.Value);
  const std::string& op = rule.Op;
  if (op == "cn") return t.find(v) != std::string::npos;
  if (op == "bw") return t.starts_with(v);
  if (op == "ew") return t.ends_with(v);
  if (op == "eq") return t == v;
  if (op == "ne") return t != v;
  if (op == "lt") return t < v;
  if (op == "le") return t <= v;
  if (op == "gt") return t > v;
  if (op == "ge") return t >= v;
  return true;
}

// The characters of well-formed UTF-8 text without control characters
// (a tab passes); nullopt otherwise.
std::optional<size_t> TextChars(std::string_view s) {
  size_t chars = 0;
  // The index moves by whole characters while chars goes up once per turn, so "ñ" (bytes C3 B1)
  // moves i by 2 and counts as 1.
  for (size_t i = 0; i < s.size(); ++chars) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;
      ++i;
      continue;
    }
    // The lead byte gives the sequence length. Continuation bytes (80 to BF) and C0 and C1, which
    // could only start overlong forms, get 0 and are refused; the size test keeps the loop below
    // from reading past the end.
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return std::nullopt;
    // The mask keeps the payload bits of the lead byte: 1F for two bytes, 0F for three, 07 for
    // four. For C3 B1 that is 3, then (3 << 6) | 31 hex = F1 hex, the code point of "ñ".
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    i += n;
  }
  return chars;
}

// Returns at least one piece, so parts[0] exists even for empty input, and keeps empty pieces:
// "a;;b" gives "a", "" and "b". The pieces are views into s, whose text must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (size_t from = 0;;) {
    const size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}
}  // namespace

// One list serves the dialog's choices and the check of posted codes. A code added here needs its
// branch in Matches too, or its rules would let every row through.
const std::vector<GridSearchOperator>& GridSearchOperators() {
  static const std::vector<GridSearchOperator> ops = {
      {"cn", "contiene"}, {"bw", "empieza con"}, {"ew", "termina con"},
      {"eq", "igual a"},  {"ne", "distinto de"}, {"lt", "menor que"},
      {"le", "menor o igual a"}, {"gt", "mayor que"}, {"ge", "mayor o igual a"}};
  return ops;
}

bool IsGridSearchOperator(std::string_view code) {
  const auto& ops = GridSearchOperators();
  return std::any_of(ops.begin(), ops.end(), [&](const GridSearchOperator& o) { return code == o.Code; });
}

MemoryRowSource::MemoryRowSource(std::vector<std::string> fields, std::string key_field)
    : fields_(std::move(fields)), key_index_(-1) {
  // The key's position is looked up once, after fields_ is filled. An unknown key field throws
  // here, so RowKey can index with key_index_ without testing it.
  key_index_ = FieldIndex(key_field);
  if (key_index_ < 0) throw std::invalid_argument("unknown key field " + key_field);
}

// Exact, case-sensitive match; the first of two equal names wins, and -1 means the table has no
// such field.
int MemoryRowSource::FieldIndex(const std::string& f) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i] == f) return static_cast<int>(i);
  return -1;
}

void MemoryRowSource::AddRow(std::vector<std::string> values) {
  // A short row is padded with empty strings and a long one is cut, so an index from FieldIndex is
  // valid in every row.
  values.resize(fields_.size());
  rows_.push_back(std::move(values));
  // Runs the current query again, so the new row takes its sorted place, or stays out of the view,
  // at once. Each added row therefore costs a full filter and sort.
  ApplyQuery(query_);
}

// Fields and query stay, so rows added later are still filtered and sorted by the last query.
void MemoryRowSource::Clear() {
  rows_.clear();
  view_.clear();
}

// Rebuilds view_, the list of indices into rows_ in display order. The row numbers RowKey, Value
// and SetValue take are positions in it, so a number held across this call may mean another row.
void MemoryRowSource::ApplyQuery(const GridQuery& query) {
  query_ = query;
  view_.clear();
  const bool any = query.GroupOp == GridGroupOp::Or;
  for (size_t r = 0; r < rows_.size(); ++r) {
    // Rules on fields the table does not have count for nothing.
    bool keep = true, tested = false, matched = false;
    for (const auto& rule : query.Rules) {
      int f = FieldIndex(rule.Field);
      if (f < 0) continue;
      tested = true;
      if (Matches(rule, rows_[r][f]))
        matched = true;
      else
        keep = false;
    }
    // keep starts as the AND answer, true until a rule fails. For OR it becomes "some rule
    // matched", but only if a rule was tested; with no usable rule each row stays, as under AND.
    if (any && tested) keep = matched;
    if (keep) view_.push_back(r);
  }
  // The single-column sort fields count only while the Sort list is empty. Keys on unknown fields
  // are dropped before the sort, since their index of -1 could not be used on a row.
  std::vector<std::pair<int, bool>> keys;
  if (query.Sort.empty() && !query.SortField.empty())
    keys.push_back({FieldIndex(query.SortField), query.SortDescending});
  for (const auto& item : query.Sort) keys.push_back({FieldIndex(item.Field), item.Descending});
  std::erase_if(keys, [](const auto& k) { return k.first < 0; });
  if (!keys.empty())
    std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
      // The first key that differs decides. With keys A ascending and B descending, rows (a,1),
      // (a,2), (b,3) come out as (a,2), (a,1), (b,3). Values compare byte by byte, so case counts
      // here, unlike in Matches. Full ties keep the order of insertion, as view_ was filled in
      // that order and the sort is stable.
      for (const auto& [f, desc] : keys) {
        const std::string &x = rows_[a][f], &y = rows_[b][f];
        if (x != y) return desc ? y < x : x < y;
      }
      return false;
    });
}

// A position outside the view throws std::out_of_range through at().
std::string MemoryRowSource::RowKey(size_t row) const { return rows_.at(view_.at(row))[key_index_]; }

// An unknown field gives an empty string before the row is looked at; for a known field a position
// outside the view throws.
std::string MemoryRowSource::Value(size_t row, const std::string& field) const {
  int f = FieldIndex(field);
  return f < 0 ? std::string() : rows_.at(view_.at(row))[f];
}

// Leaves view_ as it is, so an edited row keeps its place, even if it no longer fits the filter or
// sort, until the query is applied again. ApplyPosted counts on this while it writes cells row by
// row.
bool MemoryRowSource::SetValue(size_t row, const std::string& field, const std::string& value) {
  int f = FieldIndex(field);
  if (f < 0 || row >= view_.size()) return false;
  rows_[view_[row]][f] = value;
  return true;
}

namespace {
// A number as a cell takes it: a sign, digits, a point and more digits.
bool CellNumber(std::string_view t) {
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digits;
}
}  // namespace

// One editable column is enough to change how the whole grid behaves: ApplyPosted then reads
// cells, and Render stops making rows clickable.
bool TIWGrid::Editable() const {
  return std::any_of(Columns.begin(), Columns.end(), [](const GridColumn& c) { return c.Editable; });
}

// An image column counts as text, then the column's own kind decides, then the source's answer for
// the field. Render works out its kinds by the same rule; the two must agree, or a cell would be
// drawn as one kind and checked as another.
GridValueKind TIWGrid::KindOfColumn(const GridColumn& c) const {
  return c.ImageFor ? GridValueKind::Text : c.Kind.value_or(Source ? Source->KindOf(c.Field) : GridValueKind::Text);
}

// Render writes this name and ApplyPosted looks it up, so both must build it here. Grid "g", field
// "Qty" and key "7" give "g.$c.Qty.7". The key, not the row number, ties the text to its row.
std::string TIWGrid::CellName(const std::string& key, const std::string& field) const {
  return Name() + ".$c." + field + "." + key;
}

// An empty result means the text is accepted. The row is counted from 0 within the whole view and
// shown from 1, so row 20 reads "fila 21" on whichever page it stands.
std::string TIWGrid::CellRefusal(size_t row, const GridColumn& c, GridValueKind kind,
                                 const std::string& text) const {
  const std::string cell =
      "Error: la celda de la fila " + std::to_string(row + 1) + ", columna \"" + c.Caption + "\"";
  for (unsigned char ch : text) {
    // Line breaks are control characters too, so this test has to come first for them to get their
    // own message.
    if (ch == '\r' || ch == '\n') return cell + " no puede tener saltos de línea";
    if ((ch < 0x20 && ch != '\t') || ch == 0x7F) return cell + " tiene un carácter de control no válido";
  }
  // An empty number cell passes here, which lets the user clear it; the source can still refuse it
  // in SetValue.
  if (kind == GridValueKind::Number && !text.empty() && !CellNumber(text)) return cell + " admite solo un número";
  return {};
}

// Gives the first held cell's reason, in row and then column order. A hidden or disabled grid
// reports none: it draws no cell boxes to correct, and ApplyPosted would return before rebuilding
// the list.
std::string TIWGrid::HeldRefusal() const {
  return held_cells_.empty() || !ShownAndEnabled() ? std::string() : held_cells_.front().Why;
}

// Points into Columns, so the result goes stale if that list changes. Null means no such field,
// which the checks on posted names turn into a refusal.
const GridColumn* TIWGrid::Column(const std::string& field) const {
  for (const auto& c : Columns)
    if (c.Field == field) return &c;
  return nullptr;
}

// Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3, and 40 rows give 59 / 20 = 2. An empty
// grid still has one page, so PageCount() - 1 cannot wrap below zero, and a page size of 0 counts
// as 1.
size_t TIWGrid::PageCount() const {
  size_t rows = Source ? Source->RowCount() : 0;
  size_t ps = std::max<size_t>(PageSize, 1);
  return std::max<size_t>(1, (rows + ps - 1) / ps);
}

void TIWGrid::Refresh() {
  // The query goes first because it can change the row count, against which the page is then
  // clamped: on page index 4, a result of 2 pages moves the grid to index 1.
  if (Source) Source->ApplyQuery(Query);
  Page = std::min(Page, PageCount() - 1);
}

void TIWGrid::SortBy(const std::string& field, bool add) {
  auto& items = Query.Sort;
  // A query set up with only the single-column fields counts as that item.
  if (items.empty() && !Query.SortField.empty()) items.push_back({Query.SortField, Query.SortDescending});
  // Looked up after the push_back above, which could have invalidated an iterator taken earlier.
  auto it = std::find_if(items.begin(), items.end(), [&](const GridSortItem& i) { return i.Field == field; });
  // Adding flips a column already in the sort or appends it ascending. With A ascending, adding B
  // gives A, B; adding B again gives A, B descending.
  if (add) {
    if (it != items.end())
      it->Descending = !it->Descending;
    else
      items.push_back({field, false});
  } else {
    // A plain sort leaves one column. It flips only if that column was already the sole one;
    // picking B out of A, B starts again with B ascending.
    const bool again = items.size() == 1 && it != items.end();
    items = {{field, again ? !it->Descending : false}};
  }
  // Both branches leave at least one item, so front() exists. The single-column fields are kept
  // equal to the first item, so code that reads either form sees the same leading sort.
  Query.SortField = items.front().Field;
  Query.SortDescending = items.front().Descending;
  Refresh();
  if (OnQueryChange) OnQueryChange();
}

// Walks just the rows of the current page. A page past the end gives first >= last, so the loop
// does not run and the answer is no.
bool TIWGrid::KeyOnPage(const std::string& key) const {
  if (!Source || key.empty()) return false;
  size_t ps = std::max<size_t>(PageSize, 1);
  size_t first = Page * ps, last = std::min(Source->RowCount(), first + ps);
  for (size_t r = first; r < last; ++r)
    if (Source->RowKey(r) == key) return true;
  return false;
}

// Render uses this to disable a button and CheckEvent to refuse its event, so the two cannot
// disagree. A button that opens the search dialog posts no "btn" event, hence false; Render
// handles it apart.
bool TIWGrid::ButtonOffered(const GridButton& b) const {
  if (b.Separator || b.OpensSearch || !b.Enabled) return false;
  if (!b.Letters.empty() && !Owner().HoldsAnyLetter(b.Letters)) return false;
  // NeedsChoice is met by a selected key wherever its row is; NeedsSelection also wants that row
  // on the current page, so turning the page disables such a button.
  if (b.NeedsChoice && SelectedKey.empty()) return false;
  return !b.NeedsSelection || (!SelectedKey.empty() && KeyOnPage(SelectedKey));
}

// Refuses nothing itself: a cell that fails is kept by ApplyPosted with its reason, and
// HeldRefusal reports it.
void TIWGrid::ValidatePosted(const PostedValues& v) const {}

void TIWGrid::ApplyPosted(const PostedValues& v) {
  // Emptied before the early return, so a hidden or disabled grid does not keep rules from an
  // earlier request.
  pending_rules_.clear();
  if (!ShownAndEnabled()) return;
  // The page's editable cells: what a cell takes goes to the source; what
  // it does not stays held in it.
  if (Source && Editable()) {
    // The list is rebuilt from each post, so a corrected cell drops out of it. Page must still be
    // the one the cells were drawn for, as the loop looks for the names of that page's rows.
    held_cells_.clear();
    const size_t ps = std::max<size_t>(PageSize, 1), rows = Source->RowCount();
    for (size_t r = std::min(Page * ps, rows), last = std::min(rows, Page * ps + ps); r < last; ++r) {
      const std::string key = Source->RowKey(r);
      for (const auto& c : Columns) {
        // A cell absent from the post is left alone; one posted empty goes on and can clear the
        // stored value.
        if (!c.Editable || !v.Has(CellName(key, c.Field))) continue;
        const std::string text = v.Get(CellName(key, c.Field));
        // The grid's own checks come first, so the source is not asked to store text they refuse.
        // Text equal to the stored value skips SetValue, so untouched cells cause no writes.
        if (std::string why = CellRefusal(r, c, KindOfColumn(c), text); !why.empty())
          held_cells_.push_back({key, c.Field, text, std::move(why)});
        else if (text != Source->Value(r, c.Field) && !Source->SetValue(r, c.Field, text))
          // The source's own rule (a whole number, a length) refused it.
          held_cells_.push_back({key, c.Field, text,
                                 "Error: la celda de la fila " + std::to_string(r + 1) + ", columna \"" +
                                     c.Caption + "\" no admite el valor \"" + text + "\""});
      }
    }
  }
  // An empty box of the tool bar searches nothing.
  for (const auto& c : Columns) {
    if (!c.Searchable) continue;
    std::string name = Name() + ".$s." + c.Field;
    // A filter box means "contains". The rules wait in pending_rules_ until a "search" event puts
    // them into the query; without that event the filter does not change.
    if (std::string value = v.Get(name); !value.empty()) pending_rules_.push_back({c.Field, "cn", value});
  }
}

// Decides both whether Render draws the dialog and whether HasHandler admits its two events, so
// they go together.
bool TIWGrid::SearchDialogOffered() const {
  return ShowSearch && std::any_of(Buttons.begin(), Buttons.end(), [](const GridButton& b) { return b.OpensSearch; }) &&
         std::any_of(Columns.begin(), Columns.end(), [](const GridColumn& c) { return c.Searchable; });
}

// Double clicks and buttons count only when their callback is set. FireEvent calls OnButtonClick
// without a test of its own, so "btn" must not reach it when this says no.
bool TIWGrid::HasHandler(const std::string& e) const {
  return e == "page" || e == "sort" || e == "sortadd" || e == "search" || (e == "select") ||
         (e == "dblclick" && OnDblClickRow) || (e == "btn" && OnButtonClick) ||
         ((e == "searchrules" || e == "searchreset") && SearchDialogOffered());
}

// Reads "AND" or "OR" and then one "field,operator,value" per rule, split by semicolons:
// "OR;City,eq,Lima;Name,cn,an" gives two rules joined by OR. A bad part throws, and by then op and
// rules may already be partly written, so callers pass locals.
void TIWGrid::ParseSearchRules(std::string_view p, std::vector<GridSearchRule>& rules, GridGroupOp& op) const {
  const auto parts = Split(p, ';');
  if (parts[0] == "AND")
    op = GridGroupOp::And;
  else if (parts[0] == "OR")
    op = GridGroupOp::Or;
  else
    Refuse(Name());
  if (parts.size() < 2) Refuse(Name());
  // The first part is the joining word, so the rules number one less than the parts.
  if (parts.size() - 1 > kMaxSearchRules)
    throw EventRefused("Error: la búsqueda admite hasta " + std::to_string(kMaxSearchRules) + " reglas");
  rules.clear();
  for (size_t i = 1; i < parts.size(); ++i) {
    const auto items = Split(parts[i], ',');
    if (items.size() != 3) Refuse(Name());
    // Decoding comes after both splits, so a comma or semicolon inside a value travels as %2C or
    // %3B and is not taken for a separator.
    auto field = PercentDecodeComponent(items[0]), code = PercentDecodeComponent(items[1]),
         value = PercentDecodeComponent(items[2]);
    if (!field || !code || !value) Refuse(Name());
    const GridColumn* c = Column(*field);
    // Just searchable columns and listed operators get through, so a posted rule cannot filter on
    // a column the dialog does not offer.
    if (!c || !c->Searchable || !IsGridSearchOperator(*code)) Refuse(Name());
    const auto chars = TextChars(*value);
    if (!chars) Refuse(Name());
    // The limit counts characters, not bytes, so accented text gets the same length as plain text.
    if (*chars > kMaxSearchValueChars)
      throw EventRefused("Error: el valor a buscar admite hasta " + std::to_string(kMaxSearchValueChars) +
                         " caracteres");
    rules.push_back({*field, *code, *value});
  }
}

// Replaces the whole rule set: a dialog search drops the filter boxes' rules and the reverse.
// from_dialog tells Render which of the two shows the current rules. The sort is kept.
void TIWGrid::SetSearch(std::vector<GridSearchRule> rules, GridGroupOp op, bool from_dialog) {
  Query.Rules = std::move(rules);
  Query.GroupOp = op;
  dialog_search_ = from_dialog;
  // The old page number means nothing in a new result, so the view starts at its first page.
  Page = 0;
  Refresh();
  if (OnQueryChange) OnQueryChange();
}

void TIWGrid::CheckEvent(const std::string& e, const std::string& p) const {
  Component::CheckEvent(e, p);
  size_t n = 0;
  // Page numbers are posted from 0: with 3 pages "0" to "2" pass and "3" is refused. FireEvent
  // converts the same text with no further test.
  if (e == "page" && !(IsNumber(p, n) && n < PageCount())) Refuse(Name());
  if (e == "sort" || e == "sortadd") {
    const GridColumn* c = Column(p);
    if (!c || !c->Sortable) Refuse(Name());
  }
  // Only a row the server showed on this page can be chosen.
  if ((e == "select" || e == "dblclick") && !KeyOnPage(p)) Refuse(Name());
  // A button the page does not offer now (one that needs a selected row
  // while none is) is refused like a hidden control.
  if (e == "btn" && std::none_of(Buttons.begin(), Buttons.end(), [&](const GridButton& b) {
        return b.Name == p && ButtonOffered(b);
      }))
    Refuse(Name());
  // Parses just to refuse a bad rule before anything changes; the result is dropped and FireEvent
  // parses the text again.
  if (e == "searchrules") {
    std::vector<GridSearchRule> rules;
    GridGroupOp op;
    ParseSearchRules(p, rules, op);
  }
}

// A button's own letters replace the grid's for its event; a button without letters, or an unknown
// name, falls back to the grid's. The reference points into this grid, so it must not outlive its
// buttons.
const std::string& TIWGrid::LettersFor(const std::string& e, const std::string& p) const {
  if (e == "btn")
    for (const auto& b : Buttons)
      if (b.Name == p && !b.Letters.empty()) return b.Letters;
  return Letters;
}

// Does the work with almost no checks, so CheckEvent must have accepted the same event and
// parameter. A "page" event just moves Page, as the query has not changed.
void TIWGrid::FireEvent(const std::string& e, const std::string& p) {
  if (e == "page") {
    Page = std::stoul(p);
  } else if (e == "sort" || e == "sortadd") {
    SortBy(p, e == "sortadd");
  } else if (e == "search") {
    SetSearch(pending_rules_, GridGroupOp::And, false);
  } else if (e == "searchrules") {
    std::vector<GridSearchRule> rules;
    GridGroupOp op = GridGroupOp::And;
    ParseSearchRules(p, rules, op);
    SetSearch(std::move(rules), op, true);
  } else if (e == "searchreset") {
    SetSearch({}, GridGroupOp::And, false);
  } else if (e == "select") {
    // SelectedKey follows the last row clicked. With MultiSelect the click also toggles the key in
    // SelectedKeys, so a second click takes it out there while SelectedKey still names it.
    SelectedKey = p;
    if (MultiSelect) {
      auto it = std::find(SelectedKeys.begin(), SelectedKeys.end(), p);
      if (it == SelectedKeys.end())
        SelectedKeys.push_back(p);
      else
        SelectedKeys.erase(it);
    }
    if (OnSelectRow) OnSelectRow();
  } else if (e == "dblclick") {
    SelectedKey = p;
    if (OnDblClickRow) OnDblClickRow();
  } else if (e == "btn") {
    OnButtonClick(p);
  }
}

namespace {
// Values past this many characters are shortened in their cell; the whole
// value opens on demand.
constexpr size_t kLongValueChars = 80;
// Lower than the limit on purpose of the gap: a value of 80 characters is shown whole, one of 81
// is cut to 60, so opening a cut value reveals at least 21 more.
constexpr size_t kShortValueChars = 60;

void RenderCell(HtmlWriter& w, const std::string& v) {
  if (Utf8Length(v) <= kLongValueChars) {
    w.Text(v);
    return;
  }
  w.Open("details").Attr("class", "kvr-long");
  w.Open("summary").Attr("title", "Ver el valor completo").Text(Utf8Prefix(v, kShortValueChars) + "…").Close();
  w.Open("div").Attr("class", "kvr-long-value").Text(v).Close();
  w.Close();
}
}  // namespace

// Shapes the text for display and leaves the stored value alone. A number without a format, or one
// that does not parse, comes back as it is.
std::string GridDisplayText(const std::string& value, GridValueKind kind, const std::string& format) {
  switch (kind) {
    case GridValueKind::Number: {
      TKVRMoney4 m;
      if (format.empty() || !TKVRMoney4::TryParse(value, m)) return value;
      return m.Format(format);
    }
    case GridValueKind::Date:
    case GridValueKind::DateTime: {
      std::string v = value;
      // Works by position, with no parsing: character 10 is where the time starts after
      // YYYY-MM-DD. Turning 'T' into a space first lets one pair of comparisons serve both
      // spellings. A DateTime at 00:00:00 loses its time, one at 14:30:00 keeps it, and a Date
      // loses it either way.
      if (v.size() > 10 && (v[10] == 'T' || v[10] == ' ')) {
        v[10] = ' ';
        if (kind == GridValueKind::Date || v.compare(10, std::string::npos, " 00:00:00") == 0 ||
            v.compare(10, std::string::npos, " 00:00") == 0)
          v.resize(10);
      }
      return v;
    }
    case GridValueKind::Text: break;
  }
  return value;
}

void TIWGrid::Render(HtmlWriter& w) const {
  // When the grid is hidden or disabled the same layout is drawn without events, filter boxes,
  // cell inputs or dialog.
  bool live = ShownAndEnabled();
  w.Open("div");
  CommonAttrs(w, "card kvr-grid");
  // One control panel above the rows: the buttons, then the pager.
  const size_t rows = Source ? Source->RowCount() : 0;
  const size_t pages = PageCount();
  w.Open("div").Attr("class", "card-header kvr-grid-bar").Attr("role", "toolbar")
      .AttrIf(!Hint.empty(), "aria-label", Hint);
  // A divider stands only between two buttons.
  std::vector<const GridButton*> drawn;
  for (const auto& b : Buttons) {
    if (b.OpensSearch && !ShowSearch) continue;
    // Drops a divider at the start or right after another; the loop below drops one left at the
    // end. So "| A | | B |" is drawn as "A | B".
    if (b.Separator && (drawn.empty() || drawn.back()->Separator)) continue;
    drawn.push_back(&b);
  }
  while (!drawn.empty() && drawn.back()->Separator) drawn.pop_back();
  for (const GridButton* bp : drawn) {
    const GridButton& b = *bp;
    if (b.Separator) {
      w.Open("span").Attr("class", "vr mx-1").Attr("role", "separator").Close();
      continue;
    }
    // Only a button the grid offers now posts its event.
    const bool offered = live && (b.OpensSearch || ButtonOffered(b));
    w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-outline-secondary")
        .Attr("id", Name() + ".btn." + b.Name).AttrIf(!offered, "disabled");
    if (!b.Hint.empty()) w.Attr("title", b.Hint);
    // The search button carries the dialog's id instead of an event, so opening the dialog needs
    // no request.
    if (b.OpensSearch)
      w.Attr("data-kvr-open", Name() + ".dlg");
    else if (offered)
      EventAttrs(w, "btn", b.Name);
    if (!b.Icon.empty()) w.Open("i").Attr("class", "bi bi-" + b.Icon).Attr("aria-hidden", "true").Close();
    w.Open("span").Attr("class", "kvr-grid-caption").Text(b.Caption).Close();
    w.Close();
  }
  w.Open("nav").Attr("class", "kvr-pager ms-auto").Attr("aria-label", "Páginas");
  // Draws one pager button. The target is written out only when the button is enabled, so the
  // value passed for a disabled one does not matter.
  auto pager_button = [&](const char* icon, const char* label, size_t target, bool enabled) {
    w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-light").Attr("title", label)
        .Attr("aria-label", label).AttrIf(!enabled || !live, "disabled");
    if (enabled && live) EventAttrs(w, "page", std::to_string(target));
    w.Open("i").Attr("class", std::string("bi bi-") + icon).Attr("aria-hidden", "true").Close().Close();
  };
  pager_button("chevron-double-left", "Primera página", 0, Page > 0);
  // Page is unsigned, so Page - 1 on the first page would wrap to a huge number.
  pager_button("chevron-left", "Página anterior", Page > 0 ? Page - 1 : 0, Page > 0);
  w.Open("span").Attr("class", "kvr-pager-text")
      .Text(std::to_string(Page + 1) + " / " + std::to_string(pages) + " (" + std::to_string(rows) + ")").Close();
  pager_button("chevron-right", "Página siguiente", Page + 1, Page + 1 < pages);
  pager_button("chevron-double-right", "Última página", pages - 1, Page + 1 < pages);
  w.Close().Close();  // pager, bar

  // The rows scroll inside their box, under headers that stay in sight.
  w.Open("div").Attr("class", "table-responsive kvr-grid-box");
  w.Open("table").Attr("class", "table table-sm table-striped table-hover mb-0");
  if (std::any_of(Columns.begin(), Columns.end(), [](const GridColumn& c) { return c.Width > 0; })) {
    w.Open("colgroup");
    // Columns without a width get a bare col too, since the browser matches col elements to
    // columns by position.
    for (const auto& c : Columns) w.Void("col").AttrIf(c.Width > 0, "width", std::to_string(c.Width));
    w.Close();
  }
  // Each column's kind, once for the page.
  std::vector<GridValueKind> kinds;
  // Must follow the same rule as KindOfColumn, which ApplyPosted uses to check the cells drawn
  // here.
  for (const auto& c : Columns)
    kinds.push_back(c.ImageFor ? GridValueKind::Text
                               : c.Kind.value_or(Source ? Source->KindOf(c.Field) : GridValueKind::Text));
  w.Open("thead").Open("tr");
  for (size_t ci = 0; ci < Columns.size(); ++ci) {
    const auto& c = Columns[ci];
    w.Open("th").Attr("scope", "col").AttrIf(kinds[ci] == GridValueKind::Number, "class", "text-end");
    const auto& items = Query.Sort;
    // The column's place in the sort counted from 1, with 0 for none. With the sort City, Name
    // descending, Name gets 2 and a down arrow; the number is shown only when there are several
    // items, and aria-sort marks just the first.
    int order = 0;
    bool desc = false;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Field == c.Field) order = static_cast<int>(i) + 1, desc = items[i].Descending;
    if (items.empty() && !Query.SortField.empty() && Query.SortField == c.Field) order = 1, desc = Query.SortDescending;
    w.AttrIf(order == 1, "aria-sort", desc ? "descending" : "ascending");
    if (c.Sortable && live) {
      // Shift+click: the browser script posts "sortadd" instead.
      w.Open("button").Attr("type", "button").Attr("class", "kvr-sort").Attr("title", "Ordenar por " + c.Caption);
      EventAttrs(w, "sort", c.Field);
      w.Text(c.Caption);
      if (order > 0) {
        w.Open("i").Attr("class", desc ? "bi bi-caret-down-fill" : "bi bi-caret-up-fill").Attr("aria-hidden", "true")
            .Close();
        if (items.size() > 1) w.Open("sup").Text(std::to_string(order)).Close();
      }
      w.Close();
    } else {
      // A header without its sort button is still reached by the keyboard,
      // as the others are, and read out whole.
      if (live) w.Attr("tabindex", "0").Attr("title", c.Caption);
      w.Text(c.Caption);
    }
    w.Close();
  }
  w.Close();
  if (ShowSearch && live) {
    w.Open("tr").Attr("class", "kvr-filters");
    for (const auto& c : Columns) {
      w.Open("th");
      if (c.Searchable) {
        // Stays empty while the rules come from the dialog, since those may use other operators or
        // several rules on one column, which a single "contains" box could not show.
        std::string current;
        if (!dialog_search_)
          for (const auto& r : Query.Rules)
            if (r.Field == c.Field) current = r.Value;
        // Enter filters through an event of the browser script; the
        // browser's own "search" comes with the box's clear button.
        // Named for screen readers (and as its tooltip) by its column.
        const std::string id = Name() + ".$s." + c.Field;
        w.Void("input").Attr("type", "search").Attr("class", "form-control form-control-sm").Attr("id", id)
            .Attr("name", id).Attr("value", current).Attr("title", "Filtrar " + c.Caption)
            .Attr("aria-label", "Filtrar " + c.Caption).Attr("placeholder", "Filtrar").Attr("data-kvr-enter", "");
        EventAttrs(w, "search", {}, "kvr-enter, search");
      }
      w.Close();
    }
    w.Close();
  }
  w.Close();  // thead
  w.Open("tbody");
  const bool editable = Editable();
  const size_t ps = std::max<size_t>(PageSize, 1);
  // Both ends are clamped to the row count, so a page past the end draws no rows instead of asking
  // the source for missing ones.
  const size_t first = std::min(Page * ps, rows), last = std::min(rows, first + ps);
  const bool grouped = !Grouping.Field.empty() && Source;
  const std::string colspan = std::to_string(std::max<size_t>(Columns.size(), 1));
  for (size_t r = first; r < last; ++r) {
    // A heading is drawn where the group value changes and also on a page's first row, so a group
    // carried over from the page before is headed again. The grid does not sort by the group
    // field: equal values that are not adjacent form separate groups.
    if (grouped && (r == first || Source->Value(r, Grouping.Field) != Source->Value(r - 1, Grouping.Field)))
      w.Open("tr").Attr("class", "kvr-grid-group").Open("th").Attr("colspan", colspan).Attr("scope", "rowgroup")
          .Text(Source->Value(r, Grouping.Field)).Close().Close();
    const std::string key = Source->RowKey(r);
    const bool chosen = MultiSelect ? std::find(SelectedKeys.begin(), SelectedKeys.end(), key) != SelectedKeys.end()
                                    : key == SelectedKey;
    w.Open("tr").Attr("id", Name() + ".r." + key).Attr("data-key", key).AttrIf(chosen, "class", "table-active")
        .Attr("aria-selected", chosen ? "true" : "false");
    // The rows of an editable grid are typed into, not chosen: a click in
    // a cell must not redraw the grid under the user's typing.
    if (live && !editable) {
      // A row the keyboard reaches: Space chooses it, Enter (as a double
      // click) opens it.
      w.Attr("tabindex", "0").Attr("data-kvr-row", "");
      if (OnDblClickRow) w.Attr("data-kvr-opens", "");
      EventAttrs(w, "select", key, "click, kvr-open");
    }
    for (size_t ci = 0; ci < Columns.size(); ++ci) {
      const auto& c = Columns[ci];
      std::string v = Source->Value(r, c.Field);
      // A key column is cut to its start, the whole as the cell's title: a
      // long id keeps the list within a laptop's width.
      const bool key_column = c.Field == "Id" || c.Caption == "Id";
      const bool right = kinds[ci] == GridValueKind::Number || c.RightAligned;
      const std::string cls = std::string(right ? "text-end kvr-num" : "") +
                              (key_column ? (right ? " kvr-key" : "kvr-key") : "");
      // A value shown as another text keeps the stored one as the title.
      const std::string shown = c.TextFor && !c.ImageFor ? c.TextFor(v) : v;
      const bool titled = !v.empty() && (key_column || shown != v);
      w.Open("td").AttrIf(!cls.empty(), "class", cls).AttrIf(titled, "title", v);
      // Editing comes first, ahead of image, check box and text forms. The box holds the stored
      // value, not its formatted text, so a cell posted untouched equals the source and is not
      // written.
      if (c.Editable && live) {
        // A refused text is put back in its box with the reason as its title, so the user corrects
        // what was typed instead of seeing the old value return.
        const HeldCell* held = nullptr;
        for (const auto& h : held_cells_)
          if (h.Key == key && h.Field == c.Field) held = &h;
        w.Void("input").Attr("type", "text")
            .Attr("class", held ? "form-control form-control-sm kvr-cell is-invalid" : "form-control form-control-sm kvr-cell")
            .Attr("name", CellName(key, c.Field)).Attr("value", held ? held->Text : v)
            .Attr("aria-label", c.Caption + ", fila " + std::to_string(r + 1))
            .AttrIf(kinds[ci] == GridValueKind::Number, "inputmode", "decimal")
            .AttrIf(held != nullptr, "aria-invalid", "true")
            .AttrIf(held != nullptr, "title", held ? held->Why : std::string());
      } else if (c.ImageFor) {
        std::string img = c.ImageFor(v);
        if (!img.empty()) w.Void("img").Attr("src", "files/" + img).Attr("alt", v);
      } else if (c.CheckBox) {
        // For display only, hence disabled; both "1" and "-1" count as ticked, and other values,
        // empty included, do not.
        w.Void("input").Attr("type", "checkbox").Attr("class", "form-check-input").AttrIf(true, "disabled")
            .AttrIf(v == "1" || v == "-1", "checked").Attr("aria-label", c.Caption);
      } else if (c.TextFor) {
        RenderCell(w, shown);
      } else {
        RenderCell(w, GridDisplayText(v, kinds[ci], c.Format));
      }
      w.Close();
    }
    w.Close();
    // The end-of-data test comes first, so the source is not asked for a row past its last one. It
    // compares with rows, not last: a group that runs on to the next page gets its total there,
    // where it ends.
    if (grouped && (r + 1 == rows || Source->Value(r, Grouping.Field) != Source->Value(r + 1, Grouping.Field))) {
      w.Open("tr").Attr("class", "kvr-grid-total");
      for (size_t ci = 0; ci < Columns.size(); ++ci) {
        const auto& c = Columns[ci];
        const bool right = kinds[ci] == GridValueKind::Number || c.RightAligned;
        w.Open("td").AttrIf(right, "class", "text-end kvr-num");
        if (c.Field == Grouping.LabelColumn) w.Text(Grouping.Label);
        if (c.Field == Grouping.SumColumn) w.Text(GroupSum(r, kinds[ci], c.Format));
        w.Close();
      }
      w.Close();
    }
  }
  if (rows == 0)
    w.Open("tr").Attr("class", "kvr-grid-empty").Open("td").Attr("colspan", std::to_string(std::max<size_t>(Columns.size(), 1)))
        .Text("Sin registros").Close().Close();
  w.Close().Close().Close();  // tbody, table, box
  if (live && SearchDialogOffered()) RenderSearchDialog(w);
  w.Close();
}

// Totals the whole group around the given row, including rows on earlier pages. With 20 rows a
// page and a group in rows 18 to 23, the total drawn on the second page is asked for at row 23,
// walks back to 18 and adds all six.
std::string TIWGrid::GroupSum(size_t row, GridValueKind kind, const std::string& format) const {
  const std::string group = Source->Value(row, Grouping.Field);
  size_t from = row;
  while (from > 0 && Source->Value(from - 1, Grouping.Field) == group) --from;
  TKVRMoney4 sum;
  for (size_t r = from; r < Source->RowCount() && Source->Value(r, Grouping.Field) == group; ++r) {
    TKVRMoney4 v;
    // Empty or non-numeric values are left out of the sum rather than failing it.
    if (TKVRMoney4::TryParse(Source->Value(r, Grouping.SumColumn), v)) sum += v;
  }
  // A text column's sum is still formatted as a number, since GridDisplayText would ignore the
  // format for text.
  return GridDisplayText(sum.ToText(), kind == GridValueKind::Text ? GridValueKind::Number : kind, format);
}

// Serves the current rules, the blank first rule and the template alike. The option values are the
// field names and operator codes that ParseSearchRules accepts, so the choices and the check must
// draw on the same columns and operators.
void TIWGrid::RenderRuleRow(HtmlWriter& w, const GridSearchRule& rule) const {
  w.Open("div").Attr("class", "kvr-rule d-flex gap-1 mb-1");
  w.Open("select").Attr("class", "form-select form-select-sm kvr-rule-field").Attr("aria-label", "Columna");
  for (const auto& c : Columns)
    if (c.Searchable)
      w.Open("option").Attr("value", c.Field).AttrIf(c.Field == rule.Field, "selected").Text(c.Caption).Close();
  w.Close();
  w.Open("select").Attr("class", "form-select form-select-sm kvr-rule-op").Attr("aria-label", "Operador");
  for (const auto& o : GridSearchOperators())
    w.Open("option").Attr("value", o.Code).AttrIf(rule.Op == o.Code, "selected").Text(o.Caption).Close();
  w.Close();
  w.Void("input").Attr("type", "text").Attr("class", "form-control form-control-sm kvr-rule-value")
      .Attr("aria-label", "Valor").Attr("maxlength", std::to_string(kMaxSearchValueChars)).Attr("value", rule.Value);
  w.Open("button").Attr("type", "button").Attr("class", "btn btn-sm btn-outline-secondary kvr-rule-remove")
      .Attr("title", "Quitar regla").Attr("aria-label", "Quitar regla");
  w.Open("i").Attr("class", "bi bi-dash-lg").Close().Close();
  w.Close();
}

// Drawn closed; the browser opens it. The answer to either of its events
// draws it closed again.
void TIWGrid::RenderSearchDialog(HtmlWriter& w) const {
  std::string title;
  // The title is the opening button's caption, or its hint when it has none; with several such
  // buttons the last one counts.
  for (const auto& b : Buttons)
    if (b.OpensSearch) title = b.Caption.empty() ? b.Hint : b.Caption;
  const GridColumn* first = nullptr;
  for (const auto& c : Columns)
    if (c.Searchable && !first) first = &c;
  // Without a searchable column there is no field to start a rule with. Render already asks
  // SearchDialogOffered, so this guards a call from elsewhere.
  if (!first) return;
  const GridSearchRule blank{first->Field, "eq", ""};
  const std::string id = Name() + ".dlg";
  w.Open("div").Attr("id", id).Attr("class", "kvr-backdrop kvr-search d-none");
  w.Open("div").Attr("class", "card shadow kvr-modal kvr-search-dialog").Attr("role", "dialog")
      .Attr("aria-modal", "true").Attr("aria-labelledby", id + ".title");
  w.Open("div").Attr("class", "card-header d-flex align-items-center");
  w.Open("span").Attr("id", id + ".title").Text(title).Close();
  w.Open("button").Attr("type", "button").Attr("class", "btn-close ms-auto").Attr("data-kvr-close", "")
      .Attr("title", "Cerrar").Attr("aria-label", "Cerrar").Close();
  w.Close();
  w.Open("div").Attr("class", "card-body");
  w.Open("div").Attr("class", "d-flex align-items-center gap-2 mb-2");
  w.Open("label").Attr("for", id + ".group").Attr("class", "small").Text("Buscar registros que cumplan").Close();
  w.Open("select").Attr("id", id + ".group").Attr("class", "form-select form-select-sm w-auto kvr-rule-group");
  // The joining word is shown as chosen only if the current search came from the dialog; otherwise
  // the dialog opens on "AND".
  const bool any = dialog_search_ && Query.GroupOp == GridGroupOp::Or;
  w.Open("option").Attr("value", "AND").AttrIf(!any, "selected").Text("todas las reglas (Y)").Close();
  w.Open("option").Attr("value", "OR").AttrIf(any, "selected").Text("alguna de las reglas (O)").Close();
  w.Close().Close();
  w.Open("div").Attr("class", "kvr-rules").Attr("data-max", std::to_string(kMaxSearchRules));
  // Rules from the filter boxes are not copied into the dialog, which then starts with one blank
  // rule.
  if (dialog_search_ && !Query.Rules.empty())
    for (const auto& r : Query.Rules) RenderRuleRow(w, r);
  else
    RenderRuleRow(w, blank);
  w.Close();
  // Browsers keep the content of a template element inert, so this spare blank rule is neither
  // shown nor active until a script copies it.
  w.Open("template").Attr("class", "kvr-rule-template");
  RenderRuleRow(w, blank);
  w.Close();
  w.Open("button").Attr("type", "button").Attr("id", id + ".add")
      .Attr("class", "btn btn-sm btn-outline-secondary kvr-rule-add");
  w.Open("i").Attr("class", "bi bi-plus-lg").Close().Text(" Agregar regla").Close();
  w.Close();  // card-body
  w.Open("div").Attr("class", "card-footer text-end");
  w.Open("button").Attr("type", "button").Attr("id", id + ".find").Attr("class", "btn btn-sm btn-primary")
      .Attr("data-kvr-rules", "");
  // Written without a parameter, which ParseSearchRules would refuse as it stands: the rules exist
  // only in the browser, so a script has to supply the text when the button is pressed.
  EventAttrs(w, "searchrules");
  w.Open("i").Attr("class", "bi bi-search").Close().Text(" Buscar").Close();
  w.Open("button").Attr("type", "button").Attr("id", id + ".reset").Attr("class", "btn btn-sm btn-secondary ms-1");
  EventAttrs(w, "searchreset");
  w.Open("i").Attr("class", "bi bi-arrow-counterclockwise").Close().Text(" Limpiar").Close();
  w.Close().Close().Close();
}

}  // namespace kvr::web
