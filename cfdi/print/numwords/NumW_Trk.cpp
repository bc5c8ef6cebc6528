/*
 * Spells integers from -999,999,999 to 999,999,999 in Turkish, and money with the currency names
 * of the driver base. NumberInWords cuts the number into groups of three digits and group() spells
 * each non-zero one. Zero gives empty text there, which is why IMoneyInWords writes "no" for a
 * zero major part.
 */
#include "cfdi/print/numwords/NumW_Trk.h"

namespace {
const char* const kUnits[] = {"", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz"};
const char* const kTeens[] = {"", "on bir", "on iki", "on üç", "on dört", "on beş",
                              "on altı", "on yedi", "on sekiz", "on dokuz"};
const char* const kTens[] = {"", "on", "yirmi", "otuz", "kırk", "elli", "altmış", "yetmiş", "seksen", "doksan"};

std::string group(int n) {
  const int h = n / 100, r = n % 100;
  // Remainders 11 to 19 are whole phrases found at r - 10. Elsewhere the tens or the unit word may
  // be empty, so 40 is "kırk " until the trim.
  std::string t = (r >= 11 && r <= 19) ? kTeens[r - 10]
                                       : NumWordsTrim(std::string(kTens[r / 10]) + " " + kUnits[r % 10]);
  if (h) {
    if (!t.empty()) t = " " + t;
    t = NumWordsTrim((h == 1 ? std::string("yüz ") : std::string(kUnits[h]) + " yüz ") + t);
  }
  return t;
}

constexpr const char* kTooLarge = "999,999,999 dan büyük sayılar yazıya çevirilemiyor";
}  // namespace

bool TNumWordsTurkce::HasGender(TGender) { throw NumWordsError("Gender support not available in NumW_Trk"); }

std::string TNumWordsTurkce::NumberInWords(std::int64_t TheNumber, TGender Gender) {
  if (TheNumber < 0) {
    // Testing the range before changing the sign keeps the negation from overflowing.
    if (TheNumber < -999999999) throw NumWordsError(kTooLarge);
    return "Minus " + NumberInWords(-TheNumber, Gender);
  }
  if (TheNumber > 999999999) throw NumWordsError(kTooLarge);
  static const char* const kNames[] = {"", " bin", " milyon"};
  std::string text;
  std::int64_t n = TheNumber;
  for (int g = 0; g < 3; ++g, n /= 1000) {
    const int v = static_cast<int>(n % 1000);
    if (!v) continue;
    // one thousand is "bin", not "bir bin"
    const std::string w = (g == 1 && v == 1) ? std::string("bin") : group(v) + kNames[g];
    // Groups come lowest first, so each goes in front: 1500 yields "beş yüz", then "bin beş yüz".
    text = text.empty() ? w : w + " " + text;
  }
  return NumWordsTrim(text);
}

std::string TNumWordsTurkce::IMoneyInWords(std::int64_t Major, int Minor, bool) {
  std::string s = (Major != 0 ? NumberInWords(Major, CurrencyGender) : "no") + " " + (Major == 1 ? BigSing : BigPlural);
  if (Minor != 0)
    s.append(" ").append(group(Minor < 0 ? -Minor : Minor)).append(" ").append(Minor == 1 ? SmallSing : SmallPlural);
  else
    s += " only";
  return s;
}
