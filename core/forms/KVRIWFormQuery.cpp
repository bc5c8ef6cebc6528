/*
 * Opens a list and its extra datasets through the session, and carries a chosen row back to the
 * button that asked for it. Start runs OpenDatasets, which opens the extras first and then the
 * list with the texts of BuildSQL and BuildFilter, joining all messages into one status. The data
 * links cancel edits on the list and the extras, so the one dataset this code puts into edit is
 * the button's target. The session must be set before Start, or only an error text comes back.
 */
#include "core/forms/KVRIWFormQuery.h"

#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/AppForm.h"

namespace kvr::formquery {

namespace {

// Null counts as not editing, so callers can pass a link's dataset unchecked.
bool IsEditing(const TDataSet* ds) {
  return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The search resumes after the inserted text, so a replacement that itself contains the macro is
// not expanded again. The searched text must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
    s.replace(p, from.size(), to);
}

// The results OK, E1, an empty text and E2 give "E1 | E2"; an empty status at the end therefore
// means success.
void Join(std::string& status, const std::string& one) {
  if (one.empty() || one == "OK") return;
  if (!status.empty()) status += " | ";
  status += one;
}

// An ORDER BY list of the list's own columns: names (optionally bracketed or
// qualified) each with an optional asc/desc. Anything else never reaches SQL.
bool PlainOrderBy(const std::string& v) {
  for (char c : v) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.' || c == ',' || c == ' ' || c == '[' || c == ']' || c == '`';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void TKVRItemDataLink::EditingChanged() {
  if (auto* ds = DataSet(); IsEditing(ds)) ds->Cancel();
}

void TKVRQueryDataLink::CancelEdits() {
  if (auto* ds = DataSet(); IsEditing(ds)) ds->Cancel();
}

TExtraDatasetsItem& TExtraDatasetsItems::Add() {
  // Items live on the heap, so a reference returned here stays valid when later calls grow the
  // vector.
  FItems.push_back(std::make_unique<TExtraDatasetsItem>());
  return *FItems.back();
}

TKVRIWFormQuery::TKVRIWFormQuery(const web::TIWAppForm& AOwner) : FOwnerName(AOwner.Name()) {}
TKVRIWFormQuery::TKVRIWFormQuery(std::string AOwnerName) : FOwnerName(std::move(AOwnerName)) {}
// Links are detached while the engine is still whole, since the query link holds a reference back
// to it.
TKVRIWFormQuery::~TKVRIWFormQuery() {
  FQueryDataLink.SetDataSource(nullptr);
  for (int i = 0; i < ExtraDatasets.Count(); ++i) ExtraDatasets.Items(i).SetDatasource(nullptr);
}

void TKVRIWFormQuery::SetQueryDataSource(TDataSource* s) {
  FQueryDataLink.SetDataSource(s);
  // Catches an edit that was already open when the source was attached.
  FQueryDataLink.CancelEdits();
}

// With A=1 OR B=2 as the fixed filter and C=3 as the extra one, the result is (A=1 OR B=2) AND
// (C=3); the brackets keep the OR from reaching across the AND.
std::string TKVRIWFormQuery::BuildFilter() const {
  const std::string f = Trim(QueryFilter.Text());
  std::string x = Trim(FExtraFilter.Text());
  if (!x.empty()) x = "(" + x + ")";
  std::string filter = f.empty() ? x : x.empty() ? f : "(" + f + ") AND " + x;
  // An empty quick filter becomes a lone %, matching any non-null text under LIKE. O'Br becomes
  // %O''Br%, fit for use between the quotes of the filter.
  const std::string p =
      QueryFastFilterValue.empty() ? "%" : "%" + SQLQuoteValue(QueryFastFilterValue) + "%";
  ReplaceAll(filter, "*fastfilter*", p);
  return filter;
}

std::string TKVRIWFormQuery::BuildSQL() const {
  std::string sql = QuerySQL.Text();
  const std::string p =
      QueryFastFilterValue.empty() ? "%" : "%" + SQLQuoteValue(QueryFastFilterValue) + "%";
  ReplaceAll(sql, "*fastfilter*", p);
  // An empty order leaves *orderby* in the text. "Id desc" passes the check, while a quote or
  // semicolon throws, which OpenDatasets turns into a status.
  if (!QueryFastOrderByValue.empty()) {
    if (!PlainOrderBy(QueryFastOrderByValue))
      throw std::invalid_argument("Error: orden no válido: " + QueryFastOrderByValue);
    ReplaceAll(sql, "*orderby*", QueryFastOrderByValue);
  }
  return sql;
}

std::string TKVRIWFormQuery::Start() {
  const std::string status = OpenDatasets();
  // Set even when the status holds errors, and the event fires then too; the returned text is what
  // tells failure.
  FStarted = true;
  if (OnAfterStart) OnAfterStart(*this);
  return status;
}

std::string TKVRIWFormQuery::OpenDatasets() {
  if (!KVRUserSession) return "Error: TKVRIWFormQuery.KVRUserSession nil";
  std::string status;
  for (int i = 0; i < ExtraDatasets.Count(); ++i) {
    auto& item = ExtraDatasets.Items(i);
    // Done for all items before the first one is opened.
    item.FMasterDatasource = QueryDataSource();
    item.FSession = KVRUserSession;
  }
  for (int i = 0; i < ExtraDatasets.Count(); ++i) Join(status, OpenExtraDataset(i));
  if (auto* list = List()) {
    std::string sql;
    try {
      sql = BuildSQL();
    } catch (const std::invalid_argument& e) {
      Join(status, e.what());
      // A refused order leaves the list unopened, but messages from the extras are still returned.
      return status;
    }
    Join(status,
         KVRUserSession->OpenDataset(list, sql, BuildFilter(), CurrentId, FOwnerName + ":query",
                                     QueryFilterValues));
    if (ExtraDatasets.Count() > 0 && list->Active()) list->Refresh();
  }
  return status.empty() ? "OK" : status;
}

// Without a dataset or session the result is an empty text, which Join ignores. An index out of
// range throws.
std::string TKVRIWFormQuery::OpenExtraDataset(int Index) {
  auto& item = ExtraDatasets.Items(Index);
  TDataSet* ds = item.Datasource() ? item.Datasource()->DataSet() : nullptr;
  if (!ds || !KVRUserSession) return {};
  return KVRUserSession->OpenDataset(ds, item.SQL.Text(), item.Filter.Text(), CurrentId,
                                     FOwnerName + ":extras" + std::to_string(Index));
}

void TKVRIWFormQuery::Close() {
  // Only the list is closed here; extra datasets keep their state.
  if (auto* list = List()) list->Close();
  FStarted = false;
}

void TKVRIWFormQuery::ShowEditForm() {
  if (OnBeforeShowEditForm) OnBeforeShowEditForm(*this);
  if (OnAfterShowEditForm) OnAfterShowEditForm(*this);
}

void TKVRIWFormQuery::ShowEditFormInsert() {
  if (OnBeforeShowEditForm) OnBeforeShowEditForm(*this);
  if (OnAfterShowEditFormInsert) OnAfterShowEditFormInsert(*this);
}

void TKVRIWFormQuery::SelectRecord() {
  auto* b = LinkQueryListSelect;
  bool copied = false;
  TDataSet* target = b && b->DataSource() ? b->DataSource()->DataSet() : nullptr;
  if (b && !b->FormQueryFieldKey.empty() && target && target->Active()) {
    if (!IsEditing(target)) target->Edit();
    // Tested again because Edit may leave the dataset out of edit mode; then nothing is copied.
    if (IsEditing(target)) {
      TDataSet* list = List();
      if (!list) throw std::runtime_error("Error: la lista no tiene datos");
      if (!b->DataField.empty()) {
        target->FieldByName(b->DataField).SetValue(list->FieldByName(b->FormQueryFieldKey).Value());
        copied = true;
      }
      if (!b->DataFieldDescription.empty() && !b->FormQueryFieldDescription.empty())
        target->FieldByName(b->DataFieldDescription)
            .SetValue(list->FieldByName(b->FormQueryFieldDescription).Value());
    }
  }
  // The button is released even when nothing was copied, but OnAfterSelect needs a copied key.
  if (b) b->SetFormQuery(nullptr);
  if (copied && b->OnAfterSelect) b->OnAfterSelect(*this);
}

// Clears the key and empties the description in the target. Unlike SelectRecord, it fires
// OnAfterSelect even if no field was changed.
void TKVRIWFormQuery::UnSelectRecord() {
  auto* b = LinkQueryListSelect;
  if (!b) return;
  TDataSet* target = b->DataSource() ? b->DataSource()->DataSet() : nullptr;
  if (!b->FormQueryFieldKey.empty() && target && target->Active()) {
    if (!IsEditing(target)) target->Edit();
    if (IsEditing(target)) {
      if (!b->DataField.empty()) target->FieldByName(b->DataField).Clear();
      if (!b->DataFieldDescription.empty())
        target->FieldByName(b->DataFieldDescription).SetAsString("");
    }
  }
  b->SetFormQuery(nullptr);
  if (b->OnAfterSelect) b->OnAfterSelect(*this);
}

}  // namespace kvr::formquery
