/*
 * Computes payroll formulas in two steps: the constructor parses a text once into a tree, turning
 * names into numbers through TNames, and EvaluatePayrollFormula walks the tree while TBridge hands
 * those numbers to the caller's TPayrollFormulaValues. The numbers are the enum values, so the
 * name tables and the enums must keep the same order. PayrollTaxCall answers the tax calls from
 * the 2018 tariffs.
 */
#include "payroll/KVRPayrollFormula.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "payroll/KVRPayrollTariffs.h"

namespace kvr {

namespace {

// A name's position is its TPayrollVariable value, so a new variable goes in at the same place in
// both and the count grows with them. A count larger than the list would leave null pointers at
// its end, which the lookup compares as text.
const char* const kVariables[kPayrollVariableCount] = {
    "DP",       "DPT",      "DC",           "DCT",        "SP",         "SBC",
    "SDI",      "CANT",     "TOTINGGRACUM", "TOTINGGR",   "TOTINGEX",   "TOTING",
    "TOTDEDGR", "TOTDEDEX", "TOTDED",       "TOTISRACUM", "TOTSUBSACUM"};
const char* const kCalls[kPayrollCallCount] = {
    "CONIMP",   "CONCANT",       "ISR2018",       "ISR2018M",      "ISR2018Q",
    "ISR2018C", "SUBSIDIO2018M", "SUBSIDIO2018Q", "SUBSIDIO2018C", "IMSS"};

class TNames : public editexp::TExpNames {
 public:
  int Variable(std::string_view word) const override {
    for (int k = 0; k < kPayrollVariableCount; ++k)
      if (word == kVariables[k]) return k;
    return -1;
  }
  int Call(std::string_view word, bool& takesCode) const override {
    for (int k = 0; k < kPayrollCallCount; ++k)
      if (word == kCalls[k]) {
        // Set for each call found, true or false; an unknown word leaves it untouched.
        takesCode = k == static_cast<int>(TPayrollCall::CONIMP) ||
                    k == static_cast<int>(TPayrollCall::CONCANT);
        return k;
      }
    return -1;
  }
};

// Holds only a reference, so the values object must outlive it; in EvaluatePayrollFormula it lasts
// for a single evaluation.
class TBridge : public editexp::TExpValues {
 public:
  explicit TBridge(TPayrollFormulaValues& values) : FValues(values) {}
  double Variable(int id) override { return FValues.Variable(static_cast<TPayrollVariable>(id)); }
  double Call(int id, double argument, const std::string& code) override {
    return FValues.Call(static_cast<TPayrollCall>(id), argument, code).ToDouble();
  }

