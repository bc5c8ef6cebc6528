/*
 * Carries values between dataset fields and web controls. A posted text reaches a control's
 * ApplyPosted, which first turns it into the spelling the field stores, or into the field's own
 * text when it means no change, and then hands it to the base control; a field link puts the
 * record into edit mode before writing. Drawing goes the other way, from the stored text through
 * masks, grouping or the date picker's format. The grid row source remembers record keys from its
 * last Reload and reads the other values live, so Reload must follow a reopening of its dataset.
 */
#include "core/forms/KVRDataControls.h"

#include <algorithm>
#include <cstdint>

#include "core/forms/KVRMoneyInput.h"
#include "core/web/HtmlWriter.h"

namespace kvr {

// Looked up afresh for each use, so no field pointer is kept while the dataset closes and reopens.
// Null stands for no dataset, a closed one or an unknown field name, and the callers treat these
// alike.
TField* TKVRDBFieldLink::Field() const {
  TDataSet* ds = FSource.DataSet();
  return ds && ds->Active() ? ds->FindField(FField) : nullptr;
}

std::string TKVRDBFieldLink::GetText() const {
  TField* f = Field();
  return f ? f->AsString() : std::string();
}

void TKVRDBFieldLink::SetText(const std::string& value) {
  TField* f = Field();
  if (!f) return;
  TDataSet& ds = f->DataSet();
  if (ds.State() != TDataSetState::dsEdit && ds.State() != TDataSetState::dsInsert) ds.Edit();
  // The state is tested again because the record may refuse the edit; the value is then dropped
  // without an error.
  if (ds.State() != TDataSetState::dsEdit && ds.State() != TDataSetState::dsInsert) return;
  if (value.empty())
    f->Clear();
  else
    f->SetAsString(value);
}

bool TKVRDBFieldLink::ReadOnly() const {
  TField* f = Field();
  // A field that cannot be found counts as read-only, so a check box linked to a closed dataset is
  // drawn disabled and ignores what is posted.
  return !f || f->ReadOnly || f->FieldKind != TFieldKind::fkData;
}

namespace {

bool Digits(const std::string& s, size_t at, size_t n) {
  if (at + n > s.size()) return false;
  for (size_t i = at; i < at + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The span must have passed Digits first, since stoi throws on text that does not start with a
// number.
int Number(const std::string& s, size_t at, size_t n) { return std::stoi(s.substr(at, n)); }

bool DateText(const std::string& s) {
  if (s.size() < 10 || !Digits(s, 0, 4) || s[4] != '-' || !Digits(s, 5, 2) || s[7] != '-' || !Digits(s, 8, 2))
    return false;
  const int y = Number(s, 0, 4), m = Number(s, 5, 2), d = Number(s, 8, 2);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be in range before it indexes kDays. February then gains its extra day by the
  // century rule: 2000-02-29 and 2024-02-29 pass, 1900-02-29 does not.
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  if (s.size() == 10) return true;
  // " hh:mm" or " hh:mm:ss"
  if ((s.size() != 16 && s.size() != 19) || s[10] != ' ' || !Digits(s, 11, 2) || s[13] != ':' || !Digits(s, 14, 2))
    return false;
  if (Number(s, 11, 2) > 23 || Number(s, 14, 2) > 59) return false;
  return s.size() == 16 || (s[16] == ':' && Digits(s, 17, 2) && Number(s, 17, 2) <= 59);
}

bool NumberText(const std::string& s) {
  // Reading s[0] of an empty string yields a null character, so empty text ends up refused. At
  // least one digit is required on either side of the point: "5." and ".5" pass, "." and "-" do
  // not.
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  const size_t intStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const bool intDigits = i > intStart;
  if (i == s.size()) return intDigits;
  if (s[i] != '.') return false;
  const size_t fracStart = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i == s.size() && (intDigits || i > fracStart);
}

bool TrueText(const std::string& s) { return s == "1" || s == "-1" || s == "True" || s == "true"; }

// A number text with its thousands grouped ("-1234.5" as "-1,234.5");
// another text as it is.
std::string Grouped(const std::string& s) {
  if (s.empty() || !NumberText(s)) return s;
  const size_t start = s[0] == '-' || s[0] == '+' ? 1 : 0;
  std::string out = s;
  size_t point = out.find('.');
  if (point == std::string::npos) point = out.size();
  // Commas go in from the right, so the positions still to be visited do not shift. "-1234567.5"
  // has its point at 8: a comma at 5, then one at 2, gives "-1,234,567.5", and the sign is never
  // counted as a digit.
  for (size_t i = point; i > start + 3; i -= 3) out.insert(i - 3, ",");
  return out;
}

// A number typed with its thousands grouped, without the commas; another
// text as it is (a comma elsewhere stays, and is refused).
std::string Ungrouped(const std::string& s) {
  if (s.find(',') == std::string::npos) return s;
  std::string plain;
  for (char c : s)
    if (c != ',') plain += c;
  // Grouping the bare digits again proves that the commas stood in the right places. "1,234.5"
  // comes back identical and loses its comma; "12,34" would regroup as "1,234", so it is returned
  // untouched and NumberText later refuses it.
  return NumberText(plain) && Grouped(plain) == s ? plain : s;
}

// The digits after the point that are not trailing zeros.
size_t SignificantDecimals(const std::string& s) {
  // For "3000.500" the point is at 4 and the end moves back to 6, which leaves one decimal.
  const size_t point = s.find('.');
  if (point == std::string::npos) return 0;
  size_t end = s.size();
  while (end > point + 1 && s[end - 1] == '0') --end;
  return end - point - 1;
}

// Two number texts of one value ("3000", "3000.000000").
bool SameNumber(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty() || !NumberText(a) || !NumberText(b)) return false;
  // Both texts are scaled by the longer of their significant decimals, so "3000" and "3000.000000"
  // compare as whole numbers. A text that does not fit the scaled integer makes the result false,
  // and the caller then treats it as a change.
  const int decimals = static_cast<int>(std::min<size_t>(9, std::max(SignificantDecimals(a), SignificantDecimals(b))));
  std::int64_t x = 0, y = 0;
  return TryParseScaledDecimal(a, decimals, x) && TryParseScaledDecimal(b, decimals, y) && x == y;
}

// A number text rounded to `most` decimals (halves to even), its trailing
// zeros dropped down to `least`, the thousands grouped when asked; another
// text as it is.
std::string Masked(const std::string& s, int least, int most, bool grouped) {
  if (s.empty() || !NumberText(s)) return s;
  std::int64_t scaled = 0;
  // A number that cannot be scaled to 64 bits is shown unrounded rather than lost.
  if (!TryParseScaledDecimal(s, most, scaled)) return grouped ? Grouped(s) : s;
  // The sign is taken after rounding, so "-0.001" at two decimals shows "0.00" without a minus.
  const bool negative = scaled < 0;
  // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose positive
  // counterpart does not fit the signed type.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::uint64_t unit = 1;
  for (int i = 0; i < most; ++i) unit *= 10;
  std::string whole = std::to_string(magnitude / unit);
  // A mask without decimals ("0", "#,##0") shows the whole number only.
  std::string fraction = most > 0 ? std::to_string(magnitude % unit) : std::string();
  // The remainder has lost its leading zeros: 3000.05 at two decimals scales to 300005, whose
  // remainder 5 must become "05". Trimming follows the padding, so with least 2 and most 4 a
  // stored 1234.5 goes from "5000" to "50".
  fraction.insert(0, static_cast<size_t>(most) - fraction.size(), '0');
  while (static_cast<int>(fraction.size()) > least && fraction.back() == '0') fraction.pop_back();
  if (grouped)
    for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
  return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

std::string TooManyDecimals(const std::string& text, int most) {
  const std::string quoted = "\"" + text.substr(0, 40) + "\"";
  if (most == 0) return quoted + " no admite decimales";
  return quoted + " tiene más de " + std::to_string(most) + (most == 1 ? " decimal" : " decimales");
}

}  // namespace

bool KVRAcceptsText(TKVRDBEditKind kind, const std::string& text) {
  if (text.empty()) return true;
  switch (kind) {
    case TKVRDBEditKind::Date: return DateText(text);
    case TKVRDBEditKind::Number: return NumberText(text);
    case TKVRDBEditKind::Money: {
      TKVRMoney4 m;
      // ParseMoneyInput answers with the reason for refusing, so an empty answer means the amount
      // is accepted.
      return ParseMoneyInput(text, m, KVRBoundMoneyBox()).empty();
    }
    case TKVRDBEditKind::Text: break;
  }
  return true;
}

// Returns the message to show, or an empty string when the text is acceptable. An empty text
// passes for each kind because it stands for a null.
std::string TIWDBEdit::Refusal(const std::string& text, const std::string& caption) const {
  if (text.empty()) return {};
  // Only what the browser may send here is told back: the box's own text.
  if (Kind == TKVRDBEditKind::Money) {
    TKVRMoney4 m;
    const std::string why = ParseMoneyInput(text, m, FMoneyBox);
    return why.empty() ? std::string() : "Error: importe no válido en " + caption + ": " + why;
  }
  // A number is read without the commas of its thousands.
  const std::string plain = Kind == TKVRDBEditKind::Number ? Ungrouped(text) : text;
  // NumberText comes first because SignificantDecimals merely counts characters after the point
  // and would count letters too. With a two-decimal mask "0.500" passes, having one significant
  // decimal, and "0.125" is refused.
  if (Kind == TKVRDBEditKind::Number && FMasked && NumberText(plain) &&
      SignificantDecimals(plain) > static_cast<size_t>(FMaxDecimals))
    return "Error: número no válido en " + caption + ": " + TooManyDecimals(text, FMaxDecimals);
  if (KVRAcceptsText(Kind, plain)) return {};
  if (Kind == TKVRDBEditKind::Date)
    return "Error: fecha no válida en " + caption + " (aaaa-mm-dd): " + text.substr(0, 40);
  return "Error: número no válido en " + caption + ": " + text.substr(0, 40);
}

// Zeros directly after the point raise both limits; from the first "#" on, further places raise
// the maximum alone. "#,##0.00##" therefore gives a minimum of 2 and a maximum of 4, and "0.0#0"
// gives 1 and 3.
void TIWDBEdit::SetMask(const std::string& mask) {
  FMasked = !mask.empty();
  FGrouped = !FMasked || mask.find(',') != std::string::npos;
  FMinDecimals = FMaxDecimals = 0;
  if (const size_t point = mask.find('.'); point != std::string::npos)
    for (size_t i = point + 1; i < mask.size(); ++i) {
      if (mask[i] == '0' && FMaxDecimals == FMinDecimals) ++FMinDecimals;
      if (mask[i] == '0' || mask[i] == '#') ++FMaxDecimals;
    }
  // Nine decimals keep the power of ten in Masked and the scaled integers within 64 bits. The
  // money box is held to four, the scale of its amounts.
  FMaxDecimals = std::min(FMaxDecimals, 9);
  FMinDecimals = std::min(FMinDecimals, FMaxDecimals);
  FMoneyBox.Decimals = FMasked ? std::min(FMaxDecimals, 4) : 4;
}

std::string TIWDBEdit::Displayed(const std::string& stored) const {
  if (Kind != TKVRDBEditKind::Number && Kind != TKVRDBEditKind::Money) return stored;
  if (FMasked) return Masked(stored, FMinDecimals, FMaxDecimals, FGrouped);
  return Kind == TKVRDBEditKind::Number ? Grouped(stored) : stored;
}

// "2024-05-01T00:00" becomes "2024-05-01 00:00", gains ":00", and is then cut to "2024-05-01" as
// midnight. Work is done on a copy so that an unreadable text can be returned exactly as it came.
std::string KVRCanonicalDateText(const std::string& text) {
  std::string t = text;
  if (t.size() > 10 && t[10] == 'T') t[10] = ' ';
  if (t.size() == 16) t += ":00";
  if (!DateText(t)) return text;
  if (t.size() == 19 && t.compare(10, 9, " 00:00:00") == 0) t.resize(10);
  return t;
}

// A refused or otherwise differing text needs a plain text box, because a date picker cannot
// display it for correction.
bool TIWDBEdit::Picker() const { return Kind == TKVRDBEditKind::Date && HeldRefusal().empty() && Shown() == Value(); }

std::string TIWDBEdit::InputType() const {
  if (!Picker()) return web::TIWEdit::InputType();
  // The canonical form decides, so a stored "2024-05-01 00:00:00" gets the plain date picker while
  // one at 08:30 gets the picker with a time.
  return KVRCanonicalDateText(Value()).size() > 10 ? "datetime-local" : "date";
}

std::string TIWDBEdit::InputValue() const {
  // A stored number shows as the box writes numbers.
  if ((Kind == TKVRDBEditKind::Number || Kind == TKVRDBEditKind::Money) && HeldRefusal().empty() && Shown() == Value())
    return Displayed(Value());
  if (!Picker()) return web::TIWEdit::InputValue();
  std::string v = KVRCanonicalDateText(Value());
  if (!DateText(v)) return {};  // the picker shows no text it cannot read
  if (v.size() > 10) v[10] = 'T';
  return v;
}

void TIWDBEdit::ExtraInputAttrs(web::HtmlWriter& w) const {
  // Seconds kept, so that a value posted back unchanged is the stored one.
  if (Picker() && InputType() == "datetime-local") w.Attr("step", "1");
}

const TKVRMoneyBox& KVRBoundMoneyBox() {
  static const TKVRMoneyBox box{.Decimals = 4, .Negative = true};
  return box;
}

void TIWDBEdit::KeepValue() {
  // The field's own text, shown as the box writes it, even where it holds
  // more decimals than the box takes from the user.
  DropHeldText();
}

void TIWDBEdit::ApplyPosted(const web::PostedValues& v) {
  if (Kind == TKVRDBEditKind::Number && v.Has(Name())) {
    // The number as the box showed it is the field's own text, as is the
    // same number typed otherwise; a text the box refuses stays as typed.
    std::string posted = v.Get(Name());
    // Comparison with the displayed text has to precede the rest: a stored "2.345678" shown as
    // "2.35" would otherwise be overwritten by its own rounding. SameNumber then catches other
    // spellings, such as "3000" for a stored "3000.000000".
    if (posted == Displayed(Value()) || SameNumber(Ungrouped(posted), Value())) return KeepValue();
    // Commas are removed only from an accepted number, so a refused one reaches the base control
    // as the user typed it.
    if (Refusal(posted, CaptionText()).empty()) posted = Ungrouped(posted);
    web::PostedValues copy = v;
    copy.Set(Name(), posted);
    return web::TIWEdit::ApplyPosted(copy);
  }
  if (Kind == TKVRDBEditKind::Money && v.Has(Name())) {
    // The amount written as the field stores it; the amount as the box
    // showed it, or the same amount as the field holds, is no change.
    std::string posted = v.Get(Name());
    TKVRMoney4 typed, held;
    if (posted == Displayed(Value())) return KeepValue();
    if (!posted.empty() && ParseMoneyInput(posted, typed, FMoneyBox).empty()) {
      // A stored text that does not parse as an amount cannot equal the typed one, so the typed
      // amount goes on to be written.
      if (TKVRMoney4::TryParse(Value(), held) && held == typed) return KeepValue();
      posted = typed.ToText();
    }
    web::PostedValues copy = v;
    copy.Set(Name(), posted);
    return web::TIWEdit::ApplyPosted(copy);
  }
  if (Kind != TKVRDBEditKind::Date || !v.Has(Name())) return web::TIWEdit::ApplyPosted(v);
  std::string posted = v.Get(Name());
  if (posted.size() > 10 && posted[10] == 'T') posted[10] = ' ';
  // The moment the box showed, posted back: the field keeps its own text.
  if (!posted.empty() && KVRCanonicalDateText(posted) == KVRCanonicalDateText(Value())) posted = Value();
  web::PostedValues copy = v;
  copy.Set(Name(), posted);
  web::TIWEdit::ApplyPosted(copy);
}

void TIWDBCheckBox::ApplyPosted(const web::PostedValues& v) {
  if (!DataField) return web::TIWCheckBox::ApplyPosted(v);
  // Browsers send nothing for an unchecked box. The extra ".$" entry tells that case from a box
  // absent from the post, which must leave the field alone.
  if (!ShownAndEnabled() || DataField->ReadOnly() || !v.Has(Name() + ".$")) return;
  const bool checked = v.Has(Name());
  // Writing on a real difference alone keeps spellings such as "True" or "-1" and avoids putting
  // an unchanged record into edit mode.
  if (checked != TrueText(DataField->GetText())) DataField->SetText(checked ? "1" : "0");
}

void TIWDBCheckBox::Render(web::HtmlWriter& w) const {
  if (!DataField) return web::TIWCheckBox::Render(w);
  // The box shows the field as it is when the page is drawn.
  auto& self = const_cast<TIWDBCheckBox&>(*this);
  self.Checked = TrueText(DataField->GetText());
  const bool enabled = Enabled;
  // Enabled is lowered for this drawing only and put back afterwards, so the box follows the field
  // once it becomes editable again.
  if (DataField->ReadOnly()) self.Enabled = false;
  web::TIWCheckBox::Render(w);
  self.Enabled = enabled;
}

namespace {
web::GridValueKind KindOfType(TFieldType t) {
  switch (t) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat: return web::GridValueKind::Number;
    case TFieldType::ftDate: return web::GridValueKind::Date;
    case TFieldType::ftDateTime: return web::GridValueKind::DateTime;
    default: return web::GridValueKind::Text;
  }
}
}  // namespace

void TKVRDatasetRowSource::Reload() {
  FFields.clear();
  FKinds.clear();
  FKeys.clear();
  FKeyIndex = -1;
  if (!FDataSet.Active()) return;
  bool computed = false;
  for (int i = 0; i < FDataSet.FieldCount(); ++i) {
    FFields.push_back(FDataSet.Field(i).FieldName);
    FKinds.push_back(KindOfType(FDataSet.Field(i).DataType));
    computed = computed || FDataSet.Field(i).FieldKind != TFieldKind::fkData;
  }
  // The walk below moves the dataset's cursor, so the current record is remembered and restored
  // for other users of the same dataset.
  const int keep = FDataSet.RecNo();
  // Calculated fields hold their values once each record was visited.
  if (computed)
    for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next()) {
    }
  if (keep > 0) FDataSet.SetRecNo(keep);
  // FieldIndex searches FFields, so this must follow the loop that fills it. Without a key field
  // the row keys are empty and RecordOf goes by position.
  FKeyIndex = FieldIndex(FKey);
  const int n = FDataSet.RecordCount();
  FKeys.reserve(static_cast<size_t>(n));
  for (int r = 1; r <= n; ++r)
    FKeys.push_back(FKeyIndex < 0 ? std::string() : FDataSet.RecordValue(r, FKeyIndex).AsString());
}

size_t TKVRDatasetRowSource::RowCount() const { return FKeys.size(); }

int TKVRDatasetRowSource::RecordOf(size_t row) const {
  if (row >= FKeys.size() || !FDataSet.Active()) return 0;
  const int n = FDataSet.RecordCount();
  const int at = static_cast<int>(row) + 1;
  if (FKeyIndex < 0) return at <= n ? at : 0;
  // Where Reload saw it, unless the dataset changed since.
  if (at <= n && FDataSet.RecordValue(at, FKeyIndex).AsString() == FKeys[row]) return at;
  for (int r = 1; r <= n; ++r)
    if (FDataSet.RecordValue(r, FKeyIndex).AsString() == FKeys[row]) return r;
  return 0;
}

int TKVRDatasetRowSource::FieldIndex(const std::string& field) const {
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i] == field) return static_cast<int>(i);
  return -1;
}

