// Browser notifications of the account and company-access forms, and the
// short text they show for a caught back-end error.
#pragma once

#include <string>

namespace kvr {
namespace web {
class TIWNotification;
}

// Each replaces the notification the control shows at the moment.
void ShowNotifyError(web::TIWNotification& Notification, const std::string& Text);
void ShowNotifySuccess(web::TIWNotification& Notification, const std::string& Text);
void ShowNotifyInfo(web::TIWNotification& Notification, const std::string& Text);

// CR LF pairs removed, then only what follows the first "Error Code:" and
// then the first "Exception" (each cut at most 9999 characters).
std::string ExtractErrorText(const std::string& Message);

// A data layer's status text fit for a page: cut before " SQL:" (the
// statement stays in the logs) and HTML-escaped.
std::string StatusTextForPage(const std::string& status);
// The same cut for a notice or an alert, whose text the web layer escapes
// itself.
std::string StatusTextForNotice(const std::string& status);

}  // namespace kvr
