// Settlements ("Finiquito / Liquidación"): a numbered document with one
// line per leaving employee. A line's inputs are typed (the minimum wage,
// pending vacation days, vouchers, savings fund, others), its seniority is
// counted from the employee's hiring date to the settlement date, and the
// payroll engine computes its amounts; the line's total is shown, not
// stored. Lines are added and calculated while the document is below 10
// and the user may save.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmPayrollSettlementsEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmPayrollSettlementsEdit(web::TIWApplication& app);
  ~TfrmPayrollSettlementsEdit() override;
  std::string ClassName() const override { return "TfrmPayrollSettlementsEdit"; }
  void IWAppFormRender() override;

  // The amount texts of the line's read-only boxes (made with the controls
  // below, so declared before them).
  std::vector<std::unique_ptr<web::FieldLink>> FAmountLinks;
  // The document's lines with their employees, the one line being edited
  // with its employee, and the one-row holder of an employee pick.
  TKVRQuery datasetTransactionsGrid{"datasetTransactionsGrid"};
  TKVRDatasetRowSource lineRows{datasetTransactionsGrid, "Id"};
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRQuery datasetEmployee{"datasetEmployee"};
  TDataSource dsEmployee{"dsEmployee"};
  TKVRMemTable datasetSelect{"datasetSelect"};
  TDataSource dsSelect{"dsSelect"};

  web::TIWTabPage& tabSettlement;
  web::TIWTabPage& tabEmployeeList;
  web::TIWTabs& pagerEmployeeList;
  web::TIWTabPage& tabEmployeesGrid;
  web::TIWGrid& gridEmployees;
  web::TIWTabPage& tabEmployeeCalc;
  web::TIWButton& btnCalcEmployee;
  web::TIWEdit& ediYears_Old;
  web::TIWEdit& ediDays_Old;
  web::TIWEdit& ediTotal;
  TKVRIWButtonListSelect* selectEmployee = nullptr;
  web::TIWMessageBox& msgDeleteLine;

  // The current line's total, shown in "TOTAL"; and its seniority, stored.
  void TotalSettlement();
  void FillSettlementSeniority();

 protected:
  void KVRFormEditAfterInsert();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  virtual void gridEmployeesJQGridNavAddFunc();
  virtual void gridEmployeesJQGridNavEditFunc();
  virtual void selectEmployeeClick();
  virtual void selectEmployeeAfterSelect();
  virtual void pagerEmployeeListJQTabOptionsSelect();
  virtual void btnCalcEmployeeJQButtonOptionsClick();
  virtual void datasetTransactionsAfterPost();

 private:
  std::string SettlementId() const;
  bool DocumentOpen() const;
  void OpenLines();
  bool OpenLine(const std::string& id);
  // Stores the line being edited; false when it could not be stored (the
  // user is told why and the typed values are dropped).
  bool PostLine();
  void PrepareHolder();
  void LineReadOnly(bool on);
  web::TIWButton& MakeCalculationTab();
  std::vector<std::unique_ptr<TKVRDBFieldLink>> FLinks;
  bool FStarted = false;
};

// The company's settlements, newest first.
class TfrmPayrollSettlementsQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmPayrollSettlementsQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPayrollSettlementsQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
