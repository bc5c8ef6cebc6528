/*
 * Fills the form registry with the payroll's lists and editors, each under its class name as text.
 * The whole file is one flat run of calls in which the template argument gives the class and the
 * string gives the key it is registered under. Lists go through RegisterMenuList and editors
 * through RegisterForm, apart from the periods list, which is registered as a plain form.
 */
#include "payroll/KVRPayrollForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "payroll/formPayrollBenefits.h"
#include "payroll/formPayrollCatalogues.h"
#include "payroll/formPayrollChecks.h"
#include "payroll/formPayrollPreSets.h"
#include "payroll/formPayrollSettlements.h"
#include "payroll/formPayrollWageTypesQuery.h"

namespace kvr {

// The compiler does not compare the string with the template argument, so the two have to be kept
// the same by hand: a misspelt key still builds, and the form is then registered under the wrong
// name.
void RegisterPayrollForms() {
  // The three menu rows of the wage types share this list; each sets its
  // fixed IDT and filter on it.
  RegisterMenuList<TfrmPayrollWageTypesQuery>("TfrmPayrollWageTypesQuery");
  RegisterForm<TfrmPayrollWageTypesEdit>("TfrmPayrollWageTypesEdit");
  RegisterMenuList<TfrmPayrollChecksQuery>("TfrmPayrollChecksQuery");
  RegisterForm<TfrmPayrollChecksEdit>("TfrmPayrollChecksEdit");
  RegisterMenuList<TfrmPayrollSettlementsQuery>("TfrmPayrollSettlementsQuery");
  RegisterForm<TfrmPayrollSettlementsEdit>("TfrmPayrollSettlementsEdit");
  RegisterMenuList<TfrmPayrollPreSetsQuery>("TfrmPayrollPreSetsQuery");
  RegisterForm<TfrmPayrollPreSetsEdit>("TfrmPayrollPreSetsEdit");
  RegisterMenuList<TfrmPayrollBenefitsQuery>("TfrmPayrollBenefitsQuery");
  RegisterForm<TfrmPayrollBenefitsEdit>("TfrmPayrollBenefitsEdit");
  // The catalogues; the periods have no menu row, only the people form's picker.
  RegisterForm<TfrmPayrollPeriodsQuery>("TfrmPayrollPeriodsQuery");
  RegisterForm<TfrmPayrollPeriodsEdit>("TfrmPayrollPeriodsEdit");
  RegisterMenuList<TfrmPayrollJobTitlesQuery>("TfrmPayrollJobTitlesQuery");
  RegisterForm<TfrmPayrollJobTitlesEdit>("TfrmPayrollJobTitlesEdit");
  RegisterMenuList<TfrmPayrollContractTypesQuery>("TfrmPayrollContractTypesQuery");
  RegisterForm<TfrmPayrollContractTypesEdit>("TfrmPayrollContractTypesEdit");
  // The departments pair has no "Payroll" in its names, so a search for that prefix does not find
  // it.
  RegisterMenuList<TfrmDepartmentsQuery>("TfrmDepartmentsQuery");
  RegisterForm<TfrmDepartmentsEdit>("TfrmDepartmentsEdit");
  RegisterMenuList<TfrmPayrollWorkingTimeQuery>("TfrmPayrollWorkingTimeQuery");
  RegisterForm<TfrmPayrollWorkingTimeEdit>("TfrmPayrollWorkingTimeEdit");
  RegisterMenuList<TfrmPayrollTaxRegimesQuery>("TfrmPayrollTaxRegimesQuery");
  RegisterForm<TfrmPayrollTaxRegimesEdit>("TfrmPayrollTaxRegimesEdit");
  RegisterMenuList<TfrmPayrollIncapacityTypesQuery>("TfrmPayrollIncapacityTypesQuery");
  RegisterForm<TfrmPayrollIncapacityTypesEdit>("TfrmPayrollIncapacityTypesEdit");
}

}  // namespace kvr
