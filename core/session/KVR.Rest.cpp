/*
 * Sends JSON requests over HTTP or HTTPS and turns each reply into a status number plus a text. A
 * call copies host, token, CA location and time-outs under a lock, runs the exchange without
 * holding it, then maps the status: 200 gives the member asked for, 999 the raw body, any other
 * number an error envelope. A failed exchange raises EKVRRestTransportError, while a member that
 * is an object or array raises EKVRJSONValueError. Set the host before the bearer token, because
 * setting a host drops the token. The free functions build request bodies and read values from
 * replies by path.
 */
#include "core/session/KVR.Rest.h"

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/StreamCopier.h>
#include <Poco/Timespan.h>
#include <Poco/URI.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.RestJson.h"

namespace {

constexpr int kStatusOK = 200;
// A reply with this number is handed on untouched: no member is extracted from it and no error
// envelope is put around it.
constexpr int kStatusBodyAsIs = 999;

// Calls may start on several threads at once; call_once makes the later ones wait until the first
// has finished the set-up.
void EnsureSSLInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { Poco::Net::initializeSSL(); });
}

Poco::Timespan ToTimespan(std::chrono::milliseconds AValue) {
  // Poco counts a Timespan in microseconds, so 1500 ms becomes 1500000.
  return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(AValue.count()) * 1000);
}

struct PathStep {
  bool isIndex = false;
  std::string name;
  std::size_t index = 0;
};

// "a.b[2].c" -> a, b, [2], c. An ill-formed path gives nullopt (finds nothing).
std::optional<std::vector<PathStep>> ParsePath(const std::string& APath) {
  std::vector<PathStep> steps;
  std::size_t i = 0;
  const std::size_t n = APath.size();
  // True where a name has to follow: at the start and after a dot. It is what tells "a.b" from
  // "a..b" and "a[1].b" from "a[1]b". An empty path never enters the loop and gives no steps.
  bool expectName = true;
  while (i < n) {
    if (APath[i] == '[') {
      std::size_t close = APath.find(']', i);
      // Refuses "[" without an end and the empty "[]".
      if (close == std::string::npos || close == i + 1) return std::nullopt;
      std::size_t value = 0;
      for (std::size_t k = i + 1; k < close; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(APath[k]))) return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(APath[k] - '0');
        // Checked after each digit, so a long run of digits is refused just past 1073741824, long
        // before the multiplication could wrap round to a small, valid index.
        if (value > (1u << 30)) return std::nullopt;
      }
      steps.push_back({true, {}, value});
      i = close + 1;
      expectName = false;
    } else if (APath[i] == '.') {
      if (expectName) return std::nullopt;  // "a..b" or a leading "."
      ++i;
      expectName = true;
      // A path may not end in a dot: "a." would otherwise pass as "a".
      if (i == n) return std::nullopt;
    } else {
      if (!expectName) return std::nullopt;  // "a[1]b"
      std::size_t end = APath.find_first_of(".[", i);
      if (end == std::string::npos) end = n;
      steps.push_back({false, APath.substr(i, end - i), 0});
      i = end;
      expectName = false;
    }
  }
  return steps;
}

// Returns a pointer into ARoot, so the root must outlive it and stay unchanged. With no steps that
// is the root itself; a bad path, a missing name, an index past the end or a step into the wrong
// kind of value gives nullptr.
const nlohmann::json* Walk(const nlohmann::json& ARoot, const std::string& APath) {
  auto steps = ParsePath(APath);
  if (!steps) return nullptr;
  const nlohmann::json* node = &ARoot;
  for (const auto& step : *steps) {
    if (step.isIndex) {
      if (!node->is_array() || step.index >= node->size()) return nullptr;
      node = &(*node)[step.index];
    } else {
      if (!node->is_object()) return nullptr;
      auto it = node->find(step.name);
      if (it == node->end()) return nullptr;
      node = &*it;
    }
  }
  return node;
}

