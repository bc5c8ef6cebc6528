// Payroll presets ("Nóminas PreConfiguradas"): the template of a run, its
// employees and its wage types in line order, and whether it is an
// ordinary run or a settlement. Employees and wage types are picked from
// their lists, each once per preset; a wage type's "Ln" is the one thing
// changed in its row. Adding and removing follow the save button.
#pragma once

#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRDataControls.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kPayrollPreSetsCatalogue;

class TfrmPayrollPreSetsEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmPayrollPreSetsEdit(web::TIWApplication& app);
  ~TfrmPayrollPreSetsEdit() override;
  std::string ClassName() const override { return "TfrmPayrollPreSetsEdit"; }
  void IWAppFormRender() override;

  // The preset's employees (row key Employee_Id) and wage types (row key
  // Wage_Type_Id), and the one-row holder of a pick.
  TKVRQuery datasetEmployees{"datasetEmployees"};
  TKVRDatasetRowSource employeeRows{datasetEmployees, "Employee_Id"};
  TKVRQuery datasetWages{"datasetWages"};
  TKVRDatasetRowSource wageRows{datasetWages, "Wage_Type_Id"};
  TKVRMemTable datasetSelect{"datasetSelect"};
  TDataSource dsSelect{"dsSelect"};

  web::TIWTabPage& tabEmployees;
  web::TIWGrid& gridEmployees;
  web::TIWTabPage& tabWages;
  web::TIWGrid& gridWages;
  TKVRIWButtonListSelect& selectEmployee;
  TKVRIWButtonListSelect& selectWages;
  web::TIWMessageBox& msgDeleteEmployee;
  web::TIWMessageBox& msgDeleteWage;
  web::TIWMessageBox& msgWageLn;

 protected:
  virtual void gridEmployeesJQGridNavAddFunc();
  virtual void gridEmployeesJQGridNavDelFunc();
  virtual void gridWagesJQGridNavAddFunc();
  virtual void gridWagesJQGridNavDelFunc();
  virtual void gridWagesJQGridNavEditFunc();
  virtual void selectEmployeeClick();
  virtual void selectEmployeeAfterSelect();
  virtual void selectWagesClick();
  virtual void selectWagesAfterSelect();

 private:
  std::string PresetId() const;
  // The preset stored (a new one is posted first) and open to changes.
  bool Writable();
  void OpenEmployees();
  void OpenWages();
  void AddPicked(const char* table, const char* column);
  void DeletePicked(const char* table, const char* column, const std::string& key);
  void PrepareHolder();
  bool FStarted = false;
};

class TfrmPayrollPreSetsQuery : public TfrmCatalogueQueryOf<TfrmPayrollPreSetsEdit> {
 public:
  explicit TfrmPayrollPreSetsQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmPayrollPreSetsQuery", kPayrollPreSetsCatalogue) {}
  std::string ClassName() const override { return "TfrmPayrollPreSetsQuery"; }
};

}  // namespace kvr
