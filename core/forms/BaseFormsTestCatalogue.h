// A test catalogue on the base forms: a table with Status and the workflow
// stamps, which no subsystem has yet, and a list and an edit form over it.
// Used headless by the base-form tests and in chromium by the browser
// test's server, on the forms test kit (the rights, attachments and
// comments are the schema's own tables).
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::testing {

using namespace web;

class TfrmTestCatalogueEdit : public TfrmTemplateEdit3 {
 public:
  TfrmTestCatalogueEdit(TIWApplication& app, std::string table = "catalogue_test")
      : TfrmTemplateEdit3(app, "frmTestCatalogueEdit") {
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[" + table + "] WHERE [Id]='*currentid*'");
  }
  // Test hooks: handlers the tests call directly, as a descendant would.
  using TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick;
  using TfrmTemplateEdit3::cboReportsJQComboBoxExOptionsSelect;
  using TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm;
  using TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm;
  using TfrmTemplateEdit3::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm;
  using TfrmTemplateEdit3::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm;
  using TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm;
  using TfrmTemplateEdit3::OpenReportRequest;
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
  // Test hooks: what the tests read and call directly, as a descendant would.
  using TfrmTemplateQuery3::cboReportsJQComboBoxExOptionsSelect;
  using TfrmTemplateQuery3::gridDataQueryJQGridCustomButtonsSelect;
  using TfrmTemplateQuery3::gridDataQuerySort;
  using TfrmTemplateQuery3::KVRUserSession;
  using TfrmTemplateQuery3::timerRestartAppAsyncTimer;
};

// The catalogue's tables in the kit's company database.
inline void CreateCatalogueTables(testkit::TFormsTestKit& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS *database*.[catalogue_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(20), "
      "[Status] INT, [Finish_User_Id] VARCHAR(10), [Finish_DateTime] DATETIME, [Approve_User_Id] VARCHAR(10), "
      "[Approve_DateTime] DATETIME, [Cancel_User_Id] VARCHAR(10), [Cancel_DateTime] DATETIME, "
      "[Company] VARCHAR(10), PRIMARY KEY ([Id]))");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS *database*.[plain_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(20), "
      "[Company] VARCHAR(10), PRIMARY KEY ([Id]))");
}

// Two more tables of the tests, items with a group and the groups, for
// lookups, pickers and drop-downs.
inline void CreateItemsTables(testkit::TFormsTestKit& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS *database*.[items_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(20), "
      "[Description] VARCHAR(200), [Status] INT, [Price] DOUBLE, [Type_Code] VARCHAR(10), "
      "[Group_Id] VARCHAR(10), [Group2_Id] VARCHAR(10), [Pass] VARCHAR(50), [Company] VARCHAR(10), "
      "PRIMARY KEY ([Id]))");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS *database*.[groups_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(10), "
      "[Description] VARCHAR(100), [Rate] DOUBLE, PRIMARY KEY ([Id]))");
}

}  // namespace kvr::testing
