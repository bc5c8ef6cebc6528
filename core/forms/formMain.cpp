#include "core/forms/formMain.h"

#include <cstdio>
#include <optional>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/ServerController.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/HtmlWriter.h"

namespace kvr {

namespace {

// The language text of a code in the global database or the company's;
// nothing when the database has no row for it.
std::optional<std::string> LanguageText(TKVRUserSession& s, const char* database, const std::string& code) {
  TKVRQuery q("qryLanguage");
  s.OpenDataset(&q, std::string("SELECT * FROM ") + database + ".[language] WHERE [Language_Code]=?", "", "",
                "StartupLanguageEntity", {code});
  if (!q.Active() || q.IsEmpty()) return std::nullopt;
  return FieldText(q, "Language_Values");
}

std::string NowText() {
  TKVRDateTime n = TKVRDateTime::Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", n.Day, n.Month, n.Year, n.Hour, n.Minute,
                n.Second);
  return buf;
}

}  // namespace

TfrmMain::RouteFactory& TfrmMain::LoginFormFactory() {
  static RouteFactory f;
  return f;
}

TfrmMain::RouteFactory& TfrmMain::CompanyChoiceFactory() {
  static RouteFactory f;
  return f;
}

TfrmMain::TfrmMain(web::TIWApplication& app) : web::TIWAppForm(app, "frmMain") {
  Title = "Sarvik FrontEnd";
  memoErrors = &Add<web::TIWMemo>("memoErrors");
  memoErrors->ReadOnly = true;
  memoErrors->Css = "kvr-server-errors text-warning";
  memoErrors->Rows = 12;
  IWTimer1 = &Add<web::TIWTimer>("IWTimer1");
  IWTimer1->Interval = 1;
  IWTimer1->Enabled = false;
  IWTimer1->OnTimer = [this] { IWTimer1AsyncTimer(); };
}

TIWUserSession* TfrmMain::Session() const { return TIWUserSession::Of(App()); }

void TfrmMain::IWAppFormRender() { IWTimer1->Start(); }

void TfrmMain::IWTimer1AsyncTimer() {
  IWTimer1->Stop();
  std::string fatal = Session() ? Session()->Services().ServerFatalError() : std::string();
  // Without its database a session cannot route anywhere either.
  if (fatal.empty() && Session() != nullptr) fatal = Session()->DatabaseError;
  if (!fatal.empty()) {
    std::string& memo = memoErrors->Text;
    if (!memo.empty()) memo += '\n';
    memo.append(NowText()).append(" ").append(fatal);
    return;
  }
  memoErrors->Text.clear();
  TIWUserSession* data = Session();
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  TKVRQuery q("qryMain");

  if (s.UserId().empty()) {
    // Signed out (or never signed in): the session gives its connection
    // back; the next statement after a sign-in opens it again.
    if (TKVRDBConnection* con = s.KVRDatabase().DBConnection(); con && con->Connected())
      con->Disconnect();
    RefreshGlobalLanguage = true;
    data->GKVRIWFormsManager.IWFormItems.Clear();
    if (auto& f = LoginFormFactory()) f(App(), *this);
    return;
  }
  if (RefreshGlobalLanguage) {
    // The signed-in user's own code, empty when he has none, so that a user
    // never inherits the language of the one before him in this browser.
    LDefLang.clear();
    s.OpenDataset(&q, "SELECT [Language_Code] FROM *globaldatabase*.[users] WHERE [User_Account]=?", "", "",
                  "StartupLanguageEntity", {s.User()});
    if (q.Active() && !q.IsEmpty()) LDefLang = FieldText(q, "Language_Code");
    q.Close();
    if (auto text = LanguageText(s, "*globaldatabase*", LDefLang)) s.SetLanguageGlobal(*text);
    RefreshGlobalLanguage = false;
  }
  if (s.EntityDatabase().empty()) {
    RefreshEntityLanguage = true;
    LoadEntityConfigFile = true;
    if (auto& f = CompanyChoiceFactory()) f(App(), *this);
    return;
  }
  if (LoadEntityConfigFile) {
    LoadEntityConfigFile = false;
    s.OpenDataset(&q, "SELECT * FROM *database*.[legal_entities] WHERE [Id]=?", "", "", "StartupConfigEntity",
                  {s.CompanyId()});
    if (q.Active() && !q.IsEmpty()) s.ParametersEntitySet(FieldText(q, "Config_File"));
    q.Close();
    s.OpenDataset(&q, "SELECT * FROM *globaldatabase*.[config]", "", "", "StartupConfigEntity");
    if (q.Active() && !q.IsEmpty()) {
      q.First();
      s.ParametersGlobalSet(FieldText(q, "Config_File"));
    }
    q.Close();
  }
  if (RefreshEntityLanguage) {
    s.SetLanguage("");
    RefreshEntityLanguage = false;
    if (auto text = LanguageText(s, "*database*", LDefLang)) s.SetLanguage(*text);
  }
  data->GKVRIWFormsManager.IWFormItems.Clear();
  App().CreateForm<TfrmMainMenu>().Show();
}

void InstallMainForm(TIWServerController& controller) {
  controller.MainFormFactory = [](web::TIWApplication& app) -> web::TIWAppForm* {
    if (!app.Shell) app.Shell = std::make_unique<TKVRSessionShell>();
    return &app.CreateForm<TfrmMain>();
  };
}

std::string CompanyNameShown(const TKVRUserSession& s) { return web::Utf8Prefix(s.CompanyName(), 60); }

std::string CompanyBarCaption(const TKVRUserSession& s) {
  // Before a company is chosen there is none to name: no bare "()".
  if (s.EntityDatabase().empty() && s.CompanyName().empty()) return {};
  return "(" + s.EntityDatabase() + ") " + CompanyNameShown(s);
}

