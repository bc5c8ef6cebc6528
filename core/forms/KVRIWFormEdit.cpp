/*
 * Carries an edit form's record from opening to storage. Start opens the master and then the extra
 * datasets, and carries out an insert asked for earlier. When the master's editing state changes,
 * its data link calls PrepareMasterForEdit, which refuses locked records, takes the old snapshot
 * and fills defaults. Post completes the fixed fields, takes the new snapshot and writes the
 * record and the log rows, which come from comparing FLogOld with FLogNew. Extra datasets open
 * once each until refreshed, and their lookups write results back into calculated fields.
 */
#include "core/forms/KVRIWFormEdit.h"

#include <charconv>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/AppForm.h"

namespace kvr::formedit {

namespace {

// Accepts null, so callers can pass Master() unchecked.
bool Editing(const TDataSet* ds) {
  return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

bool Modifiable(const TDataSet* ds) { return ds && ds->Active(); }

// Strips every byte up to and including the space, so tabs and line breaks go too. The unsigned
// cast keeps UTF-8 bytes above 127 from comparing as negative and being stripped.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Changes ASCII letters only and keeps the length, so an offset in the result is also valid in the
// original; ReplaceAllNoCase depends on that.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The search goes on behind the inserted text, so a replacement that contains the token is not
// expanded again.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
    s.replace(p, from.size(), to);
}

// Finds the token in a lowered copy and cuts the original at the same offsets, which keeps the
// case of the remaining text. The token must not be empty, because the search would then never
// advance.
void ReplaceAllNoCase(std::string& s, const std::string& from, const std::string& to) {
  const std::string f = Lower(from);
  std::string low = Lower(s);
  std::string out;
  size_t pos = 0;
  for (size_t p; (p = low.find(f, pos)) != std::string::npos; pos = p + f.size())
    out += s.substr(pos, p - pos) + to;
  out += s.substr(pos);
  s = out;
}

// Values the forms place inside a quoted literal of the statement.
std::string Literal(const std::string& v) { return SQLQuoteValue(v); }

// A number written with "." as the decimal point, whatever the locale.
bool ParseNumber(const std::string& text, TKVRValue& out) {
  // The integer parse comes first and must use the whole text: "12" becomes an integer, "12.50" a
  // float, and "1,5" fails both. Digits too long for 64 bits fall through to the float parse.
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = b + t.size();
  std::int64_t i = 0;
  auto ri = std::from_chars(b, e, i);
  if (ri.ec == std::errc() && ri.ptr == e) {
    out = TKVRValue::Int(i);
    return true;
  }
  double d = 0;
  auto rd = std::from_chars(b, e, d, std::chars_format::fixed);
  if (rd.ec == std::errc() && rd.ptr == e) {
    out = TKVRValue::Real(d);
    return true;
  }
  return false;
}

// Null and text that is no number count as 0, which is below the read-only limit, so such a record
// stays editable; the text "10" counts as 10.
double StatusNumber(const TField& f) {
  const TKVRValue& v = f.Value();
  switch (v.kind) {
    case TKVRValue::Kind::Null:
      return 0;
    case TKVRValue::Kind::Integer:
      return static_cast<double>(v.i);
    case TKVRValue::Kind::Float:
      return v.f;
    case TKVRValue::Kind::Text: {
      TKVRValue n;
      if (!ParseNumber(v.s, n)) return 0;
      return n.kind == TKVRValue::Kind::Integer ? static_cast<double>(n.i) : n.f;
    }
  }
  return 0;
}

// Spaces are not trimmed, so a field holding one space is not blank, and neither is a numeric 0.
bool BlankValue(const TField& f) { return f.IsNull() || f.AsString().empty(); }

std::string NowText() { return TKVRDateTime::Now().SQLText(); }

}  // namespace

std::string LogValueText(const TKVRValue& v, TFieldType type) {
  if (v.IsNull()) return {};
  if (type == TFieldType::ftBoolean) {
    // A Boolean can arrive as a number or as text: 1 and "TRUE" give "True", while 0 and "yes"
    // give "False".
    bool on = v.kind == TKVRValue::Kind::Integer ? v.i != 0
              : v.kind == TKVRValue::Kind::Float ? v.f != 0
                                                 : (Lower(v.s) == "true" || v.s == "1");
    return on ? "True" : "False";
  }
  return v.AsString();  // integers in decimal, floats shortest with "."
}

// A closed dataset gives an empty record as well. The field order matters, because
// LogChangesCompare pairs old and new entries by position.
TLogDataRecord LogDataRecordFromDataSet(const TDataSet* ds) {
  TLogDataRecord r;
  if (!ds || !ds->Active()) return r;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    const TField& f = ds->Field(i);
    r.push_back({f.FieldName, f.IsNull() ? TKVRValue::Text("") : f.Value(), f.DataType});
  }
  return r;
}

