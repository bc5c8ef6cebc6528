// The company's wage types: kind, code, description and SAT type, ordered
// by kind (incomes first) and code.
#pragma once

#include "core/forms/KVRCatalogue.h"
#include "payroll/formPayrollWageTypesEdit.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kPayrollWageTypesCatalogue;

class TfrmPayrollWageTypesQuery : public TfrmCatalogueQueryOf<TfrmPayrollWageTypesEdit> {
 public:
  explicit TfrmPayrollWageTypesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPayrollWageTypesQuery"; }
};

}  // namespace kvr
