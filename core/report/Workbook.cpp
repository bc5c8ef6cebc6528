/*
 * Formats cell values as spreadsheet text and keeps the cells, styles, sheets and names those
 * values hang on. For display, a cell's style index leads to a format id, the id to a code, and
 * the code to a parsed plan kept per thread; the sign of the value then picks the section that a
 * number, date or general formatter writes. Rows and columns are zero-based in the model and
 * one-based in A1 references and error messages. A cell outside the sheet or an unusable sheet
 * name throws; failed lookups do not.
 */
#include "core/report/Workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/foundation/KVR.TextEncoding.h"

namespace kvr::report {

namespace {

// Format codes with fixed ids, which a workbook refers to without spelling them out. Ids missing
// here, such as 23 to 36, end up as "General" in Styles::FormatCode.
const std::map<int, std::string>& BuiltinFormats() {
  static const std::map<int, std::string> m = {
      {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
      {5, "$#,##0_);($#,##0)"}, {6, "$#,##0_);[Red]($#,##0)"},
      {7, "$#,##0.00_);($#,##0.00)"}, {8, "$#,##0.00_);[Red]($#,##0.00)"},
      {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"},
      {14, "mm-dd-yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"},
      {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"},
      {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"}, {49, "@"}};
  return m;
}

// Index of x in v, appended first if no equal entry exists. Appending leaves the indexes handed
// out earlier unchanged; the search is linear.
template <class T>
int AddUnique(std::vector<T>& v, const T& x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) return int(it - v.begin());
  v.push_back(x);
  return int(v.size() - 1);
}

// Splits a format code into its ';' sections, honouring quotes, escapes and brackets.
std::vector<std::string> Sections(const std::string& code) {
  // Starts with one empty section, so even an empty code gives a section and callers may read the
  // first without a check.
  std::vector<std::string> out(1);
  bool quote = false;
  int bracket = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    char ch = code[i];
    // An escaped pair is copied whole, backslash included, because the later passes need to see
    // that the character is a literal.
    if (ch == '"') quote = !quote;
    else if (!quote && ch == '\\' && i + 1 < code.size()) { out.back() += ch; ch = code[++i]; }
    else if (!quote && ch == '[') ++bracket;
    else if (!quote && ch == ']' && bracket > 0) --bracket;
    else if (!quote && bracket == 0 && ch == ';') { out.emplace_back(); continue; }
    out.back() += ch;
  }
  return out;
}

// Removes [Red], [>100], [$-409]; keeps the symbol of [$€-x] as a literal.
std::string StripBrackets(const std::string& s, bool& elapsedHours) {
  std::string out;
  bool quote = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '"') quote = !quote;
    // Brackets inside quotes are plain text and are copied. "[h]:mm" becomes "h:mm" with
    // elapsedHours set, "[$€-x]0" becomes "€"0 with the symbol quoted, and "[Red]0" becomes "0".
    if (!quote && ch == '[') {
      size_t end = s.find(']', i);
      if (end == std::string::npos) break;
      std::string inner = s.substr(i + 1, end - i - 1);
      if (!inner.empty() && inner[0] == '$') {
        size_t dash = inner.find('-');
        // The symbol lies between '$' and the dash; in "[$-409]" it is empty, so nothing is
        // written for it.
        std::string sym = inner.substr(1, dash == std::string::npos ? std::string::npos : dash - 1);
        if (!sym.empty()) out += "\"" + sym + "\"";
      } else if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' || inner[0] == 's')) {
        elapsedHours = true;
        out += inner;
      }
      i = end;
      continue;
    }
    out += ch;
  }
  return out;
}

// Expects a section already through StripBrackets: the first letter of a "[Yellow]" would
// otherwise count as a year. Quoted text and the character after a backslash, '_' or '*' are
// skipped, as they are literals or padding.
bool HasDateTokens(const std::string& s) {
  bool quote = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '"') { quote = !quote; continue; }
    if (quote) continue;
    if (ch == '\\' || ch == '_' || ch == '*') { ++i; continue; }
    char l = char(std::tolower((unsigned char)ch));
    if (l == 'y' || l == 'd' || l == 'h' || l == 's' || l == 'm') return true;
    // An 'E' met before any date letter settles the section as a number, as in "0.00E+00".
    if (ch == 'E' || ch == 'e') return false;  // scientific
  }
  return false;
}

// Days since 1970-01-01 to a Gregorian date, in integers only. The count is moved to start on 1
// March of year 0, so that a leap day is the last day of its year, and is split into 400-year eras
// of 146097 days. For z = 0: era 4, year of era 369, day of year 306, month index 10, which gives
// 1970-01-01.
void CivilFromDays(long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Division truncates toward zero, so negative counts are shifted first to round down to their
  // era.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = long(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Month index 0 is March; 10 and 11 are January and February, which belong to the next calendar
  // year, hence the added year below.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = int(yy + (m <= 2));
}

