#pragma once
// The edit-form engine: turns the SQL properties of an edit form into its
// datasets and runs the life of the record shown there (open, insert, the
// defaults when editing begins, the read-only rule for a Status of 10 or
// more, post with fixed fields, delete, refresh), its extra and lookup
// datasets, and the change log into log_updates.
//
// Text form of field values (change log and its comparisons): null is the
// empty text; whole numbers in decimal; other numbers in the shortest form
// that reads back to the same value, with "." as the decimal point whatever
// the locale; Boolean fields "True" / "False"; texts, dates and decimals as
// the database gives them (dates "YYYY-MM-DD HH:MM:SS"). Fields a form marks
// secret are logged as changed with "***" for both values; binary fields by
// their size ("[N bytes]").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRStringList.h"

namespace kvr {
class TKVRUserSession;
}
namespace kvr::web {
class TIWAppForm;
}

namespace kvr::formedit {

class TKVRIWFormEdit;

struct TLogDataEntry {
  std::string FieldName;
  TKVRValue Value;  // a null value is kept as the empty text
  TFieldType DataType = TFieldType::ftString;
};
using TLogDataRecord = std::vector<TLogDataEntry>;

struct TLogChangesEntry {
  std::string FieldName, OldValue, NewValue;
};
using TLogChangesRecord = std::vector<TLogChangesEntry>;

// The current record of a dataset, one entry per field in field order; no
// dataset gives an empty record.
TLogDataRecord LogDataRecordFromDataSet(const TDataSet* ds);
// The text form described above.
std::string LogValueText(const TKVRValue& v, TFieldType type);

class TExtraDatasetsItem {
 public:
  TKVRStringList SQL;
  TDataSource* Datasource = nullptr;
  TDataSource* MasterDatasource = nullptr;
  TKVRStringList Filter;
  TKVRStringList FilterCurRec;
  TKVRStringList LookupMasterFields;
  TKVRStringList LookupMasterCalculatedFields;
  TKVRStringList LookupResultFields{{"Description"}};
  std::string LookupResultKeyField = "Id";
  int GroupNo = 0;
  std::string MasterDataField;
  TKVRUserSession* KVRUserSession = nullptr;

  bool Started() const { return FStarted; }

 private:
  friend class TKVRIWFormEdit;
  bool FStarted = false;
};

class TExtraDatasetsItems {
 public:
  TExtraDatasetsItem& Add();
  TExtraDatasetsItem& Items(int i) const { return *FItems.at(static_cast<size_t>(i)); }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TExtraDatasetsItem>> FItems;
};

// Drop-down descriptors the engine keeps; nothing fills or reads them yet.
struct TSelectDropDownItem {
  TKVRStringList SQL, Filter, FilterCurRec;
};
using TSelectDropDownItems = std::vector<TSelectDropDownItem>;

class TKVRMasterDataLink : public TDataLink {
 public:
  explicit TKVRMasterDataLink(TKVRIWFormEdit& engine) : FKVRFormEditMaster(engine) {}

 protected:
  void EditingChanged() override;

 private:
  TKVRIWFormEdit& FKVRFormEditMaster;
};

class TKVRDetailDataLink : public TDataLink {
 public:
  explicit TKVRDetailDataLink(TKVRIWFormEdit& engine) : FKVRFormEditDetail(engine) {}

 private:
  TKVRIWFormEdit& FKVRFormEditDetail;
};

class TKVRIWFormEdit {
 public:
  using TEventAfterStart = std::function<void(TKVRIWFormEdit& Sender)>;
  using TEventAfterInsert = std::function<void(TKVRIWFormEdit& Sender)>;
  using TEventOnDropDawnFilter =
      std::function<void(TKVRIWFormEdit& Sender, TDataSet* ADataSet, const std::string& ATerm)>;

  // The owner's Name tags the statements and the change log.
  explicit TKVRIWFormEdit(const web::TIWAppForm& AOwner);
  explicit TKVRIWFormEdit(std::string AOwnerName);
  ~TKVRIWFormEdit();
  TKVRIWFormEdit(const TKVRIWFormEdit&) = delete;
  TKVRIWFormEdit& operator=(const TKVRIWFormEdit&) = delete;

  const std::string& OwnerName() const { return FOwnerName; }
  bool Started() const { return FStarted; }
  TKVRUserSession* KVRUserSession() const { return FSession; }
  void SetKVRUserSession(TKVRUserSession* s);

