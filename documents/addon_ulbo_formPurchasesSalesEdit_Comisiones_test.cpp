// The commission add-on of the editor's "PopUp" on the forms test kit, on
// SQLite and on the test MariaDB: nothing without the company's setting,
// the commission row of an invoice beyond approval, a credit note's marks on
// the invoice its reference names, and a save that writes the add-on's data
// and nothing else of an approved document.
#include <gtest/gtest.h>

#include "documents/DocumentsTestFixture.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/LetterRefusal.h"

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

TEST_F(CommissionAddOnTest, WithoutTheEditLetterNothingOfTheAddOnChanges) {
  ASSERT_NE(PopUp("SI", "i11"), nullptr);
  const Rows before = Commission();
  // The rights taken away under the open form: its next page follows them.
  kit.SignIn(testkit::TKitUser{});
  kit.Letters("frmAddon_ulbo_formPurchasesSalesEdit_Comisiones", "AR");
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnToolBarPost"));
  d.Set("ediFactura", "99");
  for (const char* control : {"btnToolBarPost", "selectEjecutivo", "selectAgente"})
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, control, "click"), "");
  EXPECT_EQ(Commission(), before);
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

// The add-on's save (its commission row and the invoice's user field),
// broken at each write: both as they were and the user told, or both.
TEST_F(CommissionAddOnTest, ASaveIsAllOrNothing) {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_com_facturas", "purchases_sales_master", "purchases_sales_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    auto* f = PopUp("SI", "i11");
    if (!f) throw std::runtime_error("no add-on");
    Fire("tabsPager", "select", Index(f->tabsPager, f->tabComisiones));
    d.SetChecked("chkPagado", true);
    Fire("tabsPager", "select", Index(f->tabsPager, f->tabUserFields));
    d.Set("ediUser_Field3", "Pedido 77");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Fire("btnToolBarPost", "click")); };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 2);
  EXPECT_EQ(Commission(), Rows{"i11|11|ven1||1||"});
  EXPECT_EQ(kit.Rows("SELECT [User_Field3] FROM *database*.[purchases_sales_master] WHERE [Id]='i11'"),
            Rows{"Pedido 77"});
}

