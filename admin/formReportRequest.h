// The report request: a report of the form that opened it is chosen, its
// variables filled in and the run queued for the process server (a
// "Report" row of `process` and its row of the global queue); the user's
// runs are followed and downloaded on the results tab.
//
// Opened by the report buttons of the base forms through the registry of
// form classes, shown without entering the open-forms stack. The opener's
// record, name, list filter and report statements arrive in the public
// fields (SetContext). A typed value with a control character, or one that
// does not fit its variable's mask, is refused before anything is written.
#pragma once

#include <string>

#include "core/forms/formTemplateBase.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TIWCGDropDownDataLink;
namespace web {
class TIWButton;
class TIWGrid;
class TIWRegion;
class TIWTabPage;
}  // namespace web

class TfrmReportRequest : public TfrmTemplateEdit3 {
 public:
  explicit TfrmReportRequest(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmReportRequest"; }

  // Set by the form that opens it.
  std::string FCurrentId, FCurrentRecordInfo, FCurrentForm, FCurrentExtraFilter, FSQL01, FSQL02,
      FSQL03;
  void SetContext(const TfrmTemplateBase::TReportRequestContext& c);

  // The request's row (never stored) and the engine's extra datasets:
  // 0 the user's runs, 1 the chosen report's variables, 2 the form's reports.
  TKVRMemTable datasetReport{"datasetReport"};
  TDataSource dsReport{"dsReport"};
  TKVRQuery datasetProcess{"datasetProcess"};
  TDataSource dsProcess{"dsProcess"};
  TKVRQuery datasetVars{"datasetVars"};
  TDataSource dsVars{"dsVars"};
  TKVRQuery datasetReports{"datasetReports"};
  TDataSource dsReports{"dsReports"};
  TKVRDatasetRowSource processRows{datasetProcess, "Id"};

  web::TIWTabPage& tabRequest;
  TIWCGDropDownDataLink& cboReport;
  // The ten variables' labels and edits, on their own region.
  web::TIWRegion& regionVars;
  web::TIWLabel* lblVar[10] = {};
  web::TIWEdit* ediVar[10] = {};
  web::TIWButton& btnRequestReport;
  web::TIWButton& btnEditReports;
  web::TIWTabPage& tabResults;
  web::TIWGrid& gridProcess;
  web::TIWButton& btnProcessDelete;
  web::TIWButton& btnProcessDownload;
  web::TIWButton& btnProcessDeleteAll;
  web::TIWMessageBox& IWCGJQShowMessageDeleteProcess;
  // While a run waits for the process server (status 10 to 19) the results
  // are read again at every tick; it stops once none does (70 done, 9
  // failed).
  web::TIWTimer& timerResults;

  void IWAppFormRender() override;
  // Downloads the run selected in the results (RepId is replaced by it)
  // when it stands at 70; a run not finished yet, or failed, says so.
  void DownloadReport(std::string RepId);

  // The variables text and line of the values typed now (for the request
  // and its tests); false with `error` set when a value is refused.
  bool BuildVariables(std::string& text, std::string& line, std::string& error) const;

 protected:
  void cboReportChange();
  void btnRequestReportJQButtonOptionsClick();
  void btnEditReportsJQButtonOptionsClick();
  void btnProcessDeleteJQButtonOptionsClick();
  void IWCGJQShowMessageDeleteProcessJQShowMessageOptionsConfirm();
  void btnToolBarRefreshJQButtonOptionsClick() override;

 private:
  void FirstRender();
  void ShowResults();
  // The runs read again, and the timer on exactly while one is pending.
  void ReloadRuns();
  void FollowPendingRuns();
  std::string ChosenReport() const;
  bool FPrepared = false;
};

// A typed value against an input mask ("a" a letter, "9" a digit, "*" any
// character, anything else itself); an empty mask takes any value.
bool FitsInputMask(const std::string& value, const std::string& mask);

}  // namespace kvr
