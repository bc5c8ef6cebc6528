// The language list and editor and the configuration form through the
// headless driver, on the entity schema (SQLite, then the test MariaDB):
// keys cut into parts, overrides in force, the first and later saves, line
// breaks, parallel saves of two administrators, the texts reaching the
// next render, the template form's texts on every edit form; the company's
// and the tenant's parameter texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>

#include "admin/KVRAdminToolsForms.h"
#include "admin/formConfigEdit.h"
#include "admin/formFilesInBoxQuery.h"
#include "admin/formLanguageEdit.h"
#include "admin/formLanguageQuery.h"
#include "admin/formTemplateEdit_Parent.h"
#include "admin/formTools.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateQuery_Parent.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// A form with one text of each kind the list cuts differently.
class TfrmSample : public TIWAppForm {
 public:
  // Eight texts come out of this form: two label captions, three column captions and three menu
  // items. The list test counts on that number, so a control with a text added here changes its
  // expected record count. The name "frmSample" is also the section under which overrides of these
  // texts are stored.
  explicit TfrmSample(TIWApplication& app) : TIWAppForm(app, "frmSample") {
    Add<TIWLabel>("lblName").Caption = "Nombre";
    // Holds a single tilde as well as a line break. Saved line breaks are stored as "~~", so this
    // text shows that a lone "~" comes through the list unchanged and is not taken for a break.
    Add<TIWLabel>("lblNote").Caption = "Primera~línea\r\nsegunda";
    auto& grid = Add<TIWGrid>("gridDataQuery");
    grid.Columns = {{"A", "Uno"}, {"B", "Dos"}, {"C", "Tres"}};
    Add<TIWMenu>("mnuMain").SetItems({{"m0", "Archivo", {{"m1", "Abrir", {{"m2", "Reciente", {}}}}}}});
  }
};

// A row written through a dataset, so that its texts keep their line breaks.
void Insert(testkit::TFormsTestKit& kit, const std::string& table,
            const std::vector<std::pair<std::string, std::string>>& values) {
  // The query asks for an Id that no test uses, so it opens empty and only supplies the table's
  // columns for the appended row. A failed ASSERT here leaves this helper alone; the calling test
  // runs on without the row.
  TKVRQuery q("kit");
  const std::string status = kit.Session().OpenDataset(
      &q, "SELECT * FROM *database*.[" + table + "] WHERE [Id]='none'", "", "", "kit");
  ASSERT_EQ(status, "OK");
  q.Append();
  for (const auto& [field, value] : values) q.FieldByName(field).SetAsString(value);
  q.Post();
}

testkit::TKitUser Admin(const std::string& id = "u1") {
  testkit::TKitUser u;
  u.Id = id;
  u.Administrator = true;
  return u;
}