// Each item has its own allocation, so the returned reference stays valid when later additions
// make the vector grow.
TExtraDatasetsItem& TExtraDatasetsItems::Add() {
  FItems.push_back(std::make_unique<TExtraDatasetsItem>());
  return *FItems.back();
}

// Called for the start and the end of an edit alike; PrepareMasterForEdit tells them apart by the
// dataset's state.
void TKVRMasterDataLink::EditingChanged() { FKVRFormEditMaster.PrepareMasterForEdit(); }

TKVRIWFormEdit::TKVRIWFormEdit(const web::TIWAppForm& AOwner) : FOwnerName(AOwner.Name()) {}
TKVRIWFormEdit::TKVRIWFormEdit(std::string AOwnerName) : FOwnerName(std::move(AOwnerName)) {}
// The links are detached while all members still exist, since the master link calls back into this
// engine.
TKVRIWFormEdit::~TKVRIWFormEdit() {
  FKVRFormEditMaster.SetDataSource(nullptr);
  FKVRFormEditDetail.SetDataSource(nullptr);
}

// Items added after this call receive the session in OpenDatasets.
void TKVRIWFormEdit::SetKVRUserSession(TKVRUserSession* s) {
  FSession = s;
  for (int i = 0; i < ExtraDatasets.Count(); ++i) ExtraDatasets.Items(i).KVRUserSession = s;
}

namespace {
// Keeps failures only: "OK", "a" and "b" joined in turn give "a | b", and an empty result means
// success.
void Join(std::string& status, const std::string& one) {
  if (one.empty() || one == "OK") return;
  if (!status.empty()) status += " | ";
  status += one;
}
}  // namespace

// A dataset that fails to open does not stop the start: the callbacks still run and the failure
// comes back only in the returned text, so the caller has to look at it.
std::string TKVRIWFormEdit::Start() {
  if (!FSession) return "Error: TKVRIWFormEdit.KVRUserSession nil";
  const std::string id = FSession->NewId10();
  // Set before opening, because CurrentId is handed to each OpenDataset call.
  if (FInsertNewRecord) CurrentId = id;
  const std::string status = OpenDatasets();
  // Set before the callback, so that an InsertRecord called from OnAfterStart inserts at once
  // instead of only leaving a request.
  FStarted = true;
  if (OnAfterStart) OnAfterStart(*this);
  if (FInsertNewRecord) {
    // OnAfterStart may have changed CurrentId, so the id drawn for the new record is put back.
    CurrentId = id;
    FInsertNewRecord = false;
    if (auto* m = Master(); m && m->Active()) {
      m->Insert();
      if (OnAfterInsert) OnAfterInsert(*this);
      // Comes after OnAfterInsert, so that what the handler wrote counts as a default and not as a
      // user's change.
      TakeNewRecord();
    }
  }
  return status;
}

namespace {
// The data fields of the current record as the change log writes them.
std::vector<std::pair<std::string, std::string>> DataValues(const TDataSet& m) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < m.FieldCount(); ++i) {
    const TField& f = m.Field(i);
    // Fields of other kinds are left out, so filling a calculated field from a lookup does not
    // make a new record look changed.
    if (f.FieldKind == TFieldKind::fkData) out.emplace_back(f.FieldName, LogValueText(f.Value(), f.DataType));
  }
  return out;
}
}  // namespace

