/*
 * Holds the id generator that NewId10 draws from and fills the directory settings from the "Path"
 * section of an ini file.
 */
#include "core/KVR.ServerController.h"

#include <cstdlib>

#include "core/KVR.IdManager.h"
#include "core/KVR.IniTexts.h"
#include "core/KVR.Utils.h"

namespace kvr {

TKVRServerController::TKVRServerController(std::optional<int> idStartPart)
    : GKVRIdManager(std::make_unique<TKVRIdManager>(idStartPart)) {}

TKVRServerController::~TKVRServerController() = default;

std::string TKVRServerController::NewId10() { return GKVRIdManager->NewId10(); }

void TKVRServerController::LoadServerConfigINIDirectories(const std::string& AFileName) {
  const char* temp = std::getenv("TEMP");
  // With TEMP as "/tmp" the fallback is "/tmp/"; with TEMP unset it is "/".
  std::string fallback = std::string(temp ? temp : "") + "/";
  auto read = [&](const char* key) { return IniFileReadString(AFileName, "Path", key, fallback); };
  TempDirectory = read("TempDir");
  CertificatesDirectory = read("CertificatesDir");
  InBoxDirectory = read("InBox");
  GlobalFilesDirectory = read("GlobalFilesDir");
  // Unlike the four above, this one defaults to a folder beside the executable and is given its
  // trailing delimiter here.
  CfdiTemplatesDirectory = IncludeTrailingPathDelimiter(IniFileReadString(
      AFileName, "Path", "CfdiTemplatesDir", ExecutableDirectory() + "cfdi-templates/"));
}

}  // namespace kvr
