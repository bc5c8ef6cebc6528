// The request work of the HTTP front: what a request read whole becomes
// (pages, events, uploads, downloads on the workers; files of the served
// folder on the connection's thread). No networking here: the connections
// bring the request and take the answer.
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/Net/PartHandler.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Unavailable.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/HttpFrontParts.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::web {

namespace {

constexpr const char* kCookie = "KVRSID";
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
      {"mjs", "text/javascript; charset=utf-8"},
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

std::string ContentDisposition(const std::string& name, const char* kind = "attachment") {
  std::string ascii;
  for (unsigned char c : name)
    ascii += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
  return std::string(kind) + "; filename=\"" + ascii + "\"; filename*=UTF-8''" + PercentEncode(name);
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
        error_ = HttpRequestWork::UploadTotalError(max_total_);
        return Drain(stream);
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

}  // namespace

TempFile::~TempFile() {
  if (!Path.empty()) ::unlink(Path.c_str());
}

// --- answers -----------------------------------------------------------------

namespace {
void SecurityHeaders(HttpAnswer& a) {
  a.Headers.push_back({"X-Content-Type-Options", "nosniff"});
  a.Headers.push_back({"X-Frame-Options", "SAMEORIGIN"});
  a.Headers.push_back({"Referrer-Policy", "same-origin"});
}
}  // namespace

HttpAnswer HttpRequestWork::Text(unsigned status, std::string text) {
  HttpAnswer a;
  a.Status = status;
  a.ContentType = "text/plain; charset=utf-8";
  a.Body = std::move(text);
  SecurityHeaders(a);
  return a;
}

HttpAnswer HttpRequestWork::Html(unsigned status, std::string html) {
  HttpAnswer a;
  a.Status = status;
  a.Body = std::move(html);
  SecurityHeaders(a);
  a.Headers.push_back({"Cache-Control", "no-store"});
  a.Headers.push_back({"Content-Security-Policy", kContentSecurityPolicy});
  return a;
}

HttpAnswer HttpRequestWork::Redirect(const std::string& location) {
  HttpAnswer a = Text(303, {});
  a.Headers.push_back({"Location", location});
  return a;
}

HttpAnswer HttpRequestWork::Busy() {
  HttpAnswer a = Text(503, "Error: la sesión está ocupada, intente de nuevo");
  a.Headers.push_back({"Retry-After", "1"});
  return a;
}

HttpAnswer HttpRequestWork::Unavailable(const TKVRUnavailability& u, bool page) const {
  HttpAnswer a = page ? Html(503, c.UnavailablePage(u)) : Text(503, KVRUnavailableText(u));
  a.Headers.push_back({"Retry-After", std::to_string(u.RetryAfterSeconds)});
  a.Headers.push_back({"Cache-Control", "no-store"});
  return a;
}

std::string HttpRequestWork::UploadTotalError(uint64_t max_total) {
  return "Error: los archivos exceden el total permitido por envío (" +
         std::to_string(max_total / (1024 * 1024)) + " MB)";
}

std::string HttpRequestWork::Cookie(const std::string& id, bool secure) const {
  std::string v =
      std::string(kCookie) + "=" + id + "; Path=" + c.Settings.URLBase + "; HttpOnly; SameSite=Lax";
  if (secure) v += "; Secure";
  return v;
}

std::string HttpRequestWork::ClientAddress(const HttpRequest& req) const {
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

HttpAnswer HttpRequestWork::FromEvent(const EventAnswer& a, bool secure) const {
  if (a.RetryAfterMs > 0) {
    HttpAnswer h;
    h.RetryAfterMs = a.RetryAfterMs;
    return h;
  }
  if (a.Status != 200) {
    HttpAnswer refused = Text(static_cast<unsigned>(a.Status), a.Error);
    if (a.RetryAfterSeconds > 0) refused.Headers.push_back({"Retry-After", std::to_string(a.RetryAfterSeconds)});
    return refused;
  }
  HttpAnswer h = Html(200, a.Html + a.Oob);
  h.DelayMs = a.AnswerPauseMs;
  if (!a.NewSessionId.empty()) h.Headers.push_back({"Set-Cookie", Cookie(a.NewSessionId, secure)});
  if (a.SessionEnded && !a.Redirect.empty()) h.Headers.push_back({"HX-Redirect", a.Redirect});
  if (!a.Triggers.empty()) h.Headers.push_back({"HX-Trigger", a.Triggers});
  return h;
}

// The answer to every request of a session that is gone; the page's
// script follows HX-Redirect to start again.
HttpAnswer HttpRequestWork::SessionEnded() const {
  HttpAnswer a = Text(410, "Error: la sesión terminó");
  // The browser shows a page that says so, leading to the start.
  a.Headers.push_back({"HX-Redirect", c.SessionEndedAddress()});
  a.Headers.push_back({"Cache-Control", "no-store"});
  return a;
}

std::optional<HttpAnswer> HttpRequestWork::StaticFile(const HttpRequest& req) const {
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
// end lets another worker run meanwhile. A session held by the pause of one
// of its events parks the request for the pause instead (no worker waits):
// the answer that says how long, or Busy, or nothing with the lock taken.
std::optional<HttpAnswer> HttpRequestWork::LockSession(TIWApplication& app, std::unique_lock<SessionLock>& lk,
                                                        const HttpRequest& req) {
  lk = std::unique_lock<SessionLock>(app.Lock(), std::try_to_lock);
  if (!lk.owns_lock()) {
    OutsideWait wait;
    lk = std::unique_lock<SessionLock>(app.Lock(),
                                       std::chrono::milliseconds(c.Settings.SessionLockTimeOut));
  }
  if (!lk.owns_lock()) return Busy();
  if (const auto held = app.HoldFor(req.PauseTicket); held.count() > 0) {
    lk.unlock();
    HttpAnswer later;
    later.RetryAfterMs = static_cast<int>(held.count());
    return later;
  }
  app.Touch(c.Now());
  return std::nullopt;
}

// --- requests ------------------------------------------------------------------

HttpAnswer HttpRequestWork::Handle(const HttpRequest& req) {
  KVRClearUnavailable();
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
    if (auto no = LockSession(*app, lk, req)) return std::move(*no);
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

  if (get && rel.rfind("$/cache/", 0) == 0) {
    if (!app) return Text(404, "Not found");
    std::unique_lock<SessionLock> lk;
    if (auto no = LockSession(*app, lk, req)) return std::move(*no);
    auto d = app->CachedFile(rel.substr(std::string("$/cache/").size()));
    lk.unlock();
    if (!d) return Text(404, "Not found");
    HttpAnswer a = Text(200, {});
    a.ContentType = d->ContentType.empty() ? ContentTypeFor(d->FileName) : d->ContentType;
    a.Headers.push_back({"Content-Disposition", ContentDisposition(d->FileName, "inline")});
    a.Headers.push_back({"Cache-Control", "private, no-store"});
    a.Body = std::move(d->Content);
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
  if (auto no = LockSession(*app, lk, req)) return std::move(*no);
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
  // The page could not be made for want of room: the session stays as it was.
  if (auto u = KVRTakeUnavailable()) {
    HttpAnswer a = Unavailable(*u, true);
    for (auto& h : extra) a.Headers.push_back(std::move(h));
    return a;
  }
  if (ended) {
    c.EndSession(id);
    if (!redirect.empty()) return Redirect(redirect);
  }
  HttpAnswer a = Html(200, std::move(page));
  for (auto& h : extra) a.Headers.push_back(std::move(h));
  return a;
}

HttpAnswer HttpRequestWork::HandleKeepAlive(const HttpRequest& req, TIWApplication& app) {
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
  if (auto no = LockSession(app, lk, req)) return std::move(*no);
  // Only the session's own page keeps it: the token its pages carry.
  if (form.get("token", "") != app.SecurityToken() || app.Terminated()) {
    app.Touch(before);
    return Text(403, "Error: solicitud no válida para esta sesión");
  }
  return Text(204, {});
}

HttpAnswer HttpRequestWork::HandleEvent(const HttpRequest& req, TIWApplication& app) {
  std::unique_lock<SessionLock> lk;
  if (auto no = LockSession(app, lk, req)) return std::move(*no);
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
  // The event paused the session: its own run after the pause passes.
  if (a.RetryAfterMs > 0) req.PauseTicket = app.PauseTicket();
  lk.unlock();
  return FromEvent(a, req.Secure);
}

HttpAnswer HttpRequestWork::HandleUpload(const HttpRequest& req, TIWApplication& app,
                                         const std::string& comp) {
  std::unique_lock<SessionLock> lk;
  if (auto no = LockSession(app, lk, req)) return std::move(*no);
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

}  // namespace kvr::web
