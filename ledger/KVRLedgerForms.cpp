/*
 * Ties the ledger's form classes to the text names by which other forms and the menu reach them. A
 * single function makes all the registrations, in two kinds: lists and edit forms. In each call
 * the template argument picks the class and the string is its key; the compiler checks the first
 * but not the second, so a renamed class needs both changed.
 */
#include "ledger/KVRLedgerForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "ledger/formBalances.h"
#include "ledger/formGLClearing.h"
#include "ledger/formGLExchangeRates.h"
#include "ledger/formGLExternalJournals.h"
#include "ledger/formGLJournalsEntryEdit.h"
#include "ledger/formGLJournalsEntryEditZRK.h"
#include "ledger/formGLJournalsEntryQuery.h"
#include "ledger/formGLPeriodsBatches.h"
#include "ledger/formImportDataGLJournalEntryEdit.h"
#include "ledger/formTrialBalances.h"

namespace kvr {

void RegisterLedgerForms() {
  RegisterMenuList<TfrmGLJournalsEntryQuery>("TfrmGLJournalsEntryQuery");
  RegisterMenuList<TfrmBalances>("TfrmBalances");
  RegisterMenuList<TfrmGLOpenPeriodsQuery>("TfrmGLOpenPeriodsQuery");
  RegisterMenuList<TfrmGLBatchesQuery>("TfrmGLBatchesQuery");
  RegisterMenuList<TfrmGLAuxiliariesQuery>("TfrmGLAuxiliariesQuery");
  // Edit forms take RegisterForm instead of RegisterMenuList, since they are opened from another
  // form and not offered as lists.
  RegisterForm<TfrmGLJournalsEntryEdit>("TfrmGLJournalsEntryEdit");
  RegisterForm<TfrmGLJournalsEntryEditZRK>("TfrmGLJournalsEntryEditZRK");
  RegisterForm<TfrmImportDataGLJournalEntryEdit>("TfrmImportDataGLJournalEntryEdit");
  RegisterForm<TfrmGLOpenPeriodsEdit>("TfrmGLOpenPeriodsEdit");
  RegisterForm<TfrmGLBatchesEdit>("TfrmGLBatchesEdit");
  RegisterForm<TfrmGLAuxiliariesEdit>("TfrmGLAuxiliariesEdit");
  RegisterMenuList<TfrmPostingKeysQuery>("TfrmPostingKeysQuery");
  RegisterMenuList<TfrmJournalsConfigQuery>("TfrmJournalsConfigQuery");
  RegisterMenuList<TfrmExternalJournalsImportDetailQuery>("TfrmExternalJournalsImportDetailQuery");
  RegisterMenuList<TfrmExchangeRateQuery>("TfrmExchangeRateQuery");
  RegisterMenuList<TfrmGLAccountExchangeRateQuery>("TfrmGLAccountExchangeRateQuery");
  RegisterForm<TfrmPostingKeyEdit>("TfrmPostingKeyEdit");
  RegisterForm<TfrmJournalsConfigEdit>("TfrmJournalsConfigEdit");
  RegisterForm<TfrmExternalJournalsImportDetailEdit>("TfrmExternalJournalsImportDetailEdit");
  // A key of its own beside TfrmExternalJournalsImportDetailEdit, so both edit forms stay
  // registered.
  RegisterForm<Tfrmaddon_dulve_formExternalJournalsImportDetailEdit>(
      "Tfrmaddon_dulve_formExternalJournalsImportDetailEdit");
  RegisterForm<TfrmExchangeRateEdit>("TfrmExchangeRateEdit");
  RegisterForm<TfrmGLAccountExchangeRateEdit>("TfrmGLAccountExchangeRateEdit");
  RegisterMenuList<TfrmTrialBalancesQuery>("TfrmTrialBalancesQuery");
  RegisterForm<TfrmTrialBalancesEdit>("TfrmTrialBalancesEdit");
  RegisterMenuList<TfrmApproveBalanceQuery>("TfrmApproveBalanceQuery");
  // The names of a list and an edit form do not always pair: this one has no GL, while
  // TfrmGLClearingEdit does. One name can't be derived from the other.
  RegisterMenuList<TfrmClearingQuery>("TfrmClearingQuery");
  RegisterForm<TfrmGLClearingEdit>("TfrmGLClearingEdit");
  RegisterMenuList<TfrmGLClearingGeneralQuery>("TfrmGLClearingGeneralQuery");
}

}  // namespace kvr
