/*
 * Keeps two separate paths on one page. The user's row, language included, is bound to the base
 * form's dataset and goes through its Post button, while the three password edits are bound to no
 * field and go to the back end by a button of their own. The language combo serves both: its
 * stored value becomes the interface language, and its current value picks the language of the
 * password messages. The constructor builds the components, and the first render after the edit
 * component has started sets up the toolbar once.
 */
#include "admin/formUserSettings.h"

#include "admin/KVRAccountsForms.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMain.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

// Returns the new box so that it can be passed straight on as the parent of its first edit; later
// edits find it again by this name.
web::TIWGroupBox& Box(TfrmTemplateEdit3& f, web::Component& tab, const char* name, const char* caption) {
  auto& b = f.Add<web::TIWGroupBox>(name, &tab);
  b.HeaderCaption = caption;
  return b;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here.
// ediOldPassword creates boxPassword and User_Account creates boxUser, and the members after them
// look those boxes up by name, so a declaration moved ahead of its box's creator would look the
// box up too early.
TfrmUserSettings::TfrmUserSettings(web::TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmUserSettings"),
      tabPassword(AddTab("tabPassword", "Configuración del Usuario", true)),
      ediOldPassword(AddEdit(Box(*this, tabPassword, "boxPassword", "Cambiar Password"), "ediOldPassword",
                             "Password Actual")),
      ediNewPassword(AddEdit(*FindComponent("boxPassword"), "ediNewPassword", "Nuevo Password")),
      ediNewPasswordConfirm(AddEdit(*FindComponent("boxPassword"), "ediNewPasswordConfirm", "Confirmar Password")),
      IWCGJQButton1(Add<web::TIWButton>("IWCGJQButton1", FindComponent("boxPassword"))),
      User_Account(BindText(Box(*this, tabPassword, "boxUser", "Cuenta del Usuario"), "User_Account",
                            "User_Account", "Cuenta Usuario")),
      Name_(BindText(*FindComponent("boxUser"), "Name", "Name", "Nombre Completo")),
      email(BindText(Box(*this, tabPassword, "boxEMails", "EMails"), "email", "email", "EMail")),
      cboLanguage(BindCombo(Box(*this, tabPassword, "boxLanguage", "Idioma"), "cboLanguage", "Language_Code",
                            "Idioma", {{"sp", "Español"}, {"en", "English"}})) {
  // The user's own row of the global users, by the id of his token: his
  // account name, which may hold any character, never enters the statement.
  KVRFormEdit.MasterSQL.SetText(
      "SELECT [User_Account],[Name],[email],[Language_Code],[Activated],[Last_Access],[Id] "
      "FROM *globaldatabase*.[users] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*user*'");
  for (auto* e : {&ediOldPassword, &ediNewPassword, &ediNewPasswordConfirm}) e->Password = true;
  IWCGJQButton1.Caption = "Cambiar Contraseña";
  IWCGJQButton1.OnClick = [this] { IWCGJQButton1JQButtonOptionsClick(); };
  cboLanguage.AllowEmpty = false;
}

// While the edit component has not started, this returns before FStarted is set, so a later render
// tries again; once set, the setup is not repeated.
void TfrmUserSettings::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (FStarted || !KVRFormEdit.Started()) return;
  FStarted = true;
  tabsPager.ShowPage(tabPassword);
  for (auto* b : {&btnToolBarDelete, &btnToolBarApprove, &btnToolBarCancel, &btnToolBarCloneMainRecord})
    b->Enabled = false;
  tabAttachments.Visible = false;
  btnToolBarPost.Enabled = true;
}

// The base save runs first, and the language is then read from the dataset, not from the combo. A
// null field passes an empty string.
void TfrmUserSettings::btnToolBarPostJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // What was stored is what the next pages speak.
  if (TField* f = dataset1.FindField("Language_Code"); f && dataset1.Active())
    ApplyUserLanguage(App(), f->IsNull() ? std::string() : f->AsString());
}

void TfrmUserSettings::IWCGJQButton1JQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // A value other than "en" falls back to "sp". The choice counts here even before it is saved.
  const std::string lang = cboLanguage.Value() == "en" ? "en" : "sp";
  // Passwords go as typed, and the confirmation is compared as typed.
  if (ediNewPassword.Text != ediNewPasswordConfirm.Text) {
    ShowNotifyError(JQNotificationNoty, GetMessageText(lang, 18));
    return;
  }
  try {
    // The account is the session's, not the text of the User_Account edit.
    const std::string body = KVRJSONObjectOfStrings({{"LanguageCode", lang},
                                                     {"User", s.User()},
                                                     {"OldPassword", ediOldPassword.Text},
                                                     {"NewPassword", ediNewPassword.Text}});
    TKVRRestReply reply =
        s.RestClient().SendForReply(krmPost, "Services/ServiceLogin/LoginChangePassword", body, "Value");
    // The back end's refusal shows its message, not its envelope.
    if (reply.Status != 200) {
      ShowNotifyError(JQNotificationNoty, ExtractErrorText(KVRRestReplyMessage(reply.Text)));
      return;
    }
    // Reached after a success only: a mismatch or a refusal leaves the typed text in place.
    for (auto* e : {&ediOldPassword, &ediNewPassword, &ediNewPasswordConfirm}) e->Text.clear();
    ShowNotifySuccess(JQNotificationNoty, reply.Text);
  } catch (const std::exception& e) {
    ShowNotifyError(JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

}  // namespace kvr
