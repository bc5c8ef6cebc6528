/*
 * Checks the number words of the six language drivers, the facade that picks among them and the
 * printed Spanish amount, mostly through tables of input and expected text. The expected strings
 * pin exact spacing, capitals and accents, so a change of one blank in a driver shows up here. One
 * test compares the Spanish words with an installed external speller after both texts are brought
 * to a common form. The facade test changes the process environment for a moment.
 */
#include "cfdi/print/numwords/NumWords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <cstring>
#include <sstream>

#include "cfdi/print/numwords/NumW_Deu.h"
#include "cfdi/print/numwords/NumW_Eng.h"
#include "cfdi/print/numwords/NumW_Esp.h"
#include "cfdi/print/numwords/NumW_Fra.h"
#include "cfdi/print/numwords/NumW_Ita.h"
#include "cfdi/print/numwords/NumW_Trk.h"

namespace {
constexpr std::int64_t kUnit = 10000;  // ten-thousandths
}

// Covers the whole route from fixed-point amount to printed line: currency choice, rounding, the
// words, the collapsing of blanks and the suffix. An amount of 12345600 is 1234.56, hence
// "56/100".
TEST(AmountToWords, SpanishTable) {
  struct Case {
    std::int64_t amount;  // ten-thousandths
    const char* code;
    const char* words;
  };
  // The rows on rounding sit at the half: 1250 is 0.1250 and gives 13, 10049 is 1.0049 and stays
  // at 00, and 19950 is 1.9950, which carries into the next peso. The last two rows are the ends
  // of the 64-bit range; both print 58/100 although the lowest value has no positive counterpart.
  const Case cases[] = {
      {12345600, "MXN", "un mil doscientos treinta y cuatro pesos 56/100 m.n."},
      {12345600, "mxn", "un mil doscientos treinta y cuatro pesos 56/100 m.n."},
      {12345600, "", "un mil doscientos treinta y cuatro pesos 56/100 m.n."},
      {12345600, "MXP", "un mil doscientos treinta y cuatro pesos 56/100 m.n."},
      {12345600, "MEX", "un mil doscientos treinta y cuatro pesos 56/100 m.n."},
      {5000, "MXN", "Cero pesos 50/100 m.n."},
      {0, "MXN", "Cero pesos 00/100 m.n."},
      // "un" before the currency name, "mil" and "millones"
      {1 * kUnit, "MXN", "un peso 00/100 m.n."},
      {101 * kUnit, "MXN", "ciento un pesos 00/100 m.n."},
      {21 * kUnit, "USD", "veintiun dólares estadounidenses 00/100"},
      {21000 * kUnit, "USD", "veintiun mil dólares estadounidenses 00/100"},
      {31000000 * kUnit, "USD", "treinta y un millones de dólares estadounidenses 00/100"},
      {21000000 * kUnit, "MXN", "veintiun millones de pesos 00/100 m.n."},
      {1001 * kUnit, "MXN", "un mil un pesos 00/100 m.n."},
      // one blank between words, after a group word too
      {1000 * kUnit, "MXN", "un mil pesos 00/100 m.n."},
      {250000 * kUnit, "MXN", "doscientos cincuenta mil pesos 00/100 m.n."},
      // a whole number of millions: the noun takes "de" before the currency
      {2000000 * kUnit, "MXN", "dos millones de pesos 00/100 m.n."},
      {3000000 * kUnit, "EUR", "tres millones de euros 00/100"},
      {1000001 * kUnit, "MXN", "un millon un pesos 00/100 m.n."},
      {2500000 * kUnit, "MXN", "dos millones quinientos mil pesos 00/100 m.n."},
      {2000000 * kUnit + 5000, "MXN", "dos millones de pesos 50/100 m.n."},
      {500000 * kUnit, "MXN", "quinientos mil pesos 00/100 m.n."},
      {100000 * kUnit, "MXN", "cien mil pesos 00/100 m.n."},
      {1000000 * kUnit, "MXN", "un millon de pesos 00/100 m.n."},
      {16 * kUnit, "MXN", "dieciseis pesos 00/100 m.n."},
      {17 * kUnit, "MXN", "diecisiete pesos 00/100 m.n."},
      {18 * kUnit, "MXN", "dieciocho pesos 00/100 m.n."},
      {19 * kUnit, "MXN", "diecinueve pesos 00/100 m.n."},
      {15 * kUnit, "MXN", "quince pesos 00/100 m.n."},
      {22 * kUnit, "MXN", "veintidos pesos 00/100 m.n."},
      {100 * kUnit, "EUR", "cien euros 00/100"},
      {100 * kUnit, "EURO", "cien euros 00/100"},
      {1 * kUnit, "JPY", "un yen japones 00/100"},
      {25000, "CAD", "dos dólares canadienses 50/100"},
      {5 * kUnit, "GBP", "cinco pesos 00/100  GBP"},
      {5 * kUnit, "gbp", "cinco pesos 00/100  GBP"},
      {-155000, "MXN", "quince pesos 50/100 m.n."},
      // hundredths from the exact amount, half up
      {1250, "MXN", "Cero pesos 13/100 m.n."},
      {10050, "MXN", "un peso 01/100 m.n."},
      {10049, "MXN", "un peso 00/100 m.n."},
      {19950, "MXN", "dos pesos 00/100 m.n."},
      {9999999999900LL, "MXN",
       "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nueve pesos 99/100 m.n."},
      // long scale from a thousand million up
      {1000000000 * kUnit, "MXN", "un mil millones de pesos 00/100 m.n."},
      {2500000000LL * kUnit, "MXN", "dos mil quinientos millones de pesos 00/100 m.n."},
      {21000000000LL * kUnit, "MXN", "veintiun mil millones de pesos 00/100 m.n."},
      {1000000000000LL * kUnit, "MXN", "un billon de pesos 00/100 m.n."},
      {3000000000000LL * kUnit, "USD", "tres billones de dólares estadounidenses 00/100"},
      {2000001000000LL * kUnit, "MXN", "dos billones un millon de pesos 00/100 m.n."},
      {INT64_MAX, "MXN",
       "novecientos veintidos billones trescientos treinta y siete mil doscientos tres millones seiscientos ochenta y "
       "cinco mil cuatrocientos setenta y siete pesos 58/100 m.n."},
      {INT64_MIN, "MXN",
       "novecientos veintidos billones trescientos treinta y siete mil doscientos tres millones seiscientos ochenta y "
       "cinco mil cuatrocientos setenta y siete pesos 58/100 m.n."},
  };
  // EXPECT and not ASSERT lets the remaining rows run after a mismatch, and the streamed amount
  // and code tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(AmountToWords(c.amount, c.code), c.words) << c.amount << " " << c.code;
}

