/*
 * Enters five pairs of forms in the form registry, each list as a menu list and its edit form as a
 * plain form, under the class name that other code opens it by.
 */
#include "masterdata/KVRPartnersMasterDataForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "masterdata/formContactsLegalEntity.h"
#include "masterdata/formContactsPeople.h"
#include "masterdata/formFastView.h"
#include "masterdata/formItems.h"
#include "masterdata/formLegalEntities.h"

namespace kvr {

void RegisterPartnersMasterDataForms() {
  // The name is a literal beside the type, and nothing compares the two: renaming a class means
  // changing both.
  RegisterMenuList<TfrmContactsLegalEntityQuery>("TfrmContactsLegalEntityQuery");
  RegisterForm<TfrmContactsLegalEntityEdit>("TfrmContactsLegalEntityEdit");
  RegisterMenuList<TfrmContactsPeopleQuery>("TfrmContactsPeopleQuery");
  RegisterForm<TfrmContactsPeopleEdit>("TfrmContactsPeopleEdit");
  RegisterMenuList<TfrmItemsQuery>("TfrmItemsQuery");
  RegisterForm<TfrmItemsEdit>("TfrmItemsEdit");
  RegisterMenuList<TfrmLegalEntitiesQuery>("TfrmLegalEntitiesQuery");
  RegisterForm<TfrmLegalEntitiesEdit>("TfrmLegalEntitiesEdit");
  RegisterMenuList<TfrmFastViewQuery>("TfrmFastViewQuery");
  RegisterForm<TfrmFastViewEdit>("TfrmFastViewEdit");
}

}  // namespace kvr
