// Catalogues declared through the descriptor, on the forms test kit: a
// company catalogue with every kind of binding and a code drop-down, and a
// global one; listed, added, edited and deleted through the headless
// driver, the rights letters table-driven, another company's rows never
// shown. Then the kit around them: the record helpers, the registry of
// form classes and the menu's list registration.
#include "core/forms/KVRCatalogue.h"

#include <gtest/gtest.h>

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using K = TKVRCatalogueFieldKind;

// The values are positional and follow the descriptor's member order: the first lone "Name" is the
// quick filter's field, the one after the form mode is the picker's description. The code list
// leaves its MinimumInputLength at 0, so the drop-down starts from the whole list of the company's
// certificates.
const TKVRCatalogueDescriptor kUnits{
    "business_units",
    TKVRCatalogueScope::Company,
    "Unidades de Prueba",
    {{"Code", "Clave", 80}, {"Name", "Nombre"}},
    "Name",
    "*orderby*",
    false,
    TQueryFormMode::kvrEditForm,
    "Name",
    "Unidad",
    "Datos de la unidad",
    {{"Code", "Clave", K::Edit, 10},
     {"Name", "Nombre"},
     {"InActive", "Inactivo", K::CheckBox},
     {"Notes", "Notas", K::Memo},
     {"User_Date1", "Alta", K::Date},
     {"Serie", "Serie", K::Text}},
    TKVRCatalogueCodeList{"Certificate_Id", "Certificado",
                          "SELECT [Id],[Number] FROM *database*.[certificates] WHERE *filter* ORDER BY [Number]",
                          "[Company]='*company*' AND [Number] LIKE '%*keywords*%'", "Id", "Number"}};

// The empty tab and group captions make the edit form fall back to "Monedas de Prueba" for both.
// There is no quick filter, and Limit is true, so the list statement carries the limit macros.
const TKVRCatalogueDescriptor kCurrencies{"sat_moneda",
                                          TKVRCatalogueScope::Global,
                                          "Monedas de Prueba",
                                          {{"c_Moneda", "Moneda"}, {"Descripcion", "Descripción"}},
                                          "",
                                          "*orderby*",
                                          true,
                                          TQueryFormMode::kvrEditForm,
                                          "Descripcion",
                                          "",
                                          "",
                                          {{"c_Moneda", "Moneda"},
                                           {"Descripcion", "Descripción"},
                                           {"Decimales", "Decimales", K::Number}},
                                          std::nullopt};

// A flag shown as a check box in the list, and fields in groups of their
// own, one on the catalogue's tab and one on a further tab.
const TKVRCatalogueDescriptor kGroupedUnits{
    "business_units",
    TKVRCatalogueScope::Company,
    "Unidades Agrupadas",
    {{"Code", "Clave"}, {"InActive", "Inactiva", 0, TKVRCatalogueColumnKind::CheckBox}},
    "",
    "*orderby*",
    false,
    TQueryFormMode::kvrEditForm,
    "Name",
    "Unidad",
    "Datos",
    {{"Code", "Clave", K::Edit, 10},
     {"Notes", "Notas", K::Memo, 0, "", {}, "Notas"},
     {"Name", "Nombre"},
     {"Serie", "Serie", K::Edit, 0, "Facturación"},
     {"User_Field1", "Anterior", K::Edit, 0, "Facturación", {}, "Anteriores"},
     {"User_Field2", "Otra anterior", K::Edit, 0, "Facturación", {}, "Anteriores"}},
    std::nullopt};

