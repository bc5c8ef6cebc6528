// Money as the platform's currency type keeps it: ten-thousandths of a unit
// in a signed 64-bit integer. Sums and differences are exact; a double, a
// longer decimal text, a product or a quotient is rounded once to the
// ten-thousandth, halves to even (as that type rounds); an amount outside the
// range is an error (std::overflow_error), never a wrapped value. Every business amount is computed in it; a double enters
// only where a calculation is written in doubles, and leaves it at once
// through FromDouble.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvr {

// How a value is rounded to fewer decimals.
enum class TKVRRounding {
  HalfAwayFromZero,  // 0.125 -> 0.13, -0.125 -> -0.13
  HalfEven,          // 0.125 -> 0.12, 0.135 -> 0.14
  TowardZero,        // 0.129 -> 0.12
};

class TKVRMoney4 {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr TKVRMoney4() noexcept = default;
  // The ten-thousandths themselves.
  static constexpr TKVRMoney4 FromRaw(std::int64_t tenThousandths) noexcept {
    TKVRMoney4 m;
    m.FValue = tenThousandths;
    return m;
  }
  static TKVRMoney4 FromInteger(std::int64_t units);
  // The nearest ten-thousandth, halves to even; a value that is not finite
  // or out of the range raises.
  static TKVRMoney4 FromDouble(double value);
  // A decimal text as databases and users write it: blanks around, an
  // optional sign, digits with at most one "." (a leading or trailing "."
  // allowed, "1e3" not); decimals past the fourth rounded halves to even.
  // False for an empty or any other text, or a value out of range.
  static bool TryParse(std::string_view text, TKVRMoney4& out) noexcept;
  // As TryParse; raises "Error: importe no válido: <text>".
  static TKVRMoney4 Parse(std::string_view text);

  constexpr std::int64_t Raw() const noexcept { return FValue; }
  double ToDouble() const noexcept { return static_cast<double>(FValue) / kScale; }
  // Fixed decimals (0 to 4, rounded halves to even), "." as the point,
  // no thousands separator: ToString(2) of 1234.5 is "1234.50".
  std::string ToString(int decimals = 4) const;
  // The shortest exact text: "1500", "1500.5", "-0.0001" (as values are
  // bound to statements and written to the change log).
  std::string ToText() const;
  // As a display mask writes it: the decimals after the mask's "." (at
  // most four, rounded halves to even as ToString) and, when the mask holds
  // a ",", the thousands grouped with ",": "#,##0.00" of 1234567.5 is
  // "1,234,567.50", "0.0000" of 2 is "2.0000", "#,##0" of -1500.5 "-1,500".
  std::string Format(std::string_view mask) const;

  // Rounded to `decimals` (0 to 4) by `mode`.
  TKVRMoney4 RoundTo(int decimals, TKVRRounding mode = TKVRRounding::HalfEven) const;
  // this × numerator ÷ denominator, rounded once (halves to even) to
  // `decimals` (0 to 4): a rate of six decimals is ScaledBy(rate, 1000000),
  // a share of a total ScaledBy(part, whole), an amount in another
  // currency to the cent ScaledBy(rate, 1000000, 2) (one rounding, never
  // first to the ten-thousandth and then to the cent). A zero denominator
  // raises std::domain_error.
  TKVRMoney4 ScaledBy(std::int64_t numerator, std::int64_t denominator, int decimals = 4) const;
  // A price times a quantity, both of four decimals, rounded once.
  TKVRMoney4 operator*(const TKVRMoney4& quantity) const;
  TKVRMoney4 operator*(std::int64_t times) const;
  // The quotient of two amounts as an amount (a unit price from a total and
  // a quantity), rounded once; a zero divisor raises std::domain_error.
  TKVRMoney4 operator/(const TKVRMoney4& divisor) const;

  TKVRMoney4 operator+(const TKVRMoney4& other) const;
  TKVRMoney4 operator-(const TKVRMoney4& other) const;
  TKVRMoney4 operator-() const;
  TKVRMoney4& operator+=(const TKVRMoney4& other) { return *this = *this + other; }
  TKVRMoney4& operator-=(const TKVRMoney4& other) { return *this = *this - other; }
  TKVRMoney4 Abs() const { return FValue < 0 ? -*this : *this; }
  bool IsZero() const noexcept { return FValue == 0; }

  friend constexpr auto operator<=>(const TKVRMoney4&, const TKVRMoney4&) = default;

 private:
  std::int64_t FValue = 0;
};

// A decimal text as TryParse reads it, in units of 10^-decimals (0 to 9:
// a rate of six decimals in millionths), the digits past them rounded
// halves to even. False as TryParse, or for a value out of the 64-bit range.
bool TryParseScaledDecimal(std::string_view text, int decimals, std::int64_t& scaled) noexcept;

// The names the depreciation schedules were first written with.
inline TKVRMoney4 Money4FromDouble(double value) { return TKVRMoney4::FromDouble(value); }
inline double Money4ToDouble(TKVRMoney4 value) { return value.ToDouble(); }
// Rounded to the cent, halves to the even cent.
inline TKVRMoney4 Money4RoundToCent(TKVRMoney4 value) { return value.RoundTo(2, TKVRRounding::HalfEven); }

}  // namespace kvr
