#include "masterdata/KVRInventoryMasterDataForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "masterdata/formFixedAssetsItemsEdit.h"
#include "masterdata/formInventoriesTransactionsEdit.h"

namespace kvr {

void RegisterInventoryMasterDataForms() {
  RegisterMenuList<TfrmFixedAssetsItemsQuery>("TfrmFixedAssetsItemsQuery");
  RegisterForm<TfrmFixedAssetsItemsEdit>("TfrmFixedAssetsItemsEdit");
  RegisterMenuList<TfrmInventoriesTransactionsQuery>("TfrmInventoriesTransactionsQuery");
  RegisterForm<TfrmInventoriesTransactionsEdit>("TfrmInventoriesTransactionsEdit");
}

}  // namespace kvr
