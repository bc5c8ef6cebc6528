// One report definition: its row of `reports` (title, form, output type,
// the template workbook stored zipped), its datasets and filters
// (`reports_config`, twenty rows made with a new definition) and its
// variables (`reports_vars`).
//
// The dataset and variable rows are edited in place on their own tabs and
// written when the user goes back to their grid or saves; like the template
// upload they take the letter E (or an administrator).
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWFileUpload;
class TIWGrid;
class TIWGroupBox;
class TIWTabPage;
class TIWTabs;
class Component;
}  // namespace web

// The index of `page` among the pages of `tabs` (0 when it is none of them):
// the access-denied page comes first, so a form's own pages start later.
int TabPageIndex(const web::TIWTabs& tabs, const web::Component& page);

class TfrmReportsEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmReportsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmReportsEdit"; }

  // The extra datasets: 0 the datasets and filters, 1 the variables.
  TKVRQuery datasetConfig{"datasetConfig"};
  TDataSource dsConfig{"dsConfig"};
  TKVRQuery datasetVars{"datasetVars"};
  TDataSource dsVars{"dsVars"};
  TKVRDatasetRowSource configRows{datasetConfig, "Id"};
  TKVRDatasetRowSource varRows{datasetVars, "Id"};

  web::TIWTabPage& tabReport;
  web::TIWFileUpload& btnUploadTemplate;
  web::TIWButton& btnDownloadTemplate;
  // The definition's page holds both areas: the datasets and filters, and
  // the variables.
  web::TIWTabs& tabsDatasets;
  web::TIWTabPage& tabQueries;
  web::TIWGrid& gridConfig;
  web::TIWButton& btnConfigEdit;
  web::TIWTabPage& tabSQL;
  web::TIWTabPage& tabMasterDetail;
  web::TIWGroupBox& grpMasterDetail;
  web::TIWTabs& tabsVariables;
  web::TIWTabPage& tabVars;
  web::TIWGrid& gridVars;
  web::TIWButton& btnVarAdd;
  web::TIWButton& btnVarEdit;
  web::TIWButton& btnVarDelete;
  web::TIWTabPage& tabVarEdit;
  web::TIWMessageBox& IWCGJQShowMessageDeleteVar;

  void IWAppFormRender() override;

 protected:
  void KVRFormEditAfterInsert();
  void btnUploadTemplateJQFileUploadOptionsComplete();
  void btnDownloadTemplateJQButtonOptionsClick();
  void btnConfigEditJQButtonOptionsClick();
  void tabsPagerChange();
  void tabsDatasetsChange();
  void btnVarAddJQButtonOptionsClick();
  void btnVarEditJQButtonOptionsClick();
  void btnVarDeleteJQButtonOptionsClick();
  void IWCGJQShowMessageDeleteVarJQShowMessageOptionsConfirm();
  void tabsVariablesChange();
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  // Whether the user may save the definition (the save button's letters):
  // a row opened from a grid is then edited, and kept on the way back.
  bool MayWrite() const;
  std::string ReportId() const;
  // The grid's selected row of `rows`' dataset in edit state, and its
  // editing page shown; the alert when no row is selected.
  bool EditSelected(web::TIWGrid& grid, TKVRQuery& dataset, web::TIWTabs& tabs,
                    web::TIWTabPage& page);
  // A pending edit of the dataset posted, its rows read again and its grid
  // on its first page.
  void BackToGrid(int extra, TKVRQuery& dataset, TKVRDatasetRowSource& rows, web::TIWTabs& tabs);
  void ShowMasterDetail();
  int FDatasetsPage = 0;
  int FVariablesPage = 0;
  bool FTabsSet = false;
};

}  // namespace kvr
