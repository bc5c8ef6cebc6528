// The framework's server controller: settings, the HTTP(S) server, the
// session table with time-outs and the session lock, static files, and the
// event dispatcher. The application derives from it and fills the hooks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/foundation/KVR.Unavailable.h"
#include "core/web/Application.h"

namespace kvr::web {

class TIWAppForm;

struct ServerSettings {
  std::string AppName = "SarvikFrontEnd";
  std::string Description = "Sarvik FrontEnd";
  std::string DisplayName = "Sarvik FrontEnd";
  std::string URLBase = "/Sarvik/FrontEnd/";  // always begins and ends with "/"
  std::string BindAddress = "0.0.0.0";
  int Port = 8888;      // 0: any free port (tests)
  int SSLPort = 8889;   // HTTPS only when both files below are set
  std::string CertificateFile;
  std::string KeyFile;
  // Minutes a session nobody signed in to lives past its last request: a
  // few, so that pages opened and left (a bot's, a crawler's) soon give
  // their places back. A sign-in page keeps itself alive while shown.
  int SessionTimeOut = 2;
  int UserSessionTimeOut = 60;      // minutes, once a user signed in
  int SessionLockTimeOut = 60000;   // ms a request waits for its session
  // Sessions nobody signed in to, of one client address at once; 0: no cap.
  // A signed-in session does not count: the cap holds back only what
  // anybody can open without an account.
  int MaxSessionsPerAddress = 1000;
  int SweepInterval = 10;            // s between two sweeps of the sessions that timed out
  bool RestartExpiredSession = true;
  std::string DocType = "<!doctype html>";
  std::string WwwDirectory;   // holds assets/ and files/
  std::string TempDirectory;  // uploads without a target folder
  // Request work: WorkerThreads jobs at once (0: twice the cores, at least
  // 4), up to MaxWorkerThreads threads with those that wait on the back end
  // (0: WorkerThreads + 64). IOThreads read and write the connections (0:
  // from the cores).
  int WorkerThreads = 0;
  int MaxWorkerThreads = 0;
  int IOThreads = 0;
  int ListenBacklog = 1024;
  int RequestReadTimeOut = 30;  // s for a request's header, and for each stretch of its body
  int KeepAliveTimeOut = 60;    // s an idle kept-alive connection stays open
  uint64_t UploadMaxRequestBytes = 25ull * 1024 * 1024;  // all files of one upload request
  // Requests that wait for a worker at most; past it a request is answered
  // at once with 503 (the workers are all busy) instead of waiting its turn.
  int MaxQueuedRequests = 2000;
  // Resident memory past which no new session is made (503), in MB; 0: no cap.
  int MaxMemoryMB = 0;
  std::vector<std::string> TrustedProxies;  // peers whose X-Forwarded-For is believed
  std::string CloseSessionURL;              // where a redirect ending may go besides the URL base
};

// What the controller knows of a request before a session exists.
struct RequestInfo {
  std::string ClientAddress;
  std::string Path;  // under the URL base, without query
  std::string UserAgent;
};

// The refusal of an event whose control asks for rights letters the user
// lacks (403); the page shows it as an error notice.
inline constexpr const char* kAccessDenied = "Acceso Denegado";

// The answer to an event, upload or full request, independent of HTTP.
struct EventAnswer {
  int Status = 200;
  std::string Html;       // the active form's HTML
  std::string Oob;        // out-of-band fragments (notifications, dialog)
  std::string Triggers;   // HX-Trigger JSON, empty when none
  std::string Redirect;   // session ended with a redirect
  std::string Error;      // refusal text
  bool SessionEnded = false;
  // The session took a new id (sign-in, change of company): the cookie to set.
  std::string NewSessionId;
  // A handler asked to run again after this wait (ms); nothing was applied.
  int RetryAfterMs = 0;
  // The event asked for a pause after its work (PauseAnswer): the answer
  // goes out this many ms later, the session held meanwhile.
  int AnswerPauseMs = 0;
  // Refused for want of room (Status 503): the seconds the client waits
  // before it tries again (the Retry-After header).
  int RetryAfterSeconds = 0;
  // The same side effects as data, for the headless driver and tests.
  std::vector<Notification> Notifications;
  std::vector<std::string> Downloads;
  std::string Navigation;
  std::string Address;  // the address the browser now shows, when it changes
  std::string Copy;  // the input whose text the browser copies to the user's clipboard
};

using FormFactory = std::function<TIWAppForm&(TIWApplication&)>;

class TIWFileUpload;

// A refusal of an upload's body (too many files, too large, a kind the
// control does not take): the answer's status and text.
class UploadRefused : public std::runtime_error {
 public:
  UploadRefused(int status, const std::string& text) : std::runtime_error(text), Status(status) {}
  int Status;
};

// Writes the files of one upload request into `folder` (the upload's own)
// under server-chosen names within the limits of `control`, adds the
// request's plain values to `values`, and answers the files; raises
// UploadRefused for a body it does not take.
using UploadStore =
    std::function<std::vector<UploadedFile>(const TIWFileUpload& control, const std::string& folder,
                                            PostedValues& values)>;

// The name an upload is stored under: random, with the original's
// extension when that is a plain one (a dot and at most ten letters or
// digits, in lower case).
std::string StoredUploadName(const std::string& original);

class TIWServerControllerBase {
 public:
  TIWServerControllerBase();
  virtual ~TIWServerControllerBase();
  TIWServerControllerBase(const TIWServerControllerBase&) = delete;
  TIWServerControllerBase& operator=(const TIWServerControllerBase&) = delete;

