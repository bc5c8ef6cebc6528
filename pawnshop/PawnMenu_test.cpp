// The pawn system's entry and the operations menu on the forms test kit:
// every menu key of the pawnshop opens its list, the branch picker lists
// the user's branches of the company, each entry of the menu opens its form
// for the branch (filter, fixed fields, vBU), and the working date is set
// and taken back by a user with the edit right only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formCajaMaestraEdit.h"
#include "pawnshop/addon_pelu_formCorteEdit.h"
#include "pawnshop/addon_pelu_formCorteQuery.h"
#include "pawnshop/addon_pelu_formMenuOP.h"
#include "pawnshop/addon_pelu_formUnidadNegocioConfigEdit.h"
#include "pawnshop/addon_pelu_formUnidadNegocioMenuOPQuery.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using Rows = std::vector<std::string>;

// The contract and movement lists of the pawnshop, as far as the menu
// reaches them: a list of a branch over a table of that name.
template <const char* Table>
class TfrmStandInBranchList : public TfrmPawnBranchQuery {
 public:
  // The form name is built from the table, for example "frmxx_pelu_contrato_master", and Letters()
  // has to list that same name for the user to have rights on it.
  explicit TfrmStandInBranchList(TIWApplication& app)
      : TfrmPawnBranchQuery(app, std::string("frm") + Table) {
    // The rows come from the cuts table under the alias of the contract or movement table. A
    // condition such as [xx_pelu_contrato_master].[Unidad_negocio]=? therefore resolves, and the
    // cuts seeded in SetUp serve as the list's rows.
    KVRFormQuery.QuerySQL.SetText(
        std::string("SELECT * FROM (SELECT [Id],[Company],[Unidad_negocio] FROM "
                    "*database*.[xx_pelu_corte]) [") +
        Table + "] WHERE *filter*");
    KVRFormQuery.QueryFilter.SetText(std::string("[") + Table + "].[Company]='*company*'");
  }
};
// A named array is needed here because a string literal can't be a template argument.
constexpr char kContracts[] = "xx_pelu_contrato_master";
double Day2026Dec19() {
  TKVRDateTime t;
  t.Year = 2026;
  t.Month = 12;
  t.Day = 19;
  return t.ToOleDate();
}
constexpr char kMovements[] = "xx_pelu_contrato_movimientos";