const char* kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                         "August", "September", "October", "November", "December"};
const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Writes a date serial: whole days in the integer part, the time of day in the fraction. The
// format is read left to right, runs of a letter choosing the width or the name, and characters
// with no meaning are copied. A serial below 0 or past the year 9999 gives a row of '#'.
std::string FormatDate(double serial, const std::string& fmt, bool elapsed) {
  if (serial < 0 || serial > 2958465.999) return "########";
  long days = long(std::floor(serial));
  double frac = serial - double(days);
  long secs = std::lround(frac * 86400.0);
  // Rounding to whole seconds can reach midnight, as 0.999999 does; the day is carried so that the
  // time reads 00:00:00 and not 24:00:00. The upper limit above leaves no carry past the last day.
  if (secs >= 86400) { secs -= 86400; ++days; }
  int y = 1900;
  unsigned mo = 1, d = 0;
  if (days == 60) { y = 1900; mo = 2; d = 29; }  // the format's fictitious 29 Feb 1900
  else if (days == 0) { y = 1900; mo = 1; d = 0; }
  else {
    // serial 1 = 1900-01-01; after the fictitious leap day the offset is one less
    long unixDays = days - (days < 60 ? 25568 : 25569);  // days since 1970-01-01
    // Serial 59 becomes -25509, 1900-02-28, and serial 61 becomes -25508, 1900-03-01: the two
    // offsets close the gap left by serial 60.
    CivilFromDays(unixDays, y, mo, d);
  }
  int weekday = int(((days + 6) % 7 + 7) % 7);  // serial 1 was a Sunday (by the format's calendar)
  long hh = secs / 3600, mi = (secs / 60) % 60, ss = secs % 60;
  // Elapsed time counts the days into the hours: 1.5 under "[h]:mm" shows 36:00.
  if (elapsed) hh += days * 24;
  bool ampm = false;
  {
    // Looked for before the loop, because the hour comes ahead of its marker in the code and must
    // already know whether to use the 12-hour clock.
    std::string up;
    for (char c : fmt) up += char(std::toupper((unsigned char)c));
    ampm = up.find("AM/PM") != std::string::npos || up.find("A/P") != std::string::npos;
  }
  std::string out;
  // Tells an 'm' whether it follows an hour. Separators and literals leave it as it is, so the ':'
  // in "h:mm" does not turn the minutes into a month.
  bool lastWasHour = false;
  char buf[32];
  for (size_t i = 0; i < fmt.size();) {
    char ch = fmt[i];
    char l = char(std::tolower((unsigned char)ch));
    // Length of the run of letter c at i, ignoring case; c has to be lower case.
    auto run = [&](char c) { size_t n = 0; while (i + n < fmt.size() && std::tolower((unsigned char)fmt[i + n]) == c) ++n; return n; };
    if (ch == '"') {
      size_t end = fmt.find('"', i + 1);
      out += fmt.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? fmt.size() : end + 1;
    } else if (ch == '\\' && i + 1 < fmt.size()) { out += fmt[i + 1]; i += 2; }
    else if (ch == '_' && i + 1 < fmt.size()) { out += ' '; i += 2; }
    else if (ch == '*' && i + 1 < fmt.size()) { i += 2; }
    else if (l == 'y') {
      size_t n = run('y');
      if (n <= 2) std::snprintf(buf, sizeof buf, "%02d", y % 100); else std::snprintf(buf, sizeof buf, "%04d", y);
      out += buf; i += n; lastWasHour = false;
    } else if (l == 'd') {
      size_t n = run('d');
      if (n == 1) out += std::to_string(d);
      else if (n == 2) { std::snprintf(buf, sizeof buf, "%02u", d); out += buf; }
      else if (n == 3) out += std::string(kDays[weekday]).substr(0, 3);
      else out += kDays[weekday];
      i += n; lastWasHour = false;
    } else if (l == 'h') {
      size_t n = run('h');
      long h = hh;
      // Midnight and noon show as 12, and 13 as 1.
      if (ampm) { h = hh % 12; if (h == 0) h = 12; }
      std::snprintf(buf, sizeof buf, n >= 2 ? "%02ld" : "%ld", h);
      out += buf; i += n; lastWasHour = true;
    } else if (l == 'm') {
      size_t n = run('m');
      // minutes after an hour or before seconds, month otherwise
      bool minutes = lastWasHour;
      if (!minutes) {
        // Looks past separators to the next letter: in "mm:ss" it is an 's', so the run means
        // minutes although no hour came before.
        size_t j = i + n;
        while (j < fmt.size() && !std::isalpha((unsigned char)fmt[j])) ++j;
        if (j < fmt.size() && std::tolower((unsigned char)fmt[j]) == 's') minutes = true;
      }
      // Minutes have one or two letters; a longer run is a month name even after an hour. Five
      // letters give the month's initial.
      if (minutes && n <= 2) { std::snprintf(buf, sizeof buf, n == 2 ? "%02ld" : "%ld", mi); out += buf; }
      else if (n == 1) out += std::to_string(mo);
      else if (n == 2) { std::snprintf(buf, sizeof buf, "%02u", mo); out += buf; }
      else if (n == 3) out += std::string(kMonths[mo - 1]).substr(0, 3);
      else if (n == 5) out += kMonths[mo - 1][0];
      else out += kMonths[mo - 1];
      i += n; lastWasHour = false;
    } else if (l == 's') {
      size_t n = run('s');
      std::snprintf(buf, sizeof buf, n >= 2 ? "%02ld" : "%ld", ss);
      out += buf; i += n; lastWasHour = false;
    } else if ((ch == 'A' || ch == 'a') && (fmt.compare(i, 5, "AM/PM") == 0 || fmt.compare(i, 5, "am/pm") == 0)) {
      out += hh % 24 < 12 ? "AM" : "PM"; i += 5;
    } else if ((ch == 'A' || ch == 'a') && fmt.compare(i, 3, "A/P") == 0) {
      out += hh % 24 < 12 ? "A" : "P"; i += 3;
    } else if (ch == '.' && i + 1 < fmt.size() && fmt[i + 1] == '0') {
      i += 1; while (i < fmt.size() && fmt[i] == '0') ++i;  // fractions of a second: not shown
    } else { out += ch; ++i; }
  }
  return out;
}

