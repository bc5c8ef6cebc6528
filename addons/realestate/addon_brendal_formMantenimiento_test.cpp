// The maintenance forms on a database (SQLite, then the test MariaDB): only
// the company's signed contracts are listed, whatever is typed; a contract
// shows its property and its charges; the detail follows the chosen charge
// (its id quoted into the statement); "Agregar" gives the new charge its
// contract, "Editar" opens the chosen one, "Quitar" removes a charge below
// status 10 after the confirmation and leaves a final one without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formMantenimiento.h"
#include "addons/realestate/addon_brendal_formMantenimientoTransactionsEdit.h"
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"
#include "core/data/KVR.Schema.h"
#include "core/data/KVR.Dataset.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
using TEdit = TfrmAddon_brendal_formMantenimientoEdit;
using TCharge = Tfrmaddon_brendal_formMantenimientoTransactionsEdit;

// Seeds two companies' contracts with their properties, charges and periods before each test, and
// drives the forms through the headless driver as a user would, by control name and event.
class MaintenanceFormsTest : public ::testing::Test {
 protected:
  // The forms have to be registered before a test opens one by its class, and once for the suite
  // is enough.
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    // Without a usable database the kit gives its reason and the test is skipped, before any
    // insert is tried.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    for (const char* f : {"frmAddon_brendal_formMantenimientoQuery", "frmAddon_brendal_formMantenimientoEdit",
                          "frmaddon_brendal_formMantenimientoTransactionsEdit"})
      kit.Letters(f, "AEIDV");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
             "('e1','c1','Proveedor Uno')");
    // cc2 has a NULL name on purpose: k3 reaches it through p2 and must show an empty development
    // name.
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres'),('cc2','c1','CC-2',NULL)");
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[Status_Inmueble]) VALUES ('p1','c1','cc1','Casa','C-7','','Vendido'),"
             "('p2','c1','cc2','Apartamento','A','101','Vendido')");
    // k1, k3 and k5 are the signed contracts of c1. k2 is a draft, k4 belongs to c2, and k5 has no
    // property, so each exclusion and the empty join have a row that proves them.
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble],[Precio_pactado],[Moneda_contrato]) VALUES "
             "('k1','c1',7,10,'Firmado','p1',3500000,'MXP'),('k2','c1',9,0,'Borrador','p2',1,'MXP'),"
             "('k3','c1',8,10,'Firmado','p2',1,'MXP'),('k4','c2',10,10,'Firmado','p1',1,'MXP'),"
             "('k5','c1',11,10,'Firmado','',1,'MXP')");
    // m1 is open (status 0) and m2 is final (status 10), both on k1. The third id is q'1, written
    // with a doubled quote here, and checks that an id is quoted when it goes into a statement.
    kit.Exec("INSERT INTO *database*.[xx_mantenimientos_master] ([Id],[Company],[Contrato_Id],[Tipo],"
             "[Observaciones],[Importe_Autorizado],[Importe_por_Periodo],[Numero_Periodos],[Proveedor_Id],[Status]) "
             "VALUES ('m1','c1','k1','Mantenimiento','Cuota',21600,1800,12,'e1',0),"
             "('m2','c1','k1','Garantía','Azotea',12000,2000,6,'',10),"
             "('q''1','c1','k3','Predial','Con comilla',100,100,1,'',0)");
    // d1 is inserted before d2 although its period is later, so the expected order d2, d1 can come
    // only from sorting by Fecha_Periodo.
    kit.Exec("INSERT INTO *database*.[xx_mantenimientos_detail] ([Id],[Company],[Mantenimiento_master_id],"
             "[Fecha_Periodo],[Fecha_Aplicacion],[Importe],[Status]) VALUES "
             "('d1','c1','m2','2026-02-01','2026-02-03',2000,10),('d2','c1','m2','2026-01-01','2026-01-05',2000,10),"
             "('d3','c1','m1','2026-01-01','2026-01-02',1800,10),('d9','c1','q''1','2026-01-01','2026-01-02',100,10)");
  }
  // Fires an event that is expected to succeed; a status other than 200 fails the test with the
  // control, the event and the error. Tests that expect a refusal call d.Fire directly.
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Walks the dataset from its first row and leaves it at the end, so a caller that needs a
  // current row must locate it again.
  Rows Ids(TDataSet& ds) {
    Rows out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(FieldText(ds, "Id"));
    return out;
  }
  // When the active form is no list, the answer is a marker row, which makes the comparison fail
  // readably instead of following a null pointer.
  Rows Listed() {
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    return list ? Ids(list->dataset0) : Rows{"(no list)"};
  }
  // Goes the user's way: open the list, select the row, press edit. A reference is returned, so
  // the form must be the expected type; EXPECT_NE reports a wrong one before the dereference.
  TEdit& Open(const std::string& id) {
    kit.OpenList<TfrmAddon_brendal_formMantenimientoQuery>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* edit = dynamic_cast<TEdit*>(d.ActiveForm());
    EXPECT_NE(edit, nullptr);
    return *edit;
  }
  // Finds the page by its caption and sends its index, since the select event takes a position. A
  // caption that matches no page fires nothing.
  void ShowTab(const std::string& caption) {
    const auto pages = d.Get<web::TIWTabs>("TabMantenimientos").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (dynamic_cast<web::TIWTabPage*>(pages[i])->Caption == caption) Fire("TabMantenimientos", "select", std::to_string(i));
  }
  // An empty string stands for no open dialog, so a test can compare the text without checking a
  // pointer first.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  Rows Charges() { return kit.Rows("SELECT [Id] FROM *database*.[xx_mantenimientos_master] ORDER BY [Id]"); }
  // kit must stay declared before d: members are built in this order and destroyed in reverse, and
  // the driver is constructed from the kit.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