// Each test gets its own kit and browser driver. The user belongs to company c1 and group kgu1,
// and the seeded rows mix in other companies, users and branches so that a missing filter shows up
// as an extra key.
class PawnMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterPawnshopForms(); }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so nothing below runs when the kit has no database to offer.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    Letters("AEIDV");
    // Two units exist to be left out of the picker: b3 is of the company but in no group of the
    // user, and b9 is in the group but belongs to company c2.
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
        "('b1','c1','B1','Sucursal Centro'),('b2','c1','B2','Sucursal "
        "Norte'),('b3','c1','B3','Otra'),"
        "('b9','c2','B9','Ajena')");
    kit.Exec(
        "INSERT INTO *database*.[security_group_business_units] "
        "([Id],[Group_Id],[Business_Unit_Id]) VALUES "
        "('s1','kgu1','b1'),('s2','kgu1','b2'),('s9','kgu1','b9')");
    // Only b1 has a pawn row, and its name differs from the unit's ("Centro" against "Sucursal
    // Centro"), so a caption tells which table it was read from. b2 has none until its menu is
    // opened.
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_numcorte]) VALUES "
        "('b1','c1','Centro',2)");
    // One row for each way a cut can fall outside the cashier's list: m1 has number 0 and no user,
    // k2 is another user's, k9 is another branch's. Only k1 is u1's cut in b1.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_corte] "
        "([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Id_Usuario],"
        "[Status]) VALUES "
        "('m1','c1','b1',0,'2026-12-20',NULL,8),('k1','c1','b1',1,'2026-12-20','u1',10),"
        "('k2','c1','b1',2,'2026-12-20','u2',0),('k9','c1','b2',1,'2026-12-20','u1',0)");
  }
  // Gives the same rights to all the forms these tests reach. It can be called again within a test
  // to narrow them, as the working date test does with "A".
  void Letters(const std::string& letters) {
    for (const char* f : {"frmUnidadNegocioMenuOPQuery", "frmMenuOP", "frmCorteQuery",
                          "frmCorteEdit", "frmCajaMaestraEdit", "frmUnidadNegocioConfigEdit",
                          "frmxx_pelu_contrato_master", "frmxx_pelu_contrato_movimientos"})
      kit.Letters(f, letters);
  }
  // For events that must succeed. A test that expects a refusal calls d.Fire itself, since a 403
  // would fail the check here.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  static std::string Notices(const EventAnswer& a) {
    std::string out;
    for (const auto& n : a.Notifications) out += (out.empty() ? "" : "|") + n.Text;
    return out;
  }
  // Row keys in the order of the grid's source; callers sort them where the query sets no order.
  Rows Listed() {
    auto& g = d.Get<TIWGrid>("gridDataQuery");
    Rows out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  // Reaches the menu the way a user does: select the branch in the picker, then press its edit
  // button. The check is an EXPECT because ASSERT can't be used in a function that returns a
  // value.
  TfrmMenuOP& Menu(const std::string& branch = "b1") {
    kit.OpenList<TfrmUnidadNegocioMenuOPQuery>(d);
    Fire("gridDataQuery", "select", branch);
    Fire("gridDataQuery", "btn", "edit");
    auto* menu = dynamic_cast<TfrmMenuOP*>(d.ActiveForm());
    EXPECT_NE(menu, nullptr) << kit.Data(d.App()).FatalError;
    return *menu;
  }
  // Returned by reference so a test can also write the session's date directly. Zero means that no
  // working date is set.
  double& Working() { return kit.Data(d.App()).WorkingDateTime; }
  // The select event takes a position, not a name, so the page's index is looked up first. A name
  // that matches no page fires nothing.
  void ShowTab(const std::string& name) {
    const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  // The kit must stay declared before the driver, which is constructed from it and is destroyed
  // first.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(PawnMenuTest, EveryMenuKeyOfThePawnshopOpensItsList) {
  struct Case {
    const char *key, *cls;
  } cases[] = {{"PeluNuevoSisEmp", "TfrmUnidadNegocioMenuOPQuery"},
               {"frmAddon_pelu_formBUQuery", "TfrmAddon_pelu_BUQuery"},
               {"frmItemsClasificationQuery", "TfrmItemsClasificationQuery"},
               {"addon_pelu_frmIRDineroQuery", "TfrmIRDineroQuery"},
               {"addon_pelu_frmTiposVentaQuery", "TfrmTiposVentaQuery"},
               {"addon_pelu_frmSubTiposVentaQuery", "TfrmSubTiposVentaQuery"},
               {"addon_pelu_frmRamosQuery", "TfrmRamosQuery"},
               {"addon_pelu_frmTipoContratoQuery", "TfrmTipoContratoQuery"},
               {"addon_pelu_frmTipoProductoQuery", "TfrmTipoProductoQuery"},
               {"addon_pelu_frmValuadoresQuery", "TfrmValuadoresQuery"},
               {"addon_pelu_frmKilatajeQuery", "TfrmKilatajeQuery"},
               {"addon_pelu_frmPlazosQuery", "TfrmPlazosQuery"}};
  // Letters() covers the branch picker but not the catalogue lists opened here, so this test signs
  // in as an administrator, before the session is created.
  testkit::TKitUser admin = kit.User();
  admin.Administrator = true;
  kit.SignIn(admin);
  kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmMainMenu>(); };
  d.NewSession();
  d.Page();
  auto& menu = dynamic_cast<TfrmMainMenu&>(*d.ActiveForm());
  for (const auto& k : cases) {
    TIWAppForm* opened = menu.LaunchMenuKey(k.key);
    ASSERT_NE(opened, nullptr) << k.key;
    EXPECT_EQ(opened->ClassName(), k.cls) << k.key;
    // The page is requested before the checks, so an error raised while rendering the list is
    // caught along with one raised on opening it.
    d.Page();
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << k.key;
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    ASSERT_NE(list, nullptr) << k.key;
    EXPECT_TRUE(list->KVRFormQuery.Started()) << k.key;
    // Closes the list and empties the forms manager, so that the next key starts from the main
    // menu alone.
    opened->Release();
    kit.Data(d.App()).GKVRIWFormsManager.IWFormItems.Clear();
    menu.Show();
  }
}

