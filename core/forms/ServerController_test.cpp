// Server start, token renewal, IP gate, logs and session creation against a
// scripted back end on loopback.
#include "core/forms/ServerController.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// Runs the server controller against a small HTTP server on loopback that keeps each request and
// answers from a table of scripted replies. The fixture writes server.ini and db.ini into a
// temporary folder and builds controllers that record their pauses instead of sleeping. A test
// scripts the replies and writes the settings first, then calls the controller or starts it, and
// last compares the kept requests, the report files and the session data. The kept calls and the
// replies are shared between the HTTP threads and the test thread under one mutex.
struct Call {
  std::string Path, Body, Authorization;
};

// The back end as the front end sees it: a reply per service, every call kept.
class ScriptedBackend {
 public:
  // Port 0 lets the system pick a free port, which is read back for Host(). The server starts in
  // the constructor body, when the mutex and both tables already exist, so a handler can use them
  // at once. Poco takes ownership of the factory and the parameters.
  ScriptedBackend() {
    Poco::Net::ServerSocket sock(Poco::Net::SocketAddress("127.0.0.1", 0));
    port_ = sock.address().port();
    server_ = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), sock, new Poco::Net::HTTPServerParams);
    server_->start();
  }
  // The mutex and the tables are declared after server_ and are therefore destroyed before it. The
  // server has to be stopped here, or a running handler could still use them.
  ~ScriptedBackend() { server_->stopAll(true); }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // `service` is the path without its leading slash. The reply stays in force until the next one
  // for the same service, so a test can change the back end's behaviour between two calls.
  void Reply(const std::string& service, int status, const std::string& body) {
    std::lock_guard<std::mutex> g(m_);
    replies_[service] = {status, body};
  }
  // Returns copies in order of arrival, so the caller can read them without the lock. The whole
  // URI has to match: a request with a query string would not be found under its service name.
  std::vector<Call> Calls(const std::string& service) {
    std::lock_guard<std::mutex> g(m_);
    std::vector<Call> out;
    for (const auto& c : calls_)
      if (c.Path == "/" + service) out.push_back(c);
    return out;
  }
  // Drops the kept calls but not the scripted replies, so a test can count from zero in the middle
  // of a run.
  void Forget() {
    std::lock_guard<std::mutex> g(m_);
    calls_.clear();
  }

 private:
  class Handler : public Poco::Net::HTTPRequestHandler {
   public:
    explicit Handler(ScriptedBackend& b) : b_(b) {}
    // The call is stored before the reply goes out. Once the controller has its answer, Calls()
    // already holds the request, and no test needs to wait for it.
    void handleRequest(Poco::Net::HTTPServerRequest& req, Poco::Net::HTTPServerResponse& resp) override {
      Call c{req.getURI(), {}, req.get("Authorization", "")};
      Poco::StreamCopier::copyToString(req.stream(), c.Body);
      // A service without a scripted reply answers 200 "OK". That is why tests can post log
      // records without preparing the log service.
      std::pair<int, std::string> r{200, "OK"};
      {
        std::lock_guard<std::mutex> g(b_.m_);
        b_.calls_.push_back(c);
        // substr(1) removes the leading slash, so "/Services/ServiceDebug/Log" is looked up as
        // "Services/ServiceDebug/Log".
        auto it = b_.replies_.find(c.Path.substr(1));
        if (it != b_.replies_.end()) r = it->second;
      }
      resp.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(r.first));
      resp.setContentLength(static_cast<std::streamsize>(r.second.size()));
      resp.send() << r.second;
    }

   private:
    ScriptedBackend& b_;
  };
  class Factory : public Poco::Net::HTTPRequestHandlerFactory {
   public:
    explicit Factory(ScriptedBackend& b) : b_(b) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
      // Poco deletes the handler after its request, so whatever has to outlive the request is kept
      // in the ScriptedBackend.
      return new Handler(b_);
    }

   private:
    ScriptedBackend& b_;
  };
  int port_ = 0;
  std::unique_ptr<Poco::Net::HTTPServer> server_;
  std::mutex m_;
  std::map<std::string, std::pair<int, std::string>> replies_;
  std::vector<Call> calls_;
};

