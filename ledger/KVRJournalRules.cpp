/*
 * Computes the amounts, locks, checks and texts of journal lines from plain values, without
 * touching the database. The functions keep no state; the two calculations change the lines they
 * are given, so the caller reads the results there. Local amounts come from the source amounts and
 * the source rate, and the reporting amounts are in turn divided out of the local ones, so the
 * local calculation has to run first when both are due. Stored fields enter through GLMoneyOf and
 * GLRateMicrosOf, which turn null or unreadable values into 0.
 */
#include "ledger/KVRJournalRules.h"

#include <charconv>
#include <limits>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRBusinessKit.h"

namespace kvr {

namespace {

constexpr std::int64_t kMicros = 1000000;

// A stored number as decimal digits: a double by its shortest fixed text
// (what was written, never "1e-05").
std::string DecimalTextOf(const TField& f) {
  if (f.Value().kind != TKVRValue::Kind::Float) return f.AsString();
  // The fixed form of a double can run past 300 characters at either end of its range, hence the
  // large buffer.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, f.Value().f, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

}  // namespace

// The match is exact, so "localonly" or an empty value gives a standard line.
TGLLineType GLLineTypeOf(const std::string& userField1) {
  if (userField1 == "LocalOnly") return TGLLineType::LocalOnly;
  if (userField1 == "ReportOnly") return TGLLineType::ReportOnly;
  return TGLLineType::Standard;
}

TGLLineLocks GLLineLocksFor(bool multiCurrency, TGLLineType type) {
  TGLLineLocks l;
  if (!multiCurrency) return l;  // local amounts typed, everything else locked
  l.SourceRateWritable = true;
  l.SourceCurrencyEnabled = true;
  switch (type) {
    case TGLLineType::LocalOnly:
      l.ZeroSourceAndReporting = true;
      break;
    case TGLLineType::ReportOnly:
      l.LocalWritable = false;
      l.ReportingWritable = true;
      l.ZeroLocalAndSource = true;
      break;
    case TGLLineType::Standard:
      l.LocalWritable = false;
      l.SourceWritable = true;
      break;
  }
  return l;
}

// An empty mode applies as well; just the exact text "false" switches the calculation off.
bool GLLocalValuesApply(int status, const std::string& multiCurrency, TGLLineType type) {
  return status < 10 && multiCurrency != "false" && type == TGLLineType::Standard;
}

void GLCalculateLocalValues(TGLJournalLine& line, const std::string& localCurrencyId) {
  line.Debit = line.SourceDebit.ScaledBy(line.SourceRateMicros, kMicros, 2);
  line.Credit = line.SourceCredit.ScaledBy(line.SourceRateMicros, kMicros, 2);
  // Must come after the amounts. With local currency, 250 at a typed rate of 2 gives 500 and then
  // stores rate 1; a second call on the same line gives 250.
  if (!localCurrencyId.empty() && line.SourceCurrencyId == localCurrencyId) line.SourceRateMicros = kMicros;
}

TKVRMoney4 GLCalculateReportingValues(std::vector<TGLJournalLine>& lines, const std::string& reportingCurrencyId,
                                      TKVRMoney4 rate) {
  TKVRMoney4 difference;
  for (auto& l : lines) {
    switch (l.Type) {
      case TGLLineType::LocalOnly:
        l.SourceDebit = l.SourceCredit = l.ReportingDebit = l.ReportingCredit = TKVRMoney4();
        break;
      case TGLLineType::ReportOnly:
        l.Debit = l.Credit = l.SourceDebit = l.SourceCredit = TKVRMoney4();
        break;
      case TGLLineType::Standard:
        // Guards the division below. The break leaves the switch, not the loop, so the remaining
        // lines are still handled and this one adds nothing to the difference.
        if (rate.IsZero()) {
          l.ReportingDebit = l.ReportingCredit = l.ReportingRate = TKVRMoney4();
          break;
        }
        if (!reportingCurrencyId.empty() && l.SourceCurrencyId == reportingCurrencyId) {
          l.ReportingDebit = l.SourceDebit;
          l.ReportingCredit = l.SourceCredit;
        } else {
          // amount ÷ rate, both of four decimals, to the cent in one rounding
          l.ReportingDebit = l.Debit.ScaledBy(TKVRMoney4::kScale, rate.Raw(), 2);
          l.ReportingCredit = l.Credit.ScaledBy(TKVRMoney4::kScale, rate.Raw(), 2);
        }
        l.ReportingRate = rate;
        // Summed from the rounded amounts: 20 against 10 and 10 at rate 3 gives 6.67 - 3.33 - 3.33
        // = 0.01.
        difference += l.ReportingDebit - l.ReportingCredit;
        break;
    }
  }
  // Moves a small residue so that the reporting sides balance; 0.01 turns a first debit of 6.67
  // into 6.66, or a first credit of 3.33 into 3.34. A difference of 1.00 or more stays in the
  // lines for the caller to see.
  if (!difference.IsZero() && difference.Abs() < TKVRMoney4::FromInteger(1) && !lines.empty()) {
    auto& first = lines.front();
    if (first.Debit > TKVRMoney4())
      first.ReportingDebit -= difference;
    else
      first.ReportingCredit += difference;
  }
  return difference;
}

std::string GLCheckSourceCurrency(const std::vector<TGLJournalLine>& lines) {
  for (const auto& l : lines) {
    // LocalOnly lines are checked like standard ones.
    if (l.Type == TGLLineType::ReportOnly) continue;
    if (l.SourceCurrencyId.empty() || l.SourceRateMicros == 0)
      return "Error: Falta indicar moneda y/o tipo de cambio origen en la línea: " + std::to_string(l.Line);
  }
  return "OK";
}

std::string GLAmountShown(TKVRMoney4 amount) {
  const bool cents = amount.RoundTo(2) == amount;
  std::string s = amount.ToString(cents ? 2 : 4);
  const bool negative = !s.empty() && s[0] == '-';
  const size_t start = negative ? 1 : 0;
  size_t point = s.find('.');
  if (point == std::string::npos) point = s.size();
  // Works leftwards from the decimal point, so positions still to come do not shift. The strict
  // comparison keeps a comma from landing before the first digit or after the sign: "-1234.50"
  // becomes "-1,234.50" and "999.00" stays.
  for (size_t at = point; at > start + 3; at -= 3) s.insert(at - 3, 1, ',');
  return s;
}

TKVRMoney4 GLMoneyOf(const TField* field) {
  if (!field || field->IsNull()) return {};
  TKVRMoney4 m;
  // Integers and decimal texts as they stand, rounded once to the
  // ten-thousandth; anything else counts 0.
  if (TKVRMoney4::TryParse(DecimalTextOf(*field), m)) return m;
  return {};
}

std::int64_t GLRateMicrosOf(const TField* field) {
  if (!field || field->IsNull()) return 0;
  std::int64_t v = 0;
  if (TryParseScaledDecimal(DecimalTextOf(*field), 6, v)) return v;
  return 0;
}

std::string GLRateText(std::int64_t micros) {
  const bool negative = micros < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart.
  const unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(micros)
                                          : static_cast<unsigned long long>(micros);
  std::string frac = std::to_string(mag % kMicros);
  // Leading zeros must be restored before the trailing ones are dropped: 5 gives "000005" and so
  // "0.000005", 17850000 gives "17.85".
  frac.insert(0, 6 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string s = std::to_string(mag / kMicros) + (frac.empty() ? "" : "." + frac);
  return negative && s != "0" ? "-" + s : s;
}

std::int32_t GLDocumentNumberAnswer(const std::string& answer) {
  const std::string head = answer.substr(0, 15);
  std::int32_t n = 0;
  const char* b = head.data();
  const char* e = b + head.size();
  // std::from_chars takes a minus sign but no plus, so the plus is stepped over here.
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, n);
  // Comparing the end pointer refuses trailing characters, as in "12a"; a value beyond 32 bits
  // fails through the error code.
  if (r.ec != std::errc() || r.ptr != e || b == e) return 0;
  // Document holds 10 characters: a longer number would be cut to another one.
  if (std::to_string(n).size() > 10) return 0;
  return n;
}

std::vector<web::ListItem> GLYearChoices(int currentYear) {
  std::vector<web::ListItem> out{{" ", "- No Selection -"}};
  for (int y = currentYear + 1; y >= 2005; --y) out.emplace_back(std::to_string(y), std::to_string(y));
  return out;
}

std::vector<web::ListItem> GLMonthChoices() {
  std::vector<web::ListItem> out{{" ", "- No Selection -"}};
  for (int m = 0; m <= 13; ++m) {
    const std::string t = (m < 10 ? "0" : "") + std::to_string(m);
    out.emplace_back(t, t);
  }
  return out;
}

std::vector<web::ListItem> GLAuxiliaryTypeChoices() {
  return {{" ", "- No Selection -"},    {"0", "Usuario"},          {"1", "Producto/Servicio"},
          {"2", "Contacto"},            {"3", "Banco"},            {"4", "Unidad de Negocio"},
          {"5", "Proyecto"},            {"6", "Impuesto"},         {"7", "Centro de Costo"}};
}

std::string GLDetailGroupCodeKind(const std::string& prefix, bool global, const std::string& text) {
  // The field's own name holds its number after the prefix's letters.
  std::string digits;
  // Gathers the digits wherever they stand: "Detail_User_Group_Code3" gives "3" and a button's
  // "03" gives "03", and both end as the kind "GlJe03D" under the prefix "GlJe".
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return GroupCodeKind(global ? "All" : prefix, digits) + "D";
}

}  // namespace kvr