// The dataset's state shows what OnAfterInsert did: still inserting means the record is unstored,
// while a current row outside insert state is taken as stored by the handler. With no row left
// there is no new record to follow.
void TKVRIWFormEdit::TakeNewRecord() {
  auto* m = Master();
  FNewRecord = TNewRecord::None;
  FNewRecordValues.clear();
  if (!m || !m->Active()) return;
  if (m->State() == TDataSetState::dsInsert)
    FNewRecord = TNewRecord::Unstored;
  else if (!m->IsEmpty())
    FNewRecord = TNewRecord::Stored;
  else
    return;
  FNewRecordValues = DataValues(*m);
}

// Has no effect while the insert is still open or when there is no row. Otherwise the values now
// in the row become the baseline for NewRecordUntouched.
void TKVRIWFormEdit::KeepNewRecordAsStored() {
  auto* m = Master();
  if (!m || !m->Active() || m->IsEmpty() || m->State() == TDataSetState::dsInsert) return;
  FNewRecord = TNewRecord::Stored;
  FNewRecordValues = DataValues(*m);
}

bool TKVRIWFormEdit::NewRecordUntouched() const {
  auto* m = Master();
  if (FNewRecord == TNewRecord::None || !m || !m->Active() || m->IsEmpty()) return false;
  // An unstored record that has left insert state was posted or cancelled directly on the dataset,
  // so the baseline no longer describes it.
  if (FNewRecord == TNewRecord::Unstored && m->State() != TDataSetState::dsInsert) return false;
  // Compares values, not edits: a field changed from "A" to "B" and back to "A" leaves the record
  // untouched.
  return DataValues(*m) == FNewRecordValues;
}

// The master opens first because the extra filters can read keys from its current row. Extra
// datasets already started are not reopened here.
std::string TKVRIWFormEdit::OpenDatasets() {
  if (!FSession) return "Error: TKVRIWFormEdit.KVRUserSession nil";
  std::string status;
  if (auto* m = Master())
    Join(status, FSession->OpenDataset(m, MasterSQL.Text(), MasterFilter.Text(), CurrentId,
                                       Tag(":master")));
  for (int i = 0; i < ExtraDatasets.Count(); ++i) ExtraDatasets.Items(i).KVRUserSession = FSession;
  for (int i = 0; i < ExtraDatasets.Count(); ++i) Join(status, OpenExtraDataset(i));
  return status.empty() ? "OK" : status;
}

// Before Start this only leaves a request, which Start carries out once the datasets are open;
// afterwards it inserts at once.
void TKVRIWFormEdit::InsertRecord() {
  if (!FStarted) {
    FInsertNewRecord = true;
    return;
  }
  if (!FSession) throw std::runtime_error("TKVRIWFormEdit.KVRUserSession nil");
  // Drawn before Insert, because PrepareMasterForEdit writes CurrentId into the blank Id when the
  // insert begins.
  CurrentId = FSession->NewId10();
  auto* m = Master();
  if (!m) return;
  m->Insert();
  if (OnAfterInsert) OnAfterInsert(*this);
  TakeNewRecord();
}

bool TKVRIWFormEdit::FixedFieldEmpty(const TField& f) const { return BlankValue(f); }

// The three fixed-field lists run in parallel. A missing value counts as empty text and a missing
// type as text. With type "#", "1" is stored as the integer 1, and a value that does not parse
// leaves the field as it was.
void TKVRIWFormEdit::SetFixedValue(TField& f, size_t i) {
  const std::string value =
      i < MasterFixFieldsValues.Count() ? MasterFixFieldsValues[i] : std::string();
  const std::string type =
      i < MasterFixFieldsValuesTypes.Count() ? MasterFixFieldsValuesTypes[i] : std::string();
  if (type == "#") {
    TKVRValue n;
    if (ParseNumber(value, n)) f.SetValue(n);
    return;
  }
  f.SetAsString(value);
}

