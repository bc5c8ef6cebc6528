#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "core/session/KVR.Rest.h"

namespace kvr {
namespace {

// A back end whose next answer the test chooses, and which keeps the last
// request it saw.
class FakeBackEnd {
 public:
  struct Request {
    std::string method, uri, contentType, authorization, body;
  };

  explicit FakeBackEnd(Poco::Net::Context::Ptr ATLS = nullptr)
      : FSocket(
            ATLS ? Poco::Net::SecureServerSocket(Poco::Net::SocketAddress("127.0.0.1", 0), 64, ATLS)
                 : Poco::Net::ServerSocket(Poco::Net::SocketAddress("127.0.0.1", 0))),
        FServer(new Factory(*this), FSocket, new Poco::Net::HTTPServerParams) {
    FServer.start();
  }
  ~FakeBackEnd() { FServer.stopAll(true); }

  std::string Base(const std::string& AScheme = "http") const {
    return AScheme + "://127.0.0.1:" + std::to_string(FSocket.address().port());
  }
  void Answer(int AStatus, const std::string& AReason, const std::string& ABody) {
    std::lock_guard<std::mutex> guard(FLock);
    FStatus = AStatus;
    FReason = AReason;
    FBody = ABody;
  }
  Request Last() {
    std::lock_guard<std::mutex> guard(FLock);
    return FLast;
  }

 private:
  class Handler : public Poco::Net::HTTPRequestHandler {
   public:
    explicit Handler(FakeBackEnd& AOwner) : FOwner(AOwner) {}
    void handleRequest(Poco::Net::HTTPServerRequest& req,
                       Poco::Net::HTTPServerResponse& resp) override {
      Request seen{req.getMethod(),
                   req.getURI(),
                   req.getContentType(),
                   req.get("Authorization", "<none>"),
                   {}};
      Poco::StreamCopier::copyToString(req.stream(), seen.body);
      std::lock_guard<std::mutex> guard(FOwner.FLock);
      FOwner.FLast = seen;
      resp.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(FOwner.FStatus),
                              FOwner.FReason);
      resp.sendBuffer(FOwner.FBody.data(), FOwner.FBody.size());
    }

   private:
    FakeBackEnd& FOwner;
  };
  class Factory : public Poco::Net::HTTPRequestHandlerFactory {
   public:
    explicit Factory(FakeBackEnd& AOwner) : FOwner(AOwner) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(
        const Poco::Net::HTTPServerRequest&) override {
      return new Handler(FOwner);
    }

   private:
    FakeBackEnd& FOwner;
  };

  Poco::Net::ServerSocket FSocket;
  Poco::Net::HTTPServer FServer;
  std::mutex FLock;
  int FStatus = 200;
  std::string FReason = "OK";
  std::string FBody;
  Request FLast;
};

TEST(TKVRRestClient, JoinsHostAndServiceAndSendsTheHeaders) {
  FakeBackEnd backEnd;
  backEnd.Answer(200, "OK", R"({"value":"tok"})");
  TKVRRestClient client;
  client.SetHost(backEnd.Base() + "/api");
  client.SetBearerToken("abc.def.ghi");
  EXPECT_EQ(client.Send(krmPost, "Services/ServiceDebug/Log", "{}", ""), R"({"value":"tok"})");
  auto seen = backEnd.Last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.uri, "/api/Services/ServiceDebug/Log");
  EXPECT_EQ(seen.contentType, "application/json");
  EXPECT_EQ(seen.authorization, "Bearer abc.def.ghi");
  EXPECT_EQ(seen.body, "{}");

  // No token: the header still goes, with nothing after "Bearer".
  client.SetBearerToken("");
  client.Send(krmGet, "Auth/AuthTokens/TokenCreate", "", "");
  seen = backEnd.Last();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.authorization.substr(0, 6), "Bearer");
  EXPECT_EQ(seen.authorization.find_first_not_of(' ', 6), std::string::npos);
  EXPECT_EQ(seen.body, "");
}

