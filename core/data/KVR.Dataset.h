#pragma once
// Datasets: typed fields with null, browse/edit/insert states, events, and
// data sources whose links tell bound controls what changed. TKVRQuery is
// filled by TKVRDatabase0 and posts back to its update table with bound
// parameters; TKVRMemTable is an in-memory table with a filter expression.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/KVR.DBDriver.h"

namespace kvr {

class TDataSet;
class TDataSource;

enum class TFieldKind { fkData, fkCalculated, fkLookup };
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

class EKVRDatasetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TField {
 public:
  TField(TDataSet& owner, std::string name, TFieldType type, int size, TFieldKind kind);
  std::string FieldName;
  TFieldType DataType;
  int Size;
  TFieldKind FieldKind;
  bool ReadOnly = false;
  bool Required = false;
  // Where a data field comes from (filled by the driver); posting writes only
  // the fields of the update table.
  std::string OriginSchema, OriginTable, OriginColumn;
  std::function<void(TField&)> OnChange;

  TDataSet& DataSet() const { return FOwner; }
  int Index() const { return FIndex; }
  // The hash of FieldName blind to ASCII case, which the dataset's name
  // index files the field under.
  std::size_t CaseBlindHash() const { return FNameHash; }
  const TKVRValue& Value() const;
  TKVRValue OldValue() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const { return Value().AsString(); }
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  // Whether the field may be written now (dataset in edit or insert, or
  // computing calculated fields; not read-only).
  bool CanModify() const;

  void SetValue(const TKVRValue& v);
  void SetAsString(const std::string& v);
  void SetAsInteger(std::int64_t v) { SetValue(TKVRValue::Int(v)); }
  void SetAsFloat(double v) { SetValue(TKVRValue::Real(v)); }
  void SetAsBoolean(bool v) { SetValue(TKVRValue::Int(v ? 1 : 0)); }
  void Clear() { SetValue(TKVRValue::Null()); }

 private:
  friend class TDataSet;
  TDataSet& FOwner;
  int FIndex = 0;
  std::size_t FNameHash;
};

struct TLocateOptions {
  bool CaseInsensitive = false;
  bool PartialKey = false;
};

// A data-aware link (a bound control or an engine's watcher).
class TDataLink {
 public:
  virtual ~TDataLink();
  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return FSource; }
  TDataSet* DataSet() const;
  bool Active() const;
  bool Editing() const;

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() {}
  virtual void EditingChanged() {}
  virtual void RecordChanged(TField* field) {}
  virtual void DataSetScrolled() {}

 private:
  TDataSource* FSource = nullptr;
};

class TDataSource {
 public:
  explicit TDataSource(std::string name = "") : Name(std::move(name)) {}
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;
  std::string Name;
  bool Enabled = true;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* ds);
  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;

 private:
  friend class TDataSet;
  friend class TDataLink;
  enum class Event { Active, DataSet, Editing, Record, Scrolled };
  void Notify(Event e, TField* field);
  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FLinks;
};

class TDataSet {
 public:
  using Event = std::function<void(TDataSet&)>;
  explicit TDataSet(std::string name = "");
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;

  // Fields. Calculated and lookup fields are declared before opening and
  // survive reopening; data fields of a query come from its statement and
  // keep their objects across reopening, so bound controls stay valid.
  TField& AddField(const std::string& name, TFieldType type, int size = 0,
                   TFieldKind kind = TFieldKind::fkData);
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField& Field(int i) const { return *FFields.at(i); }
  TField* FindField(std::string_view name) const;
  TField& FieldByName(const std::string& name) const;

  void Open();
  void Close();
  bool Active() const { return FState != TDataSetState::dsInactive; }
  TDataSetState State() const { return FState; }

  int RecordCount() const { return static_cast<int>(FVisible.size()); }
  bool IsEmpty() const { return FVisible.empty() && FState != TDataSetState::dsInsert; }
  int RecNo() const;  // 1-based; 0 without records
  void SetRecNo(int recNo);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  void First();
  void Last();
  void Next();
  void Prior();

  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  virtual void Refresh();
  bool Locate(const std::string& keyFields, const std::vector<std::string>& values,
              TLocateOptions options = {});

  // Filter expression over the fields ("Name = 'abc*' and Qty > 2", like,
  // is null, in), compared without regard to case.
  void SetFilter(const std::string& expression);
  const std::string& Filter() const { return FFilterText; }
  void SetFiltered(bool on);
  bool Filtered() const { return FFiltered; }

  // View order by these fields (";"-separated, ascending, text without regard
  // to case); empty keeps the order of the rows. A posted record takes its place.
  void SetIndexFieldNames(const std::string& names);
  const std::string& IndexFieldNames() const { return FIndexText; }

  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Event BeforeInsert, AfterInsert, OnNewRecord;
  Event BeforeEdit, AfterEdit;
  Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
  Event BeforeDelete, AfterDelete;
  Event BeforeScroll, AfterScroll;
  Event OnCalcFields;

  // The record the fields show (edit buffer while editing).
  const std::vector<TKVRValue>& CurrentRow() const;
  // Field `field` of the recNo-th record in view order (1-based) as stored,
  // without moving to it (no scroll, no event); null out of range.
  const TKVRValue& RecordValue(int recNo, int field) const;

