/*
 * Each accessor returns a reference to its own function-local static, so a setting is initialised
 * on first use and an assignment through it holds for the whole process.
 */
#include "core/forms/KVRJournalTemplateSettings.h"

namespace kvr {

int& JournalTemplateWaitMs() {
  static int ms = 128;
  return ms;
}

std::string& DocumentJournalTemplateFile() {
  static std::string name;
  return name;
}

}  // namespace kvr

namespace kvr {

std::string& RealEstateTestMovementId() {
  static std::string id;
  return id;
}

}  // namespace kvr

namespace kvr {

int& RealEstatePaymentPauseMs() {
  static int ms = 6000;
  return ms;
}

}  // namespace kvr
