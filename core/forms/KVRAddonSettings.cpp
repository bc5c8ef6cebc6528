#include "core/forms/KVRAddonSettings.h"

namespace kvr {

std::string& TavolineEntityCode() {
  static std::string code;
  return code;
}

std::string& ContactSyncCompanyName() {
  static std::string name;
  return name;
}

std::vector<std::string>& ContactSyncDatabases() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace kvr
