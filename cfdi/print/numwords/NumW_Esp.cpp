/*
 * Writes numbers and money in Spanish on the long scale. NumberInWords takes off the billones and
 * millones, words their counts by calling itself, and spells the last six digits as two groups of
 * three through hundreds() and tensUnits(). The groups carry their own trailing blanks, on which
 * EndsInMillions and the joining in IMoneyInWords depend.
 */
#include "cfdi/print/numwords/NumW_Esp.h"

namespace {

// Numbers without a word of their own, zero among them, give an empty text; tensUnits relies on
// this for an empty group.
std::string word(int n) {
  switch (n) {
    case 1: return "uno";
    case 2: return "dos";
    case 3: return "tres";
    case 4: return "cuatro";
    case 5: return "cinco";
    case 6: return "seis";
    case 7: return "siete";
    case 8: return "ocho";
    case 9: return "nueve";
    case 10: return "diez";
    case 11: return "once";
    case 12: return "doce";
    case 13: return "trece";
    case 14: return "catorce";
    case 15: return "quince";
    case 20: return "veinte";
    case 30: return "treinta";
    case 40: return "cuarenta";
    case 50: return "cincuenta";
    case 60: return "sesenta";
    case 70: return "setenta";
    case 80: return "ochenta";
    case 90: return "noventa";
    case 100: return "cien";
    case 500: return "quinientos";
    case 700: return "setecientos";
    case 900: return "novecientos";
    default: return {};
  }
}

std::string hundreds(int c, int d, int u) {
  switch (c) {
    case 0: return {};
    // A bare 100 is "cien", but 105 starts with "ciento ".
    case 1: return (d || u) ? "ciento " : word(100);
    case 5:
    case 7:
    // 500, 700 and 900 are irregular and have whole words in the table; the others join the digit
    // to "cientos".
    case 9: return word(c * 100) + " ";
    default: return word(c) + "cientos ";
  }
}

// Tens and units; `shortOne` writes 1 as "un" (before "mil").
std::string tensUnits(int d, int u, bool shortOne) {
  switch (d) {
    case 0: return (u == 1 && shortOne) ? "un" : word(u);
    // 11 to 15 have their own words, 16 to 19 are built: 17 is "dieci" + "siete".
    case 1: return u > 5 ? "dieci" + word(u) : word(10 + u);
    case 2:
      if (u == 0) return "veinte";
      if (u == 1 && shortOne) return "veintiun";
      return "veinti" + word(u);
    default:
      if (u == 0) return word(10 * d);
      if (u == 1 && shortOne) return word(10 * d) + " y un";
      return word(10 * d) + " y " + word(u);
  }
}

constexpr std::int64_t kMillion = 1000000;
constexpr std::int64_t kBillion = kMillion * kMillion;  // long scale: a million millions

}  // namespace

std::string EspanolApocope(const std::string& words) {
  // The length test comes first because the unsigned subtraction would wrap on a shorter text.
  if (words.size() >= 3 && words.compare(words.size() - 3, 3, "uno") == 0) return words.substr(0, words.size() - 1);
  return words;
}

bool TNumWordsEspanol::HasGender(TGender Gender) { return Gender != TGender::genNeuter; }

std::string TNumWordsEspanol::NumberInWords(std::int64_t TheNumber, TGender Gender) {
  if (TheNumber < 0) throw NumWordsConversionError("NumWords - Debe Ser un Número Positivo!!");
  // Keeps the count of billones at 999 or less, so the call for it goes no deeper.
  if (TheNumber >= 1000 * kBillion) throw NumWordsConversionError("NumWords - Lo siento, Esto es solo un entero ...");
  std::string t;
  const std::int64_t b = TheNumber / kBillion;
  // Up to six digits of millions: 1,500,000,000 gives 1500, worded by the recursive call.
  const std::int64_t m = TheNumber / kMillion % kMillion;
  const int rest = static_cast<int>(TheNumber % kMillion);
  if (b == 1)
    t += "un billon ";
  else if (b >= 2)
    t += EspanolApocope(NumberInWords(b, Gender)) + " billones ";
  if (m == 1)
    t += "un millon ";
  else if (m >= 2)
    t += EspanolApocope(NumberInWords(m, Gender)) + " millones ";
  // For 123456 the thousands digits are 1, 2, 3 and the last three 4, 5, 6.
  const int c1 = rest / 100000, d1 = rest / 10000 % 10, u1 = rest / 1000 % 10;
  const int c0 = rest / 100 % 10, d0 = rest / 10 % 10, u0 = rest % 10;
  t += hundreds(c1, d1, u1);
  // The short one is for the place before "mil": 21000 has "veintiun mil", while 21 ends in
  // "veintiuno".
  t += tensUnits(d1, u1, true);
  if (u1 || d1 || c1) t += " mil ";
  t += hundreds(c0, d0, u0);
  t += tensUnits(d0, u0, false);
  // Nothing has been written only when the number is zero.
  return t.empty() ? "Cero" : t;
}

std::string TNumWordsEspanol::IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) {
  const std::string currency = EuroMode ? (Major == 1 ? "Peso" : "Pesos") : (Major == 1 ? BigSing : BigPlural);
  // A negative amount ends in the exception of NumberInWords.
  const std::string number = Major != 0 ? EspanolApocope(NumberInWords(Major, CurrencyGender)) : "Cero";
  // Pads to two digits: 5 becomes "005" and then "05", 56 becomes "0056" and then "56".
  std::string cents = "00" + std::to_string(Minor);
  cents = cents.substr(cents.size() - 2);
  // "millon", "millones", "billon" and "billones" are nouns: the currency
  // follows them with "de" ("dos millones de pesos").
  const std::string join = EndsInMillions(number) ? "de " : " ";
  return number + join + currency + (Minor != 0 ? " " + cents + "/100" : " 00/100");
}

bool EndsInMillions(const std::string& words) {
  for (const char* noun : {"millon ", "millones ", "billon ", "billones "}) {
    // The blank in front makes the noun match as a whole word. 1,000,000 ends in "millon " and
    // takes "de"; 1,200,000 ends in "mil " and does not.
    const std::string w = std::string(" ") + noun;
    if (words.size() >= w.size() && words.compare(words.size() - w.size(), w.size(), w) == 0) return true;
  }
  return false;
}
