/*
 * Finds a country's currency names and splits an amount into whole units and hundredths for the
 * language drivers. EMoneyInWords takes a floating value and CMoneyInWords ten-thousandths; both
 * round the magnitude, carry a full hundred into the units, put the sign back on the units and
 * pass the pair to the language's IMoneyInWords.
 */
#include "cfdi/print/numwords/NumW.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
struct CurrencyNames {
  int code;
  const char* bigSing;
  const char* bigPlural;
  const char* smallSing;
  const char* smallPlural;
  TGender gender;
};
constexpr CurrencyNames kCurrencies[] = {
    {1, "dólar estadounidense", "dólares estadounidenses", "centavos", "centavos", TGender::genMale},
    {61, "dólar estadounidense", "dólares estadounidenses", "centavos", "centavos", TGender::genMale},
    {64, "dólar estadounidense", "dólares estadounidenses", "centavos", "centavos", TGender::genMale},
    {2, "dólar canadiense", "dólares canadienses", "centavos", "centavos", TGender::genMale},
    {33, "Franc", "Francs", "Centime", "Centimes", TGender::genMale},
    {39, "Lira", "Lire", "", "", TGender::genFemale},
    {41, "Franken", "Franken", "Rappen", "Rappen", TGender::genMale},
    {43, "Schilling", "Schillinge", "Grosche", "Groschen", TGender::genMale},
    {44, "Pound", "Pounds", "Penny", "Pence", TGender::genNeuter},
    {49, "Mark", "Mark", "Pfennig", "Pfennige", TGender::genMale},
    {52, "peso", "pesos", "centavo", "centavos", TGender::genNeuter},
    {81, "yen japones", "yenes japoneses", "", "", TGender::genNeuter},
    {90, "Lira", "Lira", "Kuruş", "Kuruş", TGender::genMale},
    {353, "Pound", "Pounds", "Penny", "Pence", TGender::genNeuter},
    {900, "euro", "euros", "centavo", "centavos", TGender::genNeuter},
};
}  // namespace

// Strips the blank character alone, so tabs stay; a text of blanks gives an empty string.
std::string NumWordsTrim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Throws for a code that is not in the table, so no driver exists without its currency names.
TNumWordsLangDriver::TNumWordsLangDriver(int CountryCode) {
  for (const CurrencyNames& c : kCurrencies)
    if (c.code == CountryCode) {
      BigSing = c.bigSing;
      BigPlural = c.bigPlural;
      SmallSing = c.smallSing;
      SmallPlural = c.smallPlural;
      CurrencyGender = c.gender;
      return;
    }
  throw NumWordsConversionError("NumWords - Country Not Supported");
}

std::string TNumWordsLangDriver::EMoneyInWords(double TheAmount, bool EuroMode) {
  // The bound lies below the largest int64 (about 9.22e18), so the units still fit after the
  // carry; NaN and infinity have no digits to read.
  if (!std::isfinite(TheAmount) || std::fabs(TheAmount) >= 9.2e18)
    throw NumWordsConversionError("NumWords - the amount is too large to be written in words");
  // glibc prints the exact decimal expansion; round half up at the third decimal.
  char buf[400];
  // Sixty decimals keep printf's own rounding far from the three digits read below.
  std::snprintf(buf, sizeof buf, "%.60f", std::fabs(TheAmount));
  const std::string s = buf;
  const std::size_t dot = s.find('.');
  std::uint64_t major = 0;
  for (std::size_t i = 0; i < dot; ++i) major = major * 10 + static_cast<std::uint64_t>(s[i] - '0');
  int minor = (s[dot + 1] - '0') * 10 + (s[dot + 2] - '0');
  if (s[dot + 3] >= '5') ++minor;
  // 1.999 reads as 99 with a third digit of 9, becomes 100 and so gives 2 units and 0 hundredths.
  if (minor == 100) {
    minor = 0;
    ++major;
  }
  const std::int64_t m = static_cast<std::int64_t>(major);
  return IMoneyInWords(TheAmount < 0 ? -m : m, minor, EuroMode);
}

std::string TNumWordsLangDriver::CMoneyInWords(std::int64_t Amount, bool EuroMode) {
  // Negating in unsigned arithmetic keeps the lowest int64 from overflowing.
  const std::uint64_t mag = Amount < 0 ? 0 - static_cast<std::uint64_t>(Amount) : static_cast<std::uint64_t>(Amount);
  std::uint64_t major = mag / 10000;
  // Adding 50 rounds half up: 10050 gives 1 unit and (50 + 50) / 100 = 1 hundredth, while 19999
  // gives 100 and carries to 2 units.
  int minor = static_cast<int>((mag % 10000 + 50) / 100);
  if (minor == 100) {
    minor = 0;
    ++major;
  }
  const std::int64_t m = static_cast<std::int64_t>(major);
  return IMoneyInWords(Amount < 0 ? -m : m, minor, EuroMode);
}
