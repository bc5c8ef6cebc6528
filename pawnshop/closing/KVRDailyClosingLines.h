// The day's cash-closing lines of a branch: the fixed catalogues by concept,
// by means of payment and by denomination, and their creation once per day.
#pragma once

#include <array>
#include <string>

namespace kvr {

class TKVRUserSession;

struct TKVRClosingLine {
  const char* Concepto;
  const char* Tipo;
};
// In their catalogue order: Linea is the position from 1.
extern const std::array<TKVRClosingLine, 14> kClosingConceptLines;
extern const std::array<TKVRClosingLine, 18> kClosingOriginLines;
extern const std::array<const char*, 13> kClosingDenominations;

// Which of the day's three sets this call made.
struct TKVRClosingLinesMade {
  bool Concepts = false, Origins = false, Denominations = false;
};

// Makes each of the day's sets that has no line yet (branch, company, day
// as yyyymmdd), each set in one transaction; a set that another session
// made at the same moment is taken as it is (the unique line keys refuse
// the second set). "OK", or the data layer's error with nothing written.
std::string EnsureDailyClosingLines(TKVRUserSession& s, const std::string& branch, const std::string& company,
                                    const std::string& day, TKVRClosingLinesMade& made);

}  // namespace kvr
