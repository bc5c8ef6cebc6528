/*
 * Turns arithmetic text into numbers and numbers into text. TParser either computes a text at
 * once, for EvaluateExpression and TEditExp, or records it as a list of nodes that
 * EvaluateExpressionTree works through later with values from its caller. Both ways share the
 * arithmetic of TArith, which tests against a limit and sets flags instead of letting a double
 * overflow. TEditExp first puts the variables of a TStringGrid into its text, then evaluates it,
 * and formats the result by a mask on request.
 */
#include "core/foundation/EditExp.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "core/foundation/KVR.Utils.h"

namespace kvr {

// ---- the grid

TStringGrid::TStringGrid(int colCount, int rowCount) : FCols(colCount), FRows(rowCount) {}

// Only the counts change: cells beyond a smaller count stay stored and show again when the count
// grows back.
void TStringGrid::SetColCount(int n) { FCols = n < 0 ? 0 : n; }
void TStringGrid::SetRowCount(int n) { FRows = n < 0 ? 0 : n; }

// Reading outside the counts, or where nothing was stored, gives a shared empty text. FCells can
// be smaller than FRows by FCols, because rows and columns are created only when written.
const std::string& TStringGrid::Cell(int col, int row) const {
  static const std::string kEmpty;
  if (row < 0 || col < 0 || row >= FRows || col >= FCols) return kEmpty;
  if (static_cast<size_t>(row) >= FCells.size()) return kEmpty;
  const auto& r = FCells[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < r.size() ? r[static_cast<size_t>(col)] : kEmpty;
}

// Writing beyond the counts grows them; a negative index is ignored. A stored row is only as long
// as the highest column written in it, so rows can differ in length.
void TStringGrid::SetCell(int col, int row, std::string text) {
  if (row < 0 || col < 0) return;
  if (row >= FRows) FRows = row + 1;
  if (col >= FCols) FCols = col + 1;
  if (static_cast<size_t>(row) >= FCells.size()) FCells.resize(static_cast<size_t>(row) + 1);
  auto& r = FCells[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= r.size()) r.resize(static_cast<size_t>(col) + 1);
  r[static_cast<size_t>(col)] = std::move(text);
}

namespace editexp {
namespace {

// The largest magnitude the arithmetic steps aim to allow, far below what a double holds, so a
// result can be tested before it overflows.
constexpr double kLimit = 1E37;
constexpr double kPi = 3.141592653589793;
constexpr int kEnd = 13;  // the end mark: past the text, or a carriage return in it

// The function table; its order decides the match (longer names first
// where one begins another).
const char* const kFunctions[] = {"PI",   "ABS",  "SQRT", "SQR",  "LNG",  "LOG",  "EXP", "FACT",
                                  "SINH", "COSH", "TANH", "SECH", "CSCH", "COTH", "SIN", "COS",
                                  "TAN",  "SEC",  "CSC",  "COT",  "ASIN", "ACOS", "ATAN"};
// A function's position in the table is its number: TArith::Function switches on it and tree nodes
// store it. A name inserted in the middle means renumbering the cases.
constexpr int kFunctionCount = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return c >= 'A' && c <= 'Z'; }
bool IsOpen(int c) { return c == '(' || c == '[' || c == '{'; }
bool IsClose(int c) { return c == ')' || c == ']' || c == '}'; }
// Lower-case letters are not listed because the text is upper-cased first. A comma is not either,
// so "2,5" has an illegal character.
bool IsLegal(int c) {
  return IsLetter(c) || IsDigit(c) || IsOpen(c) || IsClose(c) || c == '*' || c == '+' || c == '-' ||
         c == '/' || c == '^' || c == kEnd || c == ' ' || c == '!' || c == '.';
}

// Changes only the bytes a to z, so multi-byte UTF-8 characters survive and byte offsets stay
// those of the input.
std::string UpperAZ(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The four conditions of one computation, with the tests of the 1E37
// limits; a failing test gives 0.
struct TArith {
  // A flag, once raised, is never lowered again, so several steps can run before one look at the
  // end.
  bool Defined = true, TooLarge = false, Complex = false, DivZero = false;

  bool Any() const { return !Defined || TooLarge || Complex || DivZero; }
  // The flags' code, the last one set winning in this order.
  int Code() const {
    int code = 0;
    if (!Defined) code = 6;
    if (TooLarge) code = 7;
    if (Complex) code = 8;
    if (DivZero) code = 9;
    return code;
  }
  TExpFault Fault() const {
    switch (Code()) {
      case 6:
        return TExpFault::Undefined;
      case 7:
        return TExpFault::TooLarge;
      case 8:
        return TExpFault::Complex;
      case 9:
        return TExpFault::DivisionByZero;
    }
    return TExpFault::None;
  }

  // The test comes before the sum. With a = 9E36 and b = 2E36 the limit less b is 8E36; a is above
  // it, so the sum of 1.1E37 is refused.
  double Add(double a, double b) {
    if ((b > 0 && a > kLimit - b) || (b <= 0 && a < -kLimit - b)) return Large();
    return a + b;
  }
  double Sub(double a, double b) {
    if ((b < 0 && a > b + kLimit) || (b >= 0 && a < b - kLimit)) return Large();
    return a - b;
  }
  // With |a| at most 1 the product cannot exceed |b|; the first condition also keeps the division
  // by |a| away from zero.
  double Mul(double a, double b) {
    if (std::fabs(a) > 1 && std::fabs(b) > kLimit / std::fabs(a)) return Large();
    return a * b;
  }
  // The quotient is tested as |a| times |1/b|: for 1E20 / 1E-20, 1E20 stands against a bound of
  // 1E17 and the result is too large.
  double Div(double a, double b) {
    if (b == 0) {
      DivZero = true;
      return 0;
    }
    if (std::fabs(a) > 1 && std::fabs(1 / b) > kLimit / std::fabs(a)) return Large();
    return a / b;
  }
  // Works through the logarithm of |a| and puts the sign back afterwards: (-2)^3 gives exp(3 ln 2)
  // = 8, and the odd exponent makes it -8. A negative base with a fractional exponent has no real
  // result and sets the complex flag.
  double Pow(double a, double b) {
    if (a == 0 || (a < 0 && b != std::trunc(b))) {
      Complex = true;
      return 0;
    }
    const double l = std::log(std::fabs(a));
    const double lb = Mul(l, b);
    // Mul returns 0 when it refuses, and that 0 would otherwise go on as exp(0) = 1.
    if (TooLarge) return 0;
    // exp(85) is about 8.2E36 and exp(86) already passes 1E37. Sinh and Cosh use the same bound.
    if (lb > 85) return Large();
    double r = std::exp(lb);
    if (a < 0 && std::fmod(std::trunc(std::fabs(b)), 2.0) == 1.0) r = -r;
    return r;
  }
  // Factorial of 0 to 32; a negative or fractional value is undefined, 33
  // and over too large.
  double Fact(double x) {
    if (x < 0 || x != std::trunc(x)) {
      Defined = false;
      return 0;
    }
    if (x >= 33) return Large();
    double r = 1;
    for (int k = 2; k <= static_cast<int>(x); ++k) r *= k;
    return r;
  }
  double Sinh(double x) {
    if (std::fabs(x) > 85) return Large();
    return (std::exp(x) - std::exp(-x)) / 2;
  }
  double Cosh(double x) {
    if (std::fabs(x) > 85) return Large();
    return (std::exp(x) + std::exp(-x)) / 2;
  }
  // Quotients go through Div, so a zero divisor raises a flag instead of giving infinity: COT(0)
  // divides cos 0 by sin 0 and reports a division by zero. PI has no argument and ignores x.
  double Function(int row, double x) {
    switch (row) {
      case 0:
        return kPi;
      case 1:
        return std::fabs(x);
      case 2:
        if (x < 0) return Cplx();
        return std::sqrt(x);
      case 3:
        if (x >= 1E19) return Large();
        return x * x;
      case 4:
      case 5:
        if (x < 0) return Cplx();
        // The logarithm runs to minus infinity at 0, which is reported as too large and not as
        // complex.
        if (x == 0) return Large();
        return row == 4 ? std::log(x) : std::log(x) / std::log(10.0);
      case 6:
        if (x >= 85) return Large();
        if (x <= -85) return 0;
        return std::exp(x);
      case 7:
        return Fact(x);
      case 8:
        return Sinh(x);
      case 9:
        return Cosh(x);
      case 10: {
        const double s = Sinh(x), c = Cosh(x);
        return Div(s, c);
      }
      case 11:
        return Div(1, Cosh(x));
      case 12:
        return Div(1, Sinh(x));
      case 13: {
        const double c = Cosh(x), s = Sinh(x);
        return Div(c, s);
      }
      case 14:
        return std::sin(x);
      case 15:
        return std::cos(x);
      case 16:
        return Div(std::sin(x), std::cos(x));
      case 17:
        return Div(1, std::cos(x));
      case 18:
        return Div(1, std::sin(x));
      case 19:
        return Div(std::cos(x), std::sin(x));
      case 20:
        if (std::fabs(x) > 1) return Cplx();
        // At 1 and -1 the arctangent form below would divide by zero; the sign of x times pi/2 is
        // the answer there.
        if (std::fabs(x) == 1) return x / std::fabs(x) * kPi / 2;
        return std::atan(x / std::sqrt(1 - x * x));
      case 21:
        if (std::fabs(x) > 1) return Cplx();
        if (x == 0) return kPi / 2;
        if (x == 1) return 0;
        if (x == -1) return kPi;
        // For a negative x the arctangent is a negative angle, and adding pi moves it into the arc
        // cosine's range: -0.5 gives -pi/3 + pi = 2pi/3.
        return std::atan(std::sqrt(1 - x * x) / x) + (x < 0 ? kPi : 0);
      case 22:
        return std::atan(x);
    }
    return 0;
  }

 private:
  double Large() {
    TooLarge = true;
    return 0;
  }
  double Cplx() {
    Complex = true;
    return 0;
  }
};

// A number text as the grammar reads it (blanks already removed): digits
// with at most one point and an optional exponent; false for anything else
// or a value no double holds.
bool ReadNumber(const std::string& t, double& out) {
  size_t k = 0, digits = 0;
  while (k < t.size() && IsDigit(t[k])) ++k, ++digits;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && IsDigit(t[k])) ++k, ++digits;
  }
  // Digits on both sides of the point are counted together, so only a text without any, such as a
  // lone point, is refused here.
  if (digits == 0) return false;
  if (k < t.size() && t[k] == 'E') {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    size_t exp = 0;
    while (k < t.size() && IsDigit(t[k])) ++k, ++exp;
    if (exp == 0) return false;
  }
  if (k != t.size()) return false;
  std::string text = t;
  // from_chars reads no leading point nor a trailing one before an exponent.
  if (text[0] == '.') text.insert(text.begin(), '0');
  // from_chars ignores the locale, so the point is the decimal sign everywhere. A value beyond a
  // double, such as 1E999, comes back with an error code and is refused.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

// One recursive descent for both uses. Without names it computes as it
// reads (the evaluator: a failure stops every step, the flags count, error
// codes are overwritten as the grammar says); with names it builds the tree
// and keeps the first error with its position and cause.
class TParser {
 public:
  // `v` is used when computing; `node`, an index into the tree or -1 for none, when building.
  // Neither tells of a failure; Stop() does.
  struct R {
    double v = 0;
    int node = -1;
  };

  TParser(std::string_view text, const TExpNames* names, TExpTree* tree)
      : FS(UpperAZ(text)), FNames(names), FTree(tree) {
    // Level 0, the text outside all brackets, needs its argument flag before the first number is
    // read.
    FArgFlag.push_back(false);
  }

  // The evaluator.
  double Evaluate(int& code) {
    if (Utf8Length(FS) > kMaxLength) {
      code = 2;
      return 0;
    }
    ReadChar();
    R r = Expression();
    // Text left over after a complete expression, such as the bracket in "2)", is a syntax error.
    if (FErr == 0 && !FA.Any() && FCh != kEnd) FErr = 2;
    // An arithmetic flag outranks the grammar's code: in "(1/0)" the bracket reports 3 on seeing
    // the failure, and the flag turns that into 9.
    if (const int f = FA.Code()) FErr = f;
    code = FErr;
    return FErr ? 0 : r.v;
  }

  // The tree.
  bool Parse(TExpParseError& error) {
    const size_t chars = Utf8Length(FS);
    if (chars > kMaxLength) {
      SetError(2, FS.size(), "la fórmula pasa de 10 000 caracteres");
      // SetError has counted to the end of the text; the position is moved to the first character
      // over the limit.
      FPos = static_cast<int>(kMaxLength) + 1;
      error = {FErr, FPos, FCause};
      return false;
    }
    bool blank = true;
    for (char c : FS)
      if (c != ' ') blank = false;
    // A blank text is a valid formula without nodes, for which EvaluateExpressionTree returns its
    // default outcome.
    if (blank) return true;
    ReadChar();
    Expression();
    // Expression stops where nothing more fits, and what stands there picks the message: "2)" has
    // a closing bracket without an opening one, "2!!" has one ! too many.
    if (FErr == 0 && FCh != kEnd) {
      if (IsClose(FCh))
        SetError(
            2, FI,
            "paréntesis de cierre «" + std::string(1, static_cast<char>(FCh)) + "» sin apertura");
      else if (FCh == '!')
        SetError(2, FI, "«!» de más");
      else
        SetError(2, FI, "sobra el texto desde «" + Glyph(FI) + "»");
    }
    if (FErr) {
      error = {FErr, FPos, FCause};
      // Nodes pushed before the error are dropped, so a failed parse leaves no half-built tree.
      FTree->Nodes.clear();
      return false;
    }
    return true;
  }

 private:
  bool Eager() const { return FNames == nullptr; }
  bool Stop() const { return FErr != 0 || FA.Any(); }

  // The character at byte `i` as the users see it.
  std::string Glyph(size_t i) const {
    if (i >= FS.size()) return "";
    const unsigned char c = static_cast<unsigned char>(FS[i]);
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    // The lead byte gives the length of the UTF-8 sequence, and the bytes after it must begin with
    // the bits 10. A broken sequence gives an empty text, which Illegal then reports as a byte
    // number.
    size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > FS.size()) return "";
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(FS[i + k]) & 0xC0) != 0x80) return "";
    return FS.substr(i, n);
  }

