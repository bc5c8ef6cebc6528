/*
 * Evaluates workbook formulas in place by recursive descent straight over the formula text,
 * without building a syntax tree. Run asks CellValue for each formula cell; CellValue parses the
 * text and stores the result, and the parser calls CellValue again for the cells it reads, so
 * inputs are computed before their users whatever the sheet order. The shared state_ map keeps a
 * formula from running twice and detects circles. Two exceptions steer the parse: a thrown Val is
 * a spreadsheet error that becomes the value of the nearest argument or formula, while Unsupported
 * abandons the whole formula.
 */
#include "core/report/FormulaEval.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/report/FormulaRefs.h"

namespace kvr::report {

namespace {

struct Unsupported {};  // a function or construct we do not evaluate

// The kind k decides which fields count: n holds a number or a 0/1 boolean, s a text or an error
// code, sheet and area a reference. An Area stays unread until Single or Each fetches its cells,
// so each function can choose between the first cell and the whole range.
struct Val {
  enum class K { Num, Str, Bool, Err, Area } k = K::Num;
  double n = 0;
  std::string s;
  int sheet = 0;
  Range area;
  static Val Num(double v) { Val x; x.n = v; return x; }
  static Val Str(std::string v) { Val x; x.k = K::Str; x.s = std::move(v); return x; }
  static Val Bool(bool v) { Val x; x.k = K::Bool; x.n = v; return x; }
  static Val Err(std::string e) { Val x; x.k = K::Err; x.s = std::move(e); return x; }
};

class Evaluator {
 public:
  explicit Evaluator(Workbook& wb) : wb_(wb) {}

  void Run() {
    for (size_t s = 0; s < wb_.sheets.size(); ++s)
      for (auto& [r, row] : wb_.sheets[s].rows)
        for (auto& [c, cell] : row.cells)
          if (!cell.formula.empty()) CellValue(int(s), r, c);
  }

 private:
  // Returns the current value of a cell, computing its formula first if that has not been done. A
  // cell that does not exist reads as 0, which is why B1+1 gives 1 when B1 is absent.
  Val CellValue(int s, int r, int c) {
    Cell* cell = wb_.sheets[size_t(s)].Find(r, c);
    if (!cell) return Val::Num(0);
    if (!cell->formula.empty()) {
      auto key = std::make_tuple(s, r, c);
      auto st = state_.find(key);
      if (st == state_.end()) {
        // Marked 1 (in progress) before parsing, so that a reference leading back here is
        // recognised below instead of recursing without end.
        state_[key] = 1;
        try {
          // The parser holds the formula by reference, so nothing may change the formula text of
          // this cell while it is being evaluated. Store writes only type, number and text.
          Parser p{this, cell->formula, 0, s};
          Val v = p.Expr();
          p.SkipSpace();
          // Text left over after a complete expression means the syntax was not understood; the
          // half-read value must not replace the cached one.
          if (p.i != p.f.size()) throw Unsupported{};
          if (v.k == Val::K::Area) v = Single(v);
          Store(*cell, v);
        } catch (const Unsupported&) {
          // keep the cached result
        }
        // Set after an Unsupported formula too: it is not tried again, and the formulas that refer
        // to it read its cached result.
        state_[key] = 2;
      } else if (st->second == 1) {
        return Val::Err("#REF!");  // circular
      }
    }
    switch (cell->type) {
      case CellType::Number: return Val::Num(cell->number);
      case CellType::String: return Val::Str(cell->text);
      case CellType::Boolean: return Val::Bool(cell->number != 0);
      case CellType::Error: return Val::Err(cell->text);
      default: return Val::Num(0);
    }
  }

  static void Store(Cell& c, const Val& v) {
    switch (v.k) {
      // An infinite or NaN result, such as an overflowing power, is stored as the error #NUM!.
      case Val::K::Num: c.type = std::isfinite(v.n) ? CellType::Number : CellType::Error; c.number = v.n; c.text = std::isfinite(v.n) ? "" : "#NUM!"; break;
      case Val::K::Str: c.type = CellType::String; c.text = v.s; break;
      case Val::K::Bool: c.type = CellType::Boolean; c.number = v.n; c.text.clear(); break;
      default: c.type = CellType::Error; c.text = v.s; break;
    }
  }

