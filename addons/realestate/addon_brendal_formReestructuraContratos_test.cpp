// The restructuring forms on a database (SQLite, then the test MariaDB): only
// the company's signed contracts are offered; a contract shows its property
// and its open instalments by due date; the button reopens it (status 5) and
// goes back to the list, which no longer offers it; a contract cancelled by
// another session since the form loaded it stays cancelled; without the "E"
// letter the button is not offered and a forged click is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"
#include "core/data/KVR.Dataset.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

class RestructuringFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Letters("frmReestructuraContratosQuery", "AEID");
    kit.Letters("frmReestructuraContratosEdit", "AEID");
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres')");
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos]) VALUES "
             "('p1','c1','cc1','Casa','C-7','','Vendido','MXP',900000,1234567.5),"
             "('p2','c1','cc1','Apartamento','A','101','Vendido','MXP',1,1),"
             "('p3','c1','','Bodega','','B-1','Vendido','MXP',1,1)");
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble]) VALUES ('k1','c1',7,10,'Firmado','p1'),('k2','c1',8,0,'Borrador','p2'),"
             "('k3','c1',9,79,'Cancelado','p2'),('k4','c1',10,5,'En Firma','p3'),('k5','c2',11,10,'Firmado','p1'),"
             "('k6','c1',12,10,'Firmado','p3')");
    // Settled, open, partly paid (due first) and an open row of another contract.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
             "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
             "('s0','c1','k1',0,'2026-01-01',100,100,100,10),('s1','c1','k1',1,'2026-03-01',200,200,0,0),"
             "('s2','c1','k1',2,'2026-02-01',300,300,50,0),('s9','c1','k6',1,'2026-01-01',5,5,0,0)");
  }
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  Rows Listed() {
    Rows out;
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    if (!list) return {"(no list)"};
    for (list->dataset0.First(); !list->dataset0.Eof(); list->dataset0.Next())
      out.push_back(FieldText(list->dataset0, "Id"));
    return out;
  }
  TfrmReestructuraContratosEdit& Open(const std::string& id) {
    kit.OpenList<TfrmReestructuraContratosQuery>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* edit = dynamic_cast<TfrmReestructuraContratosEdit*>(d.ActiveForm());
    EXPECT_NE(edit, nullptr);
    // The button stands on its own tab.
    const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == "tabReestructura") Fire("tabsPager", "select", std::to_string(i));
    return *edit;
  }
  std::string Status(const std::string& id) {
    return kit.Rows("SELECT [Status] FROM *database*.[xx_contratos] WHERE [Id]='" + id + "'").at(0);
  }
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

TEST_F(RestructuringFormsTest, OnlyTheCompanysSignedContractsAreOffered) {
  auto& list = kit.OpenList<TfrmReestructuraContratosQuery>(d);
  // By development number then type: the storage room without development first.
  EXPECT_EQ(Listed(), (Rows{"k6", "k1"}));
  struct Case {
    const char* typed;
    Rows shown;
  } cases[] = {{"9", {}}, {"Torres", {"k1"}}, {"B-1", {"k6"}}, {"x' OR '1'='1", {}}};
  for (const auto& c : cases) {
    list.KVRFormQuery.QueryFastFilterValue = c.typed;
    Fire("gridDataQuery", "btn", "refresh");
    EXPECT_EQ(Listed(), c.shown) << c.typed;
  }
}

TEST_F(RestructuringFormsTest, TheContractItsOpenInstalmentsAndItsReopening) {
  auto& edit = Open("k1");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Nombre_centro_costos"), "Torres");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Inmueble_tipo"), "Casa");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Edificio_casa"), "C-7");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Precio_contado"), "900,000.00");
  EXPECT_EQ(FieldText(edit.dataset1Labels, "Precio_plazos"), "1,234,567.50");
  Rows open;
  for (edit.datasetReestructura.First(); !edit.datasetReestructura.Eof(); edit.datasetReestructura.Next())
    open.push_back(FieldText(edit.datasetReestructura, "Id"));
  EXPECT_EQ(open, (Rows{"s2", "s1"}));
  EXPECT_TRUE(edit.btnReestructura->Enabled);

  Fire("btnReestructura", "click");
  EXPECT_EQ(Status("k1"), "5");
  EXPECT_EQ(Status("k6"), "10");
  Fire("gridDataQuery", "btn", "refresh");
  EXPECT_EQ(Listed(), Rows{"k6"});
}

TEST_F(RestructuringFormsTest, AContractCancelledSinceItWasLoadedStaysCancelled) {
  auto& edit = Open("k1");
  // Another session cancels it in between.
  kit.Exec("UPDATE *database*.[xx_contratos] SET [Status]=79,[Status_contrato]='Cancelado' WHERE [Id]='k1'");
  Fire("btnReestructura", "click");
  EXPECT_EQ(Status("k1"), "79");
  EXPECT_EQ(Alert(), kContractNoLongerSigned);
  EXPECT_EQ(d.ActiveForm(), &edit);
  EXPECT_FALSE(edit.btnReestructura->Enabled);
  // Called again as the page would: still nothing.
  edit.btnReestructuraClick();
  EXPECT_EQ(Status("k1"), "79");
}

// The reopening broken at its write: the contract stays signed and the user
// is told; unbroken, it is open for restructuring.
TEST_F(RestructuringFormsTest, AReopeningIsWholeOrNothing) {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_contratos", "xx_programacion_de_cobros", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("k1");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnReestructura"); };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  EXPECT_EQ(Status("k1"), "5");
}

TEST_F(RestructuringFormsTest, WithoutTheEditLetterTheButtonIsNotOffered) {
  kit.Letters("frmReestructuraContratosEdit", "A");
  auto& edit = Open("k1");
  EXPECT_FALSE(edit.btnReestructura->Enabled);
  EXPECT_EQ(d.Fire("btnReestructura", "click").Status, 403);
  EXPECT_EQ(Status("k1"), "10");
}

}  // namespace
}  // namespace kvr
