// The web layer over real HTTP on loopback: cookies, assets, the security
// cases of the dispatcher, uploads and downloads, parallel sessions.
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "core/web/UploadFolders.h"
#include "tests/e2e/DemoForms.h"

namespace kvr::web {
namespace {

// The text after `prefix` up to the first character not in `allowed`.
std::string After(const std::string& text, const std::string& prefix, size_t from = 0,
                  const std::string& allowed = "0123456789abcdef") {
  size_t at = text.find(prefix, from);
  if (at == std::string::npos) return {};
  at += prefix.size();
  size_t end = text.find_first_not_of(allowed, at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

struct Reply {
  int Status = 0;
  std::string Head;  // status line and header fields as sent (by Connection)
  std::string Body;
  std::map<std::string, std::string> Headers;
  std::string Header(const std::string& n) const {
    auto it = Headers.find(n);
    return it == Headers.end() ? "" : it->second;
  }
};

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    std::string ek, ev;
    Poco::URI::encode(k, "&=+;#%", ek);
    Poco::URI::encode(v, "&=+;#%", ev);
    out += (out.empty() ? "" : "&") + ek + "=" + ev;
  }
  return out;
}

class Browser {
 public:
  explicit Browser(int port) : port_(port) {}
  std::string Cookie;
  std::string Token;

  Reply Send(const std::string& method, const std::string& path, const std::string& body = {},
             const std::string& type = {}, const std::map<std::string, std::string>& extra = {}) {
    Poco::Net::HTTPClientSession s("127.0.0.1", static_cast<Poco::UInt16>(port_));
    Poco::Net::HTTPRequest req(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
    if (!Cookie.empty()) req.set("Cookie", "KVRSID=" + Cookie);
    for (const auto& [k, v] : extra) req.set(k, v);
    if (!type.empty()) req.setContentType(type);
    if (method == "POST") req.setContentLength(static_cast<std::streamsize>(body.size()));
    s.sendRequest(req) << body;
    Poco::Net::HTTPResponse resp;
    std::istream& in = s.receiveResponse(resp);
    Reply r;
    r.Status = resp.getStatus();
    Poco::StreamCopier::copyToString(in, r.Body);
    for (const auto& [k, v] : resp) r.Headers[k] = v;
    if (auto c = After(r.Header("Set-Cookie"), "KVRSID="); !c.empty()) Cookie = c;
    if (auto t = After(r.Body, "name=\"token\" value=\""); !t.empty()) Token = t;
    return r;
  }
  Reply Open() { return Send("GET", "/Sarvik/FrontEnd/"); }
  Reply Event(const std::string& c, const std::string& e, const std::string& p = {},
              std::vector<std::pair<std::string, std::string>> values = {}, bool with_token = true) {
    if (with_token) values.push_back({"token", Token});
    values.push_back({"form", "frmDemo"});
    values.push_back({"c", c});
    values.push_back({"e", e});
    if (!p.empty()) values.push_back({"p", p});
    return Send("POST", "/Sarvik/FrontEnd/$/event", FormEncode(values), "application/x-www-form-urlencoded");
  }
  // Files of the demo form's upload; `other` are files chosen in another
  // upload control of the page, which the form posts along.
  Reply Upload(const std::vector<std::pair<std::string, std::string>>& files,
               const std::vector<std::pair<std::string, std::string>>& other = {}) {
    std::string b = "----kvrtestboundary";
    std::string body;
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"token", Token}, {"form", "frmDemo"}})
      body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + k + "\"\r\n\r\n" + v + "\r\n";
    auto part = [&](const char* field, const std::string& name, const std::string& content) {
      body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" + name +
              "\"\r\nContent-Type: text/plain\r\n\r\n" + content + "\r\n";
    };
    for (const auto& [name, content] : other) part("uplOther.$file", name, content);
    for (const auto& [name, content] : files) part("uplFile.$file", name, content);
    body += "--" + b + "--\r\n";
    return Send("POST", "/Sarvik/FrontEnd/$/upload/uplFile", body, "multipart/form-data; boundary=" + b);
  }

 private:
  int port_;
};

