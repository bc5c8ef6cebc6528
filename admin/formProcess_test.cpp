// The process server's job forms headless on the entity schema (SQLite,
// then the test MariaDB): the kinds and their parameters' captions, the
// approval that sends a job (its request time the approval's), the
// payment requests' two approval levels and rejection with their
// comments, and the rows that may not change.
#include <gtest/gtest.h>

#include "admin/KVRReportsForms.h"
#include "admin/formProcessEdit.h"
#include "admin/formProcessQuery.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// Only the hour varies: At(11) is stored as "2026-03-14 11:15:09". A test that moves the clock to
// another hour can tell from the row which approval wrote it.
TKVRDateTime At(int hour) {
  TKVRDateTime t;
  t.Year = 2026, t.Month = 3, t.Day = 14, t.Hour = hour, t.Minute = 15, t.Second = 9;
  return t;
}

class ProcessForms : public ::testing::Test {
 protected:
  // The skip test comes first, so without a usable database neither the registration nor the
  // rights are touched. SetUp runs for each test, but the static's initializer runs the
  // registration once per process.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    static bool registered = (RegisterReportsForms(), true);
    (void)registered;
    kit.Letters("frmProcessQuery", "AEI");
  }
  // The request time is years before the one At() gives, so a row that was sent differs visibly
  // from one that was not. An empty status is stored as NULL. The arguments are pasted into the
  // statement, so they must not contain quotes.
  void Job(const std::string& id, const std::string& type, const std::string& status) {
    kit.Exec(
        "INSERT INTO *database*.[process] "
        "([Id],[Company],[User_Id],[Process_Type],[Parameters_0],[Status],"
        "[Request_DateTime]) VALUES ('" +
        id + "','c1','u1','" + type + "','2026'," + (status.empty() ? "NULL" : status) +
        ",'2020-01-02 03:04:05')");
  }
  // The job's editor, opened from the list with `letters` on it.
  TfrmProcessEdit& Open(HeadlessDriver& d, const std::string& id, const std::string& letters) {
    kit.Letters("frmProcessEdit", letters);
    kit.OpenList<TfrmProcessQuery>(d);
    // The row has to be selected before the edit button acts on it. The cast below is to a
    // reference, so if some other form became active it throws and the test fails here, not at a
    // later check.
    EXPECT_EQ(d.Fire("gridDataQuery", "select", id).Status, 200);
    EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
    auto& e = dynamic_cast<TfrmProcessEdit&>(*d.ActiveForm());
    // Replaces the real clock before any approval, since the tests compare stored times as exact
    // text.
    e.Clock = [] { return At(11); };
    return e;
  }
  // Shows `page` of the editor's tabs, as a click on its tab does.
  static void Show(HeadlessDriver& d, TfrmTemplateEdit3& e, TIWTabPage& page) {
    const auto& pages = e.tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) {
        // The pager's event takes the page's index as text. ASSERT_EQ leaves only this helper when
        // it fails, which is also why the helper returns void.
        ASSERT_EQ(d.Fire("tabsPager", "select", std::to_string(i)).Status, 200);
      }
  }
  std::string Stored(const std::string& id, const std::string& columns) {
    const auto rows =
        kit.Rows("SELECT " + columns + " FROM *database*.[process] WHERE [Id]='" + id + "'");
    return rows.empty() ? "<none>" : rows[0];
  }
  // Sorted with the highest level first, the order in which the approval cases list their expected
  // numbers.
  std::vector<std::string> Comments(const std::string& id) {
    return kit.Rows(
        "SELECT [Comment_Type],[Approve_Number],[Comment],[User_Id],[Company],[DateTime] FROM "
        "*database*.[comments] WHERE [Link_Id]='" +
        id + "' ORDER BY [Approve_Number] DESC");
  }
  std::vector<std::string> Captions(const TfrmProcessEdit& e) {
    std::vector<std::string> out;
    for (auto* l : e.lblParam) out.push_back(l->Caption);
    return out;
  }
  testkit::TFormsTestKit kit;
};

