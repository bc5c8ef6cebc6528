// The parts of the HTTP front, for its own sources only: HttpFront.cpp (the
// listener and the byte streams, on Asio and Beast), HttpConnection.cpp (the
// HTTP of one connection, on Beast's parser) and HttpRequestWork.cpp (what a
// request becomes). Here: a request read whole and its answer, the request
// work, and the byte stream under a connection. No networking library:
// HTTP is spoken once for plain and TLS connections alike, over
// HttpTransport, so that its templates are compiled once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/web/WorkPool.h"

namespace kvr {
struct TKVRUnavailability;
}

namespace kvr::web {

class TIWApplication;
class TIWServerControllerBase;
class SessionLock;
struct EventAnswer;

// A file removed when the request that owns it is gone.
struct TempFile {
  std::string Path;
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
};

// A request as the connection read it, whole, for the request work.
struct HttpRequest {
  std::string Method;
  std::string Target;
  std::string Path;  // decoded, without the query
  std::string Cookies;
  std::string ContentType;
  std::string UserAgent;
  std::string ForwardedFor;  // every X-Forwarded-For value, joined by ","
  std::string Peer;
  std::string Body;   // events and the rest
  TempFile BodyFile;  // uploads: the body on disk
  // The session's pause this request's event started: its run after the
  // pause is the one request of the session that does not wait.
  mutable uint64_t PauseTicket = 0;
  bool Secure = false;
};

// The answer the request work gives the connection.
struct HttpAnswer {
  unsigned Status = 200;
  std::string ContentType = "text/html; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::string File;  // sent from disk instead of Body
  bool Close = false;
  int RetryAfterMs = 0;  // run the request again after this wait, holding no worker
  int DelayMs = 0;       // send this answer after this wait, holding no worker
};

// What becomes of a request: pages, events, uploads and downloads on a
// worker; files of the served folder on the connection's own thread.
class HttpRequestWork {
 public:
  explicit HttpRequestWork(TIWServerControllerBase& controller) : c(controller) {}

  // A file of the served folder; nullopt when the path is not one.
  std::optional<HttpAnswer> StaticFile(const HttpRequest& req) const;
  // Everything else; runs on a worker.
  HttpAnswer Handle(const HttpRequest& req);

  static HttpAnswer Text(unsigned status, std::string text);
  // A request refused for want of room: 503 with Retry-After; a page in
  // words for a page request, the text alone for an event.
  HttpAnswer Unavailable(const TKVRUnavailability& u, bool page) const;
  // The refusal of an upload whose files exceed `max_total` bytes.
  static std::string UploadTotalError(uint64_t max_total);

 private:
  static HttpAnswer Html(unsigned status, std::string html);
  static HttpAnswer Redirect(const std::string& location);
  static HttpAnswer Busy();
  std::string Cookie(const std::string& id, bool secure) const;
  std::string ClientAddress(const HttpRequest& req) const;
  HttpAnswer FromEvent(const EventAnswer& a, bool secure) const;
  HttpAnswer SessionEnded() const;
  std::optional<HttpAnswer> LockSession(TIWApplication& app, std::unique_lock<SessionLock>& lk,
                                        const HttpRequest& req);
  HttpAnswer HandleEvent(const HttpRequest& req, TIWApplication& app);
  HttpAnswer HandleKeepAlive(const HttpRequest& req, TIWApplication& app);
  HttpAnswer HandleUpload(const HttpRequest& req, TIWApplication& app, const std::string& comp);

  TIWServerControllerBase& c;
};

// What every connection shares with the front.
struct HttpService {
  explicit HttpService(TIWServerControllerBase& controller) : c(controller), requests(controller) {}

  // Runs `job` on the request workers; false when the front is stopped.
  bool Post(std::function<void()> job) { return pool && !stopping && pool->Post(std::move(job)); }
  // A request's job: refused (Full) when MaxQueuedRequests wait already.
  WorkPool::Posted PostRequest(std::function<void()> job);
  // Something the server has to say, through the controller's log.
  void Notice(const std::string& text);

  TIWServerControllerBase& c;
  HttpRequestWork requests;
  std::unique_ptr<WorkPool> pool;
  std::atomic<int64_t> open_connections{0};
  std::atomic<bool> stopping{false};
  // A descriptor held back for the moment the process has none left: given
  // up to accept a connection and answer it that the server is full.
  std::atomic<int> reserve_fd{-1};
  void TakeReserve();
  void ReleaseReserve();
};


// How an operation on a connection's stream ended.
enum class IoStatus {
  Done,
  Ended,     // the peer ended its side of the stream
  TimedOut,  // the time-out set last ran out; the stream is closed
  Aborted,   // cancelled (a wait cancelled, the stream closed meanwhile)
  Failed,    // anything else
};

// The byte stream of one accepted connection, plain TCP or TLS. Its
// completions run one at a time on the connection's own strand; those of
// the handshake, reads, writes and waits never within the call that starts
// them. Post may be called from any thread.
class HttpTransport {
 public:
  using Done = std::function<void(IoStatus)>;
  using ReadDone = std::function<void(IoStatus, size_t)>;
  virtual ~HttpTransport() = default;

  virtual bool Tls() const = 0;
  // The peer's address as the socket gives it; empty when unknown.
  virtual const std::string& PeerAddress() const = 0;
  // The TLS handshake as the server.
  virtual void Handshake(Done done) = 0;
  // Reads what arrives, at most `size` bytes into `data`.
  virtual void ReadSome(char* data, size_t size, ReadDone done) = 0;
  // Writes `head`, then `body`, whole; both stay alive until `done`.
  virtual void Write(std::string_view head, std::string_view body, Done done) = 0;
  // The time every read and write started from now on has, together.
  virtual void SetTimeOut(std::chrono::steady_clock::duration d) = 0;
  virtual void Post(std::function<void()> job) = 0;
  // A wait on the connection's strand; cancelled by CancelWait (Aborted).
  virtual void Wait(std::chrono::milliseconds wait, Done done) = 0;
  virtual void CancelWait() = 0;
  // Ends the sending side: a TLS close_notify, then `done` when the peer
  // answered it; a TCP shutdown of sending, then `done` at once.
  virtual void EndSending(std::function<void()> done) = 0;
  // Closes the socket; with `reset`, shuts both ways down first.
  virtual void Close(bool reset) = 0;
};

// Serves one accepted connection, request after request, until it closes.
void ServeConnection(HttpService& service, std::unique_ptr<HttpTransport> transport);

// Serves one connection that came in while the process had no descriptor
// left: its request is read and answered `answer`, then it closes, and
// `gone` runs.
void ServeRefusal(HttpService& service, std::unique_ptr<HttpTransport> transport, HttpAnswer answer,
                  std::function<void()> gone);

}  // namespace kvr::web
