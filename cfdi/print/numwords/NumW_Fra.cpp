/*
 * Writes numbers and money in French. NumberInWords appends milliards, millions, thousands,
 * hundreds and the last two digits in that order, with blanks around each piece whether or not it
 * is empty, and collapse() then reduces them to single blanks. IMoneyInWords joins two such texts
 * with the currency names.
 */
#include "cfdi/print/numwords/NumW_Fra.h"

namespace {
const char* const kWords[] = {"", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
                              "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit",
                              "dix-neuf"};
const char* const kTens[] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante",
                             "quatre-vingt", "quatre-vingt"};

// Takes 0 to 99; zero gives an empty text.
std::string twoDigits(int n) {
  if (n <= 19) return kWords[n];
  const int t = n / 10, u = n % 10;
  // The seventies and nineties count on from ten: 75 is "soixante-quinze", 71 "soixante et onze",
  // but 91 "quatre-vingt-onze" without "et".
  if (t == 7 || t == 9) {
    if (u == 0) return std::string(kTens[t]) + "-" + "dix";
    return std::string(kTens[t]) + (u == 1 && t == 7 ? " et " : "-") + kWords[10 + u];
  }
  std::string s = kTens[t];
  // Only a bare 80 takes the plural s; 81 is "quatre-vingt-un".
  if (t == 8 && u == 0) s += "s";
  if (u == 1) s += t == 8 ? "-" : " et ";
  else if (u >= 2) s += "-";
  if (u) s += kWords[u];
  return s;
}

// Hundreds of a group as the thousands and larger groups write them.
std::string groupHundreds(int h) {
  if (h == 0) return {};
  // One hundred is plain "cent", without "un" before it.
  return (h > 1 ? std::string(kWords[h]) : std::string()) + " cent ";
}

std::string collapse(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
  return NumWordsTrim(out);
}
}  // namespace

bool TNumWordsFrancais::HasGender(TGender Gender) { return Gender != TGender::genNeuter; }

std::string TNumWordsFrancais::NumberInWords(std::int64_t TheNumber, TGender) {
  // The unsigned magnitude holds even the lowest int64, which a signed negation could not.
  std::uint64_t n = TheNumber < 0 ? 0 - static_cast<std::uint64_t>(TheNumber) : static_cast<std::uint64_t>(TheNumber);
  if (n == 0) return "zéro";
  std::string s;
  static const char* const kNames[] = {" milliard", " million"};
  const std::uint64_t big[] = {n / 1000000000, n / 1000000 % 1000};
  for (int k = 0; k < 2; ++k) {
    const int g = static_cast<int>(big[k] % 1000);  // milliards above 999 keep their last three digits
    const std::uint64_t whole = big[k];
    if (!whole) continue;
    // The plural follows the whole count, not the three digits worded: 1 gives "un million", 2
    // "deux millions".
    s.append(" ").append(groupHundreds(g / 100)).append(" ").append(twoDigits(g % 100)).append(kNames[k]).append(whole > 1 ? "s" : "");
  }
  const int th = static_cast<int>(n / 1000 % 1000);
  // A thousand by itself is "mille", without "un", and "mille" takes no plural.
  if (th) s.append(" ").append(groupHundreds(th / 100)).append(" ").append(th % 100 > 1 ? twoDigits(th % 100) : "").append(" mille");
  const int h = static_cast<int>(n / 100 % 10), r = static_cast<int>(n % 100);
  // "cent" takes its s only as the last word of a multiple: 200 is "deux cents", 205 "deux cent
  // cinq".
  if (h) s.append(" ").append(h > 1 ? kWords[h] : "").append(" cent").append(r == 0 && h > 1 ? "s" : "");
  s.append(" ").append(twoDigits(r));
  return collapse(s);
}

std::string TNumWordsFrancais::IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) {
  const std::string bigName = EuroMode ? (Major == 1 ? "Euro" : "Euros") : (Major == 1 ? BigSing : BigPlural);
  const std::string smallName = EuroMode ? (Minor == 1 ? "Cent" : "Cents") : (Minor == 1 ? SmallSing : SmallPlural);
  std::string s = NumberInWords(Major, CurrencyGender) + " " + bigName;
  // Zero hundredths are left out, while zero units are still written, as "zéro".
  if (Minor > 0) s += " et " + NumberInWords(Minor, CurrencyGender) + " " + smallName;
  return s;
}
