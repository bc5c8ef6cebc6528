/*
 * Turns typed text into amounts and dates, and writes an amount back as text. Both parsers trim
 * first, refuse anything that is not wholly the expected form, and assign the result only on
 * success, so the caller's variable is unchanged after false.
 */
#include "masterdata/KVRMasterDataInput.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/data/KVR.DBTypes.h"
#include "core/foundation/KVR.DateTime.h"

namespace kvr {

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}
}  // namespace

bool ParseAmount(const std::string& text, double& value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  // Keeps out forms that from_chars would accept, such as "1e5", "inf" and "nan".
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be consumed. "1.2.3" passes the character check, but reading stops after
  // 1.2 and the text is refused.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseDate(const std::string& text, std::string& sqlDate) {
  const std::string t = Trim(text);
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  TKVRDateTime d;
  d.Year = std::stoi(t.substr(0, 4));
  d.Month = std::stoi(t.substr(5, 2));
  d.Day = std::stoi(t.substr(8, 2));
  // The pattern alone lets "2025-02-30" through, and the calendar check refuses it here.
  if (!d.IsValid()) return false;
  sqlDate = d.SQLText();
  return true;
}

std::string AmountText(double value) { return TKVRValue::Real(value).AsString(); }

// Works byte by byte in the current C locale, not on whole UTF-8 characters.
std::string LowerText(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace kvr
