/*
 * Turns a catalogue descriptor into the statements, bound controls and grid columns of a list form
 * and an edit form. The edit constructor sets the master statement and filter, then walks the
 * fields once, making a tab or group when its caption first turns up and binding one control per
 * field; the optional code list follows with a dataset of its own. The list constructor fills the
 * query engine and the grid from the same kind of descriptor, and the paired edit form is made
 * just before it is shown. Both forms keep a reference to the descriptor, not a copy.
 */
#include "core/forms/KVRCatalogue.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/data/KVR.DBDriver.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Names that reach the statements: plain identifiers only.
const std::string& Checked(const std::string& name, const char* what) {
  // The name comes back as it was given, so the check can stand inside the concatenation that uses
  // it; `what` only words the error.
  if (!IsSafeSQLIdentifier(name)) throw std::invalid_argument(std::string("Error: ") + what + " no válido: " + name);
  return name;
}

// The scope picks only the database here; the condition on the company's rows comes from the
// filter functions.
std::string Database(const TKVRCatalogueDescriptor& d) {
  return d.Scope == TKVRCatalogueScope::Global ? "*globaldatabase*" : "*database*";
}

// The component name of a field's control: a prefix by kind and the field.
std::string ControlName(const char* prefix, const std::string& field) { return prefix + field; }

}  // namespace

std::string CatalogueListSQL(const TKVRCatalogueDescriptor& d) {
  std::string columns;
  // Each column leaves a trailing comma for the [Id] that closes the list: Code and Name give
  // "[Code], [Name], [Id]", and no columns at all still give a valid "SELECT [Id]".
  for (const auto& c : d.Columns) columns += "[" + Checked(c.Field, "campo") + "], ";
  std::string sql = std::string("SELECT ") + (d.Limit ? "*limitmssql* " : "") + columns + "[Id]\r\nFROM " +
                    Database(d) + ".[" + Checked(d.Table, "tabla") + "]\r\nWHERE *filter*";
  // The order goes in as written, be it a macro or a column list; when it is empty the clause is
  // left out, since a bare ORDER BY is no valid SQL.
  if (!d.Order.empty()) sql += "\r\nORDER BY " + d.Order;
  // The second half of the row limit: this macro and the one after SELECT appear together or not
  // at all.
  if (d.Limit) sql += "\r\n*limit*";
  return sql;
}

std::string CatalogueListFilter(const TKVRCatalogueDescriptor& d) {
  // The list statement has its WHERE in any case, so a global catalogue needs a condition that is
  // true for every row.
  return d.Scope == TKVRCatalogueScope::Company ? "[Company]='*company*'" : "1=1";
}

std::string CatalogueEditSQL(const TKVRCatalogueDescriptor& d) {
  // Reads every column, not only the descriptor's fields, so that a derived form can bind further
  // columns of the table. The limit macros stand here whatever the descriptor's Limit says.
  return "SELECT *limitmssql* *\r\nFROM " + Database(d) + ".[" + Checked(d.Table, "tabla") +
         "]\r\nWHERE *filter*\r\n*limit*";
}

std::string CatalogueEditFilter(const TKVRCatalogueDescriptor& d) {
  // The id alone would open a row of any company: the company's own only.
  return d.Scope == TKVRCatalogueScope::Company ? "[Id]='*currentid*' AND [Company]='*company*'"
                                                : "[Id]='*currentid*'";
}

formquery::TFilterCollectionItem FastTextFilter(const std::string& field, const std::string& caption) {
  formquery::TFilterCollectionItem f;
  f.SQL.SetText("[" + Checked(field, "campo") + "] *operator1* '*value1*'");
  // Without a caption the filter shows the bare field name, which is what the list constructor
  // below gets.
  f.Caption = caption.empty() ? field : caption;
  f.Field = field;
  f.Name = field;
  f.FilterType = formquery::TFilterType::kvrFilterString;
  f.FastFilter = true;
  return f;
}

// ---- the edit form

