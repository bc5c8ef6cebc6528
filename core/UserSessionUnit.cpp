#include "core/UserSessionUnit.h"

#include "core/KVR.Database0.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.Rest.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.UserSession.h"
#include "core/KVR.Utils.h"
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
  GKVRUserSession->SessionId = app.ClientAddress() + "(" + app.AppID() + ")";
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
