// What the account and company-access pages share: the browser session they
// work in, the one sign-in card of the sign-in pages (logo and heading),
// labelled fields, the language choice, links, the back bar of the pages
// the menu opens, and the trimming of what the user typed.
#pragma once

#include <functional>
#include <string>

#include "core/web/AppForm.h"

// The controls the account pages are made of.
namespace kvr::web {
class Component;
class MemoryRowSource;
class TIWButton;
class TIWComboBox;
class TIWEdit;
class TIWGrid;
class TIWLabel;
class TIWMemo;
class TIWNotification;
class TIWRegion;
class TIWTimer;
}  // namespace kvr::web

namespace kvr {

class TDataSet;
class TIWUserSession;

// Without every leading and trailing character whose code is at most that
// of the blank.
std::string Trimmed(const std::string& s);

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
  // The tool bar "btnToolBar" of a page the menu opens, with its back
  // button "btnToolBarBack".
  web::TIWButton& BackBar(std::function<void()> onClick);
  // Leaves a page the menu opened: off the session's open-forms stack, released.
  void Leave();
  // A field of a query's current row as text; null and a missing field are empty.
  static std::string FieldText(TDataSet& q, const char* name);
};

}  // namespace kvr