void TKVRDatasetRowSource::ApplyQuery(const web::GridQuery& query) {
  // The rows are not refreshed here: the handler has to reopen the list and see that Reload runs.
  if (OnQuery) OnQuery(query);
}

web::GridValueKind TKVRDatasetRowSource::KindOf(const std::string& field) const {
  const int i = FieldIndex(field);
  return i < 0 ? web::GridValueKind::Text : FKinds[static_cast<size_t>(i)];
}

bool TKVRDatasetRowSource::SetValue(size_t row, const std::string& field, const std::string& value) {
  if (row >= RowCount() || !FDataSet.Active()) return false;
  if (FieldIndex(field) < 0) return false;
  const int keep = FDataSet.RecNo();
  FDataSet.SetRecNo(static_cast<int>(row) + 1);
  FDataSet.Edit();
  try {
    FDataSet.FieldByName(field).SetAsString(value);
  } catch (const EKVRDatasetError&) {
    // Not of the field's type (a decimal in a whole-number field).
    FDataSet.Cancel();
    if (keep > 0) FDataSet.SetRecNo(keep);
    return false;
  }
  FDataSet.Post();
  // The remembered key must follow an edit of the key field, or RecordOf would look for the old
  // one. It is read before the cursor moves back, while the edited record is still current.
  if (field == FKey) FKeys[row] = FDataSet.FieldByName(field).AsString();
  if (keep > 0) FDataSet.SetRecNo(keep);
  return true;
}