  // Reduces an area to its top-left cell, which is what an operator or a one-value argument takes
  // from a range.
  Val Single(const Val& a) { return CellValue(a.sheet, a.area.r1, a.area.c1); }

  template <class F>
  void Each(const Val& a, F f) {
    // The second argument of f tells whether the value came from a cell. A reference to one cell
    // is an Area as well, so SUM(A1) skips a text in A1 while SUM("3") converts its literal.
    if (a.k != Val::K::Area) { f(a, false); return; }
    const Sheet& sh = wb_.sheets[size_t(a.sheet)];
    // Walks only the cells stored in the sparse maps, so a large area costs no more than its
    // content and absent cells do not count in an average.
    for (auto it = sh.rows.lower_bound(a.area.r1); it != sh.rows.end() && it->first <= a.area.r2; ++it)
      for (auto ct = it->second.cells.lower_bound(a.area.c1); ct != it->second.cells.end() && ct->first <= a.area.c2; ++ct)
        f(CellValue(a.sheet, it->first, ct->first), true);
  }

  struct Parser {
    Evaluator* ev;
    const std::string& f;
    size_t i;
    int sheet;

    void SkipSpace() { while (i < f.size() && f[i] == ' ') ++i; }
    // Consumes the token t if it comes next. Leading spaces are skipped even when the answer is
    // false, so callers can try one token after another.
    bool Eat(const char* t) {
      SkipSpace();
      size_t n = std::char_traits<char>::length(t);
      if (f.compare(i, n, t) == 0) { i += n; return true; }
      return false;
    }

    // Converts an operand to a number. An error is thrown on, an empty text counts as 0, and other
    // text must be numeric to its end: "12" gives 12, "12a" gives #VALUE!.
    double Num(const Val& v) {
      Val x = v.k == Val::K::Area ? ev->Single(v) : v;
      if (x.k == Val::K::Err) throw x;
      if (x.k == Val::K::Str) {
        if (x.s.empty()) return 0;
        char* end = nullptr;
        double d = std::strtod(x.s.c_str(), &end);
        if (*end) throw Val::Err("#VALUE!");
        return d;
      }
      return x.n;
    }
    std::string Str(const Val& v) {
      Val x = v.k == Val::K::Area ? ev->Single(v) : v;
      if (x.k == Val::K::Err) throw x;
      if (x.k == Val::K::Str) return x.s;
      if (x.k == Val::K::Bool) return x.n ? "TRUE" : "FALSE";
      return FormatGeneral(x.n);
    }
    bool Bool(const Val& v) {
      Val x = v.k == Val::K::Area ? ev->Single(v) : v;
      if (x.k == Val::K::Str) throw Val::Err("#VALUE!");
      return Num(x) != 0;
    }

    Val Expr() {
      try {
        return Compare();
      } catch (const Val& e) {
        // Since Args calls Expr for each argument, an error stays inside its argument and IFERROR
        // can receive it as a plain value.
        SkipRest();  // an error value ends this expression: go on after it
        return e;
      }
    }

    // Moves to the end of the current argument or expression.
    void SkipRest() {
      // Only a separator or ")" at depth 0 ends the skip. In IFERROR(#REF!+SUM(1,2),0) the comma
      // inside SUM is at depth 1 and is passed over; the next one stops it, ready for Args.
      int depth = 0;
      while (i < f.size()) {
        char ch = f[i];
        if (ch == '"') {
          ++i;
          while (i < f.size() && !(f[i] == '"' && (i + 1 >= f.size() || f[i + 1] != '"'))) i += f[i] == '"' ? 2 : 1;
        } else if (ch == '(') ++depth;
        else if (ch == ')') { if (depth == 0) return; --depth; }
        else if ((ch == ',' || ch == ';') && depth == 0) return;
        ++i;
      }
    }

