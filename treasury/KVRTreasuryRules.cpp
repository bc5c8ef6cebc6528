/*
 * Turns the stored fields and lines of a collection or payment into exact amounts, factors,
 * statuses and messages, keeping no state beyond the two constant kinds. Stored values come in
 * through the readers at the end, which give 0 or an empty text for a missing field value or a
 * text they can't read. The calculations then work on whole numbers: money in ten-thousandths,
 * rates in millionths, factors in ten-billionths. The open balance builds on the status filter and
 * the currency conversion, and no function depends on an earlier call of another.
 */
#include "treasury/KVRTreasuryRules.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "core/data/KVR.Dataset.h"

namespace kvr {

namespace {

// 128 bits hold the largest raw amount times the factor scale, about 9.2e28, which 64 bits can't.
// The prefix keeps pedantic builds from warning about the extension type.
__extension__ using TInt128 = __int128;

constexpr std::int64_t kFactorScale = 10000000000;  // ten decimals
constexpr std::int64_t kMicros = 1000000;

// The values follow the field order of TTreasuryKind, so a field added in the middle of the struct
// shifts both tables.
const TTreasuryKind kCollection{"TrCo",         "Cobranza",
                                "TrCo",         "Treasury_Collect",
                                "SI",           "SS",
                                "DocumentsTypeCode_SS", "SC",
                                "GL_Account_Treasury_InAdvance_Collects", "frmTreasuryEditTrCo"};
const TTreasuryKind kPayment{"TrPa",         "Pagos",
                             "TrPa",         "Treasury_Payment",
                             "PI",           "PR",
                             "DocumentsTypeCode_PR", "PC",
                             "GL_Account_Treasury_InAdvance_Payaments", "frmTreasuryEditTrPa"};

// A stored number as decimal digits: a double by its shortest fixed text.
std::string DecimalText(const TField& f) {
  // Anything but a double already has its text; a double goes through to_chars, which without a
  // precision gives the fewest digits that read back to the same value, so 17.85 stays "17.85" and
  // never turns into exponent form.
  if (f.Value().kind != TKVRValue::Kind::Float) return f.AsString();
  // The longest fixed text of a finite double stays well below 400 characters, even near the
  // smallest magnitudes.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, f.Value().f, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

}  // namespace

const TTreasuryKind& TreasuryCollection() { return kCollection; }
const TTreasuryKind& TreasuryPayment() { return kPayment; }

const TTreasuryKind* TreasuryKindOf(const std::string& typeCode) {
  if (typeCode == kCollection.TypeCode) return &kCollection;
  if (typeCode == kPayment.TypeCode) return &kPayment;
  return nullptr;
}

// The fixed value wins when it names a kind. It can also hold something else, such as a contact's
// id, and then the stored code decides; nullptr when neither fits.
const TTreasuryKind* TreasuryKindFor(const std::string& fixedValue, const std::string& storedTypeCode) {
  if (const TTreasuryKind* k = TreasuryKindOf(fixedValue)) return k;
  return TreasuryKindOf(storedTypeCode);
}

// The kind is recognised by its address, so pass the reference from TreasuryCollection or
// TreasuryPayment; a copy would get its own type but never the optional one.
std::vector<std::string> TreasuryDocumentTypes(const TTreasuryKind& kind, bool prSwitch, bool ssSwitch) {
  std::vector<std::string> types{kind.DocumentType};
  // The payments' switch is asked first; only one of the two belongs to a kind.
  if (&kind == &kPayment && prSwitch)
    types.push_back(kind.OptionalDocumentType);
  else if (&kind == &kCollection && ssSwitch)
    types.push_back(kind.OptionalDocumentType);
  return types;
}

std::int64_t TreasuryPaymentFactor(TKVRMoney4 amount, TKVRMoney4 total) {
  // A document without a total would divide by zero; it counts as settled whole, factor 1.
  if (total.IsZero()) return kFactorScale;
  // Both in ten-thousandths: the quotient times 10^10, rounded once.
  const TInt128 num = static_cast<TInt128>(amount.Raw()) * kFactorScale;
  const TInt128 den = total.Raw();
  // Division truncates towards zero, so the remainder decides the rounding. 100 of 300 gives 10^16
  // / 3000000 = 3333333333 with remainder 1000000, less than half, and stays.
  TInt128 q = num / den, r = num % den;
  // Halves to even, whatever the signs.
  const bool negative = (num < 0) != (den < 0);
  const TInt128 ar = r < 0 ? -r : r, ad = den < 0 ? -den : den;
  // An exact half moves only an odd quotient away from zero: 0.0003 of 2000000 gives 1 and a half,
  // hence 2, while 0.0001 gives a half and stays 0.
  if (2 * ar > ad || (2 * ar == ad && (q % 2 != 0))) q += negative ? -1 : 1;
  // Tiny totals can push the quotient past 64 bits; throwing keeps the cast below from cutting it.
  if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("Error: factor fuera de rango");
  return static_cast<std::int64_t>(q);
}

std::string TreasuryFactorText(std::int64_t f) {
  const bool negative = f < 0;
  // Negating as unsigned also works for the smallest 64-bit value, whose positive counterpart
  // doesn't fit the signed type.
  const unsigned long long mag =
      negative ? 0ULL - static_cast<unsigned long long>(f) : static_cast<unsigned long long>(f);
  std::string frac = std::to_string(mag % static_cast<unsigned long long>(kFactorScale));
  // The remainder loses its leading zeros as a number: 500 must become "0000000500" before the
  // trailing zeros are dropped. It is below 10^10, so the count is never negative.
  frac.insert(0, 10 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string s = std::to_string(mag / static_cast<unsigned long long>(kFactorScale)) +
                  (frac.empty() ? "" : "." + frac);
  return negative ? "-" + s : s;
}

TTreasuryTotals TreasuryTotals(const std::vector<TTreasuryLineAmount>& lines, bool inAdvance,
                               TKVRMoney4 advanceAmount, int decimals) {
  TTreasuryTotals t;
  if (inAdvance) {
    t.Bank = advanceAmount;
    return t;
  }
  for (const auto& l : lines) {
    TKVRMoney4* total = l.PaymentType == 0   ? &t.Bank
                        : l.PaymentType == 1 ? &t.CreditNotes
                        : l.PaymentType == 2 ? &t.Advances
                                             : nullptr;
    // Rounding at each step makes the result depend on the order of the lines. At 2 decimals 0.004
    // and 0.004 give 0, not 0.01.
    if (total) *total = (*total + l.Amount).RoundTo(decimals);
  }
  return t;
}

int TreasuryDecimals(const std::string& parameter) {
  std::size_t b = parameter.find_first_not_of(' '), e = parameter.find_last_not_of(' ');
  if (b == std::string::npos) return 2;
  const std::string t = parameter.substr(b, e - b + 1);
  int d = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole trimmed text must be a number; "2.5" stops at the point and falls back to 2.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return 2;
  return d < 0 ? 0 : d > 4 ? 4 : d;
}

// 15 still counts: a cancellation that was only asked for leaves the amount settled.
bool TreasuryCountsAsEarlier(std::int64_t status) { return status >= 10 && status != 60 && status != 75; }

TKVRMoney4 TreasuryAmountInDocumentCurrency(TKVRMoney4 amount, std::int64_t rateMicros,
                                            const std::string& treasuryCurrencyId,
                                            const std::string& documentCurrencyId) {
  if (treasuryCurrencyId == documentCurrencyId) return amount;
  return amount.ScaledBy(rateMicros, kMicros);
}

// The result may be negative: 1000 minus 100 at rate 20 is -1000.
TKVRMoney4 TreasuryOpenBalance(TKVRMoney4 documentTotal, const std::vector<TTreasuryEarlierLine>& earlier) {
  TKVRMoney4 settled;
  for (const auto& e : earlier)
    if (TreasuryCountsAsEarlier(e.Status))
      settled += TreasuryAmountInDocumentCurrency(e.Amount, e.RateMicros, e.TreasuryCurrencyId, e.DocumentCurrencyId);
  return documentTotal - settled;
}

TKVRMoney4 TreasuryCreditNoteAmount(TKVRMoney4 documentTotal, TKVRMoney4 documentPaid, bool hasCreditNote,
                                    TKVRMoney4 creditNoteTotal, TKVRMoney4 creditNotePaid) {
  const TKVRMoney4 document = documentTotal - documentPaid;
  const TKVRMoney4 note = hasCreditNote ? creditNoteTotal - creditNotePaid : TKVRMoney4();
  return document < note ? document : note;
}

int TreasuryCancelStatus(std::int64_t status) {
  if (status == 0 || status == 9) return 75;
  if (status == 70) return 15;
  return -1;
}

std::string TreasuryLineMessage(const TTreasuryLineCheck& l) {
  const std::string n = "Error: Línea " + std::to_string(l.Line);
  std::string message = "OK";
  if (!l.HasDocument)
    message = n + " no selecciono documento";
  else if (!l.DocumentExists)
    message = n + " le falta el documento";
  // Independent of the document checks above, so this message replaces theirs when both fail.
  if (l.PaymentType == 1 && !l.CreditNoteExists) message = n + " le falta indicar nota de crédito";
  if (l.PaymentType == 2 && !l.AccountExists) message = n + " le falta indicar la cuenta de anticipos";
  return message;
}

std::string TreasuryAmountShown(TKVRMoney4 amount, int decimals) {
  std::string s = amount.ToString(decimals);
  const bool negative = !s.empty() && s[0] == '-';
  // The sign is taken off first, or "-100" would be grouped as "-,100".
  if (negative) s.erase(0, 1);
  const std::size_t dot = s.find('.');
  std::string whole = s.substr(0, dot), rest = dot == std::string::npos ? "" : s.substr(dot);
  // Runs from the right, so an insertion doesn't move the positions still to come: "1234567"
  // becomes "1234,567", then "1,234,567".
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ",");
  return (negative ? "-" : "") + whole + rest;
}

TKVRMoney4 TreasuryMoneyOf(const TField* field) {
  if (!field || field->IsNull()) return {};
  TKVRMoney4 m;
  if (field->Value().kind == TKVRValue::Kind::Float) {
    try {
      return TKVRMoney4::FromDouble(field->Value().f);
    } catch (const std::exception&) {
      // A double that can't be held as an amount reads as 0, like an unreadable text.
      return {};
    }
  }
  return TKVRMoney4::TryParse(field->AsString(), m) ? m : TKVRMoney4();
}

std::int64_t TreasuryRateMicrosOf(const TField* field) {
  if (!field || field->IsNull()) return 0;
  std::int64_t v = 0;
  // Goes through the decimal text rather than multiplying the double, so 17.85 gives exactly
  // 17850000.
  return TryParseScaledDecimal(DecimalText(*field), 6, v) ? v : 0;
}

std::int64_t TreasuryIntegerOf(const TField* field) {
  if (!field || field->IsNull()) return 0;
  const TKVRValue& v = field->Value();
  if (v.kind == TKVRValue::Kind::Integer) return v.i;
  if (v.kind == TKVRValue::Kind::Float) return static_cast<std::int64_t>(v.f);
  std::int64_t n = 0;
  const std::string t = field->AsString();
  const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  return r.ec == std::errc() ? n : 0;
}

std::string TreasuryDayOf(const std::string& stored) {
  if (stored.size() < 10) return {};
  // Checks the shape, digits with hyphens at positions 4 and 7, and not the calendar; what follows
  // the tenth character is ignored.
  for (std::size_t i = 0; i < 10; ++i)
    if (i == 4 || i == 7 ? stored[i] != '-' : (stored[i] < '0' || stored[i] > '9')) return {};
  return stored.substr(0, 10);
}

}  // namespace kvr