// Shared by the language tests and, through ConfigEdit, the configuration tests. One kit holds the
// database and the signed-in user, and the driver plays a browser session against it. The helpers
// walk the forms as a user does: list, editor, save, back.
class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // SetUp runs before each test, but the forms are registered once per process; the static
    // initialiser guarantees that.
    static bool registered = (RegisterAdminToolsForms(), true);
    (void)registered;
    d.NewSession();
  }
  // Session data belongs to a driver's application, so a test with two drivers has to say whose
  // session it means; the overload without arguments takes the fixture's own.
  TKVRUserSession& S(HeadlessDriver& drv) { return kit.Data(drv.App()).KVRUserSession(); }
  TKVRUserSession& S() { return S(d); }
  // The language list over a new sample form, rendered.
  TfrmLanguageQuery& ListOf(TIWAppForm& source, int mode = 0) {
    // The source is linked before Show, so the list already knows whose texts to present when the
    // page is rendered.
    auto& list = d.App().CreateForm<TfrmLanguageQuery>();
    list.LinkLanguageSource(source, mode);
    list.Show();
    d.Page();
    return list;
  }
  // Opens the listed text `key` of the active list in the editor.
  TfrmLanguageEdit& Open(const std::string& key) {
    // The search first narrows the grid to the wanted key, then the double click names that same
    // key as its row. The reference cast at the end throws std::bad_cast if the editor did not
    // become the active form, which ends the test instead of letting it work on the wrong form.
    d.Set("gridDataQuery.$s.Id", key);
    EXPECT_EQ(d.Fire("gridDataQuery", "search").Status, 200);
    d.ClearValues();
    auto a = d.Fire("gridDataQuery", "dblclick", key);
    EXPECT_EQ(a.Status, 200) << a.Error;
    return dynamic_cast<TfrmLanguageEdit&>(*d.ActiveForm());
  }
  // Expects the editor to be the active form. A status of 200 does not prove a save, since a form
  // can answer normally and still report an error to the user, so the notifications are checked
  // too.
  void Save(const std::string& text) {
    d.Set("memNewValue", text);
    auto a = d.Fire("btnToolBarPost", "click");
    ASSERT_EQ(a.Status, 200) << a.Error;
    for (const auto& n : a.Notifications) EXPECT_NE(n.Kind, NotifyKind::Error) << n.Text;
  }
  void Back() { ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200); }
  std::vector<std::string> LanguageRows() {
    return kit.Rows(
        "SELECT [Language_Code],[Language_Values] FROM *database*.[language] ORDER BY "
        "[Language_Code]");
  }
  // Reads the stored text straight from the table, not through a session, so line breaks appear in
  // their stored form "~~". With no row or several it returns a marker such as "<0 rows>", which
  // makes a failed comparison say what was found.
  std::string Value(const std::string& code, const std::string& section, const std::string& key) {
    auto rows = kit.Rows(
        "SELECT [Language_Values] FROM *database*.[language] WHERE [Language_Code]='" + code + "'");
    if (rows.size() != 1) return "<" + std::to_string(rows.size()) + " rows>";
    TKVRMemIni ini;
    ini.LoadText(rows[0]);
    return ini.ReadString(section, key, "<missing>");
  }
  // Locate moves the dataset's cursor, and Current is then read from the row it stands on. An
  // unlisted key gives "<not listed>", a value that tests also compare against on purpose.
  static std::string Current(TfrmLanguageQuery& list, const std::string& key) {
    if (!list.datasetLanguages.Locate("Id", {key})) return "<not listed>";
    return list.datasetLanguages.FieldByName("Current").AsString();
  }

  // The kit must be declared before the driver: members are constructed in this order, and the
  // driver is built from the kit.
  testkit::TFormsTestKit kit{Admin()};
  HeadlessDriver d{kit};
};

