// The base edit form over a small catalogue with a Status: the toolbar by
// status and rights letters, the access check, the workflow with its
// confirmations (and a forged answer refused), delete with attachments and
// the fatal start error.
#include "core/forms/formTemplateEdit3.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/foundation/KVR.Base64.h"
#include "core/session/KVR.Rest.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/ServerController.h"
#include "core/forms/BaseFormsTestFixture.h"
#include "core/forms/KVRCfdiPrintHook.h"
#include "core/forms/formErrorRestart.h"
#include "core/forms/formLogChanges.h"
#include "core/web/HeadlessDriver.h"

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;
using testing::PageIndex;
using testing::TfrmTestCatalogueEdit;

// Each toolbar string has seven places, and the place of an entry in the table matches the place
// of its status in the list. A new status therefore needs one more string in plain and in
// finishOnly; the other tables are copies of plain and take it over from there.
TEST_F(BaseEditTest, ToolbarByStatusAndRightsLetters) {
  const std::vector<std::string> statuses = {"NULL", "0",  "1",  "7",  "8",  "9",  "10", "15",
                                             "19",   "60", "70", "72", "74", "75", "99"};
  // Save Delete Finish Approve Reject Cancel Clone, one entry per status above.
  const std::vector<std::string> plain = {"1100011", "1100011", "0000000", "0000000", "0000000",
                                          "1100011", "0000001", "0000001", "0000001", "0000000",
                                          "0000011", "0000011", "0000011", "0000001", "0000000"};
  // Starts from plain and overrides by index: 0, 1, 2 and 5 are NULL, 0, 1 and 9, where V adds
  // approve, so 1100011 becomes 1101011.
  std::vector<std::string> approver = plain;
  approver[0] = approver[1] = approver[2] = approver[5] = "1101011";
  // Index 3 is status 7, the one place in this table where reject is offered beside approve.
  approver[3] = "1101111";
  // "*" offers approve in the table, but without the letter V the rights take it away again.
  std::vector<std::string> star = plain;
  // Against plain this changes statuses 1 and 7, which go from nothing to save, delete, cancel and
  // clone; NULL, 0 and 9 have that string already.
  star[0] = star[1] = star[2] = star[3] = star[5] = "1100011";
  // F adds finish at NULL, 0 and 9 (1100011 becomes 1110011), but not at 1 or 7, which stay at
  // nothing.
  std::vector<std::string> finisher = plain;
  finisher[0] = finisher[1] = finisher[5] = "1110011";
  // Written out in full because nothing but finish and clone is left: without E, D and C the save,
  // delete and cancel places are 0 at each status.
  std::vector<std::string> finishOnly = {"0010001", "0010001", "0000000", "0000000", "0000000",
                                         "0010001", "0000001", "0000001", "0000001", "0000000",
                                         "0000001", "0000001", "0000001", "0000001", "0000000"};
  // The wanted strings hold the clone as the status offers it; the loop corrects that place for
  // letters without I.
  struct Case {
    std::string name, letters;
    bool companyAdmin, userAdmin;
    std::vector<std::string> want;
  } cases[] = {
      {"letters AEDC", "AEDC", false, false, plain},
      {"letters with V", "AEDCV", false, false, approver},
      {"letters with V and I", "AEIDCV", false, false, approver},
      {"company administrator (*)", "AEDC", true, false, star},
      {"company administrator (*) with V", "AEDCV", true, false, approver},
      {"letters with F", "AEDCF", false, false, finisher},
      {"only A and F", "AF", false, false, finishOnly},
      {"administrator without letters", "", false, true, plain},
  };
  // The same ids r0 to r14 come back for each case, so a row left by the case before has to give
  // way to the new status.
  for (const auto& k : cases) {
    Letters(k.letters, k.companyAdmin);
    Administrator(k.userAdmin);
    for (size_t i = 0; i < statuses.size(); ++i) {
      const std::string id = "r" + std::to_string(i);
      Record(id, statuses[i]);
      auto& f = Open(id);
      // A clone inserts: without I it is off whatever the status offers.
      std::string want = k.want[i];
      // Place 6 is the clone. For "only A and F" at NULL the table says 0010001 and the toolbar
      // must say 0010000; the user administrator needs no letter and keeps the 1.
      if (!k.userAdmin && k.letters.find('I') == std::string::npos) want[6] = '0';
      EXPECT_EQ(Toolbar(f), want) << k.name << ", status " << statuses[i];
      // The NULL test has to come first, as std::stoi throws on that text. Statuses from 10 up are
      // closed except 60 and 99: 15 and 75 are read-only, 9 and 60 are not.
      const bool readOnly = statuses[i] != "NULL" && std::stoi(statuses[i]) >= 10 && statuses[i] != "60" &&
                            statuses[i] != "99";
      EXPECT_EQ(f.RecordReadOnly(), readOnly) << k.name << ", status " << statuses[i];
      // The reverse is not asserted: a record that is not read-only may still be out of edit
      // state, for example when E is missing.
      if (readOnly) {
        EXPECT_NE(f.dataset1.State(), TDataSetState::dsEdit) << k.name << ", status " << statuses[i];
      }
      // A status that offers nothing also hides its icon.
      if (k.want[i] == "0000000") {
        EXPECT_FALSE(f.imaStatus.Visible) << k.name << ", status " << statuses[i];
      }
      // Extended button 3 follows the user administrator flag alone; the company administrator
      // does not get it, while button 2 shows for everyone in the table.
      EXPECT_EQ(f.btnToolBarExtendedButtons[3]->Visible, k.userAdmin) << k.name;
      EXPECT_TRUE(f.btnToolBarExtendedButtons[2]->Visible);
    }
  }
  // The last case left the user administrator on, which would override the letters set next.
  Administrator(false);
  Letters("AEIDCFV");
  Record("p1", "0");
  // The row has the same id as the catalogue record but sits in a table without a Status column,
  // which Open is told to use.
  db.Exec("INSERT INTO *database*.[plain_test] ([Id],[Code],[Company]) VALUES ('p1','x','c1')");
  auto& f = Open("p1", "plain_test");
  // F, V and C are among the letters, yet finish, approve and cancel stay off, since there is no
  // status to move. Save, delete and clone depend on the letters alone.
  EXPECT_EQ(Toolbar(f), "1100001") << "without Status: no workflow";
  EXPECT_FALSE(f.imaStatus.Visible);
  // The icon still gets a default picture although it is hidden.
  EXPECT_EQ(f.imaStatus.ImageFile, "files/_grid_flag_blue.png");
}

// Uses status 7 with V, a pair that offers buttons, because a status that offers nothing would
// hide the icon.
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
  // rfind with position 0 can match at the start alone, so this asks whether the caption begins
  // with the database name in brackets.
  EXPECT_EQ(f.regionBottom.Caption.rfind("(" + db.EntityDatabase() + ") ", 0), 0u);
}

// V and E are given on purpose: without A no other letter may open the dataset or light a button.
TEST_F(BaseEditTest, WithoutAccessOnlyTheAccessDeniedTabAndNothingOpened) {
  Letters("EV");  // no A
  Record("i1", "0");
  auto& f = Open("i1");
  EXPECT_FALSE(f.KVRFormEdit.Started());
  EXPECT_FALSE(f.dataset1.Active());
  EXPECT_TRUE(f.tabAccessDeny.Visible);
  EXPECT_FALSE(f.tabComments.Enabled);
  EXPECT_EQ(Toolbar(f), "0000000");
  // Back stays enabled so that the user can leave the page.
  EXPECT_TRUE(f.btnToolBarBack.Enabled);
  EXPECT_FALSE(f.btnToolBarExtended.Enabled);
  // One message: the access-denied page alone, no alert and no tabs to choose.
  EXPECT_EQ(App().Dialog(), nullptr);
  const std::string html = f.RenderHtml();
  EXPECT_EQ(html.find("role=\"tablist\""), std::string::npos);
  const size_t at = html.find("kvr-access-deny");
  ASSERT_NE(at, std::string::npos);
  // The search begins at the marker found above, so the text has to stand in the access-denied
  // block or after it, not somewhere earlier on the page.
  EXPECT_NE(html.find("Acceso Denegado", at), std::string::npos);
}

