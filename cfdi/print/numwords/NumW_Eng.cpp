/*
 * Writes numbers and money in English. NumberInWords cuts the number into groups of three digits,
 * has group() word each one that is not zero and joins them with commas; IMoneyInWords adds the
 * currency names and words the hundredths through group() directly.
 */
#include "cfdi/print/numwords/NumW_Eng.h"

namespace {
const char* const kUnits[] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char* const kTeens[] = {"", "eleven", "twelve", "thirteen", "fourteen", "fifteen",
                              "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"", "ten", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Takes 0 to 999 and gives an empty text for 0. Ten is no teen here: it comes from the tens table
// with an empty unit, whose blank the trim removes.
std::string group(int n) {
  const int h = n / 100, r = n % 100;
  std::string t = (r >= 11 && r <= 19) ? kTeens[r - 10]
                                       : NumWordsTrim(std::string(kTens[r / 10]) + " " + kUnits[r % 10]);
  if (h) {
    // "and" stands only between hundreds and a remainder: 105 is "one hundred and five", 5 just
    // "five".
    if (!t.empty()) t = "and " + t;
    t = NumWordsTrim(std::string(kUnits[h]) + " hundred " + t);
  }
  return t;
}
}  // namespace

bool TNumWordsEnglish::HasGender(TGender) { return false; }

std::string TNumWordsEnglish::NumberInWords(std::int64_t TheNumber, TGender Gender) {
  if (TheNumber < 0) {
    // Checked before the negation, which therefore cannot overflow.
    if (TheNumber < -999999999) throw NumWordsError("Can't express more than 999,999,999 in words");
    return "Minus " + NumberInWords(-TheNumber, Gender);
  }
  if (TheNumber > 999999999) throw NumWordsError("Can't express more than 999,999,999 in words");
  static const char* const kNames[] = {"", " thousand", " million"};
  std::string text;
  std::int64_t n = TheNumber;
  // Runs from the lowest group up and puts each in front; an empty group leaves out its name and
  // comma, so 1000005 is "one million, five".
  for (int g = 0; g < 3; ++g, n /= 1000) {
    const int v = static_cast<int>(n % 1000);
    if (!v) continue;
    if (!text.empty()) text = ", " + text;
    text = group(v) + kNames[g] + text;
  }
  return NumWordsTrim(text);
}

std::string TNumWordsEnglish::IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) {
  const std::string bigName = EuroMode ? (Major == 1 ? "Euro" : "Euros") : (Major == 1 ? BigSing : BigPlural);
  const std::string smallName = EuroMode ? (Minor == 1 ? "Cent" : "Cents") : (Minor == 1 ? SmallSing : SmallPlural);
  // Zero units read "no", and zero hundredths close the text with "only".
  std::string s = (Major != 0 ? NumberInWords(Major, CurrencyGender) : "no") + " " + bigName;
  if (Minor != 0)
    s += " and " + group(Minor < 0 ? -Minor : Minor) + " " + smallName;
  else
    s += " only";
  return s;
}