TEST_F(MaintenanceFormsTest, OnlyTheCompanysSignedContractsAreListed) {
  auto& list = kit.OpenList<TfrmAddon_brendal_formMantenimientoQuery>(d);
  // k5 comes first as the contract without a property, then k1 in CC-1 and k3 in CC-2.
  EXPECT_EQ(Listed(), (Rows{"k5", "k1", "k3"}));
  struct Case {
    const char* typed;
    Rows shown;
  } cases[] = {{"9", {}}, {"7", {"k1"}}, {"Apartamento", {"k3"}}, {"x' OR '1'='1", {}}};
  // "9" is the number of the draft k2 and must find nothing, "7" finds k1, and "Apartamento" finds
  // k3 but not k2 on the same property. The quoted condition has to be searched as plain text.
  for (const auto& c : cases) {
    list.KVRFormQuery.QueryFastFilterValue = c.typed;
    Fire("gridDataQuery", "btn", "refresh");
    EXPECT_EQ(Listed(), c.shown) << c.typed;
  }
}

TEST_F(MaintenanceFormsTest, TheContractItsChargesAndTheDetailOfTheChosenOne) {
  auto& edit = Open("k1");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Nombre_centro_costos"), "Torres");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Edificio_Casa"), "C-7");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Nombre_Proveedor"), "Proveedor Uno");
  EXPECT_EQ(Ids(edit.datasetMantenimientos), (Rows{"m1", "m2"}));
  // Nothing chosen yet: the first charge's periods, and the tab asks for a row.
  EXPECT_EQ(Ids(edit.datasetDetalle), Rows{"d3"});
  // Edit needs a chosen row even though the detail already shows the first charge's periods.
  Fire("btnEditMantenimientos", "click");
  EXPECT_EQ(Alert(), kNoChargeRowChosen);
  // The dialog is closed each time so that the next Alert() reads a new message and not this one.
  d.App().CloseDialog();
  ShowTab("Detalle Aplicación");
  EXPECT_EQ(Alert(), kNoChargeRowChosen);
  d.App().CloseDialog();
  // The second charge chosen: its periods, by period date, also after the render.
  ShowTab("Mantenimientos y Garantías");
  // Clears a dialog that may still be open, so the empty Alert() expected below speaks for the
  // chosen row.
  d.App().CloseDialog();
  Fire("gridMantenimientos", "select", "m2");
  ShowTab("Detalle Aplicación");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Ids(edit.datasetDetalle), (Rows{"d2", "d1"}));

  // A development without a name shows an empty name; an id with a quote
  // is only an id.
  auto& other = Open("k3");
  EXPECT_EQ(FieldText(other.dataset1Labels, "Nombre_centro_costos"), "");
  EXPECT_EQ(FieldText(other.dataset1Labels, "Tipo"), "Apartamento");
  EXPECT_EQ(Ids(other.datasetDetalle), Rows{"d9"});
  // A contract without a property shows empty fields.
  auto& bare = Open("k5");
  EXPECT_EQ(FieldText(bare.dataset1Labels, "Tipo"), "");
  // k5 has no charges either, so the list is empty rather than filled with another contract's
  // rows.
  EXPECT_TRUE(Ids(bare.datasetMantenimientos).empty());
}