TEST_F(BaseEditTest, BackSavesPendingChangesOnlyWithTheEditRight) {
  // Back is offered to every reader; without "E" it must not become a save.
  for (const std::string letters : {"A", "AE"}) {
    // The record is made again in each round, so the second one starts from C-b1 as well and not
    // from what the first left behind.
    Letters(letters);
    Record("b1", "0");
    auto& f = Open("b1");
    ASSERT_TRUE(f.KVRFormEdit.Started()) << fatal;
    // Written straight into the dataset, past the page's inputs, so a change is there even for the
    // reader whose page would not let him type it.
    f.dataset1.FieldByName("Code").SetAsString("CAMBIADO");
    f.btnToolBarBack.OnClick();
    // Reads the stored row and not the form: with "A" it must still hold C-b1, with "AE" it must
    // hold the new text.
    EXPECT_EQ(db.Rows("SELECT [Code] FROM *database*.[catalogue_test] WHERE [Id]='b1'"),
              std::vector<std::string>{letters == "AE" ? "CAMBIADO" : "C-b1"})
        << letters;
  }
}

// Three forms in one session, in this order: the first leaves a fatal text behind, the second is
// stopped by it, the third starts in spite of it.
TEST_F(BaseEditTest, FailedStartKeepsTheFatalTextUnlessTurnedOff) {
  Letters("AE");
  // The table does not exist, so opening the dataset during the render is what fails.
  auto& f = App().CreateForm<TfrmTestCatalogueEdit>("missing_table");
  f.IWAppFormRender();
  EXPECT_EQ(fatal.rfind("Error:", 0), 0u) << fatal;
  // Every later base form of the session goes to the restart page.
  Record("i1", "0");
  // Record and letters are fine here, so the text kept from the form before is all that can stop
  // this start.
  auto& g = Open("i1");
  EXPECT_FALSE(g.KVRFormEdit.Started());
  auto& h = App().CreateForm<TfrmTestCatalogueEdit>();
  // Has to be set before the render, because the render is what starts the form and looks at the
  // kept text.
  h.TurnOffFatalErrorRestart = true;
  h.KVRFormEdit.CurrentId = "i1";
  h.IWAppFormRender();
  EXPECT_TRUE(h.KVRFormEdit.Started());
}