TEST(LanguageKeys, CutIntoFourParts) {
  struct Case {
    const char* key;
    TKVRLanguageKeyParts parts;
  } cases[] = {
      {"lblName.Caption", {"lblName", "Caption", "", ""}},
      {"gridDataQuery.Columns.2.Caption", {"gridDataQuery", "Columns", "2", "Caption"}},
      {"mnuMain.Item3.0.1.2", {"mnuMain", "Item3", "0", "1"}},
      {".Caption", {"", "Caption", "", ""}},
      {"lblName", {"lblName", "", "", ""}},
      {"a..b", {"a", "", "b", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto p = SplitLanguageKey(c.key);
    EXPECT_EQ(p.Component, c.parts.Component);
    EXPECT_EQ(p.Property, c.parts.Property);
    EXPECT_EQ(p.Item, c.parts.Item);
    EXPECT_EQ(p.ItemProperty, c.parts.ItemProperty);
  }
}

TEST_F(Languages, ListsTheFormsTextsWithTheTenantsOverrides) {
  // One row carries three situations: a real override, a key present with an empty value, and a
  // key of another form's section. Only the first may change what is listed; lblNote keeps its own
  // caption although [frmOther] has a text for it.
  Insert(kit, "language",
         {{"Id", "l1"},
          {"Language_Code", "en"},
          {"Language_Values",
           "[frmSample]\r\nlblName.Caption=Name\r\ngridDataQuery.Columns.1.Caption=\r\n"
           "[frmOther]\r\nlblNote.Caption=not this form"}});
  auto& sample = d.App().CreateForm<TfrmSample>();
  auto& list = ListOf(sample);
  struct Row {
    const char* key;
    const char* component;
    const char* property;
    const char* item;
    const char* itemProperty;
    const char* current;
  } rows[] = {
      {"lblName.Caption", "lblName", "Caption", "", "", "Name"},
      {"lblNote.Caption", "lblNote", "Caption", "", "", "Primera~línea\r\nsegunda"},
      {"gridDataQuery.Columns.0.Caption", "gridDataQuery", "Columns", "0", "Caption", "Uno"},
      {"gridDataQuery.Columns.1.Caption", "gridDataQuery", "Columns", "1", "Caption",
       "Dos"},  // empty override
      {"mnuMain.Item.0", "mnuMain", "Item", "0", "", "Archivo"},
      {"mnuMain.Item3.0.0.0", "mnuMain", "Item3", "0", "0", "Reciente"},  // five parts, four kept
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    // Locate also places the cursor, and the lambda below reads whichever row is current, so the
    // order matters. ASSERT stops the test before fields of a wrong row are compared.
    ASSERT_TRUE(list.datasetLanguages.Locate("Id", {r.key}));
    auto f = [&](const char* name) { return list.datasetLanguages.FieldByName(name).AsString(); };
    EXPECT_EQ(f("Component"), r.component);
    EXPECT_EQ(f("ComponentProperty"), r.property);
    EXPECT_EQ(f("ComponentItem"), r.item);
    EXPECT_EQ(f("ComponentItemProperty"), r.itemProperty);
    EXPECT_EQ(f("Current"), r.current);
    // The editable value starts out equal to the text in force, whether that comes from an
    // override or from the form.
    EXPECT_EQ(f("EntityValue"), r.current);
  }
  // The form's texts only; the list's closing empty line gives no row.
  EXPECT_EQ(list.datasetLanguages.RecordCount(), 8);
  EXPECT_FALSE(list.datasetLanguages.Locate("Id", {""}));
  // The grid's search filters the listed texts in memory.
  d.Set("gridDataQuery.$s.Component", "gridData");
  // "gridData" matches the component gridDataQuery, whose three column captions are the three rows
  // expected; the labels and menu items drop out.
  ASSERT_EQ(d.Fire("gridDataQuery", "search").Status, 200);
  EXPECT_EQ(list.gridDataQuery.Source->RowCount(), 3u);
  EXPECT_TRUE(list.btnToolBarExtended.Visible && !list.btnToolBarExtended.Enabled);
  EXPECT_FALSE(list.AddOffered());
}

TEST_F(Languages, FirstOverrideMakesTheRowLaterOnesReplaceTheKey) {
  // No DefaultLanguage: the tenant's "en" row.
  auto& sample = d.App().CreateForm<TfrmSample>();
  // The returned reference is not needed here, since Open works on whatever form is active.
  ListOf(sample);
  auto& edit = Open("lblName.Caption");
  EXPECT_EQ(edit.ediForm.Value(), "frmSample");
  EXPECT_EQ(edit.ediComponent.Value(), "lblName");
  EXPECT_EQ(edit.ediProperty.Value(), "Caption");
  EXPECT_EQ(edit.memCurrentValue.Value(), "Nombre");
  EXPECT_TRUE(edit.memCurrentValue.ReadOnly);
  // Leaving without a change writes nothing.
  Back();
  // Both tables are looked at: no language row was made, and no entry was added to the update log
  // either.
  EXPECT_EQ(LanguageRows(), std::vector<std::string>{});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[log_updates]"),
            std::vector<std::string>{"0"});

  Open("lblName.Caption");
  Save("Nombre completo");
  EXPECT_EQ(Value("en", "frmSample", "lblName.Caption"), "Nombre completo");
  // The session has the text at once.
  EXPECT_EQ(S().Language().ReadString("frmSample", "lblName.Caption", ""), "Nombre completo");
  Back();
  // After Back the list is the active form again. The same list object is used for the later
  // checks, while each Open brings up a further editor over it.
  auto& list = dynamic_cast<TfrmLanguageQuery&>(*d.ActiveForm());
  EXPECT_EQ(Current(list, "lblName.Caption"), "Nombre completo");

  // A second override of the same key replaces it; a text with line breaks
  // is stored with "~~" and listed with the line break again.
  Open("lblName.Caption");
  // The break goes in as CR LF, is stored as "Nombre~~del cliente", and is turned back into CR LF
  // both in the list and in the editor's new-value field.
  Save("Nombre\r\ndel cliente");
  Back();
  Open("lblNote.Caption");
  Save("Nota");
  Back();
  // Three saves on two keys still leave a single row: the overrides of a language share one text,
  // so saving lblNote must keep what was saved for lblName.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[language]"), std::vector<std::string>{"1"});
  EXPECT_EQ(Value("en", "frmSample", "lblName.Caption"), "Nombre~~del cliente");
  EXPECT_EQ(Value("en", "frmSample", "lblNote.Caption"), "Nota");
  EXPECT_EQ(Current(list, "lblName.Caption"), "Nombre\r\ndel cliente");
  auto& again = Open("lblName.Caption");
  EXPECT_EQ(again.memNewValue.Value(), "Nombre\r\ndel cliente");
}

TEST_F(Languages, DefaultLanguageParameterChoosesTheRow) {
  // An "en" row exists beforehand, so the test can tell a save that follows the parameter from one
  // that falls to the row already there.
  kit.Exec(
      "INSERT INTO *database*.[language] ([Id],[Language_Code],[Language_Values]) VALUES "
      "('l1','en','')");
  // The parameter is given in upper case and the code comes back as "sp"; the row is then looked
  // up under the lower-case code.
  S().ParametersGlobalSet("[General]\r\nDefaultLanguage=SP\r\n");
  EXPECT_EQ(DefaultLanguageCode(S()), "sp");
  auto& sample = d.App().CreateForm<TfrmSample>();
  ListOf(sample);
  Open("lblName.Caption");
  Save("Nombre SP");
  EXPECT_EQ(Value("sp", "frmSample", "lblName.Caption"), "Nombre SP");
  EXPECT_EQ(Value("en", "frmSample", "lblName.Caption"), "<missing>");
}

// Overrides of a language live together in one text, so a save has to read, change and write back
// the whole of it. Two sessions doing so at once could each overwrite the other's key; the test
// demands that none is lost and that one row results.
TEST_F(Languages, ParallelSavesOfTwoAdministratorsKeepEveryKey) {
  // A second session with its own application and forms, on the same kit and therefore the same
  // database.
  HeadlessDriver d2{kit};
  d2.NewSession();
  HeadlessDriver* drivers[] = {&d, &d2};
  TfrmLanguageEdit* editors[2];
  for (int i = 0; i < 2; ++i) {
    auto& sample = drivers[i]->App().CreateForm<TfrmSample>();
    auto& e = drivers[i]->App().CreateForm<TfrmLanguageEdit>();
    // The editor is linked by hand here, without going through the list, and the form and key are
    // set before Show so that it starts with something to edit.
    e.LinkSourceForm = &sample;
    e.LinkSourceComponentId = "lblName.Caption";
    e.Show();
    drivers[i]->Page();
    ASSERT_TRUE(e.KVRFormEdit.Started());
    editors[i] = &e;
  }
  constexpr int kRounds = 3, kKeys = 4;
  for (int round = 0; round < kRounds; ++round) {
    // Each round starts without the row: both first saves race to make it.
    kit.Exec("DELETE FROM *database*.[language]");
    // Both threads wait here until the other has arrived, so neither gets through its saves before
    // the other begins. A new barrier is made for each round.
    std::barrier start(2);
    std::atomic<int> failures{0};
    auto work = [&](int who) {
      start.arrive_and_wait();
      for (int k = 0; k < kKeys; ++k) {
        TfrmLanguageEdit& e = *editors[who];
        // Each thread reuses its editor and only changes the key. The thread number is part of it,
        // as in "lbl1x2.Caption" for thread 1 and key 2, so the two never write the same key and
        // every value must survive.
        e.LinkSourceComponentId =
            "lbl" + std::to_string(who) + "x" + std::to_string(k) + ".Caption";
        // A dataset back in browse state after a post does not accept field values, so it is put
        // into edit state again; one still being edited is left as it is.
        if (e.datasetLanguages.State() == TDataSetState::dsBrowse) e.datasetLanguages.Edit();
        // The round is part of the value: round 2, key 3 writes "v203". With four keys per round
        // the numbers never repeat between rounds, so a text left from an earlier round would be
        // noticed.
        e.datasetLanguages.FieldByName("NewValue")
            .SetAsString("v" + std::to_string(round * 100 + k));
        // An exception that leaves a thread's function terminates the whole program, so it is
        // caught here, counted and reported as a test failure. The counter is atomic because both
        // threads may raise it.
        try {
          e.PostChanges();
        } catch (const std::exception& ex) {
          ++failures;
          ADD_FAILURE() << ex.what();
        }
      }
    };
    std::thread t0(work, 0), t1(work, 1);
    // Both threads are joined before anything is checked; they hold references to the barrier, the
    // counter and the editors, which must outlive them.
    t0.join();
    t1.join();
    ASSERT_EQ(failures.load(), 0);
    ASSERT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[language]"),
              std::vector<std::string>{"1"});
    for (int who = 0; who < 2; ++who)
      for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(Value("en", "frmSample",
                        "lbl" + std::to_string(who) + "x" + std::to_string(k) + ".Caption"),
                  "v" + std::to_string(round * 100 + k));
  }
}

