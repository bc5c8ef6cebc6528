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
    kit.Letters("frmBalances", "AEX");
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
    // The choice of documents has its caption as its one label; the
    // auxiliary's description beside it labels nothing.
    {
      const std::string page = d.Page();
      const std::string label = "for=\"cboAllDocs\"";
      const auto at = page.find(label);
      ASSERT_NE(at, std::string::npos) << "the choice has no label";
      EXPECT_EQ(page.find(label, at + 1), std::string::npos) << "the choice has two labels";
      EXPECT_EQ(page.substr(at + label.size(), 17), ">Activos / Todos<");
    }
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

// Broken at any of its writes, a netting leaves every listed document as it
// was; whole, the unreviewed lines of every one are netted.
TEST_F(GLBalancesDocumentsTest, ANettingIsAllOrNothing) {
  const std::string y = std::to_string(TKVRDateTime::Now().Year);
  Journal("j1", 70, "b03", "", "1");
  kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
           "[Business_Unit],[Debits03]) VALUES ('g1','c1'," + y + ",'CO','a1','','led1','',1),('gx1','c1'," + y +
           ",'CT','a1','X1','led1','',1)");
  const struct {
    const char *Id, *Doc, *Debit, *Credit;
    int Reviewed;
  } lines[] = {{"L1", "100", "500", "0", 0}, {"L2", "100", "0", "200", 0}, {"L3", "200", "300", "0", 1},
               {"L4", "300", "0", "100", 0}};
  for (const auto& l : lines)
    kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
             "[Credit],[Contact],[Item],[Document],[YEAR],[MONTH],[Status],[Reviewed]) VALUES ('" + std::string(l.Id) +
             "','j1','c1',1,'a1'," + l.Debit + "," + l.Credit + ",'X1','ZZ','" + l.Doc + "'," + y + ",2,70," +
             std::to_string(l.Reviewed) + ")");
  testkit::TAllOrNothing e;
  e.Tables = {"gl_journals_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    auto& f = kit.OpenList<TfrmBalances>(d);
    d.Set("cboMonth", "03");
    Fire("btnTrialBalanceView", "click");
    Fire("gridDataQuery", "select", "g1");
    Select(f, f.tabAuxiliary);
    d.Set("cboType", "0");
    Fire("btnAuxView", "click");
    Fire("gridAuxiliary", "select", "gx1");
    Select(f, f.tabDocuments);
    d.Set("cboAllDocs", "1");
    Fire("btnDocsView", "click");
    EXPECT_EQ(Documents(f).size(), 3u);
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::FireAndConfirm(d, "btnDocNetting"); };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_GE(r.Writes, 3);
  EXPECT_EQ(r.Told, "Fueron neteados!");
  EXPECT_EQ(kit.Rows("SELECT [Id],[Document],[Detail_User_Field6] FROM *database*.[gl_journals_detail] ORDER BY [Id]"),
            (Rows{"L1|ESPECIAL|100", "L2|ESPECIAL|100", "L3|200|", "L4|ESPECIAL|300"}));
}

// The lists behind a balance name each auxiliary of a line (the company's
// own, never another's of the same id) and show its reporting, source and
// tax amounts.
TEST_F(GLBalancesDocumentsTest, TheLinesAndDocumentsNameTheirAuxiliaries) {
  const std::string y = std::to_string(TKVRDateTime::Now().Year);
  Journal("j1", 70, "b03", "", "1");
  kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
           "[Business_Unit],[Debits03]) VALUES ('g1','c1'," + y + ",'CO','a1','','led1','',1),('gx1','c1'," + y +
           ",'CT','a1','X1','led1','',1)");
  kit.Exec("INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Auxiliary],[Description],[Type]) VALUES "
           "('X1','c1','C-1','Ana','2'),('I1','c1','P-1','Tornillo','1'),('B1','c1','U-1','Norte','3'),"
           "('P1','c1','PR-1','Obra','4'),('K1','c1','CC-1','Ventas','5'),('A1','c1','1-1','Libre uno','6'),"
           "('A2','c1','2-1','Libre dos','7'),('A3','c1','3-1','Libre tres','8'),('I2','c2','Z','Ajeno','1')");
  kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
           "[Credit],[Reporting_Debit],[Reporting_Credit],[Reporting_Currency_Exchange],[Source_Currency_Id],"
           "[Source_Currency_Exchange],[Source_Debit],[Source_Credit],[Tax1_Amount],[Tax2_Amount],[Contact],[Item],"
           "[Business_Unit],[Project],[Cost_Center],[Auxiliary1],[Auxiliary2],[Auxiliary3],[Document],[YEAR],[MONTH],"
           "[Status]) VALUES ('L1','j1','c1',1,'a1',200,0,10,0,20,'usd',18.5,11,0,32,4,'X1','I1','B1','P1','K1','A1',"
           "'A2','A3','100'," + y + ",3,70),('L2','j1','c1',2,'a1',50,0,0,0,0,NULL,0,0,0,0,0,'X1','I2','','','','','',"
           "'','100'," + y + ",3,70)");
  auto& f = kit.OpenList<TfrmBalances>(d);
  d.Set("cboMonth", "03");
  Fire("btnTrialBalanceView", "click");
  Fire("gridDataQuery", "select", "g1");
  Select(f, f.tabAuxiliary);
  Fire("gridAuxiliary", "select", "gx1");
  Select(f, f.tabTransactions);
  const auto line = [](TDataSet& ds, std::initializer_list<const char*> fields) {
    std::string r;
    for (const char* c : fields) {
      const std::string v = FieldText(ds, c);
      TKVRMoney4 m;
      r += (r.empty() ? "" : "|") + (TKVRMoney4::TryParse(v, m) && !v.empty() ? m.ToString(2) : v);
    }
    return r;
  };
  const auto names = {"Contact", "Item", "Business_Unit", "Project", "Cost_Center", "Auxiliary1", "Auxiliary2",
                      "Auxiliary3"};
  ASSERT_TRUE(f.datasetTrans.Locate("Id", {"L1"}));
  EXPECT_EQ(line(f.datasetTrans, names), "Ana|Tornillo|Norte|Obra|Ventas|Libre uno|Libre dos|Libre tres");
  EXPECT_EQ(line(f.datasetTrans, {"Reporting_Debit", "Reporting_Currency_Exchange", "SourceCurrencyCode",
                                  "Source_Currency_Exchange", "Source_Debit", "Tax1_Amount", "Tax2_Amount"}),
            "10.00|20.00|USD|18.50|11.00|32.00|4.00");
  ASSERT_TRUE(f.datasetTrans.Locate("Id", {"L2"}));
  EXPECT_EQ(line(f.datasetTrans, {"Contact", "Item", "SourceCurrencyCode"}), "Ana||") << "another company's item";
  // The document and its lines name them too.
  Select(f, f.tabDocuments);
  ASSERT_EQ(f.datasetDocs.RecordCount(), 1);
  EXPECT_EQ(FieldText(f.datasetDocs, "Document"), "100");
  EXPECT_EQ(line(f.datasetDocs, {"Contact", "Item", "Business_Unit", "Project"}), "Ana|Tornillo|Norte|Obra");
  Fire("tabsDocs", "select", "1");
  ASSERT_TRUE(f.datasetDocsTrans.Locate("Id", {"L1"}));
  EXPECT_EQ(line(f.datasetDocsTrans, names), "Ana|Tornillo|Norte|Obra|Ventas|Libre uno|Libre dos|Libre tres");
}

}  // namespace
}  // namespace kvr::ledgertest
