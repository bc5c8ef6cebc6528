// A grid over a row source: columns, one page of rows at a time, sort and
// search handed to the source (from the search tool bar or the search
// dialog), a selected row, navigator and custom buttons.
#pragma once

#include <functional>
#include <memory>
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

// What a grid reads its rows from; datasets adapt to it.
class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  // Takes the sort and search of the grid; the source reorders or refilters.
  virtual void ApplyQuery(const GridQuery& query) = 0;
  virtual size_t RowCount() const = 0;
  virtual std::string RowKey(size_t row) const = 0;
  virtual std::string Value(size_t row, const std::string& field) const = 0;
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
};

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
  // Switched off: drawn disabled, its click refused.
  bool Enabled = true;
};

class TIWGrid : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWGrid"; }
  std::vector<GridColumn> Columns;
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
  size_t PageCount() const;
  void Refresh();  // hands the query to the source again, keeping the page in range
  bool IsInput() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  void CheckEvent(const std::string& e, const std::string& p) const override;
  bool HasHandler(const std::string& e) const override;
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
  // A plain header click sorts by that column alone (again: the other way);
  // a Shift+click ("sortadd") adds it after the others, or turns it round
  // when it is already there.
  void SortBy(const std::string& field, bool add);

 private:
  bool KeyOnPage(const std::string& key) const;
  bool ButtonOffered(const GridButton& b) const;
  // The dialog's parameter as a query's rules and group; throws EventRefused.
  void ParseSearchRules(std::string_view p, std::vector<GridSearchRule>& rules, GridGroupOp& op) const;
  void SetSearch(std::vector<GridSearchRule> rules, GridGroupOp op, bool from_dialog);
  void RenderSearchDialog(HtmlWriter& w) const;
  void RenderRuleRow(HtmlWriter& w, const GridSearchRule& rule) const;
  std::vector<GridSearchRule> pending_rules_;
  // The search in force came from the dialog: the tool bar shows none of it.
  bool dialog_search_ = false;
  const GridColumn* Column(const std::string& field) const;
};


}  // namespace kvr::web
