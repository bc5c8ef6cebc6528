// The money rules of clearing a bank statement line: its amount, what a
// linked document proposes, the difference left and the alert it gives.
// Every amount is a four-decimal fixed-point value, so that sums equal to
// the cent compare equal.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

// A line's amount: its deposit plus its withdrawal (one of them is 0).
TKVRMoney4 StatementLineAmount(TKVRMoney4 deposit, TKVRMoney4 withdrawal);

// What linking a document applies: its total less what was paid already.
TKVRMoney4 ClearingProposal(TKVRMoney4 total, TKVRMoney4 paid);

// The line's amount less the applied amounts (adjustments included): 0
// lets the line be approved; an adjustment books exactly this.
TKVRMoney4 ClearingDifference(TKVRMoney4 lineAmount, const std::vector<TKVRMoney4>& applied);

// The alert of a difference, two decimals with thousands separated.
std::string ClearingMismatchText(TKVRMoney4 difference);

// The line may still change: empty or 0 open; 10 approved and 71 cleared
// without link (and anything above) locked.
inline bool StatementLineOpen(long long status) { return status < 10; }

}  // namespace kvr
