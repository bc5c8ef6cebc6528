// The accounts subsystem's forms and their entry points: the sign-in pages,
// the company choice, and the registration of its menu forms.
#pragma once

#include <string>

#include "core/forms/KVR.Notify.h"

namespace kvr {

class TIWServerController;

// The addresses of the account creation and recovery pages, under the URL base.
inline constexpr const char* kCreateAccountPage = "LoginCreateAccount.html";
inline constexpr const char* kPassRecoveryPage = "LoginPassRecovery.html";

// "sp" for the first item of a language list, "en" for the second.
std::string LanguageOfChoice(const std::string& ASelected);

// Registers the login and company choice with the main form's routing, the
// page addresses of account creation and recovery with `controller`, and
// this subsystem's menu forms. Call once at program start.
void RegisterAccountsForms(TIWServerController& controller);
// The menu forms alone (the user's settings, the tenant PIN): they need no
// server, so the program's list registers them also where it has none.
void RegisterAccountsMenuForms();

}  // namespace kvr