// A port nothing listens on.
int ClosedPort() {
  // Binding to port 0 yields a port that was free a moment ago. Closing the socket makes later
  // connections to it fail quickly instead of running into a timeout.
  Poco::Net::ServerSocket s(Poco::Net::SocketAddress("127.0.0.1", 0));
  int p = s.address().port();
  s.close();
  return p;
}

// `claims` is finished JSON text. The signed token holds only base64url characters and dots, so
// tests can paste it into a JSON reply without escaping.
std::string Token(const std::string& claims) { return KVRJWTSignHS256(claims, "test-key"); }

class ServerStart : public ::testing::Test {
 protected:
  // The random folder name keeps parallel runs apart. The token reply is scripted here, so a test
  // begins with a back end that grants a token unless it says otherwise.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kvr_srv_" + web::RandomHex(6));
    fs::create_directories(dir / "data");
    backend.Reply("Auth/AuthTokens/TokenCreate", 200,
                  "{\"value\":\"" + Token("{\"User\":\"\",\"UserId\":\"\"}") + "\"}");
    WriteIni(backend.Host());
    WriteDbIni("[DatabaseConnection]\nProvider=SQLLITE\nServer=" + (dir / "data").string() +
               "\n[GlobalDatabase]\nDatabase=kvrg\n");
  }
  // Controllers are locals of the test bodies and are gone by now, so nothing writes to the folder
  // while it is removed.
  void TearDown() override { fs::remove_all(dir); }
  // Replaces the whole file. `extra` lands inside [SarvikFrontEnd] because it precedes [Path], and
  // it must end with a newline, or the [Path] header would be glued to its last line. The
  // temporary stream closes at the end of the statement, so the controller finds the file
  // complete.
  void WriteIni(const std::string& host, const std::string& extra = {}) {
    std::ofstream(dir / "server.ini") << "[SarvikFrontEnd]\nuriPort=0\nAPIRestServer_uriFull=" << host
                                      << "\nSystemMasterPIN=0123456789012345678901234567\n" << extra
                                      << "[Path]\nTempDir=/tmp/\nEntitiesFilesDir=/srv/ent\n";
  }
  void WriteDbIni(const std::string& text) { std::ofstream(dir / "db.ini") << text; }
  // The interval and the pause hook are set before the controller starts. The hook captures the
  // fixture, which outlives a controller held by a test body.
  std::unique_ptr<TIWServerController> Controller() {
    auto c = std::make_unique<TIWServerController>((dir / "server.ini").string());
    c->TokenRenewInterval = 0;
    c->Wait = [this](std::chrono::milliseconds ms) { waits.push_back(ms.count()); };
    return c;
  }
  fs::path dir;
  ScriptedBackend backend;
  // Milliseconds of each pause requested, in order; empty when the gate did not wait.
  std::vector<long> waits;
};

TEST(ServerIni, PortsUriAndNames) {
  // A port is taken whole or not at all: "80ab" gives 8888, not 80. -1 and 70000 lie outside 0 to
  // 65535 and also fall back, to 8888 and 8889.
  struct Case {
    const char* text;
    int http, https;
  } cases[] = {{"uriPort=8080\nuriPortSSL=8443\n", 8080, 8443},
               {"", 8888, 8889},
               {"uriPort=\nuriPortSSL=\n", 8888, 8889},
               {"uriPort=abc\nuriPortSSL=x1\n", 8888, 8889},
               {"uriPort=80ab\nuriPortSSL=443s\n", 8888, 8889},
               {"uriPort=-1\nuriPortSSL=70000\n", 8888, 8889}};
  fs::path ini = fs::temp_directory_path() / ("kvr_ini_" + web::RandomHex(6) + ".ini");
  for (const auto& cs : cases) {
    // uri and ServiceName are present but empty, which must give the same defaults as a missing
    // key.
    std::ofstream(ini) << "[SarvikFrontEnd]\nuri=\nServiceName=\n" << cs.text;
    TIWServerController c(ini.string());
    // Only the configuration step runs, so this test needs no back end.
    c.IWServerControllerBaseConfig();
    EXPECT_EQ(c.Settings.Port, cs.http) << cs.text;
    EXPECT_EQ(c.Settings.SSLPort, cs.https) << cs.text;
    EXPECT_EQ(c.Settings.URLBase, "/Sarvik/FrontEnd/");
    EXPECT_EQ(c.Settings.AppName, "SarvikFrontEnd");
    EXPECT_EQ(c.Settings.SessionTimeOut, 2);
    EXPECT_EQ(c.Settings.SessionLockTimeOut, 60000);
  }
  fs::remove(ini);
  // A file that does not exist behaves like an empty one: defaults, and no exception.
  TIWServerController missing("/nonexistent/server.ini");
  missing.IWServerControllerBaseConfig();
  EXPECT_EQ(missing.Settings.Port, 8888);
  EXPECT_EQ(missing.Settings.URLBase, "/Sarvik/FrontEnd/");
}

