/*
 * Amounts are 64-bit counts of ten-thousandths, and the arithmetic widens them to 128 bits, works
 * there and narrows the result again through Checked, which raises when it does not fit. Quotients
 * and reductions of decimals share Divide, so the rounding rule sits in one place. Text takes its
 * own path: TryParseScaledDecimal rounds while reading digits, and ToString writes the digits that
 * ToText and Format then trim or group.
 */
#include "core/foundation/KVR.Money.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kvr {
namespace {

// Products of two four-decimal amounts need more than 64 bits.
__extension__ using TInt128 = __int128;
__extension__ using TUInt128 = unsigned __int128;

// Indexed by 4 - decimals, this gives the size of one kept step in raw units: 2 decimals give 100,
// 4 give 1.
constexpr std::int64_t kPowers[] = {1, 10, 100, 1000, 10000};

// The comparison must come before the cast, which would otherwise drop the high bits unnoticed.
std::int64_t Checked(TInt128 v) {
  if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
    throw std::overflow_error("Error: importe fuera de rango");
  return static_cast<std::int64_t>(v);
}

// a ÷ b rounded to an integer by `mode` (b != 0).
TInt128 Divide(TInt128 a, TInt128 b, TKVRRounding mode) {
  // The sign moves to a, so the remainder can be compared with a positive b below.
  if (b < 0) {
    a = -a;
    b = -b;
  }
  TInt128 q = a / b, r = a % b;  // truncated toward zero
  if (r == 0 || mode == TKVRRounding::TowardZero) return q;
  const TInt128 twice = 2 * (r < 0 ? -r : r);
  // Doubling the remainder compares it with one half without fractions. 1350 by 100 gives q 13 and
  // r 50, a tie, and the odd 13 goes to 14 under HalfEven; 1250 stays at 12.
  const bool up = twice > b || (twice == b && (mode == TKVRRounding::HalfAwayFromZero || (q & 1) != 0));
  // The direction comes from a, because q may be 0 and carry no sign: -60 by 100 goes from 0 to
  // -1.
  if (up) q += a < 0 ? -1 : 1;
  return q;
}

// Keeps 4 - decimals inside kPowers, so it has to run before the table is indexed.
void CheckDecimals(int decimals) {
  if (decimals < 0 || decimals > 4) throw std::invalid_argument("Error: decimales no válidos");
}

}  // namespace

TKVRMoney4 TKVRMoney4::FromInteger(std::int64_t units) {
  return FromRaw(Checked(static_cast<TInt128>(units) * kScale));
}

