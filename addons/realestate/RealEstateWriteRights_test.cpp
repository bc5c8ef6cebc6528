// The real-estate forms' writing controls under the rights letters (SQLite,
// then the test MariaDB): for each control, a user who holds every letter
// but the one it declares finds it drawn disabled, and its event, posted all
// the same, is refused with "Acceso Denegado" before anything is written;
// with every letter the same steps get past the rights (and write, where the
// control writes at once).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/KVRMoneyMovements.h"
#include "addons/realestate/addon_brendal_formContratos.h"
#include "addons/realestate/addon_brendal_formMantenimiento.h"
#include "addons/realestate/addon_brendal_formMovtosDinero.h"
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "core/web/ServerControllerBase.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// The full set that Without cuts one letter from; each letter used in the cases below must be in
// it.
const std::string kEveryLetter = "AEIDFVCRX";

// Without('C') gives "AEIDFVRX". A letter that is not in the set makes erase throw, so a mistyped
// case cannot pass as a user who holds everything.
std::string Without(char letter) {
  std::string letters = kEveryLetter;
  letters.erase(letters.find(letter), 1);
  return letters;
}

// SetUp builds contracts in three states, signed, in restructuring and draft, plus one pending and
// one approved payment, so that each control in the table finds a record it can act on. The cases
// run in a single test over these rows, which must therefore stay as they are from case to case.
class RealEstateWriteRightsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    JournalTemplateWaitMs() = 0;
    RealEstatePaymentPauseMs() = 0;
    // These are the lists, which stay fully allowed so that each case can reach its form. The edit
    // forms get their letters in the test, case by case.
    for (const char* f : {"frmContratosQuery", "frmReestructuraContratosQuery", "frmAddon_brendal_formMantenimientoQuery",
                          "frmMovtosdeDineroQuery"})
      kit.Letters(f, kEveryLetter);
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','L1')");
    // The account that Pay names as the bank.
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES ('a1','c1','1105')");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
             "('e1','c1','Compradora Uno')");
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres')");
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[Status_Inmueble]) VALUES ('pS','c1','cc1','Casa','C-2','','Vendido'),"
             "('pB','c1','cc1','Bodega','A','B-1','Vendido'),('pE','c1','cc1','Estacionamiento','A','E-1','Disponible')");
    // k1 signed, with a charged additional item and a charge; k5 in
  // restructuring; k6 a draft.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble],[Id_Adicionales],[Fecha_Firma_Adicionales],[Precio_Pactado_Adicionales],"
             "[Pago_a_la_firma_Adicionales]) VALUES ('k1','c1',12,10,'Firmado','pS','ad1','2025-01-10',0,0),"
             "('k5','c1',13,5,'Firmado','pB','',NULL,0,0),('k6','c1',0,0,'Borrador','','',NULL,0,0)");
    // An item with its cost applied and a price of 20000, on k1: it gives the additional items'
    // journal something to book.
    kit.Exec("INSERT INTO *database*.[xx_contratos_adicionales] ([Id],[Company],[Id_Master],[Id_Inmueble],"
             "[Precio_pactado],[Aplicar_Costo],[Fecha_aplicacion],[Status]) VALUES "
             "('i1','c1','k1','pE',20000,1,'2025-01-01',0)");
    kit.Exec("INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto]) VALUES "
             "('f1','c1','k1','e1')");
    // k1 has two open charges of 1000, which take the payments made below; k5 has one of its own
    // for the restructuring case.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
             "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
             "('s1','c1','k1',1,'2030-02-01',1000,1000,0,0),('s2','c1','k1',2,'2030-03-01',1000,1000,0,0),"
             "('r1','c1','k5',1,'2025-02-01',500,500,0,0)");
    kit.Exec("INSERT INTO *database*.[xx_mantenimientos_master] ([Id],[Company],[Contrato_Id],[Tipo],[Status]) "
             "VALUES ('m1','c1','k1','Mantenimiento',0)");
    // Two payments on k1: one waiting for its approval, one approved.
    pending = Pay("10");
    // Payments come last because they need the contract, its schedule, the buyer and the bank
    // account in place.
    approved = Pay("20");
    // Approved directly in the table, with a receipt number, so the cancel, invoice and receipt
    // cases do not depend on the approval button, which is itself under test.
    kit.Exec("UPDATE *database*.[xx_movtos_dinero] SET [Status]=10,[Numero_recibo]=1 WHERE [Id_group]='" + approved +
             "'");
  }
  // Applies a payment on k1 through the payment function itself, not through the form, so the
  // forms' letters play no part. Returns the group id, by which the payment's rows are found; a
  // refusal is recorded as a failure but does not stop the setup.
  std::string Pay(const std::string& amount) {
    TKVRPaymentInput in;
    in.ContractId = "k1";
    in.Fecha = "2030-01-15";
    in.Importe = amount;
    in.Banco = "1105";
    in.FormaPago = 1;
    in.Cliente = "e1";
    in.NumCheque = "100";
    in.NumCuenta = "0123";
    in.PaisOrigen = "MX";
    std::string refusal, group;
    EXPECT_EQ(ApplyPayment(kit.Session(), in, refusal, group), "OK");
    EXPECT_EQ(refusal, "");
    return group;
  }
  // The grid selects by row id while a payment is known by its group, so the first row of the
  // group stands for it. A group without rows throws.
  std::string RowOf(const std::string& group) {
    return kit.Rows("SELECT [Id] FROM *database*.[xx_movtos_dinero] WHERE [Id_group]='" + group + "'").at(0);
  }
  // Steps that lead to the control; what they answer is not the test's.
  void Go(const std::string& c, const std::string& e, const std::string& p = {}) { d.Fire(c, e, p); }
  // Selects a tab by its name in the given pager, the form's main one unless told otherwise; an
  // inner pager needs its outer tab selected first. An unknown name fires nothing, and the case
  // then shows it later.
  void Tab(const std::string& name, const std::string& tabs = "tabsPager") {
    const auto pages = d.Get<web::TIWTabs>(tabs).Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Go(tabs, "select", std::to_string(i));
  }
  template <class TList>
  void Open(const std::string& id) {
    // Uses Go and not a checked call, since a step's own answer is not judged; if the form does
    // not open, the search for the control fails the case.
    kit.OpenList<TList>(d);
    Go("gridDataQuery", "select", id);
    Go("gridDataQuery", "btn", "edit");
  }
  // The driver is built from the kit, so the kit must stay declared first.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
  std::string pending, approved;
};

