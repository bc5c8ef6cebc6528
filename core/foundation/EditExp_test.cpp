// The evaluator: the grammar's table of texts, every failure rule of the
// functions and the arithmetic limits, the order in which the flags
// override the code, the factorial from 0 to 33, [NAME] variables, a
// carriage return in the middle, the nesting and length caps, the number
// formats; and the tree parser giving the same values on the same texts.
#include "core/foundation/EditExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvr {
namespace {

// `value` counts only when `code` is 0. Rows that expect an error carry 0 there, and the evaluator
// must then return exactly 0. The codes are the indexes of the texts in EveryErrorText, so 2 is "
// Incorrect syntax".
struct Case {
  std::string text;
  double value;
  int code;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // Starts outside the range 0 to 9, so an evaluator that left the code unwritten would fail the
    // row.
    int code = -1;
    const double v = EvaluateExpression(c.text, code);
    EXPECT_EQ(code, c.code) << "«" << c.text << "»";
    // The tolerance is relative above one and absolute below it: 1E36 may be off by 1E27, 0.5 by
    // 1E-9. A row such as EXP(-100) with value 0 therefore accepts the tiny true result as well as
    // a plain zero.
    if (c.code == 0)
      EXPECT_NEAR(v, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << "«" << c.text << "»";
    else
      EXPECT_EQ(v, 0.0) << "«" << c.text << "»";
  }
}

// Must stay above kGrammar, which uses it in a row: namespace constants of one source file that
// are computed at start-up are initialised in the order they are written.
const double kE = std::exp(1.0);
const double kPi = 3.141592653589793;

// The table of the grammar, as its users meet it.
const std::vector<Case> kGrammar = {
    {"", 0, 2},
    {"   ", 0, 2},
    {"2+3*4", 14, 0},
    {"2(3)", 6, 0},
    {"(2)3", 6, 0},
    {"(1)(2)", 2, 0},
    {"(2).5", 1, 0},
    {"2PI", 6.283185307179586, 0},
    {"1.5.5", 0.75, 0},
    {"1 000.5", 1000.5, 0},
    {"2 3", 23, 0},
    {"2E3", 2000, 0},
    {"2e-3", 0.002, 0},
    {"2EXP(1)", 2 * kE, 0},
    {"2ESIN(1)", 0, 4},
    {"2E", 0, 4},
    {"2E+", 0, 4},
    {".", 0, 4},
    {"2-+3", 0, 2},
    {"+2", 2, 0},
    {"(+2)*3", 6, 0},
    {"2--3", 5, 0},
    {"---3", 0, 2},
    {"-2^2", -4, 0},
    {"-2*3", -6, 0},
    {"2^3^2", 64, 0},
    {"3*-2^2", 12, 0},
    {"2^-1", 0.5, 0},
    {"sqrt(16)", 4, 0},
    {"SQR(4)", 16, 0},
    {"ln(2)", 0, 5},
    {"LNG(1)", 0, 0},
    {"S IN(1)", 0, 5},
    {"SIN 2+1", std::sin(2.0) + 1, 0},
    {"SIN(2+1)", std::sin(3.0), 0},
    {"SQRT 4 9", 7, 0},
    {"1,5", 0, 1},
    {"2;", 0, 1},
    {"2\t+1", 0, 1},
    {"(2+#)", 0, 3},
    {"(2", 0, 3},
    {"()", 0, 3},
    {"2)", 0, 2},
    {"(2]", 2, 0},
    {"{1+[2*(3)]}", 7, 0},
    {"*2", 0, 2},
    {"2*", 0, 2},
    {"1/0", 0, 9},
    {"0^2", 0, 8},
    {"0^0", 0, 8},
    {"(-8)^(1/3)", 0, 8},
    {"(-2)^3", -8, 0},
    {"(-2)^2", 4, 0},
    {"2^1000", 0, 7},
    {"TANH(100)", 0, 9},
    {"EXP(-100)", 0, 0},
    {"3!", 6, 0},
    {"(3)!", 6, 0},
    {"FACT(2.5)", 0, 6},
    {"33!", 0, 7},
    {"ABS 3!!", 720, 0},
    {"3!!", 0, 2},
    {"SIN(3!)", std::sin(6.0), 0},
    {"PI", kPi, 0},
    {"X", 0, 5},
    {"é", 0, 1},
};

// The tree test at the end walks the same table, so a row added with code 0 has to hold for the
// tree parser too.
TEST(EditExp, TheGrammarTable) { ExpectCases(kGrammar); }

// Each function's own rule and each arithmetic test of the 1E37 limit, on
// both sides of it.
TEST(EditExp, FunctionRulesAndLimits) {
  // Many rows come in pairs around a limit: 5E36+5E36 is 1E37 and passes, 6E36+5E36 is 1.1E37 and
  // gives 7. The limit is no general cap on results, since 0.5*1E40 and 1/1E-38 both pass with
  // values above 1E37, while 2/1E-37 is refused.
  ExpectCases({
      {"ABS(-2.5)", 2.5, 0},
      {"SQRT(-1)", 0, 8},
      {"SQR(1E18)", 1E36, 0},
      {"SQR(1E19)", 0, 7},
      {"SQR(-1E20)", 1E40, 0},  // the test is signed
      {"LNG(0)", 0, 7},
      {"LNG(-1)", 0, 8},
      {"LNG(EXP(2))", 2, 0},
      {"LOG(100)", 2, 0},
      {"LOG(0)", 0, 7},
      {"LOG(-1)", 0, 8},
      {"EXP(84)", std::exp(84.0), 0},
      {"EXP(85)", 0, 7},
      {"EXP(-85)", 0, 0},
      {"SINH(1)", std::sinh(1.0), 0},
      {"SINH(86)", 0, 7},
      {"COSH(-86)", 0, 7},
      {"COSH(0)", 1, 0},
      {"TANH(1)", std::tanh(1.0), 0},
      {"SECH(0)", 1, 0},
      {"SECH(100)", 0, 9},
      {"CSCH(0)", 0, 9},
      {"CSCH(1)", 1 / std::sinh(1.0), 0},
      {"COTH(0)", 0, 9},
      {"COTH(100)", 0, 9},
      {"COS(0)", 1, 0},
      {"TAN(1)", std::tan(1.0), 0},
      {"SEC(0)", 1, 0},
      {"CSC(0)", 0, 9},
      {"COT(0)", 0, 9},
      {"COT(1)", std::cos(1.0) / std::sin(1.0), 0},
      {"ASIN(0.5)", std::asin(0.5), 0},
      {"ASIN(1)", kPi / 2, 0},
      {"ASIN(-1)", -kPi / 2, 0},
      {"ASIN(1.5)", 0, 8},
      {"ACOS(0)", kPi / 2, 0},
      {"ACOS(1)", 0, 0},
      {"ACOS(-1)", kPi, 0},
      {"ACOS(-0.5)", std::acos(-0.5), 0},
      {"ACOS(0.5)", std::acos(0.5), 0},
      {"ACOS(-2)", 0, 8},
      {"ATAN(1)", kPi / 4, 0},
      {"FACT(-1)", 0, 6},
      {"5E36+5E36", 1E37, 0},
      {"6E36+5E36", 0, 7},
      {"-6E36+(-5E36)", 0, 7},
      {"-6E36-5E36", 0, 7},
      {"5E36-(-5E36)", 1E37, 0},
      {"6E36-(-5E36)", 0, 7},
      {"1E19*1E18", 1E37, 0},
      {"1E19*1E19", 0, 7},
      {"0.5*1E40", 5E39, 0},  // no test below one
      {"2/1E-37", 0, 7},
      {"1/1E-38", 1E38, 0},
      {"10^36", 1E36, 0},
      {"10^37", 0, 7},
      {"(-2)^2.5", 0, 8},
      {"1E400", 0, 4},
  });
}

// The flags override the code, the last one set winning: too large, then
// division by zero inside one function; a failed bracket's 3 gives way.
TEST(EditExp, TheFlagsOverrideTheCodeInTheirOrder) {
  // "(1/0" gives 9 although its bracket is never closed, where the plain "(2" of the grammar table
  // gives 3. The two sums with FACT(2.5) and 1/0 are mirror images and show that the leftmost
  // fault decides the code.
  ExpectCases({
      {"TANH(100)", 0, 9},
      {"(1/0)", 0, 9},
      {"(1/0", 0, 9},
      {"(FACT(-1))", 0, 6},
      {"(2^1000)", 0, 7},
      {"(SQRT(-1))", 0, 8},
      {"FACT(2.5)+1/0", 0, 6},  // nothing is read after the first flag
      {"1/0+FACT(2.5)", 0, 9},
  });
}

TEST(EditExp, FactorialFrom0To33) {
  // Starting at 1 makes 0! come out as 1 with no case of its own. From 23! on the products no
  // longer fit a double exactly, so the comparison below allows a few units in the last place.
  double expected = 1;
  for (int n = 0; n <= 33; ++n) {
    if (n > 0) expected *= n;
    for (const std::string& text : {std::to_string(n) + "!", "FACT(" + std::to_string(n) + ")"}) {
      int code = -1;
      const double v = EvaluateExpression(text, code);
      // 33! is about 8.7E36, still under the 1E37 that a sum may reach, yet code 7 is expected.
      // The cut-off tested here is therefore on n, not on that bound.
      if (n <= 32) {
        EXPECT_EQ(code, 0) << text;
        EXPECT_DOUBLE_EQ(v, expected) << text;
      } else {
        EXPECT_EQ(code, 7) << text;
        EXPECT_EQ(v, 0) << text;
      }
    }
  }
}

TEST(EditExp, VariablesFromTheGridAndTheErrorOfTheLastRead) {
  // Cells are addressed column first, then row. Column 1 holds the names and column 2 the texts
  // that replace them; row 0 is a heading and no expression here refers to it.
  TStringGrid grid(3, 4);
  grid.SetCell(1, 0, "header");
  grid.SetCell(2, 0, "99");
  grid.SetCell(1, 1, "sueldo");
  grid.SetCell(2, 1, "100");
  grid.SetCell(1, 2, "dias");
  grid.SetCell(2, 2, "[Extra]");  // replaced by the later row
  grid.SetCell(1, 3, "extra");
  grid.SetCell(2, 3, "1.5");
  TEditExp e;
  e.Text = "[Sueldo]*2";
  // Assigning Text evaluates nothing. Error() and GetError() describe the last Value(), so Value()
  // has to be called before either says anything about the new text.
  EXPECT_FALSE(e.Error()) << "no read yet";
  EXPECT_EQ(e.Value(), 0);
  EXPECT_TRUE(e.Error()) << "without UseVar the bracket fails";
  EXPECT_EQ(e.GetError(), " Illegal or missing parenthese");
  // The editor is given the address of a local grid, so the grid must stay alive for each Value()
  // that reads it. UseVar has to be set as well.
  e.VarGrid = &grid;
  e.UseVar = true;
  EXPECT_EQ(e.Value(), 200);
  EXPECT_FALSE(e.Error());
  EXPECT_EQ(e.GetError(), " No error ");
  EXPECT_EQ(e.Exp(), "100*2");
  // Rows are applied in order: row 2 turns [dias] into [Extra], and row 3 then turns that into
  // 1.5. The reverse order of rows would leave [Extra] standing. Letter case is ignored in names,
  // but "[ sueldo]" matches none, stays in the text and makes the read fail.
  e.Text = "[dias]*[SUELDO]+[ sueldo]";
  EXPECT_EQ(e.Value(), 0) << "a blank inside the brackets counts";
  EXPECT_EQ(e.Exp(), "1.5*100+[ SUELDO]");
  e.Text = "[dias]*[SUELDO]";
  EXPECT_EQ(e.Value(), 150);
  // A grid of two columns is not read.
  TStringGrid narrow(2, 3);
  narrow.SetColCount(2);
  e.VarGrid = &narrow;
  // There is no column 2 to take a text from, so both names stay in brackets and the read ends
  // with the bracket error.
  EXPECT_EQ(e.Value(), 0);
  EXPECT_EQ(e.GetError(), " Illegal or missing parenthese");
  // A row with an empty name ends the list.
  TStringGrid gap(3, 4);
  // Row 2 is left blank on purpose. [A] is replaced from row 1, but "b" in row 3 lies behind the
  // gap, so [B] remains and the value is 0.
  gap.SetCell(1, 1, "a");
  gap.SetCell(2, 1, "1");
  gap.SetCell(1, 3, "b");
  gap.SetCell(2, 3, "2");
  e.VarGrid = &gap;
  e.Text = "[A]+[B]";
  EXPECT_EQ(e.Value(), 0);
  EXPECT_EQ(e.Exp(), "1+[B]");
}

TEST(EditExp, ACarriageReturnEndsTheText) {
  TEditExp e;
  // Only "2+3" is read, so the words after the carriage return raise no error. In the second text
  // the cut leaves "2+", which lacks an operand; the 3 behind it does not help.
  e.Text = "2+3\r*4 and anything";
  EXPECT_EQ(e.Value(), 5);
  EXPECT_FALSE(e.Error());
  e.Text = "2+\r3";
  EXPECT_EQ(e.Value(), 0);
  EXPECT_EQ(e.GetError(), " Incorrect syntax");
}

TEST(EditExp, EveryErrorText) {
  // The position in this list is the error code. The comparison is exact, so the leading blank of
  // each text, and the trailing one of the first, belong to it.
  const char* texts[] = {" No error ",
                         " Illegal character",
                         " Incorrect syntax",
                         " Illegal or missing parenthese",
                         " Incorrect real format",
                         " Illegal function",
                         " Result is undefined",
                         " Result is too large",
                         " Result is complex",
                         " Division by zero"};
  for (int c = 0; c <= 9; ++c) EXPECT_STREQ(EditExpErrorText(c), texts[c]);
}

// No text reaches the stack's end: nesting past 200 and texts past 10 000
// characters are errors.
TEST(EditExp, NestingAndLengthCaps) {
  // Repeats `open`, writes a 1 and repeats `close`: two round brackets give "((1))". With an empty
  // `close` it yields unclosed brackets or a chain of prefix functions such as "ABS ABS 1".
  auto nested = [](int n, const std::string& open, const std::string& close) {
    std::string t;
    for (int k = 0; k < n; ++k) t += open;
    t += "1";
    for (int k = 0; k < n; ++k) t += close;
    return t;
  };
  // Functions written without brackets count as nesting too: 199 of them pass and 201 fail with
  // the same code as brackets. The row of 5000 open brackets has 5001 characters, so it stays
  // under the length cap.
  ExpectCases({
      {nested(200, "(", ")"), 1, 0},
      {nested(201, "(", ")"), 0, 3},
      {nested(5000, "(", ""), 0, 3},
      {nested(199, "ABS ", ""), 1, 0},
      {nested(201, "ABS ", ""), 0, 3},
  });
  // Each step adds two characters, so the loop stops at exactly 9999 with 4999 additions, worth
  // 5000. One more "+1" makes 10001 characters and is refused. A long flat sum does not count as
  // nesting.
  std::string sum = "1";
  while (sum.size() < 9999) sum += "+1";
  ExpectCases({{sum, 5000, 0}, {sum + "+1", 0, 2}});
  std::string text(100000, '+');
  int code = -1;
  EXPECT_EQ(EvaluateExpression(text, code), 0);
  EXPECT_EQ(code, 2);
}

TEST(EditExp, SValueFormatsByTheMask) {
  TEditExp e;
  struct F {
    std::string text, mask, shown;
  } cases[] = {
      {"1500", "", "1500"},
      {"1234.56", "", "1234.56"},
      {"1/3", "", "0.333333333333333"},
      {"0.1+0.2", "", "0.3"},
      {"1E20", "", "1E20"},
      {"1.5E-7", "", "1.5E-7"},
      {"0.00001", "", "0.00001"},
      {"-2.5", "", "-2.5"},
      {"1/0", "", "0"},
      {"1234.5", "#,##0.00", "1,234.50"},
      {"1234567.891", "#,##0.00", "1,234,567.89"},
      {"0.5", "0.00", "0.50"},
      {"0.5", "#.##", ".5"},
      {"-3", "0.0;(0.0)", "(3.0)"},
      {"0", "0.0;(0.0);'cero'", "cero"},
      {"12", "'$'0", "$12"},
      {"12345", "0.00E+00", "1.23E+04"},
  };
  // An empty mask gives up to fifteen digits, which turns 0.1+0.2 into 0.3, and a failed
  // expression shows as 0. Sections split by semicolons serve positive, negative and zero values;
  // the negative one supplies its own marks, so -3 shows as (3.0) without a minus sign.
  for (const auto& c : cases) {
    e.Text = c.text;
    e.Mask = c.mask;
    EXPECT_EQ(e.SValue(), c.shown) << c.text << " / " << c.mask;
  }
}

TEST(EditExp, GeneralFormatHasFifteenDigits) {
  EXPECT_EQ(FloatToStrGeneral(0), "0");
  EXPECT_EQ(FloatToStrGeneral(2253.75), "2253.75");
  EXPECT_EQ(FloatToStrGeneral(-240.5359), "-240.5359");
  EXPECT_EQ(FloatToStrGeneral(123456789012345.0), "123456789012345");
  // Sixteen integer digits exceed the fifteen kept, so the value is rounded and written with an
  // exponent. At the small end 0.000015 is still written out, while 0.0000015 is not.
  EXPECT_EQ(FloatToStrGeneral(1234567890123456.0), "1.23456789012346E15");
  EXPECT_EQ(FloatToStrGeneral(1.0150), "1.015");
  EXPECT_EQ(FloatToStrGeneral(0.000015), "0.000015");
  EXPECT_EQ(FloatToStrGeneral(0.0000015), "1.5E-6");
}

TEST(EditExp, GeneralFormatWithFewerDigitsRoundsAndGoesScientificPastThem) {
  const struct {
    double value;
    int precision;
    const char* shown;
  } cases[] = {{12.3456, 4, "12.35"}, {1234.5678, 4, "1235"}, {12345.6, 4, "1.235E4"}, {0.5, 4, "0.5"},
               {-3.14159, 4, "-3.142"}, {9.99951, 4, "10"},     {3, 2, "3"},             {2.5, 2, "2.5"},
               {12.6, 2, "13"},         {99, 2, "99"},          {150, 2, "1.5E2"},       {0.000012345, 2, "0.000012"},
               {7, 1, "7"},             {0, 2, "0"}};
  // `precision` counts significant digits, not decimals. 12345.6 with 4 has five integer digits
  // and becomes 1.235E4, while 9.99951 rounds up to 10.00 and loses its trailing zeros.
  for (const auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.value, c.precision), c.shown) << c.value;
}

