#include "core/forms/KVRJournalTemplateSettings.h"

namespace kvr {

int& JournalTemplateWaitMs() {
  static int ms = 128;
  return ms;
}

}  // namespace kvr