TEST(TKVRRestClient, HostRules) {
  TKVRRestClient client;
  client.SetHost("http://a");
  client.SetBearerToken("t1");
  client.SetHost("");
  EXPECT_EQ(client.Host(), "http://a");
  EXPECT_EQ(client.BearerToken(), "t1");
  client.SetHost("http://a");  // the same host still empties the token
  EXPECT_EQ(client.Host(), "http://a");
  EXPECT_EQ(client.BearerToken(), "");
}

TEST(TKVRRestClient, RepliesByStatus) {
  FakeBackEnd backEnd;
  TKVRRestClient client;
  client.SetHost(backEnd.Base());
  struct Case {
    int status;
    const char* reason;
    std::string body;
    const char* member;
    std::string expected;
  } cases[] = {
      {200, "OK", R"({"value":"v1","n":{"x":[1,2]}})", "value", "v1"},
      {200, "OK", R"({"value":"v1","n":{"x":[1,2]}})", "n.x[1]", "2"},
      {200, "OK", R"({"value":"v1"})", "", R"({"value":"v1"})"},
      {200, "OK", "not json", "value", ""},
      {200, "OK", R"({"other":1})", "value", ""},
      {200, "OK", R"({"value":null})", "value", ""},
      {200, "OK", "ñandú \xE2\x82\xAC", "", "ñandú \xE2\x82\xAC"},
      {999, "", "raw \"body\"\n", "value", "raw \"body\"\n"},
  };
  for (const auto& c : cases) {
    backEnd.Answer(c.status, c.reason, c.body);
    EXPECT_EQ(client.Send(krmPost, "S", "", c.member), c.expected) << c.body << " / " << c.member;
  }
}

TEST(TKVRRestClient, ErrorEnvelopeStaysValidJSON) {
  FakeBackEnd backEnd;
  TKVRRestClient client;
  client.SetHost(backEnd.Base());
  backEnd.Answer(401, "Unauthorized", "denied");
  const std::string reply = client.Send(krmPost, "Auth/AuthTokens/TokenCreate", "{}", "value");
  EXPECT_EQ(reply, R"({"error": {"code": "401-Unauthorized", "message": "denied"}})");
  EXPECT_NE(reply.find("Unauthorized"), std::string::npos);

  const std::string nasty = "line1\r\n\"quoted\" \\ back\ttab \x01";
  backEnd.Answer(500, "Internal Server Error", nasty);
  const auto parsed = nlohmann::json::parse(client.Send(krmPost, "S", "", "value"));
  EXPECT_EQ(parsed["error"]["code"], "500-Internal Server Error");
  EXPECT_EQ(parsed["error"]["message"], nasty);
  // What a person reads of it: the message, and any other reply as it came.
  EXPECT_EQ(KVRRestReplyMessage(KVRRestErrorEnvelope(409, "Conflict", nasty)), nasty);
  for (const char* other : {"Cuenta creada: pedro", R"({"error": "x"})", R"({"error": {"code": "1"}})",
                            R"({"error": {"message": "m"}, "value": "v"})", "{\"error\""})
    EXPECT_EQ(KVRRestReplyMessage(other), other) << other;
}

TEST(TKVRRestClient, MemberThatIsAnObjectFails) {
  FakeBackEnd backEnd;
  TKVRRestClient client;
  client.SetHost(backEnd.Base());
  backEnd.Answer(200, "OK", R"({"value":{"a":1}})");
  EXPECT_THROW(client.Send(krmPost, "S", "", "value"), EKVRJSONValueError);
}

