#include "payroll/KVRPayrollForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "payroll/formPayrollWageTypesQuery.h"

namespace kvr {

void RegisterPayrollForms() {
  // The three menu rows of the wage types share this list; each sets its
  // fixed IDT and filter on it.
  RegisterMenuList<TfrmPayrollWageTypesQuery>("TfrmPayrollWageTypesQuery");
  RegisterForm<TfrmPayrollWageTypesEdit>("TfrmPayrollWageTypesEdit");
}

}  // namespace kvr
