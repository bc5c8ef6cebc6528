#include "admin/formLoginPassRecovery.h"

#include "admin/KVRAccountsForms.h"
#include "admin/formLoginCreateAccount.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

const char* const kPassRecoveryNeutral = "Si la cuenta existe, recibirá un correo con su nuevo password";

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
  try {
    const std::string body =
        KVRJSONObjectOfStrings({{"LanguageCode", LanguageOfChoice(cboLanguage->Selected)}, {"Email", email}});
    TKVRRestReply reply = data->KVRUserSession().RestClient().SendForReply(
        krmPost, "Services/ServiceLogin/LoginPasswordRecover", body, "value");
    // One text whether the e-mail is registered or not, so that the page
    // never tells which ones are; any other failure of the back end is one.
    const bool unknown = reply.Text.find("Email no registrado") != std::string::npos;
    if (reply.Status != 200 && !unknown) {
      ShowNotifyError(*JQNotificationNoty, ExtractErrorText(KVRRestReplyMessage(reply.Text)));
      return;
    }
    CleanFields();
    ShowNotifySuccess(*JQNotificationNoty, kPassRecoveryNeutral);
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmLoginPassRecovery::linkLoginClick() { ReturnToLogin(*this); }

}  // namespace kvr