  void SetError(int code, size_t at, std::string cause) {
    if (Eager()) {
      FErr = code;
      return;
    }
    if (FErr) return;
    FErr = code;
    // Positions count characters from 1, not bytes: in "éé," the comma has byte offset 4, two
    // characters come before it, and its position is 3.
    FPos = static_cast<int>(
               Utf8Length(std::string_view(FS).substr(0, at < FS.size() ? at : FS.size()))) +
           1;
    FCause = std::move(cause);
  }

  void Illegal(size_t at) {
    if (Eager()) {
      FErr = 1;
      return;
    }
    const unsigned char c = static_cast<unsigned char>(FS[at]);
    std::string cause;
    if (c == 0)
      cause = "carácter nulo (código 0)";
    else if (c == '\r' || c == '\n')
      cause = "salto de línea (código " + std::to_string(c) + ")";
    else if (c < 32 || c == 127)
      cause = "carácter de control (código " + std::to_string(c) + ")";
    else if (const std::string g = Glyph(at); !g.empty())
      cause = "carácter no permitido «" + g + "»" +
              (c == ',' ? " (el separador decimal es el punto)" : "");
    else
      cause = "texto que no es UTF-8 (byte " + std::to_string(c) + ")";
    SetError(1, at, std::move(cause));
  }

