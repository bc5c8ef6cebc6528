// One user account of the global database, for super users. Passwords are
// not the front end's: the password box stays without action.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmKVRStoreUsersEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmKVRStoreUsersEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmKVRStoreUsersEdit"; }

  web::TIWEdit& ediNewPassword;
  web::TIWButton& btnChangePass;

 protected:
  bool FormAccessAllowed() const override;
  // No action: the back end changes passwords.
  void btnChangePassClick() {}

 private:
  // The user's tab; answers its password box.
  web::TIWGroupBox& MakeUserTab();
};

}  // namespace kvr