// Two named catalogues, as a subsystem declares them.
class TfrmTestUnitsEdit : public TfrmCatalogueEdit {
 public:
  // The base constructor has finished by the time the body runs, so grpCatalogue exists and can
  // take the extra control. State is not in the descriptor; it can be bound because the edit
  // statement selects every column.
  explicit TfrmTestUnitsEdit(TIWApplication& app) : TfrmCatalogueEdit(app, "frmTestUnitsEdit", kUnits) {
    // A binding of the form's own beside the descriptor's.
    BindCombo(grpCatalogue, "cboState", "State", "Estado", {{"NL", "Nuevo León"}, {"JAL", "Jalisco"}});
  }
  std::string ClassName() const override { return "TfrmTestUnitsEdit"; }
  // Test hooks: the record helpers, as a descendant's handler calls them.
  using TfrmTemplateEdit3::EnsureEditing;
  using TfrmTemplateEdit3::PostOrDrop;
};
// The template argument decides which form CreateEditForm makes, and Edit() in the fixture relies
// on it being TfrmTestUnitsEdit.
class TfrmTestUnitsQuery : public TfrmCatalogueQueryOf<TfrmTestUnitsEdit> {
 public:
  explicit TfrmTestUnitsQuery(TIWApplication& app) : TfrmCatalogueQueryOf(app, "frmTestUnitsQuery", kUnits) {}
  std::string ClassName() const override { return "TfrmTestUnitsQuery"; }
};
class TfrmGroupedUnitsEdit : public TfrmCatalogueEdit {
 public:
  // ClassName is not overridden, so this form reports the base's "TfrmCatalogueEdit"; the tests
  // give rights by the form name passed here.
  explicit TfrmGroupedUnitsEdit(TIWApplication& app) : TfrmCatalogueEdit(app, "frmGroupedUnitsEdit", kGroupedUnits) {}
};
class TfrmGroupedUnitsQuery : public TfrmCatalogueQueryOf<TfrmGroupedUnitsEdit> {
 public:
  explicit TfrmGroupedUnitsQuery(TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmGroupedUnitsQuery", kGroupedUnits) {}
};
class TfrmTestCurrenciesEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTestCurrenciesEdit(TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTestCurrenciesEdit", kCurrencies) {}
};
class TfrmTestCurrenciesQuery : public TfrmCatalogueQueryOf<TfrmTestCurrenciesEdit> {
 public:
  explicit TfrmTestCurrenciesQuery(TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmTestCurrenciesQuery", kCurrencies) {}
};

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so nothing is inserted when the kit cannot run, and
    // the test body is skipped too.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // Two rows of company c1 and one of c2. x1 is there to be hidden, and the flags differ between
    // u1 (0) and u2 (1) so that the check box column can be seen in both states.
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[InActive],[Serie]) VALUES "
        "('u1','c1','MTZ','Matriz',0,'A'),('u2','c1','NTE','Norte',1,'B'),('x1','c2','SUR','Sur ajena',0,'C')");
    // cer1 and cer9 both have numbers that begin with 3000 but belong to different companies, so a
    // search for that term shows whether the company condition holds.
    kit.Exec(
        "INSERT INTO *database*.[certificates] ([Id],[Company],[Number]) VALUES "
        "('cer1','c1','30001'),('cer2','c1','40002'),('cer9','c2','30009')");
  }
  // Rights are kept by form name, so the list and the edit form each need the letters.
  void Letters(const std::string& letters) {
    kit.Letters("frmTestUnitsQuery", letters);
    kit.Letters("frmTestUnitsEdit", letters);
  }
  // For events that must succeed. EXPECT lets the test go on after a failure; steps that await a
  // refusal call d.Fire directly and look at the status themselves.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Row keys in the grid's own order, so a comparison checks the sorting as well as which rows are
  // there.
  std::vector<std::string> Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    std::vector<std::string> out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  // Reads the table directly, past the forms and their company filter, which is how x1 can be
  // looked at. A row comes back as one text with its columns joined by "|", nulls as nothing
  // between two bars; a missing row gives an empty vector.
  std::vector<std::string> Unit(const std::string& id) {
    return kit.Rows("SELECT [Code],[Name],[InActive],[Notes],[User_Date1],[Certificate_Id],[Company] FROM "
                    "*database*.[business_units] WHERE [Id]='" + id + "'");
  }
  // The cast to a reference throws when another form is active, so a test cannot go on with the
  // wrong one.
  TfrmTestUnitsEdit& Edit() { return dynamic_cast<TfrmTestUnitsEdit&>(*d.ActiveForm()); }

  // Declared before the driver, which is built from it: members are made in this order and
  // destroyed in reverse.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// One long session whose steps build on each other: the row added first is listed after u2,
