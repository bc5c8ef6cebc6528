// The signed-in user's settings: his account, his interface language (saved
// by the base form's save, and applied from the next page on) and the change
// of his password through the back end.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmUserSettings : public TfrmTemplateEdit3 {
 public:
  explicit TfrmUserSettings(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmUserSettings"; }

  // The form that opened this one (the main menu).
  web::TIWAppForm* ParentForm = nullptr;
  void IWAppFormRender() override;
  void IWCGJQButton1JQButtonOptionsClick();

  web::TIWTabPage& tabPassword;
  web::TIWEdit& ediOldPassword;
  web::TIWEdit& ediNewPassword;
  web::TIWEdit& ediNewPasswordConfirm;
  web::TIWButton& IWCGJQButton1;
  web::TIWEdit& User_Account;
  web::TIWEdit& Name_;  // the component "Name"
  web::TIWEdit& email;
  web::TIWComboBox& cboLanguage;

 protected:
  // The base save, then the chosen language for the next pages.
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  bool FStarted = false;
};

}  // namespace kvr