// One TCP connection kept across requests, read by hand: a test can tell a
// refusal that spoiled the connection from one that left it usable.
class Connection {
 public:
  explicit Connection(int port, int timeout_s = 20) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    timeval tv{timeout_s, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool Ok() const { return fd_ >= 0; }
  std::string Cookie, Token;

  bool SendAll(const std::string& data) {
    for (size_t done = 0; done < data.size();) {
      ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // Ends the sending side: the server reads the end of the stream.
  void EndSending() { ::shutdown(fd_, SHUT_WR); }
  // One answer (without a body for a HEAD request): status 0 when the
  // connection ended (or timed out) first.
  Reply Read(bool with_body = true) {
    Reply r;
    size_t end;
    while ((end = in_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return r;
    std::string head = in_.substr(0, end);
    in_.erase(0, end + 4);
    r.Head = head;
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    if (line.size() < 12) return r;
    r.Status = std::stoi(line.substr(9, 3));
    size_t length = 0;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string k = line.substr(0, colon), v = line.substr(colon + 1);
      v.erase(0, v.find_first_not_of(' '));
      std::string lower = k;
      for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (lower == "content-length") length = std::stoul(v);
      r.Headers[lower] = v;
    }
    if (!with_body) length = 0;
    while (in_.size() < length)
      if (!Fill()) return Reply{};
    r.Body = in_.substr(0, length);
    in_.erase(0, length);
    if (auto c = After(r.Headers["set-cookie"], "KVRSID="); !c.empty()) Cookie = c;
    if (auto t = After(r.Body, "name=\"token\" value=\""); !t.empty()) Token = t;
    return r;
  }
  Reply Request(const std::string& method, const std::string& path, const std::string& body = {},
                const std::string& type = "application/x-www-form-urlencoded") {
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!Cookie.empty()) req += "Cookie: KVRSID=" + Cookie + "\r\n";
    if (!body.empty() || method == "POST")
      req +=
          "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    if (!SendAll(req)) return Reply{};
    return Read();
  }
  Reply Event(const std::string& c, const std::string& e,
              std::vector<std::pair<std::string, std::string>> values = {}) {
    values.push_back({"token", Token});
    values.push_back({"form", "frmDemo"});
    values.push_back({"c", c});
    values.push_back({"e", e});
    return Request("POST", "/Sarvik/FrontEnd/$/event", FormEncode(values));
  }
  // True when the server closed the connection (within the receive time-out).
  bool ClosedByServer() {
    char b[4096];
    while (true) {
      ssize_t n = ::recv(fd_, b, sizeof b, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  bool Fill() {
    char b[65536];
    ssize_t n = ::recv(fd_, b, sizeof b, 0);
    if (n <= 0) return false;
    in_.append(b, static_cast<size_t>(n));
    return true;
  }
  int fd_ = -1;
  std::string in_;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Multipart(const std::string& token, const std::string& field, const std::string& name,
                      const std::string& content, std::string& type) {
  std::string b = "----kvrkeptalive";
  type = "multipart/form-data; boundary=" + b;
  return "--" + b + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token +
         "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"form\"\r\n\r\nfrmDemo\r\n--" +
         b + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" + name +
         "\"\r\nContent-Type: text/plain\r\n\r\n" + content + "\r\n--" + b + "--\r\n";
}

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    c.Settings.SessionLockTimeOut = 300;
    c.Start();
    port = c.BoundPort();
  }
  void TearDown() override { c.Stop(); }
  template <class F>
  void WithForm(const std::string& sid, F f) {
    auto app = c.FindSession(sid);
    ASSERT_NE(app, nullptr);
    std::lock_guard<SessionLock> lk(app->Lock());
    f(dynamic_cast<demo::TfrmDemo&>(*app->ActiveForm()));
  }
  demo::DemoController c;
  int port = 0;
};

TEST_F(Http, StartPageCookieAndEveryReferencedAssetLoads) {
  Browser b(port);
  Reply r = b.Open();
  ASSERT_EQ(r.Status, 200);
  std::string cookie = r.Header("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Lax"), std::string::npos);
  EXPECT_NE(cookie.find("Path=/Sarvik/FrontEnd/"), std::string::npos);
  EXPECT_FALSE(b.Token.empty());
  EXPECT_NE(r.Body.find("<base href=\"/Sarvik/FrontEnd/\">"), std::string::npos);
  std::set<std::string> refs;
  for (const char* attr : {"src=\"", "href=\""})
    for (size_t at = r.Body.find(attr); at != std::string::npos; at = r.Body.find(attr, at + 1)) {
      size_t start = at + std::string(attr).size(), end = r.Body.find('"', start);
      std::string url = r.Body.substr(start, end - start);
      if (url.rfind("assets/", 0) == 0 || url.rfind("files/", 0) == 0) refs.insert(url);
    }
  refs.insert("assets/bootstrap-icons/fonts/bootstrap-icons.woff2");
  EXPECT_GE(refs.size(), 6u);
  for (const auto& p : refs) {
    Reply a = b.Send("GET", "/Sarvik/FrontEnd/" + p);
    EXPECT_EQ(a.Status, 200) << p;
    EXPECT_FALSE(a.Body.empty()) << p;
  }
  Reply png = b.Send("GET", "/Sarvik/FrontEnd/files/search_24.gif");
  EXPECT_EQ(png.Status, 200);
  EXPECT_EQ(png.Header("Content-Type"), "image/png");
  for (const char* bad : {"assets/../../../etc/passwd", "assets/%2e%2e/%2e%2e/etc/passwd", "files/.stamp",
                          "assets/bootstrap/", "files/none.png", "assets/..%2fwww/.stamp"})
    EXPECT_EQ(b.Send("GET", std::string("/Sarvik/FrontEnd/") + bad).Status, 404) << bad;
  EXPECT_EQ(b.Send("GET", "/other/").Status, 404);
  Reply base = b.Send("GET", "/Sarvik/FrontEnd");
  EXPECT_EQ(base.Status, 303);
  EXPECT_EQ(base.Header("Location"), "/Sarvik/FrontEnd/");
}

TEST_F(Http, DispatcherRefusesWhatWasNotOfferedAndEscapesData) {
  Browser b(port);
  b.Open();
  Browser other(port);
  other.Open();
  struct Case {
    const char* what;
    std::function<Reply()> send;
    int status;
  } cases[] = {
      {"disabled button", [&] { return b.Event("btnDisabled", "click"); }, 403},
      {"hidden button", [&] { return b.Event("btnHidden", "click"); }, 403},
      {"unknown component", [&] { return b.Event("btnMissing", "click"); }, 404},
      {"forged confirm", [&] { return b.Event("msgDelete", "ok", "0123456789abcdef0123456789abcdef"); }, 403},
      {"unoffered selection", [&] { return b.Event("btnGreet", "click", {}, {{"cmbColour", "G"}, {"edtName", "x"}}); }, 403},
      {"unoffered grid row", [&] { return b.Event("gridItems", "select", "id99"); }, 403},
      {"missing token", [&] { return b.Event("btnGreet", "click", {}, {{"edtName", "x"}}, false); }, 403},
      {"other session's token", [&] {
         Browser mixed(port);
         mixed.Cookie = b.Cookie;
         mixed.Token = other.Token;
         return mixed.Event("btnGreet", "click", {}, {{"edtName", "x"}});
       }, 403},
  };
  for (const auto& cs : cases) {
    Reply r = cs.send();
    EXPECT_EQ(r.Status, cs.status) << cs.what;
    EXPECT_EQ(r.Body.rfind("Error: ", 0), 0u) << cs.what << ": " << r.Body;
  }
  WithForm(b.Cookie, [](demo::TfrmDemo& f) {
    EXPECT_EQ(f.Forbidden, 0);
    EXPECT_EQ(f.edtName.Text, "");
  });
  // A real confirmation goes through once.
  ASSERT_EQ(b.Event("btnDelete", "click").Status, 200);
  std::string token;
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { token = f.App().Dialog()->Token; });
  Reply ok = b.Event("msgDelete", "ok", token);
  ASSERT_EQ(ok.Status, 200);
  EXPECT_NE(ok.Body.find("Borrado"), std::string::npos);
  EXPECT_EQ(b.Event("msgDelete", "ok", token).Status, 403);
  // An oversized event body is refused before it is parsed.
  Reply huge = b.Send("POST", "/Sarvik/FrontEnd/$/event", std::string(5 * 1024 * 1024, 'a'),
                      "application/x-www-form-urlencoded");
  EXPECT_EQ(huge.Status, 413);
  // Data with markup arrives as text.
  Reply page = b.Event("gridItems", "page", "4", {{"edtName", "<img src=x onerror=alert(1)>"}});
  ASSERT_EQ(page.Status, 200);
  EXPECT_NE(page.Body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(page.Body.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.Body.find("value=\"&lt;img src=x onerror=alert(1)&gt;\""), std::string::npos);
}

TEST_F(Http, StaleSessionsStartAfreshAndEndingNeverFollowsTheHost) {
  Browser b(port);
  b.Cookie = "0123456789abcdef";
  Reply r = b.Open();
  EXPECT_EQ(r.Status, 200);
  EXPECT_NE(b.Cookie, "0123456789abcdef");
  Browser stale(port);
  stale.Cookie = "feedfeed";
  Reply e = stale.Event("btnGreet", "click");
  EXPECT_EQ(e.Status, 410);
  // The browser lands on a page that says the session ended and leads to the start.
  EXPECT_EQ(e.Header("HX-Redirect"), "/Sarvik/FrontEnd/$/Ended");
  Reply ended = stale.Send("GET", e.Header("HX-Redirect"));
  EXPECT_EQ(ended.Status, 200);
  EXPECT_NE(ended.Body.find("La sesión terminó"), std::string::npos);
  EXPECT_NE(ended.Body.find("href=\"/Sarvik/FrontEnd/$/Start\""), std::string::npos);
  size_t before = c.SessionCount();
  Reply start = b.Send("GET", "/Sarvik/FrontEnd/$/Start", {}, {}, {{"Host", "evil.test"}, {"X-Forwarded-Host", "evil.test"}});
  EXPECT_EQ(start.Status, 303);
  EXPECT_EQ(start.Header("Location"), "/Sarvik/FrontEnd/");
  EXPECT_EQ(c.SessionCount(), before - 1);
}

TEST_F(Http, UploadStoresUnderServerNamesAndDownloadsOnce) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kvr_upload_" + RandomHex(6));
  fs::create_directories(dir);
  Browser b(port);
  b.Open();
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { f.uplFile.TargetFolder = dir.string(); });
  Reply up = b.Upload({{"notas ñ.txt", "línea uno\nlínea dos"}, {"../../evil.sh", "x"}});
  ASSERT_EQ(up.Status, 200) << up.Body;
  EXPECT_NE(up.Body.find("Recibido: notas ñ.txt, ../../evil.sh"), std::string::npos);
  // While its handler ran each file lay in the upload's own folder under
  // dir, named by the server; afterwards nothing of it is left.
  std::vector<std::string> stored;
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { stored = f.StoredPaths; });
  ASSERT_EQ(stored.size(), 2u);
  for (const auto& s : stored) {
    const fs::path p(s);
    EXPECT_EQ(p.parent_path().parent_path(), dir) << s;
    EXPECT_EQ(p.parent_path().filename().string().rfind(kUploadFolderPrefix, 0), 0u) << s;
    EXPECT_EQ(p.filename().string().find("evil"), std::string::npos) << s;
  }
  EXPECT_NE(fs::path(stored[0]).parent_path(), dir);
  EXPECT_TRUE(fs::is_empty(dir)) << "the upload's folder goes with its files";
  Reply d = b.Event("btnDownload", "click");
  ASSERT_EQ(d.Status, 200);
  std::string trig = d.Header("HX-Trigger");
  std::string id = After(trig, "\"kvr-download\":\"$/file/");
  ASSERT_EQ(id.size(), 32u) << trig;
  Reply file = b.Send("GET", "/Sarvik/FrontEnd/$/file/" + id);
  ASSERT_EQ(file.Status, 200);
  EXPECT_EQ(file.Body, "línea uno\nlínea dos");
  EXPECT_EQ(file.Header("Content-Disposition"), "attachment; filename=\"notas __.txt\"; filename*=UTF-8''notas%20%C3%B1.txt");
  EXPECT_EQ(b.Send("GET", "/Sarvik/FrontEnd/$/file/" + id).Status, 404) << "one shot";
  // A download belongs to the session that prepared it.
  Reply again = b.Event("btnDownload", "click");
  id = After(again.Header("HX-Trigger"), "\"kvr-download\":\"$/file/");
  ASSERT_EQ(id.size(), 32u);
  Browser thief(port);
  thief.Open();
  EXPECT_EQ(thief.Send("GET", "/Sarvik/FrontEnd/$/file/" + id).Status, 404);
  EXPECT_EQ(b.Send("GET", "/Sarvik/FrontEnd/$/file/" + id).Status, 200);
  // A file the session keeps for its pages (a viewer's PDF): inline, as
  // often as asked, to that session only, until it is forgotten.
  std::string cached;
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { cached = f.App().CacheFile("%PDF-1.4 x", "vista.pdf", "application/pdf"); });
  ASSERT_EQ(cached.rfind("$/cache/", 0), 0u);
  for (int i = 0; i < 2; ++i) {
    Reply view = b.Send("GET", "/Sarvik/FrontEnd/" + cached);
    ASSERT_EQ(view.Status, 200) << i;
    EXPECT_EQ(view.Body, "%PDF-1.4 x");
    EXPECT_EQ(view.Header("Content-Type"), "application/pdf");
    EXPECT_EQ(view.Header("Content-Disposition").rfind("inline; ", 0), 0u);
  }
  EXPECT_EQ(thief.Send("GET", "/Sarvik/FrontEnd/" + cached).Status, 404);
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { f.App().ForgetCachedFile(cached); });
  EXPECT_EQ(b.Send("GET", "/Sarvik/FrontEnd/" + cached).Status, 404);
  // A file chosen in another upload of the page is posted along but neither
  // read nor stored.
  Reply mixed = b.Upload({{"mine.txt", "mine"}}, {{"theirs.key", "secret"}});
  ASSERT_EQ(mixed.Status, 200) << mixed.Body;
  EXPECT_NE(mixed.Body.find("Recibido: mine.txt<"), std::string::npos);
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { EXPECT_EQ(f.StoredPaths.size(), 1u); });
  // Limits: size, count; nothing stays behind.
  EXPECT_EQ(b.Upload({{"big.txt", std::string(64 * 1024 + 1, 'x')}}).Status, 413);
  EXPECT_EQ(b.Upload({{"1.txt", "1"}, {"2.txt", "2"}, {"3.txt", "3"}, {"4.txt", "4"}}).Status, 413);
  // The request's total, beside the control's caps: refused from the
  // declared length, and while the parts are read; nothing is stored.
  c.Settings.UploadMaxRequestBytes = 1024 * 1024;
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { f.uplFile.MaxFileSize = 2 * 1024 * 1024; });
  for (size_t each : {600 * 1024, 520 * 1024}) {
    Reply r = b.Upload({{"a.txt", std::string(each, 'a')}, {"b.txt", std::string(each, 'b')}});
    EXPECT_EQ(r.Status, 413) << each;
    EXPECT_EQ(r.Body, "Error: los archivos exceden el total permitido por envío (1 MB)") << each;
  }
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { EXPECT_EQ(f.StoredPaths.size(), 1u); });
  Browser no_token(port);
  no_token.Open();
  WithForm(no_token.Cookie, [&](demo::TfrmDemo& f) { f.uplFile.TargetFolder = dir.string(); });
  no_token.Token = "00";
  EXPECT_EQ(no_token.Upload({{"a.txt", "x"}}).Status, 403);
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