// refused changes must leave it as it was, and u1 is then edited and deleted. Moving a step
// changes what the later lists expect.
TEST_F(CatalogueTest, ListsAddsEditsAndDeletesOnlyTheCompanysRows) {
  Letters("AEID");
  auto& list = kit.OpenList<TfrmTestUnitsQuery>(d);
  ASSERT_TRUE(list.KVRFormQuery.Started()) << kit.Data(d.App()).FatalError;
  EXPECT_EQ(list.tabDataGrid.Caption, "Unidades de Prueba");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"u1", "u2"})) << "ordered by code, the other company's row hidden";
  // The grid does not open a row it does not list.
  d.Fire("gridDataQuery", "select", "x1");
  d.Fire("gridDataQuery", "btn", "edit");
  EXPECT_EQ(d.ActiveForm(), &list);

  // Add: every kind of binding takes its value; the company is the session's.
  Fire("gridDataQuery", "btn", "add");
  auto& add = Edit();
  EXPECT_EQ(add.tabsPager.Pages()[static_cast<size_t>(add.tabsPager.ActivePage)], &add.tabCatalogue);
  EXPECT_EQ(dynamic_cast<TIWLabel&>(*add.FindComponent("lblName")).Caption, "Nombre");
  EXPECT_TRUE(dynamic_cast<TIWEdit&>(*add.FieldControl("Serie")).ReadOnly);
  // The new record has its id before it is saved, so the stored row can be looked up by it
  // afterwards.
  const std::string id = add.KVRFormEdit.CurrentId;
  d.Set("ediCode", "OTE");
  d.Set("ediName", "Oriente");
  d.SetChecked("chkInActive", true);
  d.Set("memNotes", "abre en marzo");
  // A leap day that exists; the refused cases below use the same day in 2023, when it does not.
  d.Set("datUser_Date1", "2024-02-29");
  d.Set("cboState", "JAL");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [State] FROM *database*.[business_units] WHERE [Id]='" + id + "'"),
            std::vector<std::string>{"JAL"});
  // The 38 characters run to the end of the date: 4 for "OTE|", 8 for "Oriente|", 2 for "1|", 14
  // for the note with its bar and 10 for the date. Whatever the database prints after the day is
  // not compared.
  EXPECT_EQ(Unit(id).at(0).substr(0, 38), "OTE|Oriente|1|abre en marzo|2024-02-29");
  // Company is the last column Unit selects, so the text from the last bar on is the company. No
  // control set it.
  EXPECT_EQ(Unit(id).at(0).substr(Unit(id).at(0).rfind('|')), "|c1");

  // Bad input is refused and nothing is saved: a forged value before
  // anything is applied, a mistyped date by the save, which names it.
  struct Case {
    const char* control;
    const char* value;
    // Splits the cases by how the refusal arrives: a mistyped date is answered with status 200 and
    // one message, while a text of 20 characters for a limit of 10, or a value that is not among
    // the choices, fails the request.
    bool typed;  // a text the user can type
  } refused[] = {{"datUser_Date1", "2023-02-29", true}, {"datUser_Date1", "29/02/2024", true},
                 {"datUser_Date1", "2024-13-01", true}, {"ediCode", "CLAVE-DE-MAS-DE-DIEZ", false},
                 {"cboState", "XX", false}};
  for (const auto& k : refused) {
    // A valid change goes along with each bad value, so that a partial save would show up as a
    // changed name in the row.
    d.Set("ediName", "Cambiado");
    d.Set(k.control, k.value);
    const EventAnswer a = d.Fire("btnToolBarPost", "click");
    if (k.typed) {
      ASSERT_EQ(a.Status, 200) << k.value;
      ASSERT_EQ(a.Notifications.size(), 1u) << k.value;
      EXPECT_EQ(a.Notifications[0].Text, std::string("Error: fecha no válida en Alta (aaaa-mm-dd): ") + k.value);
    } else {
      EXPECT_NE(a.Status, 200) << k.control << " " << k.value;
    }
    // The first 11 characters are code and name, "OTE|Oriente"; "Cambiado" there would mean the
    // save went through.
    EXPECT_EQ(Unit(id).at(0).substr(0, 11), "OTE|Oriente") << k.control << " " << k.value;
  }
  // Refresh drops what was typed and not saved.
  Fire("btnToolBarRefresh", "click");
  EXPECT_EQ(d.Get<TIWEdit>("datUser_Date1").HeldRefusal(), "");
  Fire("btnToolBarBack", "click");
  // The list is ordered by its first column, and OTE comes after MTZ and NTE, so the new row is
  // last.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"u1", "u2", id}));

  // Edit: the code drop-down offers the company's certificates only.
  Fire("gridDataQuery", "select", "u1");
  Fire("gridDataQuery", "btn", "edit");
  auto& edit = Edit();
  EXPECT_EQ(d.Get<TIWEdit>("ediName").Value(), "Matriz");
  // The typed term travels apart from the chosen value, under the control's name with ".$term";
  // the search event then refills the items.
  d.Set("ddwCertificate_Id.$term", "3000");
  Fire("ddwCertificate_Id", "search");
  auto& codes = d.Get<TIWCGDropDownDataLink>("ddwCertificate_Id");
  // Two certificates match 3000, but 30009 is the other company's, so one item is left.
  ASSERT_EQ(codes.Items.size(), 1u);
  EXPECT_EQ(codes.Items[0].Value, "cer1");
  EXPECT_EQ(codes.Items[0].Text, "30001");
  // The value is posted as if it had been offered; the save has to refuse it although the
  // certificate exists in the table.
  d.Set("ddwCertificate_Id", "cer9");
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200) << "another company's certificate is not offered";
  d.Set("ddwCertificate_Id", "cer1");
  d.Set("ediName", "Matriz Centro");
  d.SetChecked("chkInActive", false);
  Fire("btnToolBarPost", "click");
  // Notes and date were never filled for u1, hence the three bars in a row between the flag and
  // the certificate.
  EXPECT_EQ(Unit("u1"), std::vector<std::string>{"MTZ|Matriz Centro|0|||cer1|c1"});
  EXPECT_EQ(edit.KVRFormEdit.CurrentId, "u1");

  // Delete, confirmed.
  Fire("btnToolBarDelete", "click");
  // The click alone only asks; the row goes when the question is answered with true.
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Unit("u1").empty());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"u2", id}));
  EXPECT_EQ(Unit("x1"), std::vector<std::string>{"SUR|Sur ajena|0||||c2"}) << "the other company's row untouched";
}

