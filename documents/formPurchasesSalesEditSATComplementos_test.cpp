// The SAT complements form on the forms test kit, on SQLite and on MariaDB,
// opened from the document editor: the header row made once, the goods
// grouped by identification and numbered, the line's row keyed by the first
// line of its group, "CCE" copying the identification, what is typed saved
// on an open document and nothing typed saved on an approved one (its empty
// rows still made).
#include "documents/formPurchasesSalesEditSATComplementos.h"

#include <gtest/gtest.h>

#include "documents/DocumentsTestFixture.h"
#include "tests/kit/AllOrNothing.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

TEST(GoodsRows, LinesOfOneIdentificationAreOneRowNumberedInLineOrder) {
  const std::vector<TGoodsLine> lines = {{"l1", "A-1", "Tornillo", "caja", 2}, {"l2", "B-7", "Tuerca", "", 1},
                                         {"l3", "A-1", "Tornillo", "", 3},     {"l4", "A-1", "", "", 5},
                                         {"l5", "", "", "Flete", 1}};
  const auto rows = GroupGoods(lines);
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    int line;
    const char* id;
    const char* description;
    double quantity;
  } expected[] = {{1, "l1", "A-1 Tornillo caja", 10}, {2, "l2", "B-7 Tuerca", 1}, {3, "l5", "Flete", 1}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Line, expected[i].line);
    EXPECT_EQ(rows[i].Id, expected[i].id);
    EXPECT_EQ(rows[i].FullDescription, expected[i].description);
    EXPECT_DOUBLE_EQ(rows[i].Quantity, expected[i].quantity);
  }
}

class SATComplementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  void Document(const std::string& id, int status) {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES ('" +
             id + "','c1','SI',9," + std::to_string(status) + ",'2030-01-31 10:00:00','cmx',1,'cust1')");
    const struct {
      const char* line;
      int n;
      const char* identification;
      int quantity;
    } lines[] = {{"l1", 1, "SN-A", 2}, {"l2", 2, "SN-B", 1}, {"l3", 3, "SN-A", 3}, {"l4", 4, "SN-A", 5}};
    for (const auto& l : lines)
      kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
               "[Item_Id],[Identification],[Quantity]) VALUES ('" + id + l.line + "','c1','" + id + "'," +
               std::to_string(l.n) + ",'it1','" + l.identification + "'," + std::to_string(l.quantity) + ")");
  }
  TfrmPurchasesSalesEditSATComplementos& Open(const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("the editor is not shown: " + kit.Data(d.App()).FatalError);
    Fire("tabsPager", "select", Index(f->tabsPager, d.Get<TIWTabPage>("tabSAT")));
    Fire("tabsSAT", "select", Index(d.Get<TIWTabs>("tabsSAT"), d.Get<TIWTabPage>("tabSATComplements")));
    Fire("tabsSATComplements", "select",
         Index(d.Get<TIWTabs>("tabsSATComplements"), d.Get<TIWTabPage>("tabSATOthers")));
    Fire("btnSATComplementos", "click");
    auto* c = dynamic_cast<TfrmPurchasesSalesEditSATComplementos*>(d.ActiveForm());
    if (!c) throw std::runtime_error("the complements are not shown: " + kit.Data(d.App()).FatalError);
    return *c;
  }
  void Page(const char* name) {
    auto& tabs = d.Get<TIWTabs>("tabsPager");
    Fire("tabsPager", "select", Index(tabs, d.Get<TIWTabPage>(name)));
  }
  void LineTab(const char* name) {
    Fire("IWCGJQTabs1", "select", Index(d.Get<TIWTabs>("IWCGJQTabs1"), d.Get<TIWTabPage>(name)));
  }
  Rows Header(const std::string& doc) {
    return kit.Rows("SELECT [Id],[Purchases_Sales_Id],COALESCE([cce_Incoterm],'-'),COALESCE([cceDestinatario_Nombre],'-') "
                    "FROM *database*.[purchases_sales_master_sat_complementos] WHERE [Purchases_Sales_Id]='" + doc + "'");
  }
  Rows LineRows() {
    return kit.Rows("SELECT [Id],COALESCE([cceMercancias_NoIdentificacion],'-'),"
                    "COALESCE([cceMercancias_FraccionArancelaria],'-') FROM "
                    "*database*.[purchases_sales_detail_sat_complementos] ORDER BY [Id]");
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(SATComplementsTest, AnOpenDocumentKeepsWhatIsTypedForItsHeaderAndGoods) {
  Document("d1", 0);
  auto& f = Open("d1");
  EXPECT_EQ(Header("d1"), Rows{"d1|d1|-|-"}) << "made at the first opening";
  // The goods: SN-A's three lines as one row of 10 under its first line.
  ASSERT_EQ(f.goodsRows.RowCount(), 2u);
  EXPECT_EQ(f.goodsRows.RowKey(0), "d1l1");
  f.datasetGoods.First();
  EXPECT_EQ(FieldText(f.datasetGoods, "Line"), "1");
  EXPECT_DOUBLE_EQ(f.datasetGoods.FieldByName("Quantity").AsFloat(), 10);
  Page("tabCCE");
  d.Set("cbocce_Incoterm", "FOB");
  d.Set("edicceDestinatario_Nombre", "Northwind \"Traders\"");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(Header("d1"), Rows{"d1|d1|FOB|Northwind \"Traders\""});
  // A line tab without a chosen row stays on "Partidas" and makes nothing.
  Page("tabPartidasFactura");
  LineTab("tabLineDetallista");
  EXPECT_EQ(d.Get<TIWTabs>("IWCGJQTabs1").ActivePage, 0);
  EXPECT_TRUE(LineRows().empty());
  // "CCE" of SN-A: its row, keyed by the first line, with the identification.
  Fire("gridGoods", "select", "d1l1");
  LineTab("tabLineCCE");
  d.Set("edicceMercancias_FraccionArancelaria", "84713001");
  LineTab("tabPartidas");
  EXPECT_EQ(LineRows(), Rows{"d1l1|SN-A|84713001"});
  // Opened again: no second header row.
  Fire("btnToolBarBack", "click");
  Open("d1");
  EXPECT_EQ(Header("d1").size(), 1u);
}

// A save of the header's and a good's complement, broken at each write:
// both as they were and the user told, or both stored.
TEST_F(SATComplementsTest, ASaveIsAllOrNothing) {
  Document("d1", 0);
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "purchases_sales_master_sat_complementos",
              "purchases_sales_detail_sat_complementos", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    auto& f = Open("d1");
    Page("tabPartidasFactura");
    Fire("gridGoods", "select", "d1l1");
    LineTab("tabLineCCE");
    f.datasetLineComplement.FieldByName("cceMercancias_FraccionArancelaria").SetAsString("84713001");
    Page("tabCCE");
    d.Set("cbocce_Incoterm", "FOB");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Fire("btnToolBarPost", "click")); };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_GE(r.Writes, 3);
  EXPECT_EQ(r.Told, "Guardado");
  EXPECT_EQ(Header("d1"), Rows{"d1|d1|FOB|-"});
  EXPECT_EQ(LineRows(), Rows{"d1l1|SN-A|84713001"});
}

TEST_F(SATComplementsTest, AnApprovedDocumentSavesNothingTypedButGetsItsEmptyRows) {
  Document("d2", 10);
  Open("d2");
  EXPECT_EQ(Header("d2"), Rows{"d2|d2|-|-"});
  Page("tabCCE");
  d.Set("edicceDestinatario_Nombre", "Otro");
  d.Fire("btnToolBarPost", "click");
  Page("tabPartidasFactura");
  Fire("gridGoods", "select", "d2l1");
  LineTab("tabLineCCE");
  d.Set("edicceMercancias_FraccionArancelaria", "84713001");
  LineTab("tabPartidas");
  d.Fire("btnToolBarBack", "click");
  EXPECT_EQ(Header("d2"), Rows{"d2|d2|-|-"});
  EXPECT_EQ(LineRows(), Rows{"d2l1|-|-"});
}

}  // namespace
}  // namespace kvr
