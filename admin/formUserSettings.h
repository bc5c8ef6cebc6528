// The signed-in user's settings: his account, his interface language and
// the change of his password through the back end.
#pragma once

#include <string>

#include "admin/formAccountsPage.h"

namespace kvr {

class TfrmUserSettings : public TfrmAccountsPage {
 public:
  explicit TfrmUserSettings(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmUserSettings"; }

  web::TIWAppForm* ParentForm = nullptr;
  void IWAppFormRender() override;
  void IWCGJQButton1JQButtonOptionsClick();
  void btnToolBarSaveClick();
  void btnToolBarBackJQButtonOptionsClick();

  web::TIWEdit* ediOldPassword = nullptr;
  web::TIWEdit* ediNewPassword = nullptr;
  web::TIWEdit* ediNewPasswordConfirm = nullptr;
  web::TIWButton* IWCGJQButton1 = nullptr;
  web::TIWEdit* User_Account = nullptr;
  web::TIWEdit* Name_ = nullptr;
  web::TIWEdit* email = nullptr;
  web::TIWComboBox* cboLanguage = nullptr;
  web::TIWButton* btnToolBarSave = nullptr;
  web::TIWButton* btnToolBarBack = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;

 private:
  void LoadUser();
  bool Started = false;
};

}  // namespace kvr
