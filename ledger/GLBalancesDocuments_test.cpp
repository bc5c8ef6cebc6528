// Behind a balance on the forms kit (SQLite and the test MariaDB): the
// processed lines of the chosen auxiliary, and its documents up to the
// month with their review marks, netting into "ESPECIAL" and renumbering,
// on a contact breakdown and on an item breakdown (the item's column, not
// the contact's, chooses the lines).
#include <algorithm>

#include "core/foundation/KVR.DateTime.h"
#include "ledger/GLJournalsTestFixture.h"
#include "ledger/KVRTrialBalanceRules.h"
#include "ledger/formBalances.h"

namespace kvr::ledgertest {
namespace {

class GLBalancesDocumentsTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    if (IsSkipped()) return;
    kit.Letters("frmBalances", "AX");
  }
  void Select(TfrmBalances& f, const web::Component& page) {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) Fire("tabPager", "select", std::to_string(i));
  }
  Rows Documents(TfrmBalances& f) {
    Rows out;
    for (f.datasetDocs.First(); !f.datasetDocs.Eof(); f.datasetDocs.Next())
      out.push_back(FieldText(f.datasetDocs, "Document") + "|" + GLAmountOf(f.datasetDocs, "TotBalance").ToString(2));
    return out;
  }
};

TEST_F(GLBalancesDocumentsTest, ReviewNettingAndRenumberingOnAContactAndOnAnItemBreakdown) {
  const int year = TKVRDateTime::Now().Year;
  const std::string y = std::to_string(year);
  Journal("j1", 70, "b03", "", "1");
  for (const bool items : {false, true}) {
    SCOPED_TRACE(items ? "items" : "contacts");
    kit.Exec("DELETE FROM *database*.[gl_journals_detail]");
    kit.Exec("DELETE FROM *database*.[gl_balances]");
    const std::string column = items ? "Item" : "Contact", other = items ? "Contact" : "Item";
    const std::string type = items ? "IT" : "CT";
    kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
             "[Business_Unit],[Debits03]) VALUES ('g1','c1'," + y + ",'CO','a1','','led1','',1),('gx1','c1'," + y +
             ",'" + type + "','a1','X1','led1','',1),('gx2','c1'," + y + ",'" + type + "','a1','X2','led1','',1)");
    // id, auxiliary, document, debit, credit, month, status; the other
    // auxiliary column holds one value for all, so that it chooses nothing.
    const struct {
      const char *Id, *Aux, *Doc, *Debit, *Credit;
      int Month, Status;
    } lines[] = {{"L1", "X1", "100", "500", "0", 1, 70},  {"L2", "X1", "100", "0", "500", 2, 70},
                 {"L3", "X1", "200", "300", "0", 2, 74},  {"L4", "X1", "300", "0", "100", 2, 70},
                 {"L5", "X1", "300", "40", "0", 5, 70},   {"L6", "X2", "200", "999", "0", 2, 70},
                 {"L7", "X1", "400", "10", "0", 2, 10},   {"L8", "X1", "500", "7", "0", 12, 79}};
    for (const auto& l : lines)
      kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
               "[Credit],[" + column + "],[" + other + "],[Document],[YEAR],[MONTH],[Status]) VALUES ('" + l.Id +
               "','j1','c1',1,'a1'," + l.Debit + "," + l.Credit + ",'" + l.Aux + "','ZZ','" + l.Doc + "'," +
               (std::string(l.Id) == "L8" ? std::to_string(year - 1) : y) + "," + std::to_string(l.Month) + "," +
               std::to_string(l.Status) + ")");
    auto& f = kit.OpenList<TfrmBalances>(d);
    d.Set("cboMonth", "03");
    Fire("btnTrialBalanceView", "click");
    Fire("gridDataQuery", "select", "g1");
    Select(f, f.tabAuxiliary);
    d.Set("cboType", items ? "1" : "0");
    Fire("btnAuxView", "click");
    Fire("gridAuxiliary", "select", "gx1");
    // The lines of X1 in March's year to date: processed only.
    Select(f, f.tabTransactions);
    d.Set("grpMonthYear", "1");
    Fire("btnTransView", "click");
    Rows ids;
    for (f.datasetTrans.First(); !f.datasetTrans.Eof(); f.datasetTrans.Next()) ids.push_back(FieldText(f.datasetTrans, "Id"));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (Rows{"L1", "L2", "L3", "L4"}));
    // A report gets each view's statement whole, its values written in, and
    // the lines without their limit.
    EXPECT_EQ(kit.Rows(f.Report_SQL01).size(), 1u);
    EXPECT_EQ(kit.Rows(f.Report_SQL02).size(), 2u);
    EXPECT_EQ(kit.Rows(f.Report_SQL03).size(), 4u);
    EXPECT_EQ(f.Report_SQL03.find("limit"), std::string::npos);
    // "Ver Póliza": the chosen line's journal, or the alert without one.
    Fire("btnEditJournal", "click");
    EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro");
    Fire("gridTrans", "select", "L3");
    Fire("btnEditJournal", "click");
    auto* editor = dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(FieldText(editor->dataset1, "Id"), "j1");
    Fire("btnToolBarBack", "click");
    ASSERT_EQ(d.ActiveForm(), &f);
    // Documents up to March (last year's too), with a balance; then all.
    Select(f, f.tabDocuments);
    EXPECT_EQ(Documents(f), (Rows{"200|300.00", "300|-100.00", "500|7.00"}));
    d.Set("cboAllDocs", "1");
    Fire("btnDocsView", "click");
    EXPECT_EQ(Documents(f), (Rows{"100|0.00", "200|300.00", "300|-100.00", "500|7.00"}));
    // Document 200 of X1 reviewed; X2's line of the same number is not.
    Fire("gridDocs", "select", "200");
    Fire("btnDocOK", "click");
    EXPECT_EQ(kit.Rows("SELECT [Id],[Reviewed] FROM *database*.[gl_journals_detail] WHERE [Reviewed]=1"), Rows{"L3|1"});
    // A document's lines: every month of the year, past the one applied.
    Fire("gridDocs", "select", "300");
    Fire("tabsDocs", "select", "1");
    Rows docLines;
    for (f.datasetDocsTrans.First(); !f.datasetDocsTrans.Eof(); f.datasetDocsTrans.Next())
      docLines.push_back(FieldText(f.datasetDocsTrans, "Id"));
    std::sort(docLines.begin(), docLines.end());
    EXPECT_EQ(docLines, (Rows{"L4", "L5"}));
    Fire("tabsDocs", "select", "0");
    // Netting: the unreviewed lines of every listed document, any month.
    Fire("btnDocNetting", "click");
    d.Confirm(true);
    EXPECT_EQ(Alert(), "Fueron neteados!");
    EXPECT_EQ(kit.Rows("SELECT [Id],[Document],[Detail_User_Field6] FROM *database*.[gl_journals_detail] ORDER BY [Id]"),
              (Rows{"L1|ESPECIAL|100", "L2|ESPECIAL|100", "L3|200|", "L4|ESPECIAL|300", "L5|ESPECIAL|300", "L6|200|",
                    "L7|400|", "L8|ESPECIAL|500"}));
    // Renumbering document 200: a number too long for it or not a number
    // changes nothing.
    Fire("gridDocs", "select", "200");
    for (const char* bad : {"12345678901", "12a", "0"}) {
      Fire("btnChangeDocNo", "click");
      d.Answer(bad);
    }
    EXPECT_EQ(kit.Rows("SELECT [Document] FROM *database*.[gl_journals_detail] WHERE [Id]='L3'"), Rows{"200"});
    Fire("gridDocs", "select", "200");
    Fire("btnChangeDocNo", "click");
    const auto a = d.Answer("12345");
    EXPECT_EQ(Notices(a), "Actualizado: 12345");
    EXPECT_EQ(kit.Rows("SELECT [Id],[Document],[Detail_User_Field6] FROM *database*.[gl_journals_detail] WHERE [Id] IN "
                       "('L3','L6') ORDER BY [Id]"),
              (Rows{"L3|12345|200", "L6|200|"}));
    Fire("btnToolBarBack", "click");
  }
}

}  // namespace
}  // namespace kvr::ledgertest