 private:
  TPayrollFormulaValues& FValues;
};

size_t Chars(std::string_view s) {
  size_t n = 0;
  // UTF-8 continuation bytes (10xxxxxx) are not counted, so "ñ" is one character in two bytes, in
  // step with error positions, which count characters.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

const char* PayrollVariableName(TPayrollVariable v) { return kVariables[static_cast<int>(v)]; }
const char* PayrollCallName(TPayrollCall c) { return kCalls[static_cast<int>(c)]; }

TPayrollFormula::TPayrollFormula(std::string_view text) {
  static const TNames names;
  editexp::ParseExpressionTree(text, names, FTree, FError);
}

std::string PayrollFormulaError(const std::string& column, const std::string& code, int position,
                                const std::string& cause) {
  return "Error: Fórmula no válida (" + column + " de " + code + "), posición " +
         std::to_string(position) + ": " + cause;
}

std::string PayrollFormulaError(const std::string& column, const std::string& code,
                                const TPayrollFormula& f) {
  return PayrollFormulaError(column, code, f.Error().Position, f.Error().Cause);
}

std::string PayrollJoinedFormulaError(const std::string& code, const std::string& amount,
                                      const std::string& exempt, const TPayrollFormula& joined) {
  const int first = static_cast<int>(Chars(amount));
  const int p = joined.Error().Position;
  // With an amount text of 6 characters, position 6 still belongs to the amount and position 8
  // becomes position 2 of the exempt text. Without an exempt text, an error past the end stays
  // with the amount column.
  if (p <= first || exempt.empty()) return PayrollFormulaError("Amount_Formula", code, joined);
  return PayrollFormulaError("Amount_Exempt_Formula", code, p - first, joined.Error().Cause);
}

TKVRMoney4 PayrollAmountOf(double value) {
  const std::string text = FloatToStrGeneral(value);
  // So 0.000004 becomes an amount of 0, while 1E20, an infinity or a NaN raises.
  if (text.find('E') != std::string::npos || !std::isfinite(value)) {
    // Below 0.00001 the general format turns scientific: such a value is
    // 0 at four decimals; above, no amount holds it.
    if (std::isfinite(value) && std::fabs(value) < 1) return {};
    throw std::overflow_error("Error: importe fuera de rango: " + text);
  }
  TKVRMoney4 m;
  if (!TKVRMoney4::TryParse(text, m))
    throw std::overflow_error("Error: importe fuera de rango: " + text);
  return m;
}

TKVRMoney4 PayrollAdjustedISR(const TPayrollTaxState& s) {
  const auto& monthly = PayrollTariff(2018, TPayrollPeriodKind::Monthly);
  // The result is not held at zero: a month's net tax of 900 with 1,000 already withheld gives
  // -100.
  return PayrollNetTax(monthly, s.TotIngGra + s.MonthTotIngGravadoAcum, false) - s.MonthISR;
}

TKVRMoney4 PayrollTaxCall(TPayrollCall c, double argument, const TPayrollTaxState& s) {
  const auto& monthly = PayrollTariff(2018, TPayrollPeriodKind::Monthly);
  const auto& fifteen = PayrollTariff(2018, TPayrollPeriodKind::FifteenDay);
  const auto& fourteen = PayrollTariff(2018, TPayrollPeriodKind::FourteenDay);
  const TKVRMoney4 zero;
  // Converted on demand because the conversion can raise: the branches that do not convert the
  // argument must not fail on its range.
  auto e4 = [argument] { return PayrollAmountOf(argument); };
  switch (c) {
    case TPayrollCall::ISR2018:
      return PayrollNetTax(monthly, e4(), true);
    case TPayrollCall::ISR2018M:
      if (s.AdjustISR) return PayrollAdjustedISR(s);
      // The net tax is split by its sign: these calls keep a positive result and the SUBSIDIO
      // calls a negative one. A net tax of -120 gives 0 here and -120 there.
      return std::max(zero, PayrollNetTax(monthly, e4(), false));
    case TPayrollCall::ISR2018Q:
      return std::max(zero, PayrollNetTax(fifteen, e4(), false));
    case TPayrollCall::ISR2018C:
      return std::max(zero, PayrollNetTax(fourteen, e4(), false));
    case TPayrollCall::SUBSIDIO2018M: {
      const TKVRMoney4 v =
          s.AdjustISR
              ? PayrollNetTax(monthly, s.TotIngGra + s.MonthTotIngGravadoAcum, false) + s.MonthSubs
              : PayrollNetTax(monthly, e4(), false);
      // With the adjustment, a net tax of -300 and a MonthSubs of 200 leave -100; a net tax of
      // -150 would leave 50, which becomes 0.
      return std::min(zero, v);
    }
    case TPayrollCall::SUBSIDIO2018Q:
      return std::min(zero, PayrollNetTax(fifteen, e4(), false));
    case TPayrollCall::SUBSIDIO2018C:
      return std::min(zero, PayrollNetTax(fourteen, e4(), false));
    case TPayrollCall::IMSS:
      return PayrollIMSSQuota(s.BaseWage, PayrollUMA(s.DateTo), argument);
    // These two depend on a wage-type code that is not passed in here, so an implementation of
    // TPayrollFormulaValues::Call has to answer them itself.
    case TPayrollCall::CONIMP:
    case TPayrollCall::CONCANT:
      break;
  }
  throw std::logic_error("PayrollTaxCall: not a tax call");
}

TPayrollFormulaValue EvaluatePayrollFormula(const TPayrollFormula& f,
                                            TPayrollFormulaValues& values) {
  TPayrollFormulaValue out;
  if (!f.Valid()) throw std::logic_error("EvaluatePayrollFormula: the formula is not valid");
  if (f.Empty()) return out;
  // Decided before the tree is walked, so no variable is read and no fault is reported:
  // ISR2018M(TOTINGGR) * 2 gives the adjusted tax once, not doubled.
  if (const TPayrollTaxState* s = values.TaxState();
      s && s->AdjustISR && f.Calls(TPayrollCall::ISR2018M)) {
    out.Value = Money4RoundToCent(PayrollAdjustedISR(*s));
    return out;
  }
  TBridge bridge(values);
  const editexp::TExpOutcome r = editexp::EvaluateExpressionTree(f.Tree(), bridge);
  out.Fault = r.Fault;
  // Two roundings follow each other, first to four decimals and then to cents: 2.33499999 becomes
  // 2.3350 and then 2.34. A result out of range raises here instead of being reported as a fault.
  out.Value = Money4RoundToCent(PayrollAmountOf(r.Value));
  return out;
}

}  // namespace kvr
