/*
 * Keeps a printout's records in memory and hands them over as report tables. Fields are defined
 * while a table is closed; after Open, Append or Edit collects values apart from the stored rows
 * until Post moves them in. Navigation asks Visible for the row positions that pass the master
 * link and the filter, so cur_ indexes the stored rows, not the visible ones. The typed setters
 * write through Writable, which refuses outside edit and insert. The data module owns the tables
 * and finds them by component name.
 */
#include "cfdi/print/cfdi.Pdf.ReportTables.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>

namespace kvr::cfdi {

namespace {

// ASCII letters folded by hand, not through the locale.
bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           if (x == y) return true;
           if (x >= 'A' && x <= 'Z') x = char(x + 32);
           if (y >= 'A' && y <= 'Z') y = char(y + 32);
           return x == y;
         });
}

// Splits a field list at semicolons, trims spaces around the names and drops blank pieces: "A;
// B;;" gives "A" and "B". The semicolon added to the end flushes the last name through the same
// branch as the others.
std::vector<std::string> SplitNames(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s + ";") {
    if (c == ';') {
      size_t b = cur.find_first_not_of(' '), e = cur.find_last_not_of(' ');
      if (b != std::string::npos) out.push_back(cur.substr(b, e - b + 1));
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Null matches only null, not an empty text. Other values compare by their shown text, so an
// Integer 7 in the master finds a Text "7" in the detail.
bool Equal(const TReportValue& a, const TReportValue& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.AsString() == b.AsString();
}

// "%.15g" as printf writes it, without printf.
std::string FormatReal(double v) {
  // Fifteen significant digits need at most 22 characters with sign, point and exponent, so the
  // buffer cannot run out. They also hide binary noise: 0.1 + 0.2 is written as "0.3".
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr);
}

}  // namespace

// Counts the bytes that start a UTF-8 character and cuts just before the start of character n + 1,
// so no character is split. "año" with n = 2 gives the three bytes of "añ".
std::string FirstChars(const std::string& text, int n) {
  if (n <= 0) return "";
  int chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == n) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

std::string TReportValue::AsString() const {
  switch (kind) {
    case Kind::Null:
    case Kind::Blob:
      return "";
    case Kind::Text:
      return text;
    case Kind::Integer:
      return std::to_string(integer);
    case Kind::Money:
      return TCurrency{integer}.Shortest();
    case Kind::Float:
      return FormatReal(real);
  }
  return "";
}

// Must fold the same letters as SameName: the map needs names that compare equal to hash equal, or
// "Total" would not be found as "TOTAL".
std::size_t TVirtualTable::TFoldedHash::operator()(std::string_view s) const {
  std::size_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

bool TVirtualTable::TFoldedEqual::operator()(std::string_view a, std::string_view b) const {
  return SameName(a, b);
}

// The remembered positions are cleared because a stale one could still pass FindField's name
// check. If a slot held 3 and the new fields had the same name at 0 and 3, the later field would
// be answered, while emplace keeps the first in the index.
void TVirtualTable::Reindex() {
  for (auto& slot : recent_) slot.store(0, std::memory_order_relaxed);
  index_.clear();
  for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].Name, int(i));
}

// The size counts for Text fields alone, and SetString cuts to it, so a Text field added with size
// 0 keeps no characters. Rows left from before a Close are widened with a null for the new field.
void TVirtualTable::AddField(const std::string& name, TReportFieldKind kind, int size) {
  if (active_) throw EReportTableError(Name + ": cannot add fields to an open table");
  if (FindField(name) >= 0) throw EReportTableError(Name + ": duplicate field name '" + name + "'");
  fields_.push_back({name, kind, kind == TReportFieldKind::Text ? size : 0});
  index_.emplace(name, int(fields_.size()) - 1);
  for (auto& r : rows_) r.resize(fields_.size());
}

void TVirtualTable::AddFields(const std::vector<TReportFieldDef>& defs) {
  for (auto& d : defs) AddField(d.Name, d.Kind, d.Size);
}

// The rows go too, since their values are matched to the fields by position alone.
void TVirtualTable::ClearFields() {
  if (active_) throw EReportTableError(Name + ": cannot remove the fields of an open table");
  fields_.clear();
  index_.clear();
  rows_.clear();
}