  // Moves to the next character that is not a blank and leaves its index in FI. Blanks separate
  // nothing, not even digits: "1 000" reads as 1000. At the end FI stays at the text's size
  // however often this is called.
  void ReadChar() {
    do {
      ++FI;
      if (FI >= FS.size()) {
        FI = FS.size();
        FCh = kEnd;
        return;
      }
      FCh = static_cast<unsigned char>(FS[FI]);
      // The formulas' texts end only at their end: a carriage return there
      // is a character the grammar refuses.
      if (!Eager() && FCh == kEnd) {
        Illegal(FI);
        FCh = 0;
        return;
      }
      if (!IsLegal(FCh)) {
        Illegal(FI);
        if (!Eager()) return;
      }
    } while (FCh == ' ');
  }

  R Leaf(double v) {
    R r;
    r.v = v;
    if (!Eager()) {
      TExpNode n;
      n.Op = TExpOp::Number;
      n.Value = v;
      r.node = Push(std::move(n));
    }
    return r;
  }
  // Operands are pushed before the operation that uses them, so a child's index is lower than its
  // parent's and the root is the last node. EvaluateExpressionTree relies on this order.
  int Push(TExpNode n) {
    FTree->Nodes.push_back(std::move(n));
    return static_cast<int>(FTree->Nodes.size()) - 1;
  }
  R Unary(TExpOp op, const R& a, int id = 0) {
    R r;
    // After a failure the operand may have no node, so none is built on it.
    if (Stop()) return r;
    if (Eager()) {
      switch (op) {
        case TExpOp::Negate:
          r.v = -a.v;
          break;
        case TExpOp::Factorial:
          r.v = FA.Fact(a.v);
          break;
        case TExpOp::Function:
          r.v = FA.Function(id, a.v);
          break;
        default:
          break;
      }
      return r;
    }
    TExpNode n;
    n.Op = op;
    n.Left = a.node;
    n.Id = id;
    r.node = Push(std::move(n));
    return r;
  }
  R Binary(TExpOp op, const R& a, const R& b) {
    R r;
    if (Eager()) {
      // A failed operand leaves the operation undone.
      if (Stop()) return r;
      switch (op) {
        case TExpOp::Add:
          r.v = FA.Add(a.v, b.v);
          break;
        case TExpOp::Subtract:
          r.v = FA.Sub(a.v, b.v);
          break;
        case TExpOp::Multiply:
          r.v = FA.Mul(a.v, b.v);
          break;
        case TExpOp::Divide:
          r.v = FA.Div(a.v, b.v);
          break;
        case TExpOp::Power:
          r.v = FA.Pow(a.v, b.v);
          break;
        default:
          break;
      }
      return r;
    }
    if (Stop()) return r;
    TExpNode n;
    n.Op = op;
    n.Left = a.node;
    n.Right = b.node;
    r.node = Push(std::move(n));
    return r;
  }