TEST_F(ServerStart, FatalTextFollowsTheSystemToken) {
  WriteIni("http://127.0.0.1:" + std::to_string(ClosedPort()), "SMTPCAFile=/etc/kvr/smtp-ca.pem\nCFDIMailFrom=cfdi@empresa.example\n");
  auto c = Controller();
  c->IWServerControllerBaseConfig();
  ASSERT_NO_THROW(c->IWServerControllerBaseCreate());  // a silent back end does not stop the server
  EXPECT_EQ(c->KVRServerController().SMTPCAFile, "/etc/kvr/smtp-ca.pem");
  EXPECT_EQ(c->KVRServerController().CFDIMailFrom, "cfdi@empresa.example");
  EXPECT_EQ(c->FatalError(), "API Server - Service.TokenCreate error");
  EXPECT_EQ(c->RestClient().BearerToken(), "");
  EXPECT_EQ(c->KVRServerController().DefaultLanguage, "SP");
  EXPECT_EQ(c->KVRServerController().DatabaseServerParams, (dir / "db.ini").string());
  EXPECT_EQ(c->KVRServerController().FilesDirectory, "/srv/ent");
  // The same controller reaches the new host after only the file has changed, so a renewal has to
  // take the address from server.ini again. Its success also clears the fatal text left by the
  // failed start.
  WriteIni(backend.Host());
  c->RenewSystemToken();
  EXPECT_EQ(c->FatalError(), "");
  EXPECT_NE(c->RestClient().BearerToken(), "");
  // The failure after a success drops the token but leaves the fatal text empty. An empty
  // FatalError() therefore does not mean that a token is held.
  backend.Reply("Auth/AuthTokens/TokenCreate", 401, "no");
  c->RenewSystemToken();
  EXPECT_EQ(c->RestClient().BearerToken(), "");
  EXPECT_EQ(c->FatalError(), "") << "a failed renewal adds no fatal text";
  // Status 200 is not enough: a reply without "value" yields no token either.
  backend.Reply("Auth/AuthTokens/TokenCreate", 200, "{\"other\":1}");
  c->RenewSystemToken();
  EXPECT_EQ(c->RestClient().BearerToken(), "");
  // The first attempt went to the closed port and is not among these calls.
  auto req = backend.Calls("Auth/AuthTokens/TokenCreate");
  ASSERT_FALSE(req.empty());
  EXPECT_NE(req.back().Body.find("\"TokenType\":\"SystemFrontEnd\""), std::string::npos) << req.back().Body;
}

TEST_F(ServerStart, TheCustomerWithOutsideJournalFormsOfItsOwnIsASettingEmptyByDefault) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
  // DulveEntityId() is read without an object, so its value is shared by the process. The order
  // matters: the second round has no such line and would fail if the value of the first controller
  // stayed behind.
  for (const char* setting : {"ent0000042", ""}) {
    WriteIni(closed, *setting ? std::string("DulveEntityId=") + setting + "\n" : std::string());
    auto c = Controller();
    c->IWServerControllerBaseConfig();
    ASSERT_NO_THROW(c->IWServerControllerBaseCreate());
    EXPECT_EQ(TfrmMainMenu::DulveEntityId(), setting);
  }
}

