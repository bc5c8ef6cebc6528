// A grid over a row source: columns, one page of rows at a time, sort and
// search handed to the source (from the search tool bar or the search
// dialog), a selected row, navigator and custom buttons.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/web/Component.h"

namespace kvr::web {

struct GridSearchRule {
  std::string Field;
  std::string Op = "cn";  // contains
  std::string Value;
  bool operator==(const GridSearchRule&) const = default;
};

// The comparison operators of the search, by the codes the browser sends:
// cn bw ew (contains, begins with, ends with), eq ne, lt le gt ge.
struct GridSearchOperator {
  const char* Code;
  const char* Caption;
};
const std::vector<GridSearchOperator>& GridSearchOperators();
bool IsGridSearchOperator(std::string_view code);

// How the search rules join: every rule holds, or at least one.
enum class GridGroupOp { And, Or };

struct GridSortItem {
  std::string Field;
  bool Descending = false;
  bool operator==(const GridSortItem&) const = default;
};

struct GridQuery {
  // The sort items in their order; empty: the source's own order.
  std::vector<GridSortItem> Sort;
  // The first sort item, for sources that sort by one column (the grid
  // keeps both in step).
  std::string SortField;
  bool SortDescending = false;
  std::vector<GridSearchRule> Rules;
  // The search tool bar's rules always join with AND; the search dialog's
  // as the user chose.
  GridGroupOp GroupOp = GridGroupOp::And;
};

// What a column holds, as the grid draws it: texts as they are, numbers
// right-aligned (in the column's format), dates as the date boxes write
// them ("aaaa-mm-dd", a time after it where there is one).
enum class GridValueKind { Text, Number, Date, DateTime };

// A value as the grid shows it in a column of that kind and format: a
// number in a format such as "#,##0.00" (a number that does not read as
// one, and one without format, as it is); a date without the time a
// date-time of midnight shows, or a "T" between date and time.
std::string GridDisplayText(const std::string& value, GridValueKind kind, const std::string& format);

// What a grid reads its rows from; datasets adapt to it.
class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  // The kind of a field's values; texts unless the source knows better.
  virtual GridValueKind KindOf(const std::string& field) const { return GridValueKind::Text; }
  // Takes the sort and search of the grid; the source reorders or refilters.
  virtual void ApplyQuery(const GridQuery& query) = 0;
  virtual size_t RowCount() const = 0;
  virtual std::string RowKey(size_t row) const = 0;
  virtual std::string Value(size_t row, const std::string& field) const = 0;
  // Takes a value typed into an editable cell; false when the source
  // cannot (the default: a source that is only read).
  virtual bool SetValue(size_t row, const std::string& field, const std::string& value) {
    return false;
  }
};

// An in-memory table: rows of texts with a key field; sorts as text and
// compares search values as text ignoring ASCII case.
class MemoryRowSource : public GridRowSource {
 public:
  MemoryRowSource(std::vector<std::string> fields, std::string key_field);
  void AddRow(std::vector<std::string> values);
  void Clear();
  void ApplyQuery(const GridQuery& query) override;
  size_t RowCount() const override { return view_.size(); }
  std::string RowKey(size_t row) const override;
  std::string Value(size_t row, const std::string& field) const override;
  bool SetValue(size_t row, const std::string& field, const std::string& value) override;

 private:
  int FieldIndex(const std::string& f) const;
  std::vector<std::string> fields_;
  int key_index_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<size_t> view_;
  GridQuery query_;
};

struct GridColumn {
  GridColumn() = default;
  GridColumn(std::string field, std::string caption, int width = 0)
      : Field(std::move(field)), Caption(std::move(caption)), Width(width) {}
  std::string Field;
  std::string Caption;
  int Width = 0;
  bool Sortable = true;
  bool Searchable = true;
  // Renders a cell as an image under files/ named by this callable instead
  // of text (status icons); empty: text.
  std::function<std::string(const std::string& value)> ImageFor;
  // Renders a cell as a box that cannot be changed here: ticked for "1"
  // (or "-1"), empty for anything else.
  bool CheckBox = false;
  // The text a value shows as (a field's label for its name, an amount in
  // currency format); empty: the value. Search and sort still work on the
  // values.
  std::function<std::string(const std::string& value)> TextFor;
  // Drawn against the right edge (amounts, numbers).
  bool RightAligned = false;
  // A number's display format ("#,##0.00" for amounts); empty: as stored.
  std::string Format;
  // The kind of the column's values; unset: as the source says.
  std::optional<GridValueKind> Kind;
  // Each cell is a box the user types in; what he typed reaches the source
  // with the next event. A cell of a number column takes only a number (or
  // nothing), and no cell takes a line break or another control character:
  // such a text stays in its cell, marked, and what applies the form's
  // values is refused naming the row and the column.
  bool Editable = false;
};

// A column of amounts: numbers right-aligned in `format`.
inline GridColumn AmountColumn(std::string field, std::string caption, int width = 0,
                               std::string format = "#,##0.00") {
  GridColumn c(std::move(field), std::move(caption), width);
  c.Format = std::move(format);
  c.Kind = GridValueKind::Number;
  return c;
}

