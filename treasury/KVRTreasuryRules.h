// The rules of a collection or payment as plain calculations, apart from
// the editor that applies them: the two kinds and what each one settles,
// the payment factor of a line, the totals by payment type, the open
// balance of a document after the earlier collections and payments, the
// amount a credit note applies, which earlier documents count, the status a
// cancellation gives and the text of a line's approval message.
//
// Amounts are TKVRMoney4 (exact ten-thousandths); rates are kept in
// millionths; the factor in ten-billionths (ten decimals).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TField;

// A collection ("Cobranza") or a payment ("Pagos").
struct TTreasuryKind {
  const char* TypeCode;          // "TrCo" / "TrPa"
  const char* Title;             // the form's title
  const char* GroupCodePrefix;   // the group-code kinds: prefix + "01" .. "10"
  const char* CounterColumn;     // of next_numbers
  const char* DocumentType;      // what a line settles: "SI" / "PI"
  const char* OptionalDocumentType;  // offered as well with the switch: "SS" / "PR"
  const char* OptionalSwitch;    // of the section "frmTreasuryEdit"
  const char* CreditNoteType;    // "SC" / "PC"
  const char* AdvanceAccountColumn;  // of legal_entities
  const char* SecurityName;      // the editor's, and its defaults' section
};

const TTreasuryKind& TreasuryCollection();
const TTreasuryKind& TreasuryPayment();
// The kind of a type code ("TrCo", "TrPa"); nullptr for any other text.
const TTreasuryKind* TreasuryKindOf(const std::string& typeCode);
// The kind an editor works in: the fixed value its list gave, else (opened
// by record id from elsewhere) the stored record's type code.
const TTreasuryKind* TreasuryKindFor(const std::string& fixedValue, const std::string& storedTypeCode);
// The document types a line of `kind` may settle: its own, and the optional
// one when its switch is on (a collection's switch is "DocumentsTypeCode_SS",
// a payment's "DocumentsTypeCode_PR"; the other kind's switch does nothing).
std::vector<std::string> TreasuryDocumentTypes(const TTreasuryKind& kind, bool prSwitch, bool ssSwitch);

// The payment factor of a line: amount ÷ the document's total, rounded once
// to ten decimals (halves to even), in ten-billionths; 1 (10000000000) when
// the total is 0.
std::int64_t TreasuryPaymentFactor(TKVRMoney4 amount, TKVRMoney4 total);
// A factor as stored: "0.25", "1", "-0.3333333333".
std::string TreasuryFactorText(std::int64_t tenBillionths);

// What a line adds to the totals.
struct TTreasuryLineAmount {
  std::int64_t PaymentType = 0;  // 0 bank, 1 credit note, 2 advance; others count nowhere
  TKVRMoney4 Amount;
};
struct TTreasuryTotals {
  TKVRMoney4 Bank, CreditNotes, Advances;
  bool operator==(const TTreasuryTotals&) const = default;
  bool AllZero() const { return Bank.IsZero() && CreditNotes.IsZero() && Advances.IsZero(); }
};
// The totals of a document: an advance without documents pays its advance
// amount through the bank and nothing else; otherwise each line's amount
// goes to the total of its type, the running total rounded to `decimals`
// (halves to even) after each line.
TTreasuryTotals TreasuryTotals(const std::vector<TTreasuryLineAmount>& lines, bool inAdvance,
                               TKVRMoney4 advanceAmount, int decimals);
// The decimals of the totals from the parameter "Decimals" of
// "PurchasesSales": 2 when empty or no whole number; within 0 to 4, the
// amount type's own.
int TreasuryDecimals(const std::string& parameter);

// Whether an earlier collection or payment at `status` counts against a
// document's open balance: approved or further (10 and up), except the
// cancelled ones (60, 75).
bool TreasuryCountsAsEarlier(std::int64_t status);
// A line of an earlier document that settles the same document.
struct TTreasuryEarlierLine {
  TKVRMoney4 Amount;
  std::int64_t RateMicros = 0;       // the earlier document's Currency_Exchange
  std::string TreasuryCurrencyId;    // the earlier document's currency
  std::string DocumentCurrencyId;    // the settled document's
  std::int64_t Status = 0;           // the earlier document's
};
// A line's amount in the settled document's currency: times the earlier
// document's rate when the two currencies differ (rounded once to the
// ten-thousandth).
TKVRMoney4 TreasuryAmountInDocumentCurrency(TKVRMoney4 amount, std::int64_t rateMicros,
                                            const std::string& treasuryCurrencyId,
                                            const std::string& documentCurrencyId);
// The open balance a new line proposes: the document's total minus what the
// earlier lines that count settled.
TKVRMoney4 TreasuryOpenBalance(TKVRMoney4 documentTotal, const std::vector<TTreasuryEarlierLine>& earlier);
// The amount a credit note applies to a document: the smaller of the two
// open balances (total minus paid so far), the credit note's when equal; 0
// without a credit note.
TKVRMoney4 TreasuryCreditNoteAmount(TKVRMoney4 documentTotal, TKVRMoney4 documentPaid, bool hasCreditNote,
                                    TKVRMoney4 creditNoteTotal, TKVRMoney4 creditNotePaid);

// The status a cancellation gives: 0 or 9 → 75 (cancelled), 70 → 15
// (cancellation asked of the process server); -1: nothing changes.
int TreasuryCancelStatus(std::int64_t status);

// The approval message of a line, the last failing check of the three
// winning: no document, a document that does not exist, a credit-note line
// without an existing credit note, an advance line without an existing
// advances account; "OK" when none fails.
struct TTreasuryLineCheck {
  std::int64_t Line = 0;
  std::int64_t PaymentType = 0;
  bool HasDocument = false, DocumentExists = false, CreditNoteExists = false, AccountExists = false;
};
std::string TreasuryLineMessage(const TTreasuryLineCheck& line);

// An amount with thousands separated by "," and `decimals` decimals (0 to
// 4, halves to even): "1,234.50", "-0.25".
std::string TreasuryAmountShown(TKVRMoney4 amount, int decimals = 2);

// A stored amount (null 0; a double rounded once to the ten-thousandth; a
// decimal text as it stands), a stored rate in millionths, a stored whole
// number (null or no number: 0).
TKVRMoney4 TreasuryMoneyOf(const TField* field);
std::int64_t TreasuryRateMicrosOf(const TField* field);
std::int64_t TreasuryIntegerOf(const TField* field);
// The day of a stored date or date-time as "YYYY-MM-DD" (a date bound to a
// statement compares alike on every server); empty for none.
std::string TreasuryDayOf(const std::string& stored);

}  // namespace kvr