// Tests the Spanish driver directly, without the cleaning that AmountToWords does.
TEST(NumWordsEspanol, NumberWordsAndLimits) {
  TNumWordsEspanol es(52);
  struct Case {
    std::int64_t n;
    const char* words;
  };
  // Trailing and doubled blanks are part of the driver's raw result: 1000 ends in a blank and
  // 200000000 has two before "millones". The last row is the largest number accepted.
  const Case cases[] = {
      {0, "Cero"}, {1, "uno"}, {21, "veintiuno"}, {31, "treinta y uno"}, {101, "ciento uno"},
      {1000, "un mil "}, {21000, "veintiun mil "}, {31000000, "treinta y un millones "},
      {200000000, "doscientos  millones "},
      {999999999999999LL, "novecientos noventa y nueve billones novecientos noventa y nueve mil novecientos noventa y "
                          "nueve millones novecientos noventa y nueve mil novecientos noventa y nueve"},
  };
  for (const Case& c : cases) EXPECT_EQ(es.NumberInWords(c.n, TGender::genMale), c.words) << c.n;
  // ADD_FAILURE is reached when the call does not throw. It records the failure without throwing,
  // so the handler cannot hide it.
  try {
    es.NumberInWords(-1, TGender::genMale);
    ADD_FAILURE();
  } catch (const NumWordsConversionError& e) {
    EXPECT_STREQ(e.what(), "NumWords - Debe Ser un Número Positivo!!");
  }
  try {
    // One more than the largest accepted value, which is the last row of the table above.
    es.NumberInWords(1000000000000000LL, TGender::genMale);
    ADD_FAILURE();
  } catch (const NumWordsConversionError& e) {
    EXPECT_STREQ(e.what(), "NumWords - Lo siento, Esto es solo un entero ...");
  }
  EXPECT_TRUE(es.HasGender(TGender::genFemale));
  EXPECT_FALSE(es.HasGender(TGender::genNeuter));
  // Euro mode takes its own capitalised currency name, although the driver was built for the pesos
  // of country 52. The hundredths are padded to two digits, so 5 prints as "05/100".
  EXPECT_EQ(es.IMoneyInWords(2, 5, true), "dos Pesos 05/100");
  EXPECT_EQ(es.IMoneyInWords(1, 0, true), "un Peso 00/100");
  EXPECT_EQ(es.IMoneyInWords(2000000, 0, true), "dos millones de Pesos 00/100");
}