    // Lowest level of the precedence chain: Compare, Concat, Add, Mul, Pow, Unary, Primary, each
    // calling the next for its operands and looping to group from the left.
    Val Compare() {
      Val a = Concat();
      for (;;) {
        // The two-character operators come first; otherwise "<=" would be taken as "<" and leave
        // "=" to be parsed as an operand.
        const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        const char* op = nullptr;
        for (auto o : ops) if (Eat(o)) { op = o; break; }
        if (!op) return a;
        Val b = Concat();
        Val x = a.k == Val::K::Area ? ev->Single(a) : a, y = b.k == Val::K::Area ? ev->Single(b) : b;
        if (x.k == Val::K::Err) throw x;
        if (y.k == Val::K::Err) throw y;
        int cmp;
        if (x.k == Val::K::Str || y.k == Val::K::Str) {
          // A text ranks above any number or boolean, whatever it contains; two texts compare
          // without regard to ASCII case.
          if (x.k != y.k) cmp = x.k == Val::K::Str ? 1 : -1;
          else {
            std::string p = x.s, q = y.s;
            for (auto& ch : p) ch = char(std::tolower((unsigned char)ch));
            for (auto& ch : q) ch = char(std::tolower((unsigned char)ch));
            cmp = p < q ? -1 : p > q ? 1 : 0;
          }
        } else cmp = x.n < y.n ? -1 : x.n > y.n ? 1 : 0;
        std::string o = op;
        bool r = o == "=" ? cmp == 0 : o == "<>" ? cmp != 0 : o == "<" ? cmp < 0 : o == ">" ? cmp > 0 : o == "<=" ? cmp <= 0 : cmp >= 0;
        a = Val::Bool(r);
      }
    }
    Val Concat() {
      Val a = Add();
      while (Eat("&")) a = Val::Str(Str(a) + Str(Add()));
      return a;
    }
    Val Add() {
      Val a = Mul();
      for (;;) {
        if (Eat("+")) a = Val::Num(Num(a) + Num(Mul()));
        else if (Eat("-")) a = Val::Num(Num(a) - Num(Mul()));
        else return a;
      }
    }
    Val Mul() {
      Val a = Pow();
      for (;;) {
        if (Eat("*")) a = Val::Num(Num(a) * Num(Pow()));
        else if (Eat("/")) {
          double d = Num(Pow());
          if (d == 0) throw Val::Err("#DIV/0!");
          a = Val::Num(Num(a) / d);
        } else return a;
      }
    }
    // Groups from the left and takes signed operands, so 2^3^2 is 64 and -2^2 is 4: the minus
    // belongs to the 2 before the power applies.
    Val Pow() {
      Val a = Unary();
      while (Eat("^")) a = Val::Num(std::pow(Num(a), Num(Unary())));
      return a;
    }
    Val Unary() {
      if (Eat("-")) return Val::Num(-Num(Unary()));
      if (Eat("+")) return Unary();
      Val v = Primary();
      while (Eat("%")) v = Val::Num(Num(v) / 100);
      return v;
    }

