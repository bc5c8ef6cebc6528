#include "admin/formLogin.h"

#include "admin/KVRAccountsForms.h"
#include "admin/KVRSessionSecret.h"
#include "core/KVR.Rest.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

TfrmLogin::TfrmLogin(web::TIWApplication& app)
    : TfrmAccountsPage(app, "frmLogin"), LKVRLanguage(std::make_unique<TKVRIWLanguage>()) {
  auto& card = LoginCard("regionLogin", "lblLogin", "Ingresar al sistema");
  lblLogin = static_cast<web::TIWLabel*>(FindComponent("lblLogin"));
  ediLoginName = &Field(card, "ediLoginName", "Usuario", "usuario", "lblLoginName");
  ediLoginName->Hint = "Usuario";
  ediPass = &Field(card, "ediPass", "Password", "password", "lblPass");
  ediPass->Password = true;
  btnLogin = &Add<web::TIWButton>("btnLogin", &card);
  btnLogin->Caption = "Ingresar";
  btnLogin->Icon = "box-arrow-in-right";
  btnLogin->Css = "btn-primary w-100 my-3";
  btnLogin->Default = true;  // Enter in either edit signs in
  btnLogin->OnClick = [this] { btnLoginJQButtonOptionsClick(); };
  // Real links: the browser goes to the page's address in this session.
  linkCreateAccount = &PageLink(card, "linkCreateAccount", "Crear nueva cuenta", kCreateAccountPage);
  linkPasswordRecovery = &PageLink(card, "linkPasswordRecovery", "Recuperar password", kPassRecoveryPage);
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::IWAppFormRender() {
  if (LStarted) return;
  if (auto* data = Data()) {
    LKVRLanguage->KVRUserSession = &data->KVRUserSession();
    LKVRLanguage->ParentMode = 2;
    LKVRLanguage->ChangeLanguage(*this);
  }
  LStarted = true;
}

void TfrmLogin::CleanFields() {
  ediLoginName->Text.clear();
  ediPass->Text.clear();
}

void TfrmLogin::btnLoginJQButtonOptionsClick() {
  auto* data = Data();
  if (data == nullptr) return;
  const std::string user = Trimmed(ediLoginName->Text);
  const std::string pass = ediPass->Text;
  if (user.empty() || Trimmed(pass).empty()) return;
  TKVRUserSession& s = data->KVRUserSession();
  try {
    const std::string pin = s.KVRServerController ? s.KVRServerController->UserMasterPIN : std::string();
    const std::string reply = s.RestClient().Send(
        krmPost, "Auth/AuthTokens/TokenCreate", KVRTokenRequestBody("UserFrontEnd", pin, user, pass, "", ""), "value");
    if (reply.find("Unauthorized") != std::string::npos) {
      ShowNotifyError(*JQNotificationNoty, "Usuario/password no valido");
      return;
    }
    if (!s.SetJWTToken(reply)) throw std::runtime_error("Error: token no valido");
    WipeSessionSecret(data->PassEncrypt);
    data->PassEncrypt = SealSessionSecret(pass);
    CleanFields();
    App().SessionTimeOut = 60;
    Release();
  } catch (const std::exception& e) {
    CleanFields();
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmLogin::linkCreateAccountClick() { App().GoToURL(App().Controller().Settings.URLBase + kCreateAccountPage); }

void TfrmLogin::linkPasswordRecoveryClick() { App().GoToURL(App().Controller().Settings.URLBase + kPassRecoveryPage); }

}  // namespace kvr