TEST_F(ServerStart, StartRecordIsPostedAlsoWithoutToken) {
  // Only the sign-in fails; the log service still answers 200, so the start record can arrive.
  backend.Reply("Auth/AuthTokens/TokenCreate", 500, "down");
  auto c = Controller();
  c->IWServerControllerBaseConfig();
  c->IWServerControllerBaseCreate();
  auto logs = backend.Calls("Services/ServiceDebug/Log");
  ASSERT_EQ(logs.size(), 1u);
  // The body is compared as text, so the order and the spelling of the keys, "ProcesId" included,
  // are fixed by this test.
  EXPECT_EQ(logs[0].Body,
            "{\"Device\":\"SarvikFrontEnd\",\"ThreadId\":\"\",\"ProcesId\":\"IWServerControllerBaseCreate\","
            "\"LogType\":\"Message\",\"Notes\":\"Start\"}");
  // "Bearer " and no token; the receiving side trims the trailing blank.
  EXPECT_EQ(logs[0].Authorization, "Bearer");
  // Without a token neither the IP gate nor the exception log call the back end.
  EXPECT_TRUE(c->IWServerControllerBaseBeforeNewSession("", web::RequestInfo{"10.0.0.1", "", ""}, true));
  bool handled = false;
  c->IWServerControllerBaseException(nullptr, std::runtime_error("x"), handled);
  EXPECT_TRUE(backend.Calls("Services/ServiceSecurity/SecurityIPLog").empty());
  // The count is still the start record alone: the exception was not posted.
  EXPECT_EQ(backend.Calls("Services/ServiceDebug/Log").size(), 1u);
}

TEST_F(ServerStart, IpGateRepliesAndBoundedWaits) {
  auto c = Controller();
  c->IWServerControllerBaseConfig();
  c->IWServerControllerBaseCreate();
  // `framework` is the can_create argument and `wait` the first pause in milliseconds. The reply
  // is searched for words: "xxBlockedxx" counts as a block, and "Delay Allow" waits 20000 and
  // admits. "Allow" turns a false into true, while an unknown word keeps the framework's answer.
  // So does a status other than 200: 500 with "Block" admits, 403 with "Allow" does not.
  struct Case {
    int status;
    const char* reply;
    bool framework, admitted;
    long wait;
  } cases[] = {{200, "Allow", true, true, 0},          {200, "Block", true, false, 30000},
               {200, "xxBlockedxx", true, false, 30000}, {200, "Delay Allow", true, true, 20000},
               {200, "nothing", true, true, 0},        {200, "nothing", false, false, 0},
               {200, "Allow", false, true, 0},         {500, "Block", true, true, 0},
               {403, "Allow", false, false, 0}};
  for (const auto& cs : cases) {
    backend.Reply("Services/ServiceSecurity/SecurityIPLog", cs.status, cs.reply);
    // Clears the previous case's request, so that exactly one call per case can be required.
    backend.Forget();
    waits.clear();
    EXPECT_EQ(c->IWServerControllerBaseBeforeNewSession("", web::RequestInfo{"10.1.2.3", "", ""}, cs.framework),
              cs.admitted)
        << cs.reply;
    EXPECT_EQ(waits.empty() ? 0 : waits[0], cs.wait) << cs.reply;
    auto calls = backend.Calls("Services/ServiceSecurity/SecurityIPLog");
    ASSERT_EQ(calls.size(), 1u);
    // The gate's key is "ProcessId", while the log records use "ProcesId"; the two must not be
    // unified.
    EXPECT_EQ(calls[0].Body,
              "{\"IP\":\"10.1.2.3\",\"DeviceId\":\"SarvikFrontEnd\",\"ThreadId\":\"\","
              "\"ProcessId\":\"IWServerControllerBaseBeforeNewSession\",\"LogType\":0,\"Notes\":\"\"}");
  }
  // Past the bound a "Block" or "Delay" is refused without holding a worker.
  c->MaxGateWaits = 1;
  backend.Reply("Services/ServiceSecurity/SecurityIPLog", 200, "Delay");
  waits.clear();
  // Starts as true, so a false afterwards can only come from the nested call.
  bool inner = true;
  // The nested call runs while the outer one is inside its pause and holds the only place. This
  // puts two clients in the gate at once without threads. Were the nested call to wait too, it
  // would enter this hook again and recurse.
  c->Wait = [&](std::chrono::milliseconds ms) {
    waits.push_back(ms.count());
    inner = c->IWServerControllerBaseBeforeNewSession("", web::RequestInfo{"10.1.2.4", "", ""}, true);
  };
  EXPECT_TRUE(c->IWServerControllerBaseBeforeNewSession("", web::RequestInfo{"10.1.2.3", "", ""}, true));
  EXPECT_FALSE(inner);
  EXPECT_EQ(waits.size(), 1u);
  bool handled = false;
  backend.Forget();
  c->IWServerControllerBaseException(nullptr, std::invalid_argument("bad value"), handled);
  auto logs = backend.Calls("Services/ServiceDebug/Log");
  // One exception gives two records: first its class name and message, then the full report lines.
  // Without a session, ThreadId is empty.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].Body,
            "{\"Device\":\"SarvikFrontEnd\",\"ThreadId\":\"\",\"ProcesId\":\"IWServerControllerBaseException\","
            "\"LogType\":\"std::invalid_argument\",\"Notes\":\"bad value\"}");
  EXPECT_NE(logs[1].Body.find("\"ProcesId\":\"IWServerControllerBaseLogException\",\"LogType\":\"Exception\""),
            std::string::npos);
  EXPECT_NE(logs[1].Body.find("Message: bad value"), std::string::npos);
  EXPECT_FALSE(handled);
  size_t reports = 0;
  // Counts only names that begin with "exception_". The two log records above still belong to a
  // single report file.
  for (const auto& e : fs::directory_iterator(dir / "ExceptionLogs")) reports += e.path().filename().string().rfind("exception_", 0) == 0;
  EXPECT_EQ(reports, 1u);
}