TEST_F(CatalogueTest, AFlagColumnShowsAsACheckBoxAndFieldsTakeTheirGroups) {
  kit.Letters("frmGroupedUnitsQuery", "AEI");
  kit.Letters("frmGroupedUnitsEdit", "AEI");
  kit.OpenList<TfrmGroupedUnitsQuery>(d);
  const std::string page = d.Page();
  // Cuts one row out of the page, from its id to the next closing tr, so that a match in another
  // row cannot satisfy a check.
  auto cell = [&](const std::string& row) {
    const size_t at = page.find("id=\"gridDataQuery.r." + row + "\"");
    EXPECT_NE(at, std::string::npos) << row;
    return page.substr(at, page.find("</tr>", at) - at);
  };
  // Stops right after "disabled", so what follows tells the two states apart: " checked" for u2,
  // straight on to the label for u1.
  const std::string box = "<input type=\"checkbox\" class=\"form-check-input\" disabled";
  EXPECT_NE(cell("u2").find(box + " checked aria-label=\"Inactiva\""), std::string::npos) << cell("u2");
  EXPECT_NE(cell("u1").find(box + " aria-label=\"Inactiva\""), std::string::npos) << cell("u1");
  EXPECT_EQ(cell("u1").find(">0<"), std::string::npos) << "the flag is no text";
  // Browsers submit only inputs that have a name, so a box without one adds nothing to the posted
  // form.
  EXPECT_EQ(page.find("name=\"gridDataQuery.r"), std::string::npos) << "a box that posts nothing";

  Fire("gridDataQuery", "select", "u1");
  Fire("gridDataQuery", "btn", "edit");
  auto& f = dynamic_cast<TfrmCatalogueEdit&>(*d.ActiveForm());
  // Three fields name a group, but the last two share "Anteriores" on the same tab, so two groups
  // are made. "Facturación" is named by three fields and makes one tab.
  ASSERT_EQ(f.groupsMore.size(), 2u);
  ASSERT_EQ(f.tabsMore.size(), 1u);
  // Serie names a tab but no group, so it lands in that tab's own group, "grpCatalogue1"; Code and
  // Name stay in the catalogue's group although a grouped field stands between them.
  const struct {
    const char* field;
    const Component* group;
  } placed[] = {{"Code", &f.grpCatalogue},          {"Notes", f.groupsMore[0]},
                {"Name", &f.grpCatalogue},          {"Serie", f.FindComponent("grpCatalogue1")},
                {"User_Field1", f.groupsMore[1]}, {"User_Field2", f.groupsMore[1]}};
  for (const auto& p : placed) EXPECT_EQ(f.FieldControl(p.field)->Parent(), p.group) << p.field;
  EXPECT_EQ(f.groupsMore[0]->Parent(), &f.tabCatalogue);
  EXPECT_EQ(f.groupsMore[0]->HeaderCaption, "Notas");
  // The parent is the tab page itself: the group stands beside "grpCatalogue1", not inside it.
  EXPECT_EQ(f.groupsMore[1]->Parent(), f.tabsMore[0]);
  EXPECT_EQ(f.groupsMore[1]->HeaderCaption, "Anteriores");
  // A grouped field is bound like any other.
  d.Set("memNotes", "con grupo");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Notes] FROM *database*.[business_units] WHERE [Id]='u1'"),
            std::vector<std::string>{"con grupo"});
}

