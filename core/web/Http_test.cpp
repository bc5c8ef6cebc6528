// The web layer over real HTTP on loopback: cookies, assets, the security
// cases of the dispatcher, uploads and downloads, parallel sessions.
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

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
    EXPECT_EQ(p.parent_path().filename().string().rfind("upload-", 0), 0u) << s;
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
  // A file chosen in another upload of the page is posted along but neither
  // read nor stored.
  Reply mixed = b.Upload({{"mine.txt", "mine"}}, {{"theirs.key", "secret"}});
  ASSERT_EQ(mixed.Status, 200) << mixed.Body;
  EXPECT_NE(mixed.Body.find("Recibido: mine.txt<"), std::string::npos);
  WithForm(b.Cookie, [&](demo::TfrmDemo& f) { EXPECT_EQ(f.StoredPaths.size(), 1u); });
  // Limits: size, count; nothing stays behind.
  EXPECT_EQ(b.Upload({{"big.txt", std::string(64 * 1024 + 1, 'x')}}).Status, 413);
  EXPECT_EQ(b.Upload({{"1.txt", "1"}, {"2.txt", "2"}, {"3.txt", "3"}, {"4.txt", "4"}}).Status, 413);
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
  c.Stop();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kvr::web