TKVRMoney4 TKVRMoney4::FromDouble(double value) {
  const double scaled = value * static_cast<double>(kScale);
  // 2^63 is the first double past the range; it and anything beyond raise.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
    throw std::overflow_error("Error: importe fuera de rango");
  // The default rounding mode of the processor: to the nearest, ties to even.
  return FromRaw(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

bool TryParseScaledDecimal(std::string_view text, int decimals, std::int64_t& scaled) noexcept {
  // At most nine decimals keep units * scale far inside 128 bits.
  if (decimals < 0 || decimals > 9) return false;
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  if (b == e) return false;
  bool negative = false;
  if (text[b] == '+' || text[b] == '-') negative = text[b++] == '-';
  TInt128 units = 0, fraction = 0;
  int fractionDigits = 0, digits = 0;
  bool point = false;
  int next = -1;         // the first decimal past the kept ones, which decides the rounding
  bool beyond = false;   // a digit other than 0 after it
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    ++digits;
    if (!point) {
      units = units * 10 + (c - '0');
      // Checked at each digit, so even a very long text cannot overflow the 128-bit sum.
      if (units > TInt128(std::numeric_limits<std::int64_t>::max())) return false;
    } else if (fractionDigits < decimals) {
      fraction = fraction * 10 + (c - '0');
      // From here fractionDigits also counts the dropped digits. For "0.000050001" with 4
      // decimals, next is 5 and the last 1 sets beyond, so the result is 1 and not the even 0.
      ++fractionDigits;
    } else if (fractionDigits++ == decimals) {
      next = c - '0';
    } else if (c != '0') {
      beyond = true;
    }
  }
  // Refuses a lone sign or a lone point.
  if (digits == 0) return false;
  // Pads a short fraction: "2.5" with 4 decimals turns 5 into 5000, and raw becomes 25000.
  for (int d = fractionDigits; d < decimals; ++d) fraction *= 10;
  TInt128 scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  TInt128 raw = units * scale + fraction;
  // Halves to even: above one half up, exactly one half to the even neighbour.
  if (next > 5 || (next == 5 && (beyond || (raw & 1) != 0))) ++raw;
  // Rounding was done on the magnitude, so both signs round alike. The sign goes on before the
  // range test because the negative side reaches one step further.
  if (negative) raw = -raw;
  if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
    return false;
  scaled = static_cast<std::int64_t>(raw);
  return true;
}

bool TKVRMoney4::TryParse(std::string_view text, TKVRMoney4& out) noexcept {
  std::int64_t raw = 0;
  // On failure out keeps its former value.
  if (!TryParseScaledDecimal(text, 4, raw)) return false;
  out = FromRaw(raw);
  return true;
}

TKVRMoney4 TKVRMoney4::Parse(std::string_view text) {
  TKVRMoney4 m;
  if (!TryParse(text, m)) throw std::invalid_argument("Error: importe no válido: " + std::string(text));
  return m;
}

std::string TKVRMoney4::ToString(int decimals) const {
  CheckDecimals(decimals);
  const TInt128 scaled = Divide(FValue, kPowers[4 - decimals], TKVRRounding::HalfEven);
  // The sign is taken after rounding, so -0.0001 at 2 decimals is written "0.00".
  const bool negative = scaled < 0;
  // The magnitude fits: it is at most the 64-bit minimum's. The digits are
  // written from the last one back, the point put before the decimals.
  std::uint64_t mag =
      static_cast<std::uint64_t>(negative ? static_cast<TUInt128>(-scaled) : static_cast<TUInt128>(scaled));
  char buf[32];
  char* const end = buf + sizeof buf;
  char* p = end;
  int n = 0;
  do {
    if (decimals > 0 && n == decimals) *--p = '.';
    *--p = static_cast<char>('0' + static_cast<int>(mag % 10));
    mag /= 10;
    // The loop runs on until a digit stands before the point: 1 at 2 decimals becomes "0.01".
    ++n;
  } while (mag != 0 || (decimals > 0 && n <= decimals));
  if (negative) *--p = '-';
  return std::string(p, end);
}

std::string TKVRMoney4::ToText() const {
  std::string s = ToString(4);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // ToString(4) always writes a point, so the trimming of zeros stops there and the zeros of
  // "1500" survive.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string TKVRMoney4::Format(std::string_view mask) const {
  const size_t point = mask.find('.');
  int decimals = 0;
  if (point != std::string_view::npos)
    for (size_t i = point + 1; i < mask.size() && (mask[i] == '0' || mask[i] == '#'); ++i) ++decimals;
  // A longer mask is cut to 4, as ToString raises beyond that.
  decimals = std::min(decimals, 4);
  std::string s = ToString(decimals);
  if (mask.find(',') == std::string_view::npos) return s;
  const size_t start = s[0] == '-' ? 1 : 0;
  size_t end = s.find('.');
  if (end == std::string::npos) end = s.size();
  // Going from right to left leaves the positions still to come unmoved. "-1234567.50" gets commas
  // at 5 and then 2; the bound on start keeps "-123" from becoming "-,123".
  for (size_t at = end; at > start + 3; at -= 3) s.insert(at - 3, 1, ',');
  return s;
}

TKVRMoney4 TKVRMoney4::RoundTo(int decimals, TKVRRounding mode) const {
  CheckDecimals(decimals);
  const std::int64_t step = kPowers[4 - decimals];
  // Multiplying back can leave the range even though the quotient fits, hence Checked around the
  // product.
  return FromRaw(Checked(Divide(FValue, step, mode) * step));
}

TKVRMoney4 TKVRMoney4::ScaledBy(std::int64_t numerator, std::int64_t denominator, int decimals) const {
  CheckDecimals(decimals);
  if (denominator == 0) throw std::domain_error("Error: división entre cero");
  const std::int64_t step = kPowers[4 - decimals];
  // Putting step into the divisor leaves a single rounding. 1 × 5050 ÷ 1000000 to 2 decimals is
  // 50500000 by 100000000, which rounds to 1 and times 100 gives 0.01.
  return FromRaw(Checked(Divide(static_cast<TInt128>(FValue) * numerator,
                                static_cast<TInt128>(denominator) * step, TKVRRounding::HalfEven) *
                         step));
}

// Both raw values carry the factor 10000, so one of the two is divided out.
TKVRMoney4 TKVRMoney4::operator*(const TKVRMoney4& quantity) const { return ScaledBy(quantity.FValue, kScale); }

TKVRMoney4 TKVRMoney4::operator*(std::int64_t times) const {
  return FromRaw(Checked(static_cast<TInt128>(FValue) * times));
}

TKVRMoney4 TKVRMoney4::operator/(const TKVRMoney4& divisor) const {
  if (divisor.FValue == 0) throw std::domain_error("Error: división entre cero");
  // Scaling up first keeps the decimals: 10 ÷ 3 is 1000000000 by 30000, or 33333, which is 3.3333.
  return FromRaw(
      Checked(Divide(static_cast<TInt128>(FValue) * kScale, divisor.FValue, TKVRRounding::HalfEven)));
}

TKVRMoney4 TKVRMoney4::operator+(const TKVRMoney4& other) const {
  return FromRaw(Checked(static_cast<TInt128>(FValue) + other.FValue));
}

TKVRMoney4 TKVRMoney4::operator-(const TKVRMoney4& other) const {
  return FromRaw(Checked(static_cast<TInt128>(FValue) - other.FValue));
}

// Widened first, because the negated minimum does not fit in 64 bits and must raise.
TKVRMoney4 TKVRMoney4::operator-() const { return FromRaw(Checked(-static_cast<TInt128>(FValue))); }

}  // namespace kvr