// Through the dispatcher: the toolbar opens the confirmation, the answer
// runs the workflow, and an answer for a button no longer offered is refused.
TEST_F(BaseEditTest, WorkflowThroughConfirmationsAndForgedAnswersRefused) {
  // No D, C or V: of the seven buttons, status 0 leaves save, finish and clone, hence 1010001
  // below.
  Letters("AEIF");
  Record("w1", "0");
  Serve("w1");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  // The reference is used to the end of the test, which holds because no step here replaces the
  // active form.
  auto& f = static_cast<TfrmTestCatalogueEdit&>(*d.ActiveForm());
  EXPECT_EQ(Toolbar(f), "1010001");

  // Approve is not offered: its click and a forged confirmation are refused.
  EXPECT_NE(d.Fire("btnToolBarApprove", "click").Status, 200);
  // Answers a dialog that was not opened. The answer has to be checked against the offered buttons
  // by itself, since a refused click does not stop a browser from sending it.
  EXPECT_NE(d.Fire("IWCGJQShowMessageApprove", "ok", "forged").Status, 200);
  EXPECT_EQ(StatusOf("w1"), "0");

  // Finish: refused once, then confirmed.
  ASSERT_EQ(d.Fire("btnToolBarFinish", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Desea Terminar la edición y solicitar la aprobación!");
  // A no is a normal answer: the request succeeds, one notice comes back and the status stays at
  // 0.
  auto refused = d.Confirm(false);
  ASSERT_EQ(refused.Status, 200);
  ASSERT_EQ(refused.Notifications.size(), 1u);
  EXPECT_EQ(refused.Notifications[0].Text, "Operacion cancelada");
  EXPECT_EQ(refused.Notifications[0].Kind, NotifyKind::Information) << "the user's own no is no error";
  EXPECT_EQ(StatusOf("w1"), "0");
  // The no has used up the dialog, so the button is clicked again to get a new one.
  ASSERT_EQ(d.Fire("btnToolBarFinish", "click").Status, 200);
  auto done = d.Confirm(true);
  ASSERT_EQ(done.Status, 200) << done.Error;
  EXPECT_EQ(StatusOf("w1"), "7");
  // Finishing moves the status from 0 to 7 and also stamps the session's user on the record.
  EXPECT_EQ(db.Rows("SELECT [Finish_User_Id] FROM *database*.[catalogue_test] WHERE [Id]='w1'"),
            std::vector<std::string>{"u1"});
  ASSERT_FALSE(done.Notifications.empty());
  EXPECT_EQ(done.Notifications.back().Text, "Terminado");
  EXPECT_EQ(Toolbar(f), "0000000") << "status 7 without V offers nothing";

  // An approver approves; the record becomes read-only and save does nothing.
  Letters("AEIV");
  // The letters changed in the middle of the session; a new page request makes the form work out
  // its toolbar again.
  d.Page();
  // The approver's 1101111 for status 7 loses delete and cancel for want of D and C, which gives
  // 1001101.
  EXPECT_EQ(Toolbar(f), "1001101") << "status 7 with V, without D and C";
  ASSERT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  auto approved = d.Confirm(true);
  ASSERT_EQ(approved.Status, 200) << approved.Error;
  EXPECT_EQ(StatusOf("w1"), "10");
  EXPECT_EQ(approved.Notifications.back().Text, "Aprobado");
  // Read-only state and toolbar are looked at after a fresh render, at the new status 10.
  d.Page();
  EXPECT_TRUE(f.RecordReadOnly());
  EXPECT_EQ(Toolbar(f), "0000001");
  // The dispatcher refuses the click because save is no longer offered; the direct call that
  // follows goes past the dispatcher and meets the form's own rule.
  EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
  f.btnToolBarPostJQButtonOptionsClick();  // a descendant's direct call keeps the status rule
  EXPECT_EQ(StatusOf("w1"), "10");
}

// The confirmation handlers are called directly, without dialog or dispatcher, so the checks
// inside the handlers are what is tested.
TEST_F(BaseEditTest, CancelAndDeleteWithAttachments) {
  Letters("AEDCV");
  Record("k1", "72");
  auto& f = Open("k1");
  f.IWCGJQShowMessageCancelJQShowMessageOptionsConfirm();
  EXPECT_EQ(StatusOf("k1"), "75");
  f.IWCGJQShowMessageCancelJQShowMessageOptionsConfirm();  // 75 is refused by the handler
  EXPECT_EQ(StatusOf("k1"), "75");

  Record("k2", "0");
  // Two files belong to the record to be deleted and one to another record; the third shows that
  // the removal is limited by Link_Id.
  db.Exec("INSERT INTO *database*.[attachments] ([Id],[Link_Id],[File_Name],[Company]) VALUES "
          "('a1','k2','x.pdf','c1'),('a2','k2','y.pdf','c1'),('a3','other','z.pdf','c1')");
  auto& g = Open("k2");
  g.IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
  EXPECT_EQ(StatusOf("k2"), "gone");
  EXPECT_EQ(db.Rows("SELECT [Id] FROM *database*.[attachments] ORDER BY [Id]"), std::vector<std::string>{"a3"});
  // With its record gone the form has nothing left to show and gives itself up.
  EXPECT_TRUE(g.Released());
}

// The letters cover finish, approve, reject and cancel, so a refusal here comes from the status
// and not from missing rights.
TEST_F(BaseEditTest, OnlyTheCancelOfAProcessedDocumentOpensAClosedRecord) {
  Letters("AEFVC");
  // The steps as a descendant calls them, past the toolbar's offer: a record
  // at 10 or more stays as it is, but for its cancel.
  using Step = void (TfrmTestCatalogueEdit::*)();
  // The step is a pointer to a member function, which lets one loop run four different handlers on
  // a fresh form each time.
  struct Case {
    const char* id;
    const char* status;
    Step step;
    const char* after;
  };
  // Six rows start at 10 or more: four stay as they are and the two cancels, from 72 and from 12,
  // end at 75. The last row finishes an open record, 0 to 7, and proves that the same call does
  // work where it may.
  const std::vector<Case> cases = {
      {"g1", "12", &TfrmTestCatalogueEdit::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm, "12"},
      {"g2", "72", &TfrmTestCatalogueEdit::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm, "72"},
      {"g3", "10", &TfrmTestCatalogueEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm, "10"},
      {"g4", "15", &TfrmTestCatalogueEdit::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm, "15"},
      {"g5", "72", &TfrmTestCatalogueEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm, "75"},
      {"g6", "12", &TfrmTestCatalogueEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm, "75"},
      {"g7", "0", &TfrmTestCatalogueEdit::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm, "7"},
  };
  for (const auto& c : cases) {
    Record(c.id, c.status);
    auto& f = Open(c.id);
    (f.*c.step)();
    EXPECT_EQ(StatusOf(c.id), c.after) << c.id << " at " << c.status;
    // Applies to g1 to g4, whose status is the same before and after; the rows that move are left
    // out.
    if (std::string(c.after) == c.status) {
      EXPECT_TRUE(f.RecordReadOnly()) << c.id << ": the closed record stays closed";
    }
  }
  // A refused finish must not leave its user stamp either: g1 and g2 went through the same handler
  // and may not appear here.
  EXPECT_EQ(db.Rows("SELECT [Id] FROM *database*.[catalogue_test] WHERE [Finish_User_Id] IS NOT NULL ORDER BY [Id]"),
            std::vector<std::string>{"g7"});
}

// A record whose delete fails keeps its attachments, also when the change log
// takes part (on MariaDB a transaction opened inside the form's own would
// commit the attachments' removal on its way in).
class TfrmUndeletableCatalogue : public testing::TfrmTestCatalogueEdit {
 public:
  using TfrmTestCatalogueEdit::TfrmTestCatalogueEdit;
  // Fails at the moment the record itself is to be deleted, so whatever was done to the
  // attachments before that has to be rolled back with it.
  void dataset1BeforeDelete() override { throw std::runtime_error("Error: borrado impedido"); }
};

TEST_F(BaseEditTest, FailedDeleteKeepsTheRecordAndItsAttachments) {
  Letters("AED");
  Record("k3", "0");
  db.Exec("INSERT INTO *database*.[attachments] ([Id],[Link_Id],[File_Name],[Company]) VALUES "
          "('a4','k3','x.pdf','c1'),('a5','k3','y.pdf','c1')");
  // Goes through the dispatcher with the failing form in place of the usual one, so the whole path
  // from button to rollback is run.
  Serve("k3", [](TIWApplication& app) -> TfrmTemplateEdit3& { return app.CreateForm<TfrmUndeletableCatalogue>(); });
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  ASSERT_EQ(d.Fire("btnToolBarDelete", "click").Status, 200);
  // The answer's status is not looked at; what counts is the state of the database and of the
  // connection afterwards.
  d.Confirm(true);
  EXPECT_EQ(StatusOf("k3"), "0");
  EXPECT_EQ(db.Rows("SELECT [Id] FROM *database*.[attachments] WHERE [Link_Id]='k3' ORDER BY [Id]"),
            (std::vector<std::string>{"a4", "a5"}));
  // Asks the browser session's own connection, since a transaction left open there would take in
  // the next request's statements.
  EXPECT_FALSE(db.Data(d.App()).KVRUserSession().KVRDatabase().DBConnection()->InTransaction())
      << "no transaction left open";
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;
using testing::PageIndex;
using testing::UnzipOnly;

// Adds what the attachment tests share: source files for uploads, downloads, and switching between
// the two tabs.
class AttachmentsTest : public BaseEditTest {
 protected:
  // A file the browser sends: its name and its bytes (from a file of the test's).
  UploadedFile Upload(const std::string& original, const std::string& bytes) {
    // The file on disk is named by the counter and not by the name the browser claims, so an
    // upload named "../../etc/passwd" still has its source inside the test's folder.
    const std::string path = db.TempDir() + "up" + std::to_string(++n_);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return {original, path, bytes.size()};
  }
  // Returns the bytes received and puts the offered file name into the last argument.
  std::string Download(HeadlessDriver& d, const std::string& id, std::string& name) {
    return testing::DownloadAttachment(d, id, name);
  }
  // Selects the attachments (or comments) tab of the active edit form.
  void Tab(HeadlessDriver& d, bool attachments) {
    auto& f = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
    // A failed ASSERT leaves this helper only, and the calling test goes on; gtest also requires
    // the helper to return void.
    ASSERT_EQ(d.Fire("tabsPager", "select", PageIndex(f.tabsPager, attachments ? f.tabAttachments : f.tabComments))
                  .Status,
              200);
  }
  // Starts again at 0 for each test, because gtest builds a new fixture object every time.
  int n_ = 0;
};

TEST_F(AttachmentsTest, UploadDownloadThreeKindsAndConfinedNames) {
  Letters("AEDC");
  Record("a1", "0");
  Serve("a1");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  Tab(d, true);
  // The length is given because of the zero byte inside: without it the string would end after
  // "PK". Twelve bytes, counting the zero, 01 and ff.
  const std::string binary("PK\0\x01\xff binary", 12);
  const std::string cfdi = "<?xml version=\"1.0\"?><cfdi:Comprobante Version=\"3.3\"/>";
  auto up = d.Upload("btnAttachmentsUpload", {Upload("nota.bin", binary), Upload("factura.xml", cfdi)});
  ASSERT_EQ(up.Status, 200) << up.Error;
  // Columns come back joined by a bar. The id is selected last because it is new on each run:
  // cutting at the last bar leaves a part that can be compared, and the rest is the id for the
  // download.
  auto rows = db.Rows("SELECT [File_Name],[File_Type],[Link_Id],[Company],[Id] FROM *database*.[attachments] ORDER BY [File_Name]");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, rows[0].rfind('|')), "factura.xml|cfdi|a1|c1");
  EXPECT_EQ(rows[1].substr(0, rows[1].rfind('|')), "nota.bin|std|a1|c1");
  const std::string cfdiId = rows[0].substr(rows[0].rfind('|') + 1), stdId = rows[1].substr(rows[1].rfind('|') + 1);
  // The form lists the files without holding their contents.
  auto& form = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
  EXPECT_EQ(form.datasetAttachments.RecordCount(), 2);
  // Asking for the column by name gives null, so listing large files does not load them into the
  // form.
  EXPECT_EQ(form.datasetAttachments.FindField("File"), nullptr);

  std::string name;
  // A "std" file comes down as an archive with ".zip" added to its name, and its single entry must
  // equal the uploaded bytes.
  EXPECT_EQ(UnzipOnly(Download(d, stdId, name)), binary);
  EXPECT_EQ(name, "nota.bin.zip");
  EXPECT_EQ(UnzipOnly(Download(d, cfdiId, name)), cfdi);
  EXPECT_EQ(name, "factura.xml.zip");

  // A "b64z" row written from outside downloads as the plain file.
  std::string utf16;
  // Widens the Base64 text to two bytes a character, low byte first: 12 bytes give 16 characters
  // and those give 32 bytes.
  for (char ch : EncodeBase64(binary)) utf16 += std::string{ch, '\0'};
  // compressBound gives the largest size the result can take; compress then puts the real length
  // into len, and the string is cut to it, or zero bytes would trail the stored value.
  uLongf len = compressBound(utf16.size());
  std::string z(len, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(utf16.data()), utf16.size()), Z_OK);
  z.resize(len);
  TKVRQuery ins("ins");
  // No row has this id, so the dataset opens empty and serves just to append one.
  ASSERT_EQ(Session().OpenDataset(&ins, "SELECT * FROM *database*.[attachments] WHERE [Id]='none'", "", "", "t"), "OK");
  ins.Append();
  ins.FieldByName("Id").SetAsString("b64z1");
  ins.FieldByName("Link_Id").SetAsString("a1");
  ins.FieldByName("File").SetValue(TKVRValue::Text(z));
  ins.FieldByName("File_Name").SetAsString("recibo.pdf");
  ins.FieldByName("File_Type").SetAsString("b64z");
  ins.FieldByName("Company").SetAsString("c1");
  ins.Post();
  // The row was inserted past the form, so the page is requested again before the download.
  d.Page();
  // Undoes three layers (zlib, two-byte characters, Base64) and sends the file itself, so the name
  // gets no ".zip".
  EXPECT_EQ(Download(d, "b64z1", name), binary);
  EXPECT_EQ(name, "recibo.pdf");

  // Names that would be paths are refused and nothing is written outside.
  for (const char* bad : {"../../etc/passwd", "..\\x.txt", "C:evil.txt", "sub/a.txt"}) {
    // Covers climbing up, a backslash, a drive letter and a plain subfolder. The request succeeds
    // as such, and the refusal is an error notice.
    auto r = d.Upload("btnAttachmentsUpload", {Upload(bad, "x")});
    ASSERT_EQ(r.Status, 200) << bad;
    ASSERT_FALSE(r.Notifications.empty()) << bad;
    EXPECT_EQ(r.Notifications.back().Kind, NotifyKind::Error) << bad;
  }
  // Two uploads and the row written by hand; none of the four refused names added one.
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[attachments]"), std::vector<std::string>{"3"});
  // The uploads' copies went with their folders; the test's own files stay.
  for (const auto& e : std::filesystem::recursive_directory_iterator(db.Server.TempDirectory))
    EXPECT_TRUE(e.is_directory()) << e.path();
  // up1 and up2 were the good files, so up3 is the source of the first refused name. It still
  // exists, so cleaning up after a refusal does not reach outside the server's own folders.
  EXPECT_TRUE(std::filesystem::exists(db.TempDir() + "up3"));
}

