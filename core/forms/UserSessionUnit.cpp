#include "core/forms/UserSessionUnit.h"

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

namespace {

// The services of a session whose controller offers none: the web layer's
// settings, and no log beyond the page.
class TWebLayerServices : public TKVRSessionServices {
 public:
  TWebLayerServices(web::TIWApplication& app, TKVRServerController& server) : FApp(app), FServer(server) {}
  std::string ServerFatalError() const override { return {}; }
  void LogFatalError(web::TIWApplication&, const std::string&) override {}
  std::string CloseSessionURL() const override {
    const auto& s = FApp.Controller().Settings;
    return s.CloseSessionURL.empty() ? s.URLBase : s.CloseSessionURL;
  }
  std::string TemporaryDirectory() const override {
    std::string dir = FServer.TempDirectory;
    if (dir.empty()) dir = FApp.Controller().Settings.TempDirectory;
    return dir.empty() ? DefaultTempDirectory() : IncludeTrailingPathDelimiter(dir);
  }

 private:
  web::TIWApplication& FApp;
  TKVRServerController& FServer;
};

}  // namespace

TIWUserSession::TIWUserSession(web::TIWApplication& app, TKVRServerController& server, TKVRSessionServices* services)
    : TIWUserSessionBase(app),
      datasetLogChanges(std::make_unique<TKVRQuery>("datasetLogChanges")),
      GKVRUserSession(std::make_unique<TKVRUserSession>()),
      FServices(services) {
  datasetLogChanges->SQL = "SELECT * FROM *database*.[log_updates] WHERE [Company]='*company*' AND [Id]='xyz123'";
  GKVRUserSession->KVRServerController = &server;
  // The session's number, never its id: the id is the cookie, and this text reaches logs.
  GKVRUserSession->SessionId = app.ClientAddress() + "(" + app.SessionNumberText() + ")";
  if (!FServices) {
    FOwnServices = std::make_unique<TWebLayerServices>(app, server);
    FServices = FOwnServices.get();
  }
}

TIWUserSession::~TIWUserSession() = default;

TIWUserSession* TIWUserSession::Of(const web::TIWApplication& app) {
  return dynamic_cast<TIWUserSession*>(app.Data());
}

TKVRSessionServices& TIWUserSession::Services() const { return *FServices; }

void TIWUserSession::RequestEnded() noexcept { GKVRUserSession->RequestEnded(); }

void TIWUserSession::IWUserSessionBaseCreate(const std::string& rest_host, const std::string& system_master_pin) {
  TKVRUserSession& s = *GKVRUserSession;
  TKVRServerController& server = *s.KVRServerController;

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