  // One ! after a number, a variable or a bracketed expression, unless a
  // function's argument is being read at this bracket level.
  R Bang(R v) {
    // In "SQR 3!" the flag leaves the ! alone while 3 is read, and Function applies it to the
    // result: 9! = 362880. In "SQR(3!)" the bracket has a level of its own, so the result is 6
    // squared, 36.
    if (!Stop() && FCh == '!' && !FArgFlag[FLevel]) {
      v = Unary(TExpOp::Factorial, v);
      ReadChar();
    }
    return v;
  }

  bool Deeper(size_t at) {
    // Brackets, function arguments and calls count one level each. The limit bounds the parser's
    // recursion, so a long run of opening brackets ends in an error instead of using up the stack.
    if (++FDepth > kMaxNesting) {
      SetError(3, at, "más de " + std::to_string(kMaxNesting) + " niveles de anidación");
      return false;
    }
    return true;
  }

  R Number() {
    const size_t start = FI;
    while (IsDigit(FCh)) ReadChar();
    if (FCh == '.') {
      ReadChar();
      while (IsDigit(FCh)) ReadChar();
    }
    size_t end = FI;
    if (FCh == 'E') {
      // An E after digits is first tried as an exponent. In "2EXP1" the X shows otherwise: reading
      // goes back to the E, the number is 2, and Term's implicit multiplication picks up EXP.
      const size_t e = FI;
      ReadChar();
      if (FCh == 'X') {
        // The E begins EXP: the number ends before it.
        FI = e - 1;
        ReadChar();
        end = e;
      } else if (IsDigit(FCh) || FCh == '+' || FCh == '-') {
        ReadChar();
        while (IsDigit(FCh)) ReadChar();
        end = FI;
      } else {
        end = FI;
        SetError(4, start, "número mal escrito «" + Compact(start, end) + "»");
      }
    }
    const std::string text = Compact(start, end);
    double v = 0;
    // The loops above only collect what looks like a number; ReadNumber decides. "2E+" has no
    // exponent digits and fails here.
    if (!ReadNumber(text, v)) {
      SetError(4, start, "número mal escrito «" + text + "»");
      v = 0;
    }
    return Bang(Leaf(v));
  }

  // The text of bytes [start, end) without blanks.
  std::string Compact(size_t start, size_t end) const {
    std::string t;
    for (size_t k = start; k < end && k < FS.size(); ++k)
      if (FS[k] != ' ') t += FS[k];
    return t;
  }

  R Bracket() {
    const size_t open = FI;
    if (!Deeper(open)) return {};
    ++FLevel;
    // The new level gets a cleared flag of its own, so a function waiting for its argument outside
    // does not hold back a ! inside the bracket.
    if (FArgFlag.size() <= static_cast<size_t>(FLevel)) FArgFlag.push_back(false);
    FArgFlag[FLevel] = false;
    ReadChar();
    R v = Expression();
    const bool failed = Stop();
    // Any closing bracket closes any opening one, so "(2]" is accepted. When computing, a failure
    // inside becomes 3 whatever it was: "(2,3)" first gets 1 for the comma and leaves here with 3.
    if (failed || !IsClose(FCh)) {
      if (Eager())
        FErr = 3;
      else
        SetError(3, FI,
                 "falta cerrar el paréntesis abierto en la posición " +
                     std::to_string(PositionOf(open)));
      --FLevel;
      --FDepth;
      return {};
    }
    ReadChar();
    // The level goes down before Bang runs, so a ! behind the bracket follows the outer level's
    // flag.
    --FLevel;
    --FDepth;
    return Bang(v);
  }

  int PositionOf(size_t at) const {
    return static_cast<int>(Utf8Length(std::string_view(FS).substr(0, at))) + 1;
  }

  // A function of the table at the current position: its name skipped,
  // then its argument, one factor; a ! after it belongs to its result, and
  // one more may follow.
  R Function(int row, size_t nameEnd) {
    const size_t at = FI;
    // ReadChar steps forward before it reads, so FI is put on the name's last letter to land on
    // the first character after it. Word and Call do the same.
    FI = nameEnd - 1;
    ReadChar();
    R v;
    if (row == 0) {
      if (Eager()) {
        v.v = kPi;
      } else {
        TExpNode n;
        n.Op = TExpOp::Function;
        n.Id = 0;
        v.node = Push(std::move(n));
      }
    } else {
      if (!Deeper(at)) return {};
      FArgFlag[FLevel] = true;
      // The argument is a single factor: "SIN 2*3" is (SIN 2)*3. A factor has no sign, so a
      // negative argument needs brackets, as in "SIN(-1)".
      R x = Factor();
      FArgFlag[FLevel] = false;
      --FDepth;
      if (Stop()) return {};
      v = Unary(TExpOp::Function, x, row);
    }
    for (int k = 0; k < 2 && !Stop() && FCh == '!'; ++k) {
      v = Unary(TExpOp::Factorial, v);
      ReadChar();
    }
    return v;
  }