TEST_F(MaintenanceFormsTest, AddEditAndRemoveCharges) {
  Open("k1");
  // "Quitar": a final charge stays without a word; an open one after the question.
  Fire("gridMantenimientos", "select", "m2");
  Fire("btnDeleteMantenimientos", "click");
  // m2 has status 10: no question is asked, hence no dialog exists to confirm.
  EXPECT_EQ(d.App().Dialog(), nullptr);
  Fire("gridMantenimientos", "select", "m1");
  Fire("btnDeleteMantenimientos", "click");
  EXPECT_EQ(Alert(), "¿Desea borrar el renglón seleccionado?");
  // Declining must leave all three charges in place; the next click works on m1 without selecting
  // it again.
  d.Confirm(false);
  EXPECT_EQ(Charges(), (Rows{"m1", "m2", "q'1"}));
  Fire("btnDeleteMantenimientos", "click");
  d.Confirm(true);
  EXPECT_EQ(Charges(), (Rows{"m2", "q'1"}));
  // The database and the form are checked separately, because the grid's dataset has to be read
  // again after the removal.
  EXPECT_EQ(Ids(dynamic_cast<TEdit*>(d.ActiveForm())->datasetMantenimientos), Rows{"m2"});

  // "Agregar": the new charge belongs to the contract once saved.
  Fire("btnAddMantenimientos", "click");
  // ASSERT stops the test here, since the d.Set calls below need the charge editor's controls.
  ASSERT_NE(dynamic_cast<TCharge*>(d.ActiveForm()), nullptr);
  d.Set("cboTipo", "Predial");
  d.Set("ediImporteAutorizado", "1200.50");
  d.Set("ediNumeroPeriodos", "12");
  Fire("btnToolBarPost", "click");
  // The new id is generated, so the row is found by leaving out the two known ones. Contrato_Id
  // was not typed and must be k1.
  EXPECT_EQ(kit.Rows("SELECT [Company],[Contrato_Id],[Tipo],[Numero_Periodos] FROM "
                     "*database*.[xx_mantenimientos_master] WHERE [Id] NOT IN ('m2','q''1')"),
            Rows{"c1|k1|Predial|12"});
  // An amount that is no amount in the user's format stores nothing and says why.
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set("ediImporteAutorizado", typed);
    // d.Fire is used because the refusal itself is the subject; ASSERT_FALSE guards the access to
    // the first notification.
    auto refused = d.Fire("btnToolBarPost", "click");
    ASSERT_FALSE(refused.Notifications.empty()) << typed;
    EXPECT_EQ(refused.Notifications[0].Text, "Error: importe no válido en Importe Autorizado: " + why);
  }
  // Comparing the first six characters accepts any number of trailing decimals: "1200.50" and
  // "1200.5000" both give "1200.5".
  EXPECT_EQ(kit.Rows("SELECT [Importe_Autorizado] FROM *database*.[xx_mantenimientos_master] WHERE [Tipo]='Predial' "
                     "AND [Contrato_Id]='k1'").at(0).substr(0, 6),
            "1200.5");
  // Puts a valid amount back, so the date is the one thing left to refuse.
  d.Set("ediImporteAutorizado", "1,200.50");
  // A date not typed aaaa-mm-dd stores nothing.
  d.Set("ediFechaAprobacion", "05/06/2026");
  auto a = d.Fire("btnToolBarPost", "click");
  ASSERT_FALSE(a.Notifications.empty());
  EXPECT_NE(a.Notifications[0].Text.find("Fecha Aprobación"), std::string::npos) << a.Notifications[0].Text;
  // The column is still empty, which shows that the refused post did not store the date.
  EXPECT_EQ(kit.Rows("SELECT [Fecha_Aprobacion] FROM *database*.[xx_mantenimientos_master] WHERE [Tipo]='Predial' "
                     "AND [Contrato_Id]='k1'"),
            Rows{""});

  // "Editar": the chosen charge with its supplier.
  kit.Exec("UPDATE *database*.[xx_mantenimientos_master] SET [Proveedor_Id]='e1' WHERE [Id]='m2'");
  // The contract is opened anew after the direct update, so the charge editor starts from the
  // changed row.
  Open("k1");
  Fire("gridMantenimientos", "select", "m2");
  Fire("btnEditMantenimientos", "click");
  auto* charge = dynamic_cast<TCharge*>(d.ActiveForm());
  ASSERT_NE(charge, nullptr);
  EXPECT_EQ(FieldText(charge->dataset1, "Id"), "m2");
  EXPECT_EQ(FieldText(charge->dataset1Labels, "Nombre_Proveedor"), "Proveedor Uno");
}