int TVirtualTable::FindField(std::string_view name) const {
  // The fill names its fields with the same texts again and again: the
  // field last found through a text at that address is taken when its
  // name is that text exactly, without folding and hashing the name.
  auto& slot = recent_[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % kRecent];
  // A slot is just a hint, checked below against the field count and the exact name, so a
  // collision or an old entry costs no more than the map look-up. That is why relaxed order is
  // enough; the atomics let const look-ups on several threads share the slots.
  const int known = slot.load(std::memory_order_relaxed) - 1;
  if (known >= 0 && std::size_t(known) < fields_.size() && fields_[std::size_t(known)].Name == name)
    return known;
  auto it = index_.find(name);
  if (it == index_.end()) return -1;
  slot.store(it->second + 1, std::memory_order_relaxed);
  return it->second;
}

int TVirtualTable::FieldOrThrow(std::string_view name) const {
  int f = FindField(name);
  if (f < 0) throw EReportTableError(Name + ": Field '" + std::string(name) + "' not found");
  return f;
}

// Does nothing on an open table, so the current record stays. active_ is set before First because
// First refuses a closed table, and the state is reset so that First has nothing to post.
void TVirtualTable::Open() {
  if (active_) return;
  active_ = true;
  state_ = State::Browse;
  cur_ = -1;
  First();
}

// A record still being inserted or edited is dropped, not posted; call Post first to keep it.
void TVirtualTable::Close() {
  active_ = false;
  state_ = State::Browse;
  cur_ = -1;
}

void TVirtualTable::EmptyTable() {
  rows_.clear();
  state_ = State::Browse;
  cur_ = -1;
}

// Computed afresh on each call, so a moved master or a changed filter counts at once, at the cost
// of a pass over the rows. cur_ is not adjusted: when its row drops out of the result, RecNo
// answers 0 and Next goes to the end, until First picks a row again.
std::vector<int> TVirtualTable::Visible() const {
  std::vector<int> out;
  std::vector<std::pair<int, int>> link;  // this table's field, master's field
  const std::vector<TReportValue>* masterRow = nullptr;
  bool linked = MasterSource && !MasterFields.empty();
  if (linked) {
    // Without a current master record a detail shows no rows, rather than all of them.
    if (!MasterSource->Active() || MasterSource->cur_ < 0) return out;
    masterRow = &MasterSource->rows_[size_t(MasterSource->cur_)];
    const auto theirs = SplitNames(MasterFields);
    const auto mine = DetailFields.empty() ? theirs : SplitNames(DetailFields);
    // pairs as the template layer makes them: as far as both lists go
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
      link.emplace_back(FieldOrThrow(mine[i]), MasterSource->FieldOrThrow(theirs[i]));
  }
  std::vector<std::pair<int, std::string>> conds;
  // For "A=1 and B='x y'" the first round takes A with "1", skips the five characters of " and ",
  // and the second takes B with "x y". The conditions must all hold.
  if (Filtered && !filter_.empty()) {
    std::string rest = filter_;
    for (;;) {
      size_t and_ = rest.find(" and ");
      std::string part = rest.substr(0, and_);
      size_t eq = part.find('=');
      if (eq == std::string::npos)
        throw EReportTableError(Name + ": filter expression not understood: " + filter_);
      // Blanks are trimmed before the quotes are removed, so blanks inside the quotes remain part
      // of the value.
      std::string value = Trimmed(part.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        value = value.substr(1, value.size() - 2);
      conds.emplace_back(FieldOrThrow(Trimmed(part.substr(0, eq))), value);
      if (and_ == std::string::npos) break;
      rest = rest.substr(and_ + 5);
    }
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    bool ok = true;
    for (auto [mine, theirs] : link)
      if (!Equal(rows_[i][size_t(mine)], (*masterRow)[size_t(theirs)])) ok = false;
    // The comparison is by exact text, case included. A null reads as "", so "B=" also lets null
    // values through.
    for (auto& [f, v] : conds)
      if (rows_[i][size_t(f)].AsString() != v) ok = false;
    if (ok) out.push_back(int(i));
  }
  if (!IndexFieldNames.empty()) {
    std::vector<int> keys;
    for (auto& n : SplitNames(IndexFieldNames)) keys.push_back(FieldOrThrow(n));
    // Two Integer values compare as numbers; any other pair compares as text, where "10" comes
    // before "9". The stable sort keeps rows with equal keys in the order they were added.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
      for (int k : keys) {
        const TReportValue &x = rows_[size_t(a)][size_t(k)], &y = rows_[size_t(b)][size_t(k)];
        if (x.kind == TReportValue::Kind::Integer && y.kind == TReportValue::Kind::Integer) {
          if (x.integer != y.integer) return x.integer < y.integer;
        } else if (x.AsString() != y.AsString()) {
          return x.AsString() < y.AsString();
        }
      }
      return false;
    });
  }
  return out;
}