// Puts a comma wherever a multiple of three digits remains: "1234567" becomes "1,234,567". Expects
// the integer digits alone, without sign or decimals.
std::string GroupThousands(const std::string& digits) {
  std::string out;
  int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// A numeric section of a format code read once: what FormatNumberSection
// does with any value.
struct NumberPlan {
  // Literals written before and after the digits, and the placeholders between them with the
  // literals taken out.
  std::string prefix, suffix, pattern;
  bool digits = false;  // false: a format of literals only
  bool percent = false;
  int thousands = 0;    // trailing commas, each dividing by 1000
  // epos is a position in pattern, dot one in its mantissa; npos means that the part is absent.
  std::size_t epos = std::string::npos, dot = std::string::npos;
  // The placeholders after the decimal point.
  std::string fp;
  bool group = false;
  // Integer digits padded to with zeros, most decimals shown, and decimals kept even when zero:
  // "0.0#" has 1, 2 and 1, so 1.5 shows as "1.5" and 1 as "1.0".
  int minInt = 0, decimals = 0, minDec = 0;
  bool plus = false;    // the exponent's sign always shown
  int expDigits = 0;
};

// Reads a section into its plan. "$#,##0.00" gives prefix "$", pattern "#,##0.00", grouping, one
// integer digit at least and two fixed decimals.
NumberPlan PlanOf(const std::string& fmt) {
  // Tokenize into literal prefix, numeric pattern and literal suffix.
  NumberPlan p;
  std::string& prefix = p.prefix;
  std::string& suffix = p.suffix;
  std::string& pattern = p.pattern;
  // The first digit placeholder divides the literals: those before it form the prefix, later ones
  // the suffix.
  bool seenDigit = false;
  std::string pendingLiteral;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char ch = fmt[i];
    std::string lit;
    bool isLit = true;
    if (ch == '"') {
      size_t end = fmt.find('"', i + 1);
      lit = fmt.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? fmt.size() : end;
    } else if (ch == '\\' && i + 1 < fmt.size()) { lit = fmt[++i]; }
    else if (ch == '_' && i + 1 < fmt.size()) { lit = " "; ++i; }
    else if (ch == '*' && i + 1 < fmt.size()) { ++i; continue; }
    else if (ch == '0' || ch == '#' || ch == '?' || ch == '.' || ch == ',' ||
             ((ch == 'E' || ch == 'e') && seenDigit) || ((ch == '+' || ch == '-') && !pattern.empty() &&
                                                          (pattern.back() == 'E' || pattern.back() == 'e'))) {
      // 'E' counts as an exponent only after a digit placeholder, and a sign only straight after
      // that 'E'; elsewhere they are literals.
      isLit = false;
    } else if (ch == '%') { p.percent = true; lit = "%"; }
    else lit = std::string(1, ch);
    if (isLit) {
      if (!seenDigit) prefix += lit; else pendingLiteral += lit;
    } else {
      // A comma ahead of the first digit placeholder can neither group nor scale, so it is
      // printed.
      if (ch == ',' && !seenDigit) { prefix += ','; continue; }
      if (seenDigit && !pendingLiteral.empty()) { suffix += pendingLiteral; pendingLiteral.clear(); }
      pattern += ch;
      if (ch == '0' || ch == '#' || ch == '?') seenDigit = true;
    }
  }
  suffix += pendingLiteral;
  p.digits = seenDigit;
  if (!seenDigit) return p;
  p.epos = pattern.find_first_of("Ee");
  std::string mant = p.epos == std::string::npos ? pattern : pattern.substr(0, p.epos);
  // trailing commas scale by thousands
  while (!mant.empty() && mant.back() == ',') { ++p.thousands; mant.pop_back(); }
  p.dot = mant.find('.');
  std::string ip = p.dot == std::string::npos ? mant : mant.substr(0, p.dot);
  p.fp = p.dot == std::string::npos ? "" : mant.substr(p.dot + 1);
  const std::string& fp = p.fp;
  p.group = ip.find(',') != std::string::npos;
  p.minInt = int(std::count(ip.begin(), ip.end(), '0'));
  p.decimals = int(std::count_if(fp.begin(), fp.end(), [](char c) { return c == '0' || c == '#' || c == '?'; }));
  // Together with the 1e300 limit in FormatNumberSection, this keeps the longest number within
  // that function's buffer.
  p.decimals = std::min(p.decimals, 30);
  p.minDec = int(std::count(fp.begin(), fp.end(), '0'));
  if (p.epos != std::string::npos) {
    std::string ep = pattern.substr(p.epos + 1);
    p.plus = !ep.empty() && ep[0] == '+';
    p.expDigits = int(std::count(ep.begin(), ep.end(), '0'));
  }
  return p;
}