TEST_F(CatalogueTest, RightsLettersDecideWhatTheListAndTheFormOffer) {
  struct Case {
    const char* letters;
    bool access, add, edit, save, remove;
  } cases[] = {
      {"", false, false, false, false, false},     {"A", true, false, false, false, false},
      {"AI", true, true, false, false, false},     {"AE", true, false, true, true, false},
      {"AED", true, false, true, true, true},      {"AEID", true, true, true, true, true},
  };
  for (const auto& k : cases) {
    Letters(k.letters);
    auto& list = kit.OpenList<TfrmTestUnitsQuery>(d);
    // Without the A the list is still created, but its query does not start and the access-denied
    // tab shows instead.
    EXPECT_EQ(list.KVRFormQuery.Started(), k.access) << k.letters;
    EXPECT_EQ(list.tabAccessDeny.Visible, !k.access) << k.letters;
    EXPECT_EQ(list.AddOffered(), k.add) << k.letters;
    EXPECT_EQ(list.EditOffered(), k.edit) << k.letters;
    if (!k.add) {
      // The event is sent although the button is not offered: the right has to hold on the server,
      // not only in what the page shows.
      EXPECT_NE(d.Fire("gridDataQuery", "btn", "add").Status, 200) << k.letters << ": a forged add";
    }
    if (!k.edit) continue;
    Fire("gridDataQuery", "select", "u2");
    Fire("gridDataQuery", "btn", "edit");
    auto& f = Edit();
    EXPECT_EQ(f.btnToolBarPost.Enabled, k.save) << k.letters;
    EXPECT_EQ(f.btnToolBarDelete.Enabled, k.remove) << k.letters;
    // The delete is never confirmed here, so u2 stays in the table for the next set of letters.
    EXPECT_EQ(d.Fire("btnToolBarDelete", "click").Status == 200, k.remove) << k.letters << ": a forged delete";
  }
}

TEST_F(CatalogueTest, AGlobalCatalogueIsEveryCompanysAndCappedByTheRowLimit) {
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion],[Decimales]) VALUES "
      "('m1','MXN','Peso Mexicano',2),('m2','USD','Dolar americano',2)");
  // Signs in anew for each company and expects the same two rows, since the global filter has no
  // company in it. Letters are given again after each sign-in.
  for (const char* company : {"c1", "c2"}) {
    testkit::TKitUser user = kit.User();
    user.Company = company;
    kit.SignIn(user);
    kit.Letters("frmTestCurrenciesQuery", "AEI");
    kit.Letters("frmTestCurrenciesEdit", "AEI");
    auto& list = kit.OpenList<TfrmTestCurrenciesQuery>(d);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"m1", "m2"})) << company;
    // Looks for the macro in the statement only; with two rows in the table the cap itself is not
    // put to the test.
    EXPECT_NE(list.KVRFormQuery.QuerySQL.Text().find("*limit*"), std::string::npos);
  }
  Fire("gridDataQuery", "btn", "add");
  // The prefix "edi" followed by the field c_Moneda, hence the odd look of the name.
  d.Set("edic_Moneda", "EUR");
  d.Set("ediDescripcion", "Euro");
  d.Set("numDecimales", "2.5x");
  // Not sent through Fire, because this save is expected to be refused: the "x" makes "2.5x" no
  // number, and the answer holds a single error message.
  const EventAnswer bad = d.Fire("btnToolBarPost", "click");
  ASSERT_EQ(bad.Notifications.size(), 1u) << "not a number";
  EXPECT_EQ(bad.Notifications[0].Kind, NotifyKind::Error) << bad.Notifications[0].Text;
  EXPECT_NE(bad.Notifications[0].Text.find("número no válido"), std::string::npos) << bad.Notifications[0].Text;
  d.Set("edic_Moneda", "EUR");
  d.Set("ediDescripcion", "Euro");
  d.Set("numDecimales", "2");
  Fire("btnToolBarPost", "click");
  // The row is read from the global database, where the save must have put it; the session is c2's
  // by now.
  EXPECT_EQ(kit.Rows("SELECT [Descripcion],[Decimales] FROM *globaldatabase*.[sat_moneda] WHERE [c_Moneda]='EUR'"),
            std::vector<std::string>{"Euro|2"});
}

