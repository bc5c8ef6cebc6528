#pragma once
// Glue between datasets and the web layer's controls: a field link for
// data-aware inputs and a grid row source over a list dataset.
#include <string>
#include <vector>

#include "core/KVR.Dataset.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

// A control bound to one field of the current record of a data source.
// Typing into it puts the record into edit mode first, so the edit engine's
// read-only rule and defaults apply; a record that refuses the edit keeps
// its value.
class TKVRDBFieldLink : public web::FieldLink {
 public:
  TKVRDBFieldLink(TDataSource& source, std::string field)
      : FSource(source), FField(std::move(field)) {}
  std::string GetText() const override;
  void SetText(const std::string& value) override;
  bool ReadOnly() const override;

 private:
  TField* Field() const;
  TDataSource& FSource;
  std::string FField;
};

// The rows of a list dataset as the grid shows them, taken when Reload runs
// (after every open of the list). Sort and search go back to the form
// through OnQuery, which re-opens the list with its own order and filter.
class TKVRDatasetRowSource : public web::GridRowSource {
 public:
  TKVRDatasetRowSource(TDataSet& dataset, std::string keyField)
      : FDataSet(dataset), FKey(std::move(keyField)) {}
  std::function<void(const web::GridQuery&)> OnQuery;
  void Reload();
  void ApplyQuery(const web::GridQuery& query) override;
  size_t RowCount() const override { return FRows.size(); }
  std::string RowKey(size_t row) const override { return Value(row, FKey); }
  std::string Value(size_t row, const std::string& field) const override;

 private:
  TDataSet& FDataSet;
  std::string FKey;
  std::vector<std::string> FFields;
  std::vector<std::vector<std::string>> FRows;
};

}  // namespace kvr
