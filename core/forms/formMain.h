// The main form of every browser session: it shows only server errors and
// routes the session on each render (login, company choice, main menu).
#pragma once

#include <functional>
#include <string>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/web/AppForm.h"
#include "core/web/AppShell.h"

namespace kvr::web {
class TIWMemo;
class TIWTimer;
}  // namespace kvr::web

namespace kvr {

class TIWUserSession;
class TKVRUserSession;

class TfrmMain : public web::TIWAppForm {
 public:
  explicit TfrmMain(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmMain"; }

  // The forms the routing opens that belong to the accounts subsystem; it
  // registers them at program start. Each creates and shows its form.
  using RouteFactory = std::function<web::TIWAppForm&(web::TIWApplication&, TfrmMain&)>;
  static RouteFactory& LoginFormFactory();
  static RouteFactory& CompanyChoiceFactory();

  void IWAppFormRender() override;
  void IWTimer1AsyncTimer();

  web::TIWTimer* IWTimer1 = nullptr;
  web::TIWMemo* memoErrors = nullptr;
  const std::string& DefLang() const { return LDefLang; }

 private:
  TIWUserSession* Session() const;
  std::string LDefLang;
  bool RefreshGlobalLanguage = false;
  bool RefreshEntityLanguage = false;
  bool LoadEntityConfigFile = false;
};

// Installs TfrmMain as the main form of new sessions of `controller`, and
// the frame of their pages (TKVRSessionShell).
class TIWServerController;
void InstallMainForm(TIWServerController& controller);

// The company as the forms' bottom bars show it: "(" + tenant database + ") "
// + the first 60 characters of the company's name.
std::string CompanyBarCaption(const TKVRUserSession& session);
// The company's name cut as the bars show it: 60 characters.
std::string CompanyNameShown(const TKVRUserSession& session);

// Loads the language texts of `languageCode` into the session (the global
// ones and the company's) and has the main menu apply them at its next
// render; for a user who chose another language.
void ApplyUserLanguage(web::TIWApplication& app, const std::string& languageCode);

class TfrmMainMenu;

// The frame of a session's pages: the product, the company, the user with
// his menu (the main menu's session entries), and the open forms as
// breadcrumbs from the main menu.
class TKVRSessionShell : public web::TIWAppShell {
 public:
  web::ShellFrame Frame(web::TIWApplication& app) const override;
  void Act(web::TIWApplication& app, const std::string& action) override;
  // The session's main menu, while it lives (it registers itself).
  TKVRFormRef Menu;
  // Counts the changes of the user's language; the menu applies the texts
  // again when it has seen fewer.
  int LanguageVersion = 0;
  static TKVRSessionShell* Of(web::TIWApplication& app);

 private:
  // A crumb's choice: back to the menu ("menu") or to the form at that
  // place of the open-forms stack, each form above it leaving by its back.
  void GoBackTo(web::TIWApplication& app, const std::string& step);
};

}  // namespace kvr
