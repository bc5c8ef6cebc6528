// The application's server controller: server.ini, the server-wide objects,
// the system token and its renewal, the back end's log records and IP gate,
// and the creation of every session.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/forms/UserSessionUnit.h"
#include "core/web/ServerControllerBase.h"

class TKVRRestClient;

namespace kvr {

class TKVRLoginThrottle;
class TKVRRecoveryThrottle;
class TKVRServerController;

class TIWServerController : public web::TIWServerControllerBase, public TKVRSessionServices {
 public:
  // `server_ini` defaults to server.ini next to the executable.
  explicit TIWServerController(std::string server_ini = {});
  ~TIWServerController() override;

  TKVRServerController& KVRServerController() const { return *GKVRServerController; }
  TKVRRestClient& RestClient() const { return *GKVRRestClient; }
  // The sign-in attempts held back after failures (server.ini LoginThrottle*).
  TKVRLoginThrottle& LoginThrottle() const { return *GLoginThrottle; }
  std::string FatalError() const;
  std::string ServerFatalError() const override { return FatalError(); }
  std::string GetActiveSessions() const { return {}; }
  const std::string& ServerIniFile() const { return server_ini_; }

  // Asks the back end for a new system token; a failure leaves none.
  void RenewSystemToken();
  void timerTokenRenewTimer() { RenewSystemToken(); }
  long TokenRenewInterval = 900000;  // ms

  // The IP gate's pauses (the worker thread waits); tests inject their own.
  std::function<void(std::chrono::milliseconds)> Wait;
  // How many clients may wait in the IP gate at once; past it a "Block" or
  // "Delay" is refused at once, so blocked clients cannot use up the workers.
  int MaxGateWaits = 4;

  // The form a new session starts with; until the main form lands, a page
  // with the fatal text, the database error or "starting".
  std::function<web::TIWAppForm*(web::TIWApplication&)> MainFormFactory;

  void IWServerControllerBaseConfig() override;
  void IWServerControllerBaseCreate() override;
  void IWServerControllerBaseDestroy() override;
  bool IWServerControllerBaseBeforeNewSession(const std::string& url_path, const web::RequestInfo& request,
                                              bool can_create) override;
  void IWServerControllerBaseNewSession(web::TIWApplication& session) override;
  web::TIWAppForm* IWServerControllerBaseGetMainForm(web::TIWApplication& session) override;
  void IWServerControllerBaseException(web::TIWApplication* session, const std::exception& e, bool& handled) override;
  // The exception logger's report lines; posted while a token is held.
  bool IWServerControllerBaseLogException(const std::vector<std::string>& ReportInfo);
  // The fatal error text of a session, whole: a report file and, while a
  // token is held, the back end's log.
  void LogFatalError(web::TIWApplication* session, const std::string& text);

  // The services its sessions offer the forms.
  void LogFatalError(web::TIWApplication& session, const std::string& text) override {
    LogFatalError(&session, text);
  }
  // server.ini's CloseSessionURL, else the URL base.
  std::string CloseSessionURL() const override;
  // [Path] TempDir, else the web layer's temporary folder, else the system's.
  std::string TemporaryDirectory() const override;
  TKVRLoginThrottle* SignInThrottle() const override { return GLoginThrottle.get(); }
  // server.ini PassRecoveryAccountMinutes and PassRecoveryAddressPerHour.
  TKVRRecoveryThrottle* PassRecoveryThrottle() const override { return GRecoveryThrottle.get(); }
  // On the request workers; where the server does not listen, at once.
  void RunDetached(const std::string& what, std::function<void()> job) override;
  // Jobs handed to RunDetached and not yet ended (tests, the load report).
  int DetachedJobs() const { return detached_jobs_->load(); }

  // Exception reports: one file per exception under this folder (default
  // "ExceptionLogs/" beside server.ini); files older than 7 days are purged
  // at start.
  std::string ExceptionLogDirectory;
  int ExceptionLogDays = 7;
  void PurgeExceptionReports();

 private:
  void WriteExceptionReport(const std::vector<std::string>& lines);
  void PostLog(const std::string& thread_id, const std::string& process_id, const std::string& log_type,
               const std::string& notes);
  std::string Ini(const char* section, const char* key, const char* def = "") const;
  std::string server_ini_;
  std::unique_ptr<TKVRServerController> GKVRServerController;
  std::unique_ptr<TKVRRestClient> GKVRRestClient;
  std::unique_ptr<TKVRLoginThrottle> GLoginThrottle;
  std::unique_ptr<TKVRRecoveryThrottle> GRecoveryThrottle;
  // Shared with the jobs, which may end after the count is read.
  std::shared_ptr<std::atomic<int>> detached_jobs_ = std::make_shared<std::atomic<int>>(0);
  mutable std::mutex fatal_mutex_;
  std::string GFatalError;
  std::atomic<int> gate_waits_{0};
  struct Timer;
  std::unique_ptr<Timer> timer_;
};

// The process's controller, and the session data of the request the calling
// thread serves (nullptr outside a request).
TIWServerController* CurrentServerController();
TIWUserSession* CurrentUserSession();

// The class name of an exception as the logs and fatal texts show it.
std::string ExceptionClassName(const std::exception& e);

// A port of server.ini: a whole number from 0 to 65535, otherwise `fallback`.
int ParsePortSetting(const std::string& text, int fallback);
// A whole number of server.ini from `min` to `max`, otherwise `fallback`.
int ParseIntSetting(const std::string& text, int fallback, int min, int max);

}  // namespace kvr
