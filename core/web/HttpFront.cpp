#include "core/web/HttpFront.h"

#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/Net/PartHandler.h>
#include <Poco/URI.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "core/foundation/KVR.TextEncoding.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"
#include "core/web/UploadFolders.h"
#include "core/web/WorkPool.h"

namespace kvr::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr const char* kCookie = "KVRSID";
constexpr size_t kMaxEventBody = 4 * 1024 * 1024;
constexpr size_t kMaxOtherBody = 64 * 1024;
constexpr size_t kMultipartAllowance = 64 * 1024;  // boundaries and plain fields of an upload
constexpr unsigned kHeaderLimit = 16 * 1024;
// What a connection that must close may still read and drop, so that the
// client sees the answer instead of a reset.
constexpr size_t kLingerBytes = 64 * 1024 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(5);
// Scripts, styles, fonts and requests of the pages come from the server
// itself: no inline script, no eval, no inline style; pictures may also be
// data: addresses (the style sheets draw their marks with them); framed only
// by the server's own pages.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; font-src "
    "'self'; "
    "connect-src 'self'; form-action 'self'; base-uri 'self'; object-src 'none'; frame-ancestors "
    "'self'";

bool SafeSegment(const std::string& s) {
  if (s.empty() || s.front() == '.') return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

// A relative path of safe segments only: nothing can leave the served folder.
bool SafeRelativePath(const std::string& rel) {
  size_t start = 0;
  while (true) {
    size_t slash = rel.find('/', start);
    if (!SafeSegment(
            rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
      return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::string ContentTypeFor(const std::string& path) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  static const std::pair<const char*, const char*> types[] = {
      {"css", "text/css; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"png", "image/png"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"jpg", "image/jpeg"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"html", "text/html; charset=utf-8"},
      {"pdf", "application/pdf"},
      {"map", "application/json"}};
  for (auto& [e, t] : types)
    if (ext == e) return t;
  return "application/octet-stream";
}

// Images of files/ are made at build time; the bytes tell what they are.
std::string SniffImage(const std::string& path, const std::string& fallback) {
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  if (std::string(head, 4) == "\x89PNG") return "image/png";
  if (std::string(head, 3) == "GIF") return "image/gif";
  if (head[0] == '<') return "image/svg+xml";
  return fallback;
}

std::string ContentDisposition(const std::string& name) {
  std::string ascii;
  for (unsigned char c : name)
    ascii += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + PercentEncode(name);
}

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of one cookie among those of every Cookie header.
std::string CookieValue(const std::string& cookies, const std::string& name) {
  size_t start = 0;
  while (start < cookies.size()) {
    size_t end = cookies.find(';', start);
    std::string part =
        cookies.substr(start, end == std::string::npos ? std::string::npos : end - start);
    part.erase(0, part.find_first_not_of(' '));
    if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 &&
        part[name.size()] == '=') {
      std::string v = part.substr(name.size() + 1);
      v.erase(v.find_last_not_of(' ') + 1);
      return v;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Stores the file parts of an upload under server-chosen names within the
// control's limits; everything else of the body becomes posted values.
class UploadParts : public Poco::Net::PartHandler {
 public:
  UploadParts(const TIWFileUpload& up, std::string folder, uint64_t max_total)
      : up_(up), folder_(std::move(folder)), max_total_(max_total) {}
  ~UploadParts() override {
    if (!error_.empty()) Discard();
  }

  void handlePart(const Poco::Net::MessageHeader& header, std::istream& stream) override {
    std::string disp;
    Poco::Net::NameValueCollection params;
    if (header.has("Content-Disposition"))
      Poco::Net::MessageHeader::splitParameters(header["Content-Disposition"], disp, params);
    std::string original = params.get("filename", "");
    // Files chosen in another upload control of the page come along with
    // the form; they are not this upload's.
    const bool ours = params.get("name", "") == up_.UploadFieldName();
    if (!error_.empty() || original.empty() || !ours) return Drain(stream);
    if (files_.size() >= std::max<size_t>(up_.MaxFiles, 1) || (!up_.Multiple && !files_.empty())) {
      error_ = "Error: demasiados archivos";
    } else if (!up_.ExtensionAllowed(original)) {
      error_ = "Error: tipo de archivo no permitido";
    }
    if (!error_.empty()) return Drain(stream);
    std::string stored = up_.StoredName ? up_.StoredName(original) : StoredUploadName(original);
    if (!SafeSegment(stored)) {
      error_ = "Error: nombre de archivo no válido";
      return Drain(stream);
    }
    UploadedFile f{original, folder_ + stored, 0};
    std::ofstream out(f.StoredPath, std::ios::binary | std::ios::trunc);
    files_.push_back(f);
    if (!out) {
      error_ = "Error: no se pudo guardar el archivo";
      return;
    }
    char buf[65536];
    while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {
      files_.back().Size += static_cast<uint64_t>(stream.gcount());
      total_ += static_cast<uint64_t>(stream.gcount());
      if (files_.back().Size > up_.MaxFileSize) {
        error_ = "Error: el archivo excede el tamaño permitido";
        return Drain(stream);
      }
      if (max_total_ > 0 && total_ > max_total_) {
        error_ = TotalError(max_total_);
        return Drain(stream);
      }
      out.write(buf, stream.gcount());
    }
  }

  static std::string TotalError(uint64_t max_total) {
    return "Error: los archivos exceden el total permitido por envío (" +
           std::to_string(max_total / (1024 * 1024)) + " MB)";
  }
  void Discard() {
    for (const auto& f : files_) std::remove(f.StoredPath.c_str());
    files_.clear();
  }
  const std::string& Error() const { return error_; }
  std::vector<UploadedFile> Take() { return std::move(files_); }

 private:
  static void Drain(std::istream& stream) {
    char buf[65536];
    while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {
    }
  }
  const TIWFileUpload& up_;
  std::string folder_;
  uint64_t max_total_;
  uint64_t total_ = 0;
  std::string error_;
  std::vector<UploadedFile> files_;
};

// A file removed when the request that owns it is gone.
struct TempFile {
  std::string Path;
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!Path.empty()) ::unlink(Path.c_str());
  }
};

}  // namespace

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
};

struct HttpFront::Impl {
  TIWServerControllerBase& c;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::vector<std::thread> io_threads;
  std::unique_ptr<asio::ssl::context> ssl;
  // Made with ioc below and reset by Stop, before ioc goes.
  std::unique_ptr<tcp::acceptor> http_acceptor, https_acceptor;
  std::unique_ptr<asio::steady_timer> sweep_timer;
  std::unique_ptr<WorkPool> pool;
  int port = 0, ssl_port = 0;
  std::atomic<int64_t> open_connections{0};
  std::atomic<bool> stopping{false};
  // Out of descriptors: said once a while, not for every refused accept.
  std::atomic<int64_t> last_exhaustion_notice{0};
  std::atomic<int64_t> exhaustion_count{0};
  // Last, so that it goes first: the connections its handlers still hold
  // count themselves out of open_connections above as they go.
  asio::io_context ioc;

  explicit Impl(TIWServerControllerBase& controller) : c(controller) {}

  // --- answers ---------------------------------------------------------------

  static void SecurityHeaders(HttpAnswer& a) {
    a.Headers.push_back({"X-Content-Type-Options", "nosniff"});
    a.Headers.push_back({"X-Frame-Options", "SAMEORIGIN"});
    a.Headers.push_back({"Referrer-Policy", "same-origin"});
  }
  static HttpAnswer Text(unsigned status, std::string text) {
    HttpAnswer a;
    a.Status = status;
    a.ContentType = "text/plain; charset=utf-8";
    a.Body = std::move(text);
    SecurityHeaders(a);
    return a;
  }
  static HttpAnswer Html(unsigned status, std::string html) {
    HttpAnswer a;
    a.Status = status;
    a.Body = std::move(html);
    SecurityHeaders(a);
    a.Headers.push_back({"Cache-Control", "no-store"});
    a.Headers.push_back({"Content-Security-Policy", kContentSecurityPolicy});
    return a;
  }
  static HttpAnswer Redirect(const std::string& location) {
    HttpAnswer a = Text(303, {});
    a.Headers.push_back({"Location", location});
    return a;
  }
  std::string Cookie(const std::string& id, bool secure) const {
    std::string v = std::string(kCookie) + "=" + id + "; Path=" + c.Settings.URLBase +
                    "; HttpOnly; SameSite=Lax";
    if (secure) v += "; Secure";
    return v;
  }
  std::string ClientAddress(const HttpRequest& req) const {
    const auto& trusted = c.Settings.TrustedProxies;
    if (!req.ForwardedFor.empty() &&
        std::find(trusted.begin(), trusted.end(), req.Peer) != trusted.end()) {
      // The proxy appends the address it saw: the last entry is the one it vouches for.
      const std::string& fwd = req.ForwardedFor;
      auto comma = fwd.rfind(',');
      std::string last = comma == std::string::npos ? fwd : fwd.substr(comma + 1);
      last.erase(0, last.find_first_not_of(' '));
      last.erase(last.find_last_not_of(' ') + 1);
      if (!last.empty()) return last;
    }
    return req.Peer;
  }
  HttpAnswer FromEvent(const EventAnswer& a, bool secure) const {
    if (a.RetryAfterMs > 0) {
      HttpAnswer h;
      h.RetryAfterMs = a.RetryAfterMs;
      return h;
    }
    if (a.Status != 200) return Text(static_cast<unsigned>(a.Status), a.Error);
    HttpAnswer h = Html(200, a.Html + a.Oob);
    if (!a.NewSessionId.empty())
      h.Headers.push_back({"Set-Cookie", Cookie(a.NewSessionId, secure)});
    if (a.SessionEnded && !a.Redirect.empty()) h.Headers.push_back({"HX-Redirect", a.Redirect});
    if (!a.Triggers.empty()) h.Headers.push_back({"HX-Trigger", a.Triggers});
    return h;
  }
  // The answer to every request of a session that is gone; the page's
  // script follows HX-Redirect to start again.
  HttpAnswer SessionEnded() const {
    HttpAnswer a = Text(410, "Error: la sesión terminó");
    // The browser shows a page that says so, leading to the start.
    a.Headers.push_back({"HX-Redirect", c.SessionEndedAddress()});
    a.Headers.push_back({"Cache-Control", "no-store"});
    return a;
  }

  // Files of the served folder; answered on the connection's own thread.
  std::optional<HttpAnswer> StaticFile(const HttpRequest& req) const {
    const std::string& base = c.Settings.URLBase;
    if (req.Path.rfind(base, 0) != 0) return std::nullopt;
    std::string rel = req.Path.substr(base.size());
    if (rel.rfind("assets/", 0) != 0 && rel.rfind("files/", 0) != 0) return std::nullopt;
    if ((req.Method != "GET" && req.Method != "HEAD") || !SafeRelativePath(rel))
      return Text(404, "Not found");
    std::string file = c.Settings.WwwDirectory + "/" + rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Text(404, "Not found");
    HttpAnswer a;
    a.ContentType = ContentTypeFor(file);
    if (rel.rfind("files/", 0) == 0) a.ContentType = SniffImage(file, a.ContentType);
    a.File = file;
    a.Headers.push_back({"Cache-Control", "max-age=3600"});
    a.Headers.push_back({"X-Content-Type-Options", "nosniff"});
    return a;
  }

  // Waits for the session's lock; waiting for the session's own request to
  // end lets another worker run meanwhile.
  bool LockSession(TIWApplication& app, std::unique_lock<SessionLock>& lk) {
    lk = std::unique_lock<SessionLock>(app.Lock(), std::try_to_lock);
    if (!lk.owns_lock()) {
      OutsideWait wait;
      lk = std::unique_lock<SessionLock>(app.Lock(),
                                         std::chrono::milliseconds(c.Settings.SessionLockTimeOut));
    }
    if (!lk.owns_lock()) return false;
    app.Touch(c.Now());
    return true;
  }
  static HttpAnswer Busy() { return Text(503, "Error: la sesión está ocupada, intente de nuevo"); }

  HttpAnswer Handle(const HttpRequest& req);
  HttpAnswer HandleEvent(const HttpRequest& req, TIWApplication& app);
  HttpAnswer HandleKeepAlive(const HttpRequest& req, TIWApplication& app);
  HttpAnswer HandleUpload(const HttpRequest& req, TIWApplication& app, const std::string& comp);

  // --- connections -------------------------------------------------------------

  void Notice(const std::string& text) {
    if (!Post([this, text] { c.LogServerEvent(text); })) std::cerr << text << std::endl;
  }
  bool Post(std::function<void()> job) { return pool && !stopping && pool->Post(std::move(job)); }
  void Accept(tcp::acceptor& acceptor, bool tls);
  void ArmSweep();
};

namespace {

int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One connection, plain or TLS: reads a request whole (header, then body
// within its cap: into memory, or onto disk for uploads), hands it to the
// request work, writes the answer, and waits for the next one. No worker is
// held while it reads, writes or waits.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

 public:
  template <class... Args>
  Connection(HttpFront::Impl& impl, Args&&... args)
      : impl_(impl), stream_(std::forward<Args>(args)...), timer_(stream_.get_executor()) {
    ++impl_.open_connections;
    beast::error_code ec;
    auto ep = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec);
    if (!ec) peer_ = ep.address().to_string();
    if (peer_.rfind("::ffff:", 0) == 0) peer_ = peer_.substr(7);
  }
  ~Connection() { --impl_.open_connections; }

  void Start() {
    auto self = this->shared_from_this();
    asio::dispatch(stream_.get_executor(), [self] {
      if constexpr (kTls) {
        self->Lowest().expires_after(self->ReadTimeOut());
        self->stream_.async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
          if (ec) return;  // a failed handshake has nothing to answer
          self->WaitRequest();
        });
      } else {
        self->WaitRequest();
      }
    });
  }

 private:
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
  std::chrono::seconds ReadTimeOut() const {
    return std::chrono::seconds(std::max(impl_.c.Settings.RequestReadTimeOut, 1));
  }
  std::chrono::seconds IdleTimeOut() const {
    // A connection that never sent a request gets the read time-out only.
    return requests_ == 0 ? ReadTimeOut()
                          : std::chrono::seconds(std::max(impl_.c.Settings.KeepAliveTimeOut, 1));
  }

  // Waits, idle, for the first bytes of the next request.
  void WaitRequest() {
    if (impl_.stopping) return;
    if (buffer_.size() > 0) return ReadHeader();
    Lowest().expires_after(IdleTimeOut());
    auto self = this->shared_from_this();
    stream_.async_read_some(buffer_.prepare(4096), [self](beast::error_code ec, size_t n) {
      if (ec) return self->Close(false);
      self->buffer_.commit(n);
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    header_.emplace();
    header_->header_limit(kHeaderLimit);
    header_->body_limit(boost::none);
    Lowest().expires_after(ReadTimeOut());
    auto self = this->shared_from_this();
    http::async_read_header(stream_, buffer_, *header_,
                            [self](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == asio::error::eof) return Close(false);
    if (ec == http::error::header_limit)
      return Answer(HttpFront::Impl::Text(431, "Error: encabezados demasiado grandes"), true);
    if (ec) {
      if (ec == beast::error::timeout || ec == asio::error::operation_aborted) return Close(false);
      return Answer(HttpFront::Impl::Text(400, "Error: solicitud no válida"), true);
    }
    auto& h = header_->get();
    keep_alive_ = h.keep_alive();
    version_ = h.version();
    head_ = h.method() == http::verb::head;
    req_ = std::make_shared<HttpRequest>();
    req_->Method = std::string(h.method_string());
    req_->Target = std::string(h.target());
    req_->Peer = peer_;
    req_->Secure = kTls;
    try {
      req_->Path = Poco::URI(req_->Target).getPath();
    } catch (const std::exception&) {
      return Answer(HttpFront::Impl::Text(400, "Error: solicitud no válida"), true);
    }
    for (const auto& f : h) {
      if (f.name() == http::field::cookie) {
        if (!req_->Cookies.empty()) req_->Cookies += "; ";
        req_->Cookies += std::string(f.value());
      } else if (IEquals(f.name_string(), "X-Forwarded-For")) {
        if (!req_->ForwardedFor.empty()) req_->ForwardedFor += ",";
        req_->ForwardedFor += std::string(f.value());
      }
    }
    req_->ContentType = std::string(h[http::field::content_type]);
    req_->UserAgent = std::string(h[http::field::user_agent]);

    // The body's cap by what the request is; every body is read (or dropped
    // before the connection closes), so the next request on a kept-alive
    // connection starts where it should.
    const std::string& base = impl_.c.Settings.URLBase;
    const bool post = h.method() == http::verb::post;
    const bool upload = post && req_->Path.rfind(base + "$/upload/", 0) == 0;
    const bool event = post && req_->Path == base + "$/event";
    uint64_t limit = kMaxOtherBody;
    if (event) limit = kMaxEventBody;
    if (upload) limit = impl_.c.Settings.UploadMaxRequestBytes + kMultipartAllowance;
    auto length = header_->content_length();
    if (length && *length > limit) {
      if (upload)
        return Answer(HttpFront::Impl::Text(
                          413, UploadParts::TotalError(impl_.c.Settings.UploadMaxRequestBytes)),
                      true);
      return Answer(HttpFront::Impl::Text(413, "Error: solicitud demasiado grande"), true);
    }
    if (header_->is_done()) return Dispatch();
    if (IEquals(h[http::field::expect], "100-continue")) {
      auto cont =
          std::make_shared<http::response<http::empty_body>>(http::status::continue_, version_);
      auto self = this->shared_from_this();
      Lowest().expires_after(ReadTimeOut());
      return http::async_write(stream_, *cont,
                               [self, cont, upload, limit](beast::error_code ec, size_t) {
                                 if (ec) return self->Close(false);
                                 self->StartBody(upload, limit);
                               });
    }
    StartBody(upload, limit);
  }

  void StartBody(bool upload, uint64_t limit) {
    if (upload) {
      auto p = std::make_shared<http::request_parser<http::file_body>>(std::move(*header_));
      header_.reset();
      p->body_limit(limit);
      std::string dir =
          impl_.c.Settings.TempDirectory.empty() ? "/tmp/" : impl_.c.Settings.TempDirectory;
      if (dir.back() != '/') dir += '/';
      req_->BodyFile.Path = dir + kUploadBodyPrefix + RandomHex(12);
      beast::error_code ec;
      p->get().body().open(req_->BodyFile.Path.c_str(), beast::file_mode::write_new, ec);
      if (ec) {
        req_->BodyFile.Path.clear();
        return Answer(HttpFront::Impl::Text(500, "Error: no se pudo recibir el archivo"), true);
      }
      ::fchmod(p->get().body().file().native_handle(), S_IRUSR | S_IWUSR);
      ReadBody(p);
    } else {
      auto p = std::make_shared<http::request_parser<http::string_body>>(std::move(*header_));
      header_.reset();
      p->body_limit(limit);
      ReadBody(p);
    }
  }

  // The body in stretches, each within the read time-out: a slow upload
  // goes on as long as it moves.
  template <class Parser>
  void ReadBody(std::shared_ptr<Parser> p) {
    Lowest().expires_after(ReadTimeOut());
    auto self = this->shared_from_this();
    http::async_read_some(stream_, buffer_, *p, [self, p](beast::error_code ec, size_t) {
      if (ec == http::error::body_limit) {
        const bool upload = !self->req_->BodyFile.Path.empty();
        return self->Answer(
            HttpFront::Impl::Text(
                413, upload ? UploadParts::TotalError(self->impl_.c.Settings.UploadMaxRequestBytes)
                            : std::string("Error: solicitud demasiado grande")),
            true);
      }
      if (ec) {
        if (ec == beast::error::timeout || ec == asio::error::eof ||
            ec == http::error::end_of_stream || ec == http::error::partial_message ||
            ec == asio::error::operation_aborted)
          return self->Close(false);
        return self->Answer(HttpFront::Impl::Text(400, "Error: solicitud no válida"), true);
      }
      if (!p->is_done()) return self->ReadBody(p);
      if constexpr (std::is_same_v<Parser, http::request_parser<http::string_body>>) {
        self->req_->Body = std::move(p->get().body());
      } else {
        p->get().body().close();
      }
      self->Dispatch();
    });
  }

  void Dispatch() {
    header_.reset();
    auto self = this->shared_from_this();
    auto req = req_;
    // Assets need no session and no worker.
    if (auto a = impl_.StaticFile(*req)) return Answer(std::move(*a), false);
    const bool posted = impl_.Post([self, req] {
      HttpAnswer a;
      try {
        a = self->impl_.Handle(*req);
      } catch (const std::exception& e) {
        a = HttpFront::Impl::Text(500, "Error: " + std::string(e.what()));
      }
      // An upload's buffers are big and rare: their memory goes back now.
      if (!req->BodyFile.Path.empty()) TIWServerControllerBase::ReleaseFreedMemory();
      asio::post(self->stream_.get_executor(),
                 [self, a = std::move(a)]() mutable { self->OnAnswer(std::move(a)); });
    });
    if (!posted) Close(false);
  }

  void OnAnswer(HttpAnswer a) {
    if (a.RetryAfterMs > 0) {
      timer_.expires_after(std::chrono::milliseconds(a.RetryAfterMs));
      auto self = this->shared_from_this();
      return timer_.async_wait([self](beast::error_code ec) {
        if (ec || self->impl_.stopping) return self->Close(false);
        self->Dispatch();
      });
    }
    Answer(std::move(a), false);
  }

  void Answer(HttpAnswer a, bool must_close) {
    const bool close = must_close || a.Close || !keep_alive_;
    auto self = this->shared_from_this();
    auto fill = [&](auto& res) {
      res.result(a.Status);
      res.version(version_ ? version_ : 11);
      for (auto& [k, v] : a.Headers) res.insert(k, v);
      res.set(http::field::content_type, a.ContentType);
      res.keep_alive(!close);
    };
    auto done = [self, close](beast::error_code ec, size_t) {
      self->req_.reset();
      if (ec) return self->Close(false);
      ++self->requests_;
      if (close) return self->Close(true);
      self->WaitRequest();
    };
    // One write for every kind of answer; HEAD gets the length without the body.
    auto send = [&](auto res, uint64_t size, uint64_t sent) {
      fill(*res);
      res->content_length(size);
      Lowest().expires_after(WriteTimeOut(sent));
      http::async_write(stream_, *res, [res, done](beast::error_code e, size_t n) { done(e, n); });
    };
    uint64_t size = a.Body.size();
    http::file_body::value_type file;
    if (!a.File.empty()) {
      beast::error_code ec;
      file.open(a.File.c_str(), beast::file_mode::scan, ec);
      if (ec) return Answer(HttpFront::Impl::Text(404, "Not found"), must_close);
      size = file.size();
    }
    if (head_) return send(std::make_shared<http::response<http::empty_body>>(), size, 0);
    if (!a.File.empty()) {
      auto res = std::make_shared<http::response<http::file_body>>();
      res->body() = std::move(file);
      return send(res, size, size);
    }
    auto res = std::make_shared<http::response<http::string_body>>();
    res->body() = std::move(a.Body);
    send(res, size, size);
  }

  // A slow reader of a big download gets time by its size (16 KB/s at least).
  std::chrono::seconds WriteTimeOut(uint64_t size) const {
    return ReadTimeOut() + std::chrono::seconds(size / (16 * 1024));
  }

  // Ends the connection. After an answer that closes it, the rest of what
  // the client sends is read and dropped for a moment, so that the client
  // reads the answer instead of a reset.
  void Close(bool graceful) {
    timer_.cancel();
    if (!graceful) {
      beast::error_code ec;
      Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
      Lowest().close();
      return;
    }
    auto self = this->shared_from_this();
    if constexpr (kTls) {
      Lowest().expires_after(std::chrono::seconds(2));
      stream_.async_shutdown([self](beast::error_code) { self->Lowest().close(); });
    } else {
      beast::error_code ec;
      Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
      linger_until_ = std::chrono::steady_clock::now() + kLingerTime;
      Linger();
    }
  }

  void Linger() {
    auto now = std::chrono::steady_clock::now();
    if (now >= linger_until_ || lingered_ > kLingerBytes) return Lowest().close();
    Lowest().expires_after(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(linger_until_ - now));
    auto self = this->shared_from_this();
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(65536), [self](beast::error_code ec, size_t n) {
      if (ec) return self->Lowest().close();
      self->lingered_ += n;
      self->Linger();
    });
  }

  HttpFront::Impl& impl_;
  Stream stream_;
  asio::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> header_;
  std::shared_ptr<HttpRequest> req_;
  std::string peer_;
  bool keep_alive_ = true;
  bool head_ = false;
  unsigned version_ = 11;
  uint64_t requests_ = 0;
  std::chrono::steady_clock::time_point linger_until_{};
  size_t lingered_ = 0;
};

using PlainConnection = Connection<beast::tcp_stream>;
using TlsConnection = Connection<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

void HttpFront::Impl::Accept(tcp::acceptor& acceptor, bool tls) {
  acceptor.async_accept(
      asio::make_strand(ioc), [this, &acceptor, tls](beast::error_code ec, tcp::socket sock) {
        if (stopping || ec == asio::error::operation_aborted) return;
        if (ec) {
          if (ec == asio::error::no_descriptors || ec.value() == ENFILE ||
              ec == asio::error::no_buffer_space || ec == asio::error::no_memory) {
            // Out of descriptors: say so (not for every refused connection),
            // free the sessions that timed out, and try again shortly; the
            // waiting connections stay in the backlog meanwhile.
            ++exhaustion_count;
            int64_t now = SteadySeconds(), last = last_exhaustion_notice.load();
            if (now - last >= 10 && last_exhaustion_notice.compare_exchange_strong(last, now))
              Notice("HttpFront: no descriptors left to accept connections (" + ec.message() +
                     "; " + std::to_string(exhaustion_count.exchange(0)) + " times), " +
                     std::to_string(open_connections.load()) + " connections and " +
                     std::to_string(c.SessionCount()) + " sessions open");
            Post([this] { c.SweepExpired(); });
            auto retry = std::make_shared<asio::steady_timer>(ioc, std::chrono::milliseconds(200));
            retry->async_wait([this, retry, &acceptor, tls](beast::error_code) {
              if (!stopping) Accept(acceptor, tls);
            });
            return;
          }
          return Accept(acceptor, tls);
        }
        beast::error_code ignored;
        sock.set_option(tcp::no_delay(true), ignored);
        if (tls)
          std::make_shared<TlsConnection>(*this, std::move(sock), *ssl)->Start();
        else
          std::make_shared<PlainConnection>(*this, std::move(sock))->Start();
        Accept(acceptor, tls);
      });
}

void HttpFront::Impl::ArmSweep() {
  sweep_timer->expires_after(std::chrono::seconds(std::max(c.Settings.SweepInterval, 1)));
  sweep_timer->async_wait([this](beast::error_code ec) {
    if (ec || stopping) return;
    Post([this] { c.SweepExpired(); });
    ArmSweep();
  });
}

HttpAnswer HttpFront::Impl::Handle(const HttpRequest& req) {
  const std::string& base = c.Settings.URLBase;
  const std::string& path = req.Path;
  if (path + "/" == base) return Redirect(base);
  if (path.rfind(base, 0) != 0) return Text(404, "Not found");
  std::string rel = path.substr(base.size());
  const bool get = req.Method == "GET" || req.Method == "HEAD", post = req.Method == "POST";
  if (!get && !post) return Text(405, "Method not allowed");

  if (get)
    if (auto* handler = c.ContentHandler(rel)) return Html(200, (*handler)());

  std::string sid = CookieValue(req.Cookies, kCookie);
  std::shared_ptr<TIWApplication> app = sid.empty() ? nullptr : c.FindSession(sid);
  if (!app && !sid.empty()) c.EndSession(sid);  // expired: free it now

  if (rel == "$/Start") {
    if (app) c.EndSession(sid);
    return Redirect(base);
  }

  if (post && rel == "$/event") {
    if (!app) return SessionEnded();
    return HandleEvent(req, *app);
  }
  // A page that keeps its session alive while shown (the sign-in's): its
  // request counts as one of the session's, and nothing else happens.
  if (post && rel == "$/alive") {
    if (!app) return SessionEnded();
    return HandleKeepAlive(req, *app);
  }
  if (post && rel.rfind("$/upload/", 0) == 0) {
    if (!app) return SessionEnded();
    return HandleUpload(req, *app, rel.substr(std::string("$/upload/").size()));
  }

  if (get && rel.rfind("$/file/", 0) == 0) {
    if (!app) return Text(404, "Not found");
    std::unique_lock<SessionLock> lk;
    if (!LockSession(*app, lk)) return Busy();
    auto d = app->TakeDownload(rel.substr(std::string("$/file/").size()));
    lk.unlock();
    if (!d) return Text(404, "Not found");
    HttpAnswer a = Text(200, {});
    a.ContentType = d->ContentType.empty() ? ContentTypeFor(d->FileName) : d->ContentType;
    a.Headers.push_back({"Content-Disposition", ContentDisposition(d->FileName)});
    a.Headers.push_back({"Cache-Control", "no-store"});
    if (d->Path.empty()) {
      a.Body = std::move(d->Content);
      return a;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(d->Path, ec)) return Text(404, "Not found");
    a.File = d->Path;
    return a;
  }

  if (!get || rel.rfind("$/", 0) == 0) return Text(404, "Not found");

  // A page: the session's active form, or a new session.
  std::vector<std::pair<std::string, std::string>> extra;
  if (!app) {
    RequestInfo info{ClientAddress(req), rel, req.UserAgent};
    std::string refusal;
    int status = 403, retry_after = 0;
    app = c.NewSession(info, &refusal, &status, &retry_after);
    if (!app) {
      HttpAnswer refused = Html(static_cast<unsigned>(status), c.MessagePage(c.Settings.DisplayName, refusal));
      if (retry_after > 0) refused.Headers.push_back({"Retry-After", std::to_string(retry_after)});
      return refused;
    }
    extra.push_back({"Set-Cookie", Cookie(app->AppID(), req.Secure)});
  }
  std::unique_lock<SessionLock> lk;
  if (!LockSession(*app, lk)) return Busy();
  std::string page;
  if (app->Terminated()) {
    page = c.MessagePage(c.Settings.DisplayName, app->TerminateMessage());
  } else {
    page = c.RenderPage(*app, rel);
  }
  const bool ended = app->Terminated();
  const std::string redirect = app->RedirectURL();
  const std::string id = app->AppID();
  if (app->TakeRenewed() && extra.empty()) extra.push_back({"Set-Cookie", Cookie(id, req.Secure)});
  lk.unlock();
  if (ended) {
    c.EndSession(id);
    if (!redirect.empty()) return Redirect(redirect);
  }
  HttpAnswer a = Html(200, std::move(page));
  for (auto& h : extra) a.Headers.push_back(std::move(h));
  return a;
}

HttpAnswer HttpFront::Impl::HandleKeepAlive(const HttpRequest& req, TIWApplication& app) {
  std::istringstream body(req.Body);
  Poco::Net::HTTPRequest preq(Poco::Net::HTTPRequest::HTTP_POST, req.Target, Poco::Net::HTTPMessage::HTTP_1_1);
  if (!req.ContentType.empty()) preq.setContentType(req.ContentType);
  Poco::Net::HTMLForm form;
  form.setFieldLimit(10);
  try {
    form.load(preq, body);
  } catch (const std::exception&) {
    return Text(400, "Error: solicitud no válida");
  }
  const auto before = app.LastAccess();
  std::unique_lock<SessionLock> lk;
  if (!LockSession(app, lk)) return Busy();
  // Only the session's own page keeps it: the token its pages carry.
  if (form.get("token", "") != app.SecurityToken() || app.Terminated()) {
    app.Touch(before);
    return Text(403, "Error: solicitud no válida para esta sesión");
  }
  return Text(204, {});
}

HttpAnswer HttpFront::Impl::HandleEvent(const HttpRequest& req, TIWApplication& app) {
  std::unique_lock<SessionLock> lk;
  if (!LockSession(app, lk)) return Busy();
  std::istringstream body(req.Body);
  Poco::Net::HTTPRequest preq(Poco::Net::HTTPRequest::HTTP_POST, req.Target,
                              Poco::Net::HTTPMessage::HTTP_1_1);
  if (!req.ContentType.empty()) preq.setContentType(req.ContentType);
  Poco::Net::HTMLForm form;
  form.setFieldLimit(5000);
  try {
    form.load(preq, body);
  } catch (const std::exception&) {
    return Text(400, "Error: solicitud no válida");
  }
  PostedValues values;
  for (const auto& [k, v] : form) values.Add(k, v);
  EventAnswer a = c.DispatchEvent(app, values);
  lk.unlock();
  return FromEvent(a, req.Secure);
}

HttpAnswer HttpFront::Impl::HandleUpload(const HttpRequest& req, TIWApplication& app,
                                         const std::string& comp) {
  std::unique_lock<SessionLock> lk;
  if (!LockSession(app, lk)) return Busy();
  // The dispatcher owns the upload's folder and removes it afterwards; the
  // body was read onto disk before any worker took the request.
  const uint64_t max_total = c.Settings.UploadMaxRequestBytes;
  EventAnswer a = c.ReceiveUpload(
      app, comp, [&](const TIWFileUpload& up, const std::string& folder, PostedValues& values) {
        UploadParts parts(up, folder, max_total);
        Poco::Net::HTTPRequest preq(Poco::Net::HTTPRequest::HTTP_POST, req.Target,
                                    Poco::Net::HTTPMessage::HTTP_1_1);
        if (!req.ContentType.empty()) preq.setContentType(req.ContentType);
        Poco::Net::HTMLForm form;
        form.setFieldLimit(5000);
        form.setValueLengthLimit(64 * 1024);  // the plain fields of an upload are short
        try {
          std::ifstream in(req.BodyFile.Path, std::ios::binary);
          if (!in) throw UploadRefused(400, "Error: solicitud no válida");
          form.load(preq, in, parts);
        } catch (const UploadRefused&) {
          throw;
        } catch (const std::exception&) {
          parts.Discard();
          throw UploadRefused(400, "Error: solicitud no válida");
        }
        if (!parts.Error().empty()) throw UploadRefused(413, parts.Error());
        for (const auto& [k, v] : form) values.Add(k, v);
        return parts.Take();
      });
  lk.unlock();
  return FromEvent(a, req.Secure);
}

HttpFront::HttpFront(TIWServerControllerBase& controller)
    : impl_(std::make_unique<Impl>(controller)) {}

HttpFront::~HttpFront() { Stop(); }

namespace {
// A server of a thousand users needs more descriptors than a shell gives.
void RaiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

tcp::endpoint Endpoint(const std::string& address, int port) {
  return tcp::endpoint(asio::ip::make_address(address.empty() ? "0.0.0.0" : address),
                       static_cast<unsigned short>(port));
}
}  // namespace

void HttpFront::Start() {
  auto& s = impl_->c.Settings;
  auto& m = *impl_;
  RaiseDescriptorLimit();
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = s.WorkerThreads > 0 ? s.WorkerThreads : std::max(4, 2 * cores);
  const int max_threads =
      s.MaxWorkerThreads > 0 ? std::max(s.MaxWorkerThreads, workers) : workers + 64;
  const int io_threads = s.IOThreads > 0 ? s.IOThreads : std::clamp(cores / 4, 1, 4);
  const int backlog =
      s.ListenBacklog > 0 ? s.ListenBacklog : asio::socket_base::max_listen_connections;
  m.stopping = false;
  m.pool = std::make_unique<WorkPool>(workers, max_threads);

  auto listen = [&](int port) {
    auto acc = std::make_unique<tcp::acceptor>(m.ioc);
    tcp::endpoint ep = Endpoint(s.BindAddress, port);
    acc->open(ep.protocol());
    acc->set_option(asio::socket_base::reuse_address(true));
    acc->bind(ep);
    acc->listen(backlog);
    return acc;
  };
  try {
    m.http_acceptor = listen(s.Port);
    m.port = m.http_acceptor->local_endpoint().port();
    if (!s.CertificateFile.empty() && !s.KeyFile.empty()) {
      m.ssl = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
      // TLS 1.2 or later only.
      m.ssl->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
      m.ssl->use_certificate_chain_file(s.CertificateFile);
      m.ssl->use_private_key_file(s.KeyFile, asio::ssl::context::pem);
      m.https_acceptor = listen(s.SSLPort);
      m.ssl_port = m.https_acceptor->local_endpoint().port();
    }
  } catch (const std::exception& e) {
    m.pool->Stop();
    m.pool.reset();
    m.http_acceptor.reset();
    m.https_acceptor.reset();
    throw std::runtime_error(std::string("cannot listen on ") +
                             (s.BindAddress.empty() ? "0.0.0.0" : s.BindAddress) + ":" +
                             std::to_string(s.Port) + ": " + e.what());
  }
  m.work.emplace(m.ioc.get_executor());
  m.sweep_timer = std::make_unique<asio::steady_timer>(m.ioc);
  m.Accept(*m.http_acceptor, false);
  if (m.https_acceptor) m.Accept(*m.https_acceptor, true);
  m.ArmSweep();
  for (int i = 0; i < io_threads; ++i)
    m.io_threads.emplace_back([&m] {
      // A handler that throws loses its connection, not the thread.
      while (true) {
        try {
          m.ioc.run();
          return;
        } catch (const std::exception& e) {
          std::cerr << "HttpFront: " << e.what() << std::endl;
        }
      }
    });
}

void HttpFront::Stop() {
  auto& m = *impl_;
  if (m.io_threads.empty() && !m.pool) return;
  m.stopping = true;
  asio::post(m.ioc, [&m] {
    beast::error_code ec;
    if (m.http_acceptor) m.http_acceptor->close(ec);
    if (m.https_acceptor) m.https_acceptor->close(ec);
    if (m.sweep_timer) m.sweep_timer->cancel();
  });
  // Requests at work finish; their answers are dropped with the connections.
  if (m.pool) m.pool->Stop();
  m.work.reset();
  m.ioc.stop();
  for (auto& t : m.io_threads) t.join();
  m.io_threads.clear();
  m.http_acceptor.reset();
  m.https_acceptor.reset();
  m.sweep_timer.reset();
  // Connections still waiting in the queue go with it.
  m.ioc.restart();
  m.ioc.poll();
  m.pool.reset();
}

int HttpFront::Port() const { return impl_->port; }
int HttpFront::SSLPort() const { return impl_->ssl_port; }
bool HttpFront::Post(std::function<void()> job) { return impl_->Post(std::move(job)); }
int64_t HttpFront::OpenConnections() const { return impl_->open_connections.load(); }

}  // namespace kvr::web