TEST_F(Http, SessionsRunInParallelAndOneSessionOneThreadAtATime) {
  constexpr int kSessions = 4, kEvents = 15;
  std::vector<std::unique_ptr<Browser>> browsers;
  for (int i = 0; i < kSessions; ++i) {
    browsers.push_back(std::make_unique<Browser>(port));
    browsers.back()->Open();
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kSessions; ++i)
    for (int t = 0; t < 2; ++t)  // two tabs on the same session
      threads.emplace_back([&, i, tab = *browsers[i]]() mutable {
        for (int n = 0; n < kEvents; ++n) {
          Reply r = tab.Event("btnGreet", "click", {}, {{"edtName", "s" + std::to_string(i)}});
          if (r.Status != 200 || r.Body.find("Hola, s" + std::to_string(i)) == std::string::npos) ++failures;
        }
      });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // A request that cannot get its session within the lock wait is turned away.
  auto app = c.FindSession(browsers[0]->Cookie);
  ASSERT_NE(app, nullptr);
  std::unique_lock<SessionLock> held(app->Lock());
  Reply busy = browsers[0]->Event("btnGreet", "click");
  EXPECT_EQ(busy.Status, 503);
  held.unlock();
  EXPECT_EQ(browsers[0]->Event("btnGreet", "click").Status, 200);
}