// A charge stored (its row and the change log) and a charge removed, each
// broken at every write: nothing stays, the user is told; then whole.
TEST_F(MaintenanceFormsTest, AChargeStoredOrRemovedIsWholeOrNothing) {
  testkit::TAllOrNothing save;
  // The tables whose contents are compared: the charge itself and the change log written with it.
  save.Tables = {"xx_mantenimientos_master", "log_updates"};
  // Brings the form to the point just before the save and returns the session whose writes are to
  // be broken.
  save.Arrange = [&]() -> TKVRUserSession& {
    Open("k1");
    Fire("btnAddMantenimientos", "click");
    d.Set("cboTipo", "Predial");
    d.Set("ediImporteAutorizado", "1,200.50");
    d.Set("ediNumeroPeriodos", "12");
    return kit.Data(d.App()).KVRUserSession();
  };
  // The success text "Guardado" is mapped to an empty string, because an empty answer means
  // success here and in r.Told; any other text is passed on as what the user was told.
  save.Event = [&] {
    const std::string told = testkit::FireAndConfirm(d, "btnToolBarPost");
    return told == "Guardado" ? std::string() : told;
  };
  auto r = testkit::AllOrNothing(kit, save);
  EXPECT_EQ(r.Told, "");
  EXPECT_EQ(kit.Rows("SELECT [Contrato_Id],[Tipo],[Numero_Periodos] FROM *database*.[xx_mantenimientos_master] "
                     "WHERE [Tipo]='Predial' AND [Contrato_Id]='k1'"),
            Rows{"k1|Predial|12"});

  testkit::TAllOrNothing remove;
  // The detail table is included because m1 has the applied period d3, so a removal that fails
  // halfway could otherwise leave the two tables apart.
  remove.Tables = {"xx_mantenimientos_master", "xx_mantenimientos_detail", "log_updates"};
  // Stops with the confirmation still open: the question belongs to the arrangement, and answering
  // it is the event under test.
  remove.Arrange = [&]() -> TKVRUserSession& {
    Open("k1");
    Fire("gridMantenimientos", "select", "m1");
    Fire("btnDeleteMantenimientos", "click");
    return kit.Data(d.App()).KVRUserSession();
  };
  remove.Event = [&] { return testkit::Told(d, d.Confirm(true)); };
  r = testkit::AllOrNothing(kit, remove);
  EXPECT_EQ(r.Told, "");
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[xx_mantenimientos_master] WHERE [Id]='m1'").empty());
}

