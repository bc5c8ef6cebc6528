// The formula language: the worked cases of the payroll formulas (three of
// them worth something now where a text-replacing reading gave 0), then
// hostile texts, each refused with its position and cause; runtime faults
// that give 0 and say so; the calls as their arguments and codes reach them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "payroll/KVRPayrollFormula.h"
#include "payroll/KVRPayrollTariffs.h"

namespace kvr {
namespace {

using V = TPayrollVariable;
using C = TPayrollCall;

TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// A wage line's values: variables, the amounts and quantities of other
// wage types by code, and the tax calls over the tariffs.
class Values : public TPayrollFormulaValues {
 public:
  Values() {
    vars[V::DP] = 15;
    vars[V::DPT] = 12;
    vars[V::DC] = 15;
    vars[V::DCT] = 12;
    vars[V::SP] = 300.5;
    vars[V::SBC] = 500;
    vars[V::SDI] = 310.25;
    vars[V::CANT] = 3;
    state.BaseWage = M("500");
    state.DateTo = 20200615;
  }
  double Variable(V v) override { return vars.count(v) ? vars[v] : 0; }
  TKVRMoney4 Call(C c, double argument, const std::string& code) override {
    calls.push_back(std::string(PayrollCallName(c)) + "(" +
                    (code.empty() ? std::to_string(argument) : code) + ")");
    if (c == C::CONIMP) return amounts.count(code) ? amounts[code] : TKVRMoney4();
    if (c == C::CONCANT) return quantities.count(code) ? quantities[code] : TKVRMoney4();
    return PayrollTaxCall(c, argument, state);
  }
  const TPayrollTaxState* TaxState() const override { return &state; }
  void Totals(const char* taxed, const char* exempt) {
    state.TotIngGra = M(taxed);
    vars[V::TOTINGGR] = state.TotIngGra.ToDouble();
    vars[V::TOTINGEX] = M(exempt).ToDouble();
    vars[V::TOTING] = vars[V::TOTINGGR] + vars[V::TOTINGEX];
  }

