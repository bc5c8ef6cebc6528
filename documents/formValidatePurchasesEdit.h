// The bulk check of the approved purchase invoices of a date range: each
// needs an existing supplier, lines, a declared tax wherever a line carries
// a tax amount and, on every line, a contact, business unit and account of
// the company. The findings are listed; "Abrir PIs" puts the invoices with
// findings that still wait at 10 back to editing. It shows no record.
#pragma once

#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWEdit;
class TIWGroupBox;
class TIWMemo;
class TIWTabPage;
}  // namespace web

class TfrmValidatePurchasesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmValidatePurchasesEdit(web::TIWApplication& app);
  ~TfrmValidatePurchasesEdit() override;
  std::string ClassName() const override { return "TfrmValidatePurchasesEdit"; }

  web::TIWTabPage& tabValidate;
  web::TIWGroupBox& grpValidate;
  web::TIWEdit& ediFechaIni;
  web::TIWEdit& ediFechaFin;
  web::TIWButton& btnValidate;
  web::TIWTabPage& tabResult;
  web::TIWGroupBox& grpResult;
  web::TIWMemo& Memo;
  web::TIWButton& btnAbrirPolizas;

  // The invoices with findings of the last run, in the order checked.
  std::vector<std::string> datasetIds;

  // "OK", or the findings of one invoice (each ending in a carriage return).
  std::string ValidatePurchases(const std::string& vId_Master, const std::string& vTypeCode);

 protected:
  void IWAppFormRender() override;
  virtual void btnValidateClick();
  virtual void btnAbrirPolizasClick();
};

}  // namespace kvr
