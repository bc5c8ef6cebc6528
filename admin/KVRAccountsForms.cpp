#include "admin/KVRAccountsForms.h"

#include "admin/formEntitiesQuerySelect.h"
#include "admin/formLogin.h"
#include "admin/formLoginCreateAccount.h"
#include "admin/formLoginPassRecovery.h"
#include "core/ServerController.h"
#include "core/forms/formMain.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

std::string ExtractErrorText(const std::string& AMessage) {
  std::string text;
  text.reserve(AMessage.size());
  for (size_t i = 0; i < AMessage.size(); ++i) {
    if (AMessage[i] == '\r' && i + 1 < AMessage.size() && AMessage[i + 1] == '\n') {
      ++i;
      continue;
    }
    text += AMessage[i];
  }
  for (const char* marker : {"Error Code:", "Exception"}) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text = text.substr(at + std::char_traits<char>::length(marker), 9999);
  }
  return text;
}

void ShowNotifyError(web::TIWNotification& ANoty, const std::string& AText) { ANoty.ShowError(AText); }
void ShowNotifySuccess(web::TIWNotification& ANoty, const std::string& AText) { ANoty.ShowSuccess(AText); }
void ShowNotifyInfo(web::TIWNotification& ANoty, const std::string& AText) { ANoty.ShowInfo(AText); }

std::string LanguageOfChoice(const std::string& ASelected) { return ASelected == "1" ? "en" : "sp"; }

void RegisterAccountsForms(TIWServerController& controller) {
  TfrmMain::LoginFormFactory() = [](web::TIWApplication& app, TfrmMain& main) -> web::TIWAppForm& {
    auto& f = app.CreateForm<TfrmLogin>();
    f.ParentForm = &main;
    f.Show();
    return f;
  };
  TfrmMain::CompanyChoiceFactory() = [](web::TIWApplication& app, TfrmMain&) -> web::TIWAppForm& {
    auto& f = app.CreateForm<TfrmEntitiesQuerySelect>();
    f.Show();
    return f;
  };
  controller.BindPageAddress("LoginCreateAccount.html", [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmLoginCreateAccount>();
  });
  controller.BindPageAddress("LoginPassRecovery.html", [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmLoginPassRecovery>();
  });
}

}  // namespace kvr
