// The page that asks the back end to mail a new password.
#pragma once

#include <string>

#include "admin/formAccountsPage.h"

namespace kvr {

// What a recovery answers whether the e-mail is registered or not.
extern const char* const kPassRecoveryNeutral;
// What it answers when the session holds no token for the back end.
extern const char* const kPassRecoveryUnavailable;

class TfrmLoginPassRecovery : public TfrmAccountsPage {
 public:
  explicit TfrmLoginPassRecovery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmLoginPassRecovery"; }

  void btnPassRecoveryJQButtonOptionsClick();
  void linkLoginClick();

  web::TIWComboBox* cboLanguage = nullptr;
  web::TIWEdit* ediEmail = nullptr;
  web::TIWButton* btnPassRecovery = nullptr;
  web::TIWLabel* linkLogin = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;

 private:
  void CleanFields();
};

}  // namespace kvr
