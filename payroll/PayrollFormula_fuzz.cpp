// Fuzz target over the evaluator and the payroll formula parser on
// arbitrary text: neither may crash, hang or exhaust the stack; the
// evaluator's code stays 0 to 9; a refused formula names a position inside
// the text (or just after it); and where the formula parser reads a text
// without names of its own, its tree must compute what the evaluator
// computes (any difference stops the run).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/foundation/EditExp.h"
#include "payroll/KVRPayrollFormula.h"

namespace {

using namespace kvr;

class FixedValues : public TPayrollFormulaValues {
 public:
  double Variable(TPayrollVariable v) override { return 1.5 + static_cast<int>(v); }
  TKVRMoney4 Call(TPayrollCall c, double argument, const std::string& code) override {
    if (c == TPayrollCall::CONIMP || c == TPayrollCall::CONCANT)
      return TKVRMoney4::FromInteger(static_cast<std::int64_t>(code.size()));
    return PayrollTaxCall(c, argument, State);
  }
  const TPayrollTaxState* TaxState() const override { return &State; }
  TPayrollTaxState State;
};

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int code = -1;
  const double value = EvaluateExpression(text, code);
  if (code < 0 || code > 9) __builtin_trap();
  if (code != 0 && value != 0) __builtin_trap();

  TEditExp e;
  e.Text = text;
  (void)e.SValue();
  if (e.ErrorCode() != code) __builtin_trap();

  const TPayrollFormula f(text);
  if (!f.Valid()) {
    const int p = f.Error().Position;
    if (p < 1 || static_cast<size_t>(p) > Chars(text) + 1 || f.Error().Cause.empty())
      __builtin_trap();
    return 0;
  }
  FixedValues values;
  try {
    (void)EvaluatePayrollFormula(f, values);
    values.State.AdjustISR = true;
    (void)EvaluatePayrollFormula(f, values);
  } catch (const std::overflow_error&) {
    // A value beyond any amount: the calculation reports it as an error.
  }
  // Without variables or calls the tree reads the evaluator's grammar.
  bool names = false;
  for (const auto& n : f.Tree().Nodes)
    names = names || n.Op == editexp::TExpOp::Variable || n.Op == editexp::TExpOp::Call;
  if (!names && !f.Empty()) {
    class None : public editexp::TExpValues {
     public:
      double Variable(int) override { return 0; }
      double Call(int, double, const std::string&) override { return 0; }
    } none;
    const editexp::TExpOutcome out = editexp::EvaluateExpressionTree(f.Tree(), none);
    if ((out.Fault == editexp::TExpFault::None) != (code == 0)) __builtin_trap();
    if (code == 0 && !SameValue(out.Value, value)) __builtin_trap();
  }
  return 0;
}
