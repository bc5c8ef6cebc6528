// The payroll's formula language: the evaluator's grammar (operators and
// precedence, implicit multiplication, any kind of bracket, its functions,
// "!") with 17 variables and ten payroll calls, read as whole words. A text
// is parsed once into a tree and computed for every wage line; a text that
// is no formula is an error with its position and cause, never a value of 0.
//
//   TPayrollFormula f("DP * SP / 2");
//   if (!f.Valid()) ... PayrollFormulaError("Amount_Formula", "001", f) ...
//   TKVRMoney4 v = EvaluatePayrollFormula(f, values).Value;   // cents
//
// The arithmetic runs in doubles as the evaluator's; the result enters the
// amount type through its 15-digit text and is rounded to cents, halves to
// even, on the fixed-point count.
#pragma once

#include <string>
#include <string_view>

#include "core/foundation/EditExp.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

enum class TPayrollVariable : int {
  DP,
  DPT,
  DC,
  DCT,
  SP,
  SBC,
  SDI,
  CANT,
  TOTINGGRACUM,
  TOTINGGR,
  TOTINGEX,
  TOTING,
  TOTDEDGR,
  TOTDEDEX,
  TOTDED,
  TOTISRACUM,
  TOTSUBSACUM
};
inline constexpr int kPayrollVariableCount = 17;

enum class TPayrollCall : int {
  CONIMP,
  CONCANT,
  ISR2018,
  ISR2018M,
  ISR2018Q,
  ISR2018C,
  SUBSIDIO2018M,
  SUBSIDIO2018Q,
  SUBSIDIO2018C,
  IMSS
};
inline constexpr int kPayrollCallCount = 10;

const char* PayrollVariableName(TPayrollVariable v);
const char* PayrollCallName(TPayrollCall c);

class TPayrollFormula {
 public:
  TPayrollFormula() = default;
  explicit TPayrollFormula(std::string_view text);
  // An empty or blank text is a valid formula worth 0.
  bool Valid() const { return FError.Code == 0; }
  bool Empty() const { return FTree.Empty(); }
  // Position (1-based, in characters) and cause of an invalid text.
  const editexp::TExpParseError& Error() const { return FError; }
  bool Calls(TPayrollCall c) const { return FTree.Calls(static_cast<int>(c)); }
  const editexp::TExpTree& Tree() const { return FTree; }

 private:
  editexp::TExpTree FTree;
  editexp::TExpParseError FError;
};

// "Error: Fórmula no válida (" column " de " code "), posición " n ": " cause
std::string PayrollFormulaError(const std::string& column, const std::string& code, int position,
                                const std::string& cause);
std::string PayrollFormulaError(const std::string& column, const std::string& code,
                                const TPayrollFormula& f);

// A deduction's formula is its amount text directly followed by its exempt
// text: their error names the column where its position falls.
std::string PayrollJoinedFormulaError(const std::string& code, const std::string& amount,
                                      const std::string& exempt, const TPayrollFormula& joined);

// What the tax calls of the language read of the calculation: the monthly
// adjustment, the taxed income so far and the month's figures of the
// employee's other runs, the base wage and the run's last day (yyyymmdd).
struct TPayrollTaxState {
  bool AdjustISR = false;
  TKVRMoney4 TotIngGra;
  TKVRMoney4 MonthTotIngGravadoAcum, MonthISR, MonthSubs;
  TKVRMoney4 BaseWage;
  int DateTo = 0;
};

// What a formula's names stand for while one wage line is computed.
class TPayrollFormulaValues {
 public:
  virtual ~TPayrollFormulaValues() = default;
  virtual double Variable(TPayrollVariable v) = 0;
  // A call's value; `argument` is its expression's value (0 when its
  // computation failed), `code` the wage-type code of CONIMP and CONCANT.
  virtual TKVRMoney4 Call(TPayrollCall c, double argument, const std::string& code) = 0;
  // With the monthly adjustment (AdjustISR) a formula calling ISR2018M is
  // worth PayrollAdjustedISR of this state, whatever else it says.
  virtual const TPayrollTaxState* TaxState() const { return nullptr; }
};

struct TPayrollFormulaValue {
  TKVRMoney4 Value;  // cents
  // A computation the arithmetic refused (a division by zero, ...): the
  // value is 0, or the call's argument was taken as 0.
  editexp::TExpFault Fault = editexp::TExpFault::None;
};

TPayrollFormulaValue EvaluatePayrollFormula(const TPayrollFormula& f,
                                            TPayrollFormulaValues& values);

// The value of a tax call (every call but CONIMP and CONCANT) over the 2018
// tariffs: `argument` enters rounded to four decimals (the days of IMSS as
// they are).
TKVRMoney4 PayrollTaxCall(TPayrollCall c, double argument, const TPayrollTaxState& s);
// With the monthly adjustment a formula calling ISR2018M is worth the
// month's net tax on its taxed income less the tax withheld in its other
// runs, whatever else the formula says.
TKVRMoney4 PayrollAdjustedISR(const TPayrollTaxState& s);

// A double as the amount type takes it: its 15-digit text, rounded to four
// decimals (halves to even); raises when out of the amount's range.
TKVRMoney4 PayrollAmountOf(double value);

}  // namespace kvr