// The server's renewal runs on its timer thread: a reply it cannot use gives
// no token and never an exception.
TEST(KVRRenewSystemToken, UnusableRepliesGiveNoToken) {
  FakeBackEnd backEnd;
  TKVRRestClient client;
  TKVRBackEndSettings settings;
  settings.APIRestServer_uriFull = backEnd.Base();
  settings.SystemMasterPIN = "pin";
  backEnd.Answer(200, "OK", R"({"value":"tok"})");
  ASSERT_TRUE(KVRRenewSystemToken(client, settings));
  EXPECT_EQ(client.BearerToken(), "tok");
  for (const char* body : {R"({"value":{"a":1}})", R"({"other":"x"})", "not json"}) {
    backEnd.Answer(200, "OK", body);
    EXPECT_NO_THROW(EXPECT_FALSE(KVRRenewSystemToken(client, settings))) << body;
    EXPECT_EQ(client.BearerToken(), "") << body;
  }
  backEnd.Answer(401, "Unauthorized", R"({"value":"tok"})");
  EXPECT_FALSE(KVRRenewSystemToken(client, settings));
  EXPECT_EQ(client.BearerToken(), "");
}

TEST(TKVRRestClient, BodiesEscapeTheirValuesAndKeepTheOrder) {
  FakeBackEnd backEnd;
  backEnd.Answer(200, "OK", R"({"value":"new"})");
  TKVRRestClient client;
  client.SetHost(backEnd.Base());
  const std::string password = "p\"a\\s/s\n\x7f ünï";
  client.CreateBearerToken("UserFrontEnd", "PIN", "juan", password, "", "");
  EXPECT_EQ(client.BearerToken(), "new");
  const auto seen = backEnd.Last();
  EXPECT_EQ(seen.uri, "/Auth/AuthTokens/TokenCreate");
  const auto body = nlohmann::ordered_json::parse(seen.body);
  std::vector<std::string> names;
  for (auto it = body.begin(); it != body.end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"TokenType", "MasterPIN", "User", "Password",
                                             "EntityId", "CompanyId"}));
  EXPECT_EQ(body["Password"], password);
  EXPECT_EQ(body["EntityId"], "");

  // A refused request leaves no token behind (not the error envelope).
  backEnd.Answer(401, "Unauthorized", "denied");
  client.CreateBearerToken("UserFrontEnd", "PIN", "juan", "bad", "", "");
  EXPECT_EQ(client.BearerToken(), "");
  EXPECT_EQ(client.SendForReply(krmPost, "S", "", "value").Status, 401);

  const auto ipLog = nlohmann::ordered_json::parse(KVRIPLogBody(
      "10.0.0.1", "SarvikFrontEnd", "", "IWServerControllerBaseBeforeNewSession", 0, ""));
  EXPECT_TRUE(ipLog["LogType"].is_number());
  EXPECT_EQ(ipLog.begin().key(), "IP");
  const auto log = nlohmann::ordered_json::parse(
      KVRLogRecordBody("Dev", "", "IWServerControllerBaseCreate", "Message", "Start"));
  EXPECT_EQ(log["ProcesId"], "IWServerControllerBaseCreate");
  EXPECT_EQ(log.size(), 5u);
}

TEST(KVRSendMailBody, MembersInOrderValuesEscapedAttachmentsAsGiven) {
  TKVRMailRequest mail;
  mail.From = "cfdi@empresa.example";
  mail.ToMultiple = "a@b.example; c@d.example";
  mail.Subject = "CFDI Factura: A\"1\"-7";
  mail.Body = "Anexamos CFDI Factura\r\n\r\nEmisor: Uno \\ \"Dos\"\r\n\ttab\x01";
  mail.FileAttachments = {{"A7.pdf", "JVBERi0="}, {"A7.xml", ""}};
  const std::string text = KVRSendMailBody(mail);
  const auto body = nlohmann::ordered_json::parse(text);
  std::vector<std::string> names;
  for (auto it = body.begin(); it != body.end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"From", "ReplayTo", "ToMultiple", "CcMultiple",
                                             "BccMultiple", "Subject", "Body", "FileAttachments"}));
  EXPECT_EQ(body["Subject"], mail.Subject);
  EXPECT_EQ(body["Body"], mail.Body) << "quotes, backslashes and line breaks come back whole";
  EXPECT_EQ(body["ReplayTo"], "");
  EXPECT_EQ(text.find('\n'), std::string::npos) << "line breaks travel escaped";
  ASSERT_EQ(body["FileAttachments"].size(), 2u);
  EXPECT_EQ(body["FileAttachments"][0].begin().key(), "FileName");
  EXPECT_EQ(body["FileAttachments"][0]["FileBase64"], "JVBERi0=");
  EXPECT_EQ(body["FileAttachments"][1]["FileName"], "A7.xml");
  EXPECT_EQ(body["FileAttachments"][1]["FileBase64"], "");
  EXPECT_TRUE(nlohmann::json::parse(KVRSendMailBody({}))["FileAttachments"].is_array());
}

