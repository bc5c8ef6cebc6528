// Spanish number words and money text ("un mil doscientos pesos 56/100").
#pragma once

#include "cfdi/print/numwords/NumW.h"

class TNumWordsEspanol : public TNumWordsLangDriver {
 public:
  using TNumWordsLangDriver::TNumWordsLangDriver;
  bool HasGender(TGender Gender) override;
  // 0 to 999,999,999,999,999 (long scale: "un mil millones", "un billon").
  std::string NumberInWords(std::int64_t TheNumber, TGender Gender) override;
  std::string IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) override;
};

// "uno" shortened to "un" at the end of a count that stands before a noun
// ("veintiun", "treinta y un").
std::string EspanolApocope(const std::string& words);

// Words that end in "millon", "millones", "billon" or "billones" (with the
// group's trailing blank), after which a currency name takes "de".
bool EndsInMillions(const std::string& words);