// Works only on an open master that is being edited or inserted. The order matters: first the lock
// check, then the snapshot, then the defaults.
void TKVRIWFormEdit::PrepareMasterForEdit() {
  auto* m = Master();
  if (!FKVRFormEditMaster.Active() || !Modifiable(m)) return;
  if (!Editing(m)) {
    // An edit that ended without a post leaves no snapshot to log later.
    if (!FPosting) FLogOld.clear();
    return;
  }
  // Status 9 can be edited and 10 cannot: cancelling here ends the edit before any default is
  // written.
  if (auto* st = m->FindField("Status"); st && StatusNumber(*st) >= 10) {
    m->Cancel();
    return;
  }
  // Taken before the defaults are filled, so that the log shows the company, id and fixed values
  // as changes from empty.
  FLogOld = LogDataRecordFromDataSet(m);
  if (auto* c = m->FindField("Company"); c && BlankValue(*c) && FSession)
    c->SetAsString(FSession->CompanyId());
  if (CurrentId.empty() && FSession) CurrentId = FSession->NewId10();
  if (auto* id = m->FindField("Id"); id && BlankValue(*id)) id->SetAsString(CurrentId);
  for (size_t i = 0; i < MasterFixFields.Count(); ++i) {
    auto* f = m->FindField(MasterFixFields[i]);
    // A field that already holds a value keeps it; the fixed value only fills blanks.
    if (f && FixedFieldEmpty(*f)) SetFixedValue(*f, i);
  }
}

// Fills the fixed fields once more, since the user may have blanked one after the edit began, and
// only then takes the new snapshot, so that the log includes them.
void TKVRIWFormEdit::Post() {
  auto* m = Master();
  if (FKVRFormEditMaster.Active() && Modifiable(m)) {
    for (size_t i = 0; i < MasterFixFields.Count(); ++i) {
      auto* f = m->FindField(MasterFixFields[i]);
      if (!f || !FixedFieldEmpty(*f)) continue;
      // A blank fixed field starts an edit by itself, so Post can write a record the user did not
      // touch.
      if (!Editing(m)) m->Edit();
      // Edit may not last: the data link cancels it when Status is 10 or more, so the state is
      // read again before writing.
      if (!Editing(m)) continue;
      SetFixedValue(*f, i);
    }
  }
  LogChangesBeforePost();
  // Read after the fixed fields, because filling them may have started the edit.
  const bool posting = Editing(m);
  // With a transaction the log rows go first: a failed post then leaves
  // neither the record nor its log, and the record stays in edit.
  if (posting && FSession && FSession->LogChangesDataset) {
    TKVRDBTransaction tx(FSession->KVRDatabase().DBConnection());
    if (tx.Own()) {
      LogChangesAfterPost();
      PostMaster();
      tx.Commit();
      // Saved on purpose: from now on a record like any other.
      FNewRecord = TNewRecord::None;
      return;
    }
  }
  // Without a transaction of its own the record goes first, so a post that throws leaves no log
  // rows for a change that was not stored.
  if (posting) {
    PostMaster();
    FNewRecord = TNewRecord::None;
  }
  LogChangesAfterPost();
}

// Posting ends the edit, which makes the data link call PrepareMasterForEdit; FPosting stops it
// from clearing FLogOld, which LogChangesAfterPost may still need.
void TKVRIWFormEdit::PostMaster() {
  FPosting = true;
  try {
    Master()->Post();
  } catch (...) {
    // Reset on failure too, or a later cancelled edit would keep its old snapshot.
    FPosting = false;
    throw;
  }
  FPosting = false;
}

