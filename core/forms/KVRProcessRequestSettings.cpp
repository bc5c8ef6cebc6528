/*
 * Keeps one process-wide code, empty until server start assigns it.
 */
#include "core/forms/KVRProcessRequestSettings.h"

namespace kvr {

std::string& TavolineEntityCode() {
  static std::string code;
  return code;
}

}  // namespace kvr
