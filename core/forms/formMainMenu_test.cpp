// The main menu in the session's frame: every link of the page acts (entries
// without a form say so, caption rows are no links), the company and the user
// in the top bar, the way there as breadcrumbs, leaving the company from a
// form opened on the way, and a language the user chose applied at the
// menu's next render.
#include "core/forms/formMainMenu.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/forms/BaseFormsTestCatalogue.h"
#include "core/forms/formMain.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;

class TfrmTitled : public TIWAppForm {
 public:
  explicit TfrmTitled(TIWApplication& app) : TIWAppForm(app, "frmTitled") { Title = "Bancos"; }
};

std::string Enyes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "ñ";
  return s;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
  }
  // A session on the main menu in its frame, as the main form opens it: the
  // menu itself is not on the open-forms stack.
  TfrmMainMenu& OpenMenu() {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      app.Shell = std::make_unique<TKVRSessionShell>();
      return app.CreateForm<TfrmMainMenu>();
    };
    d.NewSession();
    kit.Data(d.App()).GKVRIWFormsManager.IWFormItems.Clear();
    d.Page();
    return dynamic_cast<TfrmMainMenu&>(*d.ActiveForm());
  }
  ShellFrame Frame() { return TKVRSessionShell::Of(d.App())->Frame(d.App()); }
  std::vector<std::string> Steps() {
    std::vector<std::string> out;
    for (const auto& c : Frame().Crumbs) out.push_back(c.Caption + (c.Action.empty() ? "" : "|" + c.Action));
    return out;
  }
  static std::string Notices(const EventAnswer& a) {
    std::string out;
    for (const auto& n : a.Notifications) out += (out.empty() ? "" : "|") + n.Text;
    return out;
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(MenuTest, EveryLinkOfThePageActsAndEntriesWithoutAFormSaySo) {
  auto& menu = OpenMenu();
  const std::string page = d.Page();
  std::vector<std::string> keys;
  const std::regex entry("&quot;c&quot;:&quot;menuMain&quot;,&quot;e&quot;:&quot;click&quot;,&quot;p&quot;:&quot;([^&]+)&quot;");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), entry); it != std::sregex_iterator(); ++it)
    keys.push_back((*it)[1]);
  ASSERT_GT(keys.size(), 120u);
  EXPECT_EQ(Count(page, "class=\"kvr-menu-link\""), keys.size()) << "caption rows and submenus are no links";
  EXPECT_NE(page.find("<li class=\"kvr-menu-caption\">Módulo de Proveedores</li>"), std::string::npos);
  for (const auto& key : keys) {
    if (key == "CloseSession" || key == "Logout") continue;
    const EventAnswer a = d.Fire("menuMain", "click", key);
    EXPECT_EQ(a.Status, 200) << key << ": " << a.Error;
    if (d.ActiveForm() != &menu) {
      d.ActiveForm()->Release();
      kit.Data(d.App()).GKVRIWFormsManager.IWFormItems.Clear();
      d.Page();
      menu.Show();
    } else {
      EXPECT_EQ(Notices(a), "Módulo no disponible") << key;
    }
  }
  // The entries whose key has no form, one by one ("ccc" is in the super
  // user's module), and the menu's own tool bar of an administrator.
  for (const char* key :
       {"frmActivitiesPlannerQuery", "frmVerificaAprobadosEdit", "addon_tavoline_formJournalsImportDetailQuery"}) {
    EXPECT_EQ(FindMenuDispatchRow(key), nullptr) << key;
    EXPECT_EQ(Notices(d.Fire("menuMain", "click", key)), "Módulo no disponible") << key;
  }
  testkit::TKitUser super;
  super.Administrator = super.SuperUser = true;
  kit.SignIn(super);
  OpenMenu();
  EXPECT_EQ(FindMenuDispatchRow("ccc"), nullptr);
  EXPECT_EQ(Notices(d.Fire("menuMain", "click", "ccc")), "Módulo no disponible");
  for (const char* b : {"btnToolBarExtendedPlantilla", "btnToolBarExtendedSeguridad", "btnToolBarExtendedIdioma"})
    EXPECT_EQ(Notices(d.Fire(b, "click")), "Módulo no disponible") << b;
}

