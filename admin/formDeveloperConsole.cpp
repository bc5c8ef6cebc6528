/*
 * Shows super users a text about the running server and a list of process servers, both read-only.
 * The constructor only builds the controls; the first permitted render fills them through
 * RefreshConsole, and FShown keeps later renders from doing so again. Allowed is asked at render
 * and again by the clicks that refresh, so the right is taken from the session each time. The data
 * comes from the session's server controller, the application's settings and a query on the global
 * database, and a missing session or controller leaves values empty.
 */
#include "admin/formDeveloperConsole.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

using namespace web;

namespace {

// The program carries no version resource of its own.
const char* const kAppFileVersion = "1.0.0.0";

// The search goes on behind the inserted text, so a replacement that itself contains `what` is not
// replaced again and the loop ends. `what` must not be empty, as an empty text is found at every
// position.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t p = text.find(what); p != std::string::npos;
       p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
  return text;
}

// The last byte is kept out of the call and stays zero, so a name cut at the buffer's end is still
// terminated. A failure gives an empty name, for which the application's URL shows "localhost".
std::string ComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// An empty directory stays empty, so an unknown path is not shown as the root "/".
std::string WithSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The session's id is its cookie: only a short digest of it is shown.
std::string SessionFingerprint(const std::string& id) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // An empty id or a failed digest gives an empty text, and the console's line then shows its
  // label alone.
  if (id.empty() || EVP_Digest(id.data(), id.size(), digest, &n, EVP_sha256(), nullptr) != 1)
    return {};
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Six bytes make twelve hex digits, the high half of each byte first: 0xA7 becomes "a7".
  for (unsigned int i = 0; i < 6 && i < n; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// Name and version of the browser of a User-Agent text.
void BrowserOf(const std::string& agent, std::string& name, std::string& version) {
  // The order decides: Edge and Opera also send "Chrome/" in their text, so their own tokens must
  // be tried before it. Safari gives its version behind "Version/", not behind its own name.
  static const std::pair<const char*, const char*> known[] = {{"Edg/", "Edge"},
                                                              {"OPR/", "Opera"},
                                                              {"Firefox/", "Firefox"},
                                                              {"Chrome/", "Chrome"},
                                                              {"Version/", "Safari"}};
  // The first token found wins. With none found, name and version stay as the caller passed them.
  for (const auto& [token, browser] : known) {
    const auto at = agent.find(token);
    if (at == std::string::npos) continue;
    name = browser;
    const auto from = at + std::char_traits<char>::length(token);
    // The version runs up to the next blank, ";" or ")": "Firefox/128.0" gives "128.0". At the end
    // of the text no such character is found, and the oversized length makes substr take all that
    // is left.
    version = agent.substr(from, agent.find_first_of(" ;)", from) - from);
    return;
  }
}

// "YYYY-MM-DD HH:MM:SS" as the databases give a date-time; false otherwise.
bool ParseDateTime(const std::string& text, TKVRDateTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // n counts the numbers read; the separator, a blank or "T", is skipped and not counted.
  // "2024-05-06" gives 3 and midnight, "2024-05-06 07:08" gives 5 and zero seconds. An hour
  // without minutes gives 4 and is dropped. Whatever follows the seconds is ignored.
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%*[ T]%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
  if (n < 3) return false;
  // `out` is written before it is checked, so after false it may hold an impossible date and the
  // caller has to set it anew.
  out = TKVRDateTime{y, mo, d, n >= 5 ? h : 0, n >= 5 ? mi : 0, n >= 6 ? s : 0, 0};
  return out.IsValid();
}

}  // namespace

std::string RegionalDateTimeText(int year, int month, int day, int hour, int minute, int second) {
  const TKVRDateTime t{year, month, day, hour, minute, second, 0};
  return DateToDMY(t) + " " + TimeToHHMMSS(t);
}

