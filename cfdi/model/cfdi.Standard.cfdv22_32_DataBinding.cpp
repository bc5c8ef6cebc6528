/*
 * Holds the write rules and the root functions behind the receipt binding. FormatAmount parses
 * text into a Decimal, rounds it twice and prints it again, working on decimal characters
 * throughout so that no binary floating point error can creep in. SetAmount stores that result and
 * SetTextUnlessEmpty stores the text untouched; both skip empty input. The root functions hand one
 * of two fixed namespace bindings to the shared XML helpers.
 */
#include "cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.h"

namespace kvr::cfdi::cfdv22_32_DataBinding {

namespace {

// The bindings are built on first use and live until the program ends, so the returned reference
// stays valid. Any namespace other than TargetNamespace22 gets the 3.x one.
const kvr::xml::TXMLRootBinding& Binding(std::string_view ns) {
  static const kvr::xml::TXMLRootBinding b22{"Comprobante", std::string(TargetNamespace22),
                                             kvr::xml::TXMLMatchRegime::Strict};
  static const kvr::xml::TXMLRootBinding b32{"Comprobante", std::string(TargetNamespace32),
                                             kvr::xml::TXMLMatchRegime::Strict};
  return ns == TargetNamespace22 ? b22 : b32;
}

// A decimal number as significant digits and the count of digits before
// the point (value = 0.digits x 10^point).
struct Decimal {
  bool Negative = false;
  std::string Digits;
  long Point = 0;
};

// Accepts an optional sign, digits with at most one point, and an optional exponent; anything left
// over, such as the comma in "1,500", makes it fail. "0.05" has one integer digit and two leading
// zeros, giving Digits "5" and Point -1.
bool ParseDecimal(std::string_view s, Decimal& d) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.Negative = s[i++] == '-';
  std::string digits;
  long intDigits = 0;
  bool any = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
      if (!point) ++intDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      // The value stops growing once it has six digits, which keeps a very long exponent from
      // overflowing.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negExp) exponent = -exponent;
  }
  if (i != s.size()) return false;
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  d.Digits = digits.substr(lead);
  d.Point = intDigits - static_cast<long>(lead) + exponent;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Point = 0;
  return true;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundToDigits(Decimal& d, long keep) {
  if (keep < 0) {
    d.Digits.clear();
    d.Point = 0;
    return;
  }
  if (static_cast<long>(d.Digits.size()) <= keep) return;
  bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    long i = keep - 1;
    for (; i >= 0; --i) {
      if (d.Digits[static_cast<std::size_t>(i)] == '9') {
        d.Digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++d.Digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    // Reached when every kept digit was 9 or none was kept: 99.995 cut to four digits becomes 0.1
    // x 10^3, that is 100.
    if (i < 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Point;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Point = 0;
}

}  // namespace

std::string FormatAmount(std::string_view text) {
  Decimal d;
  if (!ParseDecimal(text, d)) return "0.00";
  // Fifteen significant digits, then two decimals.
  RoundToDigits(d, 15);
  // Past fifteen integer digits the result switches to scientific form: "1e15" has Point 16 and
  // gives 1.00000000000000E+15.
  if (d.Point > 15) {
    std::string mant = d.Digits;
    mant.resize(15, '0');
    long e = d.Point - 1;
    std::string exp = std::to_string(e);
    if (exp.size() < 2) exp.insert(0, 2 - exp.size(), '0');
    return std::string(d.Negative ? "-" : "") + mant.substr(0, 1) + "." + mant.substr(1) + "E+" +
           exp;
  }
  // Point + 2 leading digits reach exactly to the hundredths. For 0.001 Point is -2, so no digit
  // is kept and nothing remains.
  RoundToDigits(d, d.Point + 2);
  // Tested before the sign is used, so -0.001 gives 0.00 and not -0.00.
  if (d.Digits.empty()) return "0.00";
  std::string intPart, fracPart;
  for (long i = 0; i < d.Point; ++i)
    intPart += i < static_cast<long>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(i)] : '0';
  if (intPart.empty()) intPart = "0";
  // The index starts below zero for values under 0.1: with 0.05 it runs from -1 to 0 and yields
  // "0" and then "5".
  for (long i = d.Point; i < d.Point + 2; ++i)
    fracPart += (i >= 0 && i < static_cast<long>(d.Digits.size()))
                    ? d.Digits[static_cast<std::size_t>(i)]
                    : '0';
  return std::string(d.Negative ? "-" : "") + intPart + "." + fracPart;
}

void SetTextUnlessEmpty(kvr::xml::TXMLNode& node, std::string_view name, const std::string& value) {
  if (!value.empty()) node.SetAttribute(name, value);
}

void SetAmount(kvr::xml::TXMLNode& node, std::string_view name, const std::string& value) {
  if (!value.empty()) node.SetAttribute(name, FormatAmount(value));
}

IXMLComprobante GetComprobante22(const IXMLDocument& doc) {
  return kvr::xml::BindFixedRoot<TXMLComprobante>(doc, Binding(TargetNamespace22));
}

IXMLComprobante GetComprobante32(const IXMLDocument& doc) {
  return kvr::xml::BindFixedRoot<TXMLComprobante>(doc, Binding(TargetNamespace32));
}

IXMLComprobante NewComprobante22() {
  return kvr::xml::NewFixedRoot<TXMLComprobante>(Binding(TargetNamespace22));
}

}  // namespace kvr::cfdi::cfdv22_32_DataBinding