TEST_F(Languages, SavedCaptionShowsOnTheFormsNextRender) {
  // The main form is set before NewSession, because the session started in SetUp was opened
  // without it; the new one begins on frmTools.
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmTools>(); };
  d.NewSession();
  d.Page();
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTools");
  ASSERT_EQ(d.Fire("btnToolBarExtendedLanguage", "click").Status, 200);
  auto& list = dynamic_cast<TfrmLanguageQuery&>(*d.ActiveForm());
  // The list's source must be the very form object the user came from, the first entry of the
  // forms manager, and not a fresh instance of its class.
  EXPECT_EQ(list.LinkSourceForm.Get(),
            kit.Data(d.App()).GKVRIWFormsManager.IWFormItems.Items(0).IWForm());
  EXPECT_EQ(Current(list, "tabCFDI.Caption"), "Prueba CFDI");
  EXPECT_EQ(Current(list, "btnToolBarPost.Hint"), "<not listed>");  // the base form's, mode 1
  Open("tabCFDI.Caption");
  Save("Pruebas de CFDI");
  // Two steps back: from the editor to the list, then from the list to frmTools. The form there
  // was created before the save, so the check that follows shows that a live form takes the new
  // caption when rendered again.
  Back();
  Back();
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTools");
  EXPECT_EQ(d.Get<TIWTabPage>("tabCFDI").Caption, "Pruebas de CFDI");
  // A new form of the class too.
  auto& other = d.App().CreateForm<TfrmTools>();
  other.Show();
  d.Page();
  EXPECT_EQ(other.tabCFDI.Caption, "Pruebas de CFDI");
}