void TKVRIWFormEdit::Delete() {
  auto* m = Master();
  if (Editing(m)) m->Cancel();
  FNewRecord = TNewRecord::None;
  if (!m || !m->Active() || m->RecordCount() == 0) return;
  // Opened only when changes are logged, so that the log rows and the deletion are committed
  // together.
  std::optional<TKVRDBTransaction> tx;
  if (FSession && FSession->LogChangesDataset) tx.emplace(FSession->KVRDatabase().DBConnection());
  // Must precede the deletion, because the logged values are read from the row that is about to
  // go.
  LogChangesBeforeDelete();
  m->Delete();
  if (tx) tx->Commit();
}

// Unsaved changes are lost: a pending edit is cancelled before the master is read again.
void TKVRIWFormEdit::Refresh() {
  for (int i = 0; i < ExtraDatasets.Count(); ++i)
    if (ExtraDatasets.Items(i).Datasource) RefreshExtraDataset(i);
  CancelEditRecord();
  if (auto* m = Master(); m && m->Active()) m->Refresh();
}

void TKVRIWFormEdit::CancelEditRecord() {
  // A dropped insert leaves no new record behind.
  if (FNewRecord == TNewRecord::Unstored) FNewRecord = TNewRecord::None;
  if (auto* m = Master(); Editing(m)) m->Cancel();
}

// ---- extra datasets and lookups

std::string TKVRIWFormEdit::ItemMasterId(const TExtraDatasetsItem& item) const {
  // Without a key field, a source or an open dataset the id is empty, and *masterdataid* is then
  // replaced by empty text.
  if (item.MasterDataField.empty() || !item.MasterDatasource || !item.MasterDatasource->DataSet())
    return {};
  auto* ds = item.MasterDatasource->DataSet();
  if (!ds->Active()) return {};
  return ds->FieldByName(item.MasterDataField).AsString();
}

std::string TKVRIWFormEdit::OpenExtraDataset(int index) {
  auto& item = ExtraDatasets.Items(index);
  // The empty status is ignored by Join. FStarted is set below even when opening failed, so a
  // failed item is not tried again here until RefreshExtraDataset clears the mark.
  if (item.FStarted) return {};
  std::string status;
  TDataSet* ds = item.Datasource ? item.Datasource->DataSet() : nullptr;
  if (ds && FSession) {
    std::string sql,
        filter = item.FilterCurRec.Empty() ? item.Filter.Text() : item.FilterCurRec.Text();
    // A lookup item loads just the rows its source refers to: keys A1 and B2 put 'A1','B2' in
    // place of *lookupids*, in both the SQL and the filter.
    if (!item.LookupMasterFields.Empty()) {
      TDataSet* src = item.MasterDatasource ? item.MasterDatasource->DataSet() : Master();
      std::string list;
      for (const auto& name : item.LookupMasterFields.Lines) {
        std::string v;
        if (src && src->Active())
          if (auto* f = src->FindField(name)) v = f->AsString();
        if (Trim(v).empty()) continue;
        if (!list.empty()) list += ",";
        list += "'" + Literal(v) + "'";
      }
      // With no keys, a condition such as IN (*lookupids*) would have nothing between its
      // brackets, so a filler id keeps it well formed.
      if (list.empty()) list = "'#@emptylist@#'";
      sql = item.SQL.Text();
      // This token must be in lower case, unlike *masterdataid*, which matches in any case but is
      // replaced only for items without LookupMasterFields.
      ReplaceAll(sql, "*lookupids*", list);
      ReplaceAll(filter, "*lookupids*", list);
    } else {
      ReplaceAllNoCase(filter, "*masterdataid*", Literal(ItemMasterId(item)));
      sql = item.SQL.Text();
    }
    status =
        FSession->OpenDataset(ds, sql, filter, CurrentId, Tag(":extras") + std::to_string(index));
  }
  item.FStarted = true;
  return status;
}

