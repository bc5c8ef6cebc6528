#include "admin/formUserSettings.h"

#include "admin/KVRAccountsForms.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.IniTexts.h"
#include "core/KVR.Rest.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

TfrmUserSettings::TfrmUserSettings(web::TIWApplication& app) : TfrmAccountsPage(app, "frmUserSettings") {
  Title = "Configuración del Usuario";
  btnToolBarBack = &BackBar([this] { btnToolBarBackJQButtonOptionsClick(); });
  btnToolBarSave = &Add<web::TIWButton>("btnToolBarSave", btnToolBarBack->Parent());
  btnToolBarSave->Caption = "Guardar";
  btnToolBarSave->Icon = "save";
  btnToolBarSave->OnClick = [this] { btnToolBarSaveClick(); };
  auto& tab = Add<web::TIWGroupBox>("tabPassword");
  tab.HeaderCaption = "Configuración del Usuario";
  auto& boxPass = Add<web::TIWGroupBox>("boxPassword", &tab);
  boxPass.HeaderCaption = "Cambiar Password";
  ediOldPassword = &Field(boxPass, "ediOldPassword", "Password Actual");
  ediNewPassword = &Field(boxPass, "ediNewPassword", "Nuevo Password");
  ediNewPasswordConfirm = &Field(boxPass, "ediNewPasswordConfirm", "Confirmar Password");
  for (auto* e : {ediOldPassword, ediNewPassword, ediNewPasswordConfirm}) e->Password = true;
  IWCGJQButton1 = &Add<web::TIWButton>("IWCGJQButton1", &boxPass);
  IWCGJQButton1->Caption = "Cambiar Contraseña";
  IWCGJQButton1->OnClick = [this] { IWCGJQButton1JQButtonOptionsClick(); };
  auto& boxUser = Add<web::TIWGroupBox>("boxUser", &tab);
  boxUser.HeaderCaption = "Cuenta del Usuario";
  User_Account = &Field(boxUser, "User_Account", "Cuenta Usuario");
  Name_ = &Field(boxUser, "Name", "Nombre Completo");
  auto& boxMail = Add<web::TIWGroupBox>("boxEMails", &tab);
  boxMail.HeaderCaption = "EMails";
  email = &Field(boxMail, "email", "EMail");
  for (auto* e : {User_Account, Name_, email}) e->ReadOnly = true;
  auto& boxLang = Add<web::TIWGroupBox>("boxLanguage", &tab);
  boxLang.HeaderCaption = "Idioma";
  cboLanguage = &Add<web::TIWComboBox>("cboLanguage", &boxLang);
  cboLanguage->Items = {{"sp", "Español"}, {"en", "English"}};
  cboLanguage->AllowEmpty = false;
  cboLanguage->Selected = "sp";
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

void TfrmUserSettings::LoadUser() {
  auto* data = Data();
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  TKVRQuery q("qryUser");
  s.OpenDataset(&q,
                "SELECT [User_Account],[Name],[email],[Language_Code],[Activated],[Last_Access],[Id] FROM "
                "*globaldatabase*.[users] WHERE [User_Account]=?",
                "", "", "frmUserSettings", {s.User()});
  if (!q.Active() || q.IsEmpty()) return;
  User_Account->Text = FieldText(q, "User_Account");
  Name_->Text = FieldText(q, "Name");
  email->Text = FieldText(q, "email");
  cboLanguage->Selected = FieldText(q, "Language_Code") == "en" ? "en" : "sp";
}

void TfrmUserSettings::IWAppFormRender() {
  if (Started) return;
  Started = true;
  LoadUser();
}

void TfrmUserSettings::btnToolBarSaveClick() {
  auto* data = Data();
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  const std::string lang = cboLanguage->Selected == "en" ? "en" : "sp";
  TKVRQuery exec("qryUserSave");
  const std::string st = s.ExecuteQuery(&exec, "UPDATE *globaldatabase*.[users] SET [Language_Code]=? WHERE [User_Account]=?",
                                        {lang, s.User()});
  if (st.rfind("OK", 0) != 0)
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(st));
  else
    ShowNotifySuccess(*JQNotificationNoty, GetMessageText(lang, 1));
}

void TfrmUserSettings::IWCGJQButton1JQButtonOptionsClick() {
  auto* data = Data();
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  const std::string lang = cboLanguage->Selected == "en" ? "en" : "sp";
  // Passwords go as typed, and the confirmation is compared as typed.
  if (ediNewPassword->Text != ediNewPasswordConfirm->Text) {
    ShowNotifyError(*JQNotificationNoty, GetMessageText(lang, 18));
    return;
  }
  try {
    const std::string body = KVRJSONObjectOfStrings({{"LanguageCode", lang},
                                                     {"User", s.User()},
                                                     {"OldPassword", ediOldPassword->Text},
                                                     {"NewPassword", ediNewPassword->Text}});
    TKVRRestReply reply =
        s.RestClient().SendForReply(krmPost, "Services/ServiceLogin/LoginChangePassword", body, "Value");
    if (reply.Status != 200) {
      ShowNotifyError(*JQNotificationNoty, ExtractErrorText(reply.Text));
      return;
    }
    for (auto* e : {ediOldPassword, ediNewPassword, ediNewPasswordConfirm}) e->Text.clear();
    ShowNotifySuccess(*JQNotificationNoty, reply.Text);
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmUserSettings::btnToolBarBackJQButtonOptionsClick() { Leave(); }

}  // namespace kvr