// The float path rounds on the float's own expansion; the fixed-point path on the exact amount.
TEST(NumWordsLangDriver, MoneySplit) {
  TNumWordsEspanol es(52);
  // 0.125 is exact in binary and so is a true half, which rounds up to 13.
  EXPECT_EQ(es.EMoneyInWords(0.125, false), "Cero pesos 13/100");
  // The double nearest to 1.005 lies slightly below it, so the result is 00. The fixed-point 10050
  // further down is the same amount held exactly and gives 01.
  EXPECT_EQ(es.EMoneyInWords(1.005, false), "un peso 00/100");
  // Rounding to hundredths must carry: 2.999 becomes three pesos, not two pesos with 100
  // hundredths.
  EXPECT_EQ(es.EMoneyInWords(2.999, false), "tres pesos 00/100");
  EXPECT_EQ(es.CMoneyInWords(10050, false), "un peso 01/100");
  EXPECT_THROW(es.EMoneyInWords(-3.5, false), NumWordsConversionError);  // Major carries the sign
  TNumWordsEnglish en(1);
  // The same negative amount is valid in English, where the driver writes the sign as "Minus". The
  // currency names come from the country and stay Spanish.
  EXPECT_EQ(en.EMoneyInWords(-3.5, false), "Minus three dólares estadounidenses and fifty centavos");
}

// The currency fields are set by the constructor from the country number alone, so a single driver
// class is enough to check them.
TEST(NumWords, CurrencyTable) {
  struct Case {
    int country;
    const char *bigSing, *bigPlural, *smallSing, *smallPlural;
    TGender gender;
  };
  // Countries 1 and 64 share one set of names. Country 39 has empty names for its small unit.
  const Case cases[] = {
      {1, "dólar estadounidense", "dólares estadounidenses", "centavos", "centavos", TGender::genMale},
      {64, "dólar estadounidense", "dólares estadounidenses", "centavos", "centavos", TGender::genMale},
      {2, "dólar canadiense", "dólares canadienses", "centavos", "centavos", TGender::genMale},
      {39, "Lira", "Lire", "", "", TGender::genFemale},
      {52, "peso", "pesos", "centavo", "centavos", TGender::genNeuter},
      {90, "Lira", "Lira", "Kuruş", "Kuruş", TGender::genMale},
      {900, "euro", "euros", "centavo", "centavos", TGender::genNeuter},
  };
  for (const Case& c : cases) {
    TNumWordsEnglish d(c.country);
    EXPECT_EQ(d.BigSing, c.bigSing);
    EXPECT_EQ(d.BigPlural, c.bigPlural);
    EXPECT_EQ(d.SmallSing, c.smallSing);
    EXPECT_EQ(d.SmallPlural, c.smallPlural);
    EXPECT_EQ(d.CurrencyGender, c.gender);
  }
  // Country 34 appears among the countries the locale reader knows but has no currency entry, so
  // the constructor itself must throw.
  try {
    TNumWordsEspanol bad(34);
    ADD_FAILURE();
  } catch (const NumWordsConversionError& e) {
    EXPECT_STREQ(e.what(), "NumWords - Country Not Supported");
  }
}