// Buttons inherited from a template form are translated once, in the template's own section. Both
// cases save a text there and then look for it on two other forms of that kind, whose own names
// appear nowhere in the saved key.
TEST_F(Languages, TemplateFormsTextsReachEveryFormOfTheirKind) {
  using Make = TfrmTemplateBase& (*)(TIWApplication&);
  struct Case {
    const char* what;
    // A plain function pointer, which the captureless lambdas below convert to; it creates the
    // form in the application it is handed.
    Make make;
    const char* section;
    const char* key;
    const char* text;
    std::vector<Make> others;
  } cases[] = {
      {"edit forms",
       [](TIWApplication& a) -> TfrmTemplateBase& {
         return a.CreateForm<TfrmTemplateEdit_Parent>();
       },
       "frmTemplateEdit_Parent",
       "btnToolBarPost.Hint",
       "Guardar en la base de datos",
       {[](TIWApplication& a) -> TfrmTemplateBase& { return a.CreateForm<TfrmTools>(); },
        [](TIWApplication& a) -> TfrmTemplateBase& { return a.CreateForm<TfrmConfigEdit>(); }}},
      {"lists",
       [](TIWApplication& a) -> TfrmTemplateBase& {
         return a.CreateForm<TfrmTemplateQuery_Parent>();
       },
       "frmTemplateQuery_Parent",
       "btnToolBarBack.Hint",
       "Regresa pantalla anterior",
       {[](TIWApplication& a) -> TfrmTemplateBase& { return a.CreateForm<TfrmFilesInBoxQuery>(); },
        [](TIWApplication& a) -> TfrmTemplateBase& { return a.CreateForm<TfrmLanguageQuery>(); }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new session, but the database stays: the second case adds its section to
    // the "en" row made by the first.
    d.NewSession();
    TfrmTemplateBase& parent = c.make(d.App());
    // The form was created directly, so it is also entered in the forms manager by hand, where the
    // language button and the Back steps expect to find the form they came from.
    kit.Data(d.App()).GKVRIWFormsManager.Push(parent);
    parent.Show();
    d.Page();
    ASSERT_EQ(d.Fire("btnToolBarExtendedLanguage", "click").Status, 200);
    auto& list = dynamic_cast<TfrmLanguageQuery&>(*d.ActiveForm());
    // Opened from a template form the list is in mode 1, which shows the inherited texts; from
    // frmTools the same hint is not listed.
    EXPECT_EQ(list.ParentMode, 1);
    EXPECT_EQ(Current(list, c.key), c.text);
    Open(c.key);
    Save("Texto de la empresa");
    EXPECT_EQ(Value("en", c.section, c.key), "Texto de la empresa");
    Back();
    Back();
    for (Make other : c.others) {
      TfrmTemplateBase& form = other(d.App());
      form.Show();
      d.Page();
      // The component name is cut from the key, so "btnToolBarPost.Hint" looks up btnToolBarPost.
      // The result is null if the form has no such component or it is not a button, and the ASSERT
      // stops before it is used.
      auto* b = dynamic_cast<TIWButton*>(form.FindComponent(SplitLanguageKey(c.key).Component));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->Hint, "Texto de la empresa") << form.Name();
    }
  }
  // The template edit form changes no record.
  auto& parent = d.App().CreateForm<TfrmTemplateEdit_Parent>();
  parent.Show();
  d.Page();
  for (auto* b :
       {&parent.btnToolBarPost, &parent.btnToolBarRefresh, &parent.btnToolBarDelete,
        &parent.btnToolBarCloneMainRecord, &parent.btnToolBarApprove, &parent.btnToolBarCancel})
    EXPECT_FALSE(b->Enabled) << b->Name();
}

TEST_F(Languages, MainMenuTranslateListsTheMenu) {
  testkit::TKitUser super = Admin();
  super.SuperUser = true;
  // The menu is created after the sign-in, so it is built for the super user.
  kit.SignIn(super);
  auto& menu = d.App().CreateForm<TfrmMainMenu>();
  menu.Show();
  d.Page();
  TIWAppForm* form = menu.LaunchMenuKey("MainMenuTranslate");
  ASSERT_NE(form, nullptr);
  auto& list = dynamic_cast<TfrmLanguageQuery&>(*form);
  d.Page();
  // The menu offers its own texts: the list is linked to this instance, in mode 0. Only the
  // presence of the first item is checked, as its caption is not the subject here.
  EXPECT_EQ(list.LinkSourceForm.Get(), &menu);
  EXPECT_EQ(list.ParentMode, 0);
  EXPECT_NE(Current(list, "menuMain.Item.0"), "<not listed>");
}

// A user without the administrator flag holds just the letter A on the list. Reading must work
// while both ways into the editor, the button and the double click, stay shut.
TEST_F(Languages, AReaderOpensNoTextToChange) {
  kit.SignIn(testkit::TKitUser{});
  kit.Letters("frmLanguageQuery", "A");
  auto& list = ListOf(d.App().CreateForm<TfrmTools>());
  // Makes sure the row exists; otherwise the refusals below could come from an unknown key and
  // prove nothing about rights.
  ASSERT_NE(Current(list, "tabCFDI.Caption"), "<not listed>");
  d.Set("gridDataQuery.$s.Id", "tabCFDI.Caption");
  ASSERT_EQ(d.Fire("gridDataQuery", "search").Status, 200);
  d.ClearValues();
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "tabCFDI.Caption").Status, 200);
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "gridDataQuery.btn.edit"));
  // A button drawn as disabled does not stop an event from being sent, so the event is fired as
  // well. An empty result is the outcome expected for a proper refusal; other text would show in
  // the failure message.
  EXPECT_EQ(testkit::RefusedForLetters(kit, d, "gridDataQuery", "btn", "edit"), "");
  EXPECT_NE(d.Fire("gridDataQuery", "dblclick", "tabCFDI.Caption").Status, 200);
  EXPECT_EQ(d.ActiveForm(), &list);
  // With E the same row opens.
  kit.Letters("frmLanguageQuery", "AE");
  d.Page();
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "tabCFDI.Caption").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  EXPECT_NE(dynamic_cast<TfrmLanguageEdit*>(d.ActiveForm()), nullptr);
}