TfrmCatalogueEdit::TfrmCatalogueEdit(TIWApplication& app, std::string name, const TKVRCatalogueDescriptor& d)
    : TfrmTemplateEdit3(app, std::move(name)),
      tabCatalogue(AddTab("tabCatalogue", d.TabCaption.empty() ? d.ListCaption : d.TabCaption, true)),
      grpCatalogue(AddGroup(tabCatalogue, "grpCatalogue", d.GroupCaption.empty() ? d.ListCaption : d.GroupCaption)),
      FDescriptor(d) {
  KVRFormEdit.MasterSQL.SetText(CatalogueEditSQL(d));
  KVRFormEdit.MasterFilter.SetText(CatalogueEditFilter(d));
  KVRFormEdit.CurrentIdDataFieldDescription = d.CurrentIdDataFieldDescription;
  std::vector<std::pair<std::string, TIWGroupBox*>> groups;  // the further tabs' groups by caption
  // the fields' own groups by tab and caption
  std::vector<std::pair<std::pair<std::string, std::string>, TIWGroupBox*>> own;
  for (const auto& f : d.Fields) {
    Checked(f.Field, "campo");
    TIWGroupBox* parent = &grpCatalogue;
    if (!f.Tab.empty()) {
      // The first field with a new tab caption makes the tab and its group; later ones find the
      // pair here. The number is taken before the insertion, so the first further tab is
      // "tabCatalogue1".
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == f.Tab; });
      if (it == groups.end()) {
        const std::string n = std::to_string(groups.size() + 1);
        auto& tab = AddTab("tabCatalogue" + n, f.Tab);
        tabsMore.push_back(&tab);
        groups.emplace_back(f.Tab, &AddGroup(tab, "grpCatalogue" + n, f.Tab));
        it = std::prev(groups.end());
      }
      parent = it->second;
    }
    if (!f.Group.empty()) {
      // Keyed by tab and caption together: the same group caption on two tabs makes two groups.
      // The numbering runs across the tabs, so "grpFields2" may stand on another tab than
      // "grpFields1".
      const auto key = std::make_pair(f.Tab, f.Group);
      auto it = std::find_if(own.begin(), own.end(), [&](const auto& g) { return g.first == key; });
      if (it == own.end()) {
        // on the page that holds the tab's own group
        const std::string n = std::to_string(own.size() + 1);
        // `parent` is still the tab's own group here, so its Parent() is the page and the new
        // group becomes a sibling, not a nested box.
        groupsMore.push_back(&AddGroup(*parent->Parent(), "grpFields" + n, f.Group));
        own.emplace_back(key, groupsMore.back());
        it = std::prev(own.end());
      }
      parent = it->second;
    }
    TIWEdit* edit = nullptr;
    switch (f.Kind) {
      // These prefixes are the ones FieldControl tries; a new kind needs its prefix there too, or
      // its control is not found by field.
      case TKVRCatalogueFieldKind::Edit: edit = &BindEdit(*parent, ControlName("edi", f.Field), f.Field, f.Caption); break;
      case TKVRCatalogueFieldKind::Memo: edit = &BindMemo(*parent, ControlName("mem", f.Field), f.Field, f.Caption); break;
      case TKVRCatalogueFieldKind::CheckBox: BindCheckBox(*parent, ControlName("chk", f.Field), f.Field, f.Caption); break;
      case TKVRCatalogueFieldKind::Date: edit = &BindDate(*parent, ControlName("dat", f.Field), f.Field, f.Caption); break;
      case TKVRCatalogueFieldKind::Number: edit = &BindNumber(*parent, ControlName("num", f.Field), f.Field, f.Caption, nullptr, f.Mask); break;
      case TKVRCatalogueFieldKind::Text: edit = &BindText(*parent, ControlName("txt", f.Field), f.Field, f.Caption, nullptr, f.Mask); break;
      case TKVRCatalogueFieldKind::Combo: BindCombo(*parent, ControlName("cbo", f.Field), f.Field, f.Caption, f.Choices); break;
    }
    // Check boxes and combos leave `edit` null, so a MaxLength given for them has no effect.
    if (edit) edit->MaxLength = f.MaxLength;
  }
  if (d.Code) {
    Checked(d.Code->Field, "campo");
    dsCodes.SetDataSet(&datasetCodes);
    Checked(d.Code->KeyField, "campo");
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &dsCodes;
    item.SQL.SetText(d.Code->SQL);
    item.Filter.SetText(d.Code->Filter);
    // The first list: every row, or only the record's own.
    item.MasterDatasource = &ds1;
    item.MasterDataField = d.Code->Field;
    std::string first = d.Code->Filter;
    // The 10 is the length of "*keywords*". A condition such as LIKE '%*keywords*%' becomes LIKE
    // '%%', which holds for any text that is not null, so the first list is not narrowed by a
    // term.
    for (size_t at; (at = first.find("*keywords*")) != std::string::npos;) first.erase(at, 10);
    item.FilterCurRec.SetText(d.Code->MinimumInputLength == 0 ? first
                                                              : "[" + d.Code->KeyField + "]='*masterdataid*'");
    Component* parent = &grpCatalogue;
    if (!d.Code->Group.empty()) parent = &AddGroup(tabCatalogue, "grpCatalogueCode", d.Code->Group);
    auto& drop = BindDropDown(*parent, ControlName("ddw", d.Code->Field), d.Code->Field, d.Code->Caption, dsCodes,
                              d.Code->KeyField, d.Code->ListField);
    drop.MinimumInputLength = d.Code->MinimumInputLength;
    drop.SearchDelayMs = d.Code->SearchDelayMs;
  }
}