// Writes v by a plan from PlanOf. Scaling comes first, then the exponent, the rounded digits,
// padding, grouping and at last the sign and literals. 0.125 under "0.0%" is scaled to 12.5 and
// shown as "12.5%".
std::string FormatNumberSection(double v, const NumberPlan& p) {
  if (!p.digits) return p.prefix + p.suffix;  // a format of literals only
  if (p.percent) v *= 100;
  for (int k = 0; k < p.thousands; ++k) v /= 1000;
  const int decimals = p.decimals;
  bool neg = v < 0;
  double a = std::fabs(v);
  std::string expo;
  if (p.epos != std::string::npos) {
    // Scales to one digit before the point: 12345 under "0.00E+00" has e = 4 and a = 1.2345, shown
    // as "1.23E+04". Zero has no logarithm and takes exponent 0.
    int e = a == 0 ? 0 : int(std::floor(std::log10(a)));
    a = a / std::pow(10.0, e);
    char t[16];
    // Rounding may bring the mantissa to 10: 9.999 with two decimals would print as "10.00E+00",
    // so it is divided again and shows as "1.00E+01".
    if (std::round(a * std::pow(10.0, decimals)) >= 10 * std::pow(10.0, decimals)) { a /= 10; ++e; }
    std::snprintf(t, sizeof t, "%0*d", std::clamp(p.expDigits, 1, 10), std::abs(e));
    expo = std::string("E") + (e < 0 ? "-" : (p.plus ? "+" : "")) + t;
  }
  char buf[400];
  // Larger values would need more digits than buf is sized for.
  if (a >= 1e300) return "#NUM!";
  // printf's "%.*f" without printf: the same correctly rounded digits, a
  // "." whatever the locale, a third of the time of a cell's formatting.
  const std::string_view s(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals).ptr - buf));
  // Views into buf, cut down below without copying; they hold only as long as buf does.
  std::string_view ints = s, decs;
  if (size_t d = s.find('.'); d != std::string_view::npos) { ints = s.substr(0, d); decs = s.substr(d + 1); }
  while (int(decs.size()) > p.minDec && !decs.empty() && decs.back() == '0') decs.remove_suffix(1);
  // With no '0' before the point a lone zero is dropped: 0.5 under "#.00" shows as ".50".
  if (ints == "0" && p.minInt == 0) ints = {};
  std::string num;
  // Padding precedes grouping so that the added zeros get commas too: 7 under "0,000" becomes
  // "0007" and then "0,007".
  if (int(ints.size()) < p.minInt) num.assign(std::size_t(p.minInt) - ints.size(), '0');
  num += ints;
  if (p.group) num = GroupThousands(num);
  if (p.dot != std::string::npos) {
    num += '.';
    num += decs;
  }
  // A negative value that rounds to nothing loses its sign: -0.001 under "0.00" shows "0.00".
  bool zero = std::all_of(num.begin(), num.end(), [](char c) { return c == '0' || c == '.' || c == ','; });
  // The minus goes before the prefix: -5 under "$0" gives "-$5". A value sent to a section for
  // negatives arrives positive, so that section supplies its own sign.
  return std::string(neg && !zero ? "-" : "") + p.prefix + num + expo + p.suffix;
}

// A format code's sections read once: how each formats its value.
struct CodePlan {
  struct Section {
    enum class Kind { General, Date, Number } kind = Kind::General;
    std::string f;  // the section without its brackets
    // The section had a bracketed time unit such as [h]; FormatDate then adds the days to the
    // hours.
    bool elapsed = false;
    // Filled for Kind::Number only.
    NumberPlan number;
  };
  std::vector<Section> sections;
};