  ServerSettings Settings;

  // Runs the configuration and creation hooks, then listens.
  void Start();
  void Stop();
  bool Running() const;
  int BoundPort() const;     // the HTTP port actually bound
  int BoundSSLPort() const;  // 0 without HTTPS

  // Hooks of the application.
  virtual void IWServerControllerBaseConfig() {}
  virtual void IWServerControllerBaseCreate() {}
  virtual void IWServerControllerBaseDestroy() {}
  // `can_create` holds the framework's own decision; return the final one.
  virtual bool IWServerControllerBaseBeforeNewSession(const std::string& url_path, const RequestInfo& request,
                                                      bool can_create) {
    return can_create;
  }
  virtual void IWServerControllerBaseNewSession(TIWApplication& session) {}
  // Creates the session's main form (CreateForm) and returns it.
  virtual TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& session) { return nullptr; }
  // An exception a handler let through; leave `handled` false to show it as
  // an error notification.
  virtual void IWServerControllerBaseException(TIWApplication* session, const std::exception& e, bool& handled) {}

  // A form class bound to an address under the URL base: a new session
  // opened there starts with that form.
  void BindPageAddress(const std::string& path, FormFactory factory);

  // A handler outside the sessions (a health check, a fixed page): a GET of
  // the URL base plus `path` answers with what it returns.
  void BindContentHandler(const std::string& path, std::function<std::string()> handler);
  const std::function<std::string()>* ContentHandler(const std::string& path) const;

  // Sessions.
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  std::chrono::steady_clock::time_point Now() const;
  // Creates a session (gate, hooks, main form); nullptr when refused, with
  // the reason and the HTTP status to answer.
  // A refusal of the cap says, in `retry_after` (seconds), when the
  // address's oldest session nobody signed in to ends.
  std::shared_ptr<TIWApplication> NewSession(const RequestInfo& request,
                                             std::string* refusal = nullptr, int* status = nullptr,
                                             int* retry_after = nullptr);
  std::shared_ptr<TIWApplication> FindSession(const std::string& id) const;
  void EndSession(const std::string& id);
  // Frees every session idle past its time-out (a timer of the HTTP front
  // runs it every SweepInterval seconds); returns how many.
  size_t SweepExpired();
  size_t SessionCount() const;
  // The sessions of an address that count against its cap (nobody signed in).
  size_t SessionCount(const std::string& client_address) const;
  // Gives a session a new id and anti-forgery token; the old id is dead at
  // once. Call with the session's lock held.
  void RenewSessionId(TIWApplication& app);

