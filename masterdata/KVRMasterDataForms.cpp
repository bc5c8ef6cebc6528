#include "masterdata/KVRMasterDataForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "masterdata/formGroupCodes.h"

namespace kvr {

void RegisterMasterDataForms() {
  // No menu key: opened by the types list, catalogue buttons and pickers.
  RegisterForm<TfrmGroupCodesQuery>("TfrmGroupCodesQuery");
  RegisterForm<TfrmGroupCodesEdit>("TfrmGroupCodesEdit");
}

}  // namespace kvr