// Every refusal reads the whole request, so the next request on the same
// kept-alive connection is understood; a body over its cap is answered and
// the connection closed after it.
TEST_F(Http, KeptAliveConnectionGoesOnAfterEveryRefusal) {
  Browser owner(port);
  owner.Open();
  struct Case {
    const char* what;
    std::function<Reply(Connection&)> send;
    int status;
  } cases[] = {
      {"event of an ended session",
       [](Connection& k) {
         k.Cookie = "feedfeed";
         return k.Event("btnGreet", "click", {{"edtName", std::string(20000, 'x')}});
       },
       410},
      {"upload of an ended session",
       [](Connection& k) {
         k.Cookie = "feedfeed";
         std::string type,
             body = Multipart("00", "uplFile.$file", "a.txt", std::string(30000, 'y'), type);
         return k.Request("POST", "/Sarvik/FrontEnd/$/upload/uplFile", body, type);
       },
       410},
      {"upload to a control not on the page",
       [&](Connection& k) {
         k.Cookie = owner.Cookie;
         std::string type,
             body = Multipart(owner.Token, "x.$file", "a.txt", std::string(30000, 'y'), type);
         return k.Request("POST", "/Sarvik/FrontEnd/$/upload/btnHidden", body, type);
       },
       403},
      {"busy session",
       [&](Connection& k) {
         k.Cookie = owner.Cookie;
         k.Token = owner.Token;
         auto app = c.FindSession(owner.Cookie);
         std::unique_lock<SessionLock> held(app->Lock());
         return k.Event("btnGreet", "click", {{"edtName", std::string(20000, 'z')}});
       },
       503},
      {"post to no such address",
       [](Connection& k) { return k.Request("POST", "/Sarvik/FrontEnd/nada", "a=1"); }, 404},
  };
  for (const auto& cs : cases) {
    Connection k(port);
    ASSERT_TRUE(k.Ok());
    Reply r = cs.send(k);
    EXPECT_EQ(r.Status, cs.status) << cs.what;
    EXPECT_EQ(r.Body.rfind("Error: ", 0) == 0 || r.Status == 404, true)
        << cs.what << ": " << r.Body;
    if (cs.status == 410) {
      // What the page's script reads: the page saying so, and no copy kept.
      EXPECT_EQ(r.Headers["hx-redirect"], "/Sarvik/FrontEnd/$/Ended") << cs.what;
      EXPECT_EQ(r.Headers["cache-control"], "no-store") << cs.what;
    }
    k.Cookie.clear();
    Reply next = k.Request("GET", "/Sarvik/FrontEnd/");
    EXPECT_EQ(next.Status, 200) << "after " << cs.what;
    EXPECT_NE(next.Body.find("frmDemo"), std::string::npos) << "after " << cs.what;
  }
  // Over the cap: the answer arrives, then the connection ends.
  Connection k(port);
  k.Cookie = owner.Cookie;
  Reply big = k.Request("POST", "/Sarvik/FrontEnd/$/event", std::string(5 * 1024 * 1024, 'a'));
  EXPECT_EQ(big.Status, 413);
  EXPECT_EQ(big.Headers["connection"], "close");
  EXPECT_TRUE(k.ClosedByServer());
}

