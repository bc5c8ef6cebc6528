// The base edit form over a small catalogue with a Status: the toolbar by
// status and rights letters, the access check, the workflow with its
// confirmations (and a forged answer refused), delete with attachments and
// the fatal start error.
#include "core/forms/formTemplateEdit3.h"

#include <gtest/gtest.h>

#include "core/forms/BaseFormsTestFixture.h"
#include "core/web/HeadlessDriver.h"

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;
using testing::TfrmTestCatalogueEdit;

TEST_F(BaseEditTest, ToolbarByStatusAndRightsLetters) {
  const std::vector<std::string> statuses = {"NULL", "0",  "1",  "7",  "8",  "9",  "10", "15",
                                             "19",   "60", "70", "72", "74", "75", "99"};
  // Save Delete Finish Approve Reject Cancel Clone, one entry per status above.
  const std::vector<std::string> plain = {"1100011", "1100011", "0000000", "0000000", "0000000",
                                          "1100011", "0000001", "0000001", "0000001", "0000000",
                                          "0000011", "0000011", "0000011", "0000001", "0000000"};
  std::vector<std::string> approver = plain;
  approver[0] = approver[1] = approver[2] = approver[5] = "1101011";
  approver[3] = "1101111";
  // "*" offers approve in the table, but without the letter V the rights take it away again.
  std::vector<std::string> star = plain;
  star[0] = star[1] = star[2] = star[3] = star[5] = "1100011";
  std::vector<std::string> finisher = plain;
  finisher[0] = finisher[1] = finisher[5] = "1110011";
  std::vector<std::string> finishOnly = {"0010001", "0010001", "0000000", "0000000", "0000000",
                                         "0010001", "0000001", "0000001", "0000001", "0000000",
                                         "0000001", "0000001", "0000001", "0000001", "0000000"};
  struct Case {
    std::string name, letters;
    bool companyAdmin, userAdmin;
    std::vector<std::string> want;
  } cases[] = {
      {"letters AEDC", "AEDC", false, false, plain},
      {"letters with V", "AEDCV", false, false, approver},
      {"company administrator (*)", "AEDC", true, false, star},
      {"company administrator (*) with V", "AEDCV", true, false, approver},
      {"letters with F", "AEDCF", false, false, finisher},
      {"only A and F", "AF", false, false, finishOnly},
      {"administrator without letters", "", false, true, plain},
  };
  for (const auto& k : cases) {
    Letters(k.letters, k.companyAdmin);
    Administrator(k.userAdmin);
    for (size_t i = 0; i < statuses.size(); ++i) {
      const std::string id = "r" + std::to_string(i);
      Record(id, statuses[i]);
      auto& f = Open(id);
      EXPECT_EQ(Toolbar(f), k.want[i]) << k.name << ", status " << statuses[i];
      const bool readOnly = statuses[i] != "NULL" && std::stoi(statuses[i]) >= 10 && statuses[i] != "60" &&
                            statuses[i] != "99";
      EXPECT_EQ(f.RecordReadOnly(), readOnly) << k.name << ", status " << statuses[i];
      if (readOnly) EXPECT_NE(f.dataset1.State(), TDataSetState::dsEdit) << k.name << ", status " << statuses[i];
      // A status that offers nothing also hides its icon.
      if (k.want[i] == "0000000") EXPECT_FALSE(f.imaStatus.Visible) << k.name << ", status " << statuses[i];
      EXPECT_EQ(f.btnToolBarExtendedButtons[3]->Visible, k.userAdmin) << k.name;
      EXPECT_TRUE(f.btnToolBarExtendedButtons[2]->Visible);
    }
  }
  Administrator(false);
  Letters("AEDCFV");
  Record("p1", "0");
  db.Exec("INSERT INTO *database*.[plain_test] ([Id],[Code],[Company]) VALUES ('p1','x','c1')");
  auto& f = Open("p1", "plain_test");
  EXPECT_EQ(Toolbar(f), "1100001") << "without Status: no workflow";
  EXPECT_FALSE(f.imaStatus.Visible);
  EXPECT_EQ(f.imaStatus.ImageFile, "files/_grid_flag_blue.png");
}

TEST_F(BaseEditTest, StatusIconAndTabs) {
  Letters("AEDCV");
  Record("i1", "7");
  auto& f = Open("i1");
  EXPECT_EQ(f.imaStatus.ImageFile, "files/_grid_status_edit_finish16.png");
  EXPECT_TRUE(f.imaStatus.Visible);
  EXPECT_FALSE(f.tabAccessDeny.Visible);
  EXPECT_EQ(f.tabComments.Caption, "Comentarios");
  EXPECT_EQ(f.tabAttachments.Caption, "Documentos Anexos");
  EXPECT_EQ(f.btnToolBarPost.Hint, "Guardar en la base de datos");
  EXPECT_EQ(f.DefaultApprovedStatus, 10);
  EXPECT_EQ(f.DefaultCancelStatus, 75);
  EXPECT_EQ(f.regionBottom.Caption.rfind("(" + db.ent1 + ") ", 0), 0u);
}

TEST_F(BaseEditTest, WithoutAccessOnlyTheAccessDeniedTabAndNothingOpened) {
  Letters("EV");  // no A
  Record("i1", "0");
  auto& f = Open("i1");
  EXPECT_FALSE(f.KVRFormEdit.Started());
  EXPECT_FALSE(f.dataset1.Active());
  EXPECT_TRUE(f.tabAccessDeny.Visible);
  EXPECT_FALSE(f.tabComments.Enabled);
  EXPECT_EQ(Toolbar(f), "0000000");
  EXPECT_TRUE(f.btnToolBarBack.Enabled);
  EXPECT_FALSE(f.btnToolBarExtended.Enabled);
  ASSERT_NE(s.app->Dialog(), nullptr);
  EXPECT_EQ(s.app->Dialog()->Text, "Acceso denegado");
}

