// The figures of a branch's day worked out from its records and closing
// lines: the pawn operations' income, the typed service and means-of-payment
// lines, the cash line with the differences and the day's deposit or
// withdrawal, and the cash count. Each call writes in one transaction and
// only lines still open (status below 10): a closed day keeps what it holds.
#pragma once

#include <array>
#include <string>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;

struct TKVRClosingDay {
  std::string Branch, Company, Day;  // Day as yyyymmdd
};

// A typed amount in the fixed format ("1500", "-200.5"); anything else 0.
TKVRMoney4 TypedAmount(const std::string& text);

struct TKVRPawnIncome {
  TKVRMoney4 Income, Expense, Difference;
};
// The day's pawn-operation income and expense from its ramo records, stored
// in the open "Prendarios" line when the day has exactly one.
TKVRPawnIncome ComputePawnIncome(TKVRUserSession& s, const TKVRClosingDay& day);

// What the branch typed on the service and money steps. Concept lines by
// catalogue position (0 "Prendarios" and 11 the sales line are not typed),
// origin lines likewise (9 the cash line and 8 the sales line are not); a
// null text is a shown-only edit: the stored value stays.
struct TKVRTypedLine {
  const std::string *Ingreso = nullptr, *Egreso = nullptr, *Observaciones = nullptr;
};
struct TKVRTypedDay {
  std::array<TKVRTypedLine, 14> Concepts{};
  std::array<TKVRTypedLine, 18> Origins{};
  // The partners of the three receivable lines ("" for none).
  std::array<std::string, 3> Partners{};
};
// Stores the open service lines, then, only if they were open, the open
// means-of-payment lines. False when the service lines were closed.
bool StoreTypedLines(TKVRUserSession& s, const TKVRClosingDay& day, const TKVRTypedDay& typed);

// Diferencia = Ingreso - Egreso on every line of each open set.
void ComputeDifferences(TKVRUserSession& s, const TKVRClosingDay& day);

// The pawn income, the cash line (the concept totals less everything taken
// by other means), the differences and the day's deposit or withdrawal
// (the cash, advance funding and surplus differences), stored in the day's
// master row. A closed day is only read. Returns the deposit or withdrawal.
TKVRMoney4 ComputeCash(TKVRUserSession& s, const TKVRClosingDay& day);

// The cash count from the typed pieces per denomination (in catalogue
// order); a closed count is left as it is.
void StoreCashCount(TKVRUserSession& s, const TKVRClosingDay& day, const std::array<std::string, 13>& pieces);

}  // namespace kvr
