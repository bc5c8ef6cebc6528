#include "admin/formLogin.h"

#include <algorithm>
#include <string>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRSessionSecret.h"
#include "core/foundation/KVR.LoginThrottle.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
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
  // Past a few failures of this account or from this address the attempt
  // is held back: the user is told at once how long to wait; only the short
  // wait behind another attempt under way is waited for, without a worker.
  TKVRLoginThrottle::Attempt attempt;
  if (auto* throttle = data->Services().SignInThrottle()) {
    std::chrono::milliseconds wait{0};
    attempt = throttle->Admit(user, App().ClientAddress(), wait);
    if (wait > TKVRLoginThrottle::kQueueWait) {
      const long long seconds = std::max<long long>(1, (wait.count() + 998) / 1000);
      ShowNotifyError(*JQNotificationNoty,
                      "Demasiados intentos fallidos; espere " + std::to_string(seconds) + " segundos");
      return;
    }
    if (wait.count() > 0) throw web::RetryLater(wait);
  }
  try {
    const std::string pin = s.KVRServerController ? s.KVRServerController->UserMasterPIN : std::string();
    const std::string reply = s.RestClient().Send(
        krmPost, "Auth/AuthTokens/TokenCreate", KVRTokenRequestBody("UserFrontEnd", pin, user, pass, "", ""), "value");
    if (reply.find("Unauthorized") != std::string::npos) {
      attempt.Failed();
      ShowNotifyError(*JQNotificationNoty, "Usuario/password no valido");
      return;
    }
    if (!s.SetJWTToken(reply)) throw std::runtime_error("Error: token no valido");
    attempt.Succeeded();
    WipeSessionSecret(data->PassEncrypt);
    data->PassEncrypt = SealSessionSecret(pass);
    CleanFields();
    App().SignedIn();
    // A new id for the signed-in session: one known before cannot follow it.
    App().RenewId();
    Release();
  } catch (const std::exception& e) {
    CleanFields();
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmLogin::linkCreateAccountClick() { App().GoToURL(App().Controller().Settings.URLBase + kCreateAccountPage); }

void TfrmLogin::linkPasswordRecoveryClick() { App().GoToURL(App().Controller().Settings.URLBase + kPassRecoveryPage); }

}  // namespace kvr