int TVirtualTable::RecordCount() const { return active_ ? int(Visible().size()) : 0; }

int TVirtualTable::RecNo() const {
  if (!active_ || cur_ < 0) return 0;
  auto v = Visible();
  auto it = std::find(v.begin(), v.end(), cur_);
  return it == v.end() ? 0 : int(it - v.begin()) + 1;
}

// Runs when First, Next or SetRecNo has set the position, and so on Open as well, even with no
// rows. Append and Post do not call it. The handler already sees the new current record.
void TVirtualTable::Scrolled() {
  if (AfterScroll) AfterScroll(*this);
}

void TVirtualTable::SetRecNo(int recNo) {
  if (!active_) throw EReportTableError(Name + ": Dataset not active");
  // A pending record is posted before the visible rows are computed, so it counts among them.
  if (state_ != State::Browse) Post();
  auto v = Visible();
  if (v.empty()) return;
  // Numbers out of range go to the nearest end: with three rows, 0 becomes 1 and 9 becomes 3.
  recNo = std::clamp(recNo, 1, int(v.size()));
  cur_ = v[size_t(recNo - 1)];
  eof_ = false;
  Scrolled();
}

void TVirtualTable::First() {
  if (!active_) throw EReportTableError(Name + ": Dataset not active");
  if (state_ != State::Browse) Post();
  auto v = Visible();
  cur_ = v.empty() ? -1 : v.front();
  eof_ = v.empty();
  Scrolled();
}

void TVirtualTable::Next() {
  if (!active_) throw EReportTableError(Name + ": Dataset not active");
  if (state_ != State::Browse) Post();
  auto v = Visible();
  auto it = std::find(v.begin(), v.end(), cur_);
  if (it != v.end() && it + 1 != v.end()) {
    cur_ = *(it + 1);
    Scrolled();
  } else {
    // The position stays on the last row, so Value still reads that record after a loop has
    // reached Eof, and AfterScroll is not called.
    eof_ = true;
  }
}

bool TVirtualTable::Eof() const { return !active_ || cur_ < 0 || eof_; }

// The new record starts with a null in every field and lives in buffer_; RecordCount and Rows do
// not include it until Post.
void TVirtualTable::Append() {
  if (!active_) throw EReportTableError(Name + ": Dataset not active");
  if (state_ != State::Browse) Post();
  buffer_.assign(fields_.size(), TReportValue{});
  state_ = State::Insert;
}

void TVirtualTable::Edit() {
  if (!active_) throw EReportTableError(Name + ": Dataset not active");
  // Also returns during an insert, so calling Edit after Append goes on with the new record.
  if (state_ != State::Browse) return;
  if (cur_ < 0)
    throw EReportTableError(Name + ": Cannot perform this operation on an empty dataset");
  edits_.clear();
  // Room for every field, so that a value handed out stays where it is
  // while other fields are written (each field takes one place at most).
  edits_.reserve(fields_.size());
  state_ = State::Edit;
}

// An inserted record becomes the current one even if the filter or the link hides it. After an
// edit just the fields written are moved into the row; the others are not touched.
void TVirtualTable::Post() {
  if (state_ == State::Insert) {
    rows_.push_back(std::move(buffer_));
    cur_ = int(rows_.size()) - 1;
  } else if (state_ == State::Edit) {
    auto& row = rows_[size_t(cur_)];
    for (auto& [f, v] : edits_) row[size_t(f)] = std::move(v);
  }
  buffer_.clear();
  edits_.clear();
  state_ = State::Browse;
  eof_ = false;
}

// The stored rows were never changed, so dropping the pending values is enough. After a cancelled
// Append the record that was current before it is current again.
void TVirtualTable::Cancel() {
  buffer_.clear();
  edits_.clear();
  state_ = State::Browse;
}

// Gives the place where a pending value goes. In an edit, the first access to a field copies its
// stored value into edits_, and later ones get that same entry, so Post finds each field once.
TReportValue& TVirtualTable::Writable(int f) {
  if (state_ == State::Browse)
    throw EReportTableError(Name + ": Dataset not in edit or insert mode");
  if (state_ == State::Insert) return buffer_[size_t(f)];
  for (auto& [g, v] : edits_)
    if (g == f) return v;
  return edits_.emplace_back(f, rows_[size_t(cur_)][size_t(f)]).second;
}