// Each case runs twice, first with its letter missing and then with all of them. The second run
// matters as much as the first: it shows that the refusal came from the letter and not from a
// control that is disabled or failing for another reason.
TEST_F(RealEstateWriteRightsTest, AUserWithoutTheLetterIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    const char* form;  // its security name
    char letter;
    std::function<void()> open;
    const char *control, *event;
    bool writes;  // with the letter, the event writes at once
  };
  // The payments' page with the payment of `group` chosen.
  auto chosen = [this](const std::string& group) {
    // The group is captured by value because the returned function runs after chosen has ended.
    // The row is looked up when the case opens its form.
    return [this, group] {
      Open<TfrmMovtosdeDineroquery>("k1");
      Tab("tabAprobaciones");
      Go("gridMovimientos", "select", RowOf(group));
    };
  };
  const Case cases[] = {
      {"contract: cancel", "frmContratosEdit", 'C', [&] { Open<TfrmContratosQuery>("k1"); }, "btnToolBarCancel",
       "click", false},
      {"contract: the cancellation's answer", "frmContratosEdit", 'C',
       [&] {
         // The cancel button raises the question, and the case tests its answer. Without the
         // letter the answer is posted although the button was refused, so the answer needs its
         // own check of the letter.
         Open<TfrmContratosQuery>("k1");
         Go("btnToolBarCancel", "click");
       },
       "IWCGJQShowMessageCancel", "ok", true},
      {"contract: a buyer picked (linked at once)", "frmContratosEdit", 'E',
       [&] {
         Open<TfrmContratosQuery>("k6");
         Tab("tabFirmas");
       },
       "linkClientes", "click", false},
      {"contract: the additional items' journal", "frmContratosEdit", 'E',
       [&] {
         Open<TfrmContratosQuery>("k1");
         Tab("tabAdicionales");
         // The journal button is on a tab inside a tab, so the inner pager is named explicitly.
         Tab("pageCobrosAdicionales", "TabGridAdicionales");
       },
       "btnGeneraPoliza", "click", true},
      {"contract in restructuring: a schedule row added", "frmContratosEdit", 'E',
       [&] {
         Open<TfrmContratosQuery>("k5");
         Tab("tabReestructura");
       },
       "btnInsertReestructura", "click", true},
      {"restructuring: the reopening", "frmReestructuraContratosEdit", 'E',
       [&] {
         Open<TfrmReestructuraContratosQuery>("k1");
         Tab("tabReestructura");
       },
       "btnReestructura", "click", true},
      {"maintenance: a charge added", "frmAddon_brendal_formMantenimientoEdit", 'E',
       [&] { Open<TfrmAddon_brendal_formMantenimientoQuery>("k1"); }, "btnAddMantenimientos", "click", false},
      {"maintenance: the removal's answer", "frmAddon_brendal_formMantenimientoEdit", 'E',
       [&] {
         // The charge is chosen before the button is pressed, as the removal acts on the selected
         // row; the answer to its question is what gets tested.
         Open<TfrmAddon_brendal_formMantenimientoQuery>("k1");
         Go("gridMantenimientos", "select", "m1");
         Go("btnDeleteMantenimientos", "click");
       },
       "IWCGJQShowMessageDeleteMantenimiento", "ok", true},
      {"payments: a payment applied", "frmMovtosdeDineroEdit", 'I',
       [&] { Open<TfrmMovtosdeDineroquery>("k1"); }, "btnAplicaPago", "click", false},
      {"payments: approval", "frmMovtosdeDineroEdit", 'V', chosen(pending), "btnAprobar", "click", true},
      {"payments: cancellation", "frmMovtosdeDineroEdit", 'C', chosen(approved), "btnCancelar", "click", true},
      {"payments: the invoice", "frmMovtosdeDineroEdit", 'I', chosen(approved), "btnFactura", "click", true},
      {"payments: the receipt", "frmMovtosdeDineroEdit", 'R', chosen(approved), "btnRecibo", "click", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the letter: drawn disabled, refused, nothing written.
    kit.Letters(c.form, Without(c.letter));
    // The letters are set before the form is opened, so that it is drawn under the rights being
    // tested.
    c.open();
    const web::Component* control = d.ActiveForm() ? d.ActiveForm()->FindComponent(c.control) : nullptr;
    ASSERT_NE(control, nullptr) << c.control;
    EXPECT_FALSE(control->ShownAndEnabled());
    // An empty string is the helper's good result; anything else is its account of what went
    // wrong, and it is printed by the comparison.
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, c.control, c.event), "");
    d.App().CloseDialog();

    // With every letter the same steps pass the rights; a write is tried
    // and fails by the hook, so that the next case finds the same rows.
    kit.Letters(c.form, kEveryLetter);
    c.open();
    TKVRUserSession& t = kit.Data(d.App()).KVRUserSession();
    // Arms a failure on the session's first write, after the opening steps so that their writes do
    // not use it up.
    testkit::TFormsTestKit::FailNthWrite(t, 1);
    // A question's answer, as the user gives it to the question asked.
    const bool answer = std::string(c.event) == "ok" && d.App().Dialog();
    // An answer is given through Confirm when its question is really open; all other events are
    // posted straight to the control.
    const auto allowed = answer ? d.Confirm(true) : d.Fire(c.control, c.event);
    EXPECT_NE(allowed.Error, web::kAccessDenied);
    EXPECT_NE(allowed.Status, 403) << allowed.Error;
    // The armed failure is gone once a write has run into it, so one still pending means the event
    // wrote nothing. Cases with writes set to false only open something or need more input, so
    // they are not checked for this.
    if (c.writes) {
      EXPECT_FALSE(testkit::TFormsTestKit::FailurePending(t)) << "nothing was written with the letter";
    }
    // A failure that was not used must be disarmed here, or it could break a write in a later
    // case.
    testkit::TFormsTestKit::ClearFailure(t);
    d.App().CloseDialog();
  }
  // k1 was cancelled and reopened and k5 got a new schedule row, each with its first write
  // failing, so both contracts must still have their starting status: 10 for k1 and 5 for k5.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_contratos] WHERE [Id] IN ('k1','k5') ORDER BY [Id]"),
            (Rows{"10", "5"}));
  // The confirmed removal of m1 failed at its write too, so the charge is still there.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_mantenimientos_master]"), Rows{"m1"});
}

}  // namespace
}  // namespace kvr
