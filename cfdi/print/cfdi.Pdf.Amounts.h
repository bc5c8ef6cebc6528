// Money as the printouts hold it: a fixed-point amount in ten-thousandths,
// read from the XML's decimal text without passing through a binary
// floating value, and the few ways the printouts write amounts and rates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvr::cfdi {

struct TCurrency {
  std::int64_t Value = 0;  // ten-thousandths

  // The text as a decimal number ("." as the point, optional sign, blanks
  // around it, an exponent); more than four decimals round half away from
  // zero. False for anything else, an empty text included, and for amounts
  // beyond the range of the type.
  static bool TryFromText(std::string_view text, TCurrency& out);
  // As TryFromText, with 0 for a text that is not a number.
  static TCurrency FromText(std::string_view text);
  static TCurrency FromTenThousandths(std::int64_t v) { return TCurrency{v}; }

  double AsDouble() const { return double(Value) / 10000.0; }
  TCurrency operator+(TCurrency o) const { return TCurrency{Value + o.Value}; }
  TCurrency& operator+=(TCurrency o) {
    Value += o.Value;
    return *this;
  }
  bool operator==(const TCurrency&) const = default;

  // "0.##": at most two decimals rounded half away from zero, no trailing
  // zeros, no point for whole values (66.666 -> "66.67", 0.125 -> "0.13").
  std::string Format0_00() const;
  // Shortest form with up to four decimals (0.160000 -> "0.16", 16.00 -> "16").
  std::string Shortest() const;
};

// Whether the text reads whole as a decimal number (blanks around it
// allowed); the value goes to `out`. Used where a table field takes a
// number from a text.
bool TryDecimalText(std::string_view text, double& out);

}  // namespace kvr::cfdi
