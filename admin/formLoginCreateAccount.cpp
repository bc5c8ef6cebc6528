#include "admin/formLoginCreateAccount.h"

#include "admin/KVRAccountsForms.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

void ReturnToLogin(web::TIWAppForm& APage) {
  web::TIWApplication& app = APage.App();
  APage.Release();
  // A session opened on the page's address has no main form below it yet;
  // one that came from its sign-in goes back to what it showed.
  if (!app.ActiveForm())
    if (web::TIWAppForm* main = app.Controller().IWServerControllerBaseGetMainForm(app)) main->Show();
  // The browser shows the start's address again, not the page's.
  app.ReplaceAddress(app.Controller().Settings.URLBase);
}

TfrmLoginCreateAccount::TfrmLoginCreateAccount(web::TIWApplication& app)
    : TfrmAccountsPage(app, "frmLoginCreateAccount") {
  auto& card = LoginCard("regionCreateAccount", "lblCreateAccount", "Crear nueva cuenta");
  cboLanguage = &LanguageChoice(card);
  ediNewUser = &Field(card, "ediNewUser", "Usuario", "usuario");
  ediNewEmail = &Field(card, "ediNewEmail", "Email", "email");
  ediNewPassword = &Field(card, "ediNewPassword", "Password", "password");
  ediNewPassword->Password = true;
  ediNewPasswordConfirm = &Field(card, "ediNewPasswordConfirm", "Confirma password", "confirma password");
  ediNewPasswordConfirm->Password = true;
  ediFullName = &Field(card, "ediFullName", "Nombre completo", "nombre completo");
  btnCreateAccount = &Add<web::TIWButton>("btnCreateAccount", &card);
  btnCreateAccount->Caption = "Crear nueva cuenta";
  btnCreateAccount->Css = "btn-primary w-100 my-3";
  btnCreateAccount->Default = true;
  btnCreateAccount->OnClick = [this] { btnCreateAccountJQButtonOptionsClick(); };
  linkLogin = &Link(card, "linkLogin", "Ingresar al sistema", [this] { linkLoginClick(); });
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

void TfrmLoginCreateAccount::btnCreateAccountJQButtonOptionsClick() {
  auto* data = Data();
  if (data == nullptr) return;
  const std::string lang = LanguageOfChoice(cboLanguage->Selected);
  // The password goes as typed, and is compared as typed with its confirmation.
  if (ediNewPassword->Text != ediNewPasswordConfirm->Text) {
    ShowNotifyError(*JQNotificationNoty, GetMessageText(lang, 18));
    return;
  }
  try {
    const std::string body = KVRJSONObjectOfStrings({{"LanguageCode", lang},
                                                     {"User", Trimmed(ediNewUser->Text)},
                                                     {"Password", ediNewPassword->Text},
                                                     {"FullName", Trimmed(ediFullName->Text)},
                                                     {"Email", Trimmed(ediNewEmail->Text)}});
    TKVRRestReply reply =
        data->KVRUserSession().RestClient().SendForReply(krmPost, "Services/ServiceLogin/LoginUserCreate", body, "value");
    // The back end's refusal shows its message, not its envelope.
    if (reply.Status != 200) {
      ShowNotifyError(*JQNotificationNoty, ExtractErrorText(KVRRestReplyMessage(reply.Text)));
      return;
    }
    for (auto* e : {ediNewUser, ediNewEmail, ediNewPassword, ediNewPasswordConfirm, ediFullName}) e->Text.clear();
    // The new account signs in next: the sign-in shows the reply, and a
    // reload shows the sign-in, not this page again.
    ShowNotifySuccess(*JQNotificationNoty, reply.Text);
    ReturnToLogin(*this);
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmLoginCreateAccount::linkLoginClick() { ReturnToLogin(*this); }

}  // namespace kvr
