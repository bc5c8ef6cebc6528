// The security and tenant administration forms: the rights editor behind
// every form's security button, the security groups, and the super users'
// accounts and tenants. RegisterSecurityForms is their one entry point.
#pragma once

#include <string>

#include "core/forms/KVRIWFormQuery.h"
#include "core/web/Grid.h"

namespace kvr::web {
class Component;
class TIWAppForm;
class TIWButton;
class TIWGroupBox;
class TIWMemo;
}  // namespace kvr::web

namespace kvr {

// Registers the rights editor ("TfrmFormSecurity", opened for the opening
// form's security name) and the lists of the menu keys
// "frmSecurityUserGroups", "frmKVRStoreUsersQuery" and
// "frmKVRStoreEntitiesQuery". Call once at program start.
void RegisterSecurityForms();

// The token box both issuers show (a group's form and a tenant's): its
// caption and the label on `parent`; then the read-only memo, "Generar PIN"
// and "Copy" made on it by the form, set up here.
web::TIWGroupBox& AddShareTokenBox(web::TIWAppForm& form, web::Component& parent,
                                   const std::string& caption);
void SetUpShareTokenBox(web::TIWMemo& memo, web::TIWButton& newPin, web::TIWButton& copy);
// "Copy": the memo's token to the user's own clipboard, when it shows one.
void CopyShareToken(web::TIWMemo& memo);

// A grid column of a 1/0 field shown as a check mark.
web::GridColumn CheckColumn(const std::string& field, const std::string& caption, int width = 0);
// A fast filter of the kind kvrFilterFix on `column` as the list's
// statement names it, for the grid field `field`.
formquery::TFilterCollectionItem FixFilter(const std::string& caption, const std::string& field,
                                           const std::string& column);

}  // namespace kvr