// The record's attachments stay within their total: an upload that would
// pass it stores none of its files and says why; one that fits is stored.
TEST_F(AttachmentsTest, RecordTotalRefusesAnUploadThatWouldPassIt) {
  Letters("AEDC");
  Record("a3", "0");
  // The limit of 2000 bytes appears in the refusal as "2 KB", which the check at the end of the
  // loop looks for.
  db.Server.AttachmentsMaxRecordBytes = 2000;
  Serve("a3");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  Tab(d, true);
  // Fills a string with bytes that hardly compress, so an archive cannot come out much smaller
  // than the size asked for. The unsigned arithmetic wraps by definition, and the same seed gives
  // the same bytes on each run.
  auto noise = [](size_t n, char seed) {
    std::string s(n, '\0');
    unsigned x = static_cast<unsigned char>(seed) * 2654435761u;
    for (auto& ch : s) ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    return s;
  };
  // The cases build on one another: rows is the count after the upload, with the files of the
  // earlier cases still stored. The raw sizes are not the whole of what counts: 600 stored plus
  // 500 and 700 make 1800, below 2000, and the upload is still refused.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, size_t>> files;
    const char* rows;
    bool refused;
  } cases[] = {
      {"two that fit", {{"a.bin", 300}, {"b.bin", 300}}, "2", false},
      {"one that would pass the total", {{"c.bin", 1500}}, "2", true},
      {"two of which only together pass it", {{"e.bin", 500}, {"f.bin", 700}}, "2", true},
      {"one that still fits", {{"d.bin", 500}}, "3", false},
  };
  for (const auto& cs : cases) {
    std::vector<UploadedFile> files;
    // The first letter of the name is the seed, so each file has different contents.
    for (const auto& [name, size] : cs.files) files.push_back(Upload(name, noise(size, name[0])));
    auto r = d.Upload("btnAttachmentsUpload", files);
    ASSERT_EQ(r.Status, 200) << cs.what;
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[attachments] WHERE [Link_Id]='a3'"),
              std::vector<std::string>{cs.rows})
        << cs.what;
    // Needs an error as the last notice, with both the limit and the statement that no file was
    // saved; comparing it with refused also catches such a notice on an upload that fits.
    const bool said =
        !r.Notifications.empty() && r.Notifications.back().Kind == NotifyKind::Error &&
        r.Notifications.back().Text.find("total permitido (2 KB)") != std::string::npos &&
        r.Notifications.back().Text.find("no se guardó ningún archivo") != std::string::npos;
    EXPECT_EQ(said, cs.refused) << cs.what;
  }
}

// Stand-ins for the printing entry the program registers: it writes the
// PDF, writes none, or fails; what it was handed is kept.
std::string gPrinted, gPrintBase;
std::string WritesPdf(TKVRUserSession&, const std::string& base, const std::string& xml,
                      const std::string&, const std::string&, bool, bool, const std::string&,
                      const std::string&) {
  gPrinted = xml;
  gPrintBase = base;
  std::ofstream(base + ".pdf", std::ios::binary) << "%PDF of " << xml.size();
  std::ofstream(base + ".xls", std::ios::binary) << "xlsx";
  return "OK";
}
// Reports failure by its return text and leaves no file. It does not touch gPrinted, which keeps
// the XML of the earlier successful printing.
std::string WritesNothing(TKVRUserSession&, const std::string& base, const std::string&,
                          const std::string&, const std::string&, bool, bool, const std::string&,
                          const std::string&) {
  gPrintBase = base;
  return "ErrorError";
}
std::string Fails(TKVRUserSession&, const std::string& base, const std::string&, const std::string&,
                  const std::string&, bool, bool, const std::string&, const std::string&) {
  // Kept before the throw, so the test can still look for leftovers at that path.
  gPrintBase = base;
  throw std::runtime_error("No se puede imprimir el CFDI");
}

// Entry names and contents of an archive: every entry extracted beside it
// in a folder of its own.
std::map<std::string, std::string> ZipEntries(const std::string& bytes, const std::string& dir) {
  std::map<std::string, std::string> out;
  const std::string folder = dir + "entries/";
  // Empties the folder first, or entries of the archive unpacked before would be counted with this
  // one's.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "archive.zip", std::ios::binary | std::ios::trunc) << bytes;
  // The number of entries is not asked for: extraction runs until an index fails, at most eight
  // times, far more than the two entries expected here.
  for (int i = 0; i < 8; ++i) {
    try {
      ExtractZipEntry(folder + "archive.zip", i);
    } catch (const std::exception&) {
      break;
    }
  }
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    // The archive lies in the same folder as its entries and is not one of them.
    if (e.path().filename() == "archive.zip") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out[e.path().filename().string()] = ss.str();
  }
  // The map is ordered by name, which is why the expected lists below put the .pdf before the
  // .xml.
  return out;
}

