#include "core/web/HttpFront.h"

#include <Poco/File.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/Net/PartHandler.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/ThreadPool.h>
#include <Poco/URI.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/KVR.TextEncoding.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::web {

namespace {

constexpr const char* kCookie = "KVRSID";
constexpr std::streamsize kMaxEventBody = 4 * 1024 * 1024;

bool SafeSegment(const std::string& s) {
  if (s.empty() || s.front() == '.') return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// A relative path of safe segments only: nothing can leave the served folder.
bool SafeRelativePath(const std::string& rel) {
  size_t start = 0;
  while (true) {
    size_t slash = rel.find('/', start);
    if (!SafeSegment(rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start))) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::string ContentTypeFor(const std::string& path) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  static const std::pair<const char*, const char*> types[] = {
      {"css", "text/css; charset=utf-8"}, {"js", "text/javascript; charset=utf-8"}, {"png", "image/png"},
      {"gif", "image/gif"}, {"svg", "image/svg+xml"}, {"jpg", "image/jpeg"}, {"ico", "image/x-icon"},
      {"woff2", "font/woff2"}, {"woff", "font/woff"}, {"html", "text/html; charset=utf-8"}, {"pdf", "application/pdf"},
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
  for (unsigned char c : name) ascii += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + PercentEncode(name);
}

// Stores the file parts of an upload under server-chosen names within the
// control's limits; everything else of the body becomes posted values.
class UploadParts : public Poco::Net::PartHandler {
 public:
  UploadParts(const TIWFileUpload& up, std::string folder) : up_(up), folder_(std::move(folder)) {}
  ~UploadParts() override {
    if (!error_.empty()) Discard();
  }

  void handlePart(const Poco::Net::MessageHeader& header, std::istream& stream) override {
    std::string disp;
    Poco::Net::NameValueCollection params;
    if (header.has("Content-Disposition")) Poco::Net::MessageHeader::splitParameters(header["Content-Disposition"], disp, params);
    std::string original = params.get("filename", "");
    char buf[65536];
    // Files chosen in another upload control of the page come along with
    // the form; they are not this upload's.
    const bool ours = params.get("name", "") == up_.UploadFieldName();
    if (!error_.empty() || original.empty() || !ours) {
      while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {}
      return;
    }
    if (files_.size() >= std::max<size_t>(up_.MaxFiles, 1) || (!up_.Multiple && !files_.empty())) {
      error_ = "Error: demasiados archivos";
    } else if (!up_.ExtensionAllowed(original)) {
      error_ = "Error: tipo de archivo no permitido";
    }
    if (!error_.empty()) {
      while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {}
      return;
    }
    std::string stored = up_.StoredName ? up_.StoredName(original) : StoredUploadName(original);
    if (!SafeSegment(stored)) {
      error_ = "Error: nombre de archivo no válido";
      while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {}
      return;
    }
    UploadedFile f{original, folder_ + stored, 0};
    std::ofstream out(f.StoredPath, std::ios::binary | std::ios::trunc);
    files_.push_back(f);
    if (!out) {
      error_ = "Error: no se pudo guardar el archivo";
      return;
    }
    while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {
      files_.back().Size += static_cast<uint64_t>(stream.gcount());
      if (files_.back().Size > up_.MaxFileSize) {
        error_ = "Error: el archivo excede el tamaño permitido";
        while (stream.read(buf, sizeof buf) || stream.gcount() > 0) {}
        break;
      }
      out.write(buf, stream.gcount());
    }
  }

  void Discard() {
    for (const auto& f : files_) std::remove(f.StoredPath.c_str());
    files_.clear();
  }
  const std::string& Error() const { return error_; }
  std::vector<UploadedFile> Take() { return std::move(files_); }

 private:
  const TIWFileUpload& up_;
  std::string folder_;
  std::string error_;
  std::vector<UploadedFile> files_;
};

}  // namespace

struct HttpFront::Impl {
  TIWServerControllerBase& c;
  std::unique_ptr<Poco::ThreadPool> pool;
  std::unique_ptr<Poco::Net::HTTPServer> http, https;
  int port = 0, ssl_port = 0;
  std::atomic<int64_t> last_sweep{0};

  explicit Impl(TIWServerControllerBase& controller) : c(controller) {}

  void Handle(Poco::Net::HTTPServerRequest& req, Poco::Net::HTTPServerResponse& resp, bool secure);
  void Send(Poco::Net::HTTPServerResponse& resp, int status, const std::string& body,
            const std::string& type = "text/html; charset=utf-8") {
    resp.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(status));
    resp.setContentType(type);
    resp.set("X-Content-Type-Options", "nosniff");
    resp.set("X-Frame-Options", "SAMEORIGIN");
    resp.set("Referrer-Policy", "same-origin");
    resp.setContentLength(static_cast<std::streamsize>(body.size()));
    resp.send().write(body.data(), static_cast<std::streamsize>(body.size()));
  }
  void Redirect(Poco::Net::HTTPServerResponse& resp, const std::string& location) {
    resp.set("Location", location);
    Send(resp, 303, {});
  }
  void SetCookie(Poco::Net::HTTPServerResponse& resp, const std::string& id, bool secure) {
    std::string v = std::string(kCookie) + "=" + id + "; Path=" + c.Settings.URLBase + "; HttpOnly; SameSite=Lax";
    if (secure) v += "; Secure";
    resp.add("Set-Cookie", v);
  }
  std::string ClientAddress(Poco::Net::HTTPServerRequest& req) {
    std::string peer = req.clientAddress().host().toString();
    const auto& trusted = c.Settings.TrustedProxies;
    if (std::find(trusted.begin(), trusted.end(), peer) != trusted.end() && req.has("X-Forwarded-For")) {
      std::string fwd = req.get("X-Forwarded-For");
      auto comma = fwd.rfind(',');
      std::string last = comma == std::string::npos ? fwd : fwd.substr(comma + 1);
      last.erase(0, last.find_first_not_of(' '));
      last.erase(last.find_last_not_of(' ') + 1);
      if (!last.empty()) return last;
    }
    return peer;
  }
  void SendAnswer(Poco::Net::HTTPServerResponse& resp, const EventAnswer& a) {
    if (a.Status != 200) {
      Send(resp, a.Status, a.Error, "text/plain; charset=utf-8");
      return;
    }
    if (a.SessionEnded && !a.Redirect.empty()) resp.set("HX-Redirect", a.Redirect);
    if (!a.Triggers.empty()) resp.set("HX-Trigger", a.Triggers);
    resp.set("Cache-Control", "no-store");
    Send(resp, 200, a.Html + a.Oob);
  }
  void MaybeSweep() {
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(c.Now().time_since_epoch()).count();
    int64_t last = last_sweep.load();
    if (now - last >= 10 && last_sweep.compare_exchange_strong(last, now)) c.SweepExpired();
  }
};

namespace {
class Handler : public Poco::Net::HTTPRequestHandler {
 public:
  Handler(HttpFront::Impl& impl, bool secure) : impl_(impl), secure_(secure) {}
  void handleRequest(Poco::Net::HTTPServerRequest& req, Poco::Net::HTTPServerResponse& resp) override {
    try {
      impl_.Handle(req, resp, secure_);
    } catch (const std::exception& e) {
      if (!resp.sent()) impl_.Send(resp, 500, "Error: " + std::string(e.what()), "text/plain; charset=utf-8");
    }
  }