// Opens on every call, whatever FStarted says, and uses Filter even when FilterCurRec is set. The
// values go in as the contents of literals, so the Filter itself must supply the quotes around the
// tokens.
std::string TKVRIWFormEdit::OpenExtraDatasetKeywords(int index, const std::string& AKeywords,
                                                     const std::string& AExtraFilter) {
  auto& item = ExtraDatasets.Items(index);
  std::string status;
  TDataSet* ds = item.Datasource ? item.Datasource->DataSet() : nullptr;
  if (ds && FSession) {
    std::string filter = item.Filter.Text();
    ReplaceAllNoCase(filter, "*masterdataid*", Literal(ItemMasterId(item)));
    ReplaceAllNoCase(filter, "*keywords*", Literal(AKeywords));
    ReplaceAllNoCase(filter, "*extrafilter*", Literal(AExtraFilter));
    status = FSession->OpenDataset(ds, item.SQL.Text(), filter, CurrentId,
                                   Tag(":extras") + std::to_string(index));
  }
  item.FStarted = true;
  return status;
}

// With the term abc, the filter Name LIKE '%*keywords*%' becomes Name LIKE ? with "%abc%" bound to
// it. Like OpenExtraDatasetKeywords, it opens on every call.
std::string TKVRIWFormEdit::OpenExtraDatasetSearch(int index, const std::string& AKeywords,
                                                   const std::string& AExtraFilter) {
  auto& item = ExtraDatasets.Items(index);
  std::string status;
  TDataSet* ds = item.Datasource ? item.Datasource->DataSet() : nullptr;
  if (ds && FSession) {
    std::string filter = item.Filter.Text();
    ReplaceAllNoCase(filter, "*masterdataid*", Literal(ItemMasterId(item)));
    // The placeholders in the order they stand, each with its value.
    static const std::string kKeywords = "'%*keywords*%'", kExtra = "'*extrafilter*'";
    TKVRSQLParams values;
    std::string bound;
    for (size_t p = 0; p < filter.size();) {
      // The quotes are part of the token and vanish with it, since a ? left inside quotes would be
      // plain text. The match is exact in case; other spellings are left to the replacement after
      // the loop.
      if (filter.compare(p, kKeywords.size(), kKeywords) == 0) {
        bound += "?";
        values.Add("%" + AKeywords + "%");
        p += kKeywords.size();
      } else if (filter.compare(p, kExtra.size(), kExtra) == 0) {
        bound += "?";
        values.Add(AExtraFilter);
        p += kExtra.size();
      } else {
        bound += filter[p++];
      }
    }
    // A pattern of another shape still gets the quoted value.
    ReplaceAllNoCase(bound, "*keywords*", Literal(AKeywords));
    ReplaceAllNoCase(bound, "*extrafilter*", Literal(AExtraFilter));
    status = FSession->OpenDataset(ds, item.SQL.Text(), bound, CurrentId, Tag(":extras") + std::to_string(index),
                                   values);
  }
  item.FStarted = true;
  return status;
}

// The mark has to be cleared first, because OpenExtraDataset returns at once for a started item.
// The calculated fields are filled again from the new rows.
void TKVRIWFormEdit::RefreshExtraDataset(int index) {
  auto& item = ExtraDatasets.Items(index);
  item.FStarted = false;
  if (item.Datasource && item.Datasource->DataSet()) item.Datasource->DataSet()->Close();
  OpenExtraDataset(index);
  LookupFillCalculatedField(index);
}

// GroupNo starts at 0, so group 0 covers each item that was given no number.
void TKVRIWFormEdit::RefreshExtraDatasetGroupNo(int AGrpNo) {
  for (int i = 0; i < ExtraDatasets.Count(); ++i)
    if (ExtraDatasets.Items(i).GroupNo == AGrpNo) RefreshExtraDataset(i);
}

// Opens the dataset on demand and moves its current row to the match. An empty id, a closed
// dataset or a key not found gives empty text, so callers cannot tell these apart.
TKVRValue TKVRIWFormEdit::LookupValue(int ExtraDatasetItem, const std::string& LookupId,
                                      const std::string& LookUpFieldResult) {
  if (LookupId.empty()) return TKVRValue::Text("");
  auto& item = ExtraDatasets.Items(ExtraDatasetItem);
  if (!item.FStarted) OpenExtraDataset(ExtraDatasetItem);
  TDataSet* ds = item.Datasource ? item.Datasource->DataSet() : nullptr;
  if (ds && ds->Active()) {
    TLocateOptions opt;
    opt.CaseInsensitive = true;
    if (ds->Locate(item.LookupResultKeyField, {LookupId}, opt))
      return ds->FieldByName(LookUpFieldResult).Value();
  }
  return TKVRValue::Text("");
}

