// Number words and money text of one language.
#pragma once

#include "cfdi/print/numwords/NumW.h"

class TNumWordsFrancais : public TNumWordsLangDriver {
 public:
  using TNumWordsLangDriver::TNumWordsLangDriver;
  bool HasGender(TGender Gender) override;
  std::string NumberInWords(std::int64_t TheNumber, TGender Gender) override;
  std::string IMoneyInWords(std::int64_t Major, int Minor, bool EuroMode) override;
};
