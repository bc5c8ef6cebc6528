/*
 * Shows one user account for editing, with the template's bound inputs writing straight to the
 * columns of the users row. The whole tab is built while the members are still being initialised,
 * because the two public references need a parent group to live in.
 */
#include "admin/formKVRStoreUsersEdit.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

// Runs inside the constructor's initialiser list, after the base class but before this class's own
// members exist, so it must not touch ediNewPassword or btnChangePass.
TIWGroupBox& TfrmKVRStoreUsersEdit::MakeUserTab() {
  auto& tab = AddTab("tabUser", "Usuario", true);
  auto& user = AddGroup(tab, "grpSystemUser", "System User");
  BindEdit(user, "ediEmail", "email", "eMail").MaxLength = 200;
  BindEdit(user, "ediName", "Name", "Name").MaxLength = 150;
  BindEdit(user, "ediUser_Account", "User_Account", "User Account").MaxLength = 100;
  BindCheckBox(user, "chkActivated", "Activated", "Activated");
  BindText(user, "txtLast_Access", "Last_Access", "Last Access");
  BindCheckBox(AddGroup(tab, "grpSuperUser", "System User"), "chkSuper_User", "Super_User",
               "Super User");
  return AddGroup(tab, "grpChangePassword", "Change Password");
}

TfrmKVRStoreUsersEdit::TfrmKVRStoreUsersEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmKVRStoreUsersEdit"),
      ediNewPassword(AddEdit(MakeUserTab(), "ediNewPassword", "New Password")),
      btnChangePass(Add<TIWButton>("btnChangePass", ediNewPassword.Parent())) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *globaldatabase*.[users] WHERE [Id]='*currentid*'");
  // Never sent, kept or logged: the box takes nothing and shows nothing.
  ediNewPassword.Password = true;
  // A disabled box keeps no text a browser sends for it, and a click on the disabled button is
  // answered with 403.
  ediNewPassword.Enabled = false;
  btnChangePass.Caption = "Change Password";
  btnChangePass.Enabled = false;
}

bool TfrmKVRStoreUsersEdit::FormAccessAllowed() const {
  return KVRUserSession && KVRUserSession->IsSuperUser();
}

}  // namespace kvr
