/*
 * Reads a typed amount by hand, character by character, and turns it into a whole number of
 * ten-thousandths without passing through floating point. The checks run in a fixed order (blank,
 * form of the number, decimals, sign, range), so a text wrong in several ways gets the message of
 * the first. The result is assigned in the last step, after every refusal has had its chance to
 * return.
 */
#include "core/forms/KVRMoneyInput.h"

#include <algorithm>

namespace kvr {

namespace {

// Only so much of what the browser sent is told back.
std::string Quoted(std::string_view text) { return "\"" + std::string(text.substr(0, 40)) + "\""; }

}  // namespace

std::string ParseMoneyInput(std::string_view text, TKVRMoney4& out, const TKVRMoneyBox& box) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  const std::string_view t = text.substr(b, e - b);
  if (t.empty()) return "está vacío";
  const std::string notANumber = Quoted(t) + " no es un número";

  size_t i = 0;
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') negative = t[i++] == '-';
  // The whole part: digits, grouped by "," in threes when grouped at all.
  std::string digits;
  size_t group = 0;       // digits since the last ","
  bool grouped = false;
  for (; i < t.size() && t[i] != '.'; ++i) {
    const char c = t[i];
    if (c == ',') {
      // The first group may hold one to three digits and each later one exactly three: "1500,50"
      // stops here with four, while "1,5" passes and fails after the loop.
      if (digits.empty() || (grouped && group != 3) || (!grouped && group > 3)) return notANumber;
      grouped = true;
      group = 0;
      continue;
    }
    if (c < '0' || c > '9') return notANumber;
    digits += c;
    ++group;
  }
  if (grouped && group != 3) return notANumber;
  std::string fraction;
  if (i < t.size()) {  // the "."
    for (++i; i < t.size(); ++i) {
      const char c = t[i];
      if (c < '0' || c > '9') return notANumber;
      fraction += c;
    }
  }
  if (digits.empty() && fraction.empty()) return notANumber;

  // The amount has four decimals, so a box asking for more is held to four.
  const int decimals = std::clamp(box.Decimals, 0, 4);
  // Counts the decimals up to the last one that is not zero: "5000" gives 1, "505" gives 3.
  const size_t significant = fraction.find_last_not_of('0') + 1;  // npos + 1 == 0
  if (significant > static_cast<size_t>(decimals)) {
    if (decimals == 0) return Quoted(t) + " no admite decimales";
    return Quoted(t) + " tiene más de " + std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimales");
  }
  if (negative && !box.Negative) return Quoted(t) + " no puede ser negativo";

  const std::string outOfRange = Quoted(t) + " está fuera de rango (a lo más " + box.Limit.Format("#,##0.0000") + ")";
  // Leading zeros go first so that the length below measures magnitude: "0012" becomes "12". For
  // "000" the search finds nothing and min erases the whole string; the "0" is put back when
  // parsing.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 15) return outOfRange;  // past the amount type, whatever the limit
  std::int64_t raw = 0;
  if (!TryParseScaledDecimal((digits.empty() ? "0" : digits) + "." + fraction.substr(0, significant), 4, raw)) return outOfRange;
  const TKVRMoney4 value = TKVRMoney4::FromRaw(raw);
  // Compared before the sign is applied, so one limit bounds both directions.
  if (value > box.Limit) return outOfRange;
  out = negative ? -value : value;
  return {};
}

std::string MoneyInputRefusal(const std::string& ownRefusal, std::string_view text, TKVRMoney4& out,
                              const TKVRMoneyBox& box) {
  const std::string wrong = ParseMoneyInput(text, out, box);
  return wrong.empty() ? wrong : ownRefusal + ": " + wrong;
}

}  // namespace kvr