// A session's fatal error goes whole, statement included, to the report
// files, and to the back end's log only while a token is held.
TEST_F(ServerStart, FatalErrorOfASessionReportedWhole) {
  auto c = Controller();
  c->IWServerControllerBaseConfig();
  c->IWServerControllerBaseCreate();
  // Removes the start record, so the one call found below is the fatal error.
  backend.Forget();
  const std::string text = "Error:  dataset1 EMySQLError,no table SQL:SELECT * FROM t";
  c->LogFatalError(nullptr, text);
  auto logs = backend.Calls("Services/ServiceDebug/Log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].Body, "{\"Device\":\"SarvikFrontEnd\",\"ThreadId\":\"\",\"ProcesId\":\"FatalError\","
                          "\"LogType\":\"Exception\",\"Notes\":\"" + text + "\"}");
  // A refused renewal is how the test takes the token away from a running controller.
  backend.Reply("Auth/AuthTokens/TokenCreate", 401, "no");
  c->RenewSystemToken();
  c->LogFatalError(nullptr, text);
  EXPECT_EQ(backend.Calls("Services/ServiceDebug/Log").size(), 1u) << "no token, no post";
  size_t reports = 0;
  for (const auto& e : fs::directory_iterator(dir / "ExceptionLogs")) {
    std::ifstream in(e.path());
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    reports += all.find("Message: " + text) != std::string::npos;
  }
  // Both calls left a file, with and without a token. Two reports written in quick succession must
  // therefore get different names.
  EXPECT_EQ(reports, 2u);
}

// Returns the status and the body as one string, such as "200 " followed by the page. The request
// carries no cookie, so it asks for a new session.
std::string GetStartPage(int port, std::string* cookie = nullptr) {
  Poco::Net::HTTPClientSession s("127.0.0.1", static_cast<Poco::UInt16>(port));
  Poco::Net::HTTPRequest req("GET", "/Sarvik/FrontEnd/", Poco::Net::HTTPMessage::HTTP_1_1);
  s.sendRequest(req);
  Poco::Net::HTTPResponse resp;
  std::string body;
  Poco::StreamCopier::copyToString(s.receiveResponse(resp), body);
  if (cookie) {
    std::string c = resp.get("Set-Cookie", "");
    // From "KVRSID=abc; Path=/" the name is found at 0 and the semicolon at 10, so 10 - 0 - 7 = 3
    // characters, "abc", are taken. Without a semicolon the length becomes huge and substr stops
    // at the end of the text.
    size_t at = c.find("KVRSID=");
    *cookie = at == std::string::npos ? "" : c.substr(at + 7, c.find(';', at) - at - 7);
  }
  return std::to_string(resp.getStatus()) + " " + body;
}

TEST_F(ServerStart, SessionCreationTakesTokenClaimsConnectsAndLogs) {
  std::string token = Token(
      "{\"User\":\"ana\",\"UserId\":\"usr0000002\",\"UserAdmin\":true,\"EntityDatabase\":\"kvre\","
      "\"EntityId\":\"ent0000001\",\"CompanyId\":\"cmp0000001\"}");
  // The server and the session sign in at the same service and both get this token; the session's
  // user, administrator flag and database are then expected to match its claims.
  backend.Reply("Auth/AuthTokens/TokenCreate", 200, "{\"value\":\"" + token + "\"}");
  auto c = Controller();
  c->Start();
  std::string sid;
  std::string page = GetStartPage(c->BoundPort(), &sid);
  EXPECT_EQ(page.substr(0, 4), "200 ");
  EXPECT_NE(page.find("El sistema se está iniciando."), std::string::npos) << page;
  auto app = c->FindSession(sid);
  ASSERT_NE(app, nullptr);
  {
    // The server's workers are still running, so the session is read under its lock. The block
    // ends the lock before the test goes on to the logs.
    std::lock_guard<web::SessionLock> lk(app->Lock());
    auto& data = *TIWUserSession::Of(*app);
    TKVRUserSession& s = data.KVRUserSession();
    // The session's number, never its id: the id is the cookie.
    EXPECT_EQ(s.SessionId, "127.0.0.1(" + std::to_string(app->SessionNumber()) + ")");
    EXPECT_EQ(s.User(), "ana");
    EXPECT_TRUE(s.IsAdministrator());
    EXPECT_EQ(s.EntityDatabase(), "kvre");
    EXPECT_EQ(s.RestClient().BearerToken(), token);
    EXPECT_EQ(s.GlobalDatabase(), "kvrg");
    EXPECT_EQ(s.EntityFilesDirectoryPath(), "/srv/ent" "ent0000001/");
    EXPECT_EQ(data.DatabaseError, "");
    EXPECT_EQ(data.TokenError, "");
  }
  auto logs = backend.Calls("Services/ServiceDebug/Log");
  // The server's start gives the first record and the new session the second.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[1].Body,
            "{\"Device\":\"SarvikFrontEnd\",\"ThreadId\":\"" +
                std::to_string(app->SessionNumber()) +
                "\",\"ProcesId\":\"IWServerControllerBaseNewSession\",\"LogType\":\"Message\","
                "\"Notes\":\"IP:127.0.0.1\"}");
  // A back end that did not answer a session's call: reported whole, told
  // to the user without its address.
  {
    std::lock_guard<web::SessionLock> lk(app->Lock());
    // Empties the queue of anything session creation left, so the single notification counted
    // below comes from the exception.
    app->TakeNotifications();
    bool handled = false;
    c->IWServerControllerBaseException(
        app.get(), EKVRRestTransportError("API Server - no answer from http://10.9.8.7:8080/Services/X: refused"),
        handled);
    // With a session to tell, a transport error counts as handled; the exceptions raised without a
    // session in the other tests stay unhandled.
    EXPECT_TRUE(handled);
    const auto notes = app->TakeNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Text, "Error: API Server - el servidor no respondió; intente de nuevo más tarde");
  }
  size_t reported = 0;
  for (const auto& e : fs::directory_iterator(dir / "ExceptionLogs")) {
    std::ifstream in(e.path());
    reported += std::string((std::istreambuf_iterator<char>(in)), {}).find("http://10.9.8.7:8080") != std::string::npos;
  }
  EXPECT_EQ(reported, 1u);
  c->Stop();
}

