#include "core/forms/KVRDataControls.h"

namespace kvr {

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
  if (ds.State() != TDataSetState::dsEdit && ds.State() != TDataSetState::dsInsert) return;
  if (value.empty())
    f->Clear();
  else
    f->SetAsString(value);
}

bool TKVRDBFieldLink::ReadOnly() const {
  TField* f = Field();
  return !f || f->ReadOnly || f->FieldKind != TFieldKind::fkData;
}

void TKVRDatasetRowSource::Reload() {
  FFields.clear();
  FRows.clear();
  if (!FDataSet.Active()) return;
  for (int i = 0; i < FDataSet.FieldCount(); ++i) FFields.push_back(FDataSet.Field(i).FieldName);
  const int keep = FDataSet.RecNo();
  for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next()) {
    std::vector<std::string> row;
    for (int i = 0; i < FDataSet.FieldCount(); ++i) row.push_back(FDataSet.Field(i).AsString());
    FRows.push_back(std::move(row));
  }
  if (keep > 0) FDataSet.SetRecNo(keep);
}

void TKVRDatasetRowSource::ApplyQuery(const web::GridQuery& query) {
  if (OnQuery) OnQuery(query);
}

std::string TKVRDatasetRowSource::Value(size_t row, const std::string& field) const {
  if (row >= FRows.size()) return {};
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i] == field) return FRows[row][i];
  return {};
}

TIWCGDropDownDataLink::TIWCGDropDownDataLink(web::TIWAppForm& owner, std::string name, web::Component* parent)
    : web::TIWComboBox(owner, std::move(name), parent) {
  OnSearch = [this](const std::string& term) { Search(term); };
}

void TIWCGDropDownDataLink::SetDataField(TDataSource& source, const std::string& fieldName) {
  FLink = std::make_unique<TKVRDBFieldLink>(source, fieldName);
  FFieldName = fieldName;
  DataField = FLink.get();
}

void TIWCGDropDownDataLink::Search(const std::string& term) {
  std::string t = term;
  if (OnFilterDataSet) OnFilterDataSet(*this, ListSource ? ListSource->DataSet() : nullptr, t);
  LoadItems();
}

void TIWCGDropDownDataLink::LoadItems() {
  Items.clear();
  TDataSet* list = ListSource ? ListSource->DataSet() : nullptr;
  if (list && list->Active() && list->FindField(KeyField)) {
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
  if (posted == Value() || Offers(posted)) return;
  throw web::EventRefused("Error: valor no válido para " + Name());
}

void TIWCGDropDownDataLink::Render(web::HtmlWriter& w) const {
  // The choices follow the list's rows as they are when the page is drawn.
  const_cast<TIWCGDropDownDataLink*>(this)->LoadItems();
  web::TIWComboBox::Render(w);
}

}  // namespace kvr
