#include "core/forms/formMain.h"

#include <cstdio>

#include "core/KVR.DBDriver.h"
#include "core/KVR.Database0.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.DateTime.h"
#include "core/KVR.UserSession.h"
#include "core/ServerController.h"
#include "core/UserSessionUnit.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

std::string FieldText(TDataSet& q, const char* name) {
  TField* f = q.FindField(name);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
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
    s.OpenDataset(&q, "SELECT * FROM *globaldatabase*.[language] WHERE [Language_Code]=?", "", "",
                  "StartupLanguageEntity", {LDefLang});
    if (q.Active() && !q.IsEmpty()) s.SetLanguageGlobal(FieldText(q, "Language_Values"));
    q.Close();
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
    s.OpenDataset(&q, "SELECT * FROM *database*.[language] WHERE [Language_Code]=?", "", "",
                  "StartupLanguageEntity", {LDefLang});
    if (q.Active() && !q.IsEmpty()) s.SetLanguage(FieldText(q, "Language_Values"));
    q.Close();
  }
  data->GKVRIWFormsManager.IWFormItems.Clear();
  App().CreateForm<TfrmMainMenu>().Show();
}

void InstallMainForm(TIWServerController& controller) {
  controller.MainFormFactory = [](web::TIWApplication& app) -> web::TIWAppForm* {
    return &app.CreateForm<TfrmMain>();
  };
}

}  // namespace kvr