// Follows one facade through its states: empty, with a driver, emptied again by a failed
// selection, and filled from the environment. The steps depend on each other and must stay in this
// order.
TEST(NumWords, FacadeSelectsDrivers) {
  TNumWords nw;
  EXPECT_EQ(nw.LanguageDriver(), nullptr);
  struct Case {
    int language;
    std::int64_t n;
    const char* words;
  };
  // One row for each language number that SelectLocale accepts. 10 and 17 both lead to the Spanish
  // driver.
  const Case cases[] = {{7, 17, "siebzehn"}, {9, 105, "one hundred and five"}, {10, 21, "veintiuno"},
                        {17, 15, "quince"},   {12, 80, "quatre-vingts"},        {16, 21, "VentUno"},
                        {31, 5, "beş"}};
  for (const Case& c : cases) {
    // Country 52 serves all languages, because the country affects the currency names and not the
    // number words.
    nw.SelectLocale(52, c.language);
    EXPECT_EQ(nw.Number(c.n, TGender::genMale), c.words) << c.language;
  }
  // The loop has left a driver installed, so the null check after this shows that a failed
  // selection also removes the previous one.
  EXPECT_THROW(nw.SelectLocale(52, 8), NumWordsConversionError);
  EXPECT_EQ(nw.LanguageDriver(), nullptr);
  // Here the language is known and the country is not: the exception comes from the driver's
  // constructor, and nothing may be installed.
  EXPECT_THROW(nw.SelectLocale(34, 10), NumWordsConversionError);
  EXPECT_EQ(nw.LanguageDriver(), nullptr);
  try {
    nw.SelectLocale(52, 8);
  } catch (const NumWordsConversionError& e) {
    // Searching backwards from position 0 is a starts-with test. The rest of the message names the
    // language of the user's locale and so differs between machines.
    EXPECT_EQ(std::string(e.what()).rfind("Language not supported: ", 0), 0u);
  }
  // no driver: the user's default locale decides
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The failed selections above left no driver, so this call must read LC_ALL, the first variable
  // consulted. "de" gives the German words and "DE" the country number behind "Mark".
  EXPECT_EQ(nw.Number(21, TGender::genMale), "einundzwanzig");
  EXPECT_EQ(nw.LanguageDriver()->BigSing, "Mark");
  unsetenv("LC_ALL");
  // With LC_ALL gone, LC_MESSAGES or LANG of the running machine may decide, so nothing more exact
  // than a non-negative code can be expected.
  const TNumWordsLocale loc = UserDefaultNumWordsLocale();
  EXPECT_GE(loc.LanguageCode, 0);
}

