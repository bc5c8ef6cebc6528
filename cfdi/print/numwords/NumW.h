// Number-to-words language drivers: the common base with the currency names
// of a country and the money split shared by all languages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

enum class TGender { genMale, genFemale, genNeuter };

// A number or an amount the words cannot be given for, or an unknown
// country or language.
class NumWordsConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Limits of a language driver.
class NumWordsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TNumWordsLangDriver {
 public:
  // Currency names of the country (international dialling code; 900 the euro).
  explicit TNumWordsLangDriver(int CountryCode);
  virtual ~TNumWordsLangDriver() = default;
  TNumWordsLangDriver(const TNumWordsLangDriver&) = delete;
  TNumWordsLangDriver& operator=(const TNumWordsLangDriver&) = delete;

  virtual bool HasGender(TGender Gender) = 0;
  virtual std::string NumberInWords(std::int64_t TheNumber, TGender Gender) = 0;
  virtual std::string IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) = 0;

  // The amount rounded half up to hundredths on the decimal expansion of the
  // floating value itself (1.0050 lies just below 1.005 and gives 0).
  std::string EMoneyInWords(double TheAmount, bool EuroMode);
  // The same from an exact fixed-point amount in ten-thousandths (1.0050
  // gives 01 hundredths).
  std::string CMoneyInWords(std::int64_t Amount, bool EuroMode);

  std::string BigSing;
  std::string BigPlural;
  std::string SmallSing;
  std::string SmallPlural;
  TGender CurrencyGender = TGender::genNeuter;
};

// Removes leading and trailing blanks.
std::string NumWordsTrim(const std::string& s);
