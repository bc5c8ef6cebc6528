// Document links on the forms test kit, on SQLite and on the test MariaDB:
// the register per company with its two document pickers, and the editor's
// link selection (link, unlink, "Vinculado" elsewhere, forged ids refused,
// the kind of relation set on "Edición").
#include <gtest/gtest.h>

#include <algorithm>

#include "core/foundation/KVR.DateTime.h"
#include "documents/DocumentsTestFixture.h"
#include "documents/formDocumentsLinksEdit.h"
#include "documents/formDocumentsLinksQuery.h"
#include "documents/formDocumentsLinksSelectionEdit.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;

class DocumentLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
    for (const char* f : {"frmDocumentsLinksQuery", "frmDocumentsLinksEdit", "frmDocumentsLinksSelectionEdit"})
      kit.Letters(f, "AEIDFVCRX");
    // Every type once in c1, and another company's invoice and order of the same numbers.
    int n = 0;
    for (const char* t : {"SQ", "SO", "SS", "SI", "SC", "PO", "PR", "PI", "PC"})
      Doc(std::string("d") + t, t, 5, "c1", ++n);
    Doc("xSI", "SI", 5, "c2", 20);
    Doc("xPO", "PO", 5, "c2", 21);
    kit.Exec("INSERT INTO *database*.[documents_relations_types] ([Id],[Company],[Code],[Description]) VALUES "
             "('r1','c1','FAC','Factura relacionada'),('rx','c2','OTR','Ajena')");
  }
  void Doc(const std::string& id, const std::string& type, int number, const std::string& company, int day) {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Description]) VALUES ('" + id + "','" + company + "','" + type + "'," +
             std::to_string(number) + ",0,'2030-01-" + (day < 10 ? "0" : "") + std::to_string(day) +
             " 10:00:00','Documento " + id + "')");
  }
  void Link(const std::string& id, const std::string& company, const std::string& one, const std::string& two,
            const std::string& relation = "NULL") {
    kit.Exec("INSERT INTO *database*.[documents_links] ([Id],[Company],[Document1_Type],[Document1_Number],"
             "[Document1_Id],[Document2_Type],[Document2_Number],[Document2_Id],[Document_Relation_Id]) VALUES ('" +
             id + "','" + company + "','SI',5,'" + one + "','PO',5,'" + two + "'," + relation + ")");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  Rows Keys(const TIWGrid& g) {
    Rows out;
    for (size_t i = 0; i < g.Source->RowCount(); ++i) out.push_back(g.Source->RowKey(i));
    std::sort(out.begin(), out.end());
    return out;
  }
  // The editor on document `id`, then its link selection.
  TfrmDocumentsLinksSelectionEdit& Selection(const std::string& type, const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    Fire("btdocumentsLinks", "click");
    auto* f = dynamic_cast<TfrmDocumentsLinksSelectionEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("no link selection: " + kit.Data(d.App()).FatalError);
    return *f;
  }
  std::string Alert() {
    const auto* box = d.App().Dialog();
    const std::string text = box ? box->Text : "";
    d.App().CloseDialog();
    return text;
  }
  Rows Links() {
    return kit.Rows("SELECT [Id],[Company],[Document1_Id],[Document2_Id],[Document_Relation_Id] FROM "
                    "*database*.[documents_links] ORDER BY [Document1_Id],[Document2_Id],[Id]");
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(DocumentLinksTest, TheRegisterListsTheCompanysLinksAndPicksAnInvoiceAndAPurchaseDocument) {
  Link("l1", "c1", "dSI", "dPO", "'r1'");
  Link("l2", "c1", "dSI", "dPI");  // no kind of relation yet
  Link("lx", "c2", "xSI", "xPO", "'rx'");
  auto& list = kit.OpenList<TfrmDocumentsLinksQuery>(d);
  EXPECT_EQ(Keys(list.gridDataQuery), (Rows{"l1", "l2"}));
  EXPECT_EQ(d.Fire("gridDataQuery", "select", "lx").Status, 403) << "another company's link";
  EXPECT_EQ(list.rows.Value(0, "description") + "|" + list.rows.Value(1, "description"), "Factura relacionada|");

  Fire("gridDataQuery", "btn", "add");
  auto* edit = dynamic_cast<TfrmDocumentsLinksEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr) << kit.Data(d.App()).FatalError;
  // Each picker offers the company's documents of its side only, and a
  // choice copies the type and number into the stored link at once.
  const struct {
    const char* picker;
    Rows offered;
    const char* chosen;
    const char* columns;
    const char* stored;
  } sides[] = {
      {"selectDocument1", {"dSI"}, "dSI", "[Document1_Id],[Document1_Type],[Document1_Number]", "dSI|SI|5"},
      {"selectDocument2", {"dPC", "dPI", "dPO", "dPR"}, "dPR", "[Document2_Id],[Document2_Type],[Document2_Number]",
       "dPR|PR|5"},
  };
  std::string id;
  for (const auto& side : sides) {
    Fire(side.picker, "click");
    auto* picker = dynamic_cast<TfrmPurchasesSalesQuery*>(d.ActiveForm());
    ASSERT_NE(picker, nullptr) << side.picker;
    EXPECT_EQ(Keys(picker->gridDataQuery), side.offered) << side.picker;
    EXPECT_EQ(d.Fire("gridDataQuery", "select", "xSI").Status, 403) << "another company's invoice";
    Fire("gridDataQuery", "select", side.chosen);
    Fire("gridDataQuery", "btn", "select");
    ASSERT_EQ(d.ActiveForm(), edit) << side.picker;
    id = FieldText(edit->dataset1, "Id");
    EXPECT_EQ(kit.Rows(std::string("SELECT ") + side.columns + " FROM *database*.[documents_links] WHERE [Id]='" +
                       id + "'"),
              Rows{side.stored});
  }
  EXPECT_EQ(kit.Rows("SELECT [Company] FROM *database*.[documents_links] WHERE [Id]='" + id + "'"), Rows{"c1"});
  // A document renumbered later leaves the copies as they were.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Number]=99 WHERE [Id]='dPR'");
  Fire("btnToolBarRefresh", "click");
  EXPECT_EQ(FieldText(edit->dataset1, "Document2_Number"), "5");
}

TEST_F(DocumentLinksTest, TheSelectionLinksAndUnlinksOnlyItsOwnRows) {
  Link("lother", "c1", "dSO", "dPI");  // another document links the supplier's invoice
  Link("lx", "c2", "xSI", "xPO");
  auto& f = Selection("SI", "dSI");
  // Never itself, never another company's; the invoice linked elsewhere is
  // offered, marked "Vinculado".
  EXPECT_EQ(Keys(f.gridDataQuery), (Rows{"dPC", "dPI", "dPO", "dPR", "dSC", "dSO", "dSQ", "dSS"}));
  ASSERT_TRUE(f.datasetPurchases.Locate("Id", {"dPI"}));
  EXPECT_EQ(FieldText(f.datasetPurchases, "Linked"), "1");
  ASSERT_TRUE(f.datasetPurchases.Locate("Id", {"dPO"}));
  EXPECT_EQ(FieldText(f.datasetPurchases, "Linked"), "0");

  // Without a chosen row both buttons say so and change nothing.
  for (const char* grid : {"gridDataQuery", "gridDocumentsLinked"}) {
    Fire(grid, "btn", grid == std::string("gridDataQuery") ? "select" : "unselect");
    EXPECT_EQ(Alert(), "No se seleccionó el renglón del registro") << grid;
  }
  EXPECT_EQ(Links().size(), 2u);

  Fire("gridDataQuery", "select", "dPO");
  Fire("gridDataQuery", "btn", "select");
  const Rows stored = kit.Rows(
      "SELECT [Company],[Document1_Type],[Document1_Number],[Document2_Type],[Document2_Number],"
      "[Document_Relation_Id] FROM *database*.[documents_links] WHERE [Document1_Id]='dSI'");
  EXPECT_EQ(stored, Rows{"c1|SI|5|PO|5|"});
  const Rows made = kit.Rows("SELECT [Id],[DateTime_Linked] FROM *database*.[documents_links] WHERE "
                             "[Document1_Id]='dSI'");
  ASSERT_EQ(made.size(), 1u);
  const std::string link = made[0].substr(0, made[0].find('|'));
  const std::string today = TKVRDateTime::Now().SQLText().substr(0, 10);
  EXPECT_EQ(made[0].substr(link.size() + 1, 10), today);
  EXPECT_EQ(Keys(f.gridDocumentsLinked), Rows{link});
  const Rows left = Keys(f.gridDataQuery);
  EXPECT_EQ(std::find(left.begin(), left.end(), "dPO"), left.end());

  // Forged ids: another document's and another company's links are no rows
  // of this grid, another company's document no candidate.
  for (const char* forged : {"lother", "lx"})
    EXPECT_EQ(d.Fire("gridDocumentsLinked", "select", forged).Status, 403) << forged;
  EXPECT_EQ(d.Fire("gridDataQuery", "select", "xPO").Status, 403);
  EXPECT_EQ(Links().size(), 3u);

  // The kind of relation on "Edición", found by its code and saved on going
  // back; another company's kind is no value of the list.
  Fire("gridDocumentsLinked", "select", link);
  Fire("TabsRelations", "select", "1");
  d.Set("ddwRelation.$term", "OTR");
  Fire("ddwRelation", "search");
  d.Set("ddwRelation", "rx");
  EXPECT_EQ(d.Fire("TabsRelations", "select", "0").Status, 403);
  d.Set("ddwRelation.$term", "FAC");
  Fire("ddwRelation", "search");
  d.Set("ddwRelation", "r1");
  Fire("TabsRelations", "select", "0");
  EXPECT_EQ(kit.Rows("SELECT [Document_Relation_Id] FROM *database*.[documents_links] WHERE [Id]='" + link + "'"),
            Rows{"r1"});
  EXPECT_EQ(f.linkRows.Value(0, "description"), "Factura relacionada");

  // Unlinking puts the order back among the candidates.
  Fire("gridDocumentsLinked", "select", link);
  Fire("gridDocumentsLinked", "btn", "unselect");
  EXPECT_TRUE(Keys(f.gridDocumentsLinked).empty());
  const Rows back = Keys(f.gridDataQuery);
  EXPECT_NE(std::find(back.begin(), back.end(), "dPO"), back.end());
  EXPECT_EQ(Links(), (Rows{"lother|c1|dSO|dPI|", "lx|c2|xSI|xPO|"}));
}

TEST_F(DocumentLinksTest, AnApprovedDocumentsSelectionOnlyShows) {
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=10 WHERE [Id]='dSI'");
  auto& f = Selection("SI", "dSI");
  EXPECT_EQ(d.Fire("gridDataQuery", "select", "dPO").Status, 200);
  EXPECT_NE(d.Fire("gridDataQuery", "btn", "select").Status, 200);
  EXPECT_TRUE(Links().empty());
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
}

}  // namespace
}  // namespace kvr