// Puts the drivers, each with a country of its own, through number words, money text, gender
// support and upper limits.
TEST(NumWords, OtherLanguages) {
  TNumWordsDeutch de(49);
  TNumWordsEnglish en(44);
  TNumWordsItaliano it(39);
  TNumWordsFrancais fr(33);
  TNumWordsTurkce tr(90);
  // The drivers live on the stack for the whole test, so the table can hold plain pointers to
  // them.
  struct Case {
    TNumWordsLangDriver* d;
    std::int64_t n;
    const char* words;
  };
  // The rows follow the irregular places of each language: German "eins" against "einhundertein",
  // French 71, 80, 81 and 91, Italian vowel loss in 21 and 180, Turkish "bin" without "bir".
  // English zero is empty text, and Turkish 105 keeps two blanks after "yüz".
  const Case numbers[] = {
      {&de, 0, "null"}, {&de, 1, "eins"}, {&de, 17, "siebzehn"}, {&de, 18, "achtzehn"}, {&de, 21, "einundzwanzig"},
      {&de, 30, "dreissig"}, {&de, 101, "einhundertein"}, {&de, 1000000, "einemillion"},
      {&de, 2000001, "zweimillionenein"}, {&de, -5, "minus fünf"},
      {&en, 0, ""}, {&en, 105, "one hundred and five"}, {&en, 100, "one hundred"}, {&en, 15, "fifteen"},
      {&en, 1005, "one thousand, five"}, {&en, 2000300, "two million, three hundred"}, {&en, -12, "Minus twelve"},
      {&en, 999999999, "nine hundred and ninety nine million, nine hundred and ninety nine thousand, nine hundred and ninety nine"},
      {&it, 0, "Zero"}, {&it, 21, "VentUno"}, {&it, 28, "VentOtto"}, {&it, 180, "CentOttanta"}, {&it, 1000, "Mille"},
      {&it, 2000, "Duemila"}, {&it, 1000000, "Unmilione"}, {&it, 3000000, "Tremilioni"}, {&it, -7, "Meno Sette"},
      {&it, 1000000000, "Unmiliardo"},
      {&fr, 0, "zéro"}, {&fr, 71, "soixante et onze"}, {&fr, 80, "quatre-vingts"}, {&fr, 81, "quatre-vingt-un"},
      {&fr, 91, "quatre-vingt-onze"}, {&fr, 70, "soixante-dix"}, {&fr, 21, "vingt et un"}, {&fr, 200, "deux cents"},
      {&fr, 201, "deux cent un"}, {&fr, 1000, "mille"}, {&fr, 2000, "deux mille"}, {&fr, 1000000, "un million"},
      {&fr, 3000000, "trois millions"}, {&fr, 2000000000, "deux milliards"},
      {&tr, 5, "beş"}, {&tr, 6, "altı"}, {&tr, 40, "kırk"}, {&tr, 16, "on altı"}, {&tr, 105, "yüz  beş"},
      {&tr, 1000, "bin"}, {&tr, 1500, "bin beş yüz"}, {&tr, 2000, "iki bin"}, {&tr, 3000000, "üç milyon"},
      {&tr, 60, "altmış"}, {&tr, 70, "yetmiş"},
  };
  for (const Case& c : numbers) EXPECT_EQ(c.d->NumberInWords(c.n, TGender::genMale), c.words) << c.n;

  // The same struct is reused with n as the major amount. For zero, English and Turkish write "no"
  // and "only", the others use their zero word, and Italian adds no currency name.
  const Case money[] = {
      {&en, 0, "no Pounds only"}, {&de, 0, "null Mark"}, {&it, 0, "Zero"}, {&fr, 0, "zéro Francs"}, {&tr, 0, "no Lira only"},
  };
  for (const Case& c : money) EXPECT_EQ(c.d->IMoneyInWords(c.n, 0, false), c.words);
  EXPECT_EQ(en.IMoneyInWords(1, 1, false), "one Pound and one Penny");
  EXPECT_EQ(en.IMoneyInWords(2, 5, true), "two Euros and five Cents");
  EXPECT_EQ(de.IMoneyInWords(1, 0, false), "eine Mark");
  // The sign and the feminine "eine" both stay when Euro mode replaces the name "Mark".
  EXPECT_EQ(de.IMoneyInWords(-1, 0, true), "minus eine Euro");
  EXPECT_EQ(de.IMoneyInWords(3, 20, false), "drei Mark zwanzig");
  // With a zero major part and some minor units, German leaves the marks out altogether, and the
  // singular or plural follows the minor count.
  EXPECT_EQ(de.IMoneyInWords(0, 1, false), "ein Pfennig");
  EXPECT_EQ(de.IMoneyInWords(0, 5, false), "fünf Pfennige");
  // The driver has a country here, yet the Italian text shows two bare numbers around "virgola".
  EXPECT_EQ(it.IMoneyInWords(21, 5, false), "VentUno virgola Cinque");
  EXPECT_EQ(it.IMoneyInWords(-2, 0, false), "Meno Due");
  // Italian answers Euro mode with a fixed sentence and does not throw, so the caller receives it
  // as ordinary text.
  EXPECT_EQ(it.IMoneyInWords(2, 0, true), "Euro currency support not yet included");
  EXPECT_EQ(fr.IMoneyInWords(2, 50, false), "deux Francs et cinquante Centimes");
  EXPECT_EQ(tr.IMoneyInWords(2, 1, false), "iki Lira bir Kuruş");
  // Gender support differs by driver: German accepts neuter, English denies male, French accepts
  // female, and Turkish throws instead of answering.
  EXPECT_TRUE(de.HasGender(TGender::genNeuter));
  EXPECT_FALSE(en.HasGender(TGender::genMale));
  EXPECT_TRUE(fr.HasGender(TGender::genFemale));
  try {
    tr.HasGender(TGender::genMale);
    ADD_FAILURE();
  } catch (const NumWordsError& e) {
    EXPECT_STREQ(e.what(), "Gender support not available in NumW_Trk");
  }
  // 999,999,999 is still spelled in the English rows above, so this value is the first one past
  // the limit.
  try {
    en.NumberInWords(1000000000, TGender::genMale);
    ADD_FAILURE();
  } catch (const NumWordsError& e) {
    EXPECT_STREQ(e.what(), "Can't express more than 999,999,999 in words");
  }
  try {
    tr.NumberInWords(1000000000, TGender::genMale);
    ADD_FAILURE();
  } catch (const NumWordsError& e) {
    EXPECT_STREQ(e.what(), "999,999,999 dan büyük sayılar yazıya çevirilemiyor");
  }
}

namespace {

// libnumbertext's spellout, installed in the library's own folder.
std::vector<std::string> spellout(const std::vector<std::int64_t>& numbers) {
  // All numbers go into a single command, so one process start serves a whole batch. The result
  // holds one line per number, in the same order.
  std::string cmd = "/usr/lib/libnumbertext/spellout -l es";
  for (std::int64_t n : numbers) cmd.append(" ").append(std::to_string(n));
  std::vector<std::string> lines;
  // If the pipe cannot be opened the list stays empty, and the caller's size check reports it.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    std::string line;
    while (fgets(buf.data(), static_cast<int>(buf.size()), p)) {
      line += buf.data();
      // A text longer than the buffer arrives in several pieces without a line end. Pieces are
      // gathered until the newline shows that the line is complete.
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        lines.push_back(line);
        line.clear();
      }
    }
    pclose(p);
  }
  return lines;
}

