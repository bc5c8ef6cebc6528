// Number-to-words facade with one language driver at a time, and the amount
// in Spanish words that every printout shows ("con letra").
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "cfdi/print/numwords/NumW.h"

class TNumWords {
 public:
  TNumWords() = default;

  // Replaces the driver by the one of the language (7 German, 9 English,
  // 10 and 17 Spanish, 12 French, 16 Italian, 31 Turkish) with the country's
  // currency names. On failure the facade has no driver.
  void SelectLocale(int CountryCode, int LanguageCode);

  // Each selects the driver of the user's default locale when none is set.
  bool HasGender(TGender Gender);
  std::string Number(std::int64_t TheNumber, TGender Gender);
  std::string EMoney(double TheAmount, bool EuroMode);
  // Exact money text from a fixed-point amount in ten-thousandths.
  std::string CMoney(std::int64_t Amount, bool EuroMode);
  std::string IMoney(std::int64_t Major, int Minor, bool EuroMode);

  TNumWordsLangDriver* LanguageDriver() const { return LanguageDriver_.get(); }

 private:
  TNumWordsLangDriver& driver();
  std::unique_ptr<TNumWordsLangDriver> LanguageDriver_;
};

// The user's default locale as the facade reads it (from LC_ALL, LC_MESSAGES
// or LANG, "en_US" when unset): country number, primary language code and
// native language name.
struct TNumWordsLocale {
  int CountryCode = 1;
  int LanguageCode = 9;
  std::string NativeName = "English";
};
TNumWordsLocale UserDefaultNumWordsLocale();

// The one process-wide facade and the lock under which it is used.
TNumWords& NumWordsInstance();
std::mutex& NumWordsMutex();

// The absolute amount (fixed point, ten-thousandths) in Spanish words with the
// currency's wording: "MXN", "MXP", "MEX" and an empty code give pesos and
// " m.n.", "USD", "EUR"/"EURO", "CAD", "JPY" their names, any other code pesos
// followed by two blanks and the code. Safe from many threads.
std::string AmountToWords(std::int64_t Amount, const std::string& CurrencyCode);
