// A test catalogue on the base forms: a table with Status and the workflow
// stamps, the security tables of the rights letters and attachments, and an
// edit and a list form over it, for the base-form tests.
#pragma once

#include <gtest/gtest.h>

#include "core/KVR.JWT.h"
#include "core/forms/EngineTestFixture.h"
#include "core/forms/FormsTestSupport.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Controls.h"

namespace kvr::testing {

using namespace web;

class TfrmTestCatalogueEdit : public TfrmTemplateEdit3 {
 public:
  TfrmTestCatalogueEdit(TIWApplication& app, std::string table = "catalogue_test")
      : TfrmTemplateEdit3(app, "frmTestCatalogueEdit") {
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[" + table + "] WHERE [Id]='*currentid*'");
  }
};

// The list of the catalogue; opens its edit form on the stack.
class TfrmTestCatalogueQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTestCatalogueQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmTestCatalogueQuery") {
    KVRFormQuery.QuerySQL.SetText("SELECT * FROM *database*.[catalogue_test] WHERE *filter* ORDER BY *orderby*");
    KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
    gridDataQuery.Columns = {{"Code", "Código"}, {"Status", "Estatus"}};
  }
  void KVRFormQueryBeforeShowEditForm() override {
    TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
    AsignEditForm(App().CreateForm<TfrmTestCatalogueEdit>());
  }
};

class BaseEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db.Skip()) GTEST_SKIP() << db.why;
    db.Exec(
        "CREATE TABLE *database*.[catalogue_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(20), [Status] INT, "
        "[Finish_User_Id] VARCHAR(10), [Finish_DateTime] DATETIME, [Approve_User_Id] VARCHAR(10), "
        "[Approve_DateTime] DATETIME, [Cancel_User_Id] VARCHAR(10), [Cancel_DateTime] DATETIME, "
        "[Company] VARCHAR(10), PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[plain_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(20), "
        "[Company] VARCHAR(10), PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[security_groups] ([Id] VARCHAR(10) NOT NULL, [Group_Name] VARCHAR(400), "
        "[Administrator] INT, PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[security_user_groups] ([Id] VARCHAR(10) NOT NULL, [Group_Id] VARCHAR(10), "
        "[User_Id] VARCHAR(10), PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[security_group_legal_entities] ([Id] VARCHAR(10) NOT NULL, [Group_Id] "
        "VARCHAR(10), [Legal_Entity] VARCHAR(10), PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[security_group_forms] ([Id] VARCHAR(10) NOT NULL, [Group_Id] VARCHAR(10), "
        "[Form] VARCHAR(100), [Privilages] VARCHAR(20), PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[legal_entities] ([Id] VARCHAR(10) NOT NULL, [Name] VARCHAR(200), "
        "PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[attachments] ([Id] VARCHAR(10) NOT NULL, [Link_Id] VARCHAR(10), "
        "[Link_Source] VARCHAR(50), [File] LONGBLOB, [File_Name] VARCHAR(250), [File_Size] INT, "
        "[File_Version] VARCHAR(50), [File_DateTime] DATETIME, [File_Type] VARCHAR(10), [Description] TEXT, "
        "[Company] VARCHAR(10), PRIMARY KEY ([Id]))");
    db.Exec(
        "CREATE TABLE *database*.[comments] ([Id] VARCHAR(10) NOT NULL, [Link_Id] VARCHAR(10), "
        "[Company] VARCHAR(10), [User_Id] VARCHAR(10), [DateTime] DATETIME, [Comment] TEXT, "
        "[Comment_Type] VARCHAR(20), [Approve_Number] INT, PRIMARY KEY ([Id]))");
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
  // Signs in as an administrator (UserAdmin), or back as the plain user.
  void Administrator(bool on, const std::string& companyName = "") {
    const std::string token = KVRJWTSignHS256(
        std::string("{\"User\":\"ana\",\"UserId\":\"u1\",\"EntityId\":\"e1\",\"EntityDatabase\":\"") + db.ent1 +
            "\",\"CompanyId\":\"c1\",\"CompanyName\":\"" + companyName +
            "\",\"BusinessUnitId\":\"b1\",\"UserLanguage\":\"sp\",\"UserAdmin\":" + (on ? "true" : "false") +
            "}",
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
