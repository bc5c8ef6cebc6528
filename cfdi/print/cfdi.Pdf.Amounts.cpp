/*
 * Turns decimal text into four-decimal fixed-point amounts and writes them back as text. The
 * readers go through Decompose, which checks the whole text and reduces it to a sign, a digit
 * string and a point position; TryFromText builds the amount from these in integer arithmetic,
 * while TryDecimalText uses only the verdict and lets std::from_chars make the double. Both
 * writers share Rounded and put the sign in front themselves.
 */
#include "cfdi/print/cfdi.Pdf.Amounts.h"

#include <charconv>
#include <cstdlib>

namespace kvr::cfdi {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Sign, the digits without the point, how many of them stand before the
// point (after the exponent is applied); false when the text is no number.
bool Decompose(std::string_view s, bool& negative, std::string& digits, long& point) {
  s = Trim(s);
  size_t i = 0;
  negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  digits.clear();
  while (i < s.size() && Digit(s[i])) digits += s[i++];
  point = long(digits.size());
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && Digit(s[i])) digits += s[i++];
  }
  if (digits.empty()) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool en = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) en = s[i++] == '-';
    if (i >= s.size() || !Digit(s[i])) return false;
    long e = 0;
    while (i < s.size() && Digit(s[i])) {
      // Further exponent digits are still consumed but no longer counted, so e stays below 1000000
      // and cannot overflow.
      if (e < 100000) e = e * 10 + (s[i] - '0');
      ++i;
    }
    point += en ? -e : e;
  }
  return i == s.size();
}

// |v| rounded to `decimals` (of four) half away from zero, as digits.
std::string Rounded(std::int64_t v, int decimals, bool& negative) {
  negative = v < 0;
  unsigned long long a =
      negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  unsigned long long unit = 1;
  for (int k = decimals; k < 4; ++k) unit *= 10;
  // For -0.125 with two decimals, a is 1250 and unit 100: (1250 + 50) / 100 = 13, which the
  // padding below makes "013", split into "0" and "13".
  a = (a + unit / 2) / unit;
  std::string digits = std::to_string(a);
  const size_t d = size_t(decimals);
  if (digits.size() <= d) digits = std::string(d + 1 - digits.size(), '0') + digits;
  std::string s = digits.substr(0, digits.size() - d), frac = digits.substr(digits.size() - d);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += "." + frac;
  if (s == "0") negative = false;
  return s;
}

}  // namespace

bool TCurrency::TryFromText(std::string_view text, TCurrency& out) {
  bool negative;
  std::string digits;
  long point;
  if (!Decompose(text, negative, digits, point)) return false;
  // integer part and the first five decimals (the fifth decides the rounding)
  std::string whole, frac;
  for (long k = 0; k < long(digits.size()) || k < point; ++k) {
    char d = k < long(digits.size()) ? digits[size_t(k)] : '0';
    if (k < point) whole += d;
  }
  // The point may lie left of the first digit: "5e-2" has point -1, so frac becomes "05000" and
  // the amount 500 ten-thousandths.
  for (long k = point; k < point + 5; ++k) {
    char d = (k >= 0 && k < long(digits.size())) ? digits[size_t(k)] : '0';
    frac += d;
  }
  size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "" : whole.substr(nz);
  // Fifteen digits and four decimals make at most 19 digits, which fit the unsigned v, so the
  // comparison with INT64_MAX below is exact.
  if (whole.size() > 15) return false;  // beyond 922 337 203 685 477
  unsigned long long v = 0;
  for (char c : whole) v = v * 10 + unsigned(c - '0');
  for (int k = 0; k < 4; ++k) v = v * 10 + unsigned(frac[size_t(k)] - '0');
  if (frac[4] >= '5') ++v;
  if (v > static_cast<unsigned long long>(INT64_MAX)) return false;
  out.Value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  return true;
}

TCurrency TCurrency::FromText(std::string_view text) {
  TCurrency c;
  if (!TryFromText(text, c)) c.Value = 0;
  return c;
}

std::string TCurrency::Format0_00() const {
  bool neg;
  std::string s = Rounded(Value, 2, neg);
  return neg ? "-" + s : s;
}

std::string TCurrency::Shortest() const {
  bool neg;
  std::string s = Rounded(Value, 4, neg);
  return neg ? "-" + s : s;
}

bool TryDecimalText(std::string_view text, double& out) {
  bool negative;
  std::string digits;
  long point;
  if (!Decompose(text, negative, digits, point)) return false;
  std::string_view t = Trim(text);
  // std::from_chars accepts a leading minus but no plus. Its "inf" and "nan" forms have already
  // been refused by Decompose.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  out = v;
  return true;
}

}  // namespace kvr::cfdi