TEST_F(ProcessForms, KindsInOrderAndTheirParameterCaptions) {
  Job("p1", "", "0");
  HeadlessDriver d{kit};
  auto& e = Open(d, "p1", "AE");
  // Tied to the length of ProcessKinds(): a kind added there has to be counted here, and the
  // positions checked below move if it is not added at the end.
  ASSERT_EQ(e.cboProcess_Type.Items.size(), 22u);
  EXPECT_EQ(e.cboProcess_Type.Items[0].Text + "|" + e.cboProcess_Type.Items[0].Value,
            "SAT Catálogo de cuentas|SATCatCts1");
  EXPECT_EQ(e.cboProcess_Type.Items[12].Text, "Carga de Cobranza / Pagos  (TrCo/TrPa)");
  EXPECT_EQ(e.cboProcess_Type.Items[20].Value, "TrPayReq");
  EXPECT_EQ(e.cboProcess_Type.Items[21].Text + "|" + e.cboProcess_Type.Items[21].Value,
            "Recibos de Nómina (PDF)|PayVoucher");
  const std::vector<std::string> params = {"Param 0", "Param 1", "Param 2", "Param 3", "Param 4",
                                           "Param 5", "Param 6", "Param 7", "Param 8", "Param 9"};
  EXPECT_EQ(Captions(e), params) << "no kind yet";
  const struct {
    const char* kind;
    std::vector<std::string> captions;
  } cases[] = {
      {"CFDI_Down",
       {"EMI / REC / PA / PAR / RET / RETR", "Año aaaa", "Mes mm", "Día dd (opc)",
        "RFC XXXXaammddXXX (opc)", "PDF (opc)", "FTP / ZIP", "Serie (opc)",
        "Identificador Único (opc)", ""}},
      {"Utils", params},
      {"SATBalanz1",
       {"Año", "Mes", "Tipo Envío (N|C)", "Fecha(yyyy-mm-dd)", "Versión", "", "", "", "", ""}},
      {"UnMarkTrsy", {"Documento PI/SI", "No. Documento", "", "", "", "", "", "", "", ""}},
      {"PayVoucher", {"No. Nómina", "", "", "", "", "", "", "", "", ""}},
  };
  // One open form goes through all the kinds, so the loop also proves that captions of the
  // previous kind are cleared: after "SATBalanz1" with five captions, "UnMarkTrsy" must leave the
  // third to the fifth empty.
  for (const auto& c : cases) {
    d.Set("cboProcess_Type", c.kind);
    ASSERT_EQ(d.Fire("cboProcess_Type", "change").Status, 200) << c.kind;
    EXPECT_EQ(Captions(e), c.captions) << c.kind;
  }
}

// Sends one existing job and one new job, each through the toolbar button and its confirmation,
// and checks that status 10 and the approval time are stored together.
TEST_F(ProcessForms, ApprovalSendsTheJobWithTheApprovalTimeAndAtTenChangesNothing) {
  Job("p1", "SATBalanz1", "0");
  HeadlessDriver d{kit};
  auto& e = Open(d, "p1", "AEV");
  ASSERT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Stored("p1", "[Status],[Request_DateTime]"), "10|2026-03-14 11:15:09")
      << "created earlier";
  // The handler is called directly, past the button, with the clock an hour later. If it sent the
  // job again, the stored time would read 12:15:09.
  e.Clock = [] { return At(12); };
  e.IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
  EXPECT_EQ(Stored("p1", "[Status],[Request_DateTime]"), "10|2026-03-14 11:15:09")
      << "at 10 nothing changes";

  // A new job: the engine's id and company, no user; sent by approving it.
  HeadlessDriver n{kit};
  kit.Letters("frmProcessEdit", "AEIV");
  kit.OpenList<TfrmProcessQuery>(n);
  ASSERT_EQ(n.Fire("gridDataQuery", "btn", "add").Status, 200);
  auto& added = dynamic_cast<TfrmProcessEdit&>(*n.ActiveForm());
  n.Set("cboProcess_Type", "GL_Ledger");
  n.Set("ediParameters_0", "2026");
  ASSERT_EQ(n.Fire("btnToolBarPost", "click").Status, 200);
  // The id is not known until the row is posted, so it is read from the form's dataset and used to
  // find the stored row.
  const std::string id = added.dataset1.FieldByName("Id").AsString();
  ASSERT_EQ(id.size(), 10u);
  EXPECT_EQ(Stored(id, "[Company],COALESCE([User_Id],'<null>'),[Process_Type],[Parameters_0]"),
            "c1|<null>|GL_Ledger|2026");
  added.Clock = [] { return At(13); };
  ASSERT_EQ(n.Fire("btnToolBarApprove", "click").Status, 200);
  ASSERT_EQ(n.Confirm(true).Status, 200);
  EXPECT_EQ(Stored(id, "[Status],[Request_DateTime]"), "10|2026-03-14 13:15:09");
}