  R Factor() {
    if (Stop()) return {};
    if (IsDigit(FCh) || FCh == '.') return Number();
    if (IsOpen(FCh)) return Bracket();
    if (Eager()) {
      // When computing, a name needs only to begin the remaining text, so "SIN30" is SIN applied
      // to 30. FI never passes the text's size, beyond which compare() would throw.
      for (int row = 0; row < kFunctionCount; ++row) {
        const std::string_view name = kFunctions[row];
        if (FS.compare(FI, name.size(), name) == 0) return Function(row, FI + name.size());
      }
      FErr = IsLetter(FCh) ? 5 : 2;
      return {};
    }
    if (IsLetter(FCh)) return Word();
    if (FCh == kEnd)
      SetError(2, FI, "falta un operando al final");
    else
      SetError(2, FI, "falta un operando antes de «" + Glyph(FI) + "»");
    return {};
  }

  // A whole word of the formulas: a function of the table, a variable or
  // a call of the language.
  R Word() {
    // When building, the word is taken whole with its digits: "SIN30" is one name and is not split
    // into SIN and 30.
    const size_t start = FI;
    size_t end = FI;
    while (end < FS.size() && (IsLetter(static_cast<unsigned char>(FS[end])) ||
                               IsDigit(static_cast<unsigned char>(FS[end]))))
      ++end;
    // A letter outside A to Z inside a word ("año") is the fault, not the
    // word it cuts short.
    if (end < FS.size() && static_cast<unsigned char>(FS[end]) >= 0x80) {
      Illegal(end);
      return {};
    }
    const std::string word = FS.substr(start, end - start);
    // Functions are tried before variables and calls, so a variable that bears a function's name
    // is not reached.
    for (int row = 0; row < kFunctionCount; ++row)
      if (word == kFunctions[row]) return Function(row, end);
    if (const int id = FNames->Variable(word); id >= 0) {
      FI = end - 1;
      ReadChar();
      TExpNode n;
      n.Op = TExpOp::Variable;
      n.Id = id;
      R r;
      r.node = Push(std::move(n));
      return Bang(r);
    }
    bool takesCode = false;
    if (const int id = FNames->Call(word, takesCode); id >= 0)
      return Call(id, word, end, takesCode);
    SetError(5, start, "nombre desconocido «" + word + "»");
    return {};
  }

  R Call(int id, const std::string& word, size_t end, bool takesCode) {
    FI = end - 1;
    ReadChar();
    if (Stop()) return {};
    if (!IsOpen(FCh)) {
      SetError(2, FI, "«" + word + "» lleva su argumento entre paréntesis");
      return {};
    }
    const size_t open = FI;
    if (!Deeper(open)) return {};
    TExpNode n;
    n.Op = TExpOp::Call;
    n.Id = id;
    if (takesCode) {
      // The code runs to the first closing bracket, taken as written
      // (upper case, without blanks).
      size_t k = open + 1;
      // The code is read from the bytes and not through ReadChar, which would refuse characters
      // outside the grammar. It can therefore hold a comma or an accented letter, but no closing
      // bracket.
      std::string code;
      for (; k < FS.size() && !IsClose(static_cast<unsigned char>(FS[k])); ++k) {
        const unsigned char c = static_cast<unsigned char>(FS[k]);
        if (c < 32 || c == 127) {
          Illegal(k);
          return {};
        }
        if (c != ' ') code += static_cast<char>(c);
      }
      if (k >= FS.size()) {
        SetError(3, FS.size(), "falta «)» tras el código de «" + word + "»");
        return {};
      }
      if (code.empty()) {
        SetError(2, k, "falta el código del concepto en «" + word + "»");
        return {};
      }
      n.Code = std::move(code);
      FI = k;
      ReadChar();
      --FDepth;
      R r;
      r.node = Push(std::move(n));
      return Bang(r);
    }
    ++FLevel;
    if (FArgFlag.size() <= static_cast<size_t>(FLevel)) FArgFlag.push_back(false);
    FArgFlag[FLevel] = false;
    ReadChar();
    R arg = Expression();
    if (Stop()) return {};
    if (!IsClose(FCh)) {
      SetError(3, FI,
               "falta cerrar el paréntesis de «" + word + "» abierto en la posición " +
                   std::to_string(PositionOf(open)));
      return {};
    }
    ReadChar();
    --FLevel;
    --FDepth;
    n.Left = arg.node;
    R r;
    r.node = Push(std::move(n));
    return Bang(r);
  }

  // A minus here belongs to the factor alone and binds before ^: "3*-2^2" is 3*((-2)^2) = 12. The
  // leading minus that Expression takes covers a whole term, so "-2^2" is -4.
  R SignedFactor() {
    if (Stop()) return {};
    if (FCh == '-') {
      ReadChar();
      R f = Factor();
      return Unary(TExpOp::Negate, f);
    }
    return Factor();
  }

  R Power() {
    R v = SignedFactor();
    // Powers group from the left: "2^3^2" is (2^3)^2 = 64.
    while (!Stop() && FCh == '^') {
      ReadChar();
      R b = SignedFactor();
      v = Binary(TExpOp::Power, v, b);
    }
    return v;
  }

  // Implicit multiplication ranks with * and / and runs from left to right with them: "6/2(3)" is
  // (6/2)*3 = 9.
  R Term() {
    R v = Power();
    while (!Stop()) {
      TExpOp op;
      if (FCh == '*' || FCh == '/') {
        op = FCh == '*' ? TExpOp::Multiply : TExpOp::Divide;
        ReadChar();
      } else if (IsOpen(FCh) || IsLetter(FCh) || IsDigit(FCh) || FCh == '.') {
        op = TExpOp::Multiply;  // implicit
      } else {
        break;
      }
      R b = Power();
      v = Binary(op, v, b);
    }
    return v;
  }

