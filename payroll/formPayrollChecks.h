// Payroll runs ("Nómina"): a numbered run of the company for a pay period,
// its receipts (one per employee) and each receipt's wage lines. A new run
// takes the company's next number and is stored at once; it is filled from
// a preset or from an events workbook attached to it, employees and lines
// are added and removed, one employee or the whole run is calculated by the
// payroll engine, and approval calculates the whole run again first and
// goes on only when every receipt calculated. While the run is below 10
// and the user may save, the form's own writing buttons are on; after
// approval the run is frozen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmPayrollChecksEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmPayrollChecksEdit(web::TIWApplication& app);
  ~TfrmPayrollChecksEdit() override;
  std::string ClassName() const override { return "TfrmPayrollChecksEdit"; }
  void IWAppFormRender() override;

  // ---- Datasets: the receipts (with their employees), the open receipt's
  // lines (with their wage types) and the one line being edited, the
  // run's events, the wage-type labels of the current line and the
  // one-row holder of an employee pick.
  // The amount texts of the receipt's boxes (made with the controls below,
  // so declared before them).
  std::vector<std::unique_ptr<web::FieldLink>> FAmountLinks;
  TKVRQuery datasetEmployees{"datasetEmployees"};
  TKVRDatasetRowSource employeeRows{datasetEmployees, "Id"};
  TDataSource dsEmployees{"dsEmployees"};
  TKVRQuery datasetTransactionsGrid{"datasetTransactionsGrid"};
  TKVRDatasetRowSource lineRows{datasetTransactionsGrid, "Id"};
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRQuery datasetEvents{"datasetEvents"};
  TKVRDatasetRowSource eventRows{datasetEvents, "Id"};
  TKVRMemTable datasetWageLabels{"datasetWageLabels"};
  TDataSource dsWageLabels{"dsWageLabels"};
  TKVRMemTable datasetSelect{"datasetSelect"};
  TDataSource dsSelect{"dsSelect"};

  // ---- Tabs and controls, each made on its parent in the order it shows.
  web::TIWTabPage& tabPayroll;
  web::TIWEdit& txtAttachment;  // the first attachment's name, on "Nómina"
  web::TIWButton& btnLoadPreset;
  web::TIWButton& IWCGJQButton1;
  web::TIWTabPage& tabChecksList;
  web::TIWTabs& pagerChecksList;
  web::TIWTabPage& tabChecksGrid;
  web::TIWGrid& gridEmployees;
  web::TIWTabPage& tabCheckEmployee;
  web::TIWButton& btnCalcEmployee;  // in the receipt's groups
  web::TIWEdit& ediYears;
  web::TIWEdit& ediDays;
  web::TIWTabs& tabsWages;
  web::TIWTabPage& tabWagesGrid;
  web::TIWGrid& gridWages;
  web::TIWTabPage& tabWage;
  web::TIWTabPage& tabUserFields;
  web::TIWTabPage& tabEvents;
  web::TIWGrid& gridEvents;
  TKVRIWButtonListSelect* selectPreSet = nullptr;
  TKVRIWButtonListSelect* selectEmployee = nullptr;
  TKVRIWButtonListSelect* selectWageType = nullptr;
  web::TIWMessageBox& msgLoadPreset;
  web::TIWMessageBox& msgLoadEvents;
  web::TIWMessageBox& msgDeleteEmployee;
  web::TIWMessageBox& msgDeleteWage;
  web::TIWMessageBox& msgDeleteEvent;
  web::TIWMessageBox& IWCGJQShowMessagePayrollCalc;

  // The receipt shown on "Recibo Empleado" (its Id and employee), and the
  // employee whose receipt the user asked to remove.
  std::string vShownReceipt, vShownEmployee, vPendingDeletion;

 protected:
  void KVRFormEditAfterInsert();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  virtual void btnLoadPresetJQButtonOptionsClick();
  virtual void msgLoadPresetJQShowMessageOptionsConfirm();
  virtual void IWCGJQButton1JQButtonOptionsClick();
  virtual void msgLoadEventsJQShowMessageOptionsConfirm();
  virtual void gridEmployeesJQGridNavAddFunc();
  virtual void gridEmployeesJQGridNavEditFunc();
  virtual void gridEmployeesJQGridNavDelFunc();
  virtual void gridEmployeesProviderAfterDelete();
  virtual void gridEmployeesJQGridCustomButtons0ClickButton();
  virtual void IWCGJQShowMessagePayrollCalcJQShowMessageOptionsConfirm();
  virtual void btnCalcEmployeeJQButtonOptionsClick();
  virtual void gridWagesJQGridNavAddFunc();
  virtual void gridWagesJQGridNavEditFunc();
  virtual void gridWagesJQGridNavDelFunc();
  virtual void selectEmployeeClick();
  virtual void selectEmployeeAfterSelect();
  virtual void selectPreSetClick();
  virtual void selectPreSetAfterSelect();
  virtual void selectWageTypeClick();
  virtual void selectWageTypeAfterSelect();
  virtual void tabsPagerJQTabOptionsSelect();
  virtual void pagerChecksListJQTabOptionsSelect();
  virtual void tabsWagesJQTabOptionsSelect();
  virtual void datasetTransactionsAfterScroll();

 private:
  // ---- The routines of the form.
  void ShowEmployeePaycheck(const std::string& FieldName, const std::string& Value);
  // The run's events merged into its receipts and lines; false on failure
  // (notified).
  bool EventsToPaychecks(const std::string& PayrollId);
  bool PresetToPaychecks(const std::string& PresetId, const std::string& PayrollId,
                         const std::string& EmployeeId);
  void WageLinesEditMode();
  void FillPresetLabels();
  void FillWageTypeLabels();
  void EnableWageControls();
  void FillLaborOldValues();
  // The engine over the whole run: true when every receipt calculated; the
  // failures are alerted with each employee's number and error.
  bool CalcAllEmployees();

  std::string RunId() const;
  // The run may change: stored below 10 and the user may save.
  bool RunOpen() const;
  int ShownReceiptStatus() const;
  void OpenReceipts();
  void OpenLines();
  void OpenEvents();
  bool OpenLine(const std::string& id);
  void PostLine();
  void PrepareHolder();
  void ShowAttachmentName();
  // The preset's Type (1: a settlement run); 0 without one.
  int PresetType();
  TKVRIWButtonListSelect& Picker(web::Component& parent, const std::string& name, TDataSource& source,
                                 const std::string& field);
  // The groups of "Nómina" and of the receipt, made in their order.
  web::TIWEdit& MakePayrollTab();
  web::TIWButton& MakeReceiptGroups();
  void MakeLineTab();
  void MakeUserFields();
  void LinesReadOnly(bool on);
  web::TIWEdit* FLineEdits[5] = {};
  web::TIWCheckBox* FLineChecks[3] = {};
  web::TIWEdit* FDateEnd = nullptr;
  web::TIWComboBox* FCauseEnd = nullptr;
  std::vector<std::unique_ptr<TKVRDBFieldLink>> FLinks;
  bool FStarted = false;
};

// The company's runs, newest first, each with its status icon and preset.
class TfrmPayrollChecksQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmPayrollChecksQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPayrollChecksQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