TEST_F(CatalogueTest, RecordHelpersEditOnlyWhatMayChangeAndDropWhatDidNotReachTheTable) {
  Letters("AE");
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('u3','c1','X','Tres')");
  auto& f = kit.App().CreateForm<TfrmTestUnitsEdit>();
  // No list opens this form, so the id is set by hand, and before the render, after which the
  // record can be edited.
  f.KVRFormEdit.CurrentId = "u2";
  f.IWAppFormRender();
  // Each round of changes starts with EnsureEditing; setting fields is meant for a record that is
  // in edit state.
  ASSERT_TRUE(f.EnsureEditing());
  f.dataset1.FieldByName("Name").SetAsString("Norte Dos");
  // PostOrDrop answers with a text: "OK" when the record was stored, otherwise a message that
  // begins with "Error".
  EXPECT_EQ(f.PostOrDrop(), "OK");
  EXPECT_EQ(Unit("u2").at(0).substr(0, 13), "NTE|Norte Dos");
  // A post the table refuses (the key of another row): its text, and the
  // record shows what is stored again.
  ASSERT_TRUE(f.EnsureEditing());
  // u3 is already the key of another row, so the table refuses the post. The changed name goes
  // along to show that it is dropped too.
  f.dataset1.FieldByName("Id").SetAsString("u3");
  f.dataset1.FieldByName("Name").SetAsString("Pisado");
  const std::string status = f.PostOrDrop();
  // rfind with position 0 finds the word only at the very start, so this checks the beginning of
  // the text.
  EXPECT_EQ(status.rfind("Error", 0), 0u) << status;
  EXPECT_EQ(f.dataset1.FieldByName("Name").AsString(), "Norte Dos");
  // The row whose key was taken must be as inserted; "Pisado" here would mean it was overwritten.
  EXPECT_EQ(Unit("u3").at(0).substr(0, 6), "X|Tres");
}

// A form of another library, as the administration will register it.
class TfrmProbe : public TIWAppForm {
 public:
  // Keeps the text its factory hands over, so the test can read what the opener passed on.
  TfrmProbe(TIWApplication& app, std::string opener) : TIWAppForm(app, "frmProbe"), Opener(std::move(opener)) {}
  std::string Opener;
};

TEST_F(CatalogueTest, FormsOfOtherLibrariesOpenByClassNameOrSayTheModuleIsMissing) {
  Letters("AE");
  kit.SignIn([&] {
    auto u = kit.User();
    u.Administrator = true;  // the security button is the administrators'
    return u;
  }());
  auto& list = kit.OpenList<TfrmTestUnitsQuery>(d);
  // No form is registered under the class name yet: the request itself succeeds, but the answer is
  // a notice and the list stays active.
  auto a = Fire("btnToolBarExtendedSecurity", "click");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Módulo no disponible");
  EXPECT_EQ(d.ActiveForm(), &list);

  RegisterFormClass("TfrmFormSecurity", [](TIWApplication& app, TIWAppForm* opener) -> TIWAppForm& {
    // The opener may be a form that is not built on the template, or null; the cast then gives
    // nullptr and the probe gets an empty name.
    auto* base = dynamic_cast<TfrmTemplateBase*>(opener);
    return app.CreateForm<TfrmProbe>(base ? base->SecuritySelfName : std::string());
  });
  a = Fire("btnToolBarExtendedSecurity", "click");
  EXPECT_TRUE(a.Notifications.empty());
  ASSERT_EQ(d.ActiveForm()->Name(), "frmProbe");
  EXPECT_EQ(static_cast<TfrmProbe&>(*d.ActiveForm()).Opener, "frmTestUnitsQuery");
  EXPECT_EQ(kit.Data(d.App()).GKVRIWFormsManager.IWFormBreadCrumb(), "frmTestUnitsQuery->frmProbe");
  // The registry is reached through free functions and does not belong to the kit, so the entry is
  // taken out by hand before other tests run.
  UnregisterFormClass("TfrmFormSecurity");

  // A picker over a list of another library.
  auto& edit = kit.App().CreateForm<TfrmTestUnitsEdit>();
  auto& button = edit.Add<TKVRIWButtonListSelect>("btnPickUnit");
  // Before the class is registered, the picker call returns nullptr and leaves a pending notice;
  // callers have to check the pointer.
  EXPECT_EQ(edit.AssignShowQueryAndSelectForm(button, "TfrmTestUnitsQuery"), nullptr);
  EXPECT_EQ(kit.App().PendingNotifications().back().Text, "Módulo no disponible");
  RegisterForm<TfrmTestUnitsQuery>("TfrmTestUnitsQuery");
  TfrmTemplateQuery3* picker = edit.AssignShowQueryAndSelectForm(button, "TfrmTestUnitsQuery");
  ASSERT_NE(picker, nullptr);
  // The picker points back at the button that opened it, so the button has to live as long as the
  // picker may use it.
  EXPECT_EQ(picker->KVRFormQuery.LinkQueryListSelect, &button);
  EXPECT_EQ(kit.App().ActiveForm(), picker);
  UnregisterFormClass("TfrmTestUnitsQuery");
}

