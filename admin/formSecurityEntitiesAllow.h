// Entity access: installs a share-access token an administrator of a tenant
// handed the user, after checking its signature, expiry, type and group PIN.
// The company choice opens it for a new row of the user's tenants.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmSecurityEntitiesAllow : public TfrmTemplateEdit3 {
 public:
  explicit TfrmSecurityEntitiesAllow(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSecurityEntitiesAllow"; }

  void IWAppFormRender() override;
  // Checks and installs the token; answers the text it showed (empty when
  // the token text was empty and nothing was done).
  std::string InstallUserEntity(const std::string& AToken);
  void btnInstallJQButtonOptionsClick();
  void btnPastePINJQButtonOptionsClick();

  web::TIWTabPage& tabPIN;
  web::TIWMemo& memTokenAcces;
  web::TIWButton& btnPastePIN;
  web::TIWButton& btnInstall;
  web::TIWNotification& IWCGJQNotification1;

 protected:
  // The install writes the rows itself: the empty row the form was opened
  // for is dropped, not saved.
  void btnToolBarBackJQButtonOptionsClick() override;
};

}  // namespace kvr
