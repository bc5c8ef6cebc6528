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
  s.SessionId = Application().ClientAddress() + "(" + Application().AppID() + ")";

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

  // The session's own connection.
  TKVRDatabase0& db = s.KVRDatabase();
  db.KVRServerController = &server;
  db.DBConnectionProperties.LoadINIFileParams(server.DatabaseServerParams);
  try {
    db.DBConnect();
    s.SetGlobalDatabase(db.Globaldatabase().empty() ? db.DBConnectionProperties.GlobalDatabase : db.Globaldatabase());
  } catch (const std::exception& e) {
    DatabaseError = std::string("Error: base de datos: ") + e.what();
    s.LogErrors.push_back(DatabaseError);
    return;
  }
  TKVRQuery none("SqlMode");
  s.ExecuteQuery(&none, "SET sql_mode = ''");  // MySQL only; the others answer with an error status
  TKVRQuery lang("StartupLanguage");
  std::string status = s.OpenDataset(&lang, "SELECT * FROM *globaldatabase*.[language] WHERE [Language_Code]=?", "", "",
                                     "StartupLanguage", {server.DefaultLanguage});
  if (status.rfind("OK", 0) == 0 && !lang.IsEmpty()) {
    TField& f = lang.FieldByName("Language_Values");
    s.SetLanguageGlobal(f.IsNull() ? std::string() : f.AsString());
  }
}

}  // namespace kvr
