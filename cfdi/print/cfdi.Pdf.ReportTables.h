// The in-memory tables a printout fills and its template reads: typed
// fields added at run time (texts cut to their size, money in fixed point),
// a current record with append, edit and post, an optional master/detail
// link and filter, and the data module that holds the tables by component
// name and hands them to the template layer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cfdi/print/cfdi.Pdf.Amounts.h"
#include "core/report/TemplateReport.h"

namespace kvr::cfdi {

// A misuse of a table (a field it lacks, a write outside edit or insert, a
// text that its number field cannot take).
class EReportTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TReportFieldKind { Text, Money, Float, Integer, Memo, Blob };

struct TReportFieldDef {
  std::string Name;
  TReportFieldKind Kind = TReportFieldKind::Text;
  int Size = 0;  // characters of a text field; 0 for the others
};

struct TReportValue {
  enum class Kind { Null, Text, Money, Float, Integer, Blob } kind = Kind::Null;
  std::string text;          // Text and Blob
  std::int64_t integer = 0;  // Integer, and Money in ten-thousandths
  double real = 0;

  bool IsNull() const { return kind == Kind::Null; }
  // The value as a data-aware text would show it ("" for null and blobs).
  std::string AsString() const;
};

class TVirtualTable {
 public:
  enum class TTableKind { Memory, Query };
  explicit TVirtualTable(std::string name, TTableKind kind = TTableKind::Memory)
      : Name(std::move(name)), Kind(kind) {}
  TVirtualTable(const TVirtualTable&) = delete;
  TVirtualTable& operator=(const TVirtualTable&) = delete;

  const std::string Name;
  const TTableKind Kind;

  // Definition: fields are added or removed only while the table is closed.
  void AddField(const std::string& name, TReportFieldKind kind, int size = 0);
  void AddFields(const std::vector<TReportFieldDef>& defs);
  void ClearFields();
  const std::vector<TReportFieldDef>& Fields() const { return fields_; }
  int FindField(std::string_view name) const;  // case-insensitive, -1 when absent

  void Open();
  void Close();  // records stay until EmptyTable
  bool Active() const { return active_; }
  void EmptyTable();

  // Records. Append posts a pending record first; writes need edit or insert.
  void Append();
  void Edit();
  void Post();
  void Cancel();
  bool Editing() const { return state_ != State::Browse; }
  int RecordCount() const;  // rows the link and the filter let through
  int RecNo() const;        // 1-based among those; 0 without rows
  void SetRecNo(int recNo);
  void First();
  void Next();
  bool Eof() const;

  void SetString(std::string_view field,
                 const std::string& value);  // converted by the field's kind
  void SetMoney(std::string_view field, TCurrency value);
  void SetFloat(std::string_view field, double value);
  void SetInteger(std::string_view field, std::int64_t value);
  void SetBlob(std::string_view field, const std::string& bytes);
  void Clear(std::string_view field);
  const TReportValue& Value(std::string_view field) const;
  std::string AsString(std::string_view field) const { return Value(field).AsString(); }

  // Every record, in order, whatever the link and the filter.
  const std::vector<std::vector<TReportValue>>& Rows() const { return rows_; }

  // Detail of another table: only the rows whose DetailFields equal the
  // MasterFields of the master's current record, field by field in order
  // (DetailFields empty: the master's names), ordered by IndexFieldNames.
  TVirtualTable* MasterSource = nullptr;
  std::string MasterFields;
  std::string DetailFields;
  std::string IndexFieldNames;
  // "Field=value" (several joined by " and "); used while Filtered.
  void SetFilter(const std::string& expression) { filter_ = expression; }
  const std::string& Filter() const { return filter_; }
  bool Filtered = false;

  std::function<void(TVirtualTable&)> AfterScroll;

  // The table as the template layer sees it (a closed table: no rows).
  kvr::report::ReportTable ToReportTable() const;

  // A query's statement result: fields and rows replaced, the table opened.
  void LoadResult(std::vector<TReportFieldDef> fields, std::vector<std::vector<TReportValue>> rows);

 private:
  enum class State { Browse, Edit, Insert };
  int FieldOrThrow(std::string_view name) const;
  std::vector<int> Visible() const;
  TReportValue& Writable(int field);
  void Scrolled();

  std::vector<TReportFieldDef> fields_;
  // The fields by their names folded to small ASCII letters, as the
  // look-ups compare them: a printout sets tens of thousands of values.
  struct TFoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
  };
  struct TFoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::unordered_map<std::string, int, TFoldedHash, TFoldedEqual> index_;
  // Fields found lately, by the address of the name they were asked by
  // (see FindField): the field's position plus one, 0 for none.
  static constexpr std::size_t kRecent = 128;
  mutable std::array<std::atomic<int>, kRecent> recent_{};
  void Reindex();
  std::vector<std::vector<TReportValue>> rows_;
  bool active_ = false;
  State state_ = State::Browse;
  int cur_ = -1;  // index into rows_
  bool eof_ = false;
  // The record being inserted; while editing, only the values written so
  // far, each once (the record stays as it was until Post).
  std::vector<TReportValue> buffer_;
  std::vector<std::pair<int, TReportValue>> edits_;
  std::string filter_;
};

// The component container of a renderer: its tables and queries, and the
// data sources by name (what report dataset items bind to).
class TReportDataModule {
 public:
  enum class TComponentKind { Table, Query, Source };
  struct TComponent {
    std::string Name;
    TComponentKind Kind;
    TVirtualTable* DataSet;  // the table, or the source's dataset
  };
  virtual ~TReportDataModule() = default;

  const std::vector<TComponent>& Components() const { return components_; }
  TVirtualTable& Table(const std::string& name) const;  // EReportTableError when absent
  // The dataset of the data source of that name, or null.
  TVirtualTable* DataSourceDataSet(const std::string& name) const;
  // Every table and query under its component name, closed ones included.
  virtual kvr::report::ReportData ReportTables() const;

 protected:
  TVirtualTable& AddTable(const std::string& name,
                          TVirtualTable::TTableKind kind = TVirtualTable::TTableKind::Memory);
  void AddSource(const std::string& name, TVirtualTable& dataset);

 private:
  std::vector<std::unique_ptr<TVirtualTable>> tables_;
  std::vector<TComponent> components_;
};

// The UTF-8 text's first n characters (not bytes).
std::string FirstChars(const std::string& text, int n);

}  // namespace kvr::cfdi