// Members are initialised in the order the header declares them, and children take the address of
// their parent's reference. A container must therefore stay declared before the controls placed on
// it.
TfrmDeveloperConsole::TfrmDeveloperConsole(TIWApplication& app)
    : TIWAppForm(app, "frmDeveloperConsole"),
      regionToolBar(Add<TIWRegion>("regionToolBar")),
      btnBack(Add<TIWButton>("btnBack", &regionToolBar)),
      btnRefresh(Add<TIWButton>("btnRefresh", &regionToolBar)),
      lblAccessDeny(Add<TIWLabel>("lblAccessDeny")),
      tabsConsole(Add<TIWTabs>("tabsConsole")),
      tabInfo(Add<TIWTabPage>("tabInfo", &tabsConsole)),
      grpInfo(Add<TIWGroupBox>("grpInfo", &tabInfo)),
      memInfo(Add<TIWMemo>("memInfo", &grpInfo)),
      tabPerformance(Add<TIWTabPage>("tabPerformance", &tabsConsole)),
      memPerformance(Add<TIWMemo>("memPerformance", &tabPerformance)),
      rdgPerformance(Add<TIWRadioGroup>("rdgPerformance", &tabPerformance)),
      btnPerformanceClear(Add<TIWButton>("btnPerformanceClear", &tabPerformance)),
      tabErrors(Add<TIWTabPage>("tabErrors", &tabsConsole)),
      memErrors(Add<TIWMemo>("memErrors", &tabErrors)),
      btnErrorsClear(Add<TIWButton>("btnErrorsClear", &tabErrors)),
      tabProcessServer(Add<TIWTabPage>("tabProcessServer", &tabsConsole)),
      grpProcessServerStatus(Add<TIWGroupBox>("grpProcessServerStatus", &tabProcessServer)),
      lblProcessServerStatus(Add<TIWLabel>("lblProcessServerStatus", &grpProcessServerStatus)),
      grpProcesses(Add<TIWGroupBox>("grpProcesses", &tabProcessServer)),
      memProcesses(Add<TIWMemo>("memProcesses", &grpProcesses)) {
  Title = "Consola de Información";
  btnBack.Caption = "Regresar";
  btnBack.Hint = "Regresa pantalla anterior";
  btnBack.OnClick = [this] { btnBackClick(); };
  btnRefresh.Caption = "Refrescar";
  btnRefresh.Hint = "Refrescar nuevamente los datos del registro";
  // The right is asked at the click itself, apart from the button state left by the last render.
  btnRefresh.OnClick = [this] {
    if (Allowed()) RefreshConsole();
  };
  lblAccessDeny.Caption = "Acceso denegado";
  lblAccessDeny.Visible = false;
  tabInfo.Caption = "Consola de Información";
  grpInfo.HeaderCaption = "Información";
  memInfo.ReadOnly = true;
  memInfo.Rows = 30;
  tabPerformance.Caption = "Performance";
  memPerformance.ReadOnly = true;
  rdgPerformance.Columns = {"This session", "All sessions"};
  rdgPerformance.ItemIndex = 0;
  // Nothing measures the sessions yet: the choice and "Clear" do nothing.
  btnPerformanceClear.Caption = "Clear";
  btnPerformanceClear.OnClick = [] {};
  tabErrors.Caption = "Errores";
  memErrors.ReadOnly = true;
  btnErrorsClear.Caption = "Limpiar";
  btnErrorsClear.OnClick = [this] {
    if (Allowed()) RefreshConsole();
  };
  tabProcessServer.Caption = "Servidor de Procesos";
  grpProcessServerStatus.HeaderCaption = "Estatus del Servidor de Procesos";
  lblProcessServerStatus.Caption = "Estatus";
  grpProcesses.HeaderCaption = "Procesos";
  memProcesses.ReadOnly = true;
  memProcesses.Rows = 10;
}

// A session without its data counts as not allowed.
bool TfrmDeveloperConsole::Allowed() const {
  const TIWUserSession* us = TIWUserSession::Of(App());
  return us && us->KVRUserSession().IsSuperUser();
}

void TfrmDeveloperConsole::IWAppFormRender() {
  if (!Allowed()) {
    // Checked here too: the console is for super users whoever opens it.
    tabsConsole.Visible = false;
    btnRefresh.Enabled = false;
    lblAccessDeny.Visible = true;
    // Texts filled while the user still had the right are emptied too, not just hidden with their
    // tabs.
    memInfo.Text.clear();
    memProcesses.Text.clear();
    return;
  }
  tabsConsole.Visible = true;
  btnRefresh.Enabled = true;
  lblAccessDeny.Visible = false;
  if (!FShown) {
    // Set before the refresh: if that throws, the next render does not try again, and "Refrescar"
    // is the way to fill the page.
    FShown = true;
    RefreshConsole();
  }
}

void TfrmDeveloperConsole::RefreshConsole() {
  memInfo.Text.clear();
  memInfo.Text = BuildConsoleInfoText();
  ShowProcessServerStatus();
}

