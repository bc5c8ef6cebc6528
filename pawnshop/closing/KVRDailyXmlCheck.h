// The day's CFDI check: the invoices of the day's XML archive summed per ramo
// and kind of pawn operation, compared with what the day's records expect,
// and the matching ramos marked, in one transaction.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;

// The five kinds of invoiced operations, in their order: normal and late
// redemption, normal, late and automatic renewal.
extern const std::array<const char*, 5> kXmlSumColumns;

// An archive's invoices: every invoice's total, and the totals per ramo (in
// the order of kDailyRamos) and kind of those whose first concept names
// both.
struct TKVRDailyXmlSums {
  TKVRMoney4 Total;
  std::array<std::array<TKVRMoney4, 5>, 5> Sums{};
  std::vector<std::string> Notes;  // repeated invoices
  std::string Error;               // what stopped the reading
};

// Every ".xml" entry of the archive in `bytes` in the archive's order, each
// read by its version (3.3, or 3.2 and earlier); other entries are ignored.
// False with `sums.Error`: not an archive ("Archivo ZIP Inválido..."), or a
// file no loader reads, or that has no concept or no total ("El archivo X
// no es un CFDI válido"). An invoice that comes twice (its UUID) counts once.
bool ReadDailyXmlArchive(const std::string& bytes, TKVRDailyXmlSums& sums);

struct TKVRDailyXmlOutcome {
  bool Valid = false;              // every ramo's sums agree
  std::vector<std::string> Notes;
  std::string StoredArchive;
};
// The check of the branch's day (yyyymmdd): the archive kept in the
// entity's company and period folder, the ramos not yet validated reset and
// summed, the master row written, each ramo compared. "OK" with the
// outcome, or the message for the user with nothing written.
std::string CheckDailyXmlArchive(TKVRUserSession& s, const std::string& branch, const std::string& day,
                                 const std::string& archive, TKVRDailyXmlOutcome& out);

}  // namespace kvr
