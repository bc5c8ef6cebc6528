/*
 * Loads the scrambler, ZIP and id settings from one ini file; the first two go to their setters,
 * the last only to the caller.
 */
#include "core/foundation/KVR.CoreSettings.h"

#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.Zip.h"

namespace kvr {

TKVRCoreSettings ApplyCoreSettings(const std::string& serverIniFileName) {
  // Everything is read and checked before anything is applied.
  const TKVRScramblerSettings scrambler = LoadScramblerSettings(serverIniFileName);
  const TKVRZipLimits zip = LoadZipLimits(serverIniFileName);
  TKVRCoreSettings settings;
  // Stays above the setters because it throws on a bad value.
  settings.IdStartPart = ReadIdStartPartSetting(serverIniFileName);
  SetScramblerSettings(scrambler);
  SetZipLimits(zip);
  return settings;
}

}  // namespace kvr