struct GridButton {
  GridButton() = default;
  GridButton(std::string name, std::string caption, std::string icon, std::string hint = {},
             bool separator = false)
      : Name(std::move(name)),
        Caption(std::move(caption)),
        Icon(std::move(icon)),
        Hint(std::move(hint)),
        Separator(separator) {}
  std::string Name;
  std::string Caption;
  std::string Icon;
  std::string Hint;        // the button's title
  bool Separator = false;  // drawn as a divider; takes no click
  // Opens the grid's search dialog in the browser; takes no click either.
  // Not drawn while the grid offers no search.
  bool OpensSearch = false;
  // Offered (drawn live, its click taken) only while a row of the shown page
  // is selected.
  bool NeedsSelection = false;
  // Off: drawn disabled, and a click posted anyway is refused.
  bool Enabled = true;
  // Offered once a row was chosen, on whichever page: the form looks the
  // chosen key up itself (and says so when the row is gone).
  bool NeedsChoice = false;
  // The rights letters a button that writes needs, any one of them (see
  // Component::Letters): without them it is drawn disabled and its click
  // refused.
  std::string Letters;
};

// Rows grouped by a field: the rows of one value, as the source orders
// them, under a heading that names it, and after them a footer with a label
// in one column and the sum of another (over the whole group, whichever
// page shows it).
struct GridGrouping {
  std::string Field;  // empty: no groups
  std::string LabelColumn, Label;
  std::string SumColumn;
};

class TIWGrid : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWGrid"; }
  std::vector<GridColumn> Columns;
  GridGrouping Grouping;
  std::vector<GridButton> Buttons;  // navigator and custom buttons
  GridRowSource* Source = nullptr;
  size_t PageSize = 20;
  size_t Page = 0;  // from 0
  std::string SelectedKey;
  // A grid of many selected rows: a click on a row adds it to SelectedKeys
  // (in the order chosen) or takes it out again; SelectedKey is the row
  // clicked last.
  bool MultiSelect = false;
  std::vector<std::string> SelectedKeys;
  GridQuery Query;
  // The search tool bar above the rows, and the search dialog when a button
  // opens it.
  bool ShowSearch = true;

  // The dialog's "Buscar" posts "searchrules" with every rule in one
  // parameter: the group ("AND" or "OR"), then field,op,value for each rule,
  // joined by ";", each part percent-encoded as encodeURIComponent does.
  // Anything else is refused, and so are columns the search does not
  // offer, unknown operators and more rules or longer values than these.
  // "searchreset" clears the search.
  static constexpr size_t kMaxSearchRules = 20;
  static constexpr size_t kMaxSearchValueChars = 200;
  bool SearchDialogOffered() const;

  Handler OnSelectRow;
  // A double click on a row: offered (and taken) only with a handler.
  Handler OnDblClickRow;
  std::function<void(const std::string& button)> OnButtonClick;
  // Runs after the sort or search changed and the source took them.
  Handler OnQueryChange;

  std::vector<std::string> TextNames() const override { return {"Hint"}; }
  std::string HeldRefusal() const override;
  void DropHeldText() override { held_cells_.clear(); }
  // The posted name of an editable cell.
  std::string CellName(const std::string& key, const std::string& field) const;
  size_t PageCount() const;
  void Refresh();  // hands the query to the source again, keeping the page in range
  bool IsInput() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  void CheckEvent(const std::string& e, const std::string& p) const override;
  const std::string& LettersFor(const std::string& e, const std::string& p) const override;
  bool HasHandler(const std::string& e) const override;
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
  // A plain header click sorts by that column alone (again: the other way);
  // a Shift+click ("sortadd") adds it after the others, or turns it round
  // when it is already there.
  void SortBy(const std::string& field, bool add);

 private:
  bool KeyOnPage(const std::string& key) const;
  // The footer's sum of the group that holds `row`, in the sum column's format.
  std::string GroupSum(size_t row, GridValueKind kind, const std::string& format) const;
  bool ButtonOffered(const GridButton& b) const;
  // The dialog's parameter as a query's rules and group; throws EventRefused.
  void ParseSearchRules(std::string_view p, std::vector<GridSearchRule>& rules, GridGroupOp& op) const;
  void SetSearch(std::vector<GridSearchRule> rules, GridGroupOp op, bool from_dialog);
  void RenderSearchDialog(HtmlWriter& w) const;
  void RenderRuleRow(HtmlWriter& w, const GridSearchRule& rule) const;
  bool Editable() const;
  // Why a cell cannot take the text; empty when it can.
  std::string CellRefusal(size_t row, const GridColumn& c, GridValueKind kind,
                          const std::string& text) const;
  GridValueKind KindOfColumn(const GridColumn& c) const;
  struct HeldCell {
    std::string Key, Field, Text, Why;
  };
  std::vector<HeldCell> held_cells_;
  std::vector<GridSearchRule> pending_rules_;
  // The search in force came from the dialog: the tool bar shows none of it.
  bool dialog_search_ = false;
  const GridColumn* Column(const std::string& field) const;
};


}  // namespace kvr::web
