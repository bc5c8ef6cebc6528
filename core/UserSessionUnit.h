// The application's per-session data: the session's TKVRUserSession, its
// fatal text and the few values the forms keep per session.
#pragma once

#include <memory>
#include <string>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/web/Application.h"

namespace kvr {

class TKVRQuery;
class TKVRUserSession;
class TKVRServerController;

class TIWUserSession : public web::TIWUserSessionBase {
 public:
  // Runs the creation steps: the session's token and its database
  // connection. Neither a silent back end nor an unreachable database stops
  // it: the session then holds no token, or keeps the connection error.
  TIWUserSession(web::TIWApplication& app, TKVRServerController& server, const std::string& rest_host,
                 const std::string& system_master_pin);
  ~TIWUserSession() override;

  TKVRUserSession& KVRUserSession() const { return *GKVRUserSession; }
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
  void IWUserSessionBaseCreate(const std::string& rest_host, const std::string& system_master_pin);
  std::unique_ptr<TKVRUserSession> GKVRUserSession;
};

}  // namespace kvr