TEST(KVRInsertedEInvoiceId, OnlyAnOkReplyGivesTheIdOfItsCharacters7To16) {
  const struct {
    std::string reply, id;
  } cases[] = {
      {"OK Id:k7m2q9r4t1", "k7m2q9r4t1"},
      {"OK Id:k7m2q9r4t1 más texto", "k7m2q9r4t1"},
      {"OKxxxxabcdefghij", "abcdefghij"},
      {"OK Id:k7m2", ""},
      {"OK", ""},
      {"", ""},
      {"Error: CFDI cargado previamente", ""},
      {"Error: OK Id:k7m2q9r4t1", ""},
      {R"({"error": {"code": "400-Bad Request", "message": "Error: OK Id:k7m2q9r4t1"}})", ""},
      {"ok Id:k7m2q9r4t1", ""},
      {"OK Id:k7m2'9r4t1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KVRInsertedEInvoiceId(c.reply), c.id) << c.reply;
}

TEST(TKVRRestClient, NoAnswerIsATransportError) {
  TKVRRestClient client;
  client.SetTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(500));

  // A closed port: refused at once.
  std::uint16_t closedPort;
  {
    Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    closedPort = probe.address().port();
  }
  client.SetHost("http://127.0.0.1:" + std::to_string(closedPort));
  EXPECT_THROW(client.Send(krmPost, "Services/ServiceDebug/Log", "{}", ""), EKVRRestTransportError);

  // A back end that takes the connection and never answers: the receive
  // time-out ends the wait.
  Poco::Net::ServerSocket silent(Poco::Net::SocketAddress("127.0.0.1", 0));
  client.SetHost("http://127.0.0.1:" + std::to_string(silent.address().port()));
  EXPECT_THROW(client.Send(krmPost, "Services/ServiceDebug/Log", "{}", ""), EKVRRestTransportError);

  client.SetHost("ftp://127.0.0.1");
  EXPECT_THROW(client.Send(krmPost, "S", "", ""), EKVRRestTransportError);
}

TEST(TKVRRestClient, HttpsVerifiesTheCertificate) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kvr-rest-tls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1,DNS:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Poco::Net::initializeSSL();
  Poco::Net::Context::Ptr serverContext = new Poco::Net::Context(
      Poco::Net::Context::TLS_SERVER_USE, key, cert, "", Poco::Net::Context::VERIFY_NONE);
  {
    FakeBackEnd backEnd(serverContext);
    backEnd.Answer(200, "OK", R"({"value":"secure"})");
    TKVRRestClient client;
    client.SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(2000));
    client.SetHost(backEnd.Base("https"));
    // A certificate nobody vouches for is refused: no answer at all.
    EXPECT_THROW(client.Send(krmPost, "S", "{}", "value"), EKVRRestTransportError);
    // Trusted explicitly, the same back end answers.
    client.SetCALocation(cert);
    EXPECT_EQ(client.Send(krmPost, "S", "{}", "value"), "secure");
  }
  fs::remove_all(dir);
}