// The HTTP of one connection as it travels: an answer's head byte for byte,
// HEAD, an interim "100 Continue", pipelined and chunked requests, HTTP/1.0,
// and the requests cut short or too big to read.
TEST_F(Http, WireFormOfRequestsAndAnswers) {
  const std::string kNotFoundHead =
      "HTTP/1.1 404 Not Found\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: "
      "SAMEORIGIN\r\nReferrer-Policy: same-origin\r\nContent-Type: text/plain; "
      "charset=utf-8\r\nContent-Length: 9";
  Connection k(port);
  ASSERT_TRUE(k.Ok());
  ASSERT_TRUE(k.SendAll("GET /other/ HTTP/1.1\r\nHost: x\r\n\r\n"));
  Reply nf = k.Read();
  EXPECT_EQ(nf.Head, kNotFoundHead);
  EXPECT_EQ(nf.Body, "Not found");

  // HEAD: the length of the body it leaves out; the next answer follows at once.
  // A file of many writes, as it is on disk.
  const std::string asset = "/Sarvik/FrontEnd/assets/bootstrap/bootstrap.min.css";
  Reply whole = k.Request("GET", asset);
  ASSERT_EQ(whole.Status, 200);
  EXPECT_TRUE(whole.Body == FileText(c.Settings.WwwDirectory + "/assets/bootstrap/bootstrap.min.css"))
      << whole.Body.size() << " bytes";
  ASSERT_TRUE(k.SendAll("HEAD " + asset + " HTTP/1.1\r\nHost: x\r\n\r\n"));
  Reply head = k.Read(false);
  EXPECT_EQ(head.Status, 200);
  EXPECT_EQ(head.Header("content-length"), std::to_string(whole.Body.size()));
  EXPECT_EQ(head.Header("content-type"), whole.Header("content-type"));
  Reply after_head = k.Request("GET", "/other/");
  EXPECT_EQ(after_head.Head, kNotFoundHead);

  // Two requests in one write: two answers, in order.
  ASSERT_TRUE(k.SendAll("GET " + asset + " HTTP/1.1\r\nHost: x\r\n\r\nGET /other/ HTTP/1.1\r\nHost: x\r\n\r\n"));
  Reply first = k.Read(), second = k.Read();
  EXPECT_EQ(first.Status, 200);
  EXPECT_TRUE(first.Body == whole.Body) << first.Body.size() << " bytes";
  EXPECT_EQ(second.Head, kNotFoundHead);

  // An event announced with "Expect: 100-continue", then one in chunks.
  ASSERT_EQ(k.Request("GET", "/Sarvik/FrontEnd/").Status, 200);
  auto event = [&](const std::string& name) {
    return FormEncode({{"token", k.Token}, {"form", "frmDemo"}, {"c", "btnGreet"}, {"e", "click"},
                       {"edtName", name}});
  };
  const std::string post = "POST /Sarvik/FrontEnd/$/event HTTP/1.1\r\nHost: x\r\nCookie: KVRSID=" + k.Cookie +
                           "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  std::string body = event("Ana");
  ASSERT_TRUE(k.SendAll(post + "Content-Length: " + std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
  Reply cont = k.Read();
  EXPECT_EQ(cont.Head, "HTTP/1.1 100 Continue");
  ASSERT_TRUE(k.SendAll(body));
  Reply greeted = k.Read();
  EXPECT_EQ(greeted.Status, 200);
  EXPECT_NE(greeted.Body.find("Hola, Ana"), std::string::npos);
  body = event("Bea");
  std::ostringstream chunked;
  chunked << std::hex << 5 << "\r\n" << body.substr(0, 5) << "\r\n" << body.size() - 5 << "\r\n" << body.substr(5)
          << "\r\n0\r\n\r\n";
  ASSERT_TRUE(k.SendAll(post + "Transfer-Encoding: chunked\r\n\r\n" + chunked.str()));
  Reply in_chunks = k.Read();
  EXPECT_EQ(in_chunks.Status, 200);
  EXPECT_NE(in_chunks.Body.find("Hola, Bea"), std::string::npos);

  // What ends the connection: the answer (if any), then the end of the stream.
  struct Case {
    const char* what;
    std::string request;
    bool end_sending;  // the client ends its side after the request
    int status;        // 0: no answer
    std::string head_starts;
  } cases[] = {
      {"HTTP/1.0", "GET /other/ HTTP/1.0\r\n\r\n", false, 404, "HTTP/1.0 404 Not Found\r\n"},
      {"header fields over the limit", "GET /other/ HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(17000, 'a') + "\r\n\r\n",
       false, 431, "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
      {"no request line", "GARBAGE\r\n\r\n", false, 400, "HTTP/1.1 400 Bad Request\r\n"},
      {"header cut short", "GET /other/ HTTP/1.1\r\nHo", true, 400, "HTTP/1.1 400 Bad Request\r\n"},
      {"body cut short", post + "Content-Length: 100\r\n\r\ntoken=", true, 0, ""},
      {"nothing sent", "", true, 0, ""},
  };
  for (const auto& cs : cases) {
    Connection e(port);
    ASSERT_TRUE(e.Ok());
    ASSERT_TRUE(e.SendAll(cs.request)) << cs.what;
    if (cs.end_sending) e.EndSending();
    Reply r = e.Read();
    EXPECT_EQ(r.Status, cs.status) << cs.what;
    EXPECT_EQ(r.Head.substr(0, cs.head_starts.size()), cs.head_starts) << cs.what << ": " << r.Head;
    if (cs.status != 0 && r.Head.rfind("HTTP/1.1", 0) == 0) {
      EXPECT_EQ(r.Header("connection"), "close") << cs.what;
    }
    EXPECT_TRUE(e.ClosedByServer()) << cs.what;
  }
}

// Idle connections, fresh or kept alive, hold no worker: with two workers,
// requests go on beside hundreds of them.
TEST(HttpIdle, IdleConnectionsHoldNoWorker) {
  demo::DemoController c;
  c.Settings.WorkerThreads = 2;
  c.Settings.MaxWorkerThreads = 2;
  c.Start();
  std::vector<std::unique_ptr<Connection>> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<Connection>(c.BoundPort()));
  for (int i = 0; i < 40; ++i) {
    idle.push_back(std::make_unique<Connection>(c.BoundPort()));
    ASSERT_EQ(idle.back()->Request("GET", "/Sarvik/FrontEnd/assets/kvr.js").Status, 200);
  }
  for (int i = 0; i < 20; ++i) {
    Connection k(c.BoundPort(), 10);
    EXPECT_EQ(k.Request("GET", "/Sarvik/FrontEnd/").Status, 200) << i;
  }
  EXPECT_GE(c.OpenConnections(), 340);
  c.Stop();
}

// Two hundred sessions on kept-alive connections beside three hundred idle
// connections: every request answered, each with its own session's data.
TEST(HttpLoad, TwoHundredKeptAliveSessionsBesideThreeHundredIdleConnections) {
  demo::DemoController c;
  c.Start();
  const int port = c.BoundPort();
  std::vector<std::unique_ptr<Connection>> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<Connection>(port));
  constexpr int kSessions = 200, kEvents = 5;
  std::atomic<int> answered{0}, wrong{0};
  std::vector<std::thread> users;
  for (int i = 0; i < kSessions; ++i)
    users.emplace_back([&, i] {
      Connection k(port, 60);
      if (k.Request("GET", "/Sarvik/FrontEnd/").Status != 200) return;
      for (int n = 0; n < kEvents; ++n) {
        const std::string name = "u" + std::to_string(i) + "-" + std::to_string(n);
        Reply r = k.Event("btnGreet", "click", {{"edtName", name}});
        if (r.Status != 200) return;
        ++answered;
        // Only this session's greeting, never another's.
        if (r.Body.find("Hola, " + name + "<") == std::string::npos ||
            r.Body.find("value=\"" + name + "\"") == std::string::npos)
          ++wrong;
      }
    });
  for (auto& t : users) t.join();
  EXPECT_EQ(answered.load(), kSessions * kEvents);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(c.SessionCount(), static_cast<size_t>(kSessions));
  c.Stop();
}

// A client that stops half way through its request, or never sends one,
// loses its connection after the read time-out.
TEST(HttpIdle, SlowOrSilentClientsAreCutOff) {
  demo::DemoController c;
  c.Settings.RequestReadTimeOut = 1;
  c.Start();
  Connection silent(c.BoundPort(), 15), slow(c.BoundPort(), 15);
  ASSERT_TRUE(slow.SendAll("GET /Sarvik/FrontEnd/ HTTP/1.1\r\nHost: x\r\n"));
  EXPECT_TRUE(silent.ClosedByServer());
  EXPECT_TRUE(slow.ClosedByServer());
  c.Stop();
}

// Sessions that timed out go with the sweep timer, with no request coming.
TEST(HttpSessions, TimerSweepsSessionsThatTimedOut) {
  demo::DemoController c;
  std::atomic<int64_t> shift_minutes{0};
  c.SetClock([&] {
    return std::chrono::steady_clock::now() + std::chrono::minutes(shift_minutes.load());
  });
  c.Settings.SweepInterval = 1;
  c.Start();
  for (int i = 0; i < 5; ++i) Browser(c.BoundPort()).Open();
  Browser kept(c.BoundPort());
  kept.Open();
  c.FindSession(kept.Cookie)->SessionTimeOut = 60;
  ASSERT_EQ(c.SessionCount(), 6u);
  shift_minutes = 4;
  for (int i = 0; i < 300 && c.SessionCount() > 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(c.SessionCount(), 1u);
  EXPECT_NE(c.FindSession(kept.Cookie), nullptr);
  c.Stop();
}

// One address holds a bounded number of sessions; others are not held back.
TEST(HttpSessions, SessionsPerAddressAreCapped) {
  demo::DemoController c;
  c.Settings.MaxSessionsPerAddress = 3;
  c.Settings.TrustedProxies = {"127.0.0.1"};
  c.Start();
  std::vector<Browser> own;
  for (int i = 0; i < 3; ++i) {
    own.emplace_back(c.BoundPort());
    ASSERT_EQ(own.back().Open().Status, 200);
  }
  Browser more(c.BoundPort());
  Reply refused = more.Open();
  EXPECT_EQ(refused.Status, 429);
  EXPECT_NE(refused.Body.find("demasiadas sesiones"), std::string::npos);
  Browser elsewhere(c.BoundPort());
  EXPECT_EQ(
      elsewhere.Send("GET", "/Sarvik/FrontEnd/", {}, {}, {{"X-Forwarded-For", "10.1.2.3"}}).Status,
      200);
  // An ended session gives its place back.
  own[0].Send("GET", "/Sarvik/FrontEnd/$/Start");
  EXPECT_EQ(Browser(c.BoundPort()).Open().Status, 200);
  EXPECT_EQ(c.SessionCount("127.0.0.1"), 3u);
  c.Stop();
}

// The cap counts only the sessions nobody signed in to: a signed-in one
// leaves the count, one that timed out leaves it at once (no sweep runs
// here), the refusal tells when to try again, and a page that keeps its
// session alive (with the session's token, nothing else does) outlives the
// time-out.
TEST(HttpSessions, TheCapSparesSignedInSessionsAndForgetsIdleOnesAtOnce) {
  demo::DemoController c;
  std::atomic<int64_t> shift_s{0};
  c.SetClock([&] { return std::chrono::steady_clock::now() + std::chrono::seconds(shift_s.load()); });
  c.Settings.MaxSessionsPerAddress = 2;
  c.Settings.SweepInterval = 3600;
  c.Start();
  EXPECT_EQ(c.Settings.SessionTimeOut, 2) << "a few minutes for a session nobody signed in to";
  Browser a(c.BoundPort()), b(c.BoundPort()), d(c.BoundPort()), e(c.BoundPort());
  ASSERT_EQ(a.Open().Status, 200);
  ASSERT_EQ(b.Open().Status, 200);
  shift_s = 30;
  Reply refused = d.Open();
  EXPECT_EQ(refused.Status, 429);
  EXPECT_NE(refused.Body.find("intente de nuevo en 90 segundos"), std::string::npos) << refused.Body;
  EXPECT_EQ(refused.Header("Retry-After"), "90");
  // A user signs in to one: its place is free, and it never counts again.
  c.FindSession(a.Cookie)->SignedIn();
  EXPECT_EQ(c.FindSession(a.Cookie)->SessionTimeOut, c.Settings.UserSessionTimeOut);
  ASSERT_EQ(d.Open().Status, 200);
  EXPECT_EQ(c.SessionCount("127.0.0.1"), 2u);
  EXPECT_EQ(e.Open().Status, 429);
  // The page of one keeps it alive; a ping without its token keeps nothing.
  shift_s = 100;
  const std::string ping = FormEncode({{"token", d.Token}});
  EXPECT_EQ(d.Send("POST", "/Sarvik/FrontEnd/$/alive", ping, "application/x-www-form-urlencoded").Status, 204);
  EXPECT_EQ(b.Send("POST", "/Sarvik/FrontEnd/$/alive", ping, "application/x-www-form-urlencoded").Status, 403);
  // Past b's time-out, and without a sweep, its place is free at once.
  shift_s = 151;
  ASSERT_EQ(e.Open().Status, 200);
  EXPECT_EQ(c.SessionCount(), 3u) << "b is out of the table";
  EXPECT_NE(c.FindSession(d.Cookie), nullptr) << "kept alive by its page";
  EXPECT_NE(c.FindSession(a.Cookie), nullptr) << "signed in: an hour";
  EXPECT_EQ(c.SessionCount("127.0.0.1"), 2u);
  // An ended session's ping is told so.
  EXPECT_EQ(b.Send("POST", "/Sarvik/FrontEnd/$/alive", ping, "application/x-www-form-urlencoded").Status, 410);
  c.Stop();
}

// A renewed session answers with its new id; the old one is dead: an event
// with it is told the session ended, a page with it starts a new session.
TEST_F(Http, RenewedIdReplacesTheOldOne) {
  Browser b(port);
  b.Open();
  const std::string old_id = b.Cookie, old_token = b.Token;
  Reply r = b.Event("btnRenew", "click");
  ASSERT_EQ(r.Status, 200);
  EXPECT_NE(b.Cookie, old_id);
  EXPECT_NE(r.Header("Set-Cookie").find("HttpOnly"), std::string::npos);
  EXPECT_NE(b.Token, old_token) << "the answer carries the new token";
  EXPECT_EQ(b.Event("btnGreet", "click", {}, {{"edtName", "n"}}).Status, 200) << "the new id works";
  Browser thief(port);
  thief.Cookie = old_id;
  thief.Token = b.Token;
  EXPECT_EQ(thief.Event("btnGreet", "click").Status, 410);
  Reply page = thief.Open();
  EXPECT_EQ(page.Status, 200);
  EXPECT_NE(thief.Cookie, old_id);
  EXPECT_NE(thief.Cookie, b.Cookie) << "a new anonymous session, not the renewed one";
}

// A handler that asks to run later is answered after its wait, and the
// only worker serves other sessions meanwhile.
TEST(HttpLater, AHeldBackRequestHoldsNoWorker) {
  demo::DemoController c;
  c.Settings.WorkerThreads = 1;
  c.Settings.MaxWorkerThreads = 1;
  c.Start();
  Browser waiting(c.BoundPort()), other(c.BoundPort());
  waiting.Open();
  other.Open();
  std::atomic<bool> late_answered{false};
  Reply late;
  std::thread t([&] {
    late = waiting.Event("btnLater", "click");
    late_answered = true;
  });
  // The held-back request is parked; the worker answers the other session.
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto app = c.FindSession(waiting.Cookie);
    std::lock_guard<SessionLock> lk(app->Lock());
    if (dynamic_cast<demo::TfrmDemo&>(*app->ActiveForm()).LaterCalls > 0) break;
  }
  Reply now = other.Event("btnGreet", "click", {}, {{"edtName", "ya"}});
  EXPECT_EQ(now.Status, 200);
  EXPECT_FALSE(late_answered.load()) << "the other session waited for the held-back one";
  t.join();
  EXPECT_EQ(late.Status, 200);
  EXPECT_NE(late.Body.find("Después 2"), std::string::npos);
  c.Stop();
}

// A paused event holds its session and no worker: the session's other
// requests are answered only once the pause is over and its event ran; with
// 36 sessions pausing at once, another session's event answers in its usual
// time, measured before in the same run (with pausing workers it would wait
// for whole pauses). The same for a pause after the event's work: its
// answer goes out at the pause's end.
void PausesHoldTheirSessionsAndNoWorker(bool after) {
  using Ms = std::chrono::duration<double, std::milli>;
  using Clock = std::chrono::steady_clock;
  constexpr int kPausing = 36, kPauseMs = 2000;
  demo::DemoController c;
  c.Settings.WorkerThreads = 4;
  c.Settings.MaxWorkerThreads = 8;
  c.Start();
  const int port = c.BoundPort();
  Browser other(port);
  ASSERT_EQ(other.Open().Status, 200);
  const auto slowestGreeting = [&] {
    double slowest = 0;
    for (int i = 0; i < 5; ++i) {
      const auto t0 = Clock::now();
      EXPECT_EQ(other.Event("btnGreet", "click", {}, {{"edtName", "ya"}}).Status, 200);
      slowest = std::max(slowest, Ms(Clock::now() - t0).count());
    }
    return slowest;
  };
  const double usual = slowestGreeting();

  std::vector<Browser> pausing(kPausing, Browser(port));
  for (auto& b : pausing) {
    ASSERT_EQ(b.Open().Status, 200);
    auto app = c.FindSession(b.Cookie);
    std::lock_guard<SessionLock> lk(app->Lock());
    auto& form = dynamic_cast<demo::TfrmDemo&>(*app->ActiveForm());
    form.PauseMs = kPauseMs;
    form.PauseAfter = after;
  }
  const auto sent = Clock::now();
  std::vector<Reply> replies(kPausing);
  std::vector<std::thread> threads;
  for (int k = 0; k < kPausing; ++k) threads.emplace_back([&, k] { replies[k] = pausing[k].Event("btnPause", "click"); });
  const auto started = [&] {
    for (auto& b : pausing) {
      auto app = c.FindSession(b.Cookie);
      std::lock_guard<SessionLock> lk(app->Lock());
      if (dynamic_cast<demo::TfrmDemo&>(*app->ActiveForm()).PauseCalls == 0) return false;
    }
    return true;
  };
  for (int i = 0; i < 200 && !started(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(started()) << "every pause began at once: none waits for a worker";
  EXPECT_LT(Ms(Clock::now() - sent).count(), kPauseMs / 2) << "the pauses began together";
  const double during = slowestGreeting();
  // The first pausing session's own request waits for its pause.
  Reply own = pausing[0].Event("btnGreet", "click", {}, {{"edtName", "yo"}});
  const double ownAt = Ms(Clock::now() - sent).count();
  for (auto& t : threads) t.join();
  EXPECT_EQ(own.Status, 200);
  EXPECT_GE(ownAt, kPauseMs);
  for (int k = 0; k < kPausing; ++k) {
    EXPECT_EQ(replies[k].Status, 200) << k;
    EXPECT_NE(replies[k].Body.find(after ? "Pausada 1" : "Pausada 2"), std::string::npos) << k;
  }
  EXPECT_GE(Ms(Clock::now() - sent).count(), kPauseMs);
  EXPECT_LT(during, usual + 700) << "usual " << usual << " ms";
  c.Stop();
}

TEST(HttpLater, APauseHoldsItsSessionAndNoWorker) { PausesHoldTheirSessionsAndNoWorker(false); }

TEST(HttpLater, APauseAfterTheWorkHoldsItsAnswerAndNoWorker) { PausesHoldTheirSessionsAndNoWorker(true); }

// Upload folders are private, and a start sweeps away what a stopped server
// left of uploads, nothing else of the temporary folder.
TEST(HttpUploads, UploadFoldersArePrivateAndLeftoversGoAtStart) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("kvr_sweep_" + RandomHex(6));
  fs::create_directories(tmp);
  const std::string folder = NewUploadFolder(tmp.string(), "cer/../x");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder).parent_path().parent_path(), tmp);
  EXPECT_EQ(fs::path(folder).parent_path().filename().string().rfind("kvr-upload-cerx-", 0), 0u);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  std::ofstream(folder + "key.key") << "secret";
  std::ofstream(tmp / "kvr-body-0123") << "raw";
  std::ofstream(tmp / "other.txt") << "not ours";
  fs::create_directories(tmp / "kvr-uploads-are-not-this");
  demo::DemoController c;
  c.Settings.TempDirectory = tmp.string() + "/";
  c.Start();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(tmp)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"kvr-uploads-are-not-this", "other.txt"}));
  c.Stop();
  fs::remove_all(tmp);
}