 protected:
  using Row = std::vector<TKVRValue>;
  // Fills the data fields (through SetDataColumns) and rows.
  virtual void DoOpen(std::vector<Row>& rows) = 0;
  // Write-back of a posted or deleted record; the in-memory table keeps it only.
  virtual void DoPostRecord(bool inserting, const Row& oldRow, const Row& newRow) {}
  virtual void DoDeleteRecord(const Row& row) {}
  // Hands the rows over when the dataset closes (the in-memory table keeps them).
  virtual void ClosingRows(std::vector<Row>& rows) {}
  void SetDataColumns(std::vector<TKVRDBColumn> columns);
  // The same from a set the caller keeps (copied only where it differs).
  void ShareDataColumns(const std::vector<TKVRDBColumn>& columns);
  void ReopenKeepingPosition();
  void ClearRows();

 private:
  friend class TField;
  friend class TDataSource;
  class FilterExpr;
  void SetState(TDataSetState s);
  // Whether the data fields lead, one per column under its name, and no
  // other field is a data field.
  bool SameDataColumns(const std::vector<TKVRDBColumn>& columns) const;
  void ReplaceDataFields(std::vector<TKVRDBColumn> columns);
  void NotifySources(TDataSource::Event e, TField* f = nullptr);
  void CheckActive() const;
  void CheckBrowseMode();
  void ApplyFilter();
  bool RowMatches(const Row& row) const;
  void CalcCurrent();
  void MoveTo(int pos);  // pos into FVisible
  void FieldChanged(TField& f);
  void Renumber();
  Row BlankRow() const;

  std::vector<std::unique_ptr<TField>> FFields;
  // The fields by name, blind to ASCII case: open addressing over positions
  // in FFields (-1 free), rebuilt whenever the fields change. A field's name
  // is fixed once it is in the dataset.
  std::vector<int> FNameSlots;
  std::vector<Row> FRows;
  std::vector<int> FVisible;  // indexes into FRows in view order
  int FCur = -1;              // position in FVisible
  Row FBuffer, FOldBuffer;
  int FInsertPos = 0;
  TDataSetState FState = TDataSetState::dsInactive;
  bool FBof = true, FEof = true;
  std::string FFilterText;
  std::string FIndexText;
  std::vector<int> FIndexFields;
  void SortView();
  bool FFiltered = false;
  std::shared_ptr<FilterExpr> FFilter;
  int FDisableCount = 0;
  bool FCalcRunning = false;
  std::vector<TDataSource*> FSources;
  static const TKVRValue kNull;
};

// The text of the current row's field `name`; null, a missing field and a
// closed dataset are empty.
std::string FieldText(const TDataSet& ds, const std::string& name);

class TKVRMemTable : public TDataSet {
 public:
  using TDataSet::TDataSet;
  void EmptyTable();

 protected:
  void DoOpen(std::vector<Row>& rows) override;
  void ClosingRows(std::vector<Row>& rows) override { FKept = std::move(rows); }

 private:
  std::vector<Row> FKept;
};

class TKVRQuery : public TDataSet {
 public:
  using TDataSet::TDataSet;
  // The statement as the form writes it, in the macro dialect; every open
  // through TKVRDatabase0 expands it afresh.
  std::string SQL;
  // Table that posts write to; empty takes the first table of the FROM list.
  std::string UpdateTable;
  std::string KeyField = "Id";
  TKVRDBConnection* Connection = nullptr;  // not owned
  // Bound to the statement's "?" placeholders at every open, refresh and
  // execute; TKVRDatabase0 sets them with each run.
  std::vector<TKVRValue> Params;

  const std::string& SQLSent() const { return FSent; }
  void SetSQLSent(const std::string& sql) { FSent = sql; }
  void ExecSQL();
  std::int64_t RowsAffected() const { return FRowsAffected; }
  void Refresh() override;

 protected:
  void DoOpen(std::vector<Row>& rows) override;
  void DoPostRecord(bool inserting, const Row& oldRow, const Row& newRow) override;
  void DoDeleteRecord(const Row& row) override;

 private:
  struct Target {
    std::string Schema, Table;
  };
  Target UpdateTarget() const;
  std::string QualifiedTarget(const Target& t) const;
  std::vector<int> TargetFields(const Target& t, int& keyIndex) const;
  // What a post writes to, worked out once for a statement and its column
  // set: the table, the fields that are its columns with their quoted names,
  // the key; and the last insert's statement with the null columns it left
  // out, which the next row of the same shape reuses.
  struct TPostPlan {
    std::string Statement;
    const void* Driver = nullptr;
    std::vector<const TField*> Fields;
    Target To;
    std::string Qualified;
    std::vector<int> Columns;
    std::vector<std::string> Quoted;
    int Key = -1;
    std::vector<bool> InsertLeftOut;
    std::string InsertSQL;
  };
  const TPostPlan& PostPlan();
  void WriteOneRow(const std::string& sql, const std::vector<TKVRValue>& params,
                   const std::string& table, const std::string& key, const char* what);
  std::string FSent;
  std::int64_t FRowsAffected = 0;
  // The connection's column set the fields were last described from, and
  // how many fields there were then: the same set again finds them as they are.
  std::shared_ptr<const std::vector<TKVRDBColumn>> FColumnSet;
  int FColumnSetFields = -1;
  TPostPlan FPostPlan;
};

// First table of a statement's FROM list (schema and table, unquoted).
void SQLFirstFromTable(const std::string& sql, std::string& schema, std::string& table);

}  // namespace kvr
