#include "core/KVR.CoreSettings.h"

#include "core/KVR.IdManager.h"
#include "core/KVR.Scrambler.h"
#include "core/KVR.Zip.h"

namespace kvr {

TKVRCoreSettings ApplyCoreSettings(const std::string& serverIniFileName) {
  // Everything is read and checked before anything is applied.
  const TKVRScramblerSettings scrambler = LoadScramblerSettings(serverIniFileName);
  const TKVRZipLimits zip = LoadZipLimits(serverIniFileName);
  TKVRCoreSettings settings;
  settings.IdStartPart = ReadIdStartPartSetting(serverIniFileName);
  SetScramblerSettings(scrambler);
  SetZipLimits(zip);
  return settings;
}

}  // namespace kvr
