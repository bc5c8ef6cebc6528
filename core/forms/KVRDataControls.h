#pragma once
// Glue between datasets and the web layer's controls: a field link for
// data-aware inputs, a grid row source over a list dataset and a searchable
// drop-down bound to a field.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

// A control bound to one field of the current record of a data source.
// Typing into it puts the record into edit mode first, so the edit engine's
// read-only rule and defaults apply; a record that refuses the edit keeps
// its value. An empty text stores a null.
class TKVRDBFieldLink : public web::FieldLink {
 public:
  TKVRDBFieldLink(TDataSource& source, std::string field)
      : FSource(source), FField(std::move(field)) {}
  std::string GetText() const override;
  void SetText(const std::string& value) override;
  bool ReadOnly() const override;
  const std::string& FieldName() const { return FField; }
  TDataSource& Source() const { return FSource; }

 private:
  TField* Field() const;
  TDataSource& FSource;
  std::string FField;
};

// What a bound edit accepts from the browser: any text, a date
// "aaaa-mm-dd" (a time "hh:mm" or "hh:mm:ss" may follow), or a number with
// "." as the decimal point, or an amount as the money boxes read it
// (ParseMoneyInput: "1,500.50" is written "1500.5"). Empty is always
// accepted (a null).
enum class TKVRDBEditKind { Text, Date, Number, Money };
bool KVRAcceptsText(TKVRDBEditKind kind, const std::string& text);
// What a money box bound to a DECIMAL(18,4) field takes: four decimals, a
// sign, the column's range.
const TKVRMoneyBox& KVRBoundMoneyBox();

// An edit bound to a field that never writes a text its kind does not
// accept: the box keeps the text, marked, and the events that apply the
// form's values are refused naming the field by its label ("Error: número
// no válido en Precio B: abc"); the others go through.
//
// A date box draws the browser's date picker (a date and time one for a
// value with a time of day), which posts "aaaa-mm-dd" ("aaaa-mm-ddThh:mm");
// a date posted as the box showed it is no change of the field, whatever
// time of midnight or seconds the stored text spells. A number box shows
// its number with the thousands grouped ("18,500.00") and takes a number
// typed grouped or not; posted back as shown, the field keeps its text.
//
// A number or money box with a display mask shows its field as the mask
// writes it: "#,##0.00" shows a stored "3000.000000" as "3,000.00" (the
// decimals past the mask's rounded, halves to even; a "#" after the point
// is a decimal shown only when it is not a trailing zero). Posted back as
// shown it is no change: the field keeps its stored text, unrounded. A
// typed number is written as typed, without its commas, and may have no
// more decimals than the mask's ("Error: número no válido en Tasa: "0.1234567"
// tiene más de 6 decimales"); zeros past them are taken.
class TIWDBEdit : public web::TIWEdit {
 public:
  using web::TIWEdit::TIWEdit;
  std::string ClassName() const override { return "TIWDBEdit"; }
  TKVRDBEditKind Kind = TKVRDBEditKind::Text;
  // The display mask; empty for none (a number shown as stored, grouped; an
  // amount as stored, four decimals taken).
  void SetMask(const std::string& mask);
  // The text the box shows for `stored`: as its mask writes it, a number
  // grouped, another text as it is.
  std::string Displayed(const std::string& stored) const;
  void ApplyPosted(const web::PostedValues& v) override;

 protected:
  std::string Refusal(const std::string& text, const std::string& caption) const override;
  std::string InputType() const override;
  std::string InputValue() const override;
  void ExtraInputAttrs(web::HtmlWriter& w) const override;

 private:
  // Whether the box shows the picker: a date box holding no text it refused.
  bool Picker() const;
  // What was posted is the field's value: nothing is written, nothing held.
  void KeepValue();
  bool FMasked = false;
  bool FGrouped = true;
  int FMinDecimals = 0;  // always shown
  int FMaxDecimals = 0;  // shown when not trailing zeros; the most taken
  TKVRMoneyBox FMoneyBox{.Decimals = 4, .Negative = true};
};

// A date text as one spelling of its moment: "aaaa-mm-dd" for midnight,
// else "aaaa-mm-dd hh:mm:ss"; a "T" or a missing second read as the picker
// writes them. Another text comes back as it is.
std::string KVRCanonicalDateText(const std::string& text);

// A check box bound to a field: checked when the field holds "1" (or a
// true Boolean text), and writing "1" or "0"; a field that may not change
// keeps its value and shows the box disabled.
class TIWDBCheckBox : public web::TIWCheckBox {
 public:
  using web::TIWCheckBox::TIWCheckBox;
  std::string ClassName() const override { return "TIWDBCheckBox"; }
  web::FieldLink* DataField = nullptr;
  void ApplyPosted(const web::PostedValues& v) override;
  void Render(web::HtmlWriter& w) const override;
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
  size_t RowCount() const override;
  std::string RowKey(size_t row) const override { return row < FKeys.size() ? FKeys[row] : std::string(); }
  std::string Value(size_t row, const std::string& field) const override;
  // By the field's type: numbers, dates and date-times; the rest texts.
  web::GridValueKind KindOf(const std::string& field) const override;
  // Writes the field of the row's record (the row-th of the dataset), the
  // dataset's current record kept.
  bool SetValue(size_t row, const std::string& field, const std::string& value) override;

 private:
  int FieldIndex(const std::string& field) const;
  // The dataset's record of the row-th key Reload read, 1-based; 0 when
  // it is gone.
  int RecordOf(size_t row) const;
  // The grid's rows are the records Reload read, by their keys; their
  // values are the dataset's own, read where they are: a list keeps one
  // copy of its records, not two.
  TDataSet& FDataSet;
  std::string FKey;
  std::vector<std::string> FFields;
  std::vector<web::GridValueKind> FKinds;
  std::vector<std::string> FKeys;
  int FKeyIndex = -1;
};

// A drop-down bound to one field of a record (DataSource, FieldName) whose
// choices are the rows of a list (ListSource: KeyField is written to the
// field, ListField shown). A typed term goes to OnFilterDataSet, which
// re-opens the list; the choices are then taken from the list again. The
// field's current value is always offered, so a record keeps its value.
class TIWCGDropDownDataLink : public web::TIWComboBox {
 public:
  using TEventFilterDataSet =
      std::function<void(TIWCGDropDownDataLink& Sender, TDataSet* ADataSet, std::string& ATerm)>;
  TIWCGDropDownDataLink(web::TIWAppForm& owner, std::string name, web::Component* parent);
  std::string ClassName() const override { return "TIWCGDropDownDataLink"; }

  void SetDataField(TDataSource& source, const std::string& fieldName);
  const std::string& FieldName() const { return FFieldName; }
  TDataSource* ListSource = nullptr;
  std::string KeyField = "Id";
  std::string ListField = "Description";
  TEventFilterDataSet OnFilterDataSet;

  // The choices from the list's rows, the current value first when the
  // list does not hold it.
  void LoadItems();
  void ValidatePosted(const web::PostedValues& v) const override;
  void Render(web::HtmlWriter& w) const override;

 private:
  void Search(const std::string& term);
  std::unique_ptr<TKVRDBFieldLink> FLink;
  std::string FFieldName;
};

}  // namespace kvr
