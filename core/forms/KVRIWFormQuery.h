#pragma once
// The query-form engine: builds a list's statement from its SQL, the fixed
// filter, the extra filter, the quick filter and the order, opens it and its
// extra datasets through the session, keeps them read-only, tells the form
// when an edit form is to be shown, and copies the chosen row into the
// record of the picker button that opened the list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/forms/KVRStringList.h"

namespace kvr {
class TKVRUserSession;
}

namespace kvr::formquery {

class TKVRIWFormQuery;

enum class TFilterType {
  kvrFilterFix,
  kvrFilterList,
  kvrFilterString,
  kvrFilterInteger,
  kvrFilterDate
};

// Filter and sort descriptions a form declares for a filter panel; building
// the list does not read them.
struct TFilterCollectionItem {
  TKVRStringList SQL;
  std::string Caption, Field, Name;
  TFilterType FilterType = TFilterType::kvrFilterFix;
  TDataSet* ListDataset = nullptr;
  std::string ListFieldID;
  bool FastFilter = false;
};
struct TOrderByCollectionItem {
  std::string FieldName, Caption;
};

// Cancels every edit of its dataset: lists change only through edit forms.
class TKVRItemDataLink : public TDataLink {
 protected:
  void EditingChanged() override;
};

class TExtraDatasetsItem {
 public:
  TKVRStringList SQL;
  TDataSource* Datasource() const { return FLink.DataSource(); }
  void SetDatasource(TDataSource* s) { FLink.SetDataSource(s); }
  TKVRStringList Filter;

 private:
  friend class TKVRIWFormQuery;
  TDataSource* FMasterDatasource = nullptr;
  TKVRUserSession* FSession = nullptr;
  TKVRItemDataLink FLink;
};

class TExtraDatasetsItems {
 public:
  TExtraDatasetsItem& Add();
  TExtraDatasetsItem& Items(int i) const { return *FItems.at(static_cast<size_t>(i)); }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TExtraDatasetsItem>> FItems;
};

class TKVRQueryDataLink : public TDataLink {
 public:
  explicit TKVRQueryDataLink(TKVRIWFormQuery& engine) : FKVRFormQuery(engine) {}
  void CancelEdits();

 protected:
  void EditingChanged() override { CancelEdits(); }
  void ActiveChanged() override {
    if (Active()) CancelEdits();
  }

 private:
  TKVRIWFormQuery& FKVRFormQuery;
};

class TKVRIWFormQuery {
 public:
  using TEvent = std::function<void(TKVRIWFormQuery& Sender)>;

  explicit TKVRIWFormQuery(const web::TIWAppForm& AOwner);
  explicit TKVRIWFormQuery(std::string AOwnerName);
  ~TKVRIWFormQuery();
  TKVRIWFormQuery(const TKVRIWFormQuery&) = delete;
  TKVRIWFormQuery& operator=(const TKVRIWFormQuery&) = delete;

  const std::string& OwnerName() const { return FOwnerName; }
  std::string QueryFastFilterValue;
  std::string QueryFastOrderByValue;
  bool Started() const { return FStarted; }
  TKVRUserSession* KVRUserSession = nullptr;
  TDataSource* QueryDataSource() const { return FQueryDataLink.DataSource(); }
  void SetQueryDataSource(TDataSource* s);
  TKVRQueryDataLink& QueryDataLink() { return FQueryDataLink; }
  TKVRStringList QuerySQL;
  TKVRStringList QueryFilter;
  // Values of the "?" that QueryFilter holds, bound in their order (the
  // grid's search and the other parts of the statement hold none).
  TKVRSQLParams QueryFilterValues;
  std::string QueryFieldKey = "Id";
  std::string CurrentId;
  std::string CurrentIdDataFieldDescription;
  TEvent OnAfterStart;
  TEvent OnBeforeShowEditForm;
  TEvent OnAfterShowEditForm;
  TEvent OnAfterShowEditFormInsert;
  std::vector<TFilterCollectionItem> Filters;
  std::vector<TOrderByCollectionItem> OrderBy;
  TKVRIWButtonListSelect* LinkQueryListSelect = nullptr;
  TKVRIWFormEdit* KVRFormEdit = nullptr;
  TKVRStringList MasterFixFields;
  TKVRStringList MasterFixFieldsValues;
  TKVRStringList MasterFixFieldsValuesTypes;
  TQueryFormMode FormMode = TQueryFormMode::kvrEditForm;
  TExtraDatasetsItems ExtraDatasets;
  const TKVRStringList& ExtraFilter() const { return FExtraFilter; }
  void SetExtraFilter(const std::string& ExtraFilter) { FExtraFilter.SetText(ExtraFilter); }

  std::string Start();
  std::string OpenDatasets();
  std::string OpenExtraDataset(int Index);
  void Close();
  void ShowEditForm();
  void ShowEditFormInsert();
  void SelectRecord();
  void UnSelectRecord();

  // The filter and statement OpenDatasets sends (before the data layer's
  // own macros), for the form and its tests.
  std::string BuildFilter() const;
  std::string BuildSQL() const;

 private:
  TDataSet* List() const { return FQueryDataLink.DataSet(); }
  std::string FOwnerName;
  bool FStarted = false;
  TKVRQueryDataLink FQueryDataLink{*this};
  TKVRStringList FExtraFilter;
};

}  // namespace kvr::formquery

namespace kvr {
using formquery::TKVRIWFormQuery;
}
