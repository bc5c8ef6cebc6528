// A wage type ("Concepto de Nómina"): its kind, code, SAT type and the
// formulas of its quantity, amounts and cap, with the formulas' help. A save
// (and a back that saves) parses every formula and refuses one that is no
// formula with its error, the typed text kept; the kind must be one of the
// seven codes.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmPayrollWageTypesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmPayrollWageTypesEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPayrollWageTypesEdit"; }

  web::TIWTabPage& tabWageType;
  web::TIWGroupBox& grpWageType;
  web::TIWGroupBox& grpFormulas;
  web::TIWGroupBox& grpHelp;
  web::TIWMemo& memHelp;

  // The first rule the record breaks, as the alert says it; empty when
  // none (its kind, then each formula in the form's order).
  std::string WageTypeRefusal() const;

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;

 private:
  // False, with the alert, when the pending record breaks a rule.
  bool RecordAccepted();
};

}  // namespace kvr
