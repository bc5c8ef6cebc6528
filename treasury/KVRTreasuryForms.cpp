/*
 * Registers the treasury forms, each under a text equal to its class name. Query classes go
 * through RegisterMenuList and Edit classes through RegisterForm. It all happens in one function
 * without conditions or results, so nothing is registered until a caller runs it. A new form needs
 * its header among the includes and its own line in that function.
 */
#include "treasury/KVRTreasuryForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "treasury/formBankBalanceAccountQuery.h"
#include "treasury/formBankBalanceQuery.h"
#include "treasury/formBanksTransactionsEdit.h"
#include "treasury/formBanksTransactionsQuery.h"
#include "treasury/formTreasuryBankStatement.h"
#include "treasury/formTreasuryBankStatementClearing.h"
#include "treasury/formTreasuryBankTransactions.h"
#include "treasury/formTreasuryCenterQuery.h"
#include "treasury/formTreasuryContactsAccounts.h"
#include "treasury/formTreasuryEdit.h"
#include "treasury/formTreasuryQuery.h"
#include "treasury/formTreasuryTransactionTypes.h"
#include "treasury/formTreasuryPaymentRequest.h"
#include "treasury/formTreasuryWizard.h"

namespace kvr {

// The compiler checks the class in the angle brackets but not the text beside it, so a misspelt
// name still builds. When a class is renamed, change both.
void RegisterTreasuryForms() {
  RegisterMenuList<TfrmTreasuryQuery>("TfrmTreasuryQuery");
  RegisterMenuList<TfrmTreasuryCenterQuery>("TfrmTreasuryCenterQuery");
  RegisterForm<TfrmTreasuryEdit>("TfrmTreasuryEdit");
  // No include above is named after this class, so its declaration arrives through one of the
  // other headers; check for that before removing an include that seems unused.
  RegisterForm<TfrmTreasuryCenterEdit>("TfrmTreasuryCenterEdit");
  // Bank transactions, their kinds, our accounts' statements and the
  // contacts' bank accounts.
  RegisterMenuList<TfrmBanksTransactionsQuery>("TfrmBanksTransactionsQuery");
  // This class says "Bank" where its query says "Banks", and TfrmTreasuryBankTransactionsEdit
  // below is a different class. Copy these names exactly.
  RegisterForm<TfrmBankTransactionsEdit>("TfrmBankTransactionsEdit");
  RegisterMenuList<TfrmTreasuryTransactionTypesQuery>("TfrmTreasuryTransactionTypesQuery");
  RegisterForm<TfrmTreasuryTransactionTypesEdit>("TfrmTreasuryTransactionTypesEdit");
  RegisterMenuList<TfrmTreasuryBankTransactionsQuery>("TfrmTreasuryBankTransactionsQuery");
  RegisterForm<TfrmTreasuryBankTransactionsEdit>("TfrmTreasuryBankTransactionsEdit");
  // The two balance queries are registered without an Edit class of their own.
  RegisterMenuList<TfrmBankBalanceQuery>("TfrmBankBalanceQuery");
  RegisterMenuList<TfrmBankBalanceAccountQuery>("TfrmBankBalanceAccountQuery");
  RegisterMenuList<TfrmTreasuryContactsAccountsQuery>("TfrmTreasuryContactsAccountsQuery");
  RegisterForm<TfrmTreasuryContactsAccountsEdit>("TfrmTreasuryContactsAccountsEdit");
  RegisterMenuList<TfrmTreasuryWizardQuery>("TfrmTreasuryWizardQuery");
  RegisterForm<TfrmTreasuryWizardEdit>("TfrmTreasuryWizardEdit");
  RegisterMenuList<TfrmTreasuryPaymentRequestQuery>("TfrmTreasuryPaymentRequestQuery");
  RegisterForm<TfrmTreasuryPaymentRequestEdit>("TfrmTreasuryPaymentRequestEdit");
  // Bank statements and their clearing.
  RegisterMenuList<TfrmTreasuryAccountBankStatementQuery>("TfrmTreasuryAccountBankStatementQuery");
  // This query and the account one above it are separate lists, and only this one has an Edit
  // class of the matching name.
  RegisterMenuList<TfrmTreasuryBankStatementQuery>("TfrmTreasuryBankStatementQuery");
  RegisterForm<TfrmTreasuryBankStatementEdit>("TfrmTreasuryBankStatementEdit");
  RegisterMenuList<TfrmTreasuryBankStatementClearingQuery>("TfrmTreasuryBankStatementClearingQuery");
  RegisterForm<TfrmTreasuryBankStatementClearingEdit>("TfrmTreasuryBankStatementClearingEdit");
}

}  // namespace kvr
