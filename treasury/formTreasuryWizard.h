// The payment wizard (menu "frmTreasuryWizardQuery"): a numbered payment
// batch (treasury_wizard_master) with the data of the payment, and the
// company's unpaid processed purchase invoices, each chosen for it or
// released ("Selecc.", "Deselec."), with the totals of the chosen ones and
// of every unpaid one. Choosing writes the invoice's Treasury_Wizard_Id
// only, and only while the batch may change (below status 10).
#pragma once

#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWGrid;
}  // namespace web

class TfrmTreasuryWizardEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryWizardEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryWizardEdit"; }

  TKVRQuery datasetUnPaid{"datasetUnPaid"};
  TDataSource dsUnPaid{"dsUnPaid"};
  TKVRDatasetRowSource unpaidRows{datasetUnPaid, "Id"};
  web::TIWGrid* gridUnPaid = nullptr;
  web::TIWEdit* ediTotalSelected = nullptr;
  web::TIWEdit* ediTotalAll = nullptr;

  void FillTotals();

 protected:
  void IWAppFormRender() override;
  virtual void KVRFormEditAfterInsert();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  virtual void btnSelectJQButtonOptionsClick();
  virtual void btnUnSelectJQButtonOptionsClick();

 private:
  // The chosen invoice (the grid's, else the current one) given to this
  // batch or to none.
  void Choose(bool select);
  bool FFirstRender = true;
  bool FNumberingFailed = false;
};

class TfrmTreasuryWizardQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryWizardQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryWizardQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