TEST_F(MenuTest, TheFrameShowsCompanyUserAndTheWayThere) {
  testkit::TKitUser user;
  user.CompanyName = Enyes(70);
  kit.SignIn(user);
  auto& menu = OpenMenu();
  ShellFrame f = Frame();
  EXPECT_EQ(f.Company, Enyes(60)) << "60 characters, not bytes";
  EXPECT_EQ(menu.regionBottom->Caption, "(" + kit.EntityDatabase() + ") " + Enyes(60));
  EXPECT_EQ(f.User, "Ana Ruiz");
  EXPECT_EQ(Steps(), std::vector<std::string>{"Menú principal"});
  std::vector<std::string> actions;
  for (const auto& a : f.UserActions) actions.push_back(a.Name + "=" + a.Caption);
  EXPECT_EQ(actions, (std::vector<std::string>{"frmUserSettings=Configuración Usuario",
                                               "CloseSession=Cambiar de Entidad", "Logout=Cerrar Sesión"}));
  EXPECT_EQ(Count(d.Page(), "<h1"), 1u) << "one title per page";

  // A form opened on the way adds its step; leaving the company from it
  // closes every form and signs the user out.
  auto& other = d.App().CreateForm<TfrmTitled>();
  menu.OpenNewForm(other);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Menú principal|crumb:menu", "Bancos"}));
  EXPECT_NE(d.Fire(kShellComponent, "act", "frmSomething").Status, 200);
  const EventAnswer a = d.Fire(kShellComponent, "act", "CloseSession");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(kit.Data(d.App()).GKVRIWFormsManager.IWFormItems.Count(), 0);
  EXPECT_TRUE(kit.Data(d.App()).KVRUserSession().UserId().empty());
  EXPECT_EQ(d.ActiveForm(), nullptr) << "the menu and the form went";
}

// Each step of the way is a link back to its form, or to the menu; the
// forms above it leave as their own back buttons do (a changed record is
// saved, a new one nobody touched leaves no row).
TEST_F(MenuTest, EachStepOfTheWayLeadsBackAsTheFormsOwnBackDoes) {
  testing::CreateCatalogueTables(kit);
  kit.Letters("frmTestCatalogueQuery", "AEID");
  kit.Letters("frmTestCatalogueEdit", "AEID");
  auto& menu = OpenMenu();
  auto& list = d.App().CreateForm<testing::TfrmTestCatalogueQuery>();
  menu.OpenNewForm(list);
  d.Page();
  auto fire = [&](const std::string& c, const std::string& e, const std::string& p = {}) {
    const EventAnswer a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
  };
  auto& stack = kit.Data(d.App()).GKVRIWFormsManager.IWFormItems;
  auto stored = [&] { return kit.Rows("SELECT [Code] FROM *database*.[catalogue_test]"); };
  fire("gridDataQuery", "btn", "add");
  auto* edit = dynamic_cast<TfrmTemplateEdit3*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Menú principal|crumb:menu", list.PageTitle() + "|crumb:0",
                                               edit->PageTitle()}));
  EXPECT_NE(d.Page().find(">Menú principal</a>"), std::string::npos);
  EXPECT_EQ(d.Fire(kShellComponent, "act", "crumb:1").Status, 403) << "the page shown is no link";
  edit->dataset1.FieldByName("Code").SetAsString("NUEVO");
  fire(kShellComponent, "act", "crumb:0");
  EXPECT_EQ(d.ActiveForm(), &list);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stored(), std::vector<std::string>{"NUEVO"}) << "saved as its back saves";
  // Two steps at once, a new record nobody touched on top.
  fire("gridDataQuery", "btn", "add");
  ASSERT_NE(d.ActiveForm(), &list);
  fire(kShellComponent, "act", "crumb:menu");
  EXPECT_EQ(d.ActiveForm(), &menu);
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(stored(), std::vector<std::string>{"NUEVO"});
  EXPECT_EQ(Steps(), std::vector<std::string>{"Menú principal"});
}

TEST_F(MenuTest, ALanguageChosenAppliesAtTheNextRenderAndBack) {
  kit.Exec("INSERT INTO *globaldatabase*.[language] ([Id],[Language_Code],[Language_Values]) VALUES "
           "('lt1','en','*OpenBracket*frmMainMenu*CloseBracket*\nmenuMain.Item.0=Modules\n"
           "menuMain.Item2.2.0=Settings\nregionTitle.Caption=Main menu\n'),('lt2','sp','')");
  OpenMenu();
  ApplyUserLanguage(d.App(), "en");
  std::string page = d.Page();
  for (const char* text : {">Modules</h2>", ">Main menu</h1>"}) EXPECT_NE(page.find(text), std::string::npos) << text;
  EXPECT_EQ(Frame().UserActions.front().Caption, "Settings") << "the user menu speaks the menu's words";
  ApplyUserLanguage(d.App(), "sp");
  page = d.Page();
  for (const char* text : {">Módulos</h2>", ">Menú principal</h1>"}) EXPECT_NE(page.find(text), std::string::npos) << text;
  EXPECT_EQ(Count(page, "(Ana Ruiz)"), 1u) << "the user's name once, also after the texts came again";
}

}  // namespace
}  // namespace kvr