TEST_F(PawnMenuTest, ThePickerListsTheUsersBranchesOfTheCompany) {
  auto& picker = kit.OpenList<TfrmUnidadNegocioMenuOPQuery>(d);
  EXPECT_EQ(Listed(), (Rows{"b1", "b2"}));
  EXPECT_FALSE(picker.AddOffered());
  // Opening a unit without its pawn row makes it; the menu shows its name.
  auto& menu = Menu("b2");
  // b2 had no pawn row to take a name from, so the caption is the unit's own name.
  EXPECT_EQ(menu.grpOpciones.HeaderCaption, "Sucursal Norte");
  EXPECT_EQ(kit.Rows("SELECT [Id],[Company] FROM *database*.[gr_business_units] WHERE [Id]='b2'"),
            Rows{"b2|c1"});
  EXPECT_FALSE(menu.tabAttachments.Visible);
  EXPECT_FALSE(menu.btnToolBarPost.Enabled);
  EXPECT_FALSE(menu.btnToolBarDelete.Enabled);
  // A user whose groups hold no branch sees none.
  kit.Exec("DELETE FROM *database*.[security_group_business_units]");
  kit.OpenList<TfrmUnidadNegocioMenuOPQuery>(d);
  EXPECT_EQ(Listed(), Rows{});
}

TEST_F(PawnMenuTest, EachEntryOpensItsFormForTheBranch) {
  auto& menu = Menu("b1");
  EXPECT_EQ(menu.grpOpciones.HeaderCaption, "Centro");
  // Two entries with nothing behind them: a click says and opens nothing.
  for (const char* entry : {"btnInventarios", "btnReportes"}) {
    const auto a = Fire(entry, "click");
    EXPECT_EQ(Notices(a), "") << entry;
    EXPECT_EQ(d.App().Dialog(), nullptr) << entry;
    EXPECT_EQ(d.ActiveForm(), &menu) << entry;
  }
  // Registered under the class names the menu's entries open, so this must come before the clicks.
  // The registry outlives the test, hence the matching removal after the loop.
  RegisterForm<TfrmStandInBranchList<kContracts>>("TfrmContratosEmpenoQuery");
  RegisterForm<TfrmStandInBranchList<kMovements>>("TfrmMovtosEmpenoQuery");
  struct Case {
    const char *entry, *column;
  } lists[] = {{"btnContratos", "[xx_pelu_contrato_master].[Unidad_negocio]=?"},
               {"btnMovimientosDinero", "[xx_pelu_contrato_movimientos].[Unidad_negocio]=?"}};
  for (const auto& k : lists) {
    Fire(k.entry, "click");
    auto* list = dynamic_cast<TfrmPawnBranchQuery*>(d.ActiveForm());
    ASSERT_NE(list, nullptr) << k.entry;
    EXPECT_EQ(list->vBU, "b1");
    // The filter text holds a placeholder and the branch id travels separately as its one value,
    // so both are checked.
    EXPECT_NE(list->KVRFormQuery.QueryFilter.Text().find(k.column), std::string::npos) << k.entry;
    ASSERT_EQ(list->KVRFormQuery.QueryFilterValues.Values().size(), 1u);
    EXPECT_EQ(list->KVRFormQuery.QueryFilterValues.Values()[0].AsString(), "b1");
    // Names and values are parallel lists: the first name goes with the first value, here
    // UNIDAD_NEGOCIO with b1.
    EXPECT_EQ(list->KVRFormQuery.MasterFixFields.DelimitedText(), "UNIDAD_NEGOCIO");
    EXPECT_EQ(list->KVRFormQuery.MasterFixFieldsValues.DelimitedText(), "b1");
    std::vector<std::string> keys = Listed();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Rows{"k1", "k2", "m1"})) << "every row of the branch";
    Fire("btnToolBarBack", "click");
    ASSERT_EQ(d.ActiveForm(), &menu);
  }
  UnregisterFormClass("TfrmContratosEmpenoQuery");
  UnregisterFormClass("TfrmMovtosEmpenoQuery");

  // The user's cuts of the branch.
  Fire("btnAperturaCierreCaja", "click");
  auto* cuts = dynamic_cast<TfrmCorteQuery*>(d.ActiveForm());
  ASSERT_NE(cuts, nullptr);
  EXPECT_EQ(cuts->vBU, "b1");
  // Unlike the lists above, the cuts are fixed to the user as well as the branch, which is why k2
  // and m1 drop out and only k1 remains.
  EXPECT_EQ(cuts->KVRFormQuery.MasterFixFields.DelimitedText(), "UNIDAD_NEGOCIO,ID_USUARIO");
  EXPECT_EQ(cuts->KVRFormQuery.MasterFixFieldsValues.DelimitedText(), "b1,u1");
  EXPECT_EQ(Listed(), Rows{"k1"});
  EXPECT_TRUE(cuts->AddOffered());
  Fire("btnToolBarBack", "click");
  // The branch's master box.
  Fire("btnCajaMaestra", "click");
  auto* box = dynamic_cast<TfrmCajaMaestraEdit*>(d.ActiveForm());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->vBU, "b1");
  // The box opens on the branch's cut number 0, not on a cashier's cut.
  EXPECT_EQ(FieldText(box->dataset1, "Id"), "m1");
  Fire("btnToolBarBack", "click");
  // Its settings.
  Fire("btnConfiguracionSucursal", "click");
  auto* settings = dynamic_cast<TfrmUnidadNegocioConfigEdit*>(d.ActiveForm());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(FieldText(settings->dataset1, "Id"), "b1");
  EXPECT_EQ(settings->grpSucursal.HeaderCaption, "Centro");
}

