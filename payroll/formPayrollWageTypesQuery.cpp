/*
 * Binds the payroll_wage_types table to the generic catalogue list, whose captions, columns and
 * company scope come from one descriptor, and sets the two orders it offers.
 */
#include "payroll/formPayrollWageTypesQuery.h"

namespace kvr {

const TKVRCatalogueDescriptor kPayrollWageTypesCatalogue{
    .Table = "payroll_wage_types",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Conceptos de Nómina",
    .Columns = {{"IDT", "IDGE", 70},
                {"Code", "Code"},
                {"Description", "Description"},
                {"Type", "Type", 70}},
    .FastFilter = "Description",
    .Order = "*orderby*",
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Concepto de Nómina",
    .GroupCaption = "Concepto de Nómina"};

TfrmPayrollWageTypesQuery::TfrmPayrollWageTypesQuery(web::TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmPayrollWageTypesQuery", kPayrollWageTypesCatalogue) {
  // Incomes ("I...") before deductions, then by code or by description.
  KVRFormQuery.QueryFastOrderByValue = "[IDT] DESC, [Code]";
  // Kind leads both orders, so incomes such as IG stay above deductions such as DT whether code or
  // description sorts within it.
  KVRFormQuery.OrderBy = {{"[IDT] DESC, [Code]", "IDT"},
                          {"[IDT] DESC, [Description]", "Description"}};
}

}  // namespace kvr
