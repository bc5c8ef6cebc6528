/*
 * Fills in the query template to list tenants with their owners: the constructor supplies the SQL,
 * the filters, the grid columns and the SQL expression behind each column. Access depends on the
 * signed-in session alone. The edit form is created and assigned just before it is shown.
 */
#include "admin/formKVRStoreEntitiesQuery.h"

#include "admin/KVRSecurityForms.h"
#include "admin/formKVRStoreEntitiesEdit.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"

namespace kvr {

namespace {
// Repeats the query's Owner_Name expression, since standard SQL does not let WHERE use a SELECT
// alias. Change both together, or a search will no longer match the text shown.
const char* const kOwnerName = "CONCAT('email:',[users].[email],'  User:',[users].[Name])";
}

TfrmKVRStoreEntitiesQuery::TfrmKVRStoreEntitiesQuery(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmKVRStoreEntitiesQuery") {
  // The LEFT JOIN keeps tenants whose Owner_User_Id is NULL; an inner join would drop them from
  // the list.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT `entities`.`Database_Connection`, `entities`.`Id`, `entities`.`Last_Access`, "
      "`entities`.`Alias`, "
      "CONCAT('email:',`users`.`email`,'  User:',`users`.`Name`) AS Owner_Name FROM "
      "*globaldatabase*.`entities` "
      "LEFT JOIN *globaldatabase*.`users` ON `entities`.`Owner_User_Id` = `users`.`Id` WHERE "
      "*filter* "
      "ORDER BY *orderby*");
  auto id = FixFilter("Id", "Id", "`entities`.`Id`");
  // Changed before the list below is built, because that list takes its own copy of id.
  id.FilterType = formquery::TFilterType::kvrFilterString;
  KVRFormQuery.Filters = {
      id, FixFilter("DB", "Database_Connection", "`entities`.`Database_Connection`"),
      FixFilter("email", "email", "`users`.`email`"), FixFilter("User", "Name", "`users`.`Name`")};
  KVRFormQuery.OrderBy = {{"Id", "Id"}};
  KVRFormQuery.QueryFastOrderByValue = "[entities].[Id]";
  tabDataGrid.Caption = "Entidades";
  gridDataQuery.Columns = {{"Database_Connection", "Database_Connection", 180},
                           {"Owner_Name", "Owner_Name", 300},
                           {"Alias", "Alias", 100},
                           {"Id", "Id", 80}};
  // Both tables have an Id; the owner's text is computed.
  SQLColumns = {{"Id", "[entities].[Id]"},
                {"Database_Connection", "[entities].[Database_Connection]"},
                {"Alias", "[entities].[Alias]"},
                {"Owner_Name", kOwnerName}};
}

bool TfrmKVRStoreEntitiesQuery::FormAccessAllowed() const {
  // The null check comes first, so without a session the answer is no.
  return KVRUserSession && KVRUserSession->IsSuperUser();
}

void TfrmKVRStoreEntitiesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmKVRStoreEntitiesEdit>());
}

}  // namespace kvr
