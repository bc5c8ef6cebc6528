// The accounts subsystem's forms and their entry points: the sign-in pages,
// the company choice, and the registration of its menu forms.
#pragma once

#include <string>

namespace kvr::web {
class TIWNotification;
}

namespace kvr {

class TIWServerController;

// The short text of an error message to show the user.
std::string ExtractErrorText(const std::string& AMessage);
void ShowNotifyError(web::TIWNotification& ANoty, const std::string& AText);
void ShowNotifySuccess(web::TIWNotification& ANoty, const std::string& AText);
void ShowNotifyInfo(web::TIWNotification& ANoty, const std::string& AText);

// "sp" for the first item of a language list, "en" for the second.
std::string LanguageOfChoice(const std::string& ASelected);

// Registers the login and company choice with the main form's routing, the
// page addresses of account creation and recovery with `controller`, and
// this subsystem's menu forms. Call once at program start.
void RegisterAccountsForms(TIWServerController& controller);

}  // namespace kvr