TEST_F(BaseEditTest, FailedStartKeepsTheFatalTextUnlessTurnedOff) {
  Letters("AE");
  auto& f = s.app->CreateForm<TfrmTestCatalogueEdit>("missing_table");
  f.KVRUserSession = &db.session;
  f.FatalErrorText = &fatal;
  f.IWAppFormRender();
  EXPECT_EQ(fatal.rfind("Error:", 0), 0u) << fatal;
  // Every later base form of the session goes to the restart page.
  Record("i1", "0");
  auto& g = Open("i1");
  EXPECT_FALSE(g.KVRFormEdit.Started());
  auto& h = s.app->CreateForm<TfrmTestCatalogueEdit>();
  h.KVRUserSession = &db.session;
  h.FatalErrorText = &fatal;
  h.TurnOffFatalErrorRestart = true;
  h.KVRFormEdit.CurrentId = "i1";
  h.IWAppFormRender();
  EXPECT_TRUE(h.KVRFormEdit.Started());
}

// Through the dispatcher: the toolbar opens the confirmation, the answer
// runs the workflow, and an answer for a button no longer offered is refused.
class TestController : public TIWServerControllerBase {
 public:
  TestController(testing::EngineDB& db, std::string& fatal, std::string id) : db_(db), fatal_(fatal), id_(id) {
    Settings.BindAddress = "127.0.0.1";
    Settings.Port = 0;
    Settings.SSLPort = 0;
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override {
    auto& f = app.CreateForm<TfrmTestCatalogueEdit>();
    f.KVRUserSession = &db_.session;
    f.FatalErrorText = &fatal_;
    f.KVRFormEdit.CurrentId = id_;
    return &f;
  }

 private:
  testing::EngineDB& db_;
  std::string& fatal_;
  std::string id_;
};

TEST_F(BaseEditTest, WorkflowThroughConfirmationsAndForgedAnswersRefused) {
  Letters("AEF");
  Record("w1", "0");
  TestController c(db, fatal, "w1");
  HeadlessDriver d(c);
  d.NewSession();
  d.Page();
  auto& f = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
  EXPECT_EQ(Toolbar(f), "1010001");

  // Approve is not offered: its click and a forged confirmation are refused.
  EXPECT_NE(d.Fire("btnToolBarApprove", "click").Status, 200);
  EXPECT_NE(d.Fire("IWCGJQShowMessageApprove", "ok", "forged").Status, 200);
  EXPECT_EQ(StatusOf("w1"), "0");

  // Finish: refused once, then confirmed.
  ASSERT_EQ(d.Fire("btnToolBarFinish", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Desea Terminar la edición y solicitar la aprobación!");
  auto refused = d.Confirm(false);
  ASSERT_EQ(refused.Status, 200);
  ASSERT_EQ(refused.Notifications.size(), 1u);
  EXPECT_EQ(refused.Notifications[0].Text, "Operacion cancelada");
  EXPECT_EQ(StatusOf("w1"), "0");
  ASSERT_EQ(d.Fire("btnToolBarFinish", "click").Status, 200);
  auto done = d.Confirm(true);
  ASSERT_EQ(done.Status, 200) << done.Error;
  EXPECT_EQ(StatusOf("w1"), "7");
  EXPECT_EQ(db.Rows("SELECT [Finish_User_Id] FROM *database*.[catalogue_test] WHERE [Id]='w1'"),
            std::vector<std::string>{"u1"});
  ASSERT_FALSE(done.Notifications.empty());
  EXPECT_EQ(done.Notifications.back().Text, "Terminado");
  EXPECT_EQ(Toolbar(f), "0000000") << "status 7 without V offers nothing";

  // An approver approves; the record becomes read-only and save does nothing.
  Letters("AEV");
  d.Page();
  EXPECT_EQ(Toolbar(f), "1001101") << "status 7 with V, without D and C";
  ASSERT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  auto approved = d.Confirm(true);
  ASSERT_EQ(approved.Status, 200) << approved.Error;
  EXPECT_EQ(StatusOf("w1"), "10");
  EXPECT_EQ(approved.Notifications.back().Text, "Aprobado");
  d.Page();
  EXPECT_TRUE(f.RecordReadOnly());
  EXPECT_EQ(Toolbar(f), "0000001");
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
  f.btnToolBarPostJQButtonOptionsClick();  // a descendant's direct call keeps the status rule
  EXPECT_EQ(StatusOf("w1"), "10");
}

TEST_F(BaseEditTest, CancelAndDeleteWithAttachments) {
  Letters("AEDCV");
  Record("k1", "72");
  auto& f = Open("k1");
  f.IWCGJQShowMessageCancelJQShowMessageOptionsConfirm();
  EXPECT_EQ(StatusOf("k1"), "75");
  f.IWCGJQShowMessageCancelJQShowMessageOptionsConfirm();  // 75 is refused by the handler
  EXPECT_EQ(StatusOf("k1"), "75");

  Record("k2", "0");
  db.Exec("INSERT INTO *database*.[attachments] ([Id],[Link_Id],[File_Name],[Company]) VALUES "
          "('a1','k2','x.pdf','c1'),('a2','k2','y.pdf','c1'),('a3','other','z.pdf','c1')");
  auto& g = Open("k2");
  g.IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
  EXPECT_EQ(StatusOf("k2"), "gone");
  EXPECT_EQ(db.Rows("SELECT [Id] FROM *database*.[attachments] ORDER BY [Id]"), std::vector<std::string>{"a3"});
  EXPECT_TRUE(g.Released());
}

}  // namespace
}  // namespace kvr