void TVirtualTable::SetString(std::string_view field, const std::string& value) {
  int f = FieldOrThrow(field);
  TReportValue& v = Writable(f);
  const TReportFieldDef& d = fields_[size_t(f)];
  switch (d.Kind) {
    case TReportFieldKind::Text:
      v = {TReportValue::Kind::Text, FirstChars(value, d.Size), 0, 0};
      return;
    case TReportFieldKind::Memo:
      v = {TReportValue::Kind::Text, value, 0, 0};
      return;
    case TReportFieldKind::Blob:
      v = {TReportValue::Kind::Blob, value, 0, 0};
      return;
    default:
      break;
  }
  // Text and Memo fields have returned above and keep an empty text as a text, which is not null.
  if (value.empty()) {  // a number field takes an empty text as null
    v = {};
    return;
  }
  bool ok = false;
  TReportValue n;
  if (d.Kind == TReportFieldKind::Money) {
    TCurrency c;
    ok = TCurrency::TryFromText(value, c);
    n = {TReportValue::Kind::Money, "", c.Value, 0};
  } else if (d.Kind == TReportFieldKind::Float) {
    double x = 0;
    ok = TryDecimalText(value, x);
    n = {TReportValue::Kind::Float, "", 0, x};
  } else {
    char* end = nullptr;
    long long x = std::strtoll(value.c_str(), &end, 10);
    // The whole text must be used up and at least one digit read, so "12x" and "12.5" are refused.
    ok = end && *end == '\0' && end != value.c_str();
    n = {TReportValue::Kind::Integer, "", x, 0};
  }
  if (!ok)
    throw EReportTableError("'" + value + "' is not a valid value for the field '" + d.Name +
                            "' of " + Name);
  // Assigned only after the conversion succeeded, so a refused text leaves the field's earlier
  // value in place.
  v = n;
}

// A field that is neither Money nor Float goes through SetString, so a Text field gets the amount
// as text, cut to its size. The second call of Writable there reaches the same pending value.
void TVirtualTable::SetMoney(std::string_view field, TCurrency value) {
  int f = FieldOrThrow(field);
  TReportValue& v = Writable(f);
  if (fields_[size_t(f)].Kind == TReportFieldKind::Money)
    v = {TReportValue::Kind::Money, "", value.Value, 0};
  else if (fields_[size_t(f)].Kind == TReportFieldKind::Float)
    v = {TReportValue::Kind::Float, "", 0, value.AsDouble()};
  else
    SetString(field, value.Shortest());
}

void TVirtualTable::SetFloat(std::string_view field, double value) {
  int f = FieldOrThrow(field);
  TReportValue& v = Writable(f);
  if (fields_[size_t(f)].Kind == TReportFieldKind::Float)
    v = {TReportValue::Kind::Float, "", 0, value};
  else
    SetString(field, FormatReal(value));
}

void TVirtualTable::SetInteger(std::string_view field, std::int64_t value) {
  int f = FieldOrThrow(field);
  TReportValue& v = Writable(f);
  if (fields_[size_t(f)].Kind == TReportFieldKind::Integer)
    v = {TReportValue::Kind::Integer, "", value, 0};
  else
    SetString(field, std::to_string(value));
}

// Stores the bytes without looking at the field's kind; empty bytes become null.
void TVirtualTable::SetBlob(std::string_view field, const std::string& bytes) {
  Writable(FieldOrThrow(field)) = {bytes.empty() ? TReportValue::Kind::Null : TReportValue::Kind::Blob, bytes, 0,
                     0};
}

void TVirtualTable::Clear(std::string_view field) { Writable(FieldOrThrow(field)) = {}; }

// Pending values are read back before Post, while fields not yet written in an edit come from the
// stored row. An unknown field raises even on a closed table. The reference points into the
// table's own storage, so copy the value if it must outlast further writes or a Post.
const TReportValue& TVirtualTable::Value(std::string_view field) const {
  static const TReportValue kNull;
  int f = FieldOrThrow(field);
  if (!active_) return kNull;
  if (state_ == State::Insert) return buffer_[size_t(f)];
  if (state_ == State::Edit)
    for (auto& [g, v] : edits_)
      if (g == f) return v;
  if (cur_ < 0) return kNull;
  return rows_[size_t(cur_)][size_t(f)];
}

