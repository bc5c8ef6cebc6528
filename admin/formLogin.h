// The sign-in page: the back end checks the user and password and issues the
// user token whose claims become the session's user.
#pragma once

#include <memory>
#include <string>

#include "admin/formAccountsPage.h"

namespace kvr {

class TKVRIWLanguage;

class TfrmLogin : public TfrmAccountsPage {
 public:
  explicit TfrmLogin(web::TIWApplication& app);
  ~TfrmLogin() override;
  std::string ClassName() const override { return "TfrmLogin"; }

  web::TIWAppForm* ParentForm = nullptr;
  void IWAppFormRender() override;
  void btnLoginJQButtonOptionsClick();
  void linkCreateAccountClick();
  void linkPasswordRecoveryClick();

  web::TIWEdit* ediLoginName = nullptr;
  web::TIWEdit* ediPass = nullptr;
  web::TIWButton* btnLogin = nullptr;
  web::TIWLabel* lblLogin = nullptr;
  // Links to the two pages' own addresses.
  web::TIWLink* linkCreateAccount = nullptr;
  web::TIWLink* linkPasswordRecovery = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;

 private:
  void CleanFields();
  bool LStarted = false;
  std::unique_ptr<TKVRIWLanguage> LKVRLanguage;
};

}  // namespace kvr
