/*
 * Starts, configures and stops the front-end server and answers its session events.
 * IWServerControllerBaseConfig reads the web server's settings and must run before
 * IWServerControllerBaseCreate, which copies some of them, builds the core controller and the
 * throttles, gets the back end's token and starts the thread that renews it. A new visitor first
 * passes the gate in IWServerControllerBaseBeforeNewSession, then gets its user data and a main
 * form. The token in GKVRRestClient is shared by these steps: without one, the gate and the log do
 * not call the back end. GFatalError is shared too and is read and written under fatal_mutex_.
 */
#include "core/forms/ServerController.h"

#include <cxxabi.h>

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <typeinfo>

#include "core/data/KVR.DBPool.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/forms/KVRAddonSettings.h"
#include "core/foundation/KVR.CoreSettings.h"
#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.LoginThrottle.h"
#include "core/foundation/KVR.RecoveryThrottle.h"
#include "core/session/KVR.DailyOperationReview.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMainMenu.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/WorkPool.h"

namespace kvr {

namespace {
constexpr const char* kSection = "SarvikFrontEnd";
constexpr const char* kTokenFatal = "API Server - Service.TokenCreate error";
constexpr const char* kBackEndSilent = "Error: API Server - el servidor no respondió; intente de nuevo más tarde";
// Atomic because CurrentServerController may read it from one thread while a controller is made or
// destroyed on another.
std::atomic<TIWServerController*> g_controller{nullptr};

// The page a session starts on until the main form takes over.
class TfrmStart : public web::TIWAppForm {
 public:
  // The text is what IWServerControllerBaseGetMainForm chose: the fatal error, the session's
  // database error or the starting message.
  TfrmStart(web::TIWApplication& app, std::string text)
      : TIWAppForm(app, "frmStart"), lblMessage(Add<web::TIWLabel>("lblMessage")) {
    Title = "Sarvik FrontEnd";
    lblMessage.Caption = std::move(text);
  }
  web::TIWLabel& lblMessage;
};
}  // namespace

// typeid on the reference gives the class really thrown, not std::exception. A std::runtime_error
// is named "St13runtime_error" by the ABI and returned here as "std::runtime_error"; if demangling
// fails, the raw name is returned. The buffer comes from malloc, hence std::free, which also
// accepts null.
std::string ExceptionClassName(const std::exception& e) {
  int status = 0;
  const char* mangled = typeid(e).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

// Port 0 is within the range and is kept; "70000" is not, and gives the fallback.
int ParsePortSetting(const std::string& text, int fallback) {
  return ParseIntSetting(text, fallback, 0, 65535);
}

int ParseIntSetting(const std::string& text, int fallback, int min, int max) {
  // Nine digits at most keep std::stoi within an int: 999999999 fits, while ten digits might not
  // and would throw.
  if (text.empty() || text.size() > 9) return fallback;
  // Only plain digits pass, so "-1", "+5", " 5" and "5s" all give the fallback and not a partly
  // read number.
  for (char c : text)
    if (c < '0' || c > '9') return fallback;
  int v = std::stoi(text);
  // A value outside the range is replaced by the fallback, not moved to the nearest limit: with 1
  // to 3600 and fallback 30, "4000" gives 30.
  return v >= min && v <= max ? v : fallback;
}

// The token renewal thread with what is needed to end it early: stop is written and read under m,
// and cv wakes the thread out of its wait.
struct TIWServerController::Timer {
  std::mutex m;
  std::condition_variable cv;
  bool stop = false;
  std::thread thread;
};

TIWServerController::TIWServerController(std::string server_ini)
    : server_ini_(server_ini.empty() ? ExecutableDirectory() + "server.ini"
                                     : std::move(server_ini)),
      GKVRRestClient(std::make_unique<TKVRRestClient>()),
      GLoginThrottle(std::make_unique<TKVRLoginThrottle>()),
      GRecoveryThrottle(std::make_unique<TKVRRecoveryThrottle>()) {
  // The gate pauses through this member and not by a direct sleep, so that another wait can be put
  // in its place.
  Wait = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  g_controller = this;
  // A worker that waits on the back end lets another request run.
  KVRSetRestWaitHooks({&web::WorkPool::BeginOutsideWait, &web::WorkPool::EndOutsideWait});
}

TIWServerController::~TIWServerController() {
  // The server stops before the renewal thread is ended and before the controller is taken out of
  // g_controller, so that requests still being finished find both.
  Stop();
  IWServerControllerBaseDestroy();
  TIWServerController* self = this;
  // Cleared only if it still points to this controller; a controller made later has put itself
  // there and must stay.
  g_controller.compare_exchange_strong(self, nullptr);
}

TIWServerController* CurrentServerController() { return g_controller.load(); }

// Null when the calling thread has no current application, as on the renewal thread, so callers
// must test the result.
TIWUserSession* CurrentUserSession() {
  web::TIWApplication* app = web::CurrentApplication();
  return app ? TIWUserSession::Of(*app) : nullptr;
}

std::string TIWServerController::Ini(const char* section, const char* key, const char* def) const {
  return IniFileReadString(server_ini_, section, key, def);
}

// Returns a copy made under the lock, since RenewSystemToken may clear the text while another
// thread shows it.
std::string TIWServerController::FatalError() const {
  std::lock_guard<std::mutex> g(fatal_mutex_);
  return GFatalError;
}

void TIWServerController::IWServerControllerBaseConfig() {
  if (auto v = Ini(kSection, "ServiceName"); !v.empty()) Settings.AppName = v;
  if (auto v = Ini(kSection, "ServiceDisplayName"); !v.empty()) Settings.DisplayName = v;
  if (auto v = Ini(kSection, "ServiceDescription"); !v.empty()) Settings.Description = v;
  std::string uri = Ini(kSection, "uri", "/Sarvik/FrontEnd/");
  // The default passed to Ini serves a missing key; the test on the next line also covers a key
  // that is there with no value.
  Settings.URLBase = uri.empty() ? "/Sarvik/FrontEnd/" : uri;
  Settings.Port = ParsePortSetting(Ini(kSection, "uriPort", "8888"), 8888);
  Settings.SSLPort = ParsePortSetting(Ini(kSection, "uriPortSSL", "8889"), 8889);
  // HTTPS only with both files; TLS 1.2 or later.
  Settings.CertificateFile = Ini(kSection, "SSLCertificateFile");
  Settings.KeyFile = Ini(kSection, "SSLKeyFile");
  Settings.CloseSessionURL = Ini(kSection, "CloseSessionURL");
  Settings.TrustedProxies.clear();
  std::string proxies = Ini(kSection, "TrustedProxies");
  // Splits at commas and drops empty names: "a, ,b" gives "a" and "b". For the blank part,
  // find_first_not_of returns npos and the first erase empties it; the second then gets npos + 1,
  // which wraps to 0 and is valid on an empty string.
  for (size_t start = 0; start < proxies.size();) {
    size_t comma = proxies.find(',', start);
    std::string p = proxies.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    p.erase(0, p.find_first_not_of(' '));
    p.erase(p.find_last_not_of(' ') + 1);
    if (!p.empty()) Settings.TrustedProxies.push_back(p);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  Settings.SessionLockTimeOut = 60000;
  Settings.RestartExpiredSession = true;
  // The server's own settings beyond the documented ones; each missing or
  // invalid value keeps its default.
  auto number = [&](const char* key, int def, int min, int max) {
    return ParseIntSetting(Ini(kSection, key), def, min, max);
  };
  Settings.BindAddress = Ini(kSection, "BindAddress", "0.0.0.0");
  if (Settings.BindAddress.empty()) Settings.BindAddress = "0.0.0.0";
  Settings.SessionTimeOut = number("SessionTimeOut", 2, 1, 24 * 60);
  Settings.UserSessionTimeOut = number("UserSessionTimeOut", 60, 1, 24 * 60);
  Settings.MaxSessionsPerAddress = number("MaxSessionsPerAddress", 1000, 0, 1000000);
  Settings.WorkerThreads = number("WorkerThreads", 0, 0, 1024);
  Settings.MaxWorkerThreads = number("MaxWorkerThreads", 0, 0, 4096);
  Settings.IOThreads = number("IOThreads", 0, 0, 64);
  Settings.ListenBacklog = number("ListenBacklog", 1024, 1, 65535);
  Settings.RequestReadTimeOut = number("RequestReadTimeOut", 30, 1, 3600);
  Settings.KeepAliveTimeOut = number("KeepAliveTimeOut", 60, 1, 3600);
  // Widened before the multiplication: the upper limit of 4096 MB is 4294967296 bytes, more than
  // 32 bits hold. The default of 25 gives 26214400.
  Settings.UploadMaxRequestBytes =
      static_cast<uint64_t>(number("UploadMaxRequestMB", 25, 1, 4096)) * 1024 * 1024;
  // What the server has room for; past it a request is answered 503 with
  // the time to wait.
  Settings.MaxQueuedRequests = number("MaxQueuedRequests", 2000, 0, 1000000);
  // The upper limit is 16777216, eight digits, so it stays within the nine that ParseIntSetting
  // accepts.
  Settings.MaxMemoryMB = number("MaxMemoryMB", 0, 0, 16 * 1024 * 1024);
  TKVRDBPoolSettings pool;
  pool.MaxIdle = number("DatabasePoolIdle", pool.MaxIdle, 0, 10000);
  // The idle limit for the whole pool is raised with MaxIdle when needed, so that it is not the
  // smaller of the two.
  pool.MaxIdleAll = std::max(pool.MaxIdle, pool.MaxIdleAll);
  pool.MaxOpen = number("MaxDatabaseConnections", 0, 0, 1000000);
  pool.IdleTimeOut = std::chrono::seconds(number("DatabasePoolIdleSeconds", 60, 1, 86400));
  KVRSetDBPoolSettings(pool);
  // Filled only when empty, so a directory set before the configuration runs is kept.
  if (Settings.WwwDirectory.empty()) Settings.WwwDirectory = ExecutableDirectory() + "www";
}

void TIWServerController::IWServerControllerBaseCreate() {
  // The core's own settings (scrambler, ZIP caps, id start part) go first, before any session exists.
  TKVRCoreSettings core = ApplyCoreSettings(server_ini_);
  GKVRServerController = std::make_unique<TKVRServerController>(core.IdStartPart);
  {
    std::lock_guard<std::mutex> g(fatal_mutex_);
    // Emptied first because a failed token below appends to it; a second start would otherwise
    // repeat the text.
    GFatalError.clear();
  }
  TKVRServerController& k = *GKVRServerController;
  k.TempDirectory = Ini("Path", "TempDir");
  k.CertificatesDirectory = Ini("Path", "CertificatesDir");
  k.InBoxDirectory = Ini("Path", "InBox");
  k.GlobalFilesDirectory = Ini("Path", "GlobalFilesDir");
  k.CfdiTemplatesDirectory = IncludeTrailingPathDelimiter(
      Ini("Path", "CfdiTemplatesDir", (ExecutableDirectory() + "cfdi-templates/").c_str()));
  k.ReportTemplatesDirectory =
      IncludeTrailingPathDelimiter(Ini("Path", "ReportTemplatesDir", ExecutableDirectory().c_str()));
  k.FilesDirectory = Ini("Path", "EntitiesFilesDir");
  k.FilesDelivery = Ini("Path", "DeliveryFilesDir");
  // Everything up to the last slash: "conf/server.ini" gives "conf/". A bare "server.ini" has
  // none, npos + 1 is 0, and the directory is empty, so db.ini is then looked for relative to the
  // working directory.
  k.ConfigDirectory = server_ini_.substr(0, server_ini_.rfind('/') + 1);
  k.DatabaseServerParams = k.ConfigDirectory + "db.ini";
  k.DefaultLanguage = Ini(kSection, "DefaultLanguage", "SP");
  // Must be set before RenewSystemToken runs below, which sends this PIN to obtain the token.
  k.SystemMasterPIN = Ini(kSection, "SystemMasterPIN");
  k.UserMasterPIN = Ini(kSection, "UserMasterPIN");
  k.ShareAccessTokenKey = Ini(kSection, "ShareAccessTokenKey");
  // Taken from Settings, which IWServerControllerBaseConfig has filled by now.
  k.CloseSessionURL = Settings.CloseSessionURL;
  k.SMTPCAFile = Ini(kSection, "SMTPCAFile");
  k.CFDIMailFrom = Ini(kSection, "CFDIMailFrom");
  k.ProjectsNumberingEntities = Ini(kSection, "ProjectsNumberingEntities");
  k.ProjectsDescriptionLockEntities = Ini(kSection, "ProjectsDescriptionLockEntities");
  k.JournalEditorVariantEntities = Ini(kSection, "JournalEditorVariantEntities");
  JournalTemplateWaitMs() = ParseIntSetting(Ini(kSection, "JournalTemplateWaitMs"), 128, 0, 10000);
  DocumentJournalTemplateFile() = Ini(kSection, "DocumentJournalTemplateFile");
  RealEstateTestMovementId() = Ini(kSection, "RealEstateTestMovementId");
  // The customer add-ons' settings.
  TavolineEntityCode() = Ini(kSection, "TavolineEntityCode");
  PawnContractCopySourceId() = Ini(kSection, "PawnContractCopySourceId");
  PawnContractCopyTargetId() = Ini(kSection, "PawnContractCopyTargetId");
  PawnContractNumberingCompany() = Ini(kSection, "PawnContractNumberingCompany");
  {
    TKVRFunctionsTestSettings& t = FunctionsTestSettings();
    t.ReportId = Ini(kSection, "FunctionsReportId");
    t.ReportRecordId = Ini(kSection, "FunctionsReportRecordId");
    t.JournalTemplate = Ini(kSection, "FunctionsJournalTemplate");
    // An ini value is a single line, so its line breaks are written as a backslash and an n. Each
    // pass turns one such pair into a real line feed, until none is left.
    for (size_t at; (at = t.JournalTemplate.find("\\n")) != std::string::npos;) t.JournalTemplate.replace(at, 2, "\n");
    t.JournalRecordId = Ini(kSection, "FunctionsJournalRecordId");
    t.QRDevelopmentId = Ini(kSection, "FunctionsQRDevelopmentId");
    t.QRValues = Ini(kSection, "FunctionsQRValues");
  }
  // The real-estate contact synchronisation's company and target databases.
  ContactSyncCompanyName() = Ini(kSection, "ContactSyncCompanyName");
  {
    // The list outlives the controller, so it is emptied first; a second start would otherwise add
    // the same names again.
    ContactSyncDatabases().clear();
    // The comma added at the end closes the last name, so the loop needs no case for it: "A, B"
    // becomes "A, B," and gives "A" and "B". An unset key gives just "," and one empty name, which
    // is dropped.
    std::string names = Ini(kSection, "ContactSyncDatabases") + ",";
    for (size_t at = 0, comma; (comma = names.find(',', at)) != std::string::npos; at = comma + 1) {
      std::string n = names.substr(at, comma - at);
      n.erase(0, n.find_first_not_of(" \t"));
      n.erase(n.find_last_not_of(" \t") + 1);
      if (!n.empty()) ContactSyncDatabases().push_back(n);
    }
  }
  RealEstatePaymentPauseMs() = ParseIntSetting(Ini(kSection, "RealEstatePaymentPauseMs"), 6000, 0, 60000);
  // The one customer whose outside journal lines have forms of their own:
  // its entity id, which is also its company id (empty: none).
  TfrmMainMenu::DulveEntityId() = Ini(kSection, "DulveEntityId");
  {
    TKVRDailyOperationReview review;
    review.ReopenApprovedPassword = Ini("DailyOperationReview", "ReopenApprovedPassword");
    review.ReopenPostedPassword = Ini("DailyOperationReview", "ReopenPostedPassword");
    review.EnableEditingPassword = Ini("DailyOperationReview", "EnableEditingPassword");
    review.SpecialApprovalPassword = Ini("DailyOperationReview", "SpecialApprovalPassword");
    review.DownloadZipPassword = Ini("DailyOperationReview", "DownloadZipPassword");
    review.DownloadXmlPassword = Ini("DailyOperationReview", "DownloadXmlPassword");
    review.IncomeAdjustmentPassword = Ini("DailyOperationReview", "IncomeAdjustmentPassword");
    review.CashDrawerPassword = Ini("DailyOperationReview", "CashDrawerPassword");
    // Handed over as a whole once each password has been read; a key that is not set leaves its
    // password empty.
    SetDailyOperationReview(review);
  }
  // Widened first, as the upper limit of 65536 MB is 68719476736 bytes. The default of 50 gives
  // 52428800.
  k.AttachmentsMaxRecordBytes = static_cast<std::uint64_t>(ParseIntSetting(
                                    Ini(kSection, "AttachmentsMaxRecordMB"), 50, 0, 65536)) *
                                1024 * 1024;
  TKVRLoginThrottleSettings throttle;
  throttle.AccountFailures =
      ParseIntSetting(Ini(kSection, "LoginThrottleAccountFailures"), 5, 0, 1000);
  throttle.AddressFailures =
      ParseIntSetting(Ini(kSection, "LoginThrottleAddressFailures"), 20, 0, 100000);
  throttle.FirstDelayMs = ParseIntSetting(Ini(kSection, "LoginThrottleDelayMs"), 1000, 0, 600000);
  throttle.MaxDelayMs =
      ParseIntSetting(Ini(kSection, "LoginThrottleMaxDelayMs"), 30000, 0, 3600000);
  // Takes the place of the throttle the constructor made with default settings, and drops the
  // failures that one had counted. Time comes from the controller's Now(), so both throttles
  // follow the same clock.
  GLoginThrottle = std::make_unique<TKVRLoginThrottle>(throttle, [this] { return Now(); });
  TKVRRecoveryThrottleSettings recovery;
  recovery.AccountMinutes = ParseIntSetting(Ini(kSection, "PassRecoveryAccountMinutes"), 15, 0, 100000);
  recovery.AddressPerHour = ParseIntSetting(Ini(kSection, "PassRecoveryAddressPerHour"), 5, 0, 100000);
  GRecoveryThrottle = std::make_unique<TKVRRecoveryThrottle>(recovery, [this] { return Now(); });
  // Settled before the purge, which looks in this directory. The closing slash is needed because
  // WriteExceptionReport appends the file name directly.
  if (ExceptionLogDirectory.empty()) ExceptionLogDirectory = k.ConfigDirectory + "ExceptionLogs/";
  PurgeExceptionReports();
  if (Settings.TempDirectory.empty()) Settings.TempDirectory = k.TempDirectory;

  RenewSystemToken();
  // The start goes on without a token: the text stays in GFatalError, where the start page shows
  // it, until a later renewal succeeds and clears it.
  if (GKVRRestClient->BearerToken().empty()) {
    std::lock_guard<std::mutex> g(fatal_mutex_);
    GFatalError += kTokenFatal;
  }
  // Posted also without a token; a back end that does not answer must not stop the server.
  try {
    // Sent directly and not through PostLog, which returns at once when there is no token.
    GKVRRestClient->Send(krmPost, "Services/ServiceDebug/Log",
                         KVRLogRecordBody(Settings.AppName, "", "IWServerControllerBaseCreate", "Message", "Start"), "");
  } catch (const EKVRRestTransportError&) {
  }

  // An interval of 0 or less starts no thread, and the token is then not renewed by a timer.
  if (TokenRenewInterval > 0) {
    timer_ = std::make_unique<Timer>();
    timer_->thread = std::thread([this, t = timer_.get()] {
      std::unique_lock<std::mutex> g(t->m);
      // wait_for returns false when the interval passes with stop unset, which runs a renewal, and
      // true once stop is set, which ends the loop.
      while (!t->cv.wait_for(g, std::chrono::milliseconds(TokenRenewInterval), [t] { return t->stop; })) {
        // Released during the renewal, which may wait long on the back end, so that
        // IWServerControllerBaseDestroy can set stop meanwhile. The next wait_for tests stop
        // before it waits, so a stop set in that time is not missed.
        g.unlock();
        timerTokenRenewTimer();
        g.lock();
      }
    });
  }
}

// May run twice, by a normal stop and again from the destructor; the second time timer_ is empty
// and nothing is done.
void TIWServerController::IWServerControllerBaseDestroy() {
  if (timer_) {
    {
      std::lock_guard<std::mutex> g(timer_->m);
      timer_->stop = true;
    }
    timer_->cv.notify_all();
    // Waits for a renewal under way to finish. Only then may timer_ be freed, because the thread
    // uses its mutex and condition through a plain pointer.
    if (timer_->thread.joinable()) timer_->thread.join();
    timer_.reset();
  }
}

void TIWServerController::RenewSystemToken() {
  // One renewal for the server and the tests: a token only from a good reply,
  // none when the back end is silent or answers something else.
  TKVRBackEndSettings backend;
  backend.APIRestServer_uriFull = Ini(kSection, "APIRestServer_uriFull");
  // The PIN lives in the core controller, which does not exist before
  // IWServerControllerBaseCreate; until then an empty one is sent.
  backend.SystemMasterPIN = GKVRServerController ? GKVRServerController->SystemMasterPIN : "";
  // A failed renewal leaves GFatalError as it was; adding the text is left to
  // IWServerControllerBaseCreate.
  if (KVRRenewSystemToken(*GKVRRestClient, backend)) {
    std::lock_guard<std::mutex> g(fatal_mutex_);
    GFatalError.clear();
  }
}

// Without a token the record is dropped, not kept for later. Only a transport error is swallowed
// here; other exceptions reach the caller.
void TIWServerController::PostLog(const std::string& thread_id, const std::string& process_id,
                                  const std::string& log_type, const std::string& notes) {
  if (GKVRRestClient->BearerToken().empty()) return;
  try {
    GKVRRestClient->Send(krmPost, "Services/ServiceDebug/Log",
                         KVRLogRecordBody(Settings.AppName, thread_id, process_id, log_type, notes), "");
  } catch (const EKVRRestTransportError&) {
    // The log is best effort: a silent back end must not cost the user the session.
  }
}

void TIWServerController::RunDetached(const std::string& what, std::function<void()> job) {
  // Counted until the job has run, or has been dropped with a stopping pool.
  struct Count {
    // Holds the counter by shared ownership, so a job dropped after the controller is gone still
    // has a counter to decrease.
    explicit Count(std::shared_ptr<std::atomic<int>> n) : n(std::move(n)) { ++*this->n; }
    ~Count() { --*n; }
    std::shared_ptr<std::atomic<int>> n;
  };
  // std::function may copy what it captures. The copies share this one Count, so a job is counted
  // once and uncounted when its last copy is destroyed.
  auto count = std::make_shared<Count>(detached_jobs_);
  std::function<void()> run = [this, what, job = std::move(job), count] {
    // The job has no request behind it to report its error, so the error goes to the server's log
    // and to the back end, with the exception's class as the log type.
    try {
      job();
    } catch (const std::exception& e) {
      const std::string text = what + ": " + e.what();
      LogServerEvent(text);
      PostLog("", what, ExceptionClassName(e), text);
    }
  };
  // When the pool does not take the job, it runs here on the caller's thread, which then waits for
  // it to end.
  if (!TIWServerControllerBase::RunDetached(run)) run();
}

// The back end's reply decides on a new session. With no token, no connection, a status other than
// 200 or a text without a known word, the server's own can_create stands, so a back end that is
// down does not shut visitors out.
bool TIWServerController::IWServerControllerBaseBeforeNewSession(const std::string& url_path,
                                                                 const web::RequestInfo& request, bool can_create) {
  if (GKVRRestClient->BearerToken().empty()) return can_create;
  TKVRRestReply reply;
  try {
    reply = GKVRRestClient->SendForReply(
        krmPost, "Services/ServiceSecurity/SecurityIPLog",
        KVRIPLogBody(request.ClientAddress, Settings.AppName, "", "IWServerControllerBaseBeforeNewSession", 0, ""), "");
  } catch (const EKVRRestTransportError&) {
    return can_create;
  }
  // Only the back end's own answer decides; an error envelope is no verdict.
  if (reply.Status != 200) return can_create;
  auto pause = [this](int ms) {
    // fetch_add returns the count before this wait. With MaxGateWaits at 2, the third visitor sees
    // 2, gives its place back and gets false at once, so the number of held requests stays
    // bounded.
    if (gate_waits_.fetch_add(1) >= MaxGateWaits) {
      gate_waits_.fetch_sub(1);
      return false;
    }
    web::OutsideWait waiting;  // the other sessions' requests go on meanwhile
    Wait(std::chrono::milliseconds(ms));
    gate_waits_.fetch_sub(1);
    return true;
  };
  const std::string& text = reply.Text;
  // The words are searched in order of severity: a text that holds both "Block" and "Allow" is
  // refused.
  if (text.find("Block") != std::string::npos) {
    // The result is not used, since the visitor is refused either way; with the waits full, the
    // refusal just comes without the pause.
    pause(30000);
    return false;
  }
  // A delayed visitor is let in after 20 seconds, or refused if no wait was free.
  if (text.find("Delay") != std::string::npos) return pause(20000);
  if (text.find("Allow") != std::string::npos) return true;
  return can_create;
}

void TIWServerController::IWServerControllerBaseNewSession(web::TIWApplication& session) {
  auto data = std::make_unique<TIWUserSession>(session, *GKVRServerController, this);
  // The user data is set up completely before SetData gives it to the session, so
  // TIWUserSession::Of does not find it half made.
  data->IWUserSessionBaseCreate(Ini(kSection, "APIRestServer_uriFull"), GKVRServerController->SystemMasterPIN);
  session.SetData(std::move(data));
  // The session's number, never its id (the cookie), reaches the log.
  PostLog(session.SessionNumberText(), "IWServerControllerBaseNewSession", "Message",
          "IP:" + session.ClientAddress());
}

// A MainFormFactory goes before everything else. Otherwise the start page shows the first text
// there is: the server's fatal error, then the session's database error, then a notice that the
// system is starting.
web::TIWAppForm* TIWServerController::IWServerControllerBaseGetMainForm(web::TIWApplication& session) {
  if (MainFormFactory) return MainFormFactory(session);
  std::string text = FatalError();
  auto* data = TIWUserSession::Of(session);
  if (text.empty() && data && !data->DatabaseError.empty()) text = data->DatabaseError;
  if (text.empty()) text = "El sistema se está iniciando.";
  return &session.CreateForm<TfrmStart>(text);
}

void TIWServerController::IWServerControllerBaseException(web::TIWApplication* session, const std::exception& e,
                                                          bool& handled) {
  // session may be null for an error outside a session; the report then has an empty session
  // number and client.
  std::string sid = session ? session->SessionNumberText() : std::string();
  std::vector<std::string> report = {"Time: " + std::to_string(std::time(nullptr)), "Session: " + sid,
                                     "Client: " + (session ? session->ClientAddress() : std::string()),
                                     "Class: " + ExceptionClassName(e), "Message: " + std::string(e.what())};
  WriteExceptionReport(report);
  PostLog(sid, "IWServerControllerBaseException", ExceptionClassName(e), e.what());
  IWServerControllerBaseLogException(report);
  // A back end that did not answer is reported whole above; the user is
  // told so without its address, which is the servers' own business.
  if (dynamic_cast<const EKVRRestTransportError*>(&e)) {
    if (session) session->Notify(web::NotifyKind::Error, kBackEndSilent);
    handled = true;
  }
}

void TIWServerController::WriteExceptionReport(const std::vector<std::string>& lines) {
  try {
    std::filesystem::create_directories(ExceptionLogDirectory);
    // The time has a resolution of one second, so the random part keeps two reports of the same
    // second in separate files. PurgeExceptionReports recognises the files by the "exception_"
    // prefix; change both together.
    std::ofstream out(ExceptionLogDirectory + "exception_" + std::to_string(std::time(nullptr)) + "_" +
                      web::RandomHex(4) + ".log");
    for (const auto& line : lines) out << line << "\n";
  } catch (const std::exception&) {
    // A full or read-only disk must not turn one error into two.
  }
}

void TIWServerController::LogFatalError(web::TIWApplication* session, const std::string& text) {
  const std::string sid = session ? session->SessionNumberText() : std::string();
  WriteExceptionReport({"Time: " + std::to_string(std::time(nullptr)), "Session: " + sid,
                        "Client: " + (session ? session->ClientAddress() : std::string()), "Class: FatalError",
                        "Message: " + text});
  PostLog(sid, "FatalError", "Exception", text);
}

// Without an address of its own, a closed session goes back to the start of the application.
std::string TIWServerController::CloseSessionURL() const {
  return Settings.CloseSessionURL.empty() ? Settings.URLBase : Settings.CloseSessionURL;
}

std::string TIWServerController::TemporaryDirectory() const {
  // The core controller's directory comes first, then the one in Settings, then the system
  // default. The first two may lack a closing slash, which is added so that callers can append a
  // file name.
  std::string dir = GKVRServerController ? GKVRServerController->TempDirectory : std::string();
  if (dir.empty()) dir = Settings.TempDirectory;
  return dir.empty() ? DefaultTempDirectory() : IncludeTrailingPathDelimiter(dir);
}

bool TIWServerController::IWServerControllerBaseLogException(const std::vector<std::string>& ReportInfo) {
  // The lines become one note, joined by CR LF with none before the first. The session number
  // comes from the current application, as the report itself is only text.
  std::string notes;
  for (const auto& line : ReportInfo) notes += (notes.empty() ? "" : "\r\n") + line;
  web::TIWApplication* app = web::CurrentApplication();
  PostLog(app ? app->SessionNumberText() : std::string(), "IWServerControllerBaseLogException",
          "Exception", notes);
  return true;
}

void TIWServerController::PurgeExceptionReports() {
  namespace fs = std::filesystem;
  // The error_code overloads are used so that a directory that does not exist yet ends the loop
  // before its first pass and does not throw during the start.
  std::error_code ec;
  auto limit = fs::file_time_type::clock::now() - std::chrono::hours(24 * ExceptionLogDays);
  for (fs::directory_iterator it(ExceptionLogDirectory, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    // Only regular files with the reports' prefix are removed, so other files kept in that
    // directory stay whatever their age.
    if (p.filename().string().rfind("exception_", 0) == 0 && it->is_regular_file(ec) &&
        it->last_write_time(ec) < limit)
      fs::remove(p, ec);
  }
}

}  // namespace kvr