  // A leading sign covers the first term and no more: "-2*3+4" is -6 + 4 = -2. Further terms are
  // taken from the left, so "9-3-2" is 4.
  R Expression() {
    if (Stop()) return {};
    bool negate = false;
    if (FCh == '+' || FCh == '-') {
      negate = FCh == '-';
      ReadChar();
    }
    R v = Term();
    if (negate) v = Unary(TExpOp::Negate, v);
    while (!Stop() && (FCh == '+' || FCh == '-')) {
      const TExpOp op = FCh == '+' ? TExpOp::Add : TExpOp::Subtract;
      ReadChar();
      R b = Term();
      v = Binary(op, v, b);
    }
    return v;
  }

  std::string FS;
  const TExpNames* FNames;
  TExpTree* FTree;
  // One before the first byte: the first ReadChar adds 1, which wraps to 0 because size_t is
  // unsigned.
  size_t FI = static_cast<size_t>(-1);
  int FCh = kEnd;
  // 0 while nothing has failed, 1 to 5 from the grammar. The codes 6 to 9 come from FA and are put
  // here only at the end of Evaluate.
  int FErr = 0;
  int FPos = 0;
  std::string FCause;
  TArith FA;
  // Counts function arguments as well as brackets, while FLevel counts brackets alone and is the
  // index into FArgFlag.
  int FDepth = 0;
  int FLevel = 0;
  std::vector<bool> FArgFlag;
};

}  // namespace

bool TExpTree::Calls(int id) const {
  for (const auto& n : Nodes)
    if (n.Op == TExpOp::Call && n.Id == id) return true;
  return false;
}

bool ParseExpressionTree(std::string_view text, const TExpNames& names, TExpTree& tree,
                         TExpParseError& error) {
  // Both outputs are reset first, so nothing of an earlier parse is left in them.
  tree.Nodes.clear();
  error = {};
  TParser p(text, &names, &tree);
  return p.Parse(error);
}

const char* ExpFaultText(TExpFault fault) {
  switch (fault) {
    case TExpFault::None:
      return "";
    case TExpFault::Undefined:
      return "resultado indefinido";
    case TExpFault::TooLarge:
      return "resultado demasiado grande";
    case TExpFault::Complex:
      return "resultado complejo";
    case TExpFault::DivisionByZero:
      return "división entre cero";
  }
  return "";
}

// One forward pass is enough, since operands lie before their operations, and the last node is the
// result. The tree is not changed and can be evaluated again with other values.
TExpOutcome EvaluateExpressionTree(const TExpTree& tree, TExpValues& values) {
  TExpOutcome out;
  const size_t n = tree.Nodes.size();
  if (n == 0) return out;
  // Formulas are short: their values live on the stack.
  constexpr size_t kLocal = 64;
  double localValues[kLocal];
  char localBad[kLocal];
  std::vector<double> heapValues;
  std::vector<char> heapBad;
  double* v = localValues;
  char* bad = localBad;
  // Each node needs a value and a failure mark; above 64 nodes both arrays move to the heap.
  if (n > kLocal) {
    heapValues.resize(n);
    heapBad.resize(n);
    v = heapValues.data();
    bad = heapBad.data();
  }
  // Keeps the first failure in node order, which is the order in which the operations are carried
  // out.
  auto note = [&out](TExpFault f) {
    if (out.Fault == TExpFault::None) out.Fault = f;
  };
  for (size_t k = 0; k < n; ++k) {
    const TExpNode& node = tree.Nodes[k];
    // A missing operand (-1) becomes a huge index here, so `l` and `r` may be used only for nodes
    // that have that operand.
    const size_t l = static_cast<size_t>(node.Left), r = static_cast<size_t>(node.Right);
    const bool lbad = node.Left >= 0 && bad[l], rbad = node.Right >= 0 && bad[r];
    // Each node starts with clear flags, so a failure marks only the nodes that depend on it.
    TArith a;
    double x = 0;
    switch (node.Op) {
      case TExpOp::Number:
        x = node.Value;
        break;
      case TExpOp::Variable:
        x = values.Variable(node.Id);
        break;
      case TExpOp::Call:
        x = values.Call(node.Id, node.Left >= 0 && !lbad ? v[l] : 0.0, node.Code);
        break;
      case TExpOp::Negate:
        if (!lbad) x = -v[l];
        break;
      case TExpOp::Factorial:
        if (!lbad) x = a.Fact(v[l]);
        break;
      case TExpOp::Function:
        if (node.Left < 0)
          x = a.Function(node.Id, 0);
        else if (!lbad)
          x = a.Function(node.Id, v[l]);
        break;
      case TExpOp::Add:
      case TExpOp::Subtract:
      case TExpOp::Multiply:
      case TExpOp::Divide:
      case TExpOp::Power:
        if (lbad || rbad) break;
        switch (node.Op) {
          case TExpOp::Add:
            x = a.Add(v[l], v[r]);
            break;
          case TExpOp::Subtract:
            x = a.Sub(v[l], v[r]);
            break;
          case TExpOp::Multiply:
            x = a.Mul(v[l], v[r]);
            break;
          case TExpOp::Divide:
            x = a.Div(v[l], v[r]);
            break;
          default:
            x = a.Pow(v[l], v[r]);
            break;
        }
        break;
    }
    // A call takes a failed argument as 0; anything else fails with it.
    const bool failed = (node.Op != TExpOp::Call && (lbad || rbad)) || a.Any();
    // The fault is kept even when a call goes on from its failed argument, so an outcome can have
    // both: a call on 1/0, plus 5, gives a value together with DivisionByZero.
    if (a.Any()) note(a.Fault());
    bad[k] = failed ? 1 : 0;
    v[k] = failed ? 0 : x;
  }
  out.Value = bad[n - 1] ? 0 : v[n - 1];
  return out;
}

}  // namespace editexp

