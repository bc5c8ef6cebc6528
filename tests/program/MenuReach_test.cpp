// The main menu's reach: every form row of its dispatch, launched for a
// super user with every library of the program registered, opens a real
// form (and that form renders), or it stands in the table below of the rows
// still waiting for their subsystem, where the menu shows "Módulo no
// disponible". A library that forgets to register a menu form fails here;
// a subsystem that registers its forms takes their lines out of the table.
// On SQLite and on MariaDB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/HeadlessDriver.h"
#include "program/SarvikFrontEndForms.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// The rows whose form no library registers yet, one key a line, by the
// subsystem that will register it.
const std::vector<std::string> kWaiting = {
    // sales and purchase documents
    // electronic invoicing
    // general ledger
    // payroll
    // customer add-ons
    // pawnshop operations processes and reports
};

const char* const kPlaceholder = "Módulo no disponible";

TEST(MenuReach, EveryFormRowOpensARealFormOrWaitsForItsSubsystem) {
  testkit::TKitUser super;
  super.Administrator = super.SuperUser = true;  // every row acts, no letters in the way
  testkit::TFormsTestKit kit(super);
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterProgramForms(nullptr);
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmMainMenu>();
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  auto* menu = dynamic_cast<TfrmMainMenu*>(d.ActiveForm());
  ASSERT_NE(menu, nullptr);

  std::set<std::string> waiting(kWaiting.begin(), kWaiting.end());
  EXPECT_EQ(waiting.size(), kWaiting.size()) << "a row stands twice in the waiting table";
  std::vector<std::string> opened, unregistered;
  int rows = 0;
  for (const auto& row : MenuDispatchTable()) {
    if (row.Special == TKVRMenuDispatchRow::CloseSession || row.Special == TKVRMenuDispatchRow::Logout)
      continue;
    ++rows;
    d.App().TakeNotifications();
    web::TIWAppForm* form = nullptr;
    {
      web::CurrentScope scope(&kit, &d.App());
      form = menu->LaunchMenuKey(row.Key);
    }
    const auto notes = d.App().TakeNotifications();
    const bool placeholder = std::any_of(notes.begin(), notes.end(),
                                         [](const web::Notification& n) { return n.Text == kPlaceholder; });
    const bool opens = form != nullptr && !placeholder;
    if (opens) {
      opened.push_back(row.Key);
      d.Page();
      EXPECT_EQ(d.ActiveForm(), form) << row.Key << " is not the form shown";
      EXPECT_EQ(kit.Data(d.App()).FatalError, "") << row.Key;
      form->Release();
      kit.Data(d.App()).GKVRIWFormsManager.IWFormItems.Clear();
      kit.Data(d.App()).FatalError.clear();
      d.Page();
      menu->Show();
      if (waiting.count(row.Key))
        ADD_FAILURE() << row.Key << " (" << row.ClassName
                      << ") opens its form now: take its line out of the waiting table";
    } else {
      EXPECT_EQ(form, nullptr) << row.Key;
      if (!waiting.count(row.Key)) unregistered.push_back(row.Key + " (" + row.ClassName + ")");
    }
    waiting.erase(row.Key);
  }
  for (const auto& r : unregistered)
    ADD_FAILURE() << r << " opens \"" << kPlaceholder
                  << "\": its library registers no menu form of that class";
  for (const auto& k : waiting) ADD_FAILURE() << k << " waits in the table but is no row of the dispatch";
  ::testing::Test::RecordProperty("FormRows", rows);
  ::testing::Test::RecordProperty("RealForms", static_cast<int>(opened.size()));
  std::printf("%zu of %d form rows of the menu open a real form\n", opened.size(), rows);
}

}  // namespace
}  // namespace kvr
