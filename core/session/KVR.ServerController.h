// The server-wide objects every session shares: the directories and settings
// of server.ini (written once at start, read-only afterwards) and the single
// record-id generator.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kvr {

class TKVRIdManager;

class TKVRServerController {
 public:
  explicit TKVRServerController(std::optional<int> idStartPart = std::nullopt);
  ~TKVRServerController();
  TKVRServerController(const TKVRServerController&) = delete;
  TKVRServerController& operator=(const TKVRServerController&) = delete;

  std::string FilesDirectory;
  std::string CertificatesDirectory;
  std::string TempDirectory;
  std::string InBoxDirectory;
  std::string GlobalFilesDirectory;
  // The CFDI printouts' default templates ([Path] CfdiTemplatesDir; by
  // default the folder "cfdi-templates/" beside the program).
  std::string CfdiTemplatesDirectory;
  // The workbook templates of the reports ([Path] ReportTemplatesDir; by
  // default the program's own folder).
  std::string ReportTemplatesDirectory;
  std::string FilesDelivery;
  std::string ConfigDirectory;
  std::string DatabaseServerParams;
  std::string DefaultLanguage;
  // The secrets of server.ini, held for the token requests and share tokens.
  std::string SystemMasterPIN;
  std::string UserMasterPIN;
  std::string ShareAccessTokenKey;
  std::string CloseSessionURL;
  // PEM file of further certificate authorities the SMTP mail test trusts.
  std::string SMTPCAFile;
  // The sender of the CFDI the register e-mails through the back end's mail
  // service (CFDIMailFrom; empty: the service's own).
  std::string CFDIMailFrom;
  // The tenants (entity ids, separated by commas or blanks) whose new
  // projects are numbered from the company's prefix and counter, and those
  // where only administrators and users with the letter "0" change a
  // project's description.
  std::string ProjectsNumberingEntities;
  std::string ProjectsDescriptionLockEntities;
  // The tenants whose journals open in the customer variant of the journal
  // editor (empty: none).
  std::string JournalEditorVariantEntities;
  // The cap of the attachments of one record, in bytes (0: none).
  std::uint64_t AttachmentsMaxRecordBytes = 50ull * 1024 * 1024;

  std::string NewId10();

  // The global language text of DefaultLanguage, read for every new session
  // from one copy kept here: a session that has not signed in opens no
  // connection of its own. Read again when older than a minute (a few
  // seconds after a failure), by one caller while the others take the copy
  // they find. AError: why the database could not be read, else empty.
  std::string DefaultLanguageText(std::string& AError);
  std::chrono::seconds LanguageTextMaxAge{60};
  TKVRIdManager& IdManager() { return *GKVRIdManager; }

  // Reads TempDir, CertificatesDir, InBox and GlobalFilesDir of [Path], each
  // defaulting to the TEMP environment variable plus a separator, and
  // CfdiTemplatesDir.
  void LoadServerConfigINIDirectories(const std::string& AFileName);

 private:
  std::unique_ptr<TKVRIdManager> GKVRIdManager;
  std::mutex FLanguageLock;  // never held while the database is read
  bool FLanguageLoading = false;
  bool FLanguageRead = false;
  std::string FLanguageText, FLanguageError;
  std::chrono::steady_clock::time_point FLanguageAt{};
};

}  // namespace kvr
