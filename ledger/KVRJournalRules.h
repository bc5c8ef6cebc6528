// The rules of a journal entry as plain calculations, apart from the editor
// that applies them: the line types and the locks they put on the amounts,
// the local amounts from the source ones, the reporting amounts with the
// residue of their rounding, the source-currency check, the totals, the
// document-number answer, and the fixed choices of the period forms.
//
// Amounts are TKVRMoney4 (exact ten-thousandths); rates of six decimals are
// kept in millionths; the reporting rate is a four-decimal amount, as the
// reporting calculation takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"
#include "core/web/Controls.h"

namespace kvr {

class TField;

// The line type of User_Field1.
enum class TGLLineType { Standard, LocalOnly, ReportOnly };
TGLLineType GLLineTypeOf(const std::string& userField1);

// Which amounts of a line the user types, by the company's currency mode
// ("MultiCurrency" of the entity parameters) and the line's type.
struct TGLLineLocks {
  bool LocalWritable = true;      // Debit, Credit
  bool ReportingWritable = false; // Reporting_Debit, Reporting_Credit
  bool SourceWritable = false;    // Source_Debit, Source_Credit
  // The source rate and currency, never locked in the multi-currency mode.
  bool SourceRateWritable = false;
  bool SourceCurrencyEnabled = false;
  // What the locks clear on a line below Status 10.
  bool ZeroSourceAndReporting = false;  // LocalOnly
  bool ZeroLocalAndSource = false;      // ReportOnly
  bool operator==(const TGLLineLocks&) const = default;
};
TGLLineLocks GLLineLocksFor(bool multiCurrency, TGLLineType type);

// The amounts of one line, as read from and written back to its row.
struct TGLJournalLine {
  std::string Id;
  std::int64_t Line = 0;
  TGLLineType Type = TGLLineType::Standard;
  std::string SourceCurrencyId;
  TKVRMoney4 Debit, Credit, ReportingDebit, ReportingCredit, SourceDebit, SourceCredit;
  std::int64_t SourceRateMicros = 0;       // Source_Currency_Exchange
  TKVRMoney4 ReportingRate;                // Reporting_Currency_Exchange (four decimals)
  bool operator==(const TGLJournalLine&) const = default;
};

// Whether the local amounts follow the source ones: a header below Status
// 10, a currency mode that is not "false" and a standard line.
bool GLLocalValuesApply(int status, const std::string& multiCurrency, TGLLineType type);
// Debit and Credit = the source amounts × the source rate, each rounded once
// to the cent (an exact half to the even cent); a line whose source currency
// is the local one gets the rate 1 afterwards (the amounts keep the rate as
// typed). `localCurrencyId` empty: no local currency is known.
void GLCalculateLocalValues(TGLJournalLine& line, const std::string& localCurrencyId);

// The reporting amounts of the lines (in Line order) at `rate` of the
// reporting currency: LocalOnly lines lose their source and reporting
// amounts, ReportOnly lines their local and source ones; other lines are
// converted (copied from the source amounts when the source currency is the
// reporting one) and their difference summed; with rate 0 they get 0. A
// difference below 1.00 (and not 0) goes onto the first line: off its
// reporting debit when its debit is above 0, else onto its reporting credit.
// Answers the difference before that adjustment.
TKVRMoney4 GLCalculateReportingValues(std::vector<TGLJournalLine>& lines, const std::string& reportingCurrencyId,
                                      TKVRMoney4 rate);

// "OK", or the error naming the first line (in Line order) that lacks its
// source currency, or has one and a rate of 0; ReportOnly lines are not
// checked.
std::string GLCheckSourceCurrency(const std::vector<TGLJournalLine>& lines);

// The journal's totals from the sums of its stored lines.
struct TGLJournalTotals {
  TKVRMoney4 Debits, Credits, ReportingDebits, ReportingCredits;
  TKVRMoney4 Diff() const { return Debits - Credits; }
  TKVRMoney4 ReportingDiff() const { return ReportingDebits - ReportingCredits; }
};
// An amount as the totals show it: thousands separated by ",", two
// decimals, or four when it holds a part of a cent ("-1,234.50", "0.0001").
std::string GLAmountShown(TKVRMoney4 amount);

// A stored amount (null 0; a double as its shortest text, rounded once to
// the ten-thousandth), a stored rate in millionths, and a rate's text.
TKVRMoney4 GLMoneyOf(const TField* field);
std::int64_t GLRateMicrosOf(const TField* field);
std::string GLRateText(std::int64_t micros);

// The answer to "Nuevo No Documento: ?": its first 15 characters as a
// 32-bit signed whole number; 0 for anything else or a number out of that
// range, and for one whose digits do not fit the line's Document (10
// characters), which the database would cut.
std::int32_t GLDocumentNumberAnswer(const std::string& answer);

// The year choice of the period and batch forms: "- No Selection -" (one
// blank), then next year down to 2005; the month choice: the same first
// item, then "00" to "13"; the auxiliary kinds "0" .. "7".
std::vector<web::ListItem> GLYearChoices(int currentYear);
std::vector<web::ListItem> GLMonthChoices();
std::vector<web::ListItem> GLAuxiliaryTypeChoices();

// The group-code kind of a line's code (Detail_User_Group_Code3, or a
// button's "03"): the form's prefix, or "All" when the company shares the
// line kinds (GlobalDetailGroupCodes), then the two digits and "D".
std::string GLDetailGroupCodeKind(const std::string& prefix, bool global, const std::string& text);

}  // namespace kvr