  // Something the server itself has to say (out of descriptors, ...); by
  // default a line on the standard error.
  virtual void LogServerEvent(const std::string& text);
  // Connections open now; 0 when not listening.
  int64_t OpenConnections() const;
  // Runs `job` on a request worker that holds no session: the request that
  // hands it over is answered without waiting for it. False when the server
  // does not listen (the job is not run); a job not started when the server
  // stops is dropped.
  bool RunDetached(std::function<void()> job);
  // Hands what the allocator keeps of freed memory back to the system
  // (after sessions ended, after an upload), so that resident memory follows
  // what is in use.
  static void ReleaseFreedMemory();

  // The work of a request on a locked session (the HTTP layer and the
  // headless driver call these with the session's lock held).
  EventAnswer DispatchEvent(TIWApplication& app, const PostedValues& values);
  // An upload to control `component` of the active form: refused (403) when
  // the control is not shown and enabled; otherwise a private folder is made
  // for it (mode 700, a name of its own, under the control's TargetFolder or
  // the server's temporary folder), `store` writes the request's files
  // there, the completion event runs, and the folder goes with every file
  // in it whatever happened: refusal, exception or success.
  EventAnswer ReceiveUpload(TIWApplication& app, const std::string& component, const UploadStore& store);
  // The whole page of the active form (runs its render handler first).
  std::string RenderPage(TIWApplication& app);
  // The page of an address: a page address bound to a form opens that form
  // in the session (once; a reload shows it again), any other address the
  // active form.
  std::string RenderPage(TIWApplication& app, const std::string& path);
  // A page of its own with a text and the way back to the start.
  std::string MessagePage(const std::string& title, const std::string& text) const;
  // The page of a request refused for want of room: what ran out, when to
  // try again, and a way back to the session's own page (not a new start).
  std::string UnavailablePage(const TKVRUnavailability& u) const;
  // The answer to an event refused for want of room.
  static EventAnswer UnavailableAnswer(const TKVRUnavailability& u);
  // Whether the server may take one more session (its memory cap); when
  // not, `why` holds the shortage.
  bool RoomForSession(TKVRUnavailability& why) const;
  // Where the browser goes when its session has ended: a page that says so.
  std::string SessionEndedAddress() const { return Settings.URLBase + kSessionEndedPath; }
  static constexpr const char* kSessionEndedPath = "$/Ended";

  // Checks an address a session may be redirected to when it ends.
  bool RedirectAllowed(const std::string& url) const;

 private:
  friend class HttpFront;
  EventAnswer Finish(TIWApplication& app, TIWAppForm* active_before);
  // Runs the completion event over `files`, already stored; the control's
  // UploadedFiles are emptied after it.
  EventAnswer CompleteUpload(TIWApplication& app, const PostedValues& values, std::vector<UploadedFile> files);
  void HandleException(TIWApplication* app, const std::exception& e);
  std::string PageShell(TIWApplication& app, const std::string& body_html) const;
  // What the page's main area holds: the session's frame and the form.
  std::string MainHtml(TIWApplication& app, const std::string& form_html) const;
  EventAnswer DispatchShellAction(TIWApplication& app, TIWAppForm& active, const PostedValues& values);

  void Forget(const std::shared_ptr<TIWApplication>& app);  // with sessions_mutex_ held
  // A user signed in to the session: it leaves its address's count.
  void SignedIn(TIWApplication& app);
  // With sessions_mutex_ held: takes out of the table the address's counted
  // sessions that timed out (into `gone`, to be freed after the lock) and
  // answers the seconds until the first of the others does.
  int64_t PruneAddress(const std::string& address, std::vector<std::shared_ptr<TIWApplication>>& gone);
  Clock clock_;
  mutable std::mutex sessions_mutex_;
  std::map<std::string, std::shared_ptr<TIWApplication>> sessions_;
  std::map<std::string, size_t> sessions_per_address_;
  std::atomic<uint64_t> freed_since_trim_{0};
  std::atomic<uint64_t> session_numbers_{0};
  friend class TIWApplication;
  std::map<std::string, FormFactory> page_addresses_;
  std::map<std::string, std::function<std::string()>> content_handlers_;
  std::unique_ptr<class HttpFront> http_;
};

}  // namespace kvr::web
