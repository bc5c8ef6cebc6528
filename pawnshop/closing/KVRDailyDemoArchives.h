// A branch's day as the pawn operations system hands it over, written for
// the demo: a new user finds the day's report archive and its CFDI archive
// beside the entity's files and uploads them in the closing wizard.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "pawnshop/closing/KVRDailyReportSamples.h"

namespace kvr {

class TKVRUserSession;

struct TKVRDailyDemoArchives {
  std::string Reports, Xmls;  // their paths
  bool Written = false;       // false: both were there already
};

// Into `dir`: "reportes_<yyyymmdd>.zip", the report archive of `day` for the
// ramos `branch` works, each carrying the portfolio of its record of the day
// before (so the approval check accepts the day), and "xmls_<yyyymmdd>.zip"
// holding `cfdi`. A day whose two archives are there already is left as it
// is, so that a second start writes nothing.
TKVRDailyDemoArchives WriteDemoDailyArchives(TKVRUserSession& s, const std::string& branch,
                                             const TKVRDateTime& day, const std::string& dir,
                                             const std::vector<TKVRDailySampleReport>& cfdi);

// The day loaded as a branch closes it: the reports of the days before
// counted as approved, its archives written into `dir`, the report archive
// loaded, the CFDI archive checked, the day's closing lines made, its
// "Cuenta por Cobrar" given a partner, its cash counted and the day
// confirmed (posted to treasury where the company posts its closings);
// nothing when the day has its closing lines already. What was done (or the message that stopped it), a line each.
std::vector<std::string> LoadDemoDailyDay(TKVRUserSession& s, const std::string& branch, const TKVRDateTime& day,
                                          const std::string& dir, const std::vector<TKVRDailySampleReport>& cfdi);

}  // namespace kvr