// ---- the evaluator and its control

double EvaluateExpression(std::string_view text, int& errorCode) {
  // Passing no names and no tree selects the computing mode.
  editexp::TParser p(text, nullptr, nullptr);
  return p.Evaluate(errorCode);
}

const char* EditExpErrorText(int code) {
  switch (code) {
    case 0:
      return " No error ";
    case 1:
      return " Illegal character";
    case 2:
      return " Incorrect syntax";
    case 3:
      return " Illegal or missing parenthese";
    case 4:
      return " Incorrect real format";
    case 5:
      return " Illegal function";
    case 6:
      return " Result is undefined";
    case 7:
      return " Result is too large";
    case 8:
      return " Result is complex";
    case 9:
      return " Division by zero";
  }
  return "";
}

// Column 1 holds the names and column 2 the values; row 0 is skipped. The first empty name ends
// the list, so rows after a gap are not used.
void TEditExp::ReplaceVariables(std::string& work) const {
  const TStringGrid& g = *VarGrid;
  if (g.ColCount() <= 2 || g.RowCount() <= 1) return;
  for (int row = 1; row < g.RowCount(); ++row) {
    const std::string& name = g.Cell(1, row);
    if (name.empty()) break;
    std::string key = "[";
    for (char c : name) key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    key += ']';
    const std::string& value = g.Cell(2, row);
    // The key matches without regard to the case of a to z (an inserted
    // value keeps its own case); what a replacement inserts is not searched
    // again for the same key.
    auto upper = [](char c) {
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    };
    auto findKey = [&](size_t from) {
      for (size_t at = from; at + key.size() <= work.size(); ++at) {
        size_t k = 0;
        while (k < key.size() && upper(work[at + k]) == key[k]) ++k;
        if (k == key.size()) return at;
      }
      return std::string::npos;
    };
    std::string out;
    size_t from = 0;
    for (size_t at; (at = findKey(from)) != std::string::npos; from = at + key.size()) {
      out.append(work, from, at - from);
      // The value goes in as bare text without brackets: with 2+3 for X, "[X]*2" becomes "2+3*2"
      // and gives 8. If it holds the key of a later row, that is replaced when the later row comes
      // up.
      out += value;
    }
    out.append(work, from, std::string::npos);
    work = std::move(out);
  }
}

void TEditExp::Calculate() {
  std::string work = Text;
  for (char& c : work)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // A key without a row stays in the text, and its square brackets then read as ordinary ones
  // around an unknown name: "[QTY]" ends with code 3.
  if (UseVar && VarGrid) ReplaceVariables(work);
  FExp = work;
  int code = 0;
  const double v = EvaluateExpression(work, code);
  // On failure the value is 0, and only FError tells it from a true 0.
  FError = code;
  FValue = code ? 0 : v;
}

// Value, SValue and Exp calculate afresh, so a change of Text or of the grid counts at the next
// reading.
double TEditExp::Value() {
  Calculate();
  return FValue;
}

std::string TEditExp::SValue() {
  Calculate();
  return FormatFloatMask(Mask, FValue);
}

std::string TEditExp::Exp() {
  Calculate();
  return FExp;
}

// Gives the code of the last Calculate, so after a change of Text one of Value, SValue or Exp has
// to run first.
std::string TEditExp::GetError() const { return EditExpErrorText(FError); }

// ---- number formats

std::string FloatToStrGeneral(double value) { return FloatToStrGeneral(value, 15); }

std::string FloatToStrGeneral(double value, int precision) {
  if (value == 0 || !std::isfinite(value))
    return value == 0 ? "0" : (std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF"));
  // A double keeps 15 decimal digits reliably; with 17, 0.1 would show as 0.10000000000000001.
  precision = precision < 1 ? 1 : (precision > 15 ? 15 : precision);
  // The significant digits and the exponent: [-]d.ddde[+-]XX
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const bool negative = s[0] == '-';
  const size_t first = negative ? 1 : 0;
  const size_t e = s.find('e');
  std::string digits;
  digits.reserve(15);
  digits += s[first];
  // With a precision of 1 there is no point: in "1e+15" the e follows the digit directly and
  // nothing is appended.
  if (e > first + 2) digits.append(s.substr(first + 2, e - first - 2));
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // The exponent form starts where the integer part would need more digits than the precision, and
  // below 0.00001. With 15 digits 1E15 gives "1E15" and 0.000001 gives "1E-6", while 0.00001 is
  // written out.
  if (exponent >= precision || exponent < -5) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    // 1234.5 has the digits 12345 and exponent 3, so four go before the point. 1500 has only 15
    // left after its zeros were cut and gets two zeros back.
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out = digits + std::string(intDigits - digits.size(), '0');
    } else {
      out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  }
  return negative ? "-" + out : out;
}

