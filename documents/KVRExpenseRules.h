// The rules of the expense reports as plain functions: the cancellation's
// new status, what an uploaded receipt is, the answer of the register's
// insertion and the sum of the lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TField;

// The status a report's own cancellation step writes: 0 and 9 become 75,
// 70 becomes 15 (asked of the process server); any other status is left
// to the base cancellation (none).
std::optional<int> ExpenseCancelStatus(int status);

// What an uploaded receipt is, by its text in any letter case: a CFDI
// ("<cfdi:comprobante" or the SAT's version 3 namespace) is kept as "cfdi",
// anything else as "std"; only a CFDI 3.3 goes to the register.
struct TExpenseReceiptKind {
  std::string FileType = "std";
  bool SendToRegister = false;
};
TExpenseReceiptKind ClassifyExpenseReceipt(const std::string& text);

// The register's answer to an insertion (member "Id"): the new row's id,
// or the refusal to show. An "OK" with the id in characters 7 to 16 is
// the id; an empty answer (no such member) is refused in our own words;
// anything else is the refusal, shown whole.
struct TExpenseInsertAnswer {
  std::string CfdiId;
  std::string Refusal;
};
TExpenseInsertAnswer ReadExpenseInsertAnswer(const std::string& reply);

// An amount as stored (a decimal text, an integer or a double), exact to
// the ten-thousandth; null and unreadable values count 0.
TKVRMoney4 ExpenseAmountOf(const TField* field);

// The refusal when a live document's line holds the CFDI already.
std::string ExpenseDuplicateText(const std::string& typeCode, const std::string& number);

}  // namespace kvr
