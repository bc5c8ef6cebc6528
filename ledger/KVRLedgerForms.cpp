#include "ledger/KVRLedgerForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "ledger/formGLJournalsEntryEdit.h"
#include "ledger/formGLJournalsEntryQuery.h"
#include "ledger/formGLPeriodsBatches.h"

namespace kvr {

void RegisterLedgerForms() {
  RegisterMenuList<TfrmGLJournalsEntryQuery>("TfrmGLJournalsEntryQuery");
  RegisterMenuList<TfrmGLOpenPeriodsQuery>("TfrmGLOpenPeriodsQuery");
  RegisterMenuList<TfrmGLBatchesQuery>("TfrmGLBatchesQuery");
  RegisterMenuList<TfrmGLAuxiliariesQuery>("TfrmGLAuxiliariesQuery");
  RegisterForm<TfrmGLJournalsEntryEdit>("TfrmGLJournalsEntryEdit");
  RegisterForm<TfrmGLOpenPeriodsEdit>("TfrmGLOpenPeriodsEdit");
  RegisterForm<TfrmGLBatchesEdit>("TfrmGLBatchesEdit");
  RegisterForm<TfrmGLAuxiliariesEdit>("TfrmGLAuxiliariesEdit");
}

}  // namespace kvr
