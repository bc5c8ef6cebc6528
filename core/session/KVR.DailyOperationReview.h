// The passwords of the daily operation records' guarded actions and of the
// closing's cash drawer: server.ini
// section [DailyOperationReview], read once when the server starts (set by
// the application's server controller) and read-only afterwards. An empty
// setting refuses every typed password, the empty one included.
#pragma once

#include <string>

namespace kvr {

struct TKVRDailyOperationReview {
  std::string ReopenApprovedPassword;
  std::string ReopenPostedPassword;
  std::string EnableEditingPassword;
  std::string SpecialApprovalPassword;
  std::string DownloadZipPassword;
  std::string DownloadXmlPassword;
  std::string IncomeAdjustmentPassword;
  // Reopens a branch's closed day (the closing's "Abrir Cajón").
  std::string CashDrawerPassword;
};

// The settings in force (all empty until the server sets them).
const TKVRDailyOperationReview& DailyOperationReview();
void SetDailyOperationReview(const TKVRDailyOperationReview& settings);

// Whether `typed` is exactly `setting`, compared in time that does not
// depend on where they differ; false for an empty setting.
bool DailyOperationPasswordMatches(const std::string& typed, const std::string& setting);

}  // namespace kvr
