/*
 * Amounts stay exact at four decimals, and only the alert text is cut to two, so 100 less three
 * times 33.3333 leaves a real difference of 0.0001 that reads "0.00".
 */
#include "treasury/KVRBankStatementRules.h"

#include "treasury/KVRTreasuryRules.h"

namespace kvr {

TKVRMoney4 StatementLineAmount(TKVRMoney4 deposit, TKVRMoney4 withdrawal) {
  return deposit + withdrawal;
}

TKVRMoney4 ClearingProposal(TKVRMoney4 total, TKVRMoney4 paid) { return total - paid; }

TKVRMoney4 ClearingDifference(TKVRMoney4 lineAmount, const std::vector<TKVRMoney4>& applied) {
  TKVRMoney4 sum;
  for (const auto& a : applied) sum += a;
  return lineAmount - sum;
}

std::string ClearingMismatchText(TKVRMoney4 difference) {
  return "La suma de montos aplicados no coincide, diferencia por: " +
         TreasuryAmountShown(difference, 2);
}

}  // namespace kvr
