/*
 * Writes numbers and money in German. words() builds the compound recursively without blanks, and
 * NumberInWords puts the sign, zero and a lone one around it. IMoneyInWords takes its counts from
 * there and adds the currency names.
 */
#include "cfdi/print/numwords/NumW_Deu.h"

namespace {
const char* const kUnits[] = {"", "ein", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht",
                              "neun", "zehn", "elf", "zwölf", "dreizehn", "vierzehn", "fünfzehn",
                              "sechzehn", "siebzehn"};
const char* const kTens[] = {"", "zehn", "zwanzig", "dreissig", "vierzig", "fünfzig",
                             "sechzig", "siebzig", "achtzig", "neunzig"};

// Zero gives an empty text, so round numbers end cleanly: 200 is "zwei" + "hundert" + nothing.
std::string words(std::int64_t n) {
  if (n <= 0) return {};
  if (n <= 17) return kUnits[n];
  // The table runs to 17 because "sechzehn" and "siebzehn" drop letters; 18 and 19 are regular
  // again.
  if (n <= 19) return std::string(kUnits[n - 10]) + "zehn";
  // Units come before the tens: 42 is "zwei" + "und" + "vierzig".
  if (n < 100) return n % 10 == 0 ? std::string(kTens[n / 10]) : std::string(kUnits[n % 10]) + "und" + kTens[n / 10];
  if (n < 1000) return words(n / 100) + "hundert" + words(n % 100);
  if (n < 1000000) return words(n / 1000) + "tausend" + words(n % 1000);
  const std::int64_t m = n / 1000000;
  return (m == 1 ? std::string("eine") : words(m)) + "million" + (m > 1 ? "en" : "") + words(n % 1000000);
}
}  // namespace

bool TNumWordsDeutch::HasGender(TGender) { return true; }

std::string TNumWordsDeutch::NumberInWords(std::int64_t TheNumber, TGender Gender) {
  if (TheNumber < 0) return "minus " + NumberInWords(-TheNumber, Gender);
  if (TheNumber == 0) return "null";
  if (TheNumber == 1) return "eins";
  return words(TheNumber);
}

std::string TNumWordsDeutch::IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) {
  const std::string bigSing = EuroMode ? "Euro" : BigSing, bigPlural = EuroMode ? "Euros" : BigPlural;
  const std::string smallSing = EuroMode ? "Cent" : SmallSing, smallPlural = EuroMode ? "Cents" : SmallPlural;
  std::string s;
  // One and minus one are written here because they need "eine" and the singular name, where
  // NumberInWords would give "eins".
  if (Major == 1)
    s = "eine " + bigSing;
  else if (Major == -1)
    s = "minus eine " + bigSing;
  else if (Major != 0)
    s = NumberInWords(Major, CurrencyGender) + " " + bigPlural;
  else if (Minor == 0)
    s = "null " + bigSing;
  if (Minor > 0) {
    // After whole units the hundredths follow without a name, as in "zwei Mark fünfzig"; alone
    // they carry it: "fünfzig Pfennige".
    if (Major != 0)
      s.append(" ").append(NumberInWords(Minor, CurrencyGender));
    else
      s += Minor == 1 ? "ein " + smallSing : NumberInWords(Minor, CurrencyGender) + " " + smallPlural;
  }
  return s;
}
