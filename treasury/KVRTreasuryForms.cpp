#include "treasury/KVRTreasuryForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "treasury/formTreasuryCenterQuery.h"
#include "treasury/formTreasuryEdit.h"
#include "treasury/formTreasuryQuery.h"

namespace kvr {

void RegisterTreasuryForms() {
  RegisterMenuList<TfrmTreasuryQuery>("TfrmTreasuryQuery");
  RegisterMenuList<TfrmTreasuryCenterQuery>("TfrmTreasuryCenterQuery");
  RegisterForm<TfrmTreasuryEdit>("TfrmTreasuryEdit");
  RegisterForm<TfrmTreasuryCenterEdit>("TfrmTreasuryCenterEdit");
}

}  // namespace kvr
