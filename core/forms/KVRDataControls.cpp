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

}  // namespace kvr
