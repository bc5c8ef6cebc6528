// The trial balance's calculations apart from the form that shows them: the
// period figures of a balance row on the side of its account's nature, the
// month columns the balance statement receives for a period, and the switch
// of a statement to the reporting-currency columns.
#pragma once

#include <array>
#include <string>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TDataSet;
class TKVRSQLParams;

// A balance row's period columns 00 to 13 (a null column reads 0).
struct TGLBalancePeriods {
  std::array<TKVRMoney4, 14> Debits{}, Credits{};
};

// The figures of period `period` (0 to 13): its movements and the opening
// and closing balance on the side of the account's nature; the other side
// is 0 and the balance keeps its sign (a debtor account with a credit
// balance shows a negative closing debit).
struct TGLPeriodFigures {
  TKVRMoney4 Debits, Credits, BeginDebits, BeginCredits, EndDebits, EndCredits;
  bool operator==(const TGLPeriodFigures&) const = default;
};
TGLPeriodFigures GLPeriodFigures(const TGLBalancePeriods& row, int period, bool creditor);

// The two-digit code of a period, "" outside 0 to 13.
std::string GLPeriodCode(int period);

// The month columns for `period` (0 to 13) put at the balance statement's
// marker: the trial balance's five, or with `auxiliary` also the four
// cumulative sides. Every period column is qualified with gl_balances, so
// that the reporting switch reaches them.
std::string GLMonthColumns(int period, bool auxiliary);

// The statement reading the reporting twins: only the table-qualified
// period amounts (gl_balances.DebitsNN, gl_balances.CreditsNN) change, the
// result names stay, units and any other text are left alone.
std::string GLUseReportingColumns(const std::string& sql);

// An amount field of a row read exactly: null, missing or unreadable is 0.
TKVRMoney4 GLAmountOf(TDataSet& ds, const std::string& field);

// The ending balance a version's row must carry: beginning + debits −
// credits for a debtor account (or for every account with net activity),
// beginning − debits + credits for a creditor one; to the cent, halves to
// even.
TKVRMoney4 GLExpectedEndingBalance(TKVRMoney4 beginning, TKVRMoney4 debits, TKVRMoney4 credits, bool creditor,
                                   bool netActivity);

// A statement with its bound values written in as literals, for a report
// that receives the statement alone: each "?" outside a quoted text takes
// the next value (texts quoted by the one quoting helper, numbers as
// digits, null as NULL).
std::string GLStatementWithLiterals(const std::string& sql, const TKVRSQLParams& values);

// A month typed as text ("3", "03", "13"): its number, or -1 for anything
// that is not a period 00 to 13 (which then finds no row).
int GLMonthNumber(const std::string& text);

}  // namespace kvr