// Adds nothing to the fixture; it gives the configuration tests a suite name of their own.
class ConfigEdit : public Languages {};

TEST_F(ConfigEdit, AReaderWritesNeitherText) {
  Insert(kit, "legal_entities", {{"Id", "c1"}, {"Company", "c1"}, {"Name", "c1"}, {"Config_File", "[V]\r\n"}});
  kit.SignIn(testkit::TKitUser{});
  kit.Letters("frmConfigEdit", "A");
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmConfigEdit>(); };
  d.NewSession();
  d.Page();
  auto& f = dynamic_cast<TfrmConfigEdit&>(*d.ActiveForm());
  const auto pages = f.tabsPager.Pages();
  // The pager's select event takes a page's position as text, so the index is worked out from the
  // page list and stays right if tabs are moved.
  const auto at = std::find(pages.begin(), pages.end(), &f.tabConfigDatabase) - pages.begin();
  ASSERT_EQ(d.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "memConfigDatabase"));
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnToolBarPost"));
  // The text is set although the field is drawn disabled, so the refusal is tested with a real
  // change waiting. It matters for Back as well, which saves pending changes for a user who may
  // write.
  d.Set("memConfigDatabase", "[General]\r\nModo=Prueba\r\n");
  EXPECT_EQ(testkit::RefusedForLetters(kit, d, "btnToolBarPost", "click"), "");
  // Leaving keeps nothing either: the new tenant row is not written.
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[database_config]"), std::vector<std::string>{"0"});
}