namespace {

// The sections of a picture, split at ";" outside quotes.
std::vector<std::string> MaskSections(std::string_view mask) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : mask) {
    if (quote) {
      if (c == quote) quote = 0;
      // The quotes stay in the section, because FormatSection needs them again to tell literals
      // from placeholders.
      out.back() += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out.back() += c;
    } else if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The digits of `v` (not negative) rounded to `decimals`, as integer and
// fraction texts.
void FixedParts(double v, int decimals, std::string& intPart, std::string& fracPart) {
  // The largest double has 309 integer digits, which leaves room for a fraction.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s(buf);
  const size_t dot = s.find('.');
  intPart = dot == std::string::npos ? s : s.substr(0, dot);
  fracPart = dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

// Scans the section once for leading literals, digit placeholders and trailing literals, then
// formats `v`, which must not be negative. "$#,##0.00" with 1234.5 has the prefix "$", grouping
// and two required decimals, and gives "$1,234.50".
std::string FormatSection(const std::string& sec, double v) {
  // The placeholders and the literals before and after them.
  std::string prefix, suffix;
  int intZeros = 0, intDigits = 0, fracZeros = 0, fracDigits = 0, expDigits = 0;
  bool point = false, thousands = false, scientific = false, expPlus = false, seen = false;
  // Set by the first literal behind the placeholders; from then on 0 and # are literals too, so
  // "0.0 (100)" ends in " (100)".
  bool after = false;
  for (size_t k = 0; k < sec.size(); ++k) {
    const char c = sec[k];
    std::string& lit = seen ? suffix : prefix;
    if (c == '"' || c == '\'') {
      const size_t close = sec.find(c, k + 1);
      const std::string text =
          sec.substr(k + 1, (close == std::string::npos ? sec.size() : close) - k - 1);
      (seen ? suffix : prefix) += text;
      if (seen) after = true;
      k = close == std::string::npos ? sec.size() : close;
      continue;
    }
    if (!after && (c == '0' || c == '#')) {
      seen = true;
      if (scientific) {
        ++expDigits;
      } else if (point) {
        if (c == '0') ++fracZeros;
        ++fracDigits;
      } else {
        if (c == '0') ++intZeros;
        ++intDigits;
      }
      continue;
    }
    if (!after && seen && !scientific && c == '.' && !point) {
      point = true;
      continue;
    }
    // A picture may begin with its point: ".00" has no integer placeholder, and 0.5 gives ".50".
    if (!after && !seen && c == '.' && !point) {
      seen = true;
      point = true;
      continue;
    }
    if (!after && seen && !scientific && c == ',') {
      // A comma anywhere behind the first integer placeholder turns on grouping by thousands; one
      // after the point is dropped.
      if (!point) thousands = true;
      continue;
    }
    if (!after && seen && !scientific && (c == 'E' || c == 'e') && k + 1 < sec.size() &&
        (sec[k + 1] == '+' || sec[k + 1] == '-')) {
      scientific = true;
      expPlus = sec[k + 1] == '+';
      ++k;
      continue;
    }
    if (seen) after = true;
    lit += c;
  }
  // A section of literals alone shows its text and no number.
  if (!seen) return prefix + suffix;
  std::string number;
  if (scientific) {
    int exponent = 0;
    double m = v;
    const int totalDigits = intDigits > 0 ? intDigits : 1;
    if (m != 0) {
      // The exponent leaves as many digits before the point as there are integer placeholders:
      // 12345 under "0.00E+00" gets exponent 4 and mantissa 1.2345, which gives "1.23E+04".
      exponent = static_cast<int>(std::floor(std::log10(m))) - (totalDigits - 1);
      m = v / std::pow(10.0, exponent);
      std::string ip, fp;
      FixedParts(m, fracDigits, ip, fp);
      // Rounding can add a digit: 99999 has the mantissa 9.9999, which rounds to 10.00, so the
      // exponent goes up to 5 and the text is "1.00E+05".
      if (static_cast<int>(ip.size()) > totalDigits) {
        ++exponent;
        m = v / std::pow(10.0, exponent);
      }
    }
    std::string ip, fp;
    FixedParts(m, fracDigits, ip, fp);
    while (static_cast<int>(fp.size()) > fracZeros && !fp.empty() && fp.back() == '0')
      fp.pop_back();
    number = ip + (fp.empty() ? "" : "." + fp);
    std::string ex = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(ex.size()) < expDigits) ex.insert(ex.begin(), '0');
    number += std::string("E") + (exponent < 0 ? "-" : (expPlus ? "+" : "")) + ex;
  } else {
    std::string ip, fp;
    FixedParts(v, fracDigits, ip, fp);
    while (static_cast<int>(fp.size()) > fracZeros && !fp.empty() && fp.back() == '0')
      fp.pop_back();
    // Without a required integer digit a zero before the point disappears: under "#.##" 0.5 gives
    // ".5", and 0 gives no number text at all.
    if (ip == "0" && intZeros == 0) ip.clear();
    while (static_cast<int>(ip.size()) < intZeros) ip.insert(ip.begin(), '0');
    if (thousands && ip.size() > 3) {
      std::string grouped;
      const size_t lead = ip.size() % 3;
      for (size_t k = 0; k < ip.size(); ++k) {
        // `k - lead` wraps round while k is below lead, so the last test is needed: for 12345 lead
        // is 2, and at k = 1 the wrapped value is divisible by 3 too. The comma comes at k = 2 and
        // gives 12,345.
        if (k && (k - lead) % 3 == 0 && k >= lead) grouped += ',';
        grouped += ip[k];
      }
      ip = grouped;
    }
    number = ip + (fp.empty() ? "" : "." + fp);
  }
  return prefix + number + suffix;
}

}  // namespace

std::string FormatFloatMask(std::string_view mask, double value) {
  if (mask.empty()) return FloatToStrGeneral(value);
  const auto sections = MaskSections(mask);
  // The third section serves an exact zero, and a missing or empty section falls back to the
  // first.
  if (value == 0 && sections.size() >= 3 && !sections[2].empty())
    return FormatSection(sections[2], 0);
  // The second section gets the amount without its sign and has to show the sign itself: -5 under
  // "0.00;(0.00)" gives "(5.00)".
  if (value < 0 && sections.size() >= 2 && !sections[1].empty())
    return FormatSection(sections[1], -value);
  const std::string text = FormatSection(sections[0], std::fabs(value));
  bool nonZero = false;
  for (char c : text)
    if (c >= '1' && c <= '9') nonZero = true;
  // The minus depends on a digit other than 0 in the text, so -0.004 under "0.00" gives "0.00" and
  // not "-0.00".
  return value < 0 && nonZero ? "-" + text : text;
}

}  // namespace kvr
