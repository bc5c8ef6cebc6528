#include "admin/formSecurityUserGroupsQuery.h"

#include "admin/KVRSecurityForms.h"
#include "admin/formSecurityUserGroupsEdit.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"

namespace kvr {

TfrmSecurityUserGroups::TfrmSecurityUserGroups(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmSecurityUserGroups") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT * FROM `*database*`.`security_groups` WHERE *filter* ORDER BY *orderby*");
  KVRFormQuery.QueryFastOrderByValue = "[Group_Name]";
  KVRFormQuery.OrderBy = {{"Group_Name", "Grupo"}};
  tabDataGrid.Caption = "Grupos de Seguridad";
  auto admin = CheckColumn("Administrator", "Admin", 60);
  admin.Searchable = false;
  gridDataQuery.Columns = {{"Group_Name", "Grupo", 250}, admin, {"Id", "Id", 80}};
}

void TfrmSecurityUserGroups::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmSecurityUserGroupsEdit>());
}

}  // namespace kvr
