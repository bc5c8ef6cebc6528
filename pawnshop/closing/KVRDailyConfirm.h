// The confirmation of a branch's day as one business event: the day's
// concept lines locked and found still open, the figures worked out again,
// the balance and the counted cash checked, the day posted to treasury for
// the companies that post closings, then the lines, the applied sales from
// other branches, the count and the master row closed. Interrupted
// anywhere, the day stays open with nothing posted and can be confirmed
// again; of two sessions confirming one day, the second finds it closed.
#pragma once

#include <array>
#include <string>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
struct TKVRClosingDay;

extern const char* const kDailyClosingAlreadyClosed;

struct TKVRDailyConfirmation {
  // "OK", or what stopped the confirmation, in the user's words.
  std::string Status;
  // The foreign customers' deposit carries an amount: its slip is to be attached.
  bool DepositSlipReminder = false;
  // The count does not match the expected cash: its step is to be shown.
  bool CountMismatch = false;
  // The day's deposit (positive) or withdrawal, once the balance was checked.
  bool DepositKnown = false;
  TKVRMoney4 Deposit;
};

// Confirms the day. `pieces` are the typed pieces of the count per
// denomination (nullptr keeps the stored count). A check that stops keeps
// what the recomputation stored; a failure writes nothing.
TKVRDailyConfirmation ConfirmDailyClosing(TKVRUserSession& s, const TKVRClosingDay& day,
                                          const std::array<std::string, 13>* pieces);

}  // namespace kvr