std::string TKVRIWFormEdit::LookupFillCalculatedFields() {
  for (int i = 0; i < ExtraDatasets.Count(); ++i) LookupFillCalculatedField(i);
  return {};
}

// Position i ties the lists together: LookupMasterFields names the key, LookupResultFields the
// column to read and LookupMasterCalculatedFields the field to fill. An item without these
// settings is "OK", and an exception becomes "Error" and does not reach the caller.
std::string TKVRIWFormEdit::LookupFillCalculatedField(int AExtradatasetNumber) {
  try {
    auto& item = ExtraDatasets.Items(AExtradatasetNumber);
    if (Trim(item.LookupMasterFields.Text()).empty() ||
        Trim(item.LookupMasterCalculatedFields.Text()).empty() || !item.Datasource ||
        !item.Datasource->DataSet())
      return "OK";
    for (size_t i = 0; i < item.LookupMasterFields.Count(); ++i) {
      const std::string calc =
          i < item.LookupMasterCalculatedFields.Count() ? item.LookupMasterCalculatedFields[i] : "";
      const std::string& masterField = item.LookupMasterFields[i];
      if (Trim(calc).empty() || Trim(masterField).empty()) continue;
      TDataSet* src = item.MasterDatasource ? item.MasterDatasource->DataSet() : Master();
      std::string key;
      if (src && src->Active()) key = src->FieldByName(masterField).AsString();
      // A shorter result list repeats its last field for the further positions.
      const std::string resultField = item.LookupResultFields.Empty() ? std::string("Description")
                                      : i < item.LookupResultFields.Count()
                                          ? item.LookupResultFields[i]
                                          : item.LookupResultFields.Lines.back();
      TKVRValue value = LookupValue(AExtradatasetNumber, key, resultField);
      TDataSet* target = nullptr;
      if (item.MasterDatasource) {
        target = item.MasterDatasource->DataSet();
        if (!Modifiable(target)) continue;
        // A separate master source is put into edit before it is written, whereas the form's own
        // master is written without calling Edit, which would run PrepareMasterForEdit.
        if (!Editing(target)) target->Edit();
      } else {
        target = Master();
        if (!Modifiable(target)) continue;
      }
      if (auto* f = target->FindField(calc)) {
        // A float field gets 0 when the lookup finds nothing, as empty text is no number.
        if (value.AsString().empty() && f->DataType == TFieldType::ftFloat)
          f->SetValue(TKVRValue::Int(0));
        else
          f->SetValue(value);
      }
    }
    return "OK";
  } catch (const std::exception&) {
    return "Error";
  }
}

// ---- change log

void TKVRIWFormEdit::LogChangesBeforePost() {
  if (!FSession || !FSession->LogChangesDataset) return;
  auto* m = Master();
  FLogNew = LogDataRecordFromDataSet(m);
  // The state tells a change from a new record only until the post ends it, so this has to run
  // before the post.
  FLogAction = !m                                      ? ""
               : m->State() == TDataSetState::dsEdit   ? "Edit"
               : m->State() == TDataSetState::dsInsert ? "New"
                                                       : "";
}

void TKVRIWFormEdit::LogChangesBeforeDelete() {
  auto* m = Master();
  // An insert that was not stored has nothing to log as deleted.
  if (m && m->State() == TDataSetState::dsInsert) return;
  FLogOld = LogDataRecordFromDataSet(m);
  // With no new record, LogChangesCompare gives "*" as the new value, which marks the deletion in
  // the log.
  FLogNew.clear();
  FLogAction = "Delete";
  LogChangesAfterPost();
}

