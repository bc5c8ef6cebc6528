#include "core/UserSessionUnit.h"

#include "core/KVR.Database0.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.Rest.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.UserSession.h"

namespace kvr {

TIWUserSession::TIWUserSession(web::TIWApplication& app, TKVRServerController& server, const std::string& rest_host,
                               const std::string& system_master_pin)
    : TIWUserSessionBase(app),
      datasetLogChanges(std::make_unique<TKVRQuery>("datasetLogChanges")),
      GKVRUserSession(std::make_unique<TKVRUserSession>()) {
  datasetLogChanges->SQL = "SELECT * FROM *database*.[log_updates] WHERE [Company]='*company*' AND [Id]='xyz123'";
  GKVRUserSession->KVRServerController = &server;
  IWUserSessionBaseCreate(rest_host, system_master_pin);
}

TIWUserSession::~TIWUserSession() = default;

void TIWUserSession::IWUserSessionBaseCreate(const std::string& rest_host, const std::string& system_master_pin) {
  TKVRUserSession& s = *GKVRUserSession;
  TKVRServerController& server = *s.KVRServerController;
  // The session's number, never its id: the id is the cookie, and this text reaches logs.
  s.SessionId = Application().ClientAddress() + "(" + Application().SessionNumberText() + ")";

  // The session's own system token.
  s.RestClient().SetHost(rest_host);
  try {
    TKVRRestReply reply = s.RestClient().SendForReply(
        krmPost, "Auth/AuthTokens/TokenCreate",
        KVRTokenRequestBody("SystemFrontEnd", system_master_pin, "", "", "", ""), "value");
    if (reply.Status != 200 || reply.Text.empty()) throw std::runtime_error("Error: token no otorgado");
    s.SetJWTToken(reply.Text);
  } catch (const std::exception& e) {
    TokenError = e.what();
    s.LogErrors.push_back(TokenError);
  }

  // The session's own connection, opened by its first statement: a session
  // that never signs in costs no connection. The language text of a new
  // session is the server's copy, which also tells whether the database
  // answers.
  TKVRDatabase0& db = s.KVRDatabase();
  db.KVRServerController = &server;
  db.DBConnectionProperties.LoadINIFileParams(server.DatabaseServerParams);
  db.SetGlobaldatabase(db.DBConnectionProperties.GlobalDatabase);
  s.SetGlobalDatabase(db.DBConnectionProperties.GlobalDatabase);
  std::string error;
  std::string language = server.DefaultLanguageText(error);
  if (!error.empty()) {
    DatabaseError = error;
    s.LogErrors.push_back(DatabaseError);
    return;
  }
  s.SetLanguageGlobal(language);
}

}  // namespace kvr
