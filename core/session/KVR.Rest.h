// REST client for the back end: tokens, logs, IP checks, account, CFDI and
// mail services. Every call is synchronous; one HTTP client per call.
//
// Wire rules: address = Host + "/" + service; headers "Content-Type:
// application/json" and "Authorization: Bearer <token>" (also when the token is
// empty); status 200 answers the body or the member asked for, status 999 the
// body unchanged, any other status the error envelope
//   {"error": {"code": "<status>-<reason>", "message": "<body>"}}
// A call that gets no reply at all throws EKVRRestTransportError.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/data/KVR.DBTypes.h"  // kvr::TKVRValue

enum TKVRRestMethod { krmGet = 0, krmPost = 1 };

// No answer from the back end: no connection, unknown host, TLS refused,
// time-out. Never carries the token or the body.
class EKVRRestTransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A JSON value that cannot be read as text (an object or an array).
class EKVRJSONValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a call answered, with the HTTP status that decided it.
struct TKVRRestReply {
  int Status = 0;
  std::string Text;  // what Send answers
};

class TKVRRestClient {
 public:
  TKVRRestClient() = default;
  TKVRRestClient(const TKVRRestClient&) = delete;
  TKVRRestClient& operator=(const TKVRRestClient&) = delete;

  // One call. AResultVariable names the member of a 200 reply to answer
  // (empty: the whole body).
  std::string Send(TKVRRestMethod AMethod, const std::string& AService, const std::string& ABody,
                   const std::string& AResultVariable);
  // The same call, also telling the status (the token renewal takes a token
  // only from a 200 reply).
  TKVRRestReply SendForReply(TKVRRestMethod AMethod, const std::string& AService,
                             const std::string& ABody, const std::string& AResultVariable);

  // Base address without the trailing "/". Setting a non-empty value also
  // empties the token; setting an empty value changes nothing.
  std::string Host() const;
  void SetHost(const std::string& AHost);

  std::string BearerToken() const;
  void SetBearerToken(const std::string& AToken);

  // Token request to "Auth/AuthTokens/TokenCreate"; the member "value" of a
  // 200 reply becomes the bearer token, any other reply leaves no token.
  void CreateBearerToken(const std::string& ATokenType, const std::string& AMasterPIN,
                         const std::string& AUser, const std::string& APass,
                         const std::string& AEntity, const std::string& ACompany);

  // Time-outs of every later call: connecting, and each send or receive.
  void SetTimeouts(std::chrono::milliseconds AConnect, std::chrono::milliseconds AReadWrite);

  // Extra trusted CA certificates (PEM file or directory) for https hosts,
  // on top of the system's; certificate and host name are always verified.
  void SetCALocation(const std::string& ACALocation);

 private:
  struct CallSettings;
  CallSettings Snapshot() const;

  // Guards every field: the server-wide client is shared between the token
  // renewal and the request threads. Never held during an HTTP exchange.
  mutable std::mutex GLock;
  std::string GHost;
  std::string GBearerToken;
  std::string GCALocation;
  std::chrono::milliseconds GConnectTimeout{5000};
  std::chrono::milliseconds GReadWriteTimeout{60000};
};

// Called around every exchange with the back end, on the calling thread:
// the server's request workers let another request run while one waits.
// Set once at server start; empty hooks do nothing.
struct TKVRRestWaitHooks {
  void (*Begin)() = nullptr;
  void (*End)() = nullptr;
};
void KVRSetRestWaitHooks(TKVRRestWaitHooks AHooks);

// The back-end settings of server.ini, section "SarvikFrontEnd": the REST
// address and the secrets of the token requests and share tokens. Read once
// at server start and held by the server; no default is built in, and none
// of them may reach a log.
struct TKVRBackEndSettings {
  std::string APIRestServer_uriFull;
  std::string SystemMasterPIN;
  std::string UserMasterPIN;
  std::string ShareAccessTokenKey;

  // A missing server.ini reads as empty values.
  static TKVRBackEndSettings Read(const std::string& AServerIniFile);
};

// The server's system-token renewal: the address (when not empty) replaces
// the host and with it the token; the token is the member "value" of a 200
// reply to a "SystemFrontEnd" request. Any other reply, and no answer at all,
// leave the client without a token. Answers whether a token was obtained.
bool KVRRenewSystemToken(TKVRRestClient& AClient, const TKVRBackEndSettings& ASettings);

// Body builders. Every value is JSON string content; the member order is kept.
std::string KVRJSONObjectOfStrings(
    const std::vector<std::pair<std::string, std::string>>& AMembers);
std::string KVRTokenRequestBody(const std::string& ATokenType, const std::string& AMasterPIN,
                                const std::string& AUser, const std::string& APassword,
                                const std::string& AEntityId, const std::string& ACompanyId);
std::string KVRLogRecordBody(const std::string& ADevice, const std::string& AThreadId,
                             const std::string& AProcesId, const std::string& ALogType,
                             const std::string& ANotes);
std::string KVRIPLogBody(const std::string& AIP, const std::string& ADeviceId,
                         const std::string& AThreadId, const std::string& AProcessId,
                         std::int64_t ALogType, const std::string& ANotes);
// The request of the back end's mail service ("Services/ServiceEmail/
// SendMail"), for every caller: the members in the service's order, every
// value JSON string content ("ReplayTo" as the service spells it), then the
// attachments as {FileName, FileBase64} in their order.
struct TKVRMailAttachment {
  std::string FileName;
  std::string FileBase64;
};
struct TKVRMailRequest {
  std::string From, ReplayTo, ToMultiple, CcMultiple, BccMultiple, Subject, Body;
  std::vector<TKVRMailAttachment> FileAttachments;
};
std::string KVRSendMailBody(const TKVRMailRequest& AMail);

// The reply of the back end's insertion of a CFDI into the register
// ("Services/ServiceCFDI/Cfdi33InsertToEInvoice", member "Id"): a text that
// begins with "OK" carries the new row's id in its characters 7 to 16
// ("OK Id:k7m2q9r4t1"); anything else, or an "OK" too short to hold an id,
// is the refusal, and the answer is empty.
std::string KVRInsertedEInvoiceId(const std::string& AReply);

// The text answered for a status other than 200 and 999.
std::string KVRRestErrorEnvelope(int AStatus, const std::string& AReason, const std::string& ABody);
// What a person reads of a reply: the message of an error envelope, else
// the text itself.
std::string KVRRestReplyMessage(const std::string& AText);

// The reply itself for an empty path; else the member at the path ("" when the
// reply is not JSON or has no such member).
std::string ExtractReplyMember(const std::string& AReply, const std::string& APath);

// The value at APath ("a.b", "items[2].name", "[0]") of the JSON text as text;
// ADefault when the text is empty or not JSON, the path finds nothing or JSON
// null. Throws EKVRJSONValueError when the path finds an object or an array.
std::string JSONValueOrDefault(const std::string& AJSONText, const std::string& APath,
                               const std::string& ADefault);
// A JSON string gives its content, a number its text, true/false the words;
// an object or array throws EKVRJSONValueError.
std::string JSONValueAsText(const std::string& AJSONText);

// Null database values: NullToZero gives the integer 0, NullToEmpty the empty
// text; any other value comes back unchanged.
kvr::TKVRValue NullToZero(const kvr::TKVRValue& AValue);
kvr::TKVRValue NullToEmpty(const kvr::TKVRValue& AValue);
