/*
 * Shows browser notices through one shared helper and shortens error and status texts for display.
 * The extraction and the status cuts are plain string functions that show nothing themselves; the
 * caller passes their result on. A text for a notice stays unescaped, while one for a page is
 * escaped here.
 */
#include "core/forms/KVR.Notify.h"

#include "core/foundation/KVR.TextEncoding.h"
#include "core/web/AppForm.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

void ShowNotify(web::TIWNotification& n, const std::string& text, web::NotifyKind kind) {
  // One notification of the control at a time: its notice still pending
  // goes before the new one; other controls' notices stay.
  n.Owner().App().DropNotifications(n.NotifySource());
  switch (kind) {
    case web::NotifyKind::Error: n.ShowError(text); break;
    case web::NotifyKind::Success: n.ShowSuccess(text); break;
    case web::NotifyKind::Information: n.ShowInfo(text); break;
  }
}

// Counted in characters, never splitting a UTF-8 sequence.
std::string FirstChars(const std::string& s, std::size_t count) {
  // i counts bytes and n characters: "né" with a count of 2 takes three bytes. A shorter text
  // comes back whole.
  std::size_t i = 0, n = 0;
  while (i < s.size() && n < count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return s.substr(0, i);
}

void CutAfter(std::string& s, const std::string& marker) {
  auto p = s.find(marker);
  // Without the marker the text stays as it is, with no length limit either.
  if (p != std::string::npos) s = FirstChars(s.substr(p + marker.size()), 9999);
}

}  // namespace

void ShowNotifyError(web::TIWNotification& n, const std::string& t) { ShowNotify(n, t, web::NotifyKind::Error); }
void ShowNotifySuccess(web::TIWNotification& n, const std::string& t) { ShowNotify(n, t, web::NotifyKind::Success); }
void ShowNotifyInfo(web::TIWNotification& n, const std::string& t) { ShowNotify(n, t, web::NotifyKind::Information); }

std::string ExtractErrorText(const std::string& Message) {
  std::string s;
  s.reserve(Message.size());
  for (std::size_t i = 0; i < Message.size(); ++i) {
    // Only the pair is dropped; a single CR or LF stays.
    if (Message[i] == '\r' && i + 1 < Message.size() && Message[i + 1] == '\n') {
      ++i;
      continue;
    }
    s += Message[i];
  }
  CutAfter(s, "Error Code:");
  // Works on what the first cut left: "Error Code: 5 Exception: no table" becomes " 5 Exception:
  // no table" and then ": no table".
  CutAfter(s, "Exception");
  return s;
}

// Without " SQL:" find returns npos and substr keeps the whole text.
std::string StatusTextForNotice(const std::string& status) { return status.substr(0, status.find(" SQL:")); }

std::string StatusTextForPage(const std::string& status) {
  return HtmlEscape(StatusTextForNotice(status));
}

}  // namespace kvr
