/*
 * Registers the security forms and holds the small builders for token boxes, grid columns and
 * filters. The rights editor is registered as a form class because it needs its opener; the three
 * lists go to the main menu.
 */
#include "admin/KVRSecurityForms.h"

#include "admin/formFormSecurity.h"
#include "admin/formKVRStoreEntitiesQuery.h"
#include "admin/formKVRStoreUsersQuery.h"
#include "admin/formSecurityUserGroupsQuery.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

void RegisterSecurityForms() {
  // The base forms' security buttons open the editor by this name; it
  // edits the rights of the form that opened it.
  RegisterFormClass("TfrmFormSecurity",
                    [](web::TIWApplication& app, web::TIWAppForm* opener) -> web::TIWAppForm& {
                      auto& editor = app.CreateForm<TfrmFormSecurity>();
                      // SecuritySelfName wins over the form's own name when it is filled. With no
                      // opener, or one that is not a TfrmTemplateBase, the cast gives null and no
                      // form name is set.
                      if (auto* base = dynamic_cast<TfrmTemplateBase*>(opener))
                        editor.setFormName(base->SecuritySelfName.empty() ? base->Name()
                                                                          : base->SecuritySelfName);
                      return editor;
                    });
  RegisterMenuList<TfrmSecurityUserGroups>("TfrmSecurityUserGroups");
  RegisterMenuList<TfrmKVRStoreUsersQuery>("TfrmKVRStoreUsersQuery");
  RegisterMenuList<TfrmKVRStoreEntitiesQuery>("TfrmKVRStoreEntitiesQuery");
}

// The form owns the box and its label; the returned reference lets the caller add further controls
// to the box.
web::TIWGroupBox& AddShareTokenBox(web::TIWAppForm& form, web::Component& parent,
                                   const std::string& caption) {
  auto& box = form.Add<web::TIWGroupBox>("grpPIN", &parent);
  box.HeaderCaption = caption;
  form.Add<web::TIWLabel>("lblRevoke", &box).Caption =
      "Revocar accesos previos y crea un nuevo PIN";
  return box;
}

void SetUpShareTokenBox(web::TIWMemo& memo, web::TIWButton& newPin, web::TIWButton& copy) {
  memo.ReadOnly = true;
  memo.Rows = 5;
  newPin.Caption = "Generar PIN";
  copy.Caption = "Copy";
  copy.Icon = "clipboard";
}

void CopyShareToken(web::TIWMemo& memo) {
  // A memo with nothing but blanks or line breaks leaves the clipboard as it is.
  if (memo.Text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  memo.Owner().App().CopyToClipboard(memo.Name());
}

web::GridColumn CheckColumn(const std::string& field, const std::string& caption, int width) {
  web::GridColumn c{field, caption, width};
  // "1" and "-1" both count as checked; other values, such as "0" or an empty one, give no
  // picture.
  c.ImageFor = [](const std::string& v) {
    return v == "1" || v == "-1" ? std::string("ok_green.png") : std::string();
  };
  return c;
}

formquery::TFilterCollectionItem FixFilter(const std::string& caption, const std::string& field,
                                           const std::string& column) {
  formquery::TFilterCollectionItem f;
  // The column goes in as SQL text and the placeholders stay for later: "u.Name" gives "u.Name
  // *operator1* '*value1*'". Pass column names from code, not from input.
  f.SQL.SetText(column + " *operator1* '*value1*'");
  f.Caption = caption;
  f.Field = field;
  f.Name = caption;
  f.FilterType = formquery::TFilterType::kvrFilterFix;
  f.FastFilter = true;
  return f;
}

}  // namespace kvr
