// The payroll's small catalogues of the company, each a list and an edit
// form declared as data: payroll periods, job titles, contract types,
// departments, working times, hiring (tax) regimes and incapacity types.
// Five of them keep the key of a SAT catalogue of the global database,
// chosen in a drop-down that shows "code | description". The people
// form's pickers open the lists by their class names.
#pragma once

#include "core/forms/KVRCatalogue.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kPayrollPeriodsCatalogue;
extern const TKVRCatalogueDescriptor kPayrollJobTitlesCatalogue;
extern const TKVRCatalogueDescriptor kPayrollContractTypesCatalogue;
extern const TKVRCatalogueDescriptor kDepartmentsCatalogue;
extern const TKVRCatalogueDescriptor kPayrollWorkingTimeCatalogue;
extern const TKVRCatalogueDescriptor kPayrollTaxRegimesCatalogue;
extern const TKVRCatalogueDescriptor kPayrollIncapacityTypesCatalogue;

// A named pair over a descriptor: the classes keep their own names for the
// menu, the rights and the language texts.
#define KVR_PAYROLL_CATALOGUE(Name, Descriptor)                                                   \
  class Tfrm##Name##Edit : public TfrmCatalogueEdit {                                             \
   public:                                                                                        \
    explicit Tfrm##Name##Edit(web::TIWApplication& app)                                           \
        : TfrmCatalogueEdit(app, "frm" #Name "Edit", Descriptor) {}                               \
    std::string ClassName() const override { return "Tfrm" #Name "Edit"; }                        \
  };                                                                                              \
  class Tfrm##Name##Query : public TfrmCatalogueQueryOf<Tfrm##Name##Edit> {                       \
   public:                                                                                        \
    explicit Tfrm##Name##Query(web::TIWApplication& app)                                          \
        : TfrmCatalogueQueryOf(app, "frm" #Name "Query", Descriptor) {}                           \
    std::string ClassName() const override { return "Tfrm" #Name "Query"; }                       \
  };

KVR_PAYROLL_CATALOGUE(PayrollPeriods, kPayrollPeriodsCatalogue)
KVR_PAYROLL_CATALOGUE(PayrollJobTitles, kPayrollJobTitlesCatalogue)
KVR_PAYROLL_CATALOGUE(PayrollContractTypes, kPayrollContractTypesCatalogue)
KVR_PAYROLL_CATALOGUE(Departments, kDepartmentsCatalogue)
KVR_PAYROLL_CATALOGUE(PayrollWorkingTime, kPayrollWorkingTimeCatalogue)
KVR_PAYROLL_CATALOGUE(PayrollTaxRegimes, kPayrollTaxRegimesCatalogue)
KVR_PAYROLL_CATALOGUE(PayrollIncapacityTypes, kPayrollIncapacityTypesCatalogue)

#undef KVR_PAYROLL_CATALOGUE

}  // namespace kvr
