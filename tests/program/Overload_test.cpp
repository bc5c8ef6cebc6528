// A full server says so: when a session cannot get its database, or the
// front end has no memory or worker left, the answer is a 503 with
// Retry-After in the system's words, never another form, and what the
// session had stays. Each resource is made to run out here, over HTTP on the
// kit's listener; on SQLite and on MariaDB. (Descriptors: Http_test.cpp.)
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>
#include <gtest/gtest.h>

#include <future>
#include <new>
#include <thread>

#include "admin/formEntitiesQuerySelect.h"
#include "cfdi/forms/formCertificatesQuery.h"
#include "core/data/KVR.DBPool.h"
#include "core/foundation/KVR.Unavailable.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

struct Reply {
  int Status = 0;
  std::string RetryAfter, Body, Cookie;
};

Reply Request(int port, const std::string& method, const std::string& path, const std::string& cookie = {},
              const std::string& body = {}) {
  Poco::Net::HTTPClientSession s("127.0.0.1", static_cast<Poco::UInt16>(port));
  s.setTimeout(Poco::Timespan(30, 0));
  Poco::Net::HTTPRequest req(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
  if (!cookie.empty()) req.set("Cookie", "KVRSID=" + cookie);
  if (method == "POST") {
    req.setContentType("application/x-www-form-urlencoded");
    req.setContentLength(static_cast<std::streamsize>(body.size()));
  }
  s.sendRequest(req) << body;
  Poco::Net::HTTPResponse resp;
  std::istream& in = s.receiveResponse(resp);
  Reply r;
  r.Status = resp.getStatus();
  r.RetryAfter = resp.get("Retry-After", "");
  Poco::StreamCopier::copyToString(in, r.Body);
  std::vector<Poco::Net::HTTPCookie> cookies;
  resp.getCookies(cookies);
  for (const auto& c : cookies)
    if (c.getName() == "KVRSID") r.Cookie = c.getValue();
  return r;
}

// The attribute value after `prefix` (which ends with its opening quote).
std::string Find(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  if (at == std::string::npos) return {};
  const size_t from = at + prefix.size();
  return text.substr(from, text.find('"', from) - from);
}

// The front's refusal: 503, a time to wait, and what ran out in words.
void ExpectFull(const Reply& r, const std::string& reason) {
  EXPECT_EQ(r.Status, 503) << r.Body.substr(0, 300);
  EXPECT_FALSE(r.RetryAfter.empty());
  EXPECT_GE(std::atoi(r.RetryAfter.c_str()), 1);
  EXPECT_NE(r.Body.find("no puede atenderle en este momento"), std::string::npos) << r.Body.substr(0, 300);
  EXPECT_NE(r.Body.find(reason), std::string::npos) << r.Body.substr(0, 300);
}

class Overload : public ::testing::Test {
 protected:
  // One kit for the suite: emptying the schema's tables is what takes time.
  static void SetUpTestSuite() { shared = new testkit::TFormsTestKit(); }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    KVRSetDBPoolSettings({});
    kit.Settings.Port = 0;
  }
  void TearDown() override {
    kit.Stop();
    kit.Settings = web::ServerSettings{};
    kit.Settings.BindAddress = "127.0.0.1";
    kit.Settings.Port = 0;
    kit.Settings.TempDirectory = kit.Server.TempDirectory;
    KVRSetDBPoolSettings({});
    KVRClearUnavailable();
  }
  void Start() {
    kit.Start();
    port = kit.BoundPort();
  }
  // No connection can be had beyond those held now.
  static void DatabaseFull() {
    TKVRDBPool::CloseIdleAll();
    TKVRDBPoolSettings s;
    s.MaxOpen = std::max(TKVRDBPool::FiguresAll().Open, 1);
    KVRSetDBPoolSettings(s);
  }
  std::string Base() const { return kit.Settings.URLBase; }
  static testkit::TFormsTestKit* shared;
  testkit::TFormsTestKit& kit = *shared;
  int port = 0;
};
testkit::TFormsTestKit* Overload::shared = nullptr;

TEST_F(Overload, ASessionWithoutItsDatabaseIsToldToWaitAndKeepsItsForm) {
  kit.Letters("frmCertificatesQuery", "A");
  kit.Exec("INSERT INTO *database*.[certificates] ([Id],[Company],[Number],[Type]) VALUES ('ov1','c1','3000100','CSD')");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmCertificatesQuery>(); };
  const size_t reports = kit.ExceptionReports();
  Start();
  Reply first = Request(port, "GET", Base());
  ASSERT_EQ(first.Status, 200) << first.Body.substr(0, 300);
  ASSERT_FALSE(first.Cookie.empty());
  EXPECT_NE(first.Body.find("3000100"), std::string::npos);
  const std::string form = Find(first.Body, "id=\"kvr-form\" data-form=\"");
  const std::string token = Find(first.Body, "name=\"token\" value=\"");
  ASSERT_EQ(form, "frmCertificatesQuery");

  DatabaseFull();
  // The list asks its database again: an event of the session, then its page.
  const std::string event = "form=" + form + "&token=" + token + "&c=gridDataQuery&e=btn&p=refresh";
  ExpectFull(Request(port, "POST", Base() + "$/event", first.Cookie, event), kKVRNoDatabaseConnection);
  // A new session cannot be made either: refused, not opened on a form that
  // would misread the shortage.
  Reply fresh = Request(port, "GET", Base());
  ExpectFull(fresh, kKVRNoDatabaseConnection);
  EXPECT_TRUE(fresh.Cookie.empty());
  EXPECT_EQ(kit.ExceptionReports(), reports) << kit.ReportedExceptions.back();

  KVRSetDBPoolSettings({});
  Reply again = Request(port, "POST", Base() + "$/event", first.Cookie, event);
  EXPECT_EQ(again.Status, 200) << again.Body.substr(0, 300);
  Reply page = Request(port, "GET", Base(), first.Cookie);
  EXPECT_EQ(page.Status, 200);
  EXPECT_EQ(Find(page.Body, "id=\"kvr-form\" data-form=\""), "frmCertificatesQuery");
  EXPECT_NE(page.Body.find("3000100"), std::string::npos);
}

