// The load of a branch's day from its report archive, as one business
// event: the day's master row locked (made first when missing), the day's
// records and sale lines cleared, the reports written, and each complete
// record checked by the approval check. All of it or nothing: a bad
// archive, a report that cannot be read or a failure halfway leaves the day
// as it was, and the archive kept for it is removed again.
#pragma once

#include <string>
#include <vector>

namespace kvr {

class TKVRUserSession;

struct TKVRDailyLoadOutcome {
  std::vector<std::string> Memo;  // the load's findings, one per line
  std::string MasterId;           // the day's master row
  std::string StoredArchive;      // the archive as kept ("" when removed)
};

// Loads `archive` (the bytes of the uploaded ZIP) into the day `day`
// (yyyymmdd) of the branch `branch` (its gr_business_units Id). "OK" with
// the findings in `out`, or the message for the user (nothing written).
std::string LoadDailyArchive(TKVRUserSession& s, const std::string& branch, const std::string& day,
                             const std::string& archive, TKVRDailyLoadOutcome& out);

// The companies of the add-on's list `listName` (entity parameters, group
// "PELU", ids separated by commas or blanks) hold `company`.
bool DailyCompanyListed(TKVRUserSession& s, const std::string& listName, const std::string& company);

// "YYYY-MM-DD" of a yyyymmdd day, and of the day after it.
std::string DailyDayValue(const std::string& day);
std::string DailyNextDayValue(const std::string& day);

}  // namespace kvr
