// The trial-balance versions the workbench sends: their plain list and
// record view, and their approval (checked by ValidaBalanza, stamped 70 in
// one transaction) ahead of the tax authority's XML, made elsewhere.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWCheckBox;
class TIWEdit;
}  // namespace web

class TfrmTrialBalancesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTrialBalancesEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTrialBalancesEdit"; }
  void IWAppFormRender() override;
  // Account_Desc: the account's number, a blank and its description.
  void FillAccountLabel();
};

class TfrmTrialBalancesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTrialBalancesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTrialBalancesQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

class TfrmApproveBalanceQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmApproveBalanceQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmApproveBalanceQuery"; }

  web::TIWEdit& ediYear;
  web::TIWEdit& ediMonth;
  web::TIWEdit& ediVersion;
  web::TIWButton& btnQuery;
  web::TIWEdit& EdiDebits;
  web::TIWEdit& ediCredits;
  web::TIWCheckBox& chkConfirma;
  web::TIWButton& btnApproveBalance;

  // "OK", or the faults of the version joined in their order; "Error
  // desconocido" when a statement fails.
  std::string ValidaBalanza(const std::string& Company, int Year, const std::string& Month, const std::string& Vers);

 protected:
  void btnQueryJQButtonOptionsClick();
  void btnApproveBalanceJQButtonOptionsClick();
  void IWAppFormRender() override;

 private:
  // The grid to the pending rows of the version (none while `none`).
  void ShowPending(int year, int month, const std::string& version, bool none);
  void ClearBoxes();
};

}  // namespace kvr
