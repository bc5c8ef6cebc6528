// Filling template workbooks from named tables.
//
// Tags "<#Table.Field>" in cell texts and picture names take the field's
// value; defined names "__Table__" (whole rows) and "_Table_" (only the
// cells of the named area) mark bands that are copied once per row of the
// table, nested bands run as master and detail. docs/report-templates.md
// describes the language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/report/Workbook.h"

namespace kvr::report {

enum class FieldType { Text, Number, Boolean, DateTime, Blob };

struct FieldValue {
  enum class Kind { Null, Number, Text, Boolean, DateTime, Blob } kind = Kind::Null;
  double number = 0;  // Number, Boolean, DateTime (serial date)
  std::string text;   // Text; the bytes of a Blob

  static FieldValue Null() { return {}; }
  static FieldValue Num(double v) { return {Kind::Number, v, {}}; }
  static FieldValue Str(std::string v) { return {Kind::Text, 0, std::move(v)}; }
  static FieldValue Bool(bool v) { return {Kind::Boolean, v ? 1.0 : 0.0, {}}; }
  static FieldValue Date(double serial) { return {Kind::DateTime, serial, {}}; }
  static FieldValue Bytes(const std::vector<uint8_t>& b) { return {Kind::Blob, 0, std::string(b.begin(), b.end())}; }
  bool IsNull() const { return kind == Kind::Null; }
};

struct ReportField {
  std::string name;
  FieldType type = FieldType::Text;
};

// One table the template sees, with its rows. A closed table has no rows
// and may have no fields; its bands are removed and its tags are empty.
struct ReportTable {
  std::string name;
  std::vector<ReportField> fields;
  std::vector<std::vector<FieldValue>> rows;
  bool open = true;
  // Detail of another table: within a band of the master, only the rows
  // whose detailFields equal the master row's masterFields.
  std::string masterTable;
  std::vector<std::string> masterFields, detailFields;
  // Runs in step with another table (a scrolled companion): inside a band of
  // that table a tag of this one takes the row of the same number, or is
  // empty when this table has fewer rows.
  std::string stepTable;

  int FieldIndex(const std::string& field) const;  // -1 when absent (case-insensitive)
  ReportTable& AddRow(std::vector<FieldValue> values);
};

class ReportData {
 public:
  ReportTable& AddTable(std::string name, std::vector<ReportField> fields);
  const ReportTable* Find(const std::string& name) const;  // case-insensitive
  std::vector<ReportTable>& Tables() { return tables_; }

 private:
  std::vector<ReportTable> tables_;
};

// Fills every sheet of the workbook in place. Throws WorkbookError for a
// tag or band naming a table or field that does not exist.
void FillTemplate(Workbook& wb, const ReportData& data);

// Template bytes in, filled xlsx bytes out.
std::vector<uint8_t> FillTemplateXlsx(const std::vector<uint8_t>& templateXlsx, const ReportData& data);

}  // namespace kvr::report
