// The guarantee deposits on a database (SQLite, then the test MariaDB),
// driven as a user would: the company's partners only, a deposit made at
// once by "Agregar", typed in its detail and stored by going back to the
// grid, removed after its confirmation; a deposit a payment took (status
// 10) neither edits, nor takes an account, nor goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formDepositosGarantia.h"
#include "core/data/KVR.Dataset.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

class DepositosGarantiaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAddonsForms(); }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    for (const char* f : {"frmaddon_brendal_formDepositosGarantiaQuery", "frmaddon_brendal_formDepositosGarantiaEdit"})
      kit.Letters(f, "AEID");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Trade_Name],[Tax_Id]) VALUES "
             "('e2','c1','Zapata Rosa','','ZARO800101AAA'),('e1','c1','Alba Ruiz','Alba','AARU800101AAA'),"
             "('e9','c2','Ajena','','XAXX010101000')");
    kit.Exec("INSERT INTO *database*.[xx_depositos_garantia] ([Id],[Company],[Contacto_Id],[Fecha],[Cuenta],"
             "[Importe],[Status]) VALUES ('d10','c1','e1','2021-03-05','1105',5000,10),"
             "('dx','c2','e9','2021-03-05','1105',1,0)");
  }
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  Tfrmaddon_brendal_formDepositosGarantiaEdit& OpenPartner(const std::string& id) {
    kit.OpenList<Tfrmaddon_brendal_formDepositosGarantiaQuery>(d);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    return dynamic_cast<Tfrmaddon_brendal_formDepositosGarantiaEdit&>(*d.ActiveForm());
  }
  void Tab(Tfrmaddon_brendal_formDepositosGarantiaEdit& f, web::TIWTabPage* page) {
    const auto pages = f.TabDepositos->Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == page) {
        const auto a = Fire("TabDepositos", "select", std::to_string(i));
        for (const auto& n : a.Notifications) ADD_FAILURE() << n.Text;
      }
  }
  Rows Deposits() {
    return kit.Rows("SELECT [Company],[Contacto_Id],[Fecha],[Cuenta],[NumCheque],[Importe] FROM "
                    "*database*.[xx_depositos_garantia] WHERE [Id]<>'d10' AND [Id]<>'dx'");
  }
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
};

TEST_F(DepositosGarantiaTest, TheCompanysPartnersByName) {
  auto& list = kit.OpenList<Tfrmaddon_brendal_formDepositosGarantiaQuery>(d);
  Rows ids;
  for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next()) ids.push_back(FieldText(list.dataset0, "Id"));
  EXPECT_EQ(ids, (Rows{"e1", "e2"}));
}

TEST_F(DepositosGarantiaTest, AddTypeStoreAndRemoveADeposit) {
  auto& f = OpenPartner("e2");
  EXPECT_FALSE(d.Get<web::TIWButton>("btnToolBarDelete").Enabled);
  // "Agregar" stores the empty deposit at once and opens its detail.
  Fire("btnAddDepositos", "click");
  EXPECT_EQ(Deposits(), Rows{"c1|e2||||"});
  EXPECT_EQ(f.TabDepositos->ActivePage, 1);
  const std::string id = f.gridDepositos->SelectedKey;
  ASSERT_FALSE(id.empty());
  // Typed, then the grid tab: stored.
  d.Set("ediFecha", "2021-04-01");
  d.Set("ediNumCheque", "CH-77");
  d.Set("ediImporte", "12500.5");
  Tab(f, f.tabDepositos);
  EXPECT_EQ(Deposits().at(0).substr(0, 22), "c1|e2|2021-04-01||CH-7");
  EXPECT_EQ(f.depositRows.RowCount(), 1u);
  // Edited again through "Editar".
  Fire("gridDepositos", "select", id);
  Fire("btnEditDepositos", "click");
  d.Set("ediNumCheque", "CH-78");
  Tab(f, f.tabDepositos);
  EXPECT_NE(Deposits().at(0).find("CH-78"), std::string::npos);
  // "Quitar" without a row, then with one and its confirmation.
  f.gridDepositos->SelectedKey.clear();
  Fire("btnDeleteDepositos", "click");
  EXPECT_EQ(Alert(), "No se seleccionó el renglón del registro");
  d.App().CloseDialog();
  Fire("gridDepositos", "select", id);
  Fire("btnDeleteDepositos", "click");
  d.Confirm(true);
  EXPECT_TRUE(Deposits().empty());
}

TEST_F(DepositosGarantiaTest, ADepositAtStatusTenOnlyShows) {
  auto& f = OpenPartner("e1");
  const std::string before =
      kit.Rows("SELECT [Cuenta],[NumCheque],[Importe],[Status] FROM *database*.[xx_depositos_garantia] WHERE "
               "[Id]='d10'").at(0);
  Fire("gridDepositos", "select", "d10");
  Fire("btnEditDepositos", "click");
  EXPECT_NE(f.datasetDepositos.State(), TDataSetState::dsEdit);
  Tab(f, f.tabDetalle);
  EXPECT_NE(f.datasetDepositos.State(), TDataSetState::dsEdit);
  d.Set("ediNumCheque", "forged");
  Tab(f, f.tabDepositos);
  Fire("gridDepositos", "select", "d10");
  Fire("btnDeleteDepositos", "click");  // no question asked
  EXPECT_EQ(Alert(), "");
  Tab(f, f.tabDetalle);
  f.selectParentAccountClick();  // the account list does not open
  EXPECT_EQ(d.ActiveForm(), &f);
  Tab(f, f.tabDepositos);
  EXPECT_EQ(kit.Rows("SELECT [Cuenta],[NumCheque],[Importe],[Status] FROM *database*.[xx_depositos_garantia] WHERE "
                     "[Id]='d10'").at(0),
            before);
}

}  // namespace
}  // namespace kvr