  std::map<V, double> vars;
  std::map<std::string, TKVRMoney4> amounts, quantities;
  std::vector<std::string> calls;
  TPayrollTaxState state;
};

TKVRMoney4 Eval(const std::string& text, Values& v) {
  TPayrollFormula f(text);
  EXPECT_TRUE(f.Valid()) << text << ": " << f.Error().Cause << " at " << f.Error().Position;
  if (!f.Valid()) return {};
  return EvaluatePayrollFormula(f, v).Value;
}

TEST(PayrollFormula, WorkedCases) {
  Values v;
  v.quantities["H01"] = M("8");
  v.amounts["P001"] = M("3000");
  v.vars[V::TOTINGGRACUM] = 4500;
  v.Totals("1200", "300");
  struct Case {
    std::string text;
    const char* value;
  } cases[] = {
      {"dp * sp / 2", "2253.75"},  // lower case and blanks make no difference
      {"DPT", "12"},
      {"DC", "15"},
      {"0.125", "0.12"},
      {"0.375", "0.38"},
      {"10.125", "10.12"},
      {"10.375", "10.38"},
      {"1.0150", "1.02"},
      {"-0.125", "-0.12"},
      {"CONCANT(H01)", "8"},
      {"CONCANT(H01) * SDI", "2482"},
      {"CONCANT ( h01 )*SDI", "2482"},
      {"TOTINGGRACUM", "4500"},
      {"TOTINGGR", "1200"},
      {"TOTING", "1500"},
      {"TOTDEDGR+TOTDEDEX", "0"},
      {"CANT*SP", "901.5"},
      {"SUBSIDIO2018M(3000)", "-240.54"},
      {"ISR2018M(3000)", "0"},
      {"ISR2018(3000)", "-240.54"},
      {"ISR2018M(CONIMP(P001))", "0"},
      {"SUBSIDIO2018M(CONIMP(P001))", "-240.54"},
      {"ISR2018Q(5000)", "461.59"},
      {"SUBSIDIO2018Q(1000)", "-149.42"},
      {"ISR2018C(2000)", "0"},
      {"SUBSIDIO2018C(2000)", "-60"},
      {"IMSS(DP)", "192.49"},
      {"IMSS(ISR2018M(5))", "0"},
      {"CONIMP(NADA)", "0"},  // a code of no wage type
      {"", "0"},
      {"   ", "0"},
      {"DP SP", "4507.5"},  // two names: DP x SP
      {"2DP", "30"},
      {"DP(2)", "30"},
      {"1 000.5", "1000.5"},  // blanks inside a number are skipped
      {"SQRT(SBC)+ABS(-1)", "23.36"},
      {"3!", "6"},
      {"{DP+[1]}*(2)", "32"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.text, v), M(c.value)) << c.text;
}

// Read as text that was rewritten and re-read, these gave 0; as a formula
// they compute.
TEST(PayrollFormula, ACallsArgumentIsItsWholeBracketedExpression) {
  Values v;
  v.vars[V::SP] = 1000;
  v.state.BaseWage = M("50000");
  // (50000 - 260.64) x 0.004 + 50000 x 0.02375 = 1386.45744 a day, 12 days.
  EXPECT_EQ(Eval("IMSS(DPT)", v), M("16637.49"));
  EXPECT_EQ(Eval("ISR2018M(IMSS(DPT))", v), M("2260.31"));
  EXPECT_EQ(Eval("ISR2018M((SP + 1) * DP)", v), M("1913.75"));
  v.Totals("10000", "10000");
  EXPECT_EQ(Eval("ISR2018M(TOTINGGR)+ISR2018M(TOTINGEX)", v), M("1824.57")) << "every call counts";
  v.amounts["A"] = M("10");
  v.calls.clear();
  EXPECT_EQ(Eval("CONIMP(A)+CONIMP(A)*2", v), M("30"));
  EXPECT_EQ(v.calls, (std::vector<std::string>{"CONIMP(A)", "CONIMP(A)"}));
}

TEST(PayrollFormula, TheMonthlyAdjustmentMakesISR2018MTheWholeValue) {
  Values v;
  v.state.AdjustISR = true;
  v.state.TotIngGra = M("6000");
  v.state.MonthTotIngGravadoAcum = M("4000");
  v.state.MonthISR = M("400");
  // The month's 10,000: 912.2864 of tax, 400 withheld already.
  EXPECT_EQ(Eval("ISR2018M(0) * 2", v), M("512.29"));
  EXPECT_EQ(Eval("1000 + ISR2018M(TOTINGGR)", v), M("512.29"));
  v.state.MonthISR = M("1000");
  EXPECT_EQ(Eval("ISR2018M(0)", v), M("-87.71")) << "not cut at 0";
  // The subsidy with the adjustment: the month's net plus what was paid.
  v.state.TotIngGra = M("2000");
  v.state.MonthTotIngGravadoAcum = M("1000");
  v.state.MonthSubs = M("100");
  // 3000 a month: -240.5359 net, 100 paid: -140.5359 still owed.
  EXPECT_EQ(Eval("SUBSIDIO2018M(99999)", v), M("-140.54"));
  v.state.AdjustISR = false;
  EXPECT_EQ(Eval("ISR2018M(0) * 2", v), M("0"));
}

// A division by zero and the like at run time give 0 and are reported;
// inside a call's argument only the argument is 0.
TEST(PayrollFormula, RuntimeFaultsGiveZeroAndSaySo) {
  Values v;
  struct Case {
    std::string text;
    const char* value;
    editexp::TExpFault fault;
  } cases[] = {
      {"SP/(DP-15)", "0", editexp::TExpFault::DivisionByZero},
      {"ISR2018Q(1/0)+5", "5", editexp::TExpFault::DivisionByZero},
      {"SQRT(-SP)", "0", editexp::TExpFault::Complex},
      {"FACT(SP)", "0", editexp::TExpFault::Undefined},
      {"10^SP", "0", editexp::TExpFault::TooLarge},
      {"SP/DP", "20.03", editexp::TExpFault::None},
  };
  for (const auto& c : cases) {
    TPayrollFormula f(c.text);
    ASSERT_TRUE(f.Valid()) << c.text;
    const auto r = EvaluatePayrollFormula(f, v);
    EXPECT_EQ(r.Value, M(c.value)) << c.text;
    EXPECT_EQ(r.Fault, c.fault) << c.text;
  }
}

TEST(PayrollFormula, HostileTextsAreRefusedWithPositionAndCause) {
  struct Case {
    std::string text;
    int position;
    std::string cause;
  } cases[] = {
      {std::string(10000, '('), 201, "más de 200 niveles de anidación"},
      {[] {
         std::string t;
         while (t.size() < 100 * 1024) t += "1+";
         return t;
       }(),
       10001, "la fórmula pasa de 10 000 caracteres"},
      {"CONIMP(", 8, "falta «)» tras el código de «CONIMP»"},
      {"CONIMP(P01", 11, "falta «)» tras el código de «CONIMP»"},
      {"CONIMP()", 8, "falta el código del concepto en «CONIMP»"},
      {"CONIMP DP", 8, "«CONIMP» lleva su argumento entre paréntesis"},
      {"SP*", 4, "falta un operando al final"},
      {"SP*)", 4, "falta un operando antes de «)»"},
      {"2,5", 2, "carácter no permitido «,» (el separador decimal es el punto)"},
      {"XYZ", 1, "nombre desconocido «XYZ»"},
      {"DP+DPX", 4, "nombre desconocido «DPX»"},
      {"DP2", 1, "nombre desconocido «DP2»"},
      {"TOTINGGR ACUM", 10, "nombre desconocido «ACUM»"},
      {"LN(2)", 1, "nombre desconocido «LN»"},
      {"(SP", 4, "falta cerrar el paréntesis abierto en la posición 1"},
      {"ISR2018M(SP", 12, "falta cerrar el paréntesis de «ISR2018M» abierto en la posición 9"},
      {"SP)", 3, "paréntesis de cierre «)» sin apertura"},
      {"SP+()", 5, "falta un operando antes de «)»"},
      {"3!!", 3, "«!» de más"},
      {"2E+", 1, "número mal escrito «2E+»"},
      {"2ESP", 1, "número mal escrito «2E»"},
      {".", 1, "número mal escrito «.»"},
      {std::string("DP\0SP", 5), 3, "carácter nulo (código 0)"},
      {"DP\r\nSP", 3, "salto de línea (código 13)"},
      {"DP\tSP", 3, "carácter de control (código 9)"},
      {"DP*ñ", 4, "carácter no permitido «ñ»"},
      {"añoSP×2", 2, "carácter no permitido «ñ»"},
      {"SP×2", 3, "carácter no permitido «×»"},
      {"SP*\xff", 4, "texto que no es UTF-8 (byte 255)"},
      {"CONIMP(A\nB)", 9, "salto de línea (código 10)"},
  };
  for (const auto& c : cases) {
    TPayrollFormula f(c.text);
    ASSERT_FALSE(f.Valid()) << c.text.substr(0, 40);
    EXPECT_EQ(f.Error().Position, c.position) << c.text.substr(0, 40);
    EXPECT_EQ(f.Error().Cause, c.cause) << c.text.substr(0, 40);
    EXPECT_TRUE(f.Empty()) << "no tree of a refused text";
  }
}

TEST(PayrollFormula, TheErrorTextNamesColumnCodeAndPosition) {
  TPayrollFormula f("SP*");
  EXPECT_EQ(
      PayrollFormulaError("Amount_Formula", "001", f),
      "Error: Fórmula no válida (Amount_Formula de 001), posición 4: falta un operando al final");
  // A deduction's two texts are one formula: "SP*" then ")" fails in the second.
  TPayrollFormula joined(std::string("SP*") + ")");
  EXPECT_EQ(PayrollJoinedFormulaError("D01", "SP*", ")", joined),
            "Error: Fórmula no válida (Amount_Exempt_Formula de D01), posición 1: falta un "
            "operando antes de «)»");
  TPayrollFormula early(std::string("XY+") + "2");
  EXPECT_EQ(
      PayrollJoinedFormulaError("D01", "XY+", "2", early),
      "Error: Fórmula no válida (Amount_Formula de D01), posición 1: nombre desconocido «XY»");
  TPayrollFormula atEnd("SP*");
  EXPECT_EQ(
      PayrollJoinedFormulaError("D01", "SP*", "", atEnd),
      "Error: Fórmula no válida (Amount_Formula de D01), posición 4: falta un operando al final");
  // Joined, two halves that are no formula alone make one.
  EXPECT_TRUE(TPayrollFormula(std::string("SP*") + "2").Valid());
}

// A code is taken as written up to its closing bracket, upper case and
// without blanks, and handed over as a value: no text of it is ever SQL.
TEST(PayrollFormula, ACodeReachesItsCallWhole) {
  Values v;
  EXPECT_EQ(Eval("CONIMP(P01' OR 1=1 --)", v), M("0"));
  EXPECT_EQ(Eval("conimp( p 01 )+CONCANT(Ñ1)", v), M("0"));
  EXPECT_EQ(v.calls,
            (std::vector<std::string>{"CONIMP(P01'OR1=1--)", "CONIMP(P01)", "CONCANT(Ñ1)"}));
}

}  // namespace
}  // namespace kvr
