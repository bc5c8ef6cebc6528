// The related CFDIs of a document on the forms test kit, on SQLite and on
// MariaDB: the choice offers only the CFDIs of the twelve types the company
// issued to the document's contact, a row is added, chosen, shown and
// deleted, and from Status 10 on add, edit and delete do nothing.
#include <gtest/gtest.h>

#include "documents/DocumentsTestFixture.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

class RelatedCfdisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
    // The company's CFDI: to the customer (three of the twelve types, one
    // received, one of an odd type), to another customer, of another company.
    kit.Exec(
        "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Serie],[Number],[UUID],"
        "[DateTime],[Receptor_TaxId],[Receptor_Name],[Currency_Id],[SubTotal],[Total_Amount]) VALUES "
        "('e1','c1','ECfdi33In','A',11,'AAA-111','2030-01-05 10:00:00','CCE010101AB1','Comercial del Centro',"
        "'MXN',100,116),"
        "('e2','c1','ECfdi32Eg','B',12,'AAA-222','2030-01-06 10:00:00','CCE010101AB1','Comercial del Centro',"
        "'MXN',50,58),"
        "('e3','c1','ECfdi33Pa','P',13,'AAA-333','2030-01-07 10:00:00','CCE010101AB1','Comercial del Centro',"
        "'MXN',0,0),"
        "('e4','c1','ECfdi33InR','R',14,'AAA-444','2030-01-08 10:00:00','CCE010101AB1','Comercial del Centro',"
        "'MXN',10,11.6),"
        "('e5','c1','ECfdiRet','T',15,'AAA-555','2030-01-09 10:00:00','CCE010101AB1','Comercial del Centro',"
        "'MXN',10,11.6),"
        "('e6','c1','ECfdi33In','C',16,'AAA-666','2030-01-10 10:00:00','OTR010101AAA','Otro cliente','MXN',5,5.8),"
        "('e7','c2','ECfdi33In','X',17,'AAA-777','2030-01-11 10:00:00','CCE010101AB1','Comercial del Centro',"
        "'MXN',7,8.12)");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  void Document(const std::string& id, int status) {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES ('" +
             id + "','c1','SC',5," + std::to_string(status) + ",'2030-01-31 10:00:00','cmx',1,'cust1')");
  }
  TfrmPurchasesSalesEdit& Open(const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuerySC");
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("the editor is not shown: " + kit.Data(d.App()).FatalError);
    Fire("tabsPager", "select", Index(f->tabsPager, d.Get<TIWTabPage>("tabSAT")));
    Fire("tabsSAT", "select", Index(d.Get<TIWTabs>("tabsSAT"), d.Get<TIWTabPage>("tabSATComplements")));
    Fire("tabsSATComplements", "select",
         Index(d.Get<TIWTabs>("tabsSATComplements"), d.Get<TIWTabPage>("tabCFDIsRelacionados")));
    return *f;
  }
  void RelatedTab(const char* name) {
    Fire("TabRelacionadosGrid", "select", Index(d.Get<TIWTabs>("TabRelacionadosGrid"), d.Get<TIWTabPage>(name)));
  }
  Rows Stored(const std::string& doc) {
    return kit.Rows("SELECT COALESCE([electronic_invoice_id],'-'),[company] FROM "
                    "*database*.[purchases_sales_master_sat_cfdirelacionados] WHERE [purchases_sales_id]='" + doc +
                    "' ORDER BY [Id]");
  }
  Rows Offered(TfrmPurchasesSalesEdit& f, const std::string& term) {
    d.Set("ddwCfdiRelacionado.$term", term);
    Fire("ddwCfdiRelacionado", "search");
    Rows ids;
    TDataSet& list = *f.ListDataset(35);
    if (list.Active())
      for (list.First(); !list.Eof(); list.Next()) ids.push_back(FieldText(list, "Id"));
    return ids;
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(RelatedCfdisTest, ARowIsAddedChosenAmongTheContactsCfdisShownAndDeleted) {
  Document("sc1", 0);
  auto& f = Open("sc1");
  Fire("GridRelacionados", "btn", "add");
  // Added at once, its CFDI not chosen yet.
  EXPECT_EQ(Stored("sc1"), Rows{"-|c1"});
  EXPECT_EQ(d.Get<TIWTabs>("TabRelacionadosGrid").ActivePage, 1);
  // Only the contact's tax id and the twelve types; the typed text in the
  // UUID or the number, as a value.
  EXPECT_TRUE(Offered(f, "' OR '1'='1").empty());
  EXPECT_EQ(Offered(f, "333"), Rows{"e3"});
  EXPECT_EQ(Offered(f, "AAA"), (Rows{"e1", "e2", "e3"}));
  d.Set("ddwCfdiRelacionado", "e1");
  Fire("ddwCfdiRelacionado", "change");
  EXPECT_EQ(Stored("sc1"), Rows{"e1|c1"});
  RelatedTab("TabCFDIsRelacionados");
  auto& grid = d.Get<TIWGrid>("GridRelacionados");
  ASSERT_EQ(grid.Source->RowCount(), 1u);
  EXPECT_EQ(FieldText(*f.ListDataset(5), "uuid"), "AAA-111");
  EXPECT_EQ(FieldText(*f.ListDataset(5), "Serie"), "A");
  EXPECT_EQ(FieldText(*f.ListDataset(5), "Receptor"), "Comercial del Centro");
  // "CFDI" without a chosen row goes back to the grid.
  grid.SelectedKey.clear();
  RelatedTab("TabCFDI");
  EXPECT_EQ(d.Get<TIWTabs>("TabRelacionadosGrid").ActivePage, 0);
  // Delete without a row: the alert; with it, after the confirmation.
  Fire("GridRelacionados", "btn", "delete");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "No se seleccionó el renglon del registro");
  d.App().CloseDialog();
  Fire("GridRelacionados", "select", grid.Source->RowKey(0));
  Fire("GridRelacionados", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_TRUE(Stored("sc1").empty());
}

TEST_F(RelatedCfdisTest, AContactWithoutTaxIdIsOfferedNothing) {
  kit.Exec("UPDATE *database*.[contacts_legal_entities] SET [Tax_Id]=NULL WHERE [Id]='cust1'");
  Document("sc1", 0);
  auto& f = Open("sc1");
  Fire("GridRelacionados", "btn", "add");
  EXPECT_TRUE(Offered(f, "AAA").empty());
}

TEST_F(RelatedCfdisTest, FromStatusTenAddEditAndDeleteDoNothing) {
  Document("sc1", 10);
  kit.Exec("INSERT INTO *database*.[purchases_sales_master_sat_cfdirelacionados] ([Id],[purchases_sales_id],"
           "[electronic_invoice_id],[company]) VALUES ('r1','sc1','e1','c1')");
  auto& f = Open("sc1");
  d.Fire("GridRelacionados", "btn", "add");
  EXPECT_EQ(Stored("sc1"), Rows{"e1|c1"});
  auto& grid = d.Get<TIWGrid>("GridRelacionados");
  ASSERT_EQ(grid.Source->RowCount(), 1u);
  Fire("GridRelacionados", "select", "r1");
  d.Fire("GridRelacionados", "btn", "edit");
  EXPECT_EQ(d.Get<TIWTabs>("TabRelacionadosGrid").ActivePage, 0);
  EXPECT_FALSE(IsEditing(*f.ListDataset(5)));
  d.Fire("GridRelacionados", "btn", "delete");
  EXPECT_EQ(d.App().Dialog(), nullptr) << "no confirmation at Status 10";
  EXPECT_EQ(Stored("sc1"), Rows{"e1|c1"});
}

}  // namespace
}  // namespace kvr