TEST_F(AttachmentsTest, CfdiDownloadHoldsTheXmlAndThePrintoutOfTheRegisteredEntry) {
  Letters("AEDC");
  Record("a1", "0");
  Serve("a1");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  Tab(d, true);
  const std::string cfdi = "<?xml version=\"1.0\"?>\n<cfdi:Comprobante Version=\"3.3\"/>";
  ASSERT_EQ(d.Upload("btnAttachmentsUpload", {Upload("factura.xml", cfdi)}).Status, 200);
  // The id is made at upload and has to be looked up. at(0) throws when there is no such row,
  // which ends the test at once with a clear cause.
  const std::string id =
      db.Rows("SELECT [Id] FROM *database*.[attachments] WHERE [File_Type]='cfdi'").at(0);
  struct Case {
    TCfdiPrintEntry entry;
    std::vector<std::string> entries;
  } cases[] = {
      {&WritesPdf, {"e1a1.pdf", "e1a1.xml"}},
      {&WritesNothing, {"e1a1.xml"}},  // without a PDF the archive holds the XML alone
      {&Fails, {"e1a1.xml"}},          // a printout that fails does not stop the download
  };
  for (auto& k : cases) {
    // The printer is set for the whole program and not for a session, so it is replaced in each
    // round and taken out after the loop.
    SetCfdiAttachmentPrinter(k.entry);
    // Cleared so that a path found after the download proves that this round's printer was called.
    gPrintBase.clear();
    std::string name;
    auto files = ZipEntries(Download(d, id, name), db.TempDir());
    EXPECT_EQ(name, "factura.xml.zip");
    std::vector<std::string> names;
    // The names are collected before files is indexed below, because operator[] would add a
    // missing entry and hide its absence.
    for (auto& [n, content] : files) names.push_back(n);
    EXPECT_EQ(names, k.entries);
    EXPECT_EQ(files["e1a1.xml"], cfdi);  // the stored bytes, unchanged
    ASSERT_FALSE(gPrintBase.empty());
    // The working files must be gone after the download, whether the printer wrote them, wrote
    // nothing or threw.
    for (auto ext : {".xml", ".pdf", ".xls"})
      EXPECT_FALSE(std::filesystem::exists(gPrintBase + ext)) << ext;
  }
  // Set by the first case alone, as the other two do not store the XML. Just the element is
  // searched for, so the text around it may differ from the stored file.
  EXPECT_NE(gPrinted.find("<cfdi:Comprobante Version=\"3.3\"/>"), std::string::npos);
  SetCfdiAttachmentPrinter(nullptr);
  std::string name;
  EXPECT_EQ(UnzipOnly(Download(d, id, name)), cfdi);  // no printer: the stored archive
}

