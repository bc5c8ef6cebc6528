// Entity access: installs a share-access token an administrator of a tenant
// handed the user, after checking its signature, expiry, type and group PIN.
#pragma once

#include <string>

#include "admin/formAccountsPage.h"

namespace kvr {

class TfrmSecurityEntitiesAllow : public TfrmAccountsPage {
 public:
  explicit TfrmSecurityEntitiesAllow(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSecurityEntitiesAllow"; }

  // Checks and installs the token; answers the text it showed (empty when
  // the token text was empty and nothing was done).
  std::string InstallUserEntity(const std::string& AToken);
  void btnInstallJQButtonOptionsClick();
  void btnPastePINJQButtonOptionsClick();
  void btnToolBarBackJQButtonOptionsClick();

  web::TIWMemo* memTokenAcces = nullptr;
  web::TIWButton* btnPastePIN = nullptr;
  web::TIWButton* btnInstall = nullptr;
  web::TIWButton* btnToolBarBack = nullptr;
  web::TIWNotification* IWCGJQNotification1 = nullptr;
};

}  // namespace kvr
