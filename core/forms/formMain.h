// The main form of every browser session: it shows only server errors and
// routes the session on each render (login, company choice, main menu).
#pragma once

#include <functional>
#include <string>

#include "core/web/AppForm.h"

namespace kvr::web {
class TIWMemo;
class TIWTimer;
}  // namespace kvr::web

namespace kvr {

class TIWUserSession;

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

// Installs TfrmMain as the main form of new sessions of `controller`.
class TIWServerController;
void InstallMainForm(TIWServerController& controller);

}  // namespace kvr
