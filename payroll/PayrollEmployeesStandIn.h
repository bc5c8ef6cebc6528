// Test support: the partners' employee list the payroll forms pick from by
// class name, stood in by a plain list of the company's contacts (the
// payroll library may not link the partners').
#pragma once

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr::payroll_testing {

class TEmployeesStandIn : public TfrmTemplateQuery3 {
 public:
  explicit TEmployeesStandIn(web::TIWApplication& app) : TfrmTemplateQuery3(app, "frmContactsLegalEntityQuery") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT *limitmssql* [Payroll_Employee], [Name], [Role_Employee], [Id]\r\nFROM "
        "*database*.[contacts_legal_entities]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
    KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
    KVRFormQuery.QueryFastOrderByValue = "[Payroll_Employee]";
    gridDataQuery.Columns = {{"Payroll_Employee", "Empleado"}, {"Name", "Nombre"}, {"Id", "Id"}};
  }
  std::string ClassName() const override { return "TfrmContactsLegalEntityQuery"; }
};

inline void RegisterEmployeesStandIn() {
  static const bool once = (RegisterMenuList<TEmployeesStandIn>("TfrmContactsLegalEntityQuery"), true);
  (void)once;
}

}  // namespace kvr::payroll_testing