std::optional<nlohmann::json> ParseJSON(const std::string& AText) {
  if (AText.empty()) return std::nullopt;
  // With exceptions off, a syntax error comes back as a discarded value, which the next line turns
  // into nullopt.
  auto value = nlohmann::json::parse(AText, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// POCO keeps the status in an enum that has no 999; reading it through that
// enum is undefined, so the number is read back from the status line.
int StatusNumber(const Poco::Net::HTTPResponse& AResponse) {
  // Without a body the written text starts with the status line, as in "HTTP/1.1 999 Reason". The
  // digits after the first blank give 999; no blank or no digits gives 0.
  std::ostringstream head;
  AResponse.write(head);
  const std::string line = head.str();
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return 0;
  int status = 0;
  for (std::size_t i = blank + 1;
       i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    status = status * 10 + (line[i] - '0');
    // Stops a long run of digits before the int can overflow; 12345 gives 0.
    if (status > 9999) return 0;
  }
  return status;
}

// Atomic, since the hooks can be replaced while calls run on other threads.
std::atomic<void (*)()> g_waitBegin{nullptr};
std::atomic<void (*)()> g_waitEnd{nullptr};

// The span of one exchange, for the hooks.
class WaitScope {
 public:
  WaitScope() {
    // The pointer is loaded once into f, so the value tested is the value called even if the hook
    // is cleared in between.
    if (auto f = g_waitBegin.load()) f();
  }
  ~WaitScope() {
    if (auto f = g_waitEnd.load()) f();
  }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;
};

}  // namespace

void KVRSetRestWaitHooks(TKVRRestWaitHooks AHooks) {
  // End before Begin: a call under way when the hooks change ends cleanly.
  g_waitEnd = AHooks.End;
  g_waitBegin = AHooks.Begin;
}

// ---------------------------------------------------------------------------
// JSON helpers

std::string JSONValueAsText(const nlohmann::json& AValue) {
  if (AValue.is_string()) return AValue.get<std::string>();
  if (AValue.is_boolean()) return AValue.get<bool>() ? "true" : "false";
  // Numbers keep their JSON spelling, so no locale or rounding of a conversion of our own comes
  // in.
  if (AValue.is_number()) return KVRJSONDump(AValue);
  if (AValue.is_null()) return "";
  throw EKVRJSONValueError("Error: JSON value is not a simple value: " +
                           std::string(AValue.is_object() ? "object" : "array"));
}

std::string JSONValueAsText(const std::string& AJSONText) {
  auto value = ParseJSON(AJSONText);
  if (!value) throw EKVRJSONValueError("Error: not a JSON value");
  return JSONValueAsText(*value);
}

std::string JSONValueOrDefault(const nlohmann::json* AValue, const std::string& APath,
                               const std::string& ADefault) {
  if (AValue == nullptr) return ADefault;
  const nlohmann::json* found = Walk(*AValue, APath);
  // A JSON null counts as missing and gives the default. An object or array does not: it reaches
  // JSONValueAsText, which throws.
  if (found == nullptr || found->is_null()) return ADefault;
  return JSONValueAsText(*found);
}

std::string JSONValueOrDefault(const std::string& AJSONText, const std::string& APath,
                               const std::string& ADefault) {
  auto value = ParseJSON(AJSONText);
  // Text that is empty or not JSON becomes a null pointer here and so ends in the default instead
  // of an exception.
  return JSONValueOrDefault(value ? &*value : nullptr, APath, ADefault);
}

std::string ExtractReplyMember(const std::string& AReply, const std::string& APath) {
  // Without a path the reply is returned unparsed, so it need not be JSON. With a path, a reply
  // that is not JSON gives an empty text.
  if (APath.empty()) return AReply;
  return JSONValueOrDefault(AReply, APath, "");
}

std::string KVRJSONObjectOfStrings(
    const std::vector<std::pair<std::string, std::string>>& AMembers) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  // The ordered type keeps the members in the sequence given. A repeated name overwrites the
  // earlier value but keeps its first place.
  for (const auto& [name, value] : AMembers) body[name] = value;
  return KVRJSONDump(body);
}