void ApplyUserLanguage(web::TIWApplication& app, const std::string& languageCode) {
  auto* data = dynamic_cast<TIWUserSession*>(app.Data());
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  // A code without texts leaves the forms' own (Spanish) texts.
  s.SetLanguageGlobal(LanguageText(s, "*globaldatabase*", languageCode).value_or(""));
  if (!s.EntityDatabase().empty()) s.SetLanguage(LanguageText(s, "*database*", languageCode).value_or(""));
  if (auto* shell = TKVRSessionShell::Of(app)) ++shell->LanguageVersion;
}

TKVRSessionShell* TKVRSessionShell::Of(web::TIWApplication& app) {
  return dynamic_cast<TKVRSessionShell*>(app.Shell.get());
}

web::ShellFrame TKVRSessionShell::Frame(web::TIWApplication& app) const {
  web::ShellFrame f;
  f.Product = app.Controller().Settings.DisplayName;
  auto* data = dynamic_cast<TIWUserSession*>(app.Data());
  if (data == nullptr || data->KVRUserSession().UserId().empty()) return f;
  const TKVRUserSession& s = data->KVRUserSession();
  f.User = s.UserName().empty() ? s.User() : s.UserName();
  if (!s.EntityDatabase().empty()) f.Company = CompanyNameShown(s);
  auto* menu = dynamic_cast<TfrmMainMenu*>(Menu.Get());
  if (menu == nullptr || menu->Released()) {
    f.UserActions = {{"Logout", "Cerrar Sesión", "box-arrow-right"}};
    return f;
  }
  // Each step a link back to its form (and the menu); the page shown, last,
  // is none. A form shown off the stack (a report request) ends the way.
  f.Crumbs.push_back({menu->PageTitle(), "crumb:menu"});
  const auto& items = data->GKVRIWFormsManager.IWFormItems;
  const web::TIWAppForm* active = app.ActiveForm();
  bool activeOnTheWay = active == menu;
  for (int i = 0; i < items.Count(); ++i)
    if (web::TIWAppForm* form = items.Items(i).IWForm(); form && !form->Released()) {
      f.Crumbs.push_back({form->PageTitle(), "crumb:" + std::to_string(i)});
      activeOnTheWay = activeOnTheWay || form == active;
    }
  if (active && !activeOnTheWay) f.Crumbs.push_back({active->PageTitle(), ""});
  f.Crumbs.back().Action.clear();
  // The session entries of the menu, in the menu's own (translated) words.
  f.UserActions = {{"frmUserSettings", menu->EntryCaption("frmUserSettings"), "gear"},
                   {"CloseSession", menu->EntryCaption("CloseSession"), "building"},
                   {"Logout", menu->EntryCaption("Logout"), "box-arrow-right"}};
  return f;
}

namespace {

// Leaves a form as its own back button does (which saves or drops what it
// holds, as that form's back does); a form without one is closed.
void LeaveByBack(web::TIWAppForm& form, TKVRIWFormsManager& stack) {
  web::Component* back = form.FindComponent("btnToolBarBack");
  if (back && back->HasHandler("click")) {
    back->FireEvent("click", "");
    return;
  }
  stack.IWFormDelete(form.Name());
  form.Release();
}

}  // namespace

void TKVRSessionShell::GoBackTo(web::TIWApplication& app, const std::string& step) {
  auto* data = dynamic_cast<TIWUserSession*>(app.Data());
  auto* menu = dynamic_cast<TfrmMainMenu*>(Menu.Get());
  if (data == nullptr || menu == nullptr || menu->Released()) return;
  auto& stack = data->GKVRIWFormsManager;
  // The forms kept: those of the stack up to the step chosen.
  const int keep = step == "menu" ? 0 : std::stoi(step) + 1;
  auto target = [&]() -> web::TIWAppForm* {
    return keep == 0 ? menu : keep <= stack.IWFormItems.Count() ? stack.IWFormItems.Items(keep - 1).IWForm() : nullptr;
  };
  // The page shown leaves first, then each form down to the step; a form
  // that does not leave (it asks something first) stops the way there.
  for (int guard = 0; guard < 64; ++guard) {
    web::TIWAppForm* shown = app.ActiveForm();
    if (shown == nullptr || shown == target()) break;
    LeaveByBack(*shown, stack);
    if (app.ActiveForm() == shown) break;
  }
  if (keep == 0 && !menu->Released() && app.ActiveForm() != menu) menu->Show();
}

void TKVRSessionShell::Act(web::TIWApplication& app, const std::string& action) {
  auto* data = dynamic_cast<TIWUserSession*>(app.Data());
  if (data == nullptr) return;
  if (action.rfind("crumb:", 0) == 0) {
    GoBackTo(app, action.substr(6));
    return;
  }
  auto* menu = dynamic_cast<TfrmMainMenu*>(Menu.Get());
  if (action == "frmUserSettings") {
    web::TIWAppForm* active = app.ActiveForm();
    if (menu && !(active && active->ClassName() == "TfrmUserSettings")) menu->LaunchMenuKey(action);
    return;
  }
  // Leaving the company or the session closes every form opened on the way.
  auto& items = data->GKVRIWFormsManager.IWFormItems;
  for (int i = items.Count() - 1; i >= 0; --i)
    if (web::TIWAppForm* form = items.Items(i).IWForm()) form->Release();
  items.Clear();
  if (menu && !menu->Released()) {
    menu->Show();
    menu->LaunchMenuKey(action);
  } else if (action == "Logout") {
    EndSessionToCloseAddress(app);
  }
}

}  // namespace kvr