TEST_F(CommissionAddOnTest, AfterApprovalTheLinesUserFieldsAndTheGroupCodesOnly) {
  kit.Exec("INSERT INTO *database*.[group_codes] ([Id],[Code],[Item],[Company]) VALUES ('h1','SI01','Zona Norte','c1'),"
           "('h2','SI02','Otro grupo','c1'),('d2','SI02D','Linea especial','c1'),('d1','SI01D','Linea comun','c1')");
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Description],"
           "[Item_Id],[Quantity],[Auxiliary_Business_Unit_Id],[Auxiliary_Contact_Id]) VALUES "
           "('l1','c1','i11',1,'Servicio','it1',2,'bu1','ven1'),('l2','c1','i11',2,'Flete',NULL,1,NULL,NULL)");
  kit.Exec("UPDATE *database*.[xx_com_facturas] SET [Agente]='ven2'");
  auto* f = PopUp("SI", "i11");
  ASSERT_NE(f, nullptr);
  // The grid's joined names; the parties' and the customer's names.
  ASSERT_EQ(f->lineRows.RowCount(), 2u);
  EXPECT_EQ(f->lineRows.Value(1, "Item_Description"), "Flete");
  EXPECT_EQ(f->lineRows.Value(0, "Auxiliary_BU") + "|" + f->lineRows.Value(0, "Auxiliary_Contact"), "Matriz|Vendedora");
  EXPECT_EQ(f->Label("Ejecutivo"), "Vendedora");
  EXPECT_EQ(f->Label("Contact"), kit.Rows("SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Id]='cust1'")[0]);
  // "Editar Prod" on the second line.
  Fire("gridItems", "select", "l1");
  Fire("btnEdit", "click");
  EXPECT_EQ(f->Label("LineProduct") + "|" + f->Label("LineBU") + "|" + f->Label("LineContact"),
            kit.Rows("SELECT [Description] FROM *database*.[items] WHERE [Id]='it1'")[0] + "|Matriz|Vendedora");
  Fire("tabsItems", "select", Index(f->tabsItems, f->tabItemsGrid));
  Fire("gridItems", "select", "l2");
  Fire("btnEdit", "click");
  EXPECT_EQ(f->tabsItems.ActivePage, std::stoi(Index(f->tabsItems, f->tabLineUserFields)));
  EXPECT_EQ(f->Label("LineContact"), "");
  // The pickers offer the codes of the kind the type gives.
  for (const auto& [picker, kind] : {std::pair{"selectGroupCodeDet1", "SI01D"}, std::pair{"selectGroupCodeDet6", "SI06D"},
                                     std::pair{"selectGroupCode1", "SI01"}, std::pair{"selectGroupCode10", "SI10"}}) {
    SCOPED_TRACE(picker);
    auto& pick = dynamic_cast<TKVRIWButtonListSelect&>(*f->FindComponent(picker));
    if (std::string(picker).find("Det") == std::string::npos)
      Fire("tabsPager", "select", Index(f->tabsPager, f->tabUserFields));
    d.Fire(picker, "click");
    EXPECT_EQ(pick.FormQueryFilterValue, kind);
    if (d.ActiveForm() != f) Fire("btnToolBarBack", "click");
    Fire("tabsPager", "select", Index(f->tabsPager, f->tabDocument));
  }
  Fire("gridItems", "select", "l2");
  Fire("btnEdit", "click");
  d.Set("ediDetail_User_Field2", "Lote 5");
  // What a picker writes, and a forged description that no control offers.
  f->datasetTransactions.FieldByName("Detail_User_Group_Code2").SetAsString("d2");
  f->datasetTransactions.FieldByName("Description").SetAsString("Cambiada");
  f->dataset1Editable.FieldByName("User_Group_Code1").SetAsString("h1");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Detail_User_Field2],[Detail_User_Group_Code2],[Description] FROM "
                     "*database*.[purchases_sales_detail] ORDER BY [Line]"),
            (Rows{"||Servicio", "Lote 5|d2|Flete"}));
  EXPECT_EQ(kit.Rows("SELECT [User_Group_Code1] FROM *database*.[purchases_sales_master] WHERE [Id]='i11'"),
            Rows{"h1"});
  EXPECT_EQ(f->Label("User_Group_Code1"), "Zona Norte");
  // A code of another kind (forged) is refused, nothing of the save written.
  const struct {
    const char* dataset;  // "line" or "header"
    const char* field;
    const char* code;
  } forged[] = {{"line", "Detail_User_Group_Code1", "d2"}, {"header", "User_Group_Code2", "h1"},
                {"line", "Detail_User_Group_Code1", "nada"}};
  for (const auto& c : forged) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.code);
    Fire("gridItems", "select", "l1");
    Fire("btnEdit", "click");
    d.Set("ediDetail_User_Field1", "No se graba");
    (std::string(c.dataset) == "line" ? static_cast<TDataSet&>(f->datasetTransactions)
                                      : static_cast<TDataSet&>(f->dataset1Editable))
        .FieldByName(c.field)
        .SetAsString(c.code);
    const auto a = d.Fire("btnToolBarPost", "click");
    ASSERT_FALSE(a.Notifications.empty());
    EXPECT_EQ(a.Notifications.back().Text, "Error: Código de grupo inexistente");
    EXPECT_EQ(kit.Rows("SELECT [Detail_User_Field1],[Detail_User_Group_Code1] FROM *database*.[purchases_sales_detail] "
                       "WHERE [Id]='l1'"),
              Rows{"|"});
    EXPECT_EQ(kit.Rows("SELECT [User_Group_Code1],[User_Group_Code2] FROM *database*.[purchases_sales_master] WHERE "
                       "[Id]='i11'"),
              Rows{"h1|"});
  }
}

}  // namespace
}  // namespace kvr
