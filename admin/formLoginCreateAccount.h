// The page that asks the back end to create an account.
#pragma once

#include <string>

#include "admin/formAccountsPage.h"

namespace kvr {

class TfrmLoginCreateAccount : public TfrmAccountsPage {
 public:
  explicit TfrmLoginCreateAccount(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmLoginCreateAccount"; }

  void btnCreateAccountJQButtonOptionsClick();
  void linkLoginClick();

  web::TIWComboBox* cboLanguage = nullptr;
  web::TIWEdit* ediNewUser = nullptr;
  web::TIWEdit* ediNewEmail = nullptr;
  web::TIWEdit* ediNewPassword = nullptr;
  web::TIWEdit* ediNewPasswordConfirm = nullptr;
  web::TIWEdit* ediFullName = nullptr;
  web::TIWButton* btnCreateAccount = nullptr;
  web::TIWLabel* linkLogin = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;
};

// Back to the sign-in from a page opened by its own address: the page's form
// goes and the session's main form routes to the login.
void ReturnToLogin(web::TIWAppForm& APage);

}  // namespace kvr
