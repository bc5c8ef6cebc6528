// The commission add-on of the editor's "PopUp" on the forms test kit, on
// SQLite and on the test MariaDB: nothing without the company's setting,
// the commission row of an invoice beyond approval, a credit note's marks on
// the invoice its reference names, and a save that writes the add-on's data
// and nothing else of an approved document.
#include <gtest/gtest.h>

#include "documents/DocumentsTestFixture.h"
#include "documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

class CommissionAddOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
    kit.Letters("frmAddon_ulbo_formPurchasesSalesEdit_Comisiones", "AEIDFVCRX");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Role_Salesperson]) VALUES "
             "('ven1','c1','Vendedora',1),('ven2','c1','Agente libre',0)");
    Doc("i10", "SI", 10, 10, "");
    Doc("i11", "SI", 11, 11, "");
    Doc("n1", "SC", 1, 10, "11");
    Doc("n2", "SC", 2, 10, "999");
  }
  void Doc(const std::string& id, const std::string& type, int number, int status, const std::string& ref) {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Customer_Supplier_Contact_Legal_Entity_Id],[Salesperson_Buyer],[Our_Reference],"
             "[Total_Amount],[Description]) VALUES ('" + id + "','c1','" + type + "'," + std::to_string(number) +
             "," + std::to_string(status) + ",'2030-01-05 10:00:00','cust1','ven1','" + ref + "',116,'Original')");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // The company's "CommissionAddOn" of the sessions PopUp opens; empty: unset.
  std::string addOn = "on";
  // The editor on `id`, then its "PopUp"; the add-on, or none.
  TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones* PopUp(const std::string& type, const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(
        addOn.empty() ? "" : "[PurchasesSales]\r\nCommissionAddOn=" + addOn);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    Fire("btnToolBarExtendedPopUp", "click");
    return dynamic_cast<TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones*>(d.ActiveForm());
  }
  Rows Commission() {
    return kit.Rows("SELECT [Id],[Factura],[Ejecutivo],[Agente],[Pagado],[Nota_Credito_Cancela],"
                    "[Nota_Credito_Ingreso] FROM *database*.[xx_com_facturas] ORDER BY [Id]");
  }
  // The editor's tool bar offers "PopUp" to administrators.
  static testkit::TKitUser Administrator() {
    testkit::TKitUser u;
    u.Administrator = true;
    return u;
  }
  testkit::TFormsTestKit kit{Administrator()};
  HeadlessDriver d{kit};
};

TEST_F(CommissionAddOnTest, OnlyWhereSwitchedOnAndOnlyBeyondApproval) {
  for (const char* off : {"", "off"}) {
    addOn = off;
    EXPECT_EQ(PopUp("SI", "i11"), nullptr) << "setting '" << off << "'";
  }
  EXPECT_TRUE(Commission().empty());
  addOn = "on";
  ASSERT_NE(PopUp("SI", "i10"), nullptr);
  EXPECT_TRUE(Commission().empty()) << "an invoice at 10 gets no row yet";
  auto* f = PopUp("SI", "i11");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->tabComisiones.Visible);
  EXPECT_EQ(Commission(), Rows{"i11|11|ven1||||"});
  // Once only.
  ASSERT_NE(PopUp("SI", "i11"), nullptr);
  EXPECT_EQ(Commission().size(), 1u);
}

TEST_F(CommissionAddOnTest, ACreditNoteMarksTheInvoiceItsReferenceNames) {
  ASSERT_NE(PopUp("SI", "i11"), nullptr);  // the invoice's row
  auto* n = PopUp("SC", "n1");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->InvoiceId(), "i11");
  EXPECT_TRUE(n->tabCreditNote.Visible);
  Fire("tabsPager", "select", Index(n->tabsPager, n->tabCreditNote));
  d.SetChecked("chkCancela", true);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Commission(), Rows{"i11|11|ven1||0|n1|"});
  d.SetChecked("chkCancela", false);
  d.SetChecked("chkIngreso", true);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Commission(), Rows{"i11|11|ven1||0||n1"});
  // A reference that names no invoice: nothing to mark.
  auto* lost = PopUp("SC", "n2");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->lblInvoice.Text, "Factura Inexistente");
  EXPECT_FALSE(lost->chkCancela.Enabled);
}

TEST_F(CommissionAddOnTest, TheSaveWritesTheAddOnsDataAndNothingElse) {
  auto* f = PopUp("SI", "i11");
  ASSERT_NE(f, nullptr);
  const Rows before = kit.Rows("SELECT [Status],[Total_Amount],[Our_Reference],[Number] FROM "
                               "*database*.[purchases_sales_master] WHERE [Id]='i11'");
  Fire("tabsPager", "select", Index(f->tabsPager, f->tabComisiones));
  d.SetChecked("chkPagado", true);
  Fire("tabsPager", "select", Index(f->tabsPager, f->tabUserFields));
  d.Set("ediUser_Field3", "Pedido 77");
  // The approved document itself takes no value here, and the commission
  // row's number and status are no values of the form: forged into its
  // buffer, they are not written.
  EXPECT_THROW(f->dataset1.FieldByName("Our_Reference").SetAsString("Cambiada"), std::exception);
  f->datasetComisiones.FieldByName("Factura").SetAsString("999");
  f->datasetComisiones.FieldByName("Status").SetAsString("90");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Commission(), Rows{"i11|11|ven1||1||"});
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_com_facturas]"), Rows{""});
  EXPECT_EQ(kit.Rows("SELECT [User_Field3] FROM *database*.[purchases_sales_master] WHERE [Id]='i11'"),
            Rows{"Pedido 77"});
  EXPECT_EQ(kit.Rows("SELECT [Status],[Total_Amount],[Our_Reference],[Number] FROM "
                     "*database*.[purchases_sales_master] WHERE [Id]='i11'"),
            before);
}

}  // namespace
}  // namespace kvr