// Status 10 closes the record to changes of its files but not to comments, so both are tried on
// the same record before an open one is used for the delete.
TEST_F(AttachmentsTest, DeleteOnlyWhileTheRecordMayChangeAndComments) {
  Letters("AEDCV");
  Record("a2", "10");
  db.Exec("INSERT INTO *database*.[attachments] ([Id],[Link_Id],[File_Name],[File_Type],[Company]) VALUES "
          "('x1','a2','x.pdf','std','c1')");
  Serve("a2");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  Tab(d, true);
  // Selecting a row is still allowed on a closed record; it is the delete button that is refused.
  ASSERT_EQ(d.Fire("gridAttachments", "select", "x1").Status, 200);
  EXPECT_NE(d.Fire("gridAttachments", "btn", "delete").Status, 200) << "an approved record keeps its files";
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[attachments]"), std::vector<std::string>{"1"});

  // Comments at any status, trimmed; an empty one writes nothing.
  Tab(d, false);
  // Three blanks become an empty text after trimming: the click succeeds but no row may follow.
  d.Set("memComment", "   ");
  ASSERT_EQ(d.Fire("btnCommentAdd", "click").Status, 200);
  d.Set("memComment", "  revisado por contabilidad \n");
  ASSERT_EQ(d.Fire("btnCommentAdd", "click").Status, 200);
  // Exactly one row, which shows both the trimming and that the blank comment left nothing.
  EXPECT_EQ(db.Rows("SELECT [Comment],[User_Id],[Link_Id],[Company] FROM *database*.[comments]"),
            std::vector<std::string>{"revisado por contabilidad|u1|a2|c1"});
  // The grid has read the new comment without another page request.
  EXPECT_EQ(static_cast<TfrmTemplateEdit3&>(*d.ActiveForm()).gridComments.Source->RowCount(), 1u);

  Record("a3", "0");
  db.Exec("INSERT INTO *database*.[attachments] ([Id],[Link_Id],[File_Name],[File_Type],[Company]) VALUES "
          "('x3','a3','y.pdf','std','c1')");
  // Serves another record, so a new driver with a session of its own is needed to get a form on
  // it.
  Serve("a3");
  HeadlessDriver d3(db);
  d3.NewSession();
  d3.Page();
  Tab(d3, true);
  ASSERT_EQ(d3.Fire("gridAttachments", "select", "x3").Status, 200);
  ASSERT_EQ(d3.Fire("gridAttachments", "btn", "delete").Status, 200);
  ASSERT_EQ(d3.Confirm(true).Status, 200);
  // The closed record's file is the one left; the open record's file went after the confirmation.
  EXPECT_EQ(db.Rows("SELECT [Id] FROM *database*.[attachments] ORDER BY [Id]"), std::vector<std::string>{"x1"});
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

TEST_F(BaseEditTest, ChangeListOfNewEditedAndDeletedRecords) {
  // The change list names the user from the global users table (the kit's "ana").
  Letters("AED");
  // The change list is a form with rights of its own, so the letters for the edit form do not open
  // it.
  db.Letters("frmLogChanges", "A");
  Record("h1", "0");
  Record("h2", "0");
  Serve("h1");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  auto& edit = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
  // Changes one field, so saving must log exactly one row with that field's name and new value.
  edit.dataset1.FieldByName("Code").SetAsString("NUEVO-CODIGO");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  ASSERT_EQ(d.Fire("btnToolBarExtendedLogChanges", "click").Status, 200);
  ASSERT_EQ(d.ActiveForm()->Name(), "frmLogChanges");
  // The list opens on top of the edit form, and this trail is what Back follows to return to it.
  EXPECT_EQ(db.Data(d.App()).GKVRIWFormsManager.IWFormBreadCrumb(), "frmTestCatalogueEdit->frmLogChanges");
  auto& list = static_cast<TfrmLogChanges&>(*d.ActiveForm());
  ASSERT_TRUE(list.KVRFormQuery.Started()) << fatal;
  ASSERT_EQ(list.dataset0.RecordCount(), 1) << list.dataset0.SQLSent();
  EXPECT_EQ(list.dataset0.FieldByName("Action_Type").AsString(), "Edit");
  EXPECT_EQ(list.dataset0.FieldByName("Field_Name").AsString(), "Code");
  EXPECT_EQ(list.dataset0.FieldByName("New_Value").AsString(), "NUEVO-CODIGO");
  EXPECT_EQ(list.dataset0.FieldByName("User_Account").AsString(), "ana");
  EXPECT_FALSE(list.AddOffered());
  EXPECT_FALSE(list.EditOffered());
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");

  // A deleted record keeps its history; another record's rows never show.
  auto& other = Open("h2");
  other.IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
  // Made directly and after the delete, since there is no record left from which an edit form
  // could open it.
  auto& log = App().CreateForm<TfrmLogChanges>();
  // The form's name and the record's id together choose the rows, and they have to be set before
  // the render runs the query.
  log.SetRecord("frmTestCatalogueEdit", "h2");
  log.IWAppFormRender();
  ASSERT_TRUE(log.dataset0.Active()) << fatal;
  // Without this the loop below would pass on an empty list.
  ASSERT_GT(log.dataset0.RecordCount(), 0);
  for (log.dataset0.First(); !log.dataset0.Eof(); log.dataset0.Next())
    EXPECT_EQ(log.dataset0.FieldByName("Action_Type").AsString(), "Delete");
  auto& forged = App().CreateForm<TfrmLogChanges>();
  // The quote has to stay part of the id: read as SQL, the condition would be true for each row
  // and the list would not be empty.
  forged.SetRecord("frmTestCatalogueEdit", "h1' OR '1'='1");
  forged.IWAppFormRender();
  EXPECT_EQ(forged.dataset0.RecordCount(), 0);
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// A catalogue with lines: the detail the clone copies.
class TfrmTestLinesEdit : public testing::TfrmTestCatalogueEdit {
 public:
  // Wires the lines into the edit form before its first render. The key field is the column that
  // links a line to its master; passing a column that does not exist gives a clone that fails at
  // its lines.
  explicit TfrmTestLinesEdit(TIWApplication& app, std::string keyField = "Master_Id") : TfrmTestCatalogueEdit(app) {
    dsLines.SetDataSet(&datasetLines);
    KVRFormEdit.SetDetailDataSource(&dsLines);
    KVRFormEdit.DetailDataKeyField = keyField;
    KVRFormEdit.DetailDataSQLEdit.SetText("SELECT * FROM *database*.[lines_test] WHERE [Master_Id]='*currentid*'");
  }
  // Declared before dsLines, which is given its address, so it is also destroyed after it.
  TKVRQuery datasetLines{"datasetLines"};
  TDataSource dsLines{"dsLines"};
};

class CloneTest : public BaseEditTest {
 protected:
  void SetUp() override {
    BaseEditTest::SetUp();
    // A skip in the base's SetUp returns from that function alone, so without this check the
    // statements below would run in a test already marked as skipped.
    if (IsSkipped()) return;
    db.Exec(
        "CREATE TABLE IF NOT EXISTS *database*.[lines_test] ([Id] VARCHAR(10) NOT NULL, [Master_Id] VARCHAR(10), [Qty] INT, "
        "[Status] INT, [Approve_User_Id] VARCHAR(10), PRIMARY KEY ([Id]))");
    // An approved, once cancelled document with two lines.
    db.Exec(
        "INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Finish_User_Id],[Finish_DateTime],"
        "[Approve_User_Id],[Approve_DateTime],[Cancel_User_Id],[Cancel_DateTime],[Company]) VALUES "
        "('src1','DOC-1',10,'u7','2026-01-02 03:04:05','u8','2026-01-03 03:04:05','u9','2026-01-04 03:04:05','c1')");
    // Both lines carry a status and an approver, so the test can see whether the copy resets them.
    db.Exec(
        "INSERT INTO *database*.[lines_test] ([Id],[Master_Id],[Qty],[Status],[Approve_User_Id]) VALUES "
        "('l1','src1',3,10,'u8'),('l2','src1',5,10,'u8')");
  }
  std::string NewestOtherThan(const std::string& id) {
    auto r = db.Rows("SELECT [Id] FROM *database*.[catalogue_test] WHERE [Id]<>'" + id + "'");
    // Gives an id only when there is exactly one other record. A clone that made two copies shows
    // up as "none", just like one that made no copy.
    return r.size() == 1 ? r[0] : "none";
  }
};

TEST_F(CloneTest, CopyStartsAsANewRecordWithNewIdsAndNoWorkflowStamps) {
  Letters("AEIDCV");
  // Serves the form with the lines; the plain catalogue form has no detail to copy.
  Serve("src1", [](TIWApplication& app) -> TfrmTemplateEdit3& { return app.CreateForm<TfrmTestLinesEdit>(); });
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  auto& f = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
  ASSERT_EQ(Toolbar(f), "0000001") << "an approved record offers only the clone";
  ASSERT_EQ(d.Fire("btnToolBarCloneMainRecord", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Desea Clonar el documento!");
  auto done = d.Confirm(true);
  ASSERT_EQ(done.Status, 200) << done.Error;
  ASSERT_FALSE(done.Notifications.empty());
  EXPECT_EQ(done.Notifications.back().Text, "Documento Clonado...");
  EXPECT_EQ(done.Notifications.back().Kind, NotifyKind::Success);
  // The flag must be down again once the copy is done.
  EXPECT_FALSE(f.Cloning);

  const std::string copy = NewestOtherThan("src1");
  ASSERT_NE(copy, "none");
  // Nine columns: the code and company are copied, the status is back at 0 and the six stamps
  // between them are empty, hence the run of bars.
  EXPECT_EQ(db.Rows("SELECT [Code],[Status],[Finish_User_Id],[Finish_DateTime],[Approve_User_Id],"
                    "[Approve_DateTime],[Cancel_User_Id],[Cancel_DateTime],[Company] FROM *database*.[catalogue_test] "
                    "WHERE [Id]='" + copy + "'"),
            std::vector<std::string>{"DOC-1|0|||||||c1"});
  // The lines: new ids, linked to the copy, back at 0 without the approver.
  auto lines = db.Rows("SELECT [Qty],[Status],[Approve_User_Id],[Id] FROM *database*.[lines_test] WHERE "
                       "[Master_Id]='" + copy + "' ORDER BY [Qty]");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, lines[0].rfind('|')), "3|0|");
  EXPECT_EQ(lines[1].substr(0, lines[1].rfind('|')), "5|0|");
  EXPECT_NE(lines[0].substr(lines[0].rfind('|') + 1), "l1");
  // The two copies must differ from each other as well: one id used for both would break the
  // primary key.
  EXPECT_NE(lines[0].substr(lines[0].rfind('|') + 1), lines[1].substr(lines[1].rfind('|') + 1));
  // The original is untouched and the form shows the copy, ready to edit.
  EXPECT_EQ(db.Rows("SELECT [Status],[Approve_User_Id] FROM *database*.[catalogue_test] WHERE [Id]='src1'"),
            std::vector<std::string>{"10|u8"});
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[lines_test] WHERE [Master_Id]='src1'"),
            std::vector<std::string>{"2"});
  // The form has moved from the original to the copy, in its current id and in its dataset.
  EXPECT_EQ(f.KVRFormEdit.CurrentId, copy);
  EXPECT_EQ(f.dataset1.FieldByName("Id").AsString(), copy);
  d.Page();
  EXPECT_FALSE(f.RecordReadOnly());
  EXPECT_EQ(f.dataset1.State(), TDataSetState::dsEdit);
  // The copy is at status 0, so with AEIDCV it offers what the approver's table says for an open
  // record, while the original offered the clone alone.
  EXPECT_EQ(Toolbar(f), "1101011");
}

TEST_F(CloneTest, RefusedWhenNotOfferedAndNoHalfCopyOnFailure) {
  Letters("AEIDCV");
  Record("s60", "60");  // a status that offers nothing
  Serve("s60");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  EXPECT_NE(d.Fire("btnToolBarCloneMainRecord", "click").Status, 200);
  EXPECT_NE(d.Fire("IWCGJQShowMessageClone", "ok", "forged").Status, 200);
  // Two records are src1 from SetUp and s60 made here; neither the click nor the direct answer
  // added a third.
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[catalogue_test]"), std::vector<std::string>{"2"});

  // A line that cannot be linked: neither the copy nor any line stays.
  Serve("src1", [](TIWApplication& app) -> TfrmTemplateEdit3& {
    // The argument goes on to the form's constructor as its key field, so the master can be copied
    // but its lines cannot be linked.
    return app.CreateForm<TfrmTestLinesEdit>("Missing_Column");
  });
  HeadlessDriver e(db);
  e.NewSession();
  e.Page();
  ASSERT_EQ(e.Fire("btnToolBarCloneMainRecord", "click").Status, 200);
  auto failed = e.Confirm(true);
  ASSERT_FALSE(failed.Notifications.empty());
  EXPECT_EQ(failed.Notifications.back().Kind, NotifyKind::Error);
  // The copy of the master is made before its lines can fail, so the count of two shows that it
  // was taken back.
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[catalogue_test]"), std::vector<std::string>{"2"});
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[lines_test]"), std::vector<std::string>{"2"});
  auto& f = static_cast<TfrmTemplateEdit3&>(*e.ActiveForm());
  // After a failure the form must stay on the original, as the id of the copy points to nothing.
  EXPECT_EQ(f.KVRFormEdit.CurrentId, "src1");
  EXPECT_FALSE(f.Cloning);
}

// A form of its own with tabs and inputs, for the tab order and read-only mode.
class TfrmTestTabsEdit : public testing::TfrmTestCatalogueEdit {
 public:
  // The own pages are added after the base has made its tabs, so the order of creation is not the
  // order the user sees; the render has to move them. tag1 marks the second page as the one to
  // open first.
  TfrmTestTabsEdit(TIWApplication& app, bool tag1)
      : TfrmTestCatalogueEdit(app),
        tabGeneral(Add<TIWTabPage>("tabGeneral", &tabsPager)),
        tabExtra(Add<TIWTabPage>("tabExtra", &tabsPager)),
        edtCode(Add<TIWEdit>("edtCode", &tabGeneral)),
        memNotes(Add<TIWMemo>("memNotes", &tabGeneral)),
        memKept(Add<TIWMemo>("memKept", &tabGeneral)),
        cboGroup(Add<TIWComboBox>("cboGroup", &tabGeneral)),
        cboFree(Add<TIWComboBox>("cboFree", &tabGeneral)) {
    if (tag1) tabExtra.Tag = 1;
    // A control with tag 44 is left alone by the read-only mode.
    memKept.Tag = 44;
    // One combo box is bound to a field and the other is not, which decides whether the read-only
    // mode disables it.
    cboGroup.DataField = &lnkCode;
  }
  TKVRDBFieldLink lnkCode{ds1, "Code"};
  // The references are set in the order declared here, and the inputs below need tabGeneral as
  // their parent, so the pages must stay above them.
  TIWTabPage& tabGeneral;
  TIWTabPage& tabExtra;
  TIWEdit& edtCode;
  TIWMemo& memNotes;
  TIWMemo& memKept;
  TIWComboBox& cboGroup;
  TIWComboBox& cboFree;
};

TEST_F(BaseEditTest, DescendantTabsFirstAndReadOnlyMode) {
  Letters("AE");
  Record("t1", "0");
  // Without the mark the form opens on its first own page, with it on tabExtra; the order of the
  // tabs is the same both times.
  for (bool tag1 : {false, true}) {
    auto& f = App().CreateForm<TfrmTestTabsEdit>(tag1);
    f.KVRFormEdit.CurrentId = "t1";
    f.IWAppFormRender();
    std::string order;
    for (auto* p : f.tabsPager.Pages()) order += (order.empty() ? "" : ",") + p->Name();
    EXPECT_EQ(order, "tabAccessDeny,tabGeneral,tabExtra,tabComments,tabAttachments");
    const auto pages = f.tabsPager.Pages();
    EXPECT_EQ(pages.at(static_cast<size_t>(f.tabsPager.ActivePage))->Name(), tag1 ? "tabExtra" : "tabGeneral");
    // Moving the tabs must not happen twice, or a second render would shift them again.
    f.IWAppFormRender();  // later renders keep the order
    EXPECT_EQ(f.tabsPager.Pages().back(), &f.tabAttachments);
  }
  // The form made in the last round is the active one and is used for the read-only part.
  auto& f = static_cast<TfrmTestTabsEdit&>(*App().ActiveForm());
  f.ReadOnlyMode_ON();
  // Tag 33 is what the mode leaves on a control it has locked. memComment belongs to the base form
  // and has tag 44, so comments stay possible.
  struct Case {
    const char* what;
    bool changed;
    int tag;
  } cases[] = {{"edtCode", true, 33}, {"memNotes", true, 33}, {"memKept", false, 44},
               {"cboGroup", true, 33}, {"cboFree", false, 0}, {"memComment", false, 44}};
  for (const auto& k : cases) {
    auto* c = f.FindComponent(k.what);
    ASSERT_NE(c, nullptr) << k.what;
    // An edit is locked by ReadOnly and stays enabled; for other controls Enabled tells.
    bool locked = !c->Enabled;
    if (auto* e = dynamic_cast<TIWEdit*>(c)) locked = e->ReadOnly;
    EXPECT_EQ(locked, k.changed) << k.what;
    EXPECT_EQ(c->Tag, k.tag) << k.what;
  }
}

// Controls left with a default name are pointed out to super users only.
TEST_F(BaseEditTest, ComponentNameCheckForSuperUsers) {
  Letters("AE");
  Record("n1", "0");
  // With two default names the notice checked is the last one. The number is dropped from the
  // text: IWLabel1 is reported as IWLabel.
  struct Case {
    std::vector<std::string> controls;
    bool superUser;
    std::string notice;
  } cases[] = {{{"IWLabel1"}, true, "Error:IWLabel.name in form |"},
               {{"IWLabel1", "IWRegion2"}, true, "Error:IWRegion.name in form |"},
               {{"lblNamed"}, true, ""},
               {{"IWLabel1"}, false, ""}};
  for (const auto& k : cases) {
    Administrator(false, k.superUser);
    auto& f = App().CreateForm<TfrmTestCatalogueEdit>();
    // Every control added is a label, even the one called IWRegion2, so the check goes by the name
    // and not by the type.
    for (const auto& name : k.controls) f.Add<TIWLabel>(name).Caption = "texto";
    f.KVRFormEdit.CurrentId = "n1";
    // Throws away what earlier steps left, so the notices taken after the render are the render's
    // own.
    App().TakeNotifications();
    f.IWAppFormRender();
    const auto notes = App().TakeNotifications();
    EXPECT_EQ(notes.empty() ? std::string() : notes.back().Text, k.notice) << k.controls.back();
  }
}

TEST_F(BaseEditTest, ExtendedToolBarPropertiesAndImportRights) {
  Letters("AE");
  Record("p7", "7");
  // Fills the user but not the time, so the properties show a field with a value and one without.
  db.Exec("UPDATE *database*.[catalogue_test] SET [Cancel_User_Id]='u5' WHERE [Id]='p7'");
  Serve("p7");
  HeadlessDriver d(db);
  d.NewSession();
  d.Page();
  ASSERT_EQ(d.Fire("btnToolBarExtendedProperties", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Id:p7 | \nStatus:7 | \nCancel_User_Id:u5 | \nCancel_DateTime:");
  // Closed by hand, so the dialog found after the next click is that click's own.
  d.App().CloseDialog();
  // Import: "Acceso denegado" without the letter I.
  ASSERT_EQ(d.Fire("btnToolBarExtendedImportData", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Acceso denegado");
  d.App().CloseDialog();
  Letters("AEI");
  d.Page();
  auto a = d.Fire("btnToolBarExtendedImportData", "click");
  EXPECT_EQ(d.App().Dialog(), nullptr);
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Módulo no disponible");
  // Only administrators keep security, language and the pop-up.
  EXPECT_NE(d.Fire("btnToolBarExtendedSecurity", "click").Status, 200);
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// The application's controller serving one edit form; its exception reports
// land in the test's folder and no back end is asked for anything.
class FatalController : public TIWServerController {
 public:
  // The factory is copied into the lambda, which is called later, for each new session. The
  // controller keeps only a reference to the kit, so the kit has to outlive it.
  FatalController(testkit::TFormsTestKit& kit, std::function<TIWAppForm&(TIWApplication&)> make)
      : TIWServerController(kit.TempDir() + "server.ini"), kit_(kit) {
    ExceptionLogDirectory = kit.TempDir() + "ExceptionLogs/";
    MainFormFactory = [make](TIWApplication& app) { return &make(app); };
  }
  // Hands the new session to the kit, so that db.Data can find its state afterwards.
  void IWServerControllerBaseNewSession(TIWApplication& app) override { kit_.AttachSession(app, *this); }
  // Joins the contents of all report files. A folder that does not exist sets the error code and
  // gives an empty text, where the throwing form of the iterator would end the test.
  std::string Reports() const {
    std::string all;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(ExceptionLogDirectory, ec), end; !ec && it != end; it.increment(ec)) {
      std::ifstream in(it->path());
      all += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }

 private:
  testkit::TFormsTestKit& kit_;
};

TEST_F(BaseEditTest, FatalErrorsOpenTheRestartPage) {
  Letters("AE");
  Record("i1", "0");
  // A start that fails: the restart timer, then the page without the statement.
  FatalController c(db, [](TIWApplication& app) -> TIWAppForm& {
    auto& f = app.CreateForm<TfrmTestCatalogueEdit>("missing_table");
    return f;
  });
  HeadlessDriver d(c);
  d.NewSession();
  d.Page();
  // Hides the fixture's member of the same name, which is why the end of the test writes
  // this->fatal. It refers to the text of the driver's session.
  const std::string& fatal = db.Data(d.App()).FatalError;
  ASSERT_NE(fatal.find(" SQL:"), std::string::npos) << fatal;
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");
  // The page's timer is fired by hand: after a failed start the edit form is still active, and the
  // tick is what changes to the restart page.
  auto tick = d.Fire("timerRestartApp", "timer");
  ASSERT_EQ(tick.Status, 200) << tick.Error;
  ASSERT_EQ(d.ActiveForm()->Name(), "frmErrorRestart");
  auto& page = static_cast<TfrmErrorRestart&>(*d.ActiveForm());
  EXPECT_EQ(page.lblError.Caption, "App connection error, please restart");
  EXPECT_EQ(page.btnRefreshApp.Caption, "Refresh App");
  // The user sees the text up to " SQL:", and the statement after it stays on the server.
  EXPECT_EQ(page.lblErrorDetail.Caption, fatal.substr(0, fatal.find(" SQL:")));
  EXPECT_EQ(tick.Html.find("SQL:"), std::string::npos);
  // The whole text, statement included, only in the server's report.
  EXPECT_NE(c.Reports().find("Message: " + fatal), std::string::npos) << c.Reports();
  auto restart = d.Fire("btnRefreshApp", "click");
  // The button ends the session, so the fatal text kept in it cannot stop the next start.
  EXPECT_TRUE(restart.SessionEnded);
  EXPECT_EQ(restart.Redirect, "/Sarvik/FrontEnd/$/Start");

  // An exception in the render opens the page at once, restart turned off or not.
  FatalController c2(db, [](TIWApplication& app) -> TIWAppForm& {
    auto& f = app.CreateForm<TfrmTestCatalogueEdit>();
    f.KVRFormEdit.CurrentId = "i1";
    // Turned off here to show that the switch covers a failed start, not an exception thrown while
    // rendering.
    f.TurnOffFatalErrorRestart = true;
    f.KVRFormEdit.OnAfterStart = [](TKVRIWFormEdit&) { throw std::runtime_error("<b>boom</b> SQL:SELECT secret"); };
    return f;
  });
  HeadlessDriver e(c2);
  e.NewSession();
  const std::string html = e.Page();
  // The text is made of the form's name, the type of the exception and its message, so markup and
  // statement from the message are both in it.
  EXPECT_EQ(db.Data(e.App()).FatalError, "Form:frmTestCatalogueEdit | std::runtime_error | <b>boom</b> SQL:SELECT secret");
  ASSERT_EQ(e.ActiveForm()->Name(), "frmErrorRestart");
  // The message is escaped on the page; the raw tag may not appear, and the part after SQL: is cut
  // off as before.
  EXPECT_NE(html.find("&lt;b&gt;boom&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<b>boom"), std::string::npos);
  EXPECT_EQ(html.find("secret"), std::string::npos);

  // The list form's timer opens the same page, in a session that holds a fatal text.
  this->fatal = db.Data(e.App()).FatalError;
  auto& q = App().CreateForm<testing::TfrmTestCatalogueQuery>();
  q.IWAppFormRender();
  // The render turns the timer on because the session already holds a fatal text; the list form
  // itself has no error.
  ASSERT_TRUE(q.timerRestartApp.Enabled);
  q.timerRestartAppAsyncTimer();
  ASSERT_EQ(App().ActiveForm()->Name(), "frmErrorRestart");
  // The page holds a pointer to the session's text and not a copy, so that text must live as long
  // as the page.
  EXPECT_EQ(static_cast<TfrmErrorRestart&>(*App().ActiveForm()).FatalErrorText, &this->fatal);
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// The back end's debug log as the form reaches it: every call it receives.
class DebugLogReceiver {
 public:
  // Port 0 lets the system choose a free port, which Host reads back from the socket. The members
  // are built in the order declared below, so the calls and the socket exist before the server
  // that uses them.
  DebugLogReceiver()
      : socket_(Poco::Net::SocketAddress("127.0.0.1", 0)),
        server_(new Factory(calls_), socket_, new Poco::Net::HTTPServerParams) {
    server_.start();
  }
  // Stops the server before the members go, and breaks off connections that are still open.
  ~DebugLogReceiver() { server_.stopAll(true); }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(socket_.address().port()); }
  // Returns a copy made under the lock, because the handlers add to the list on the server's
  // threads.
  std::vector<std::string> Bodies() {
    std::lock_guard<std::mutex> g(calls_->m);
    return calls_->seen;
  }

 private:
  struct Calls {
    std::mutex m;
    std::vector<std::string> seen;  // address and body
  };
  struct Factory : Poco::Net::HTTPRequestHandlerFactory {
    explicit Factory(std::shared_ptr<Calls> c) : calls(std::move(c)) {}
    // The server deletes the handler after its request, so each call needs a new one; what has to
    // last sits in the shared calls.
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
      struct Keep : Poco::Net::HTTPRequestHandler {
        explicit Keep(std::shared_ptr<Calls> c) : calls(std::move(c)) {}
        void handleRequest(Poco::Net::HTTPServerRequest& req, Poco::Net::HTTPServerResponse& resp) override {
          std::string body;
          // The body is read before the lock is taken, so a slow sender does not hold up the
          // others.
          Poco::StreamCopier::copyToString(req.stream(), body);
          {
            std::lock_guard<std::mutex> g(calls->m);
            calls->seen.push_back(req.getURI() + " " + body);
          }
          // The client gets a small valid JSON answer, so the call counts as successful on its
          // side.
          resp.send() << "{}";
        }
        std::shared_ptr<Calls> calls;
      };
      return new Keep(calls);
    }
    std::shared_ptr<Calls> calls;
  };
  // Shared by receiver, factory and handlers, so the list lives as long as the last of them.
  std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
  Poco::Net::ServerSocket socket_;
  Poco::Net::HTTPServer server_;
};

TEST_F(BaseEditTest, DebugLogRecordsAtCreationFirstRenderAndFailure) {
  DebugLogReceiver backend;
  // Has to come before the form is made, since the first record is posted at its creation.
  Session().RestClient().SetHost(backend.Host());
  Letters("AE");
  Record("i1", "0");
  auto& f = Open("i1");
  // The session's number, never its id (the cookie "t1").
  const std::string record =
      "/Services/ServiceDebug/Log {\"Device\":\"SarvikFrontEnd\",\"ThreadId\":\"" +
      std::to_string(App().SessionNumber()) +
      "\",\"ProcesId\":"
      "\"frmTestCatalogueEdit.IWAppFormCreate\",\"LogType\":\"Message\",\"Notes\":\"EntityId:e1, "
      "CompanyId:c1, UserId:u1\"}";
  // Both posts carry the same text, even the second one, sent at the first render and not at
  // creation.
  EXPECT_EQ(backend.Bodies(), std::vector<std::string>(2, record)) << "creation and first start";
  f.IWAppFormRender();
  EXPECT_EQ(backend.Bodies().size(), 2u) << "later renders post nothing";
  // A failing render posts the record too; its text stays out of the log.
  auto& g = App().CreateForm<TfrmTestCatalogueEdit>();
  g.KVRFormEdit.CurrentId = "i1";
  g.KVRFormEdit.OnAfterStart = [](TKVRIWFormEdit&) { throw std::runtime_error("boom"); };
  g.IWAppFormRender();
  // Two more than before: one for creating the second form and one for its failing render. The
  // equal texts show that "boom" is in none of them.
  EXPECT_EQ(backend.Bodies(), std::vector<std::string>(4, record));
  EXPECT_EQ(fatal, "Form:frmTestCatalogueEdit | std::runtime_error | boom");
}

}  // namespace
}  // namespace kvr