// Classifies each section on its own, so one code may mix dates and numbers. Brackets are stripped
// first, since a colour or condition would hide "General" or pass for date letters.
CodePlan CodePlanOf(const std::string& code) {
  CodePlan plan;
  for (const std::string& sec : Sections(code)) {
    CodePlan::Section s;
    s.f = StripBrackets(sec, s.elapsed);
    if (s.f == "General" || s.f == "general" || s.f == "@") {
      s.kind = CodePlan::Section::Kind::General;
    } else if (HasDateTokens(s.f) || s.elapsed) {
      s.kind = CodePlan::Section::Kind::Date;
    } else {
      s.kind = CodePlan::Section::Kind::Number;
      s.number = PlanOf(s.f);
    }
    plan.sections.push_back(std::move(s));
  }
  return plan;
}

// The plans of the codes a thread formatted with, kept while they are few
// (a printout uses a handful, each for thousands of cells).
const CodePlan& CodePlanFor(const std::string& code) {
  // One map per thread, so no lock is needed. The returned reference lasts until a later call on
  // the same thread clears the map; FormatNumber is done with it before it returns.
  thread_local std::unordered_map<std::string, CodePlan> plans;
  auto it = plans.find(code);
  if (it != plans.end()) return it->second;
  if (plans.size() >= 256) plans.clear();
  return plans.emplace(code, CodePlanOf(code)).first->second;
}

}  // namespace

// Text of a value without a format code: about ten significant digits, trailing zeros dropped,
// with an exponent from 1e11 up and below 1e-9. 1234.5678 has four integer digits, so it is
// written with six decimals and trimmed back to "1234.5678".
std::string FormatGeneral(double v) {
  if (!std::isfinite(v)) return "#NUM!";
  if (v == 0) return "0";
  double a = std::fabs(v);
  char buf[64];
  // A whole number below the exponent's reach: its digits as they are.
  if (a < 1e11 && v == std::trunc(v))
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr);
  // Below 1 there are nine decimals, so 1e-9 is the smallest size that still shows a digit without
  // an exponent.
  if (a >= 1e11 || a < 1e-9) {
    std::snprintf(buf, sizeof buf, "%.5E", v);
    std::string s = buf;
    // 1.50000E+11 -> 1.5E+11
    size_t e = s.find('E');
    std::string m = s.substr(0, e), x = s.substr(e);
    while (m.back() == '0') m.pop_back();
    if (m.back() == '.') m.pop_back();
    if (x.size() == 5 && x[2] == '0') x.erase(2, 1);  // E+011 never happens; E+05 keep
    return m + x;
  }
  int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
  int dec = std::max(0, 10 - intDigits);
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, dec).ptr);
  // Trimmed only when there is a point: 12345678900.25 is written without decimals, and its final
  // zeros belong to the number.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// The first section alone decides, so a date code stays one whatever its sections for negatives or
// zero hold.
bool IsDateFormat(const std::string& code) {
  bool elapsed = false;
  for (auto& sec : Sections(code)) {
    if (HasDateTokens(StripBrackets(sec, elapsed))) return true;
    break;
  }
  return elapsed;
}

// Sections apply by sign, in the order positive, negative, zero; a bracketed condition such as
// [>100] plays no part in the choice.
std::string FormatNumber(double v, const std::string& code) {
  if (code.empty() || code == "General" || code == "general") return FormatGeneral(v);
  const auto& secs = CodePlanFor(code).sections;
  const CodePlan::Section* sec = nullptr;
  double val = v;
  // A lone section gets the value with its sign. With more, negatives use the second and are
  // passed as positive: -5 under "0;(0)" gives "(5)". Zero uses the third section if there is one,
  // otherwise the first.
  if (secs.size() == 1) sec = &secs[0];
  else if (v > 0 || (v == 0 && secs.size() == 2)) sec = &secs[0];
  else if (v < 0) { sec = &secs[1]; val = -v; }
  else sec = secs.size() >= 3 ? &secs[2] : &secs[0];
  switch (sec->kind) {
    case CodePlan::Section::Kind::General: return FormatGeneral(val);
    case CodePlan::Section::Kind::Date: return FormatDate(val, sec->f, sec->elapsed);
    case CodePlan::Section::Kind::Number: break;
  }
  return FormatNumberSection(val, sec->number);
}

// --- styles

std::string Styles::FormatCode(int id) const {
  // The workbook's own codes win over the built-in ones with the same id.
  if (auto it = numFmts.find(id); it != numFmts.end()) return it->second;
  if (auto it = BuiltinFormats().find(id); it != BuiltinFormats().end()) return it->second;
  return "General";
}