TEST_F(MaintenanceFormsTest, WithoutTheEditLetterChargesAreNeitherAddedNorRemoved) {
  kit.Letters("frmAddon_brendal_formMantenimientoEdit", "A");
  Open("k1");
  Fire("gridMantenimientos", "select", "m1");
  // The button is fired directly, so the 403 shows that the letter is checked when the event
  // arrives and not just by how the button looks.
  EXPECT_EQ(d.Fire("btnDeleteMantenimientos", "click").Status, 403);
  EXPECT_EQ(d.Fire("btnAddMantenimientos", "click").Status, 403);
  EXPECT_EQ(Charges(), (Rows{"m1", "m2", "q'1"}));
}

// The demo company at its first sign-in: both lists hold the two signed
// contracts, the house carries its charges with three periods applied, the
// apartment its open instalments to restructure.
class RealEstateDemoListsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  // The user has to belong to the demo company, because the lists filter by the session's company.
  static testkit::TKitUser DemoUser() {
    testkit::TKitUser u;
    u.Company = "cmp0000001";
    return u;
  }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // Runs before the letters are granted and the lists are opened, since those lists show nothing
    // but the loaded demo rows.
    LoadDemoData(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(), DefaultSchemaDirectory());
    for (const char* f : {"frmAddon_brendal_formMantenimientoQuery", "frmAddon_brendal_formMantenimientoEdit",
                          "frmReestructuraContratosQuery", "frmReestructuraContratosEdit"})
      kit.Letters(f, "AEIDRVX");
  }
  Rows Ids(TDataSet& ds) {
    Rows out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(FieldText(ds, "Id"));
    return out;
  }
  // Opens a list of type TList and then the editor of the chosen row, and also reports through
  // listed which ids the list held before the row was selected. The caller's variable is
  // overwritten on each call.
  template <class TList, class TEditForm>
  TEditForm& Open(const std::string& id, Rows& listed) {
    auto& list = kit.OpenList<TList>(d);
    listed = Ids(list.dataset0);
    EXPECT_EQ(d.Fire("gridDataQuery", "select", id).Status, 200);
    EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
    auto* edit = dynamic_cast<TEditForm*>(d.ActiveForm());
    EXPECT_NE(edit, nullptr);
    return *edit;
  }
  // The kit is built for the demo user before the driver takes it.
  testkit::TFormsTestKit kit{DemoUser()};
  web::HeadlessDriver d{kit};
};

TEST_F(RealEstateDemoListsTest, BothListsAreFilledAtTheFirstSignIn) {
  Rows listed;
  auto& charges = Open<TfrmAddon_brendal_formMantenimientoQuery, TEdit>("ctt0014001", listed);
  EXPECT_EQ(listed, (Rows{"ctt60b0001", "ctt0014002", "ctt0014001"}));
  EXPECT_EQ(Ids(charges.datasetMantenimientos), (Rows{"mnt60b0001", "mnt60b0002"}));
  // No charge was selected, so these are the periods of the first one, mnt60b0001.
  EXPECT_EQ(Ids(charges.datasetDetalle), (Rows{"mnd60b0001", "mnd60b0002", "mnd60b0003"}));
  EXPECT_EQ(FieldText(charges.dataset1Labels, "Nombre_Proveedor"), "Servicios Integrales del Parque SA de CV");
  auto& open = Open<TfrmReestructuraContratosQuery, TfrmReestructuraContratosEdit>("ctt60b0001", listed);
  // listed now comes from the restructuring list, and both lists must agree in content and order.
  EXPECT_EQ(listed, (Rows{"ctt60b0001", "ctt0014002", "ctt0014001"}));
  EXPECT_EQ(Ids(open.datasetReestructura), (Rows{"pdc60b0003", "pdc60b0004", "pdc60b0005"}));
}

}  // namespace
}  // namespace kvr
