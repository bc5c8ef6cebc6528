// The expression evaluator: TEditExp takes an arithmetic text (+ - * / ^,
// postfix !, three kinds of brackets, implicit multiplication, 23 functions
// and [NAME] variables from a grid) and gives its value in doubles with an
// error code 0 to 9. The payroll formulas and the journal templates compute
// with it.
//
//   TEditExp e;
//   e.Text = "2(3)+sqrt 16";
//   double v = e.Value();            // 10; e.Error() false
//
// Its grammar is also offered as a parser that builds a tree once, for a
// language that adds its own names read as whole words (the payroll
// formulas): editexp::ParseExpressionTree and EvaluateExpressionTree. One
// tokenizer and one recursive descent serve both; nesting deeper than 200
// brackets or function arguments and texts over 10 000 characters are
// refused in both, so no text can exhaust the stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvr {

// A grid of texts, as the variables of TEditExp come: row 0 a header, then
// a name in column 1 and its value text in column 2. Cells outside the
// counts read empty; writing one grows the counts.
class TStringGrid {
 public:
  TStringGrid(int colCount = 5, int rowCount = 5);
  int ColCount() const { return FCols; }
  int RowCount() const { return FRows; }
  void SetColCount(int n);
  void SetRowCount(int n);
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);

 private:
  int FCols, FRows;
  std::vector<std::vector<std::string>> FCells;  // [row][col]
};

// The evaluator over one text: its value, 0 when `errorCode` (0 to 9) is
// not 0. It keeps no state outside the call.
double EvaluateExpression(std::string_view text, int& errorCode);

class TEditExp {
 public:
  TEditExp() = default;
  // The expression; setting it evaluates nothing.
  std::string Text;
  // The picture SValue formats with; empty: the general format.
  std::string Mask;
  // Variables substituted as [NAME] when UseVar is set; not owned.
  const TStringGrid* VarGrid = nullptr;
  bool UseVar = false;

  // Each read evaluates Text again.
  double Value();
  std::string SValue();
  // The working text of the evaluation: upper-cased, variables substituted.
  std::string Exp();
  // The outcome of the last read of Value, SValue or Exp (no evaluation).
  bool Error() const { return FError != 0; }
  std::string GetError() const;
  int ErrorCode() const { return FError; }

 private:
  void Calculate();
  void ReplaceVariables(std::string& work) const;
  int FError = 0;
  double FValue = 0;
  std::string FExp;
};

// The text of an error code, as GetError gives it (" No error ", ...).
const char* EditExpErrorText(int code);

// The general number format: the shortest text of the value with at most 15
// significant digits, "." as the decimal point, no thousands separator;
// scientific ("1E20", "1.5E-7") only below 0.00001 or from 1E15 on.
std::string FloatToStrGeneral(double value);
// The same with at most `precision` (1 to 15) significant digits, the
// value rounded to them; scientific also from 10 to the power `precision`
// on: of 1234.5678 with 4 digits "1235", of 150 with 2 "1.5E2".
std::string FloatToStrGeneral(double value, int precision);
// The value by a picture: 0 a digit always shown, # a digit shown when
// significant, "." the decimal point, "," in the integer part thousands
// separators, E+ / E- scientific, quoted text copied, up to three sections
// for positive, negative and zero values separated by ";". An empty mask
// gives FloatToStrGeneral.
std::string FormatFloatMask(std::string_view mask, double value);

namespace editexp {

inline constexpr int kMaxNesting = 200;
inline constexpr size_t kMaxLength = 10000;  // characters

enum class TExpOp : std::uint8_t {
  Number,  // Value
  Negate,  // -Left
  Add,     // Left + Right
  Subtract,
  Multiply,
  Divide,
  Power,
  Factorial,  // Left!
  Function,   // function row Id of Left (PI: no Left)
  Variable,   // the grammar's variable Id
  Call,       // the grammar's call Id of Left, or of Code
};

// Nodes are stored children first: every node's operands stand before it,
// so one pass from the first to the last computes the whole, the last node
// being the root.
struct TExpNode {
  TExpOp Op = TExpOp::Number;
  int Left = -1, Right = -1;
  int Id = 0;
  double Value = 0;
  std::string Code;  // a call that takes a code text: its code
};

struct TExpTree {
  std::vector<TExpNode> Nodes;
  bool Empty() const { return Nodes.empty(); }
  // Whether a call of this id stands anywhere in the tree.
  bool Calls(int id) const;
};

// The names a language adds to the grammar; its words are read whole
// (letters and digits), so "DP SP" is two names and "DPSP" one.
class TExpNames {
 public:
  virtual ~TExpNames() = default;
  // The variable's id, or -1.
  virtual int Variable(std::string_view word) const = 0;
  // The call's id, or -1; `takesCode` when its argument is a code text
  // read to the first closing bracket rather than an expression.
  virtual int Call(std::string_view word, bool& takesCode) const = 0;
};

// Where and why a text is no expression: the error code as the evaluator
// numbers them (1 to 5), the 1-based character position and the cause in
// the users' words.
struct TExpParseError {
  int Code = 0;
  int Position = 0;
  std::string Cause;
};

// Parses `text` once; false with `error` filled. A carriage return, a line
// feed or a tab is no blank here: it is refused as any character outside
// the grammar. An empty or blank text is an empty tree.
bool ParseExpressionTree(std::string_view text, const TExpNames& names, TExpTree& tree,
                         TExpParseError& error);

// A computation that the arithmetic refuses (the evaluator's flags).
enum class TExpFault : std::uint8_t { None, Undefined, TooLarge, Complex, DivisionByZero };
const char* ExpFaultText(TExpFault fault);  // in the users' words

class TExpValues {
 public:
  virtual ~TExpValues() = default;
  virtual double Variable(int id) = 0;
  // A call's value; `argument` is 0 when its computation failed (the
  // failure is reported as any other).
  virtual double Call(int id, double argument, const std::string& code) = 0;
};

struct TExpOutcome {
  double Value = 0;
  // The first refused computation; when it stood outside every call's
  // argument the whole value is 0.
  TExpFault Fault = TExpFault::None;
};

// Computes a tree with the evaluator's arithmetic (the 1E37 limits, the
// function rules): an empty tree is 0.
TExpOutcome EvaluateExpressionTree(const TExpTree& tree, TExpValues& values);

}  // namespace editexp

}  // namespace kvr
