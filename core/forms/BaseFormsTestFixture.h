// The fixture of the base-form tests over the test catalogue: its tables,
// a user with rights letters set per test, records by status.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/KVR.JWT.h"
#include "core/KVR.Streams.h"
#include "core/KVR.Zip.h"
#include "core/forms/BaseFormsTestCatalogue.h"
#include "core/forms/EngineTestFixture.h"
#include "core/forms/FormsTestSupport.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"

namespace kvr::testing {

using namespace web;

// Serves an edit form of the catalogue (on the open-forms stack) as the main
// form of every session, over the given user session.
class TestController : public TIWServerControllerBase {
 public:
  TestController(TKVRUserSession& session, std::string& fatal, std::string id)
      : session_(session), fatal_(fatal), id_(std::move(id)) {
    Settings.BindAddress = "127.0.0.1";
    Settings.Port = 0;
    Settings.SSLPort = 0;
  }
  TestController(EngineDB& db, std::string& fatal, std::string id) : TestController(db.session, fatal, id) {}
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override {
    TfrmTemplateEdit3& f = Make ? Make(app) : app.CreateForm<TfrmTestCatalogueEdit>();
    f.KVRUserSession = &session_;
    f.FatalErrorText = &fatal_;
    f.KVRFormEdit.CurrentId = id_;
    f.FormsManager = &forms;
    forms.Push(f);
    return &f;
  }
  std::function<TfrmTemplateEdit3&(TIWApplication&)> Make;
  TKVRIWFormsManager forms;

 private:
  TKVRUserSession& session_;
  std::string& fatal_;
  std::string id_;
};

// Selects an attachment on the grid and downloads it: its bytes and the name
// the browser saves it under.
inline std::string DownloadAttachment(HeadlessDriver& d, const std::string& id, std::string& name) {
  EXPECT_EQ(d.Fire("gridAttachments", "select", id).Status, 200);
  auto a = d.Fire("gridAttachments", "btn", "download");
  EXPECT_EQ(a.Status, 200) << a.Error;
  if (a.Downloads.empty()) return {};
  auto file = d.App().TakeDownload(a.Downloads.back().substr(a.Downloads.back().rfind('/') + 1));
  if (!file) return {};
  name = file->FileName;
  return file->Content;
}

inline std::string UnzipOnly(const std::string& zip) {
  TKVRMemoryStream in(zip), out;
  if (!UnzipFirstEntryRewind(in, out)) return "<not a zip>";
  return out.Data();
}

// The index of a tab page, as the tab control's select event names it.
inline std::string PageIndex(const TIWTabs& tabs, const Component& page) {
  const auto pages = tabs.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) return std::to_string(i);
  return "none";
}

class BaseEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db.Skip()) GTEST_SKIP() << db.why;
    CreateCatalogueTables(db);
    db.Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES ('g1','u',0)");
    db.Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES ('g2','adm',1)");
    db.Exec(
        "INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) VALUES "
        "('l2','g2','c1')");
    db.Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('m1','g1','u1')");
  }
  void Letters(const std::string& letters, bool companyAdmin = false) {
    db.Exec("DELETE FROM *database*.[security_group_forms]");
    db.Exec("DELETE FROM *database*.[security_user_groups] WHERE [Id]='m2'");
    // The same letters on the list and on the edit form.
    db.Exec(
        "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
        "('r1','g1','frmTestCatalogueEdit','" +
        letters + "'),('r2','g1','frmTestCatalogueQuery','" + letters + "')");
    if (companyAdmin)
      db.Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('m2','g2','u1')");
  }
  void Record(const std::string& id, const std::string& status) {
    db.Exec("DELETE FROM *database*.[catalogue_test] WHERE [Id]='" + id + "'");
    db.Exec("INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES ('" + id + "','C-" + id +
            "'," + status + ",'c1')");
  }
  // Signs in as an administrator (UserAdmin), or back as the plain user;
  // either of them may be a super user. The company name goes into the token.
  void Administrator(bool on, bool superUser = false, const std::string& companyName = "") {
    const std::string token = KVRJWTSignHS256(
        std::string("{\"User\":\"ana\",\"UserId\":\"u1\",\"EntityId\":\"e1\",\"EntityDatabase\":\"") + db.ent1 +
            "\",\"CompanyId\":\"c1\",\"CompanyName\":\"" + companyName +
            "\",\"BusinessUnitId\":\"b1\",\"UserLanguage\":\"sp\",\"UserAdmin\":" + (on ? "true" : "false") +
            ",\"UserSuperUser\":" + (superUser ? "true" : "false") + "}",
        "k");
    ASSERT_TRUE(db.session.SetJWTToken(token));
  }
  TfrmTestCatalogueEdit& Open(const std::string& id, const std::string& table = "catalogue_test") {
    auto& f = s.app->CreateForm<TfrmTestCatalogueEdit>(table);
    f.KVRUserSession = &db.session;
    f.FatalErrorText = &fatal;
    f.KVRFormEdit.CurrentId = id;
    f.IWAppFormRender();
    return f;
  }
  static std::string Toolbar(const TfrmTemplateEdit3& f) {
    std::string out;
    for (auto* b : {&f.btnToolBarPost, &f.btnToolBarDelete, &f.btnToolBarFinish, &f.btnToolBarApprove,
                    &f.btnToolBarReject, &f.btnToolBarCancel, &f.btnToolBarCloneMainRecord})
      out += b->Enabled ? '1' : '0';
    return out;
  }
  std::string StatusOf(const std::string& id) {
    auto r = db.Rows("SELECT [Status] FROM *database*.[catalogue_test] WHERE [Id]='" + id + "'");
    return r.empty() ? "gone" : r[0];
  }

  EngineDB db;
  BareSession s;
  std::string fatal;
};


}  // namespace kvr::testing