std::string TKVRDatasetRowSource::Value(size_t row, const std::string& field) const {
  if (field == FKey && row < FKeys.size()) return FKeys[row];
  const int i = FieldIndex(field);
  const int record = RecordOf(row);
  // The field index dates from the last Reload, so it is checked against the present field count
  // as well. A vanished record gives empty values, although its key is still answered from FKeys.
  if (i < 0 || i >= FDataSet.FieldCount() || record == 0) return {};
  return FDataSet.RecordValue(record, i).AsString();
}

TIWCGDropDownDataLink::TIWCGDropDownDataLink(web::TIWAppForm& owner, std::string name, web::Component* parent)
    : web::TIWComboBox(owner, std::move(name), parent) {
  OnSearch = [this](const std::string& term) { Search(term); };
}

void TIWCGDropDownDataLink::SetDataField(TDataSource& source, const std::string& fieldName) {
  // DataField is a bare pointer into the link owned here, so it is set again whenever the link is
  // replaced. The link holds the source by reference, and the source must outlive it.
  FLink = std::make_unique<TKVRDBFieldLink>(source, fieldName);
  FFieldName = fieldName;
  DataField = FLink.get();
}

void TIWCGDropDownDataLink::Search(const std::string& term) {
  // A term shorter than the drop-down asks for searches nothing yet.
  if (MissingTermCharacters() > 0) return;
  // The handler takes a modifiable term, so it gets a copy; what it changes there is not read
  // back. Its dataset argument is null when there is no ListSource.
  std::string t = term;
  if (OnFilterDataSet) OnFilterDataSet(*this, ListSource ? ListSource->DataSet() : nullptr, t);
  LoadItems();
}