// Reuses the id of an equal code, built-in ones first, so that a code is stored only when it is
// new.
int Styles::AddNumFmt(const std::string& code) {
  for (auto& [id, c] : BuiltinFormats()) if (c == code) return id;
  for (auto& [id, c] : numFmts) if (c == code) return id;
  // Custom ids start at 164, above the range the file format keeps for built-in codes. A highest
  // id of 170 gives 171, one of 40 gives 164.
  int id = numFmts.empty() ? 164 : std::max(164, numFmts.rbegin()->first + 1);
  numFmts[id] = code;
  return id;
}
int Styles::AddFont(const Font& f) { return AddUnique(fonts, f); }
// Slots 0 and 1 are reserved by the file format, so the search starts at 2 and a fill that is
// neither found nor solid maps to 0. Both reserved entries have to be in the list before the first
// solid fill is added, or it would take one of their slots.
int Styles::AddFill(const Fill& f) {
  for (size_t i = 2; i < fills.size(); ++i) if (fills[i] == f) return int(i);
  if (!f.solid) return 0;
  fills.push_back(f);
  return int(fills.size() - 1);
}
int Styles::AddBorder(const Border& b) { return AddUnique(borders, b); }
int Styles::AddXf(const CellStyle& s) { return AddUnique(xfs, s); }
// An index out of range gives the default style instead of an error. The reference points into
// xfs, so do not hold it across AddXf, which may move the entries.
const CellStyle& Styles::Xf(int i) const {
  static const CellStyle def;
  return i >= 0 && size_t(i) < xfs.size() ? xfs[size_t(i)] : def;
}
// Goes from the style to its font; a bad index at either step still yields a usable font.
const Font& Styles::FontOf(int xf) const {
  static const Font def;
  int f = Xf(xf).fontId;
  return f >= 0 && size_t(f) < fonts.size() ? fonts[size_t(f)] : def;
}

// --- sheet