  TKVRStringList MasterSQL;
  TKVRStringList MasterFilter;
  TKVRStringList MasterFixFields;  // "," delimited, as are the next two
  TKVRStringList MasterFixFieldsValues;
  TKVRStringList MasterFixFieldsValuesTypes;  // "#" number, anything else text
  TDataSource* MasterDataSource() const { return FKVRFormEditMaster.DataSource(); }
  void SetMasterDataSource(TDataSource* s) { FKVRFormEditMaster.SetDataSource(s); }
  TDataSource* DetailDataSource() const { return FKVRFormEditDetail.DataSource(); }
  void SetDetailDataSource(TDataSource* s) { FKVRFormEditDetail.SetDataSource(s); }
  std::string DetailDataKeyField;
  TKVRStringList DetailDataSQLEdit;
  std::string CurrentId;
  std::string CurrentIdDataFieldDescription;
  TExtraDatasetsItems ExtraDatasets;
  TEventAfterStart OnAfterStart;
  TEventAfterInsert OnAfterInsert;
  TEventOnDropDawnFilter OnDropDawnDataLinkFilterDataSet;
  // Master fields whose values never reach the change log (passwords, PINs);
  // compared without regard to case.
  TKVRStringList LogSecretFields;

  std::string Start();
  std::string OpenDatasets();
  void InsertRecord();
  void Post();
  void Delete();
  void Refresh();
  void CancelEditRecord();
  void SendFormMessage(const std::string& MessageToSend) {}
  void PrepareMasterForEdit();

  std::string OpenExtraDataset(int index);
  std::string OpenExtraDatasetKeywords(int index, const std::string& AKeywords,
                                       const std::string& AExtraFilter);
  // The same with the typed term and the caller's condition bound as values
  // instead of quoted into the statement: every "'%*keywords*%'" of the
  // Filter becomes a placeholder bound to "%" + AKeywords + "%", every
  // "'*extrafilter*'" one bound to AExtraFilter.
  std::string OpenExtraDatasetSearch(int index, const std::string& AKeywords,
                                     const std::string& AExtraFilter);
  void RefreshExtraDataset(int index);
  void RefreshExtraDatasetGroupNo(int AGrpNo);
  TKVRValue LookupValue(int ExtraDatasetItem, const std::string& LookupId,
                        const std::string& LookUpFieldResult);
  std::string LookupFillCalculatedFields();
  std::string LookupFillCalculatedField(int AExtradatasetNumber);

  void LogChangesBeforePost();
  void LogChangesAfterPost();
  void LogChangesBeforeDelete();
  static TLogChangesRecord LogChangesCompare(const TLogDataRecord& AOld,
                                             const TLogDataRecord& ANew);

  // A new record the user has not changed: the values it held once the
  // insert had set its defaults (the company, the id, the fixed fields and
  // what OnAfterInsert wrote) are the values it holds now. False once it was
  // posted, deleted or dropped. NewRecordStored: OnAfterInsert stored it at
  // once (a numbered record), so its row exists already.
  bool NewRecordUntouched() const;
  bool NewRecordStored() const { return FNewRecord == TNewRecord::Stored; }
  // The form posted its untouched new record itself, as a step of its own
  // (a text it writes at its first render): the stored row is the new record
  // from now on, deleted by back while nobody changes it.
  void KeepNewRecordAsStored();

  // Snapshots of the change log (read by tests and the base edit form).
  const TLogDataRecord& LogOldDataRecord() const { return FLogOld; }
  const TLogDataRecord& LogNewDataRecord() const { return FLogNew; }
  const std::string& LogChangesAction() const { return FLogAction; }

 private:
  TDataSet* Master() const { return FKVRFormEditMaster.DataSet(); }
  void SetFixedValue(TField& f, size_t i);
  bool FixedFieldEmpty(const TField& f) const;
  std::string ItemMasterId(const TExtraDatasetsItem& item) const;
  std::string Tag(const char* what) const { return FOwnerName + what; }
  void PostMaster();
  std::string LogText(const TLogDataEntry& e) const;

  void TakeNewRecord();
  enum class TNewRecord { None, Unstored, Stored };

  std::string FOwnerName;
  TNewRecord FNewRecord = TNewRecord::None;
  std::vector<std::pair<std::string, std::string>> FNewRecordValues;
  bool FStarted = false;
  bool FInsertNewRecord = false;
  TKVRUserSession* FSession = nullptr;
  TKVRMasterDataLink FKVRFormEditMaster{*this};
  TKVRDetailDataLink FKVRFormEditDetail{*this};
  TSelectDropDownItems FSelectDropDownItems;
  TLogDataRecord FLogOld, FLogNew;
  std::string FLogAction;
  bool FPosting = false;
};

}  // namespace kvr::formedit

namespace kvr {
using formedit::TKVRIWFormEdit;
}