std::string KVRSendMailBody(const TKVRMailRequest& AMail) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["From"] = AMail.From;
  body["ReplayTo"] = AMail.ReplayTo;
  body["ToMultiple"] = AMail.ToMultiple;
  body["CcMultiple"] = AMail.CcMultiple;
  body["BccMultiple"] = AMail.BccMultiple;
  body["Subject"] = AMail.Subject;
  body["Body"] = AMail.Body;
  // The array is created even without attachments, so the member is then sent as [] and not as
  // null.
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const auto& f : AMail.FileAttachments) {
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    file["FileName"] = f.FileName;
    file["FileBase64"] = f.FileBase64;
    files.push_back(std::move(file));
  }
  body["FileAttachments"] = std::move(files);
  return KVRJSONDump(body);
}

std::string KVRInsertedEInvoiceId(const std::string& AReply) {
  // The size check keeps substr within the text: 6 characters to skip plus 10 of the id make 16.
  // "OK -- 1234567890" gives "1234567890"; one character less gives an empty id.
  if (AReply.rfind("OK", 0) != 0 || AReply.size() < 16) return {};
  std::string id = AReply.substr(6, 10);
  // Only a record id: the reply's text reaches statements as a bound value,
  // and a blank or a quote there would be no row of the register.
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  return id;
}

std::string KVRTokenRequestBody(const std::string& ATokenType, const std::string& AMasterPIN,
                                const std::string& AUser, const std::string& APassword,
                                const std::string& AEntityId, const std::string& ACompanyId) {
  return KVRJSONObjectOfStrings({{"TokenType", ATokenType},
                                 {"MasterPIN", AMasterPIN},
                                 {"User", AUser},
                                 {"Password", APassword},
                                 {"EntityId", AEntityId},
                                 {"CompanyId", ACompanyId}});
}

std::string KVRLogRecordBody(const std::string& ADevice, const std::string& AThreadId,
                             const std::string& AProcesId, const std::string& ALogType,
                             const std::string& ANotes) {
  return KVRJSONObjectOfStrings({{"Device", ADevice},
                                 {"ThreadId", AThreadId},
                                 {"ProcesId", AProcesId},
                                 {"LogType", ALogType},
                                 {"Notes", ANotes}});
}

std::string KVRIPLogBody(const std::string& AIP, const std::string& ADeviceId,
                         const std::string& AThreadId, const std::string& AProcessId,
                         std::int64_t ALogType, const std::string& ANotes) {
  // Built by hand and not through KVRJSONObjectOfStrings because LogType has to go out as a JSON
  // number.
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["IP"] = AIP;
  body["DeviceId"] = ADeviceId;
  body["ThreadId"] = AThreadId;
  body["ProcessId"] = AProcessId;
  body["LogType"] = ALogType;
  body["Notes"] = ANotes;
  return KVRJSONDump(body);
}

std::string KVRRestErrorEnvelope(int AStatus, const std::string& AReason,
                                 const std::string& ABody) {
  // Laid out as the envelope's template text; the values go through the JSON
  // writer so that quotes and line breaks of the body keep it valid.
  const std::string code = std::to_string(AStatus) + "-" + AReason;
  // Status 404 with reason "Not Found" and body "x" gives {"error": {"code": "404-Not Found",
  // "message": "x"}}. KVRRestReplyMessage takes the message out again, so the two must keep the
  // same layout.
  return "{\"error\": {\"code\": " + KVRJSONDump(nlohmann::json(code)) +
         ", \"message\": " + KVRJSONDump(nlohmann::json(ABody)) + "}}";
}

std::string KVRRestReplyMessage(const std::string& AText) {
  const nlohmann::json j = nlohmann::json::parse(AText, nullptr, false);
  // The shape is matched strictly: "error" must be the sole member and its message a string. A
  // business reply that merely contains an "error" member among others is returned as it stands.
  if (j.is_object() && j.size() == 1 && j.contains("error") && j["error"].is_object() &&
      j["error"].contains("message") && j["error"]["message"].is_string())
    return j["error"]["message"].get<std::string>();
  return AText;
}

kvr::TKVRValue NullToZero(const kvr::TKVRValue& AValue) {
  return AValue.IsNull() ? kvr::TKVRValue::Int(0) : AValue;
}

