// The application's per-session data: the session's TKVRUserSession, its
// fatal text, its open-forms stack and the few values the forms keep per
// session, and the controller services forms reach through the session.
//
// Forms find it with TIWUserSession::Of(app); nothing else downcasts the
// application's session data.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/web/Application.h"

namespace kvr {

class TKVRQuery;
class TKVRUserSession;
class TKVRServerController;
class TKVRLoginThrottle;
class TKVRRecoveryThrottle;

// What forms need of the server controller, offered through the session so
// that no form knows the controller's class. The program's controller
// offers them; a test kit may offer its own.
class TKVRSessionServices {
 public:
  virtual ~TKVRSessionServices() = default;
  // The server's own fatal text (no back-end token at start); empty when
  // the server is well.
  virtual std::string ServerFatalError() const = 0;
  // Keeps the whole fatal error text of a session (statement included),
  // where the operators read it: a report file, the back end's log.
  virtual void LogFatalError(web::TIWApplication& session, const std::string& text) = 0;
  // Where "Logout" sends the browser.
  virtual std::string CloseSessionURL() const = 0;
  // The server's folder for temporary files, ending with "/".
  virtual std::string TemporaryDirectory() const = 0;
  // The sign-in attempts held back after failures; none where nothing
  // throttles (a test kit's sessions).
  virtual TKVRLoginThrottle* SignInThrottle() const { return nullptr; }
  // The password recoveries held back (a few per e-mail and per address);
  // none where nothing throttles.
  virtual TKVRRecoveryThrottle* PassRecoveryThrottle() const { return nullptr; }
  // Runs `job` apart from the session's request, which is answered without
  // waiting for it; a failure of the job goes to the server's log under
  // `what`. Here it runs at once, its failure raised to the caller.
  virtual void RunDetached(const std::string& what, std::function<void()> job) {
    (void)what;
    job();
  }
};

class TIWUserSession : public web::TIWUserSessionBase {
 public:
  // The session's parts, not yet signed in or connected: the server
  // controller runs IWUserSessionBaseCreate next, a test signs the user
  // session in itself. `services` must outlive the session; without them
  // the session answers from the web layer's settings and logs nothing.
  TIWUserSession(web::TIWApplication& app, TKVRServerController& server, TKVRSessionServices* services = nullptr);
  ~TIWUserSession() override;

  // The creation steps: the session's token and its database connection.
  // Neither a silent back end nor an unreachable database stops it: the
  // session then holds no token, or keeps the connection error.
  void IWUserSessionBaseCreate(const std::string& rest_host, const std::string& system_master_pin);

  // The session data of `app`; nullptr when it holds none of this kind.
  static TIWUserSession* Of(const web::TIWApplication& app);
  // The request ended: the session's database connection goes back to its pool.
  void RequestEnded() noexcept override;

  TKVRUserSession& KVRUserSession() const { return *GKVRUserSession; }
  TKVRSessionServices& Services() const;
  std::string FatalError;
  double WorkingDateTime = 0;
  // The password of the sign-in, sealed under the server's in-memory key
  // (never in the clear, never stored); emptied at logout.
  std::string PassEncrypt;
  // The session's open forms: the main menu pushes what it opens.
  TKVRIWFormsManager GKVRIWFormsManager;
  // Why the session could not reach its database at creation; empty when it could.
  std::string DatabaseError;
  // Why the session holds no token; empty when it holds one.
  std::string TokenError;
  // The change log's rows are appended through it (the edit forms hand it
  // to the session); its statement selects no row.
  std::unique_ptr<TKVRQuery> datasetLogChanges;

 private:
  std::unique_ptr<TKVRUserSession> GKVRUserSession;
  TKVRSessionServices* FServices;
  std::unique_ptr<TKVRSessionServices> FOwnServices;
};

}  // namespace kvr
