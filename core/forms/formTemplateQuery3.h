// The base of every list form: the query engine over dataset0 shown in a
// grid, with open, new, select, search, sort and export, rights letters and
// the fatal-error restart. A business list derives from it, declares its SQL
// and columns, and overrides KVRFormQueryBeforeShowEditForm to create its
// edit form and hand it to AsignEditForm.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWFormQuery.h"
#include "core/web/AppForm.h"

namespace kvr {

class TKVRIWLanguage;
class TKVRIWFormsManager;
class TKVRUserSession;
class TfrmTemplateEdit3;

namespace web {
class TIWButton;
class TIWComboBox;
class TIWGrid;
class TIWLabel;
class TIWMessageBox;
class TIWNotification;
class TIWTabPage;
class TIWTabs;
class TIWTimer;
class TIWToolBar;
}  // namespace web

class TfrmTemplateQuery3 : public web::TIWAppForm {
 public:
  TfrmTemplateQuery3(web::TIWApplication& app, std::string name);
  ~TfrmTemplateQuery3() override;
  std::string ClassName() const override { return "TfrmTemplateQuery3"; }

  TKVRQuery dataset0{"dataset0"};
  TDataSource ds0{"ds0"};
  TKVRIWFormQuery KVRFormQuery;
  TKVRDatasetRowSource rows;

  web::TIWButton& btnToolBarBack;
  web::TIWButton& btnToolBarReport;
  web::TIWComboBox& cboReports;
  web::TIWToolBar& btnToolBarExtended;
  web::TIWButton* btnToolBarExtendedButtons[3];
  web::TIWLabel& regionTitle;
  // The page shows the tool bar above the list: components draw in the
  // order they are made.
  web::TIWTabs& tabPager;
  web::TIWTabPage& tabDataGrid;
  web::TIWGrid& gridDataQuery;
  web::TIWTabPage& tabAccessDeny;
  web::TIWLabel& lblAccessDeny;
  web::TIWLabel& regionBottom;
  web::TIWTimer& timerRestartApp;
  web::TIWMessageBox& IWCGJQShowMessage;
  web::TIWNotification& JQNotificationNoty;

  std::unique_ptr<TKVRIWLanguage> KVRLanguage;
  TKVRUserSession* KVRUserSession = nullptr;
  std::string* FatalErrorText = nullptr;
  TKVRIWFormsManager* FormsManager = nullptr;

  std::string ExtraFilter;
  std::string Report_SQL01, Report_SQL02, Report_SQL03;
  bool RefreshAfterEdit = false;
  bool RefreshAfterLanguage = false;
  std::string SecuritySelfName;

  virtual void IWAppFormCreate();
  void IWAppFormRender() override;
  // regionTitle's caption; without one, the data tab's.
  std::string PageTitle() const override;
  virtual void timerRestartAppAsyncTimer();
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
  virtual void btnToolBarBackJQButtonOptionsClick();
  virtual void btnToolBarExtendedPropertiesClick();
  virtual void btnToolBarExtendedSecurityClick();
  virtual void btnToolBarExtendedLanguageClick();
  virtual void btnToolBarReportJQButtonOptionsClick() { OpenReportRequest(); }
  virtual void cboReportsJQComboBoxExOptionsSelect();

  // The report list: the form's quick reports, today's runs of this form,
  // the xlsx of the list and the editor items.
  void LoadReportsList();
  // Queues a run of a report for the grid's chosen row.
  void RequestReportRun(const std::string& ReportId);
  // Sends the delivered archive of a finished run; silent on any failure.
  void DownloadReportResult(const std::string& ProcessId);
  void OpenReportRequest();

  // The grid's rows to an xlsx sent as the data tab's caption + ".xlsx";
  // an empty list sends nothing.
  void DownloadGridXlsx();

  // Pushes an edit form (a TfrmTemplateEdit3) and links its engine; the
  // after-show handlers show it.
  void AsignEditForm(web::TIWAppForm& forma);
  void OpenNewForm(web::TIWAppForm& Newform);
  void AssignShowQueryAndSelectForm(TKVRIWButtonListSelect& Sender, TfrmTemplateQuery3& forma);

  // The grid's search as one condition over the grid's own columns, values
  // quoted, the rules joined by the query's AND or OR (an OR group in
  // parentheses of its own); empty without rules.
  std::string SearchCondition(const web::GridQuery& q) const;
  // The order of the sort items over the grid's own sortable columns,
  // "[A] asc, [B] desc"; empty without a usable item.
  std::string SortOrder(const std::vector<web::GridSortItem>& items) const;
  const std::string& Permisions() const { return FPermisions; }
  bool AddOffered() const { return FAdd; }
  bool EditOffered() const { return FEdit; }
  bool SelectOffered() const { return FSelect; }

 protected:
  // Draws the navigator and custom buttons from the switches below.
  void SetGridButtons();
  bool IsAdministrator() const;
  // The navigator's add and edit and the custom Select, as the form
  // resource has them until the first render decides.
  bool FAdd = true, FEdit = true, FSelect = true;

 private:
  void RenderSteps();
  // The form's record in the back end's debug log; the reply is ignored.
  void PostDebugLog();
  bool LocateSelected();
  void ReopenList();
  const web::GridColumn* GridColumnOf(const std::string& field) const;
  std::string FPermisions;
  TfrmTemplateEdit3* FPendingEdit = nullptr;
  std::vector<web::GridSortItem> FGridSort;  // the grid's sort last handed over
};

}  // namespace kvr