    Val Primary() {
      SkipSpace();
      if (i >= f.size()) throw Unsupported{};
      char ch = f[i];
      if (ch == '(') {
        ++i;
        Val v = Compare();
        if (!Eat(")")) throw Unsupported{};
        return v;
      }
      if (ch == '"') {
        std::string s;
        ++i;
        while (i < f.size()) {
          if (f[i] == '"') { if (i + 1 < f.size() && f[i + 1] == '"') { s += '"'; i += 2; continue; } break; }
          s += f[i++];
        }
        ++i;
        return Val::Str(s);
      }
      if (std::isdigit((unsigned char)ch) || (ch == '.' && i + 1 < f.size() && std::isdigit((unsigned char)f[i + 1]))) {
        char* end = nullptr;
        double d = std::strtod(f.c_str() + i, &end);
        size_t j = size_t(end - f.c_str());
        // The digits were the start of a row area such as 5:7, which is not evaluated.
        if (j < f.size() && f[j] == ':') throw Unsupported{};  // whole-row areas
        i = j;
        return Val::Num(d);
      }
      if (ch == '#') {
        for (const char* e : {"#REF!", "#DIV/0!", "#VALUE!", "#NAME?", "#N/A", "#NUM!", "#NULL!"})
          if (Eat(e)) throw Val::Err(e);
        throw Unsupported{};
      }
      // a reference, possibly with its sheet, or a function
      int s = sheet;
      size_t start = i;
      std::string word;
      if (ch == '\'') {
        size_t j = i + 1;
        while (j < f.size()) { if (f[j] == '\'') { if (j + 1 < f.size() && f[j + 1] == '\'') { j += 2; continue; } break; } ++j; }
        if (j + 1 >= f.size() || f[j + 1] != '!') throw Unsupported{};
        s = ev->wb_.SheetIndex(UnquoteSheet(f.substr(i, j + 1 - i)));
        if (s < 0) throw Val::Err("#REF!");
        i = j + 2;
      }
      auto readWord = [&] {
        size_t j = i;
        while (j < f.size() && (std::isalnum((unsigned char)f[j]) || f[j] == '_' || f[j] == '.' || f[j] == '$')) ++j;
        std::string w = f.substr(i, j - i);
        i = j;
        return w;
      };
      word = readWord();
      // Only a word that had no quoted prefix before it may itself be a sheet name; the cell name
      // then follows the "!".
      if (i < f.size() && f[i] == '!' && s == sheet && f[start] != '\'') {
        s = ev->wb_.SheetIndex(word);
        if (s < 0) throw Val::Err("#REF!");
        ++i;
        word = readWord();
      }
      if (word.empty()) throw Unsupported{};
      std::string plain = word;
      plain.erase(std::remove(plain.begin(), plain.end(), '$'), plain.end());
      int r1, c1;
      // A name such as LOG10 can also read as a cell, so a "(" right after it makes it a function.
      if (ParseCellName(plain, r1, c1) && !(i < f.size() && f[i] == '(')) {
        Val a;
        a.k = Val::K::Area;
        a.sheet = s;
        a.area = {r1, c1, r1, c1};
        if (i < f.size() && f[i] == ':') {
          ++i;
          std::string w2 = readWord();
          w2.erase(std::remove(w2.begin(), w2.end(), '$'), w2.end());
          int r2, c2;
          if (!ParseCellName(w2, r2, c2)) throw Unsupported{};
          // The corners may be written in any order: B3:A1 becomes A1:B3, as Each needs the lower
          // bound first.
          a.area = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
        }
        return a;
      }
      std::string up = word;
      for (auto& c : up) c = char(std::toupper((unsigned char)c));
      if (up == "TRUE" && !(i < f.size() && f[i] == '(')) return Val::Bool(true);
      if (up == "FALSE" && !(i < f.size() && f[i] == '(')) return Val::Bool(false);
      if (!Eat("(")) throw Unsupported{};  // defined names and the like
      return Call(up);
    }

    std::vector<Val> Args() {
      std::vector<Val> args;
      if (Eat(")")) return args;
      for (;;) {
        args.push_back(Expr());
        if (Eat(")")) return args;
        if (!Eat(",") && !Eat(";")) throw Unsupported{};
      }
    }