// The company choice of a user whose tenant database cannot be read: never
// the tenant-install form, which is for users without any company.
TEST_F(Overload, ACompanyDatabaseThatCannotBeReadIsNotAUserWithoutCompany) {
  kit.Exec("INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection]) VALUES ('en1','Uno','" +
           kit.EntityDatabase() + "')");
  kit.Exec("INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('ue1','u1','en1')");
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "no room for the session" : "the statement fails");
    kit.MainForm = [full](web::TIWApplication& app) -> web::TIWAppForm& {
      TKVRFailurePlan plan;
      plan.Pattern = "frmEntitiesSelect-02";
      plan.Unavailable = full;
      TIWUserSession::Of(app)->KVRUserSession().KVRDatabase().DBConnection()->FailStatement(plan);
      return app.CreateForm<TfrmEntitiesQuerySelect>();
    };
    if (full) {
      Start();
      ExpectFull(Request(port, "GET", Base()), kKVRNoDatabaseConnection);
      kit.Stop();
      continue;
    }
    web::HeadlessDriver d(kit);
    d.NewSession();
    const std::string page = d.Page();
    ASSERT_EQ(d.ActiveForm()->Name(), "frmEntitiesQuerySelect");
    EXPECT_NE(page.find("No se pudieron leer las empresas"), std::string::npos);
    // The timer that opens the tenant-install form was not started.
    EXPECT_NE(d.Fire("timerAutoAddEntity", "timer").Status, 200);
    EXPECT_EQ(d.ActiveForm()->Name(), "frmEntitiesQuerySelect");
  }
}

// A form whose button runs out of memory, and a page that blocks its worker.
class TfrmHungry : public web::TIWAppForm {
 public:
  explicit TfrmHungry(web::TIWApplication& app) : TIWAppForm(app, "frmHungry"), btnEat(Add<web::TIWButton>("btnEat")) {
    btnEat.Caption = "Comer";
    btnEat.OnClick = [] { throw std::bad_alloc(); };
  }
  web::TIWButton& btnEat;
};

TEST_F(Overload, NoMemoryLeftRefusesNewSessionsAndTheRequestThatRanOut) {
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& { return app.CreateForm<TfrmHungry>(); };
  const size_t reports = kit.ExceptionReports();
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  web::EventAnswer a = d.Fire("btnEat", "click");
  EXPECT_EQ(a.Status, 503);
  EXPECT_GE(a.RetryAfterSeconds, 1);
  EXPECT_NE(a.Error.find(kKVRNoMemory), std::string::npos);
  EXPECT_EQ(kit.ExceptionReports(), reports);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmHungry");

  kit.Settings.MaxMemoryMB = 1;  // less than any process holds
  Start();
  Reply r = Request(port, "GET", Base());
  ExpectFull(r, kKVRNoMemory);
  EXPECT_TRUE(r.Cookie.empty());
  kit.Settings.MaxMemoryMB = 0;
  EXPECT_EQ(Request(port, "GET", Base()).Status, 200);
}

TEST_F(Overload, AllWorkersBusyAnswersAtOnceInsteadOfQueueingForever) {
  kit.Settings.WorkerThreads = 1;
  kit.Settings.MaxWorkerThreads = 1;
  kit.Settings.MaxQueuedRequests = 1;
  std::promise<void> entered, release;
  std::shared_future<void> go = release.get_future().share();
  std::atomic<bool> first{true};
  kit.BindContentHandler("slow", [&] {
    if (first.exchange(false)) {
      entered.set_value();
      go.wait();
    }
    return std::string("<p>listo</p>");
  });
  Start();
  auto busy = std::async(std::launch::async, [&] { return Request(port, "GET", Base() + "slow"); });
  entered.get_future().wait();  // the only worker is taken
  // Two more: one waits its turn, the other is told at once.
  auto second = std::async(std::launch::async, [&] { return Request(port, "GET", Base() + "slow"); });
  auto third = std::async(std::launch::async, [&] { return Request(port, "GET", Base() + "slow"); });
  // The refused one answers while the worker is still taken.
  std::future<Reply>* refused = nullptr;
  while (!refused) {
    for (auto* f : {&second, &third})
      if (f->wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) refused = f;
  }
  ExpectFull(refused->get(), kKVRNoWorkers);
  release.set_value();
  EXPECT_EQ(busy.get().Status, 200);
  EXPECT_EQ((refused == &second ? third : second).get().Status, 200);
}

// Descriptors run out in core/web/Http_test.cpp (HttpIdle): the clients must
// be another process's, and the build without the undefined-behaviour checker
// runs it, since that checker needs descriptors of its own.

}  // namespace
}  // namespace kvr