kvr::TKVRValue NullToEmpty(const kvr::TKVRValue& AValue) {
  return AValue.IsNull() ? kvr::TKVRValue::Text("") : AValue;
}

// ---------------------------------------------------------------------------
// Server settings and the system token

TKVRBackEndSettings TKVRBackEndSettings::Read(const std::string& AServerIniFile) {
  const std::string text = kvr::ReadUtf8TextFile(AServerIniFile);
  const auto value = [&](const char* AKey) {
    return kvr::IniTextReadString(text, "SarvikFrontEnd", AKey, "");
  };
  // The values are placed by position, so their sequence must match that of the fields in
  // TKVRBackEndSettings.
  return {value("APIRestServer_uriFull"), value("SystemMasterPIN"), value("UserMasterPIN"),
          value("ShareAccessTokenKey")};
}

bool KVRRenewSystemToken(TKVRRestClient& AClient, const TKVRBackEndSettings& ASettings) {
  // Comes before the request, as a new host also clears the old token. An empty host setting is
  // ignored by SetHost, and the client then keeps its present host.
  AClient.SetHost(ASettings.APIRestServer_uriFull);
  std::string token;
  try {
    const TKVRRestReply reply = AClient.SendForReply(
        krmPost, "Auth/AuthTokens/TokenCreate",
        KVRTokenRequestBody("SystemFrontEnd", ASettings.SystemMasterPIN, "", "", "", ""), "value");
    if (reply.Status == kStatusOK) token = reply.Text;
  } catch (const EKVRRestTransportError&) {
    // no answer: no token until the next renewal
  } catch (const EKVRJSONValueError&) {
    // a "value" that is no text is no token either
  }
  // Runs on failure too: the empty token then replaces the one held before, so that an outdated
  // token is not sent any further.
  AClient.SetBearerToken(token);
  return !token.empty();
}

// ---------------------------------------------------------------------------
// TKVRRestClient

struct TKVRRestClient::CallSettings {
  std::string host;
  std::string token;
  std::string caLocation;
  std::chrono::milliseconds connectTimeout;
  std::chrono::milliseconds readWriteTimeout;
};

TKVRRestClient::CallSettings TKVRRestClient::Snapshot() const {
  // One lock covers all five copies, so a call cannot pair the host of one setting with the token
  // of another. Changes made during an exchange apply from the next call on.
  std::lock_guard<std::mutex> guard(GLock);
  return {GHost, GBearerToken, GCALocation, GConnectTimeout, GReadWriteTimeout};
}

std::string TKVRRestClient::Host() const {
  std::lock_guard<std::mutex> guard(GLock);
  return GHost;
}

void TKVRRestClient::SetHost(const std::string& AHost) {
  // An empty host leaves both the host and the token as they are.
  if (AHost.empty()) return;
  std::lock_guard<std::mutex> guard(GLock);
  GHost = AHost;
  // A token belongs to the server that issued it. It is dropped under the same lock, so no call
  // can take the new host with the old token, and even when the same host is set again.
  GBearerToken.clear();
}

std::string TKVRRestClient::BearerToken() const {
  std::lock_guard<std::mutex> guard(GLock);
  return GBearerToken;
}

void TKVRRestClient::SetBearerToken(const std::string& AToken) {
  std::lock_guard<std::mutex> guard(GLock);
  GBearerToken = AToken;
}

void TKVRRestClient::SetTimeouts(std::chrono::milliseconds AConnect,
                                 std::chrono::milliseconds AReadWrite) {
  std::lock_guard<std::mutex> guard(GLock);
  GConnectTimeout = AConnect;
  GReadWriteTimeout = AReadWrite;
}

void TKVRRestClient::SetCALocation(const std::string& ACALocation) {
  std::lock_guard<std::mutex> guard(GLock);
  GCALocation = ACALocation;
}

void TKVRRestClient::CreateBearerToken(const std::string& ATokenType, const std::string& AMasterPIN,
                                       const std::string& AUser, const std::string& APass,
                                       const std::string& AEntity, const std::string& ACompany) {
  // An error envelope is no token: keeping it would send it as the bearer.
  const TKVRRestReply reply = SendForReply(
      krmPost, "Auth/AuthTokens/TokenCreate",
      KVRTokenRequestBody(ATokenType, AMasterPIN, AUser, APass, AEntity, ACompany), "value");
  // If SendForReply throws, this line is not reached and the previous token stays, unlike
  // KVRRenewSystemToken, which clears it.
  SetBearerToken(reply.Status == kStatusOK ? reply.Text : std::string());
}