Cell* Sheet::Find(int r, int c) {
  // Looks without creating anything, unlike At, which adds the row and the cell when they are
  // missing.
  auto it = rows.find(r);
  if (it == rows.end()) return nullptr;
  auto jt = it->second.cells.find(c);
  return jt == it->second.cells.end() ? nullptr : &jt->second;
}
// The cast is sound because the other overload changes nothing in the sheet.
const Cell* Sheet::Find(int r, int c) const { return const_cast<Sheet*>(this)->Find(r, c); }
Cell& Sheet::At(int r, int c) {
  // Checked before the maps are touched, so a refused position leaves no empty row behind.
  if (r < 0 || r >= kMaxRows || c < 0 || c >= kMaxCols) throw WorkbookError("Cell outside the sheet: row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1));
  return rows[r].cells[c];
}
// Replaces the content, formula included. A negative style keeps the style the cell has.
void Sheet::SetNumber(int r, int c, double v, int style) {
  Cell& x = At(r, c);
  x.type = CellType::Number; x.number = v; x.text.clear(); x.formula.clear();
  if (style >= 0) x.style = style;
}
void Sheet::SetString(int r, int c, std::string v, int style) {
  Cell& x = At(r, c);
  x.type = CellType::String; x.text = std::move(v); x.formula.clear();
  if (style >= 0) x.style = style;
}
// Keeps the cell's value as the formula's stored result. SetNumber and SetString clear the
// formula, so a result has to be set before the formula, not after. One leading '=' is dropped.
void Sheet::SetFormula(int r, int c, std::string f, int style) {
  Cell& x = At(r, c);
  if (!f.empty() && f[0] == '=') f.erase(0, 1);
  x.formula = std::move(f);
  // DisplayText shows nothing for an empty cell, so a formula without a result counts as 0.
  if (x.type == CellType::Empty) { x.type = CellType::Number; x.number = 0; }
  if (style >= 0) x.style = style;
}
// Smallest range from A1 that holds the cells in use and the merges; content at C5 alone gives
// rows 0 to 4 and columns 0 to 2. A sheet with neither keeps -1 in all four bounds, which callers
// have to test for.
Range Sheet::UsedRange() const {
  Range r{-1, -1, -1, -1};
  for (auto& [ri, row] : rows) {
    for (auto& [ci, cell] : row.cells) {
      // Cells that were merely created, with no value, formula or style, do not widen the range; a
      // styled blank cell does.
      if (cell.type == CellType::Empty && cell.formula.empty() && cell.style == 0) continue;
      if (r.r1 < 0 || ri < r.r1) r.r1 = ri;
      if (ri > r.r2) r.r2 = ri;
      if (r.c1 < 0 || ci < r.c1) r.c1 = ci;
      if (ci > r.c2) r.c2 = ci;
    }
  }
  for (auto& m : merges) {
    // Without cells in use the first merge replaces the -1 bounds, which would otherwise win the
    // minimum.
    if (r.r1 < 0) r = m;
    r.r1 = std::min(r.r1, m.r1); r.c1 = std::min(r.c1, m.c1);
    r.r2 = std::max(r.r2, m.r2); r.c2 = std::max(r.c2, m.c2);
  }
  if (r.r1 > 0) r.r1 = 0;  // printing starts at A1 as the spreadsheet programs do
  if (r.c1 > 0) r.c1 = 0;
  return r;
}
double Sheet::ColWidth(int c) const {
  // Hidden columns count as width 0, whatever width is stored for them.
  if (auto h = colHidden.find(c); h != colHidden.end() && h->second) return 0;
  auto it = colWidths.find(c);
  return it == colWidths.end() ? defaultColWidth : it->second;
}

// --- workbook

Sheet& Workbook::AddSheet(const std::string& name) {
  if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
    throw WorkbookError("Invalid sheet name: \"" + name + "\"");
  // SheetIndex ignores case, so "Data" and "DATA" cannot both exist.
  if (SheetIndex(name) >= 0) throw WorkbookError("Duplicate sheet name: \"" + name + "\"");
  sheets.emplace_back();
  sheets.back().name = name;
  return sheets.back();
}
int Workbook::SheetIndex(const std::string& name) const {
  for (size_t i = 0; i < sheets.size(); ++i) {
    const auto& a = sheets[i].name;
    if (a.size() == name.size() && std::equal(a.begin(), a.end(), name.begin(), [](char x, char y) {
          return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); }))
      return int(i);
  }
  return -1;
}
const DefinedName* Workbook::FindName(const std::string& name, int sheet) const {
  auto eq = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
  };
  // A name local to the sheet hides a workbook-wide one of the same spelling; localSheet -1 marks
  // the latter.
  for (auto& n : names) if (n.localSheet == sheet && eq(n.name, name)) return &n;
  if (sheet >= 0) for (auto& n : names) if (n.localSheet == -1 && eq(n.name, name)) return &n;
  return nullptr;
}
std::optional<Range> Workbook::PrintArea(int sheet) const {
  const DefinedName* n = FindName("_xlnm.Print_Area", sheet);
  // FindName may fall back to a workbook-wide name, which does not describe this sheet's print
  // area.
  if (!n || n->localSheet != sheet) return std::nullopt;
  std::string ref = n->ref;
  ref = ref.substr(0, ref.find(','));  // first area only
  std::string sh;
  Range r;
  if (!ParseAreaRef(ref, sh, r)) return std::nullopt;
  return r;
}
// Repeated heading rows as a zero-based inclusive pair. "S!$A:$B,S!$1:$2" skips the column part,
// which starts with a letter, and gives 0 and 1.
std::optional<std::pair<int, int>> Workbook::PrintTitleRows(int sheet) const {
  const DefinedName* n = FindName("_xlnm.Print_Titles", sheet);
  if (!n || n->localSheet != sheet) return std::nullopt;
  // rows come as Sheet!$1:$2, possibly after a column part
  size_t start = 0;
  while (start <= n->ref.size()) {
    size_t comma = n->ref.find(',', start);
    std::string part = n->ref.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t bang = part.rfind('!');
    std::string a = bang == std::string::npos ? part : part.substr(bang + 1);
    a.erase(std::remove(a.begin(), a.end(), '$'), a.end());
    size_t colon = a.find(':');
    if (colon != std::string::npos && !a.empty() && std::isdigit((unsigned char)a[0])) {
      // atoi stops at the colon, so the first call reads only the first row number.
      int r1 = std::atoi(a.c_str()), r2 = std::atoi(a.c_str() + colon + 1);
      if (r1 >= 1 && r2 >= r1) return std::make_pair(r1 - 1, r2 - 1);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return std::nullopt;
}
// The text a reader sees in the cell. Only numbers pass through the format code; a formula cell
// shows its stored value, as nothing is calculated here.
std::string Workbook::DisplayText(const Sheet& s, int r, int c) const {
  const Cell* cell = s.Find(r, c);
  if (!cell) return "";
  switch (cell->type) {
    case CellType::Empty: return "";
    case CellType::String: return cell->text;
    case CellType::Error: return cell->text;
    case CellType::Boolean: return cell->number != 0 ? "TRUE" : "FALSE";
    case CellType::Number: return FormatNumber(cell->number, styles.FormatCode(styles.Xf(cell->style).numFmtId));
  }
  return "";
}

std::string ValidUtf8(const std::string& s) { return IsValidUtf8(s) ? s : Utf8ForXml(s); }

// Hands over the caller's buffer when the text is already valid, which spares a copy.
std::string ValidUtf8(std::string&& s) { return IsValidUtf8(s) ? std::move(s) : Utf8ForXml(s); }

// Checks length, continuation bytes and code point of every sequence. Stricter than UTF-8 itself:
// U+FFFE and U+FFFF are refused as well, since XML does not allow them.
bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  while (p < end) {
    // Plain ASCII eight bytes at a time.
    while (end - p >= 8) {
      // Copied with memcpy because p may be unaligned. The mask tests the top bit of all eight
      // bytes, so byte order does not matter.
      std::uint64_t w;
      std::memcpy(&w, p, sizeof w);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The lead byte's high bits give the length: 110 is two bytes, 1110 three, 11110 four. A stray
    // continuation byte gives 0 and is refused, as is a sequence cut off by the end.
    const std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || std::size_t(end - p) < n) return false;
    std::uint32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      if ((p[k] >> 6) != 2) return false;
      // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      cp = cp << 6 | (p[k] & 0x3F);
    }
    // Smallest code point that needs n bytes, indexed by n; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
        cp == 0xFFFF)
      return false;
    p += n;
  }
  return true;
}