Component* TfrmCatalogueEdit::FieldControl(const std::string& field) const {
  // Goes by name alone, so a control that a derived form adds under the same naming, such as
  // "cboState" for State, is found as well.
  for (const char* prefix : {"edi", "mem", "chk", "dat", "num", "txt", "cbo", "ddw"})
    if (Component* c = FindComponent(ControlName(prefix, field))) return c;
  return nullptr;
}

// ---- the list

TfrmCatalogueQuery::TfrmCatalogueQuery(TIWApplication& app, std::string name, const TKVRCatalogueDescriptor& d)
    : TfrmTemplateQuery3(app, std::move(name)), FDescriptor(d) {
  KVRFormQuery.QuerySQL.SetText(CatalogueListSQL(d));
  KVRFormQuery.QueryFilter.SetText(CatalogueListFilter(d));
  KVRFormQuery.FormMode = d.FormMode;
  KVRFormQuery.CurrentIdDataFieldDescription = d.CurrentIdDataFieldDescription;
  if (!d.FastFilter.empty()) KVRFormQuery.Filters = {FastTextFilter(d.FastFilter)};
  // The grid's order starts with the first column.
  if (!d.Columns.empty()) {
    // The same column in two forms: bracketed as SQL text, and bare with its caption as an entry
    // of the order list.
    KVRFormQuery.QueryFastOrderByValue = "[" + d.Columns.front().Field + "]";
    KVRFormQuery.OrderBy = {{d.Columns.front().Field, d.Columns.front().Caption}};
  }
  tabDataGrid.Caption = d.ListCaption;
  // Cleared first, so that the grid holds the descriptor's columns in their order and nothing from
  // before.
  gridDataQuery.Columns.clear();
  for (const auto& c : d.Columns) {
    gridDataQuery.Columns.push_back(c.Format.empty() ? web::GridColumn(c.Field, c.Caption, c.Width)
                                                     : web::AmountColumn(c.Field, c.Caption, c.Width, c.Format));
    // Set after the choice above, so it applies to plain and amount columns alike.
    gridDataQuery.Columns.back().CheckBox = c.Kind == TKVRCatalogueColumnKind::CheckBox;
  }
  gridDataQuery.Columns.push_back({"Id", "Id", 80});
}

void TfrmCatalogueQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // The form is made here and not in the constructor, where CreateEditForm is still pure virtual
  // and the derived class does not exist yet.
  AsignEditForm(CreateEditForm());
}

}  // namespace kvr
