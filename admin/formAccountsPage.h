// What the sign-in, account creation and password recovery pages share: the
// browser session they work in, the card (logo and the page's one title),
// labelled fields, the language choice, links and the trimming of what the
// user typed.
#pragma once

#include <functional>
#include <string>

#include "core/web/AppForm.h"

// The controls the account pages are made of.
namespace kvr::web {
class Component;
class TIWButton;
class TIWComboBox;
class TIWEdit;
class TIWLabel;
class TIWLink;
class TIWNotification;
class TIWRegion;
}  // namespace kvr::web

namespace kvr {

class TIWUserSession;

// Without every leading and trailing character whose code is at most that
// of the blank.
std::string Trimmed(const std::string& s);

// Each page keeps its session alive while it is shown.
class TfrmAccountsPage : public web::TIWAppForm {
 protected:
  TfrmAccountsPage(web::TIWApplication& app, std::string name);

  // The session's data; nullptr in a session without it (a page then does
  // nothing).
  TIWUserSession* Data() const;
  // The card of a sign-in page: region `region` holding the logo and the
  // heading label `heading` captioned `text`; the page's controls go on it.
  web::TIWRegion& LoginCard(const char* region, const char* heading, const char* text);
  // The label ("lbl" + `name` unless named) captioned `label` and the edit
  // `name` after it, on `parent`.
  web::TIWEdit& Field(web::Component& parent, const std::string& name, const std::string& label,
                      const std::string& placeholder = {}, const std::string& labelName = {});
  // "Idioma" and its choice: "0" Spanish (chosen), "1" English.
  web::TIWComboBox& LanguageChoice(web::Component& parent);
  // A link of a card.
  web::TIWLabel& Link(web::Component& parent, const char* name, const char* caption, std::function<void()> onClick);
  // A real link to the page address `url` (relative to the start's), which
  // opens that page in the same session.
  web::TIWLink& PageLink(web::Component& parent, const char* name, const char* caption, const char* url);
};

}  // namespace kvr
