#include "admin/formLoginPassRecovery.h"

#include "admin/KVRAccountsForms.h"
#include "admin/formLoginCreateAccount.h"
#include "core/KVR.Rest.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

TfrmLoginPassRecovery::TfrmLoginPassRecovery(web::TIWApplication& app)
    : web::TIWAppForm(app, "frmLoginPassRecovery") {
  // One title: the card's heading.
  auto& card = Add<web::TIWRegion>("regionPassRecovery");
  card.Css = "kvr-login-card card shadow-sm mx-auto mt-5 p-4";
  auto& logo = Add<web::TIWImage>("imgLogo", &card);
  logo.ImageFile = "files/Logo-Sarvik-192x63.png";
  logo.AltText = "Sarvik";
  auto& head = Add<web::TIWLabel>("lblPassRecovery", &card);
  head.Caption = "Recuperar su cuenta";
  head.HeadingLevel = 1;
  head.Css = "kvr-title my-3";
  Add<web::TIWLabel>("lblLanguage", &card).Caption = "Idioma";
  cboLanguage = &Add<web::TIWComboBox>("cboLanguage", &card);
  cboLanguage->Items = {{"0", "Español - Spanish"}, {"1", "Ingles - English"}};
  cboLanguage->Selected = "0";
  cboLanguage->AllowEmpty = false;
  Add<web::TIWLabel>("lblEmail", &card).Caption = "Email";
  ediEmail = &Add<web::TIWEdit>("ediEmail", &card);
  ediEmail->Placeholder = "email";
  btnPassRecovery = &Add<web::TIWButton>("btnPassRecovery", &card);
  btnPassRecovery->Caption = "Recuperar cuenta";
  btnPassRecovery->Css = "btn-primary w-100 my-3";
  btnPassRecovery->Default = true;
  btnPassRecovery->OnClick = [this] { btnPassRecoveryJQButtonOptionsClick(); };
  linkLogin = &Add<web::TIWLabel>("linkLogin", &card);
  linkLogin->Caption = "Ingresar al sistema";
  linkLogin->Css = "link-primary d-block";
  linkLogin->OnClick = [this] { linkLoginClick(); };
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

void TfrmLoginPassRecovery::CleanFields() { ediEmail->Text.clear(); }

void TfrmLoginPassRecovery::btnPassRecoveryJQButtonOptionsClick() {
  auto* data = dynamic_cast<TIWUserSession*>(App().Data());
  if (data == nullptr) return;
  std::string email = ediEmail->Text;
  const size_t b = email.find_first_not_of(" \t\r\n");
  email = b == std::string::npos ? std::string() : email.substr(b, email.find_last_not_of(" \t\r\n") - b + 1);
  try {
    const std::string body =
        KVRJSONObjectOfStrings({{"LanguageCode", LanguageOfChoice(cboLanguage->Selected)}, {"Email", email}});
    TKVRRestReply reply = data->KVRUserSession().RestClient().SendForReply(
        krmPost, "Services/ServiceLogin/LoginPasswordRecover", body, "value");
    if (reply.Text.find("Email no registrado") != std::string::npos) {
      ShowNotifyError(*JQNotificationNoty, "Email no registrado");
      return;
    }
    if (reply.Status != 200) {
      ShowNotifyError(*JQNotificationNoty, ExtractErrorText(KVRRestReplyMessage(reply.Text)));
      return;
    }
    CleanFields();
    ShowNotifySuccess(*JQNotificationNoty, reply.Text);
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmLoginPassRecovery::linkLoginClick() { ReturnToLogin(*this); }

}  // namespace kvr
