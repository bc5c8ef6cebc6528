// The fixture of the base-form tests over the test catalogue, on the forms
// test kit: its table, a user whose rights letters each test sets, records
// by status, and the catalogue's edit form as the first form of a session.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/BaseFormsTestCatalogue.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::testing {

using namespace web;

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
    if (db.Skip()) GTEST_SKIP() << db.Why();
    CreateCatalogueTables(db);
  }
  // The same letters on the list and on the edit form; a company
  // administrator also holds "*".
  void Letters(const std::string& letters, bool companyAdmin = false) {
    db.Letters("frmTestCatalogueEdit", letters);
    db.Letters("frmTestCatalogueQuery", letters);
    db.CompanyAdministrator(companyAdmin);
  }
  void Record(const std::string& id, const std::string& status) {
    db.Exec("DELETE FROM *database*.[catalogue_test] WHERE [Id]='" + id + "'");
    db.Exec("INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES ('" + id + "','C-" + id +
            "'," + status + ",'c1')");
  }
  // Signs in as an administrator (UserAdmin), or back as the plain user;
  // either of them may be a super user.
  void Administrator(bool on, bool superUser = false, const std::string& companyName = "") {
    testkit::TKitUser u = db.User();
    u.Administrator = on;
    u.SuperUser = superUser;
    u.CompanyName = companyName;
    db.SignIn(u);
  }
  // The session forms of a test are made in when no driver makes them.
  TIWApplication& App() { return db.App(); }
  TKVRUserSession& Session() { return db.Data(App()).KVRUserSession(); }
  // An edit form of the catalogue over record `id`, rendered once.
  TfrmTestCatalogueEdit& Open(const std::string& id, const std::string& table = "catalogue_test") {
    auto& f = App().CreateForm<TfrmTestCatalogueEdit>(table);
    f.KVRFormEdit.CurrentId = id;
    f.IWAppFormRender();
    return f;
  }
  // New sessions start on an edit form of the catalogue (or the one `make`
  // gives) over record `id`.
  void Serve(const std::string& id, std::function<TfrmTemplateEdit3&(TIWApplication&)> make = {}) {
    db.MainForm = [id, make](TIWApplication& app) -> TIWAppForm& {
      TfrmTemplateEdit3& f = make ? make(app) : app.CreateForm<TfrmTestCatalogueEdit>();
      f.KVRFormEdit.CurrentId = id;
      return f;
    };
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

  testkit::TFormsTestKit db;
  // The fatal error text of the session of App().
  std::string& fatal = db.Data(db.App()).FatalError;
};

}  // namespace kvr::testing