class NoticeController : public demo::DemoController {
 public:
  void LogServerEvent(const std::string& text) override {
    std::lock_guard<std::mutex> g(m);
    notices.push_back(text);
  }
  std::mutex m;
  std::vector<std::string> notices;
};

// Out of descriptors the server says so, answers the client first in line
// that it is full (503 with Retry-After, on the descriptor it held back),
// keeps the other waiting connections and answers again once descriptors are
// free. The clients are another process's, so that only the server runs short.
TEST(HttpIdle, OutOfDescriptorsIsLoggedAndSurvived) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checker of that build opens a pipe for some of
  // its checks and fails them without descriptors; the thread-sanitizer and
  // plain builds run this test.
  GTEST_SKIP() << "needs a build without the undefined-behaviour checker";
#endif
  NoticeController c;
  c.Start();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(c.BoundPort()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int go[2], ready[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(ready), 0);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  size_t open_now = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
       it != std::filesystem::directory_iterator(); ++it)
    ++open_now;
  rlimit low = before;
  low.rlim_cur = open_now + 6;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // Only calls that are safe after a fork: sockets, pipes, exit.
    rlimit wide = before;
    setrlimit(RLIMIT_NOFILE, &wide);
    static const char kRequest[] = "GET /Sarvik/FrontEnd/ HTTP/1.1\r\nHost: x\r\n\r\n";
    int fds[40];
    for (int i = 0; i < 40; ++i) {
      fds[i] = ::socket(AF_INET, SOCK_STREAM, 0);
      if (fds[i] >= 0 && ::connect(fds[i], reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        (void)!::write(fds[i], kRequest, sizeof kRequest - 1);
    }
    // 'R': a client was told the server is full, with the time to wait.
    // An answer may come in more than one read (a long one is written as
    // its head, then its body): each client's bytes are kept until its
    // answer is known.
    static char answers[40][8192];
    size_t got[40] = {};
    char x = 'N';
    // Up to 30 s: a loaded machine under the thread sanitizer is slow to answer.
    for (int round = 0; round < 600 && x == 'N'; ++round) {
      pollfd p[40];
      for (int i = 0; i < 40; ++i) p[i] = {fds[i], POLLIN, 0};
      if (::poll(p, 40, 50) <= 0) continue;
      for (int i = 0; i < 40; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        char* answer = answers[i];
        const ssize_t n = ::read(fds[i], answer + got[i], sizeof answers[i] - 1 - got[i]);
        if (n <= 0) {
          fds[i] = -1;
          continue;
        }
        got[i] += static_cast<size_t>(n);
        answer[got[i]] = '\0';
        if (got[i] < 12) continue;
        if (std::memcmp(answer, "HTTP/1.1 503", 12) != 0) {
          fds[i] = -1;  // served: not the answer looked for
          continue;
        }
        if (std::strstr(answer, "\r\nRetry-After: ") && std::strstr(answer, "descriptores")) x = 'R';
        if (got[i] == sizeof answers[i] - 1) fds[i] = -1;
      }
    }
    (void)!::write(ready[1], &x, 1);
    (void)!::read(go[0], &x, 1);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  char x = 0;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  EXPECT_EQ(x, 'R') << "no client was told that the server is full";
  bool said = false;
  for (int i = 0; i < 300 && !said; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> g(c.m);
    for (const auto& n : c.notices)
      said = said || n.find("no descriptors left") != std::string::npos;
  }
  setrlimit(RLIMIT_NOFILE, &before);
  (void)!::write(go[1], &x, 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
  EXPECT_TRUE(said);
  Browser b(c.BoundPort());
  EXPECT_EQ(b.Open().Status, 200);
  c.Stop();
}

class GateController : public demo::DemoController {
 public:
  bool IWServerControllerBaseBeforeNewSession(const std::string& url_path, const RequestInfo& request,
                                              bool can_create) override {
    std::lock_guard<std::mutex> g(m);
    seen.push_back(request.ClientAddress);
    return can_create && request.ClientAddress != "10.9.9.9";
  }
  std::mutex m;
  std::vector<std::string> seen;
};

TEST(HttpGate, ClientAddressFromForwardedForOnlyBehindATrustedProxy) {
  struct Case {
    bool trusted;
    const char* forwarded;
    const char* seen;
    int status;
  } cases[] = {{false, "5.6.7.8", "127.0.0.1", 200},
               {true, "5.6.7.8", "5.6.7.8", 200},
               {true, "1.1.1.1, 10.9.9.9", "10.9.9.9", 403},
               {true, "", "127.0.0.1", 200}};
  for (const auto& cs : cases) {
    GateController c;
    if (cs.trusted) c.Settings.TrustedProxies = {"127.0.0.1"};
    c.Start();
    Browser b(c.BoundPort());
    std::map<std::string, std::string> h;
    if (*cs.forwarded) h["X-Forwarded-For"] = cs.forwarded;
    Reply r = b.Send("GET", "/Sarvik/FrontEnd/", {}, {}, h);
    EXPECT_EQ(r.Status, cs.status) << cs.forwarded;
    ASSERT_EQ(c.seen.size(), 1u);
    EXPECT_EQ(c.seen[0], cs.seen) << cs.forwarded;
    EXPECT_EQ(c.SessionCount(), cs.status == 200 ? 1u : 0u);
    c.Stop();
  }
}

TEST(HttpTls, ServesHttpsWithSecureCookieWhenCertificateAndKeyAreSet) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kvr_tls_" + RandomHex(6));
  fs::create_directories(dir);
  std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1 -keyout " + key +
                    " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  demo::DemoController c;
  c.Settings.CertificateFile = cert;
  c.Settings.KeyFile = key;
  c.Start();
  ASSERT_GT(c.BoundSSLPort(), 0);
  Poco::Net::Context::Ptr ctx = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, "", "", "",
                                                       Poco::Net::Context::VERIFY_NONE);
  Poco::Net::HTTPSClientSession s("127.0.0.1", static_cast<Poco::UInt16>(c.BoundSSLPort()), ctx);
  Poco::Net::HTTPRequest req("GET", "/Sarvik/FrontEnd/", Poco::Net::HTTPMessage::HTTP_1_1);
  s.sendRequest(req);
  Poco::Net::HTTPResponse resp;
  std::string body;
  Poco::StreamCopier::copyToString(s.receiveResponse(resp), body);
  EXPECT_EQ(resp.getStatus(), 200);
  EXPECT_NE(resp.get("Set-Cookie", "").find("; Secure"), std::string::npos);
  EXPECT_NE(body.find("frmDemo"), std::string::npos);
  const std::string sid = After(resp.get("Set-Cookie", ""), "KVRSID=");
  // The kept-alive connection goes on: a file of many records, then an event.
  Poco::Net::HTTPRequest get("GET", "/Sarvik/FrontEnd/assets/bootstrap/bootstrap.min.css",
                             Poco::Net::HTTPMessage::HTTP_1_1);
  s.sendRequest(get);
  std::string css;
  Poco::StreamCopier::copyToString(s.receiveResponse(resp), css);
  EXPECT_EQ(resp.getStatus(), 200);
  EXPECT_TRUE(css == FileText(c.Settings.WwwDirectory + "/assets/bootstrap/bootstrap.min.css"))
      << css.size() << " bytes";
  Poco::Net::HTTPRequest post("POST", "/Sarvik/FrontEnd/$/event", Poco::Net::HTTPMessage::HTTP_1_1);
  post.set("Cookie", "KVRSID=" + sid);
  const std::string form = FormEncode({{"token", After(body, "name=\"token\" value=\"")}, {"form", "frmDemo"},
                                       {"c", "btnGreet"}, {"e", "click"}, {"edtName", "Ana"}});
  post.setContentType("application/x-www-form-urlencoded");
  post.setContentLength(static_cast<std::streamsize>(form.size()));
  s.sendRequest(post) << form;
  std::string greeted;
  Poco::StreamCopier::copyToString(s.receiveResponse(resp), greeted);
  EXPECT_EQ(resp.getStatus(), 200) << greeted;
  EXPECT_NE(greeted.find("Hola, Ana"), std::string::npos);
  c.Stop();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kvr::web
