/*
 * Keeps what the sessions of one server share: the record-id generator, the directories of the INI
 * file and one copy of the default language text. FLanguageLock guards that copy, and
 * FLanguageLoading marks a read under way, so that the database is read with the lock free.
 * DatabaseServerParams and DefaultLanguage have to be filled before DefaultLanguageText is called,
 * since it connects and queries with them.
 */
#include "core/session/KVR.ServerController.h"

#include <cstdlib>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr {

TKVRServerController::TKVRServerController(std::optional<int> idStartPart)
    : GKVRIdManager(std::make_unique<TKVRIdManager>(idStartPart)) {}

TKVRServerController::~TKVRServerController() = default;

std::string TKVRServerController::NewId10() { return GKVRIdManager->NewId10(); }

std::string TKVRServerController::DefaultLanguageText(std::string& AError) {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> g(FLanguageLock);
    // After a failed read the copy counts as fresh for 5 seconds only: a failure stored at second
    // 0 is still returned at second 3, and a call at second 6 reads again.
    const auto age = FLanguageError.empty() ? LanguageTextMaxAge : std::chrono::seconds(5);
    // Until a first read has ended there is no copy to hand out, so a caller arriving then reads
    // for itself even while another is loading.
    if (FLanguageRead && (FLanguageLoading || now - FLanguageAt < age)) {
      AError = FLanguageError;
      return FLanguageText;
    }
    FLanguageLoading = true;
  }
  std::string text, error;
  try {
    // A connection of the pool for this one read, given back right after.
    TKVRDatabase0 db;
    db.DBConnection()->SetPooled(true);
    db.KVRServerController = this;
    db.DBConnectionProperties.LoadINIFileParams(DatabaseServerParams);
    db.DBConnect();
    TKVRQuery lang("StartupLanguage");
    const std::string status =
        db.OpenDataset(&lang, "SELECT * FROM *globaldatabase*.[language] WHERE [Language_Code]=?", "", "",
                       "StartupLanguage", {DefaultLanguage});
    if (status.rfind("OK", 0) == 0 && !lang.IsEmpty()) {
      TField& f = lang.FieldByName("Language_Values");
      text = f.IsNull() ? std::string() : f.AsString();
    }
  } catch (const std::exception& e) {
    error = std::string("Error: base de datos: ") + e.what();
  }
  std::lock_guard<std::mutex> g(FLanguageLock);
  FLanguageLoading = false;
  FLanguageRead = true;
  // Taken after the read, so that a slow query does not use up the age of its own result.
  FLanguageAt = std::chrono::steady_clock::now();
  FLanguageError = error;
  // A failed read keeps the text read before.
  if (error.empty()) FLanguageText = text;
  AError = FLanguageError;
  return FLanguageText;
}

void TKVRServerController::LoadServerConfigINIDirectories(const std::string& AFileName) {
  const char* temp = std::getenv("TEMP");
  std::string fallback = std::string(temp ? temp : "") + "/";
  auto read = [&](const char* key) { return IniFileReadString(AFileName, "Path", key, fallback); };
  TempDirectory = read("TempDir");
  CertificatesDirectory = read("CertificatesDir");
  InBoxDirectory = read("InBox");
  GlobalFilesDirectory = read("GlobalFilesDir");
  // The two template directories get a closing separator here; the four above are stored as they
  // were read.
  CfdiTemplatesDirectory = IncludeTrailingPathDelimiter(IniFileReadString(
      AFileName, "Path", "CfdiTemplatesDir", ExecutableDirectory() + "cfdi-templates/"));
  ReportTemplatesDirectory = IncludeTrailingPathDelimiter(
      IniFileReadString(AFileName, "Path", "ReportTemplatesDir", ExecutableDirectory()));
}

}  // namespace kvr