TEST_F(ServerStart, SessionCreationSurvivesBackendAndDatabaseDown) {
  auto c = Controller();
  // The server starts with a good token, and the replies change only afterwards. The failures
  // below thus belong to the session alone.
  c->Start();
  // The session's own token request is refused, the database does not answer.
  backend.Reply("Auth/AuthTokens/TokenCreate", 200, "{\"value\":\"not-a-token\"}");
  // db.ini is rewritten after the start and still takes effect, so the connection settings have to
  // be read when a session is created.
  WriteDbIni("[DatabaseConnection]\nProvider=MYSQL\nServer=127.0.0.1\nPort=" + std::to_string(ClosedPort()) +
             "\nUser=x\nPassword=y\n");
  std::string sid;
  std::string page = GetStartPage(c->BoundPort(), &sid);
  // Neither failure stops the session: the page is served with 200 and carries the error as its
  // content.
  EXPECT_EQ(page.substr(0, 4), "200 ");
  EXPECT_NE(page.find("Error: base de datos"), std::string::npos) << page;
  auto app = c->FindSession(sid);
  ASSERT_NE(app, nullptr);
  {
    std::lock_guard<web::SessionLock> lk(app->Lock());
    auto& data = *TIWUserSession::Of(*app);
    EXPECT_NE(data.TokenError, "");
    EXPECT_EQ(data.KVRUserSession().RestClient().BearerToken(), "");
  }
  c->Stop();
  // A back end that is down at start: the page shows the fatal text.
  WriteIni("http://127.0.0.1:" + std::to_string(ClosedPort()));
  auto down = Controller();
  down->Start();
  page = GetStartPage(down->BoundPort());
  EXPECT_NE(page.find("API Server - Service.TokenCreate error"), std::string::npos) << page;
  down->Stop();
}

