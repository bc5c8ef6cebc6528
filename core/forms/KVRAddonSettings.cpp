/*
 * Keeps each setting in a function-local static handed out by reference, so it starts empty at the
 * first call and every caller then reads and writes the same object, with no copy to keep in step.
 */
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

std::string& PawnContractCopySourceId() {
  static std::string id;
  return id;
}

std::string& PawnContractCopyTargetId() {
  static std::string id;
  return id;
}

std::string& PawnContractNumberingCompany() {
  static std::string company;
  return company;
}

TKVRFunctionsTestSettings& FunctionsTestSettings() {
  static TKVRFunctionsTestSettings settings;
  return settings;
}

}  // namespace kvr
