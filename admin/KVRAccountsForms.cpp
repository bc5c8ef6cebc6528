/*
 * Connects the account forms to the places that open them: the main form's two factories, the
 * controller's page addresses and the main menu's registry. Nothing is created at registration;
 * each lambda builds its form in the application it is handed when it is called.
 */
#include "admin/KVRAccountsForms.h"

#include "admin/formEntitiesPinEdit.h"
#include "admin/formEntitiesQuerySelect.h"
#include "admin/formLogin.h"
#include "admin/formLoginCreateAccount.h"
#include "admin/formLoginPassRecovery.h"
#include "admin/formUserSettings.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

// Everything but "1" gives "sp", so an empty selection does too.
std::string LanguageOfChoice(const std::string& ASelected) { return ASelected == "1" ? "en" : "sp"; }

void RegisterAccountsForms(TIWServerController& controller) {
  TfrmMain::LoginFormFactory() = [](web::TIWApplication& app, TfrmMain& main) -> web::TIWAppForm& {
    auto& f = app.CreateForm<TfrmLogin>();
    // The login form gets the main form as its parent before it is shown; the company choice below
    // needs none.
    f.ParentForm = &main;
    f.Show();
    return f;
  };
  TfrmMain::CompanyChoiceFactory() = [](web::TIWApplication& app, TfrmMain&) -> web::TIWAppForm& {
    auto& f = app.CreateForm<TfrmEntitiesQuerySelect>();
    f.Show();
    return f;
  };
  controller.BindPageAddress(kCreateAccountPage, [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmLoginCreateAccount>();
  });
  RegisterAccountsMenuForms();
  controller.BindPageAddress(kPassRecoveryPage, [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmLoginPassRecovery>();
  });
}

// Takes no controller and is also called by RegisterAccountsForms. The settings form gets the menu
// as its parent, the PIN form does not.
void RegisterAccountsMenuForms() {
  RegisterMenuForm("TfrmUserSettings", [](web::TIWApplication& app, TfrmMainMenu& menu,
                                          const TKVRMenuFormSettings&) -> web::TIWAppForm& {
    auto& f = app.CreateForm<TfrmUserSettings>();
    f.ParentForm = &menu;
    return f;
  });
  RegisterMenuForm("TfrmEntitiesPinEdit", [](web::TIWApplication& app, TfrmMainMenu&,
                                             const TKVRMenuFormSettings&) -> web::TIWAppForm& {
    return app.CreateForm<TfrmEntitiesPinEdit>();
  });
}

}  // namespace kvr
