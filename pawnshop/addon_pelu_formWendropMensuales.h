// "Integración Wendrop Mensuales": the user's branches of the company; one
// branch opened shows the chosen month's upload (its date, the formats still
// missing for the ramos it works), takes the month's report archive, and
// hands the stored archive back.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmAddon_pelu_formWendropMensualesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmAddon_pelu_formWendropMensualesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formWendropMensualesQuery"; }
  void IWAppFormRender() override;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void gridDataQueryJQGridNavAddFunc() override {}
};

class TfrmAddon_pelu_formWendropMensualesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_pelu_formWendropMensualesEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formWendropMensualesEdit"; }
  void IWAppFormRender() override;

  web::TIWTabPage& tabCarga;
  web::TIWGroupBox& grpCarga;
  web::TIWMemo& iwmMemoInfo;
  web::TIWEdit& ediBUName;
  web::TIWEdit& ediLastUpload;
  web::TIWLabel& lblYear;
  web::TIWComboBox& cboAnio;
  web::TIWLabel& lbl1;
  web::TIWComboBox& cboMes;
  web::TIWFileUpload& btnUploadOPprendaria;
  web::TIWMemo& iwmMemoCarga;
  web::TIWButton& btn1;

  // Shows the chosen period's upload.
  void UpDatestatus();
  void btnUploadOpPrendariaJQFileUploadOptionsComplete();
  void btn1JQButtonOptionsClick();

 private:
  void DropReceived();
};

}  // namespace kvr