TEST_F(ProcessForms, PaymentRequestApprovalsAndRejectionsWithTheirComments) {
  // Each case starts from a fresh row. With "5" alone a request at 10 moves to 20 and leaves
  // comments 1 and 0; with "5" and "6" it goes straight to 21 with the single comment 2. A
  // rejection gives 29 and comment 9, even from 21, but at status 0 it changes nothing and leaves
  // no comment.
  const struct {
    const char* letters;
    const char* status;
    const char* button;
    const char* after;
    std::vector<std::string> numbers;  // the comments' Approve_Number, highest first
  } cases[] = {
      {"AE5", "10", "btnTemplateApprove", "20", {"1", "0"}},
      {"AE56", "10", "btnTemplateApprove", "21", {"2"}},
      {"AE6", "20", "btnTemplateApprove", "21", {"2"}},
      {"AE5", "21", "btnTemplateReject", "29", {"9"}},
      {"AE5", "10", "btnTemplateReject", "29", {"9"}},
      {"AE5", "0", "btnTemplateReject", "0", {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "pay" + std::to_string(++n);
    Job(id, "TrPayReq", c.status);
    HeadlessDriver d{kit};
    auto& e = Open(d, id, c.letters);
    Show(d, e, e.tabComments);
    // The blanks and the line break around the text are there on purpose: the stored comment is
    // expected without them.
    d.Set("memComment", "  visto bueno \n");
    ASSERT_EQ(d.Fire(c.button, "click").Status, 200) << id;
    EXPECT_EQ(Stored(id, "[Status]"), c.after) << id;
    std::vector<std::string> want;
    for (const auto& number : c.numbers)
      want.push_back("TrPayReq|" + number + "|visto bueno|u1|c1|2026-03-14 11:15:09");
    EXPECT_EQ(Comments(id), want) << id;
  }
  // Neither level (the button is not offered; its handler keeps the rule):
  // one comment numbered 0.
  Job("pay9", "TrPayReq", "10");
  HeadlessDriver d{kit};
  // No comment was typed, hence the empty text between the two bars in the expected row. The
  // status stays at 10 although a comment is written.
  Open(d, "pay9", "AE").btnTemplateApproveJQButtonOptionsClick();
  EXPECT_EQ(Stored("pay9", "[Status]"), "10");
  EXPECT_EQ(Comments("pay9"), std::vector<std::string>{"TrPayReq|0||u1|c1|2026-03-14 11:15:09"});
  // Another kind: nothing.
  Job("other", "SATBalanz1", "10");
  // The user holds both levels here, so it is the kind of the job alone that stops the rejection.
  HeadlessDriver o{kit};
  Open(o, "other", "AE56").btnTemplateRejectJQButtonOptionsClick();
  EXPECT_EQ(Stored("other", "[Status]"), "10");
  EXPECT_TRUE(Comments("other").empty());
}

TEST_F(ProcessForms, APaymentRequestIsApprovedOrRejectedOnlyWithALevelLetter) {
  Job("pay1", "TrPayReq", "10");
  HeadlessDriver d{kit};
  auto& e = Open(d, "pay1", "AEV");
  Show(d, e, e.tabComments);
  d.Set("memComment", "sin nivel");
  // Checks both sides of the rule: the button is drawn disabled, and the click event is refused
  // even when it is sent anyway.
  for (const char* button : {"btnTemplateApprove", "btnTemplateReject"}) {
    EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), button)) << button;
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, button, "click"), "");
  }
  EXPECT_EQ(Stored("pay1", "[Status]"), "10");
  EXPECT_TRUE(Comments("pay1").empty());
  // An administrator holds both levels.
  testkit::TKitUser admin;
  admin.Administrator = true;
  kit.SignIn(admin);
  // Draws the page again under the new user before the click. From 10 the request goes directly to
  // 21, as it does for a user with both "5" and "6".
  d.Page();
  d.Set("memComment", "visto");
  ASSERT_EQ(d.Fire("btnTemplateApprove", "click").Status, 200);
  EXPECT_EQ(Stored("pay1", "[Status]"), "21");
}

// The rights include "V", with which an ordinary job at status 0 can be sent, so the refusal comes
// from the row's kind. The handler is then called directly to show that it keeps the rule without
// the button.
TEST_F(ProcessForms, AReportRowCannotBeEditedNorSent) {
  Job("r1", "Report", "0");
  HeadlessDriver d{kit};
  auto& e = Open(d, "r1", "AEV");
  EXPECT_FALSE(e.btnToolBarPost.Enabled);
  EXPECT_FALSE(e.btnToolBarApprove.Enabled);
  EXPECT_TRUE(e.ediParam[0]->ReadOnly);
  EXPECT_NE(d.Fire("btnToolBarApprove", "click").Status, 200);
  e.IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
  EXPECT_EQ(Stored("r1", "[Status],[Parameters_0]"), "0|2026");
}

}  // namespace
}  // namespace kvr
