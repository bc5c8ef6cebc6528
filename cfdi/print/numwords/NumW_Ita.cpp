/*
 * Spells integers in Italian as joined words with capitalised parts, and money as two numbers
 * around "virgola" without a currency name. words() peels off milliards, millions and thousands
 * and leaves the rest to below1000() and below100(), which return empty text for zero so that an
 * empty group adds nothing. magnitude() therefore takes "Zero" from the table itself, and the
 * public methods put the sign in front.
 */
#include "cfdi/print/numwords/NumW_Ita.h"

namespace {
const char* const kWords[] = {"Zero", "Uno", "Due", "Tre", "Quattro", "Cinque", "Sei", "Sette",
                              "Otto", "Nove", "Dieci", "Undici", "Dodici", "Tredici", "Quattordici",
                              "Quindici", "Sedici", "Diciassette", "Diciotto", "Diciannove", "Venti"};
const char* const kTens[] = {"", "", "Venti", "Trenta", "Quaranta", "Cinquanta", "Sessanta", "Settanta",
                             "Ottanta", "Novanta"};

bool isVowel(char c) {
  switch (c) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u': return true;
    default: return false;
  }
}

// Joins two pieces, the first losing its final vowel before a vowel.
std::string elide(const std::string& a, const std::string& b) {
  if (!a.empty() && !b.empty() && isVowel(a.back()) && isVowel(b.front())) return a.substr(0, a.size() - 1) + b;
  return a + b;
}

std::string below100(int n) {
  if (n == 0) return {};
  if (n <= 20) return kWords[n];
  // "Venti" loses its last vowel before "Otto", so 28 becomes "VentOtto", while 23 stays
  // "VentiTre".
  return elide(kTens[n / 10], n % 10 ? kWords[n % 10] : "");
}

std::string below1000(int n) {
  const int h = n / 100;
  const std::string hw = h == 0 ? "" : (h == 1 ? std::string("Cento") : std::string(kWords[h]) + "cento");
  return elide(hw, below100(n % 100));
}

std::string words(std::int64_t n) {
  if (n >= 1000000000) {
    const std::int64_t g = n / 1000000000;
    // The count of milliards can itself reach 1000, more than below1000() covers, so it goes
    // through words() again.
    return (g == 1 ? std::string("Unmiliardo") : words(g) + "miliardi") + words(n % 1000000000);
  }
  if (n >= 1000000) {
    const std::int64_t g = n / 1000000;
    return (g == 1 ? std::string("Unmilione") : words(g) + "milioni") + words(n % 1000000);
  }
  if (n >= 1000) {
    const int g = static_cast<int>(n / 1000);
    return (g == 1 ? std::string("Mille") : below1000(g) + "mila") + below1000(static_cast<int>(n % 1000));
  }
  return below1000(static_cast<int>(n));
}

std::string magnitude(std::int64_t n) {
  if (n < 0) n = -n;
  return n <= 19 ? std::string(kWords[n]) : words(n);
}
}  // namespace

bool TNumWordsItaliano::HasGender(TGender Gender) { return Gender != TGender::genNeuter; }

std::string TNumWordsItaliano::NumberInWords(std::int64_t TheNumber, TGender) {
  return (TheNumber < 0 ? "Meno " : "") + magnitude(TheNumber);
}

std::string TNumWordsItaliano::IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) {
  if (EuroMode) return "Euro currency support not yet included";
  std::string s = magnitude(Major);
  if (Minor != 0) s += " virgola " + magnitude(Minor);
  // magnitude() drops both signs, so one "Meno " stands for a negative value in either part: (-2,
  // 0) gives "Meno Due".
  if (Major < 0 || Minor < 0) s = "Meno " + s;
  return s;
}