TEST(JSONValueOrDefault, Paths) {
  const std::string doc =
      R"({"Cfdi":{"RfcEmisor":"AAA010101AAA","Total":1234.5,"Timbrado":true,"Nada":null,
          "Conceptos":[{"Clave":"01"},{"Clave":"02"}],"Sub":{"a":1}},"n":7})";
  struct Case {
    std::string json, path, expected;
  } cases[] = {
      {doc, "Cfdi.RfcEmisor", "AAA010101AAA"},
      {doc, "Cfdi.Total", "1234.5"},
      {doc, "Cfdi.Timbrado", "true"},
      {doc, "n", "7"},
      {doc, "Cfdi.Conceptos[1].Clave", "02"},
      {doc, "Cfdi.Conceptos[2].Clave", "dflt"},
      {doc, "Cfdi.Nada", "dflt"},
      {doc, "Cfdi.Missing", "dflt"},
      {R"({"Other":{}})", "Cfdi.RfcEmisor", "dflt"},
      {"", "Cfdi", "dflt"},
      {"not json", "Cfdi", "dflt"},
      {doc, "Cfdi..RfcEmisor", "dflt"},
      {doc, "Cfdi.Conceptos[x]", "dflt"},
      {doc, "n[0]", "dflt"},
      {R"([{"a":"x"}])", "[0].a", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JSONValueOrDefault(c.json, c.path, "dflt"), c.expected) << c.path;
  }
  EXPECT_THROW(JSONValueOrDefault(doc, "Cfdi.Sub", "dflt"), EKVRJSONValueError);
  EXPECT_THROW(JSONValueOrDefault(doc, "Cfdi.Conceptos", "dflt"), EKVRJSONValueError);
  EXPECT_EQ(ExtractReplyMember("plain text", ""), "plain text");
  EXPECT_EQ(JSONValueAsText(R"("a\"b")"), "a\"b");
  EXPECT_EQ(JSONValueAsText("false"), "false");
  EXPECT_THROW(JSONValueAsText("[1]"), EKVRJSONValueError);
}

TEST(JSONValueOrDefault, ArbitraryPathsNeverCrash) {
  // Bounded fuzzing of the path syntax: a value, the default, or the error
  // for an object or array; nothing else.
  const std::string doc = R"({"a":{"b":[1,{"c":"x"},[2]],"d":null},"e":true})";
  const std::string pieces[] = {"a", "b", "c", "d", "e",          ".", "[",
                                "]", "0", "1", "2", "9999999999", "x", ""};
  std::mt19937 random(1219);
  for (int round = 0; round < 5000; ++round) {
    std::string path;
    const int length = static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) path += pieces[random() % std::size(pieces)];
    try {
      JSONValueOrDefault(doc, path, "dflt");
    } catch (const EKVRJSONValueError&) {
    }
  }
  EXPECT_EQ(JSONValueOrDefault(doc, "a.b[1].c", ""), "x");
  EXPECT_EQ(JSONValueOrDefault(doc, "a.b[2][0]", ""), "2");
}

TEST(NullHelpers, NullBecomesZeroOrEmpty) {
  const TKVRValue zero = NullToZero(TKVRValue::Null());
  EXPECT_EQ(zero.kind, TKVRValue::Kind::Integer);
  EXPECT_EQ(zero.i, 0);
  EXPECT_TRUE(NullToZero(TKVRValue::Text("abc")) == TKVRValue::Text("abc"));
  const TKVRValue empty = NullToEmpty(TKVRValue::Null());
  EXPECT_EQ(empty.kind, TKVRValue::Kind::Text);
  EXPECT_EQ(empty.s, "");
  EXPECT_TRUE(NullToEmpty(TKVRValue::Int(0)) == TKVRValue::Int(0));
  EXPECT_TRUE(NullToEmpty(TKVRValue::Real(1.5)) == TKVRValue::Real(1.5));
}

}  // namespace
}  // namespace kvr
