// The writing controls of the pawnshop's processes, counter, master cash
// box, operations menu and closing wizard, each fired by a user who holds
// every letter but the one it declares: refused ("Acceso Denegado"), the
// control drawn disabled, nothing written; with the letter the same event
// goes through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnImport.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formCajaMaestraEdit.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "pawnshop/addon_pelu_formMenuOP.h"
#include "pawnshop/addon_pelu_formMovtosEmpeno.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// Every letter a user may hold on a form.
const std::string kAllLetters = "AEIDVCFRX0156";

// Drops one letter and keeps the order of the rest, so Without('E') gives "AIDVCFRX0156". A letter
// missing from kAllLetters would come back as the full set, and the refusal pass would then
// withhold nothing, so a new letter has to be added there first.
std::string Without(char letter) {
  std::string out;
  for (char c : kAllLetters)
    if (c != letter) out += c;
  return out;
}

// Builds the factory that kit.MainForm takes. An empty id leaves CurrentId as the form made it;
// otherwise the id is set first and `set` runs after it, so the hook sees a form that already has
// its record.
template <class TForm>
std::function<TIWAppForm&(TIWApplication&)> Editor(std::string id, std::function<void(TForm&)> set = {}) {
  // Captured by copy, because the factory is stored in the case table or the kit and runs long
  // after this call has returned.
  return [id, set](TIWApplication& app) -> TIWAppForm& {
    auto& f = app.CreateForm<TForm>();
    if (!id.empty()) f.KVRFormEdit.CurrentId = id;
    if (set) set(f);
    return f;
  };
}

// Brings the tabs that hold `control` to the front, the outermost first.
void ShowTabsOf(HeadlessDriver& d, const Component& control) {
  // The walk goes from the control up to the form, and inserting at the front turns that order
  // round. A control on no tab page leaves the list empty and nothing is fired.
  std::vector<const Component*> pages;
  for (const Component* c = &control; c; c = c->Parent())
    if (dynamic_cast<const TIWTabPage*>(c) && c->Parent()) pages.insert(pages.begin(), c);
  for (const Component* page : pages)
    if (const auto* tabs = dynamic_cast<const TIWTabs*>(page->Parent())) {
      // The select event takes the page's position among its tabs as text, so the index is looked
      // up here: the third page is sent as "2".
      const auto all = tabs->Pages();
      for (size_t k = 0; k < all.size(); ++k) {
        if (all[k] != page) continue;
        EXPECT_EQ(d.Fire(tabs->Name(), "select", std::to_string(k)).Status, 200) << page->Name();
      }
    }
}

// One row of the table: a control, the letter it needs and how to open its form. Form has to be
// the name the letters are stored under, since kit.Letters is called with it.
struct TRightsCase {
  const char* Form;  // its security name
  char Letter;       // the letter the control declares
  std::function<TIWAppForm&(TIWApplication&)> Make;
  std::string Control;
  std::string Event = "click";
};

