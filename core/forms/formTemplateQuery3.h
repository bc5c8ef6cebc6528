// The base of every list form: the query engine over dataset0 shown in a
// grid, with open, new, select, search, sort and export, rights letters and
// the fatal-error restart. A business list derives from it, declares its SQL
// and columns, and overrides KVRFormQueryBeforeShowEditForm to create its
// edit form and hand it to AsignEditForm. RegisterMenuList (formMainMenu.h)
// offers it to the main menu and to pickers by its class name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWFormQuery.h"
#include "core/forms/formTemplateBase.h"

namespace kvr {

class TfrmTemplateEdit3;

namespace web {
class TIWGrid;
class TIWTabPage;
class TIWTabs;
}  // namespace web

class TfrmTemplateQuery3 : public TfrmTemplateBase {
 public:
  TfrmTemplateQuery3(web::TIWApplication& app, std::string name);
  ~TfrmTemplateQuery3() override;
  std::string ClassName() const override { return "TfrmTemplateQuery3"; }

  // ---- The list and its engine.
  TKVRQuery dataset0{"dataset0"};
  TDataSource ds0{"ds0"};
  TKVRIWFormQuery KVRFormQuery;
  TKVRDatasetRowSource rows;

  // ---- Components of the form resource. The page shows the tool bar
  // above the list: components draw in the order they are made.
  web::TIWTabs& tabPager;
  web::TIWTabPage& tabDataGrid;
  web::TIWGrid& gridDataQuery;
  web::TIWTabPage& tabAccessDeny;
  web::TIWLabel& lblAccessDeny;

  // ---- Public fields.
  // The grid's search as the list's extra filter (for report runs too).
  std::string ExtraFilter;
  std::string Report_SQL01, Report_SQL02, Report_SQL03;
  // The list is opened again at the next render (after an edit form).
  bool RefreshAfterEdit = false;
  // False for a list that only shows what others write (an account's
  // statement): it never offers add, whatever its mode and letters.
  bool OffersAdd = true;

  // ---- Operations other forms call.
  // Pushes an edit form (a TfrmTemplateEdit3) and links its engine; the
  // after-show handlers show it.
  void AsignEditForm(web::TIWAppForm& forma);
  // The grid's rows to an xlsx sent as the data tab's caption + ".xlsx";
  // an empty list sends nothing.
  void DownloadGridXlsx();
  // The same for another grid of the form over its dataset (the base's).
  using TfrmTemplateBase::DownloadGridXlsx;
  // What the grid's search and sort write for a column of the grid where
  // its bare name would not do: a column of two joined tables
  // ("[entities].[Id]"), a computed one (its expression, for the search;
  // the order takes it by its name). Fixed by the form.
  std::map<std::string, std::string> SQLColumns;
  // The grid's search as one condition over the grid's own columns, values
  // quoted, the rules joined by the query's AND or OR (an OR group in
  // parentheses of its own); empty without rules.
  std::string SearchCondition(const web::GridQuery& q) const;
  // The order of the sort items over the grid's own sortable columns,
  // "[A] asc, [B] desc"; empty without a usable item.
  std::string SortOrder(const std::vector<web::GridSortItem>& items) const;
  // The rights letters the navigator's add and edit buttons ask (any one):
  // without them the button is drawn disabled and its click refused.
  static constexpr const char* kAddLetters = "I";
  static constexpr const char* kEditLetters = "E";
  // What the grid offers now to the form's user: add, edit, select.
  bool AddOffered() const { return FAdd && HoldsAnyLetter(kAddLetters); }
  bool EditOffered() const { return FEdit && HoldsAnyLetter(kEditLetters); }
  bool SelectOffered() const { return FSelect; }

 protected:
  // ---- Handlers a descendant may extend (calling these) or replace.
  void IWAppFormCreate() override;
  virtual void KVRFormQueryBeforeShowEditForm() {}
  virtual void KVRFormQueryAfterShowEditForm();
  virtual void KVRFormQueryAfterShowEditFormInsert();
  virtual void IWCGJQGrid1JQGridNavEditFunc();
  virtual void gridDataQueryJQGridNavAddFunc();
  virtual void gridDataQueryJQGridCustomButtonsSelect();
  virtual void gridDataQueryJQGridCustomButtonsDownload();
  // The search re-opens the list with its condition as the extra filter;
  // the sort with the grid's sort items as the order (none: the last order).
  virtual void gridDataQueryProviderSearchSQL(const web::GridQuery& q);
  virtual void gridDataQuerySort(const std::vector<web::GridSortItem>& items);
  void btnToolBarBackJQButtonOptionsClick() override;
  virtual void btnToolBarExtendedPropertiesClick();
  void cboReportsJQComboBoxExOptionsSelect() override;
  void OpenReportRequest() override;
  void RequestReportRun() override;
  void AppendOwnReportItems(std::vector<web::ListItem>& items) override;

  // Draws the navigator and custom buttons from the switches below.
  void SetGridButtons();
  // The navigator's add and edit and the custom Select, as the form
  // resource has them until the first render decides.
  bool FAdd = true, FEdit = true, FSelect = true;

 private:
  void RenderSteps() override;
  // The data tab's caption.
  std::string DefaultTitle() const override;
  bool ReportListFor(const std::string*& record) override;
  bool LocateSelected();
  // Shows the edit form AsignEditForm linked, with the list's fixed fields.
  TKVRIWFormEdit* ShowPendingEdit();
  void ReopenList();
  const web::GridColumn* GridColumnOf(const std::string& field) const;
  std::string ColumnSQL(const std::string& field, bool forOrder = false) const;
  TfrmTemplateEdit3* FPendingEdit = nullptr;
  std::vector<web::GridSortItem> FGridSort;  // the grid's sort last handed over
};

}  // namespace kvr