// Hands over the stored rows in the order they were added; Filter and IndexFieldNames are not
// applied, and the master link goes along as field names. A record not yet posted is missing, so
// post before the template runs.
kvr::report::ReportTable TVirtualTable::ToReportTable() const {
  using kvr::report::FieldType;
  using kvr::report::FieldValue;
  kvr::report::ReportTable t;
  t.name = Name;
  t.open = active_;
  for (auto& f : fields_) {
    FieldType type = FieldType::Text;
    if (f.Kind == TReportFieldKind::Money || f.Kind == TReportFieldKind::Float ||
        f.Kind == TReportFieldKind::Integer)
      type = FieldType::Number;
    else if (f.Kind == TReportFieldKind::Blob)
      type = FieldType::Blob;
    t.fields.push_back({f.Name, type});
  }
  if (MasterSource && !MasterFields.empty()) {
    t.masterTable = MasterSource->Name;
    t.masterFields = SplitNames(MasterFields);
    t.detailFields = DetailFields.empty() ? t.masterFields : SplitNames(DetailFields);
  }
  if (!active_) return t;
  for (auto& r : rows_) {
    std::vector<FieldValue> row;
    row.reserve(fields_.size());
    for (auto& v : r) {
      switch (v.kind) {
        case TReportValue::Kind::Null:
          row.push_back(FieldValue::Null());
          break;
        case TReportValue::Kind::Text:
          row.push_back(FieldValue::Str(v.text));
          break;
        case TReportValue::Kind::Money:
          // Money is held in ten-thousandths: 125000 becomes 12.5.
          row.push_back(FieldValue::Num(double(v.integer) / 10000.0));
          break;
        case TReportValue::Kind::Float:
          row.push_back(FieldValue::Num(v.real));
          break;
        case TReportValue::Kind::Integer:
          row.push_back(FieldValue::Num(double(v.integer)));
          break;
        case TReportValue::Kind::Blob: {
          FieldValue b;
          b.kind = FieldValue::Kind::Blob;
          b.text = v.text;
          row.push_back(std::move(b));
          break;
        }
      }
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

// Close comes first because Open returns at once on an active table and would leave the old
// position. The fields bypass AddField, so a result with repeated column names does not raise.
// Short rows are filled up with nulls, longer ones cut.
void TVirtualTable::LoadResult(std::vector<TReportFieldDef> fields,
                               std::vector<std::vector<TReportValue>> rows) {
  Close();
  fields_ = std::move(fields);
  Reindex();  // the first of equal names is the one found
  rows_ = std::move(rows);
  for (auto& r : rows_) r.resize(fields_.size());
  Open();
}

// Each table is allocated on its own, so the returned reference and the pointers in components_
// stay valid while further tables are added.
TVirtualTable& TReportDataModule::AddTable(const std::string& name,
                                           TVirtualTable::TTableKind kind) {
  tables_.push_back(std::make_unique<TVirtualTable>(name, kind));
  components_.push_back(
      {name,
       kind == TVirtualTable::TTableKind::Query ? TComponentKind::Query : TComponentKind::Table,
       tables_.back().get()});
  return *tables_.back();
}

// Records a second name for a dataset without owning it; the dataset must live as long as the
// module uses it.
void TReportDataModule::AddSource(const std::string& name, TVirtualTable& dataset) {
  components_.push_back({name, TComponentKind::Source, &dataset});
}

// Sources are skipped, so a source may bear a table's name without hiding it. Of two tables with
// the same name, the one added first is found.
TVirtualTable& TReportDataModule::Table(const std::string& name) const {
  for (auto& c : components_)
    if (c.Kind != TComponentKind::Source && SameName(c.Name, name)) return *c.DataSet;
  throw EReportTableError("The report data module has no table '" + name + "'");
}

// Answers null for an unknown name where Table raises, so callers must test the result.
TVirtualTable* TReportDataModule::DataSourceDataSet(const std::string& name) const {
  for (auto& c : components_)
    if (c.Kind == TComponentKind::Source && SameName(c.Name, name)) return c.DataSet;
  return nullptr;
}

kvr::report::ReportData TReportDataModule::ReportTables() const {
  kvr::report::ReportData data;
  for (auto& c : components_) {
    // A source points to a dataset that may be listed as a table already; passing it on would add
    // that table twice.
    if (c.Kind == TComponentKind::Source) continue;
    data.Tables().push_back(c.DataSet->ToReportTable());
  }
  return data;
}

}  // namespace kvr::cfdi
