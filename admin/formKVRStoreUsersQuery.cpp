/*
 * Fills in the query template to list user accounts, one row per user. The constructor sets the
 * SQL, the filters, the sort choices and the grid, the session decides who may see it, and the
 * edit form is assigned just before it is shown.
 */
#include "admin/formKVRStoreUsersQuery.h"

#include "admin/KVRSecurityForms.h"
#include "admin/formKVRStoreUsersEdit.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"

namespace kvr {

// All columns come from one table, so their bare names are unambiguous and no SQLColumns mapping
// is set, unlike in the tenants' list.
TfrmKVRStoreUsersQuery::TfrmKVRStoreUsersQuery(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmKVRStoreUsersQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT `User_Account`, `Name`, `email`, `Activated`, `Last_Access`, `Id` FROM "
      "*globaldatabase*.`users` "
      "WHERE *filter* ORDER BY *orderby*");
  KVRFormQuery.Filters = {FixFilter("eMail", "email", "`email`"),
                          FixFilter("User Account", "User_Account", "`User_Account`"),
                          FixFilter("Name", "Name", "`Name`"), FixFilter("Id", "Id", "`Id`")};
  KVRFormQuery.OrderBy = {{"email", "eMail"}, {"User_Account", "User Account"}, {"Id", "Id"}};
  KVRFormQuery.QueryFastOrderByValue = "[email]";
  tabDataGrid.Caption = "Usuarios";
  gridDataQuery.Columns = {CheckColumn("Activated", "Activated", 70),
                           {"email", "email", 200},
                           {"Name", "Name", 200},
                           {"User_Account", "User_Account", 120},
                           {"Last_Access", "Last_Access", 130},
                           {"Id", "Id", 80}};
}

bool TfrmKVRStoreUsersQuery::FormAccessAllowed() const {
  // Without a session the null check already answers no, and the super user flag is not read.
  return KVRUserSession && KVRUserSession->IsSuperUser();
}

void TfrmKVRStoreUsersQuery::KVRFormQueryBeforeShowEditForm() {
  // The template's own preparation runs first; the form assigned after it is the one that edits
  // the row.
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmKVRStoreUsersEdit>());
}

}  // namespace kvr