TEST_F(ServerStart, ExceptionReportsOlderThanSevenDaysArePurgedAtStart) {
  fs::create_directories(dir / "ExceptionLogs");
  // The age is set after writing, because writing would renew the time stamp. The file clock is
  // used since last_write_time expects its time points.
  auto touch = [&](const char* name, std::chrono::hours age) {
    std::ofstream(dir / "ExceptionLogs" / name) << "x";
    fs::last_write_time(dir / "ExceptionLogs" / name, fs::file_time_type::clock::now() - age);
  };
  // 24 * 7 + 1 = 169 hours is one hour past the limit and is purged; 144 hours is within it and
  // stays. The third file is 720 hours old but lacks the report name, so the purge must not touch
  // it.
  touch("exception_old.log", std::chrono::hours(24 * 7 + 1));
  touch("exception_new.log", std::chrono::hours(24 * 6));
  touch("keep_me.txt", std::chrono::hours(24 * 30));
  auto c = Controller();
  c->IWServerControllerBaseConfig();
  c->IWServerControllerBaseCreate();
  EXPECT_FALSE(fs::exists(dir / "ExceptionLogs" / "exception_old.log"));
  EXPECT_TRUE(fs::exists(dir / "ExceptionLogs" / "exception_new.log"));
  EXPECT_TRUE(fs::exists(dir / "ExceptionLogs" / "keep_me.txt"));
}

TEST_F(ServerStart, RenewalTimerClearsTheFatalText) {
  WriteIni("http://127.0.0.1:" + std::to_string(ClosedPort()));
  auto c = Controller();
  // Set before the create step, in place of the fixture's 0, so that renewals come from the timer;
  // this test never calls RenewSystemToken itself.
  c->TokenRenewInterval = 20;
  c->IWServerControllerBaseConfig();
  c->IWServerControllerBaseCreate();
  // Renewals may already have run by now, but server.ini still names the closed port, so the text
  // cannot have been cleared.
  EXPECT_NE(c->FatalError(), "");
  WriteIni(backend.Host());
  // Waits for the timer's next sign-in; a loaded machine may take seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!c->FatalError().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop also ends at the deadline, so the text is checked again to tell success from a
  // timeout.
  EXPECT_EQ(c->FatalError(), "");
  // Read right after the text became empty, so the token has to be in place before a renewal
  // clears the text.
  EXPECT_NE(c->RestClient().BearerToken(), "");
  c->IWServerControllerBaseDestroy();
}

}  // namespace
}  // namespace kvr
