// A test catalogue on the base forms: a table with Status and the workflow
// stamps, the security tables of the rights letters, attachments and
// comments, and a list and an edit form over it. Used headless by the
// base-form tests and in chromium by the browser test's server.
#pragma once

#include <string>

#include "core/forms/EngineTestFixture.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"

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
    AsignEditForm(CreateEditForm());
  }
  // The paired edit form; a list with a richer edit form creates that one.
  virtual TfrmTemplateEdit3& CreateEditForm() { return App().CreateForm<TfrmTestCatalogueEdit>(); }
};

// The catalogue's tables in the session's company database.
inline void CreateCatalogueTables(EngineDB& db) {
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
}

}  // namespace kvr::testing