std::string TKVRRestClient::Send(TKVRRestMethod AMethod, const std::string& AService,
                                 const std::string& ABody, const std::string& AResultVariable) {
  return SendForReply(AMethod, AService, ABody, AResultVariable).Text;
}

TKVRRestReply TKVRRestClient::SendForReply(TKVRRestMethod AMethod, const std::string& AService,
                                           const std::string& ABody,
                                           const std::string& AResultVariable) {
  const CallSettings call = Snapshot();
  const std::string address = call.host + "/" + AService;

  int status = 0;
  std::string reason;
  std::string body;
  try {
    // Declared inside the try block, so its destructor runs the end hook before a handler below
    // builds the error, and on success before the reply is evaluated.
    WaitScope waiting;
    Poco::URI uri(address);
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    if (uri.getScheme() == "https") {
      EnsureSSLInitialised();
      Poco::Net::Context::Ptr context =
          new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, call.caLocation,
                                 Poco::Net::Context::VERIFY_RELAXED, 9, /*loadDefaultCAs=*/true);
      session =
          std::make_unique<Poco::Net::HTTPSClientSession>(uri.getHost(), uri.getPort(), context);
    } else if (uri.getScheme() == "http") {
      session = std::make_unique<Poco::Net::HTTPClientSession>(uri.getHost(), uri.getPort());
    } else {
      // An empty host ends here too, since the address is then just "/" and the service, without a
      // scheme.
      throw EKVRRestTransportError("API Server - address is not http or https: " + address);
    }
    session->setTimeout(ToTimespan(call.connectTimeout), ToTimespan(call.readWriteTimeout),
                        ToTimespan(call.readWriteTimeout));

    // Only krmGet becomes a GET; every other method value goes out as POST.
    Poco::Net::HTTPRequest request(
        AMethod == krmGet ? Poco::Net::HTTPRequest::HTTP_GET : Poco::Net::HTTPRequest::HTTP_POST,
        uri.getPathAndQuery(), Poco::Net::HTTPMessage::HTTP_1_1);
    request.setContentType("application/json");
    request.set("Authorization", "Bearer " + call.token);
    // The length is in bytes, not characters, and must equal what is written below; a "ñ" in UTF-8
    // counts as two.
    request.setContentLength(static_cast<std::streamsize>(ABody.size()));
    std::ostream& out = session->sendRequest(request);
    out.write(ABody.data(), static_cast<std::streamsize>(ABody.size()));

    Poco::Net::HTTPResponse response;
    std::istream& in = session->receiveResponse(response);
    // The body is read whatever the status, because an error reply needs it for the envelope's
    // message.
    Poco::StreamCopier::copyToString(in, body);
    // The normal end of a stream sets eof, not bad, so only a failure while reading is reported
    // here, and half a body is not taken for a reply.
    if (in.bad()) throw EKVRRestTransportError("API Server - reply cut short: " + address);
    status = StatusNumber(response);
    reason = response.getReason();
  } catch (const EKVRRestTransportError&) {
    // Passed on unchanged, so that the texts thrown above do not get the "no answer from" prefix
    // of the handlers below.
    throw;
  } catch (const Poco::Exception& e) {
    throw EKVRRestTransportError("API Server - no answer from " + address + ": " + e.displayText());
  } catch (const std::exception& e) {
    throw EKVRRestTransportError("API Server - no answer from " + address + ": " + e.what());
  }

  // Outside the try block, so an EKVRJSONValueError from the extraction reaches the caller under
  // its own type; KVRRenewSystemToken catches it separately.
  if (status == kStatusOK) return {status, ExtractReplyMember(body, AResultVariable)};
  if (status == kStatusBodyAsIs) return {status, body};
  return {status, KVRRestErrorEnvelope(status, reason, body)};
}