// The documented differences between this system's words and spellout's:
// accents are not written here ("dieciseis", "millon", "veintiun");
// a thousand stands as "un mil" where spellout writes "mil" (at the start and
// after "millon(es)"/"billon(es)"); blanks are doubled and kept at the end here.
std::string normalise(std::string s, bool ours) {
  // The accented letters are several bytes long in UTF-8, so they are replaced as strings and not
  // as single characters.
  static const std::pair<const char*, const char*> kAccents[] = {{"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}};
  for (const auto& [from, to] : kAccents)
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p)) s.replace(p, std::strlen(from), to);
  std::string collapsed;
  // A blank is skipped at the start and after another blank; the loop after this removes the one
  // that may be left at the end.
  for (char c : s)
    if (!(c == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed.push_back(c);
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  if (ours) {
    // Takes "un " out where the thousand stands alone: "un millon un mil" becomes "un millon mil".
    // In "ciento un mil" the "un" belongs to the count and stays, since the text before it does
    // not end in "llon " or "llones ".
    for (std::size_t p = collapsed.find("un mil"); p != std::string::npos; p = collapsed.find("un mil", p + 1)) {
      const std::string before = collapsed.substr(0, p);
      auto endsWith = [&](const char* w) { return before.size() >= std::strlen(w) && before.compare(before.size() - std::strlen(w), std::string::npos, w) == 0; };
      // "un mil" is also the beginning of "un millon", so the match must end at a blank or at the
      // end of the text.
      const bool word = p + 6 == collapsed.size() || collapsed[p + 6] == ' ';
      if (word && (p == 0 || endsWith("llon ") || endsWith("llones "))) collapsed.erase(p, 3);
    }
    // The driver capitalises zero, while the expected form is lower case.
    if (collapsed == "Cero") collapsed = "cero";
  }
  return collapsed;
}

}  // namespace

// Compares the Spanish driver with an independent speller on 4111 numbers: 0 to 2100 without gaps,
// 2000 random ones and ten chosen ones.
TEST(NumWordsEspanol, CrossCheckWithLibnumbertext) {
  // A missing tool is a failure and not a skip, so the comparison cannot drop out unnoticed.
  if (std::system("test -x /usr/lib/libnumbertext/spellout") != 0) GTEST_FAIL() << "libnumbertext-tools is missing";
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 0; n <= 2100; ++n) numbers.push_back(n);
  // The seed is fixed, and the generator's sequence is set by the C++ standard, so each run tests
  // the same numbers.
  std::mt19937_64 rng(20261219);
  // Each scale gives 400 values from 0 up to and including the scale itself. The rising scales
  // bring in thousands, millions, thousands of millions and the first billon.
  for (std::int64_t scale : {10000LL, 1000000LL, 100000000LL, 10000000000LL, 1000000000000LL})
    for (int i = 0; i < 400; ++i) numbers.push_back(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(scale + 1)));
  for (std::int64_t n : {1000000LL, 1000001LL, 21000000LL, 101000LL, 1000000000LL, 1001000000LL, 2500000000LL,
                         100000000000LL, 999999999999LL, 1000000000000LL})
    numbers.push_back(n);
  TNumWordsEspanol es(52);
  // Batches bound the command length: with at most 13 digits and a blank each, 500 numbers take
  // about 7000 characters. The ninth and last batch holds the remaining 111.
  const std::size_t chunk = 500;
  for (std::size_t from = 0; from < numbers.size(); from += chunk) {
    const std::vector<std::int64_t> part(numbers.begin() + static_cast<std::ptrdiff_t>(from),
                                         numbers.begin() + static_cast<std::ptrdiff_t>(std::min(numbers.size(), from + chunk)));
    const std::vector<std::string> theirs = spellout(part);
    // This must be an ASSERT: with fewer lines than numbers, the loop after it would read past the
    // end of theirs.
    ASSERT_EQ(theirs.size(), part.size());
    for (std::size_t i = 0; i < part.size(); ++i)
      EXPECT_EQ(normalise(es.NumberInWords(part[i], TGender::genMale), true), normalise(theirs[i], false)) << part[i];
  }
}
