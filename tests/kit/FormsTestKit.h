// The forms test kit: the test databases of a test binary with the real
// schema of db/ applied, and a server controller whose browser sessions are
// the program's own TIWUserSession, signed in as a user of the kit's with
// the rights letters a test gives. The headless driver opens a list on it;
// the browser tests' servers serve it.
//
//   TFormsTestKit kit;                      // tables emptied, "ana" of "c1"
//   kit.Letters("frmBanksQuery", "AEI");    // her rights on one form
//   web::HeadlessDriver d(kit);
//   auto& list = kit.OpenList<TfrmBanksQuery>(d);
//
// The databases are made once per test binary (SQLite in a private folder,
// or the test MariaDB server with KVR_TEST_PROVIDER=MYSQL) and emptied by
// every new kit, so tests of one binary never see each other's rows. A kit
// serves one test at a time.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/data/KVR.Database0.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/HeadlessDriver.h"
#include "core/web/ServerControllerBase.h"
#include "tests/TempDir.h"

namespace kvr::testkit {

// A user the kit signs its sessions in as, with the claims the back end
// would give for the company.
struct TKitUser {
  std::string Account = "ana";
  std::string Id = "u1";
  std::string Name = "Ana Ruiz";
  std::string Company = "c1";
  std::string CompanyName;
  bool Administrator = false;  // the UserAdmin claim
  bool SuperUser = false;
};

class TFormsTestKit : public web::TIWServerControllerBase, public TKVRSessionServices {
 public:
  // Empties the shared databases and signs in as `user` (no letters yet).
  explicit TFormsTestKit(TKitUser user = {});
  ~TFormsTestKit() override;

  // True when the databases are missing (the MariaDB run without its
  // server); the test then skips, or fails with KVR_REQUIRE_MARIADB=1.
  bool Skip() const;
  const std::string& Why() const;
  const std::string& GlobalDatabase() const;
  const std::string& EntityDatabase() const;
  // A db.ini naming the kit's server and global database, for a program
  // the test starts (the process server's stand-in) to work on them.
  void WriteDbIni(const std::string& path) const;

  // Rights: `letters` on the form of security name `form` for a user (the
  // signed-in one by default), through a group of that user's own.
  void Letters(const std::string& form, const std::string& letters, const std::string& userId = {});
  // Puts a user into (or takes him out of) an administrator group of his
  // company: the "*" of the rights letters.
  void CompanyAdministrator(bool on, const std::string& userId = {});
  // Signs in as `user`: the sessions made from now on, those still open and
  // the kit's own session. His row of the global `users` is written.
  void SignIn(const TKitUser& user);
  const TKitUser& User() const { return FUser; }
  // A token of the back end's kind for `user` (signed, not checked here).
  static std::string Token(const TKitUser& user, const std::string& entityDatabase);

  // SQL as the signed-in user's session runs it; Rows gives "a|b|c" texts.
  void Exec(const std::string& sql);
  std::vector<std::string> Rows(const std::string& sql);
  TKVRUserSession& Session() { return *FSession; }
  // The data layer's failure hook on `session`'s connection: its `nth`
  // next write (INSERT, UPDATE, DELETE, REPLACE) fails as the driver's own
  // error with `message`. FailurePending tells whether it is still waiting
  // (the event wrote fewer rows), ClearFailure drops it.
  static void FailNthWrite(TKVRUserSession& session, int nth,
                           const std::string& message = "simulated failure");
  static bool FailurePending(TKVRUserSession& session);
  static void ClearFailure(TKVRUserSession& session);
  // Gives back the connection of every session (none is in a request) and
  // closes the pools' idle ones: the next statement opens a new connection,
  // and a child process of the test inherits none in use.
  void ReleaseConnections();

  // The form a new session starts with, pushed on its open-forms stack.
  std::function<web::TIWAppForm&(web::TIWApplication&)> MainForm;
  // A new session of `d` on a list, as the menu opens one.
  template <class TList>
  TList& OpenList(web::HeadlessDriver& d) {
    MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TList>(); };
    d.NewSession();
    d.Page();
    return dynamic_cast<TList&>(*d.ActiveForm());
  }
  // Gives `app` a session of the kit's, signed in, offering `services` (a
  // test of the program's own controller passes that one).
  void AttachSession(web::TIWApplication& app, TKVRSessionServices& services);
  // A session without a driver, for forms a test creates and renders itself.
  web::TIWApplication& App();
  TIWUserSession& Data(web::TIWApplication& app) const { return *TIWUserSession::Of(app); }

  // The server-wide objects of the kit's sessions; TempDirectory is a
  // private folder of the kit.
  TKVRServerController Server;
  std::string TempDir() const { return FTemp.Dir(); }
  // Test hook: the fatal texts the sessions logged.
  std::vector<std::string> LoggedFatalErrors;
  // Test hook: the exceptions handlers let through, as the server would
  // report them (each still shown as an error notice).
  std::vector<std::string> ReportedExceptions;
  size_t ExceptionReports() const { return ReportedExceptions.size(); }
  void IWServerControllerBaseException(web::TIWApplication*, const std::exception& e, bool&) override {
    ReportedExceptions.push_back(e.what());
  }

  void IWServerControllerBaseNewSession(web::TIWApplication& app) override;
  web::TIWAppForm* IWServerControllerBaseGetMainForm(web::TIWApplication& app) override;
  std::string ServerFatalError() const override { return {}; }
  void LogFatalError(web::TIWApplication& session, const std::string& text) override;
  std::string CloseSessionURL() const override { return Settings.URLBase; }
  std::string TemporaryDirectory() const override { return Server.TempDirectory; }

 private:
  class TKitUserSession;
  std::string GroupOf(const std::string& userId, bool administrators) const;
  testing::TempDir FTemp;
  TKitUser FUser;
  std::unique_ptr<TKVRUserSession> FSession;
  // The sessions alive; shared with them, since the controller's base frees
  // the last of them after the kit's own members. Sessions of parallel
  // drivers come and go under its lock.
  struct TLive {
    std::mutex Lock;
    std::set<TIWUserSession*> Sessions;
  };
  std::shared_ptr<TLive> FLive = std::make_shared<TLive>();
  std::unique_ptr<web::TIWApplication> FApp;
};

}  // namespace kvr::testkit
