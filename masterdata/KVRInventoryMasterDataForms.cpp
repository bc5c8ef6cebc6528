/*
 * Enters the inventory and fixed-asset forms in the forms registry, lists through RegisterMenuList
 * and the others through RegisterForm. RegisterMasterDataForms calls it together with the other
 * groups of master data.
 */
#include "masterdata/KVRInventoryMasterDataForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "masterdata/formFixedAssetsItemsEdit.h"
#include "masterdata/formIdentificationStockQuery.h"
#include "masterdata/formInventoriesBatches.h"
#include "masterdata/formInventoriesTransactionsEdit.h"
#include "masterdata/formInventoryKardexQuery.h"

namespace kvr {

// The compiler does not compare the text key with the template argument, so renaming a class means
// changing both on the same line.
void RegisterInventoryMasterDataForms() {
  RegisterMenuList<TfrmInventoriesBatchesQuery>("TfrmInventoriesBatchesQuery");
  RegisterForm<TfrmInventoriesBatchesEdit>("TfrmInventoriesBatchesEdit");
  // No menu key: the document editor opens it for a line's stock record.
  RegisterForm<TfrmIdentificationStockQuery>("TfrmIdentificationStockQuery");
  RegisterMenuList<TfrmFixedAssetsItemsQuery>("TfrmFixedAssetsItemsQuery");
  RegisterForm<TfrmFixedAssetsItemsEdit>("TfrmFixedAssetsItemsEdit");
  RegisterMenuList<TfrmInventoriesTransactionsQuery>("TfrmInventoriesTransactionsQuery");
  RegisterForm<TfrmInventoriesTransactionsEdit>("TfrmInventoriesTransactionsEdit");
  RegisterMenuList<TfrmInventoryKardexQuery>("TfrmInventoryKardexQuery");
}

}  // namespace kvr