// The tree parser without names of its own reads the same grammar: the
// same values on the texts the evaluator computes.
class NoNames : public editexp::TExpNames {
 public:
  // -1 stands for a name that is not known here. SIN, SQRT and the other functions of the grammar
  // must parse all the same, so they cannot depend on Call.
  int Variable(std::string_view) const override { return -1; }
  int Call(std::string_view, bool&) const override { return -1; }
};
class NoValues : public editexp::TExpValues {
 public:
  // NoNames hands out no index, so no expected value below rests on these zeroes.
  double Variable(int) override { return 0; }
  double Call(int, double, const std::string&) override { return 0; }
};

TEST(EditExp, TheTreeComputesWhatTheEvaluatorComputes) {
  NoNames names;
  NoValues values;
  for (const auto* cases : {&kGrammar}) {
    for (const auto& c : *cases) {
      // Rows with an error code are skipped, because the tree reports bad texts and refused
      // computations in two different ways. The second loop covers the computations.
      if (c.code != 0) continue;
      editexp::TExpTree tree;
      editexp::TExpParseError error;
      // An assertion rather than an expectation: it ends the test at once, since a tree that was
      // not parsed has nothing to evaluate.
      ASSERT_TRUE(editexp::ParseExpressionTree(c.text, names, tree, error))
          << c.text << ": " << error.Cause;
      const auto out = editexp::EvaluateExpressionTree(tree, values);
      EXPECT_NEAR(out.Value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.text;
      EXPECT_EQ(out.Fault, editexp::TExpFault::None) << c.text;
    }
  }
  // Refused computations are faults of the run, not of the text.
  struct F {
    std::string text;
    editexp::TExpFault fault;
  } faults[] = {{"1/0", editexp::TExpFault::DivisionByZero},
                {"2^1000", editexp::TExpFault::TooLarge},
                {"SQRT(-1)", editexp::TExpFault::Complex},
                {"FACT(2.5)", editexp::TExpFault::Undefined},
                {"1+(2/0)*3", editexp::TExpFault::DivisionByZero}};
  // Each of these texts must parse; the fault appears only when the tree is evaluated. In
  // "1+(2/0)*3" the division sits deep in the tree and still makes the whole value 0, not 1.
  for (const auto& f : faults) {
    editexp::TExpTree tree;
    editexp::TExpParseError error;
    ASSERT_TRUE(editexp::ParseExpressionTree(f.text, names, tree, error)) << f.text;
    const auto out = editexp::EvaluateExpressionTree(tree, values);
    EXPECT_EQ(out.Value, 0) << f.text;
    EXPECT_EQ(out.Fault, f.fault) << f.text;
  }
}

}  // namespace
}  // namespace kvr