    Val Call(const std::string& fn) {
      if (fn == "IF") {
        // Both branches are parsed and evaluated before the choice, because parsing is what moves
        // i forward. An error in the branch not taken is just an unused value, but an unsupported
        // function there still abandons the formula.
        std::vector<Val> a = Args();
        if (a.size() < 2 || a.size() > 3) throw Unsupported{};
        if (a[0].k == Val::K::Err) return a[0];
        return Bool(a[0]) ? a[1] : (a.size() == 3 ? a[2] : Val::Bool(false));
      }
      if (fn == "IFERROR") {
        std::vector<Val> a = Args();
        if (a.size() != 2) throw Unsupported{};
        Val x = a[0].k == Val::K::Area ? ev->Single(a[0]) : a[0];
        return x.k == Val::K::Err ? a[1] : a[0];
      }
      std::vector<Val> a = Args();
      // Past IF and IFERROR, an error passed directly as an argument becomes the result of the
      // call.
      for (auto& v : a) if (v.k == Val::K::Err) throw v;
      auto numbers = [&](bool countText) {
        std::vector<double> out;
        size_t texts = 0;
        for (auto& v : a)
          ev->Each(v, [&](const Val& x, bool inArea) {
            if (x.k == Val::K::Err) throw x;
            // In an area only numbers count, while booleans and numeric texts written directly as
            // arguments are converted.
            if (x.k == Val::K::Num) out.push_back(x.n);
            else if (!inArea && x.k == Val::K::Bool) out.push_back(x.n);
            else if (!inArea && x.k == Val::K::Str) out.push_back(Num(x));
            else if (x.k == Val::K::Str || x.k == Val::K::Bool) ++texts;
          });
        if (countText) out.resize(out.size() + texts, 0);
        return out;
      };
      if (fn == "SUM") { double s = 0; for (double d : numbers(false)) s += d; return Val::Num(s); }
      if (fn == "MIN" || fn == "MAX") {
        auto v = numbers(false);
        if (v.empty()) return Val::Num(0);
        return Val::Num(fn == "MIN" ? *std::min_element(v.begin(), v.end()) : *std::max_element(v.begin(), v.end()));
      }
      if (fn == "AVERAGE") {
        auto v = numbers(false);
        if (v.empty()) throw Val::Err("#DIV/0!");
        double s = 0;
        for (double d : v) s += d;
        return Val::Num(s / double(v.size()));
      }
      if (fn == "COUNT") return Val::Num(double(numbers(false).size()));
      if (fn == "COUNTA") {
        double n = 0;
        for (auto& v : a) ev->Each(v, [&](const Val& x, bool inArea) { if (!(inArea && x.k == Val::K::Str && x.s.empty())) ++n; });
        return Val::Num(n);
      }
      // A wrong number of arguments keeps the cached result rather than producing an error value.
      auto need = [&](size_t lo, size_t hi) { if (a.size() < lo || a.size() > hi) throw Unsupported{}; };
      if (fn == "ROUND" || fn == "ROUNDUP" || fn == "ROUNDDOWN") {
        need(1, 2);
        double v = Num(a[0]), d = a.size() > 1 ? std::trunc(Num(a[1])) : 0, p = std::pow(10.0, d);
        double x = v * p;
        // decimal-looking halves round away from zero, as the spreadsheet programs do
        x = std::round(x * 1e9) / 1e9;
        double r = fn == "ROUND" ? std::round(x) : fn == "ROUNDUP" ? (x < 0 ? std::floor(x) : std::ceil(x)) : std::trunc(x);
        return Val::Num(r / p);
      }
      // Rounds downwards, so INT(-2.5) is -3 where ROUNDDOWN(-2.5,0) is -2.
      if (fn == "INT") { need(1, 1); return Val::Num(std::floor(Num(a[0]))); }
      if (fn == "ABS") { need(1, 1); return Val::Num(std::fabs(Num(a[0]))); }
      if (fn == "AND" || fn == "OR") {
        bool acc = fn == "AND";
        for (auto& v : a) ev->Each(v, [&](const Val& x, bool) { if (x.k != Val::K::Str) acc = fn == "AND" ? acc && Bool(x) : acc || Bool(x); });
        return Val::Bool(acc);
      }
      if (fn == "NOT") { need(1, 1); return Val::Bool(!Bool(a[0])); }
      if (fn == "CONCATENATE") { std::string s; for (auto& v : a) s += Str(v); return Val::Str(s); }
      if (fn == "LEN") {
        need(1, 1);
        std::string s = Str(a[0]);
        double n = 0;
        // Counts the bytes that are not UTF-8 continuation bytes, that is, characters and not
        // bytes: "ñ" has length 1.
        for (unsigned char ch : s) if ((ch & 0xC0) != 0x80) ++n;
        return Val::Num(n);
      }
      if (fn == "UPPER" || fn == "LOWER") {
        need(1, 1);
        std::string s = Str(a[0]);
        for (auto& ch : s) ch = char(fn == "UPPER" ? std::toupper((unsigned char)ch) : std::tolower((unsigned char)ch));
        return Val::Str(s);
      }
      if (fn == "TRIM") {
        need(1, 1);
        std::string s = Str(a[0]), out;
        // Drops a space at the start or after another space; one trailing space may remain and is
        // removed next. "  a  b " becomes "a b".
        for (char ch : s) if (!(ch == ' ' && (out.empty() || out.back() == ' '))) out += ch;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return Val::Str(out);
      }
      throw Unsupported{};
    }
  };

  Workbook& wb_;
  std::map<std::tuple<int, int, int>, int> state_;
};

}  // namespace

void RecalculateWorkbook(Workbook& wb) { Evaluator(wb).Run(); }

}  // namespace kvr::report