TEST_F(CatalogueTest, MenuRowsThatShareOneListClassApplyTheirSettingsOnce) {
  // One list class under two menu names: the settings tell the menu rows apart, not the class.
  RegisterMenuList<TfrmTestUnitsQuery>("TfrmEInvoiceQuery");
  RegisterMenuList<TfrmTestUnitsQuery>("TfrmPayrollWageTypesQuery");
  EXPECT_TRUE(FormClassRegistered("TfrmEInvoiceQuery")) << "pickers find it too";
  auto& menu = kit.App().CreateForm<TfrmMainMenu>();
  // What each key must leave on the list: its filter, the fields fixed on new records with their
  // values, and the name its rights go by. The first two keys share a class name but differ in
  // filter and in rights.
  struct Case {
    const char* key;
    std::string filter, fixFields, fixValues, security;
  } cases[] = {
      {"frmEInvoicePAIssued", "([Company]='*company*') AND ([Type_Code] IN ('ECfdi33Pa'  ))", "", "",
       "frmEInvoiceQueryIssued"},
      {"frmEInvoiceRetRIssued", "([Company]='*company*') AND ([Type_Code] IN ('ECfdiRetR'  ))", "", "",
       "frmEInvoiceQueryReceived"},
      {"frmPayrollWageTypesQuery-Ded", "[IDT]='D'", "IDT", "D", "frmTestUnitsQuery"},
      {"frmPayrollWageTypesQuery", "[Company]='*company*'", "IDT", "I", "frmTestUnitsQuery"},
  };
  // The second round launches the same keys again. The payroll rows fix IDT, and the invoice row
  // that follows in round two must have no fixed fields, so settings may neither pile up nor carry
  // over from the key before.
  for (int round = 0; round < 2; ++round)
    for (const auto& k : cases) {
      auto* f = dynamic_cast<TfrmTestUnitsQuery*>(menu.LaunchMenuKey(k.key));
      ASSERT_NE(f, nullptr) << k.key;
      EXPECT_EQ(f->KVRFormQuery.QueryFilter.Text(), k.filter) << k.key;
      EXPECT_EQ(f->KVRFormQuery.MasterFixFields.DelimitedText(), k.fixFields) << k.key;
      EXPECT_EQ(f->KVRFormQuery.MasterFixFieldsValues.DelimitedText(), k.fixValues) << k.key;
      // The rights name is read only after the render; the filter and fixed fields are already in
      // place when the menu returns the form.
      f->IWAppFormRender();
      EXPECT_EQ(f->SecuritySelfName, k.security) << k.key;
    }
  // RegisterMenuList enters each name in two places, the menu's list and the form classes, so both
  // have to be undone.
  UnregisterMenuForm("TfrmEInvoiceQuery");
  UnregisterMenuForm("TfrmPayrollWageTypesQuery");
  UnregisterFormClass("TfrmEInvoiceQuery");
  UnregisterFormClass("TfrmPayrollWageTypesQuery");
}

}  // namespace
}  // namespace kvr