TEST_F(ConfigEdit, CompanyTextReachesTheSessionTenantsRowIsEdited) {
  // The session works with company c1. The row for c2 differs only in its Serie value and is there
  // to show, further down, that saving leaves other companies alone.
  for (const auto& [id, text] :
       {std::pair{"c1", "[Ventas]\r\nSerie=A\r\n"}, {"c2", "[Ventas]\r\nSerie=Z\r\n"}})
    Insert(kit, "legal_entities",
           {{"Id", id}, {"Company", id}, {"Name", id}, {"Config_File", text}});
  // Another tenant's row sorts first: the form must not take it.
  Insert(kit, "database_config", {{"Id", "a0"}, {"Config_File", "[Otro]\r\nX=1\r\n"}});
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
    return app.CreateForm<TfrmConfigEdit>();
  };
  d.NewSession();
  d.Page();
  auto& f = dynamic_cast<TfrmConfigEdit&>(*d.ActiveForm());
  EXPECT_EQ(f.memConfigEntity.Value(), "[Ventas]\r\nSerie=A\r\n");
  EXPECT_EQ(f.memConfigDatabase.Value(), "");  // the tenant "e1" has no row yet
  // The company's tab is the one open at the start, so its text can be changed without selecting a
  // tab first.
  d.Set("memConfigEntity", "[Ventas]\r\nSerie=B\r\n");
  auto a = d.Fire("btnToolBarPost", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  // Saved as "B" but read as "b": reading a parameter gives the value in lower case, while the
  // stored text keeps its case.
  EXPECT_EQ(S().ParametersEntityRead("Ventas", "Serie", ""), "b");
  // The database's tab, as the user opens it.
  auto tab = [&](TIWTabPage& page) {
    // Works out a page's position for the select event; a page not found would give the number of
    // pages, which is no valid position.
    const auto pages = f.tabsPager.Pages();
    return std::to_string(std::find(pages.begin(), pages.end(), &page) - pages.begin());
  };
  ASSERT_EQ(d.Fire("tabsPager", "select", tab(f.tabConfigDatabase)).Status, 200);
  d.Set("memConfigDatabase", "[General]\r\nModo=Prueba\r\n");
  a = d.Fire("btnToolBarPost", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  // Columns of a row are joined with "|". The save made a new row whose Id is the tenant's own,
  // "e1", and left a0 as it was.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Config_File] FROM *database*.[database_config] ORDER BY [Id]"),
            (std::vector<std::string>{"a0|[Otro]\r\nX=1\r\n", "e1|[General]\r\nModo=Prueba\r\n"}));
  EXPECT_EQ(kit.Rows("SELECT [Config_File] FROM *database*.[legal_entities] WHERE [Id]='c2'"),
            std::vector<std::string>{"[Ventas]\r\nSerie=Z\r\n"});
  // The database text is not the session's until the next company choice.
  EXPECT_EQ(S().ParametersDatabaseRead("General", "Modo", "none"), "none");

  // Back saves both and hands the company's text over again.
  d.Set("memConfigDatabase", "[General]\r\nModo=Real\r\n");
  // The database text set just before goes along with this change of tab, so it is still pending
  // when the company's tab is shown and its own text is changed.
  ASSERT_EQ(d.Fire("tabsPager", "select", tab(f.tabConfigEntity)).Status, 200);
  d.Set("memConfigEntity", "[Ventas]\r\nSerie=C\r\n");
  // No save button is pressed after these two edits; Back alone has to write both, including the
  // one on the tab no longer in view.
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(S().ParametersEntityRead("Ventas", "Serie", ""), "c");
  EXPECT_EQ(kit.Rows("SELECT [Config_File] FROM *database*.[database_config] WHERE [Id]='e1'"),
            std::vector<std::string>{"[General]\r\nModo=Real\r\n"});
}

}  // namespace
}  // namespace kvr