// --- references

std::string ColumnName(int col) {
  std::string s;
  // Base 26 without a zero digit, hence the minus one at each step: column 25 is "Z" and 26 is
  // "AA".
  for (int c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
  return s;
}
std::string CellName(int row, int col) {
  // ColumnName(col) and the row's number written in one buffer: a workbook
  // names every cell it writes.
  char letters[8];
  // The letters come out last first and are then copied in reverse: row 9, column 27 gives 'B',
  // 'A' and so "AB10". An int column needs at most seven letters.
  int k = 0;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters[k++] = char('A' + (c - 1) % 26);
  char buf[32];
  int n = 0;
  while (k) buf[n++] = letters[--k];
  const auto end = std::to_chars(buf + n, buf + sizeof buf, row + 1).ptr;
  return std::string(buf, end);
}

// Accepts an optional '$' before either part: "$AB$10" gives row 9, column 27. The whole string
// has to match, and row and col are written only on success.
bool ParseCellName(const std::string& a1, int& row, int& col) {
  size_t i = 0;
  if (i < a1.size() && a1[i] == '$') ++i;
  long c = 0;
  size_t letters = 0;
  while (i < a1.size() && std::isalpha((unsigned char)a1[i])) {
    c = c * 26 + (std::toupper((unsigned char)a1[i]) - 'A' + 1);
    // Tested at every letter, as the row is at every digit, so that a long run cannot overflow.
    if (c > kMaxCols) return false;
    ++i; ++letters;
  }
  if (letters == 0) return false;
  if (i < a1.size() && a1[i] == '$') ++i;
  long r = 0;
  size_t digits = 0;
  while (i < a1.size() && std::isdigit((unsigned char)a1[i])) {
    r = r * 10 + (a1[i] - '0');
    if (r > kMaxRows) return false;
    ++i; ++digits;
  }
  if (digits == 0 || i != a1.size() || r < 1) return false;
  row = int(r - 1);
  col = int(c - 1);
  return true;
}

// Splits a reference into sheet and range; without a '!' the sheet comes back empty. sheet and
// range may already be changed when the answer is false.
bool ParseAreaRef(const std::string& ref, std::string& sheet, Range& range) {
  std::string a = ref;
  sheet.clear();
  // The last '!' is the separator, since a quoted sheet name may contain one itself.
  size_t bang = a.rfind('!');
  if (bang != std::string::npos) {
    sheet = a.substr(0, bang);
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
      sheet = sheet.substr(1, sheet.size() - 2);
      std::string un;
      // A doubled quote inside a quoted name stands for one: 'It''s' becomes It's.
      for (size_t i = 0; i < sheet.size(); ++i) { un += sheet[i]; if (sheet[i] == '\'' && i + 1 < sheet.size() && sheet[i + 1] == '\'') ++i; }
      sheet = un;
    }
    a = a.substr(bang + 1);
  }
  size_t colon = a.find(':');
  // A single cell serves as both corners.
  std::string p1 = a.substr(0, colon), p2 = colon == std::string::npos ? p1 : a.substr(colon + 1);
  if (!ParseCellName(p1, range.r1, range.c1) || !ParseCellName(p2, range.r2, range.c2)) return false;
  // Corners may come in any order; after the swaps r1 <= r2 and c1 <= c2.
  if (range.r1 > range.r2) std::swap(range.r1, range.r2);
  if (range.c1 > range.c2) std::swap(range.c1, range.c2);
  return true;
}

// The reverse of ParseAreaRef: sheet "It's" with rows 0 to 1 and columns 0 to 1 gives
// 'It''s'!$A$1:$B$2. A single cell is written without a colon, and an empty sheet name without a
// '!'.
std::string AreaRef(const std::string& sheet, const Range& r) {
  std::string q = sheet;
  bool quote = q.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos;
  if (quote) {
    std::string e;
    for (char c : q) { e += c; if (c == '\'') e += '\''; }
    q = "'" + e + "'";
  }
  std::string s = q.empty() ? "" : q + "!";
  s += "$" + ColumnName(r.c1) + "$" + std::to_string(r.r1 + 1);
  if (!(r.r1 == r.r2 && r.c1 == r.c2)) s += ":$" + ColumnName(r.c2) + "$" + std::to_string(r.r2 + 1);
  return s;
}

}  // namespace kvr::report
