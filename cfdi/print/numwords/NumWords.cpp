/*
 * Keeps one language driver at a time behind a facade and builds the Spanish amount text on top of
 * it. SelectLocale installs a driver, and the spelling calls go through driver(), which falls back
 * to the locale in the environment when none is installed. AmountToWords uses the shared facade,
 * choosing Spanish and the currency's country anew on each call, so the facade keeps that driver
 * afterwards.
 */
#include "cfdi/print/numwords/NumWords.h"

#include <cstdlib>

#include "cfdi/print/numwords/NumW_Deu.h"
#include "cfdi/print/numwords/NumW_Eng.h"
#include "cfdi/print/numwords/NumW_Esp.h"
#include "cfdi/print/numwords/NumW_Fra.h"
#include "cfdi/print/numwords/NumW_Ita.h"
#include "cfdi/print/numwords/NumW_Trk.h"

namespace {

struct LanguageEntry {
  const char* iso;
  int code;
  const char* nativeName;
};
// Some entries, such as "nl" and "pt", have no driver in SelectLocale. They still serve to give
// the native name for its error text.
constexpr LanguageEntry kLanguages[] = {
    {"de", 7, "Deutsch"},   {"en", 9, "English"},    {"es", 10, "español"},  {"fr", 12, "français"},
    {"it", 16, "italiano"}, {"ja", 17, "日本語"},     {"nl", 19, "Nederlands"}, {"pt", 22, "português"},
    {"tr", 31, "Türkçe"},   {"pl", 21, "polski"},    {"ru", 25, "русский"},  {"zh", 4, "中文"}};

struct CountryEntry {
  const char* iso;
  int code;
};
constexpr CountryEntry kCountries[] = {{"US", 1},  {"CA", 2},  {"FR", 33}, {"ES", 34}, {"IT", 39},
                                       {"CH", 41}, {"AT", 43}, {"GB", 44}, {"DE", 49}, {"MX", 52},
                                       {"AU", 61}, {"NZ", 64}, {"JP", 81}, {"TR", 90}, {"IE", 353}};

TNumWords gNumWords;  // made at program start, with no driver
std::mutex gNumWordsMutex;

}  // namespace

// Takes the first non-empty variable and splits it into language and country: "de_DE.UTF-8" gives
// "de" and "DE", hence codes 7 and 49. An unset, "C" or "POSIX" locale returns the defaults of the
// struct.
TNumWordsLocale UserDefaultNumWordsLocale() {
  std::string name;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      name = v;
      break;
    }
  }
  TNumWordsLocale loc;
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return loc;
  const std::string lang = name.substr(0, name.find_first_of("_.@"));
  std::string country;
  if (const std::size_t us = name.find('_'); us != std::string::npos)
    country = name.substr(us + 1, name.find_first_of(".@", us) == std::string::npos ? std::string::npos
                                                                                    : name.find_first_of(".@", us) - us - 1);
  // Zero marks a language that is not in the table, with the raw prefix as its name. SelectLocale
  // has no case for 0 and throws.
  loc.LanguageCode = 0;
  loc.NativeName = lang;
  for (const LanguageEntry& l : kLanguages)
    if (lang == l.iso) {
      loc.LanguageCode = l.code;
      loc.NativeName = l.nativeName;
    }
  loc.CountryCode = 0;
  for (const CountryEntry& c : kCountries)
    if (country == c.iso) loc.CountryCode = c.code;
  return loc;
}

void TNumWords::SelectLocale(int CountryCode, int LanguageCode) {
  // The old driver goes first, so an unknown language or a throwing driver constructor leaves the
  // facade empty and not with a stale language.
  LanguageDriver_.reset();
  switch (LanguageCode) {
    case 7: LanguageDriver_ = std::make_unique<TNumWordsDeutch>(CountryCode); break;
    case 9: LanguageDriver_ = std::make_unique<TNumWordsEnglish>(CountryCode); break;
    case 10:
    case 17: LanguageDriver_ = std::make_unique<TNumWordsEspanol>(CountryCode); break;
    case 12: LanguageDriver_ = std::make_unique<TNumWordsFrancais>(CountryCode); break;
    case 16: LanguageDriver_ = std::make_unique<TNumWordsItaliano>(CountryCode); break;
    case 31: LanguageDriver_ = std::make_unique<TNumWordsTurkce>(CountryCode); break;
    default:
      throw NumWordsConversionError("Language not supported: " + UserDefaultNumWordsLocale().NativeName);
  }
}

TNumWordsLangDriver& TNumWords::driver() {
  // SelectLocale either installs a driver or throws, so the dereference below does not meet a null
  // pointer.
  if (!LanguageDriver_) {
    const TNumWordsLocale loc = UserDefaultNumWordsLocale();
    SelectLocale(loc.CountryCode, loc.LanguageCode);
  }
  return *LanguageDriver_;
}

bool TNumWords::HasGender(TGender Gender) { return driver().HasGender(Gender); }
std::string TNumWords::Number(std::int64_t TheNumber, TGender Gender) { return driver().NumberInWords(TheNumber, Gender); }
std::string TNumWords::EMoney(double TheAmount, bool EuroMode) { return driver().EMoneyInWords(TheAmount, EuroMode); }
std::string TNumWords::CMoney(std::int64_t Amount, bool EuroMode) { return driver().CMoneyInWords(Amount, EuroMode); }
std::string TNumWords::IMoney(std::int64_t Major, int Minor, bool EuroMode) {
  return driver().IMoneyInWords(Major, Minor, EuroMode);
}

TNumWords& NumWordsInstance() { return gNumWords; }
std::mutex& NumWordsMutex() { return gNumWordsMutex; }

std::string AmountToWords(std::int64_t Amount, const std::string& CurrencyCode) {
  std::string code = CurrencyCode;
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Country 52 gives the peso wording, which codes without a branch of their own keep: "gbp"
  // becomes "GBP" and ends up as pesos with "  GBP" behind.
  int country = 52;
  std::string suffix;
  if (code == "MXP" || code == "MEX" || code.empty() || code == "MXN")
    suffix = " m.n.";
  else if (code == "USD")
    country = 1;
  else if (code == "EUR" || code == "EURO")
    country = 900;
  else if (code == "CAD")
    country = 2;
  else if (code == "JPY")
    country = 81;
  else
    suffix = "  " + code;
  // The sign is not written; the hundredths come from the exact amount.
  const std::int64_t magnitude = Amount < 0 ? (Amount == INT64_MIN ? INT64_MAX : -Amount) : Amount;
  std::string text;
  {
    // The selection and the spelling share one lock. Otherwise another thread could replace the
    // driver between them and the text would carry the wrong currency.
    std::lock_guard<std::mutex> lock(gNumWordsMutex);
    gNumWords.SelectLocale(country, 10);
    text = gNumWords.CMoney(magnitude, false);
  }
  // The group words leave their trailing blank before the next word ("mil
  // pesos" would read with two): one blank between words on the printout.
  std::string words;
  // A blank is dropped when the text so far already ends in one. The suffix joins after this loop,
  // so the two blanks before a foreign code survive.
  for (char c : text)
    if (c != ' ' || words.empty() || words.back() != ' ') words += c;
  return words + suffix;
}