void TIWCGDropDownDataLink::LoadItems() {
  Items.clear();
  TDataSet* list = ListSource ? ListSource->DataSet() : nullptr;
  if (list && list->Active() && list->FindField(KeyField)) {
    // A missing ListField is tolerated by showing the key itself, whereas a missing KeyField
    // leaves no rows to choose from.
    TField* shown = list->FindField(ListField);
    const int keep = list->RecNo();
    for (list->First(); !list->Eof(); list->Next()) {
      const std::string key = list->FieldByName(KeyField).AsString();
      Items.emplace_back(key, shown ? shown->AsString() : key);
    }
    if (keep > 0) list->SetRecNo(keep);
  }
  const std::string current = Value();
  if (!current.empty() && !Offers(current)) Items.insert(Items.begin(), web::ListItem(current, current));
}

void TIWCGDropDownDataLink::ValidatePosted(const web::PostedValues& v) const {
  if (!ShownAndEnabled() || !v.Has(Name())) return;
  const std::string posted = v.Get(Name());
  // The field's present value passes even when the list no longer has it. Other values are held
  // against the choices as last loaded, by a search or a drawing, and a mismatch refuses the
  // event.
  if (posted == Value() || Offers(posted)) return;
  throw web::EventRefused("Error: valor no válido para " + Name());
}

void TIWCGDropDownDataLink::Render(web::HtmlWriter& w) const {
  // The choices follow the list's rows as they are when the page is drawn.
  const_cast<TIWCGDropDownDataLink*>(this)->LoadItems();
  web::TIWComboBox::Render(w);
}

}  // namespace kvr
