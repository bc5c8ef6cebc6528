#include "admin/KVRSecurityForms.h"

#include "admin/formFormSecurity.h"
#include "admin/formKVRStoreEntitiesQuery.h"
#include "admin/formKVRStoreUsersQuery.h"
#include "admin/formSecurityUserGroupsQuery.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"

namespace kvr {

void RegisterSecurityForms() {
  // The base forms' security buttons open the editor by this name; it
  // edits the rights of the form that opened it.
  RegisterFormClass("TfrmFormSecurity", [](web::TIWApplication& app, web::TIWAppForm* opener) -> web::TIWAppForm& {
    auto& editor = app.CreateForm<TfrmFormSecurity>();
    if (auto* base = dynamic_cast<TfrmTemplateBase*>(opener))
      editor.setFormName(base->SecuritySelfName.empty() ? base->Name() : base->SecuritySelfName);
    return editor;
  });
  RegisterMenuList<TfrmSecurityUserGroups>("TfrmSecurityUserGroups");
  RegisterMenuList<TfrmKVRStoreUsersQuery>("TfrmKVRStoreUsersQuery");
  RegisterMenuList<TfrmKVRStoreEntitiesQuery>("TfrmKVRStoreEntitiesQuery");
}

web::GridColumn CheckColumn(const std::string& field, const std::string& caption, int width) {
  web::GridColumn c{field, caption, width};
  c.ImageFor = [](const std::string& v) { return v == "1" || v == "-1" ? std::string("ok_green.png") : std::string(); };
  return c;
}

formquery::TFilterCollectionItem FixFilter(const std::string& caption, const std::string& field,
                                           const std::string& column) {
  formquery::TFilterCollectionItem f;
  f.SQL.SetText(column + " *operator1* '*value1*'");
  f.Caption = caption;
  f.Field = field;
  f.Name = caption;
  f.FilterType = formquery::TFilterType::kvrFilterFix;
  f.FastFilter = true;
  return f;
}

}  // namespace kvr