TEST_F(PawnMenuTest, TheWorkingDateIsSetAndTakenBackWithTheEditRightOnly) {
  auto& menu = Menu("b1");
  const std::string today = PawnDayText(TKVRDateTime::Now());
  ASSERT_NE(menu.dtpFechaTrabajo, nullptr);
  EXPECT_EQ(menu.dtpFechaTrabajo->Value(), today)
      << "without a working date the picker shows today";
  EXPECT_FALSE(menu.dtpFechaTrabajo->ShowsReadOnly());
  // Another day: every pawn form of the session works on it.
  ShowTab("tabFechaTrabajo");
  d.Set("dtpFechaTrabajo", "2026-12-20");
  Fire("btnCambiarFecha", "click");
  EXPECT_EQ(PawnDayText(TKVRDateTime::FromOleDate(Working())), "2026-12-20");
  ShowTab("tabOperacion");
  Fire("btnAperturaCierreCaja", "click");
  Fire("gridDataQuery", "btn", "add");
  auto* cut = dynamic_cast<TfrmCorteEdit*>(d.ActiveForm());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(FieldText(cut->dataset1, "Fecha"), "2026-12-20");
  // Two steps back: from the new cut to the list of cuts, then from the list to the menu.
  Fire("btnToolBarBack", "click");
  Fire("btnToolBarBack", "click");
  ASSERT_EQ(d.ActiveForm(), &menu);
  EXPECT_EQ(menu.dtpFechaTrabajo->Value(), "2026-12-20");
  ShowTab("tabFechaTrabajo");
  // A text that is no date changes nothing.
  d.Set("dtpFechaTrabajo", "20/12/2026");
  {
    // Fired on the driver directly because only the notice matters here, not the answer's status.
    const auto refused = d.Fire("btnCambiarFecha", "click");
    EXPECT_NE(Notices(refused).find("Error"), std::string::npos) << Notices(refused);
  }
  EXPECT_EQ(PawnDayText(TKVRDateTime::FromOleDate(Working())), "2026-12-20");
  // The server's date again.
  Fire("btnTomarFechaServidor", "click");
  EXPECT_EQ(Working(), 0);
  EXPECT_EQ(menu.dtpFechaTrabajo->Value(), today);
  // Without the edit right the date is shown, neither typed nor changed.
  Working() = Day2026Dec19();
  Letters("A");
  // The rights changed in the middle of the session; the page is rendered again before the
  // controls' state is read.
  d.Page();
  EXPECT_FALSE(menu.dtpFechaTrabajo->Enabled);
  EXPECT_FALSE(menu.btnCambiarFecha->Enabled);
  EXPECT_FALSE(menu.btnTomarFechaServidor->Enabled);
  // A disabled button is not enough: the event is sent anyway and must be refused on the server
  // too.
  EXPECT_EQ(d.Fire("btnTomarFechaServidor", "click").Status, 403);
  d.Set("dtpFechaTrabajo", "2026-12-01");
  EXPECT_EQ(d.Fire("btnCambiarFecha", "click").Status, 403);
  EXPECT_EQ(Working(), Day2026Dec19());
}

}  // namespace
}  // namespace kvr