// Runs each case twice, first with the one letter withheld and then with all of them. The rows are
// seeded once for the whole table, so whatever a granted event changes stays in place for the
// cases after it.
TEST(PawnRights, AWritingControlIsRefusedWithoutItsLetterAndWritesNothing) {
  RegisterPawnshopForms();
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('b1','c1','B1','Centro')");
  kit.Exec("INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
           "VALUES ('s1','kgu1','b1')");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_numcorte],[xx_dias_por_semana],"
           "[xx_iva]) VALUES ('b1','c1','Centro',1,7,16)");
  // Cut k1 carries number 1, the same as the branch's xx_numcorte above, and the movement v1 below
  // hangs from it.
  kit.Exec("INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],[Id_Usuario],"
           "[Status]) VALUES ('m1','c1','b1',0,'2026-12-20',NULL,8),('k1','c1','b1',1,'2026-12-20','u1',0)");
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],[Unidad_negocio],"
           "[Fecha_inicio],[Fecha_vencimiento],[Prestamo],[Status]) VALUES "
           "('x1','c1',100,'b1','2026-12-01 00:00:00','2026-12-29 00:00:00',1000,10)");
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],[Unidad_negocio],"
           "[Id_corte],[Fecha],[Status]) VALUES ('v1','c1','x1','b1','k1','2026-12-20 10:00:00',0)");
  // This form is given its branch through SetBranch instead of a record id, hence the empty id.
  const auto master = Editor<TfrmCajaMaestraEdit>("", [](TfrmCajaMaestraEdit& f) { f.SetBranch("b1"); });
  const std::vector<TRightsCase> cases = {
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), "btnInteresFavor"},
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), "btnRefrendoAutomatico"},
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), "btnVitrina"},
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), "btnInventario"},
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), "btnFacturasGlobales"},
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), "BtnFunctionRepOP"},
      {"FunctRepOP", 'E', Editor<TFunctRepOP>(""), PawnImportButtons().front().Name},
      {"frmMovtosEmpenoEdit", 'V', Editor<TfrmMovtosEmpenoEdit>("v1"), "btnToolBarApprove"},
      {"frmCajaMaestraEdit", 'E', master, "btnToolBarApprove"},
      {"frmCajaMaestraEdit", 'E', master, "selectCorte"},
      {"frmMenuOP", 'E', Editor<TfrmMenuOP>("b1"), "btnCambiarFecha"},
      {"frmMenuOP", 'E', Editor<TfrmMenuOP>("b1"), "btnTomarFechaServidor"},
      {"frmAddon_pelu_formWendropDiariosWizardCierre", 'E', Editor<TfrmAddon_pelu_formWendropDiariosWizardCierre>("b1"),
       "btnCajonDinero"},
      {"frmAddon_pelu_formWendropDiariosWizardCierre", 'E', Editor<TfrmAddon_pelu_formWendropDiariosWizardCierre>("b1"),
       "btnDepositoBancario"},
      {"frmAddon_pelu_formWendropDiariosWizardCierre", 'E', Editor<TfrmAddon_pelu_formWendropDiariosWizardCierre>("b1"),
       "btnInsertItems"},
      {"frmAddon_pelu_formWendropDiariosWizardCierre", 'E', Editor<TfrmAddon_pelu_formWendropDiariosWizardCierre>("b1"),
       "btnSeleccOtras"},
  };
  HeadlessDriver d{kit};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Form) + " " + c.Control + " without " + c.Letter);
    // The refused pass comes first, so this case's own granted event cannot have altered the rows
    // it meets.
    for (const bool holds : {false, true}) {
      kit.Letters(c.Form, holds ? kAllLetters : Without(c.Letter));
      kit.MainForm = c.Make;
      d.NewSession();
      // Days counted from 1899-12-30, the same day as the seeded cuts and movement. It is set
      // before the page is drawn.
      kit.Data(d.App()).WorkingDateTime = 46376;  // 2026-12-20
      d.Page();
      ASSERT_NE(d.ActiveForm(), nullptr);
      const Component* control = d.ActiveForm()->FindComponent(c.Control);
      // A misspelt control name stops the whole test here, so it cannot pass for a refusal.
      ASSERT_NE(control, nullptr);
      ShowTabsOf(d, *control);
      if (holds) {
        const EventAnswer a = d.Fire(c.Control, c.Event);
        // Only the refusal status is ruled out. The event may still end in another status for
        // reasons of its own, so this pass proves nothing about its result.
        EXPECT_NE(a.Status, 403) << a.Error;
        continue;
      }
      EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), c.Control));
      // An empty answer means the refusal went as expected; any other text shows up in the failure
      // message.
      EXPECT_EQ(testkit::RefusedForLetters(kit, d, c.Control, c.Event), "");
    }
  }
}

// The closing wizard's two loads rewrite the day's records: without E the
// upload is refused before any file is read or any row written.
TEST(PawnRights, TheWizardsLoadsNeedTheEditLetter) {
  RegisterPawnshopForms();
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('b1','c1','B1','Centro')");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas]) VALUES "
           "('b1','c1','Centro',1)");
  const char* form = "frmAddon_pelu_formWendropDiariosWizardCierre";
  HeadlessDriver d{kit};
  for (const char* upload : {"btnUploadOpPrendaria", "btnUploadFile"}) {
    SCOPED_TRACE(upload);
    kit.Letters(form, Without('E'));
    kit.MainForm = Editor<TfrmAddon_pelu_formWendropDiariosWizardCierre>("b1");
    d.NewSession();
    d.Page();
    ASSERT_NE(d.ActiveForm(), nullptr);
    const Component* control = d.ActiveForm()->FindComponent(upload);
    ASSERT_NE(control, nullptr);
    ShowTabsOf(d, *control);
    EXPECT_FALSE(control->Enabled) << "drawn disabled";
    TKVRUserSession& s = kit.Data(d.App()).KVRUserSession();
    // Arms a failure on the session's first write and uses it as a detector: if it is still
    // pending after the upload, no write was tried. It is armed after the page and tabs are done,
    // so that their work cannot use it up.
    testkit::TFormsTestKit::FailNthWrite(s, 1);
    const auto a = d.Upload(upload, {{"dia.zip", std::string(KVR_PAWNSHOP_FIXTURES) + "/monthly_archive.zip", 0}});
    EXPECT_TRUE(testkit::TFormsTestKit::FailurePending(s)) << "nothing written";
    // Disarmed before the next round, so that the pending failure cannot strike a later write.
    testkit::TFormsTestKit::ClearFailure(s);
    EXPECT_EQ(a.Status, 403);
    EXPECT_EQ(a.Error, "Acceso Denegado");
  }
}

}  // namespace
}  // namespace kvr