 private:
  HttpFront::Impl& impl_;
  bool secure_;
};

class Factory : public Poco::Net::HTTPRequestHandlerFactory {
 public:
  Factory(HttpFront::Impl& impl, bool secure) : impl_(impl), secure_(secure) {}
  Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
    return new Handler(impl_, secure_);  // POCO takes ownership
  }

 private:
  HttpFront::Impl& impl_;
  bool secure_;
};
}  // namespace

void HttpFront::Impl::Handle(Poco::Net::HTTPServerRequest& req, Poco::Net::HTTPServerResponse& resp, bool secure) {
  MaybeSweep();
  const std::string& base = c.Settings.URLBase;
  std::string path = Poco::URI(req.getURI()).getPath();
  if (path + "/" == base) return Redirect(resp, base);
  if (path.rfind(base, 0) != 0) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");
  std::string rel = path.substr(base.size());
  const std::string& method = req.getMethod();
  bool get = method == "GET" || method == "HEAD", post = method == "POST";
  if (!get && !post) return Send(resp, 405, "Method not allowed", "text/plain; charset=utf-8");

  if (rel.rfind("assets/", 0) == 0 || rel.rfind("files/", 0) == 0) {
    if (!get || !SafeRelativePath(rel)) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");
    std::string file = c.Settings.WwwDirectory + "/" + rel;
    Poco::File f(file);
    if (!f.exists() || !f.isFile()) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");
    std::string type = ContentTypeFor(file);
    if (rel.rfind("files/", 0) == 0) type = SniffImage(file, type);
    resp.set("Cache-Control", "max-age=3600");
    resp.set("X-Content-Type-Options", "nosniff");
    resp.sendFile(file, type);
    return;
  }

  if (get)
    if (auto* handler = c.ContentHandler(rel)) return Send(resp, 200, (*handler)());

  Poco::Net::NameValueCollection cookies;
  req.getCookies(cookies);
  std::string sid = cookies.get(kCookie, "");
  std::shared_ptr<TIWApplication> app = sid.empty() ? nullptr : c.FindSession(sid);
  if (!app && !sid.empty()) c.EndSession(sid);  // expired: free it now

  if (rel == "$/Start") {
    if (app) c.EndSession(app->AppID());
    return Redirect(resp, base);
  }

  auto lock_session = [&](std::unique_lock<SessionLock>& lk) {
    lk = std::unique_lock<SessionLock>(app->Lock(), std::chrono::milliseconds(c.Settings.SessionLockTimeOut));
    if (!lk.owns_lock()) {
      Send(resp, 503, "Error: la sesión está ocupada, intente de nuevo", "text/plain; charset=utf-8");
      return false;
    }
    app->Touch(c.Now());
    return true;
  };

  if (post && (rel == "$/event" || rel.rfind("$/upload/", 0) == 0)) {
    if (!app) {
      // The session ended: the browser shows a page that says so. The
      // connection closes with this answer, so that the event's body, never
      // read, cannot be taken for the next request.
      resp.set("HX-Redirect", c.SessionEndedAddress());
      resp.setKeepAlive(false);
      return Send(resp, 410, "Error: la sesión terminó", "text/plain; charset=utf-8");
    }
    std::unique_lock<SessionLock> lk;
    if (!lock_session(lk)) return;
    if (rel == "$/event") {
      // Read with a cap whatever the framing (a chunked body announces no length).
      std::string body;
      char buf[16384];
      std::istream& in = req.stream();
      while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        body.append(buf, static_cast<size_t>(in.gcount()));
        if (static_cast<std::streamsize>(body.size()) > kMaxEventBody)
          return Send(resp, 413, "Error: solicitud demasiado grande", "text/plain; charset=utf-8");
      }
      std::istringstream limited(body);
      Poco::Net::HTMLForm form;
      form.setFieldLimit(5000);
      try {
        form.load(req, limited);
      } catch (const std::exception&) {
        return Send(resp, 400, "Error: solicitud no válida", "text/plain; charset=utf-8");
      }
      PostedValues values;
      for (const auto& [k, v] : form) values.Add(k, v);
      EventAnswer a = c.DispatchEvent(*app, values);
      lk.unlock();
      return SendAnswer(resp, a);
    }
    // The dispatcher owns the upload's folder and removes it afterwards.
    EventAnswer a = c.ReceiveUpload(
        *app, rel.substr(std::string("$/upload/").size()),
        [&req](const TIWFileUpload& up, const std::string& folder, PostedValues& values) {
          UploadParts parts(up, folder);
          Poco::Net::HTMLForm form;
          form.setFieldLimit(5000);
          form.setValueLengthLimit(64 * 1024);  // the plain fields of an upload are short
          try {
            form.load(req, req.stream(), parts);
          } catch (const std::exception&) {
            parts.Discard();
            throw UploadRefused(400, "Error: solicitud no válida");
          }
          if (!parts.Error().empty()) throw UploadRefused(413, parts.Error());
          for (const auto& [k, v] : form) values.Add(k, v);
          return parts.Take();
        });
    lk.unlock();
    return SendAnswer(resp, a);
  }

  if (get && rel.rfind("$/file/", 0) == 0) {
    if (!app) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");
    std::unique_lock<SessionLock> lk;
    if (!lock_session(lk)) return;
    auto d = app->TakeDownload(rel.substr(std::string("$/file/").size()));
    lk.unlock();
    if (!d) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");
    std::string type = d->ContentType.empty() ? ContentTypeFor(d->FileName) : d->ContentType;
    resp.set("Content-Disposition", ContentDisposition(d->FileName));
    resp.set("Cache-Control", "no-store");
    if (d->Path.empty()) return Send(resp, 200, d->Content, type);
    Poco::File f(d->Path);
    if (!f.exists() || !f.isFile()) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");
    resp.sendFile(d->Path, type);
    return;
  }

  if (!get || rel.rfind("$/", 0) == 0) return Send(resp, 404, "Not found", "text/plain; charset=utf-8");

  // A page: the session's active form, or a new session.
  if (!app) {
    RequestInfo info{ClientAddress(req), rel, req.get("User-Agent", "")};
    std::string refusal;
    app = c.NewSession(info, &refusal);
    if (!app) return Send(resp, 403, c.MessagePage(c.Settings.DisplayName, refusal));
    SetCookie(resp, app->AppID(), secure);
  }
  std::unique_lock<SessionLock> lk;
  if (!lock_session(lk)) return;
  std::string page;
  if (app->Terminated()) {
    page = c.MessagePage(c.Settings.DisplayName, app->TerminateMessage());
  } else {
    page = c.RenderPage(*app, rel);
  }
  bool ended = app->Terminated();
  std::string redirect = app->RedirectURL();
  lk.unlock();
  if (ended) {
    c.EndSession(app->AppID());
    if (!redirect.empty()) return Redirect(resp, redirect);
  }
  resp.set("Cache-Control", "no-store");
  Send(resp, 200, page);
}

