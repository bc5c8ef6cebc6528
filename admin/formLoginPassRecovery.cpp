#include "admin/formLoginPassRecovery.h"

#include <stdexcept>

#include "admin/KVRAccountsForms.h"
#include "admin/formLoginCreateAccount.h"
#include "core/foundation/KVR.RecoveryThrottle.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

const char* const kPassRecoveryNeutral = "Si la cuenta existe, recibirá un correo con su nuevo password";
const char* const kPassRecoveryUnavailable = "Error: el servicio de cuentas no está disponible; intente más tarde";

TfrmLoginPassRecovery::TfrmLoginPassRecovery(web::TIWApplication& app)
    : TfrmAccountsPage(app, "frmLoginPassRecovery") {
  auto& card = LoginCard("regionPassRecovery", "lblPassRecovery", "Recuperar su cuenta");
  cboLanguage = &LanguageChoice(card);
  ediEmail = &Field(card, "ediEmail", "Email", "email", "lblEmail");
  btnPassRecovery = &Add<web::TIWButton>("btnPassRecovery", &card);
  btnPassRecovery->Caption = "Recuperar cuenta";
  btnPassRecovery->Css = "btn-primary w-100 my-3";
  btnPassRecovery->Default = true;
  btnPassRecovery->OnClick = [this] { btnPassRecoveryJQButtonOptionsClick(); };
  linkLogin = &Link(card, "linkLogin", "Ingresar al sistema", [this] { linkLoginClick(); });
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

void TfrmLoginPassRecovery::CleanFields() { ediEmail->Text.clear(); }

void TfrmLoginPassRecovery::btnPassRecoveryJQButtonOptionsClick() {
  auto* data = Data();
  if (data == nullptr) return;
  const std::string email = Trimmed(ediEmail->Text);
  TKVRRestClient& client = data->KVRUserSession().RestClient();
  // Without a token the back end refuses every recovery alike: said at
  // once, whatever was typed.
  if (client.BearerToken().empty()) {
    ShowNotifyError(*JQNotificationNoty, kPassRecoveryUnavailable);
    return;
  }
  // The answer is the same text, at once, for a registered e-mail, an
  // unknown one and one held back: the back end is reached after it, on
  // another worker, so that not even the time tells them apart. A recovery
  // held back (the e-mail's within its window, or too many from this
  // address) reaches nothing.
  TKVRSessionServices& services = data->Services();
  TKVRRecoveryThrottle* throttle = services.PassRecoveryThrottle();
  if (!email.empty() && (throttle == nullptr || throttle->Admit(email, App().ClientAddress()))) {
    const std::string body =
        KVRJSONObjectOfStrings({{"LanguageCode", LanguageOfChoice(cboLanguage->Selected)}, {"Email", email}});
    services.RunDetached("btnPassRecoveryJQButtonOptionsClick",
                         [host = client.Host(), token = client.BearerToken(), body] {
                           TKVRRestClient detached;
                           detached.SetHost(host);
                           detached.SetBearerToken(token);
                           const TKVRRestReply reply = detached.SendForReply(
                               krmPost, "Services/ServiceLogin/LoginPasswordRecover", body, "value");
                           if (reply.Status != 200)
                             throw std::runtime_error(ExtractErrorText(KVRRestReplyMessage(reply.Text)));
                         });
  }
  CleanFields();
  ShowNotifySuccess(*JQNotificationNoty, kPassRecoveryNeutral);
}

void TfrmLoginPassRecovery::linkLoginClick() { ReturnToLogin(*this); }

}  // namespace kvr