// Pairs entries by position, so both records must come from the same field layout. Qty 5 against 7
// gives one entry with "5" and "7", and equal texts give none. It walks the old record, so without
// an old snapshot there are no changes.
TLogChangesRecord TKVRIWFormEdit::LogChangesCompare(const TLogDataRecord& AOld,
                                                    const TLogDataRecord& ANew) {
  TLogChangesRecord out;
  for (size_t i = 0; i < AOld.size(); ++i) {
    std::string before = LogValueText(AOld[i].Value, AOld[i].DataType);
    std::string after = i < ANew.size() ? LogValueText(ANew[i].Value, ANew[i].DataType) : "*";
    if (before != after) out.push_back({AOld[i].FieldName, before, after});
  }
  return out;
}

void TKVRIWFormEdit::LogChangesAfterPost() {
  if (!FSession || !FSession->LogChangesDataset) return;
  TDataSet* log = FSession->LogChangesDataset;
  // Opened for every write, so that the rows follow the session's current
  // entity database and company, also after a change of company.
  if (auto* q = dynamic_cast<TKVRQuery*>(log)) {
    const std::string st = FSession->OpenDataset(q, q->SQL, "", "", "LogChanges:" + FOwnerName);
    // Under Post's own transaction the log is written first, so a log that cannot be opened also
    // keeps the record from being posted.
    if (st != "OK") throw std::runtime_error(st);
  }
  if (!log->Active()) return;
  const TLogChangesRecord changes = LogChangesCompare(FLogOld, FLogNew);
  auto secret = [this](const std::string& name) {
    for (const auto& s : LogSecretFields.Lines)
      if (Lower(s) == Lower(name)) return true;
    return false;
  };
  // A binary value of 2048 bytes is written as "[2048 bytes]". Empty text and the deletion mark
  // "*" stay as they are.
  auto blobSize = [](const TLogDataRecord& r, size_t i, const std::string& text) {
    if (i >= r.size() || r[i].DataType != TFieldType::ftBlob || text.empty() || text == "*")
      return text;
    return "[" + std::to_string(r[i].Value.AsString().size()) + " bytes]";
  };
  for (const auto& c : changes) {
    std::string oldV = c.OldValue, newV = c.NewValue;
    // The position found in the old snapshot also serves for the new one, since both follow the
    // dataset's field order.
    size_t pos = 0;
    while (pos < FLogOld.size() && FLogOld[pos].FieldName != c.FieldName) ++pos;
    // Empty values stay empty, so the log still shows that a secret was set or removed, though not
    // what it was; "*" is kept to mark a deletion.
    if (secret(c.FieldName)) {
      if (!oldV.empty()) oldV = "***";
      if (!newV.empty() && newV != "*") newV = "***";
    } else {
      oldV = blobSize(FLogOld, pos, oldV);
      newV = blobSize(FLogNew, pos, newV);
    }
    // One log row for each changed field, all with the same CurrentId as Record.
    log->Append();
    try {
      log->FieldByName("User_Id").SetAsString(FSession->UserId());
      log->FieldByName("Form").SetAsString(FOwnerName);
      log->FieldByName("Record").SetAsString(CurrentId);
      log->FieldByName("Field_Name").SetAsString(c.FieldName);
      log->FieldByName("Old_Value").SetAsString(oldV);
      log->FieldByName("New_Value").SetAsString(newV);
      log->FieldByName("DateTime").SetAsString(NowText());
      log->FieldByName("Action_Type").SetAsString(FLogAction);
      log->FieldByName("Company").SetAsString(FSession->CompanyId());
      log->FieldByName("Id").SetAsString(FSession->NewId10());
      log->Post();
    } catch (...) {
      // Takes the log dataset out of its unfinished insert before the error goes on to the caller.
      log->Cancel();
      throw;
    }
  }
  // Written once: a later post without an edit logs nothing stale.
  FLogOld.clear();
  FLogNew.clear();
}

}  // namespace kvr::formedit
