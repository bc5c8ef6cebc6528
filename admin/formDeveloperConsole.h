// The developer console of super users: one text of where and how the
// server runs (machine, application, directories, regional date format, the
// browser session) and, from the global `process_server` table, when each
// process server last ran. It shows paths, addresses and sessions, never a
// token, password or key; built at its first show, again on "Refrescar".
#pragma once

#include <string>

#include "core/web/AppForm.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWGroupBox;
class TIWLabel;
class TIWMemo;
class TIWRadioGroup;
class TIWRegion;
class TIWTabPage;
class TIWTabs;
}  // namespace web

class TfrmDeveloperConsole : public web::TIWAppForm {
 public:
  explicit TfrmDeveloperConsole(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmDeveloperConsole"; }

  web::TIWRegion& regionToolBar;
  web::TIWButton& btnBack;
  web::TIWButton& btnRefresh;
  web::TIWLabel& lblAccessDeny;
  web::TIWTabs& tabsConsole;
  web::TIWTabPage& tabInfo;
  web::TIWGroupBox& grpInfo;
  web::TIWMemo& memInfo;
  web::TIWTabPage& tabPerformance;
  web::TIWMemo& memPerformance;
  web::TIWRadioGroup& rdgPerformance;
  web::TIWButton& btnPerformanceClear;
  web::TIWTabPage& tabErrors;
  web::TIWMemo& memErrors;
  web::TIWButton& btnErrorsClear;
  web::TIWTabPage& tabProcessServer;
  web::TIWGroupBox& grpProcessServerStatus;
  web::TIWLabel& lblProcessServerStatus;
  web::TIWGroupBox& grpProcesses;
  web::TIWMemo& memProcesses;

  void IWAppFormRender() override;
  // The information text and the process servers, again.
  void RefreshConsole();
  std::string BuildConsoleInfoText() const;
  void ShowProcessServerStatus();
  void btnBackClick();

 private:
  bool Allowed() const;
  bool FShown = false;
};

// A date and time as the regional settings show them ("dd/mm/yyyy hh:mm:ss").
std::string RegionalDateTimeText(int year, int month, int day, int hour, int minute, int second);

}  // namespace kvr
