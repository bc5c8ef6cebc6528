/*
 * Keeps one process-wide copy of the settings, handed out by reference, and checks a typed
 * password against a setting.
 */
#include "core/session/KVR.DailyOperationReview.h"

namespace kvr {
namespace {
TKVRDailyOperationReview GSettings;
}  // namespace

const TKVRDailyOperationReview& DailyOperationReview() { return GSettings; }

void SetDailyOperationReview(const TKVRDailyOperationReview& settings) { GSettings = settings; }

bool DailyOperationPasswordMatches(const std::string& typed, const std::string& setting) {
  if (setting.empty()) return false;
  unsigned diff = typed.size() == setting.size() ? 0u : 1u;
  // Runs over the whole setting without an early exit; missing typed characters count as 0, and
  // `diff` already records a length mismatch.
  for (size_t i = 0; i < setting.size(); ++i) {
    const unsigned char t = i < typed.size() ? static_cast<unsigned char>(typed[i]) : 0;
    diff |= t ^ static_cast<unsigned char>(setting[i]);
  }
  return diff == 0;
}

}  // namespace kvr
