// The ledger's writing buttons under the rights letters, on the forms kit
// (SQLite and the test MariaDB): approving a trial-balance version needs V,
// sending one and the review, netting and renumbering of its documents E,
// cloning a version row I. Without the letter the button is drawn disabled
// and its event, posted all the same, is refused with "Acceso Denegado"
// before anything runs; with it the same steps write.
#include "core/foundation/KVR.DateTime.h"
#include "ledger/GLJournalsTestFixture.h"
#include "ledger/formBalances.h"
#include "ledger/formTrialBalances.h"

namespace kvr::ledgertest {
namespace {

class GLWriteRightsTest : public GLJournalsTest {
 protected:
  // The event refused for want of its letter, and nothing written on the
  // session's connection meanwhile.
  void ExpectRefused(const std::string& c, const std::string& e, const std::string& p = {}) {
    TKVRUserSession& s = kit.Data(d.App()).KVRUserSession();
    testkit::TFormsTestKit::FailNthWrite(s, 1);
    const auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 403) << c << " " << e;
    EXPECT_EQ(a.Error, web::kAccessDenied) << c << " " << e;
    EXPECT_TRUE(testkit::TFormsTestKit::FailurePending(s)) << c << " " << e << " wrote";
    testkit::TFormsTestKit::ClearFailure(s);
  }
  // Drawn disabled on the page the user gets.
  void ExpectDrawnDisabled(const std::string& name) {
    const std::string page = d.Page();
    const size_t at = page.find("id=\"" + name + "\"");
    ASSERT_NE(at, std::string::npos) << name;
    const size_t end = page.find('>', at);
    EXPECT_NE(page.substr(at, end - at).find("disabled"), std::string::npos) << name << " is drawn live";
  }
  void Version(const std::string& id, const std::string& account, const char* amounts) {
    kit.Exec("INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],"
             "[Account],[Beginning_Balance],[Debits],[Credits],[Ending_Balance]) VALUES ('" + id +
             "','c1','V1',2030,3,'" + account + "'," + amounts + ")");
  }
  Rows Count(const std::string& where = "1=1") {
    return kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances] WHERE " + where);
  }
};

TEST_F(GLWriteRightsTest, ApprovingAVersionNeedsTheApprovalLetter) {
  kit.Exec("UPDATE *database*.[gl_accounts] SET [Creditor]=1 WHERE [Id]='a2'");
  Version("t1", "a1", "0,50,30,20");
  Version("t2", "a2", "100,30,50,120");
  kit.Letters("frmApproveBalanceQuery", "A");
  auto& f = kit.OpenList<TfrmApproveBalanceQuery>(d);
  ExpectDrawnDisabled("btnApproveBalance");
  auto approve = [&] {
    d.Set("ediYear", "2030");
    d.Set("ediMonth", "03");
    d.Set("ediVersion", "V1");
    d.Set("chkConfirma.$", "1");
    d.Set("chkConfirma", "1");
  };
  approve();
  ExpectRefused("btnApproveBalance", "click");
  EXPECT_EQ(Count("[Status]=70"), Rows{"0"});
  kit.Letters("frmApproveBalanceQuery", "AV");
  d.Page();
  EXPECT_TRUE(f.btnApproveBalance.ShownAndEnabled());
  approve();
  Fire("btnApproveBalance", "click");
  EXPECT_EQ(Alert(), "Balanza Aprobada");
  EXPECT_EQ(Count("[Status]=70"), Rows{"2"});
}

TEST_F(GLWriteRightsTest, SendingAndTheDocumentsToolsNeedTheEditLetter) {
  const std::string y = std::to_string(TKVRDateTime::Now().Year);
  kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
           "[Business_Unit],[Debits03],[Credits03]) VALUES ('g1','c1'," + y + ",'CO','a1','','led1','',50,30)");
  kit.Letters("frmBalances", "ARX");
  auto& f = kit.OpenList<TfrmBalances>(d);
  auto select = [&](const web::Component& page) {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) Fire("tabPager", "select", std::to_string(i));
  };
  d.Set("cboYear", y);
  d.Set("cboMonth", "03");
  Fire("btnTrialBalanceView", "click");
  ASSERT_EQ(f.dataset0.RecordCount(), 1);
  select(f.tabTools);
  ExpectDrawnDisabled("btnSendTrial");
  d.Set("ediPermanentVer", "V1");
  ExpectRefused("btnSendTrial", "click");
  EXPECT_EQ(Count(), Rows{"0"});
  select(f.tabDocuments);
  for (const char* b : {"btnDocOK", "btnUnMark", "btnDocNetting", "btnChangeDocNo"}) {
    ExpectDrawnDisabled(b);
    ExpectRefused(b, "click");
  }
  // The same send with the letter goes.
  kit.Letters("frmBalances", "AERX");
  d.Page();
  select(f.tabTools);
  d.Set("ediPermanentVer", "V1");
  EXPECT_EQ(Notices(Fire("btnSendTrial", "click")), "Se envió exitosamente");
  EXPECT_EQ(Count(), Rows{"1"});
}

TEST_F(GLWriteRightsTest, CloningAVersionRowNeedsTheInsertLetter) {
  Version("t1", "a1", "0,50,30,20");
  kit.Letters("frmTrialBalancesQuery", "AERX");
  kit.Letters("frmTrialBalancesEdit", "AERX");
  kit.OpenList<TfrmTrialBalancesQuery>(d);
  Fire("gridDataQuery", "select", "t1");
  Fire("gridDataQuery", "btn", "edit");
  ASSERT_NE(dynamic_cast<TfrmTrialBalancesEdit*>(d.ActiveForm()), nullptr) << kit.Data(d.App()).FatalError;
  ExpectDrawnDisabled("btnToolBarCloneMainRecord");
  ExpectRefused("btnToolBarCloneMainRecord", "click");
  // Its confirmation's answer, posted without the dialog, is refused alike.
  ExpectRefused("IWCGJQShowMessageClone", "ok");
  EXPECT_EQ(Count(), Rows{"1"});
  kit.Letters("frmTrialBalancesEdit", "AEIRX");
  d.Page();
  Fire("btnToolBarCloneMainRecord", "click");
  ASSERT_NE(d.App().Dialog(), nullptr);
  d.Confirm(true);
  EXPECT_EQ(Count(), Rows{"2"});
}

}  // namespace
}  // namespace kvr::ledgertest