HttpFront::HttpFront(TIWServerControllerBase& controller) : impl_(std::make_unique<Impl>(controller)) {}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Start() {
  auto& s = impl_->c.Settings;
  impl_->pool = std::make_unique<Poco::ThreadPool>(2, std::max(s.MaxThreads, 2));
  auto params = [&] {
    Poco::Net::HTTPServerParams::Ptr p = new Poco::Net::HTTPServerParams;
    p->setMaxThreads(std::max(s.MaxThreads, 2));
    p->setKeepAlive(true);
    return p;
  };
  Poco::Net::ServerSocket sock(Poco::Net::SocketAddress(s.BindAddress, static_cast<Poco::UInt16>(s.Port)));
  impl_->port = sock.address().port();
  impl_->http = std::make_unique<Poco::Net::HTTPServer>(new Factory(*impl_, false), *impl_->pool, sock, params());
  if (!s.CertificateFile.empty() && !s.KeyFile.empty()) {
    Poco::Net::Context::Ptr ctx = new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, s.KeyFile, s.CertificateFile,
                                                         "", Poco::Net::Context::VERIFY_NONE);
    // TLS 1.2 or later only.
    ctx->disableProtocols(Poco::Net::Context::PROTO_SSLV2 | Poco::Net::Context::PROTO_SSLV3 |
                          Poco::Net::Context::PROTO_TLSV1 | Poco::Net::Context::PROTO_TLSV1_1);
    Poco::Net::SecureServerSocket ssock(Poco::Net::SocketAddress(s.BindAddress, static_cast<Poco::UInt16>(s.SSLPort)), 64, ctx);
    impl_->ssl_port = ssock.address().port();
    impl_->https = std::make_unique<Poco::Net::HTTPServer>(new Factory(*impl_, true), *impl_->pool, ssock, params());
    impl_->https->start();
  }
  impl_->http->start();
}

void HttpFront::Stop() {
  if (impl_->http) impl_->http->stopAll(true);
  if (impl_->https) impl_->https->stopAll(true);
  impl_->http.reset();
  impl_->https.reset();
  if (impl_->pool) impl_->pool->joinAll();
  impl_->pool.reset();
}

int HttpFront::Port() const { return impl_->port; }
int HttpFront::SSLPort() const { return impl_->ssl_port; }

}  // namespace kvr::web
