// The home page of a signed-in user with an open company: the module menu,
// and the dispatch that turns a menu key into a form of a subsystem, pushed
// on the session's open-forms stack with its fixed field, filter and
// security name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/KVRFormsRegistry.h"
#include "core/web/AppForm.h"
#include "core/web/Application.h"

namespace kvr::web {
class TIWLabel;
class TIWMenu;
class TIWNotification;
class TIWToolBar;
struct MenuItem;
}  // namespace kvr::web

namespace kvr {

class TKVRIWLanguage;
class TIWUserSession;

// What a dispatch row sets on the form it opens (empty: not set).
struct TKVRMenuFormSettings {
  std::string MasterFixField;
  std::string MasterFixFieldValue;
  std::optional<std::string> QueryFilter;
  std::string SecuritySelfName;
};

// One row of the dispatch: the key, the class it opens and its settings.
struct TKVRMenuDispatchRow {
  std::string Key;
  std::string ClassName;
  TKVRMenuFormSettings Settings;
  bool SuperUserOnly = false;
  bool OwnedByMenu = false;  // the form goes with the menu
  enum Kind { Form, MainMenuTranslate, CloseSession, Logout, ExternalJournals } Special = Form;
};

class TfrmMainMenu;

// Creates the form of a class, applies the row's settings to it, and
// returns it; the menu pushes and shows it.
using TKVRMenuFormFactory =
    std::function<web::TIWAppForm&(web::TIWApplication&, TfrmMainMenu&, const TKVRMenuFormSettings&)>;

// The subsystems register their forms by class name at program start.
void RegisterMenuForm(const std::string& AClassName, TKVRMenuFormFactory AFactory);
void UnregisterMenuForm(const std::string& AClassName);
bool MenuFormRegistered(const std::string& AClassName);

class TfrmTemplateQuery3;
// A row's settings on the list it opened, before its first render: the
// fixed field and value appended to the query's MasterFixFields and
// MasterFixFieldsValues (records made from the list get them), the
// QueryFilter replaced, the SecuritySelfName set; empty settings are left.
void ApplyMenuFormSettings(TfrmTemplateQuery3& AForm, const TKVRMenuFormSettings& ASettings);

// Offers a list class to the main menu under its class name (the menu
// creates it and applies the row's settings once) and to every form that
// opens a list by class name (KVRFormsRegistry.h), pickers among them.
template <class T>
void RegisterMenuList(const std::string& AClassName) {
  RegisterForm<T>(AClassName);
  RegisterMenuForm(AClassName, [](web::TIWApplication& app, TfrmMainMenu&,
                                  const TKVRMenuFormSettings& settings) -> web::TIWAppForm& {
    T& list = app.template CreateForm<T>();
    ApplyMenuFormSettings(list, settings);
    return list;
  });
}

// The dispatch rows, in their fixed order.
const std::vector<TKVRMenuDispatchRow>& MenuDispatchTable();
// The row of a key compared exactly (case-sensitive); nullptr when none.
const TKVRMenuDispatchRow* FindMenuDispatchRow(const std::string& AKey);

// The menu tree of the form: top-level menus, their entries and submenus.
// Title rows have no name; hidden entries are left out.
std::vector<web::MenuItem> MainMenuTree();
// One copy of a menu tree for every page that shows the same entries and
// captions: the tree kept for an equal one, or this one from now on.
std::shared_ptr<const std::vector<web::MenuItem>> SharedMenuTree(const std::vector<web::MenuItem>& tree);

// "Logout": the session's user is cleared, the browser session ends and the
// browser goes to the close-session address of server.ini.
void EndSessionToCloseAddress(web::TIWApplication& app);

class TfrmMainMenu : public web::TIWAppForm {
 public:
  explicit TfrmMainMenu(web::TIWApplication& app);
  ~TfrmMainMenu() override;
  std::string ClassName() const override { return "TfrmMainMenu"; }

  void IWAppFormRender() override;
  std::string PageTitle() const override;
  // The caption of the menu entry of a key, as the page shows it.
  std::string EntryCaption(const std::string& AKey) const;
  void menuMainItemLaunch(const std::string& AItemName);
  // The entry an event text "x=[i][j]...OnClick" names in the visible menu;
  // nullptr for a path that leaves it.
  const web::MenuItem* MenuItemFromEventParams(const std::string& AParam) const;
  // The dispatch; answers the form it opened, if any.
  web::TIWAppForm* LaunchMenuKey(const std::string& AKey);
  void OpenNewForm(web::TIWAppForm& ANewform);

  web::TIWMenu* menuMain = nullptr;
  web::TIWLabel* regionBottom = nullptr;
  web::TIWLabel* regionTitle = nullptr;
  web::TIWToolBar* btnToolBarExtended = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;
  bool RefreshAfterLanguage = false;

  // The entity id of the customer whose journal import has its own form.
  static std::string& DulveEntityId();

 private:
  TIWUserSession* Session() const;
  void ApplyLanguage();
  // The menu's own texts, then the session's language texts over them.
  void LoadTexts();
  // The menu as the page shows it (the super-user module for super users
  // only), from FullTree.
  void ShowTree();
  std::unique_ptr<TKVRIWLanguage> GKVRLanguage;
  // The translated tree, shared with every session of the same texts; the
  // user's name beside the session menu's caption is this page's own.
  std::shared_ptr<const std::vector<web::MenuItem>> FullTree;
  std::string FUserCaption;
  // What ShowTree gave the menu last, and for whom.
  std::shared_ptr<const std::vector<web::MenuItem>> FShown;
  bool FShownSuper = false;
  bool Started = false;
  int FLanguageVersion = 0;
};

}  // namespace kvr
