#include "admin/formLoginCreateAccount.h"

#include "admin/KVRAccountsForms.h"
#include "core/KVR.IniTexts.h"
#include "core/KVR.Rest.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

namespace {
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

web::TIWEdit& Field(web::TIWAppForm& f, web::Component& card, const char* name, const char* label,
                    const char* placeholder) {
  f.Add<web::TIWLabel>(std::string("lbl") + name, &card).Caption = label;
  auto& e = f.Add<web::TIWEdit>(name, &card);
  e.Placeholder = placeholder;
  return e;
}
}  // namespace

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
    : web::TIWAppForm(app, "frmLoginCreateAccount") {
  // One title: the card's heading.
  auto& card = Add<web::TIWRegion>("regionCreateAccount");
  card.Css = "kvr-login-card card shadow-sm mx-auto mt-5 p-4";
  auto& logo = Add<web::TIWImage>("imgLogo", &card);
  logo.ImageFile = "files/Logo-Sarvik-192x63.png";
  logo.AltText = "Sarvik";
  auto& head = Add<web::TIWLabel>("lblCreateAccount", &card);
  head.Caption = "Crear nueva cuenta";
  head.HeadingLevel = 1;
  head.Css = "kvr-title my-3";
  Add<web::TIWLabel>("lblLanguage", &card).Caption = "Idioma";
  cboLanguage = &Add<web::TIWComboBox>("cboLanguage", &card);
  cboLanguage->Items = {{"0", "Español - Spanish"}, {"1", "Ingles - English"}};
  cboLanguage->Selected = "0";
  cboLanguage->AllowEmpty = false;
  ediNewUser = &Field(*this, card, "ediNewUser", "Usuario", "usuario");
  ediNewEmail = &Field(*this, card, "ediNewEmail", "Email", "email");
  ediNewPassword = &Field(*this, card, "ediNewPassword", "Password", "password");
  ediNewPassword->Password = true;
  ediNewPasswordConfirm = &Field(*this, card, "ediNewPasswordConfirm", "Confirma password", "confirma password");
  ediNewPasswordConfirm->Password = true;
  ediFullName = &Field(*this, card, "ediFullName", "Nombre completo", "nombre completo");
  btnCreateAccount = &Add<web::TIWButton>("btnCreateAccount", &card);
  btnCreateAccount->Caption = "Crear nueva cuenta";
  btnCreateAccount->Css = "btn-primary w-100 my-3";
  btnCreateAccount->Default = true;
  btnCreateAccount->OnClick = [this] { btnCreateAccountJQButtonOptionsClick(); };
  linkLogin = &Add<web::TIWLabel>("linkLogin", &card);
  linkLogin->Caption = "Ingresar al sistema";
  linkLogin->Css = "link-primary d-block";
  linkLogin->OnClick = [this] { linkLoginClick(); };
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

void TfrmLoginCreateAccount::btnCreateAccountJQButtonOptionsClick() {
  auto* data = dynamic_cast<TIWUserSession*>(App().Data());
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
    ShowNotifySuccess(*JQNotificationNoty, reply.Text);
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmLoginCreateAccount::linkLoginClick() { ReturnToLogin(*this); }

}  // namespace kvr