std::string TfrmDeveloperConsole::BuildConsoleInfoText() const {
  const TIWUserSession* us = TIWUserSession::Of(App());
  const TKVRServerController* server = us ? us->KVRUserSession().KVRServerController : nullptr;
  // Reads a directory by pointer to member, so the one null check here covers the directory lines
  // below; without a controller they show an empty path.
  const auto dir = [server](std::string TKVRServerController::*member) {
    return server ? server->*member : std::string();
  };
  const ServerSettings& settings = App().Controller().Settings;
  const std::string computer = ComputerName();
  std::string agentName, agentVersion;
  BrowserOf(App().UserAgent, agentName, agentVersion);
  // Finds the date format by writing a known date and putting letters for its numbers:
  // "31/12/2099" becomes "DD/MM/YYYY". The day, month and year were chosen so that none occurs
  // within another; a date such as 20/12/2020 would be replaced in the wrong places.
  std::string regional = DateToDMY(TKVRDateTime{2099, 12, 31, 0, 0, 0, 0});
  regional = Replace(Replace(Replace(regional, "31", "DD"), "12", "MM"), "2099", "YYYY");
  std::error_code ec;
  // With the error code the call does not throw; on failure the path is empty and so is its line.
  const std::string temp = WithSeparator(std::filesystem::temp_directory_path(ec).string());
  const std::string lines[] = {
      "----- Computer Info -----",
      "Computer Name: " + computer,
      "----- App Info -----",
      "App Name: " + settings.AppName,
      std::string("App File Version: ") + kAppFileVersion,
      "App Build: 0002016",
      "----- App Paths -----",
      "WebApplication.ApplicationPath: " + ExecutableDirectory(),
      "WebApplication.ApplicationURL: http://" +
          (computer.empty() ? std::string("localhost") : computer) + ":" +
          std::to_string(App().Controller().BoundPort()) + settings.URLBase,
      "App Log File Name: " + (server ? server->ConfigDirectory + "ExceptionLogs/" : std::string()),
      "KVRServerController.GlobalFilesDirectory Path: " +
          dir(&TKVRServerController::GlobalFilesDirectory),
      "KVRServerController.FilesDirectory Path: " + dir(&TKVRServerController::FilesDirectory),
      "KVRServerController.FilesDelivery Path: " + dir(&TKVRServerController::FilesDelivery),
      "KVRServerController.TempDirectory Path: " + dir(&TKVRServerController::TempDirectory),
      "KVRServerController.CertificatesDirectory Path: " +
          dir(&TKVRServerController::CertificatesDirectory),
      "KVRServerController.InBoxDirectory Path: " + dir(&TKVRServerController::InBoxDirectory),
      // This platform's directories under the labels the operators know.
      "Windows System Path: /usr/lib/",
      "Windows Temp Path: " + temp,
      "----- Regional -----",
      "Computer Date Format: " + regional,
      "----- User Session Info -----",
      "IP: " + App().ClientAddress(),
      "Session Id: " + SessionFingerprint(App().AppID()),
      "Browser: " + agentName + " | " + agentVersion + " | " + App().UserAgent,
      // No authentication of the web server's own.
      "AuthUser: ",
      "----- All Sessions Info -----",
      // The server controller keeps no text of its sessions.
      "",
  };
  std::string text;
  // The last entry gets its line end as well, so the empty one closes the text with a blank line.
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

void TfrmDeveloperConsole::ShowProcessServerStatus() {
  TIWUserSession* us = TIWUserSession::Of(App());
  if (!us) return;
  TKVRQuery servers("datasetProcessServer");
  const std::string status =
      us->KVRUserSession().OpenDataset(&servers,
                                       "Select [Last_DateTime],[Last_Status],[Id] FROM "
                                       "*globaldatabase*.[process_server] Order By [Id] ",
                                       "", "", "CheckProcessServerStatus");
  // Only the start of the status is compared, so text after "OK" does no harm. On an error or an
  // empty table the memo keeps what it showed before.
  if (status.rfind("OK", 0) != 0 || servers.IsEmpty()) return;
  // Taken once before the loop, so that the rows are measured against the same moment.
  const TKVRDateTime now = TKVRDateTime::Now();
  std::string text;
  for (servers.First(); !servers.Eof(); servers.Next()) {
    // No run yet: day zero of the date system.
    TKVRDateTime last;
    if (!ParseDateTime(servers.FieldByName("Last_DateTime").AsString(), last))
      last = TKVRDateTime{};
    // Whole minutes, the rest dropped: a run 119 seconds ago shows 1. A server without a readable
    // time is counted from the default date and shows a very large number.
    const std::int64_t minutes = (now.SecondsSince2000() - last.SecondsSince2000()) / 60;
    text +=
        "Server Id:" + servers.FieldByName("Id").AsString() + ", Último proceso:" +
        RegionalDateTimeText(last.Year, last.Month, last.Day, last.Hour, last.Minute, last.Second) +
        ", Minutos antes:" + std::to_string(minutes) + "\r\n";
  }
  memProcesses.Text = text;
}

// The page leaves the forms' stack first, so the last form there is then the one below it, which
// is shown. After Release only the local `us` and what it leads to are used, no member of this
// page. Without session data the page is just released; an empty stack, or an entry without a
// form, shows nothing.
void TfrmDeveloperConsole::btnBackClick() {
  TIWUserSession* us = TIWUserSession::Of(App());
  if (us) us->GKVRIWFormsManager.IWFormDelete(Name());
  Release();
  if (!us) return;
  const TKVRIWFormsManager& stack = us->GKVRIWFormsManager;
  if (stack.IWFormLastForm() >= 0)
    if (auto* below = stack.IWFormItems.Items(stack.IWFormLastForm()).IWForm()) below->Show();
}

}  // namespace kvr
