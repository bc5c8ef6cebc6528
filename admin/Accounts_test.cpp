// The sign-in road driven headless against the back-end stand-in: login,
// company choice, main menu, the menu dispatch, and the way back; account
// creation and password recovery, the recoveries held back, and the answers
// that must take the same time whatever they would tell.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <thread>
#include <vector>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRSessionSecret.h"
#include "admin/formEntitiesPinEdit.h"
#include "admin/formEntitiesQuerySelect.h"
#include "admin/formLoginPassRecovery.h"
#include "admin/formSecurityEntitiesAllow.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.JWT.h"
#include "core/foundation/KVR.LoginThrottle.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/ServerController.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMain.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "standins/StandinProcess.h"

namespace kvr {
namespace {

using namespace standin_testing;
using web::EventAnswer;

const std::string kJuanPassword = "Secreto \"1\" \\ ok";
const std::string kShareKey = "share-key-for-the-tests-0123";

// A compact token with the given algorithm name, HMAC-signed when it is one.
std::string ShareToken(const std::string& alg, const std::string& claims, const std::string& key = kShareKey) {
  const std::string input =
      KVRBase64UrlEncode("{\"alg\":\"" + alg + "\",\"typ\":\"JWT\"}") + "." + KVRBase64UrlEncode(claims);
  const EVP_MD* md = alg == "HS256" ? EVP_sha256() : alg == "HS384" ? EVP_sha384() : alg == "HS512" ? EVP_sha512() : nullptr;
  std::string sig;
  if (md != nullptr) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(input.data()),
         input.size(), out, &n);
    sig.assign(reinterpret_cast<char*>(out), n);
  } else if (alg == "RS256") {
    sig = std::string(256, 'x');
  }
  return input + "." + KVRBase64UrlEncode(sig);
}

std::string ShareClaims(const std::string& extra, bool type = true, const std::string& pin = "pin2",
                        const std::string& entity = "en1aaaaaaa") {
  return std::string("{") + (type ? "\"TokenType\":\"ShareAccessGroup\"," : "") + "\"EntityId\":\"" + entity +
         "\",\"SecurityGroupId\":\"gr2bbbbbbb\",\"SecurityGroupPin\":\"" + pin + "\"" + extra + "}";
}

class SignIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend = new StandinProcess(); }
  static void TearDownTestSuite() {
    delete costly;
    costly = nullptr;
    delete backend;
    backend = nullptr;
  }
  // A second stand-in on the same databases whose password hashes cost
  // nearly what real ones do, so that a difference of work shows in the
  // time; every recovery it is asked for is carried out. Made once, with
  // the accounts the timing tests ask about.
  static StandinProcess& Costly() {
    if (costly == nullptr) {
      costly = new StandinProcess("[Security]\nPasswordIterations=20000\nRecoveryIntervalSeconds=0\n",
                                  (backend->Dir() / "db.ini").string());
      // The front end beside it reads the same databases.
      fs::copy_file(backend->Dir() / "db.ini", costly->Dir() / "db.ini");
      TKVRRestClient client;
      client.SetHost(costly->Host());
      client.CreateBearerToken("SystemFrontEnd", kSystemPIN, "", "", "", "");
      for (int i = 0; i < kTimedRounds; ++i) {
        const std::string who = "cuenta" + std::to_string(i);
        client.Send(krmPost, "Services/ServiceLogin/LoginUserCreate",
                    KVRJSONObjectOfStrings({{"LanguageCode", "sp"},
                                            {"User", who},
                                            {"Password", who + "-propio"},
                                            {"FullName", who},
                                            {"Email", who + "@example.mx"}}),
                    "value");
      }
    }
    return *costly;
  }
  // A server on the costly stand-in that holds back no sign-in and no
  // recovery by account or address: each request does its whole work.
  std::unique_ptr<TIWServerController> CostlyServer() {
    auto s = std::make_unique<TIWServerController>(
        Costly()
            .WriteServerIni("LoginThrottleAccountFailures=0\nLoginThrottleAddressFailures=0\n"
                            "PassRecoveryAccountMinutes=0\nPassRecoveryAddressPerHour=0\n")
            .string());
    s->TokenRenewInterval = 0;
    InstallMainForm(*s);
    RegisterAccountsForms(*s);
    s->Start();
    return s;
  }
  static constexpr int kTimedRounds = 20;
  void SetUp() override {
    MakeServer();
    server->Start();
    d = std::make_unique<web::HeadlessDriver>(*server);
  }
  // A server on the stand-in; `settings` are further lines of [SarvikFrontEnd].
  void MakeServer(const std::string& settings = {}) {
    server = std::make_unique<TIWServerController>(
        backend
            ->WriteServerIni("ShareAccessTokenKey=" + kShareKey + "\nCloseSessionURL=https://example.test/bye\n" +
                             settings)
            .string());
    server->TokenRenewInterval = 0;
    InstallMainForm(*server);
    RegisterAccountsForms(*server);
  }
  void TearDown() override {
    d.reset();
    server->Stop();
  }
  std::string Active() const { return d->ActiveForm() ? d->ActiveForm()->Name() : std::string(); }
  TIWUserSession& Data() const { return *TIWUserSession::Of(d->App()); }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    EventAnswer a = d->Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // One step of the main form's routing.
  void Route() {
    ASSERT_EQ(Active(), "frmMain");
    Fire("IWTimer1", "timer");
  }
  EventAnswer Login(const std::string& user, const std::string& pass) {
    d->Set("ediLoginName", user);
    d->Set("ediPass", pass);
    return Fire("btnLogin", "click");
  }
  static std::string Texts(const EventAnswer& a) {
    std::string out;
    for (const auto& n : a.Notifications) out += (out.empty() ? "" : "|") + n.Text;
    return out;
  }
  // Signs juan in and picks his company of the first tenant.
  void ToMenu() {
    d->NewSession();
    d->Page();
    Route();
    Login("juan", kJuanPassword);
    Route();
    ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
    Fire("gridDataQuery", "select", "en1aaaaaaa:le1aaaaaaa");
    Fire("gridDataQuery", "btn", "select");
    Route();
    ASSERT_EQ(Active(), "frmMainMenu");
  }

  static StandinProcess* backend;
  static StandinProcess* costly;
  std::unique_ptr<TIWServerController> server;
  std::unique_ptr<web::HeadlessDriver> d;
};
StandinProcess* SignIn::backend = nullptr;
StandinProcess* SignIn::costly = nullptr;

// The recovery answers before its work (a detached job does it), so both
// kinds take a fraction of a millisecond: their medians may differ by a tenth
// of the larger, and as much again (at least 2 ms) for the scheduling of a
// machine loaded by the other tests. Work done before the answer for one
// kind only (a password hash, a mail sent) is many times that.
double MedianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
void ExpectSameMedian(const char* what, const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = MedianMs(a), mb = MedianMs(b), larger = std::max(ma, mb);
  std::cout << what << ": medians " << ma << " ms and " << mb << " ms\n";
  EXPECT_LT(std::abs(ma - mb), 0.10 * larger + std::max(2.0, 0.10 * larger))
      << what << ": " << ma << " ms against " << mb << " ms";
}
// A sign-in's time is nearly all one password hash (tens of milliseconds),
// and a loaded machine adds time to some requests more than to others. The
// lower quartiles of the two kinds are compared (they keep the requests the
// load spared), and may differ by a third of the larger and 2 ms besides: a
// request without the hash takes a small part of one with it.
double LowerQuartileMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 4];
}
bool SameTime(const char* what, const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = LowerQuartileMs(a), mb = LowerQuartileMs(b), larger = std::max(ma, mb);
  std::cout << what << ": lower quartiles " << ma << " ms and " << mb << " ms\n";
  return std::abs(ma - mb) < 0.35 * larger + 2.0;
}
// Up to three runs of the timed pairs: the load of a busy machine may fall on
// one kind of a whole run, seldom of three runs in a row, while a difference
// of work shows in every run.
template <class Measure>
void ExpectSameTimeOverRuns(const char* what, Measure&& measure) {
  for (int run = 0; run < 3; ++run) {
    std::vector<double> a, b;
    measure(a, b);
    if (SameTime(what, a, b)) return;
  }
  ADD_FAILURE() << what << ": the two kinds took different times in three runs";
}
template <class F>
double TimedMs(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
// The two kinds of a timed pair take turns, each first in every other pair.
bool FirstKind(int i) { return (i % 2 == 0) == ((i / 2) % 2 == 0); }

TEST_F(SignIn, DemoUserSignsInPicksTheDemoCompanyAndReachesTheMenu) {
  d->NewSession();
  d->Page();
  Route();
  ASSERT_EQ(Active(), "frmLogin");
  Login("  admin ", "admin-demo-pass");  // the name is sent trimmed
  ASSERT_EQ(Active(), "frmMain");
  EXPECT_EQ(d->App().SessionTimeOut, 60);
  EXPECT_FALSE(Data().PassEncrypt.empty());
  EXPECT_EQ(Data().PassEncrypt.find("admin-demo-pass"), std::string::npos);  // sealed, not in the clear
  Route();
  ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
  auto& choice = dynamic_cast<TfrmEntitiesQuerySelect&>(*d->ActiveForm());
  ASSERT_FALSE(choice.qryEntitiesCompanies().empty());
  EXPECT_EQ(choice.qryEntitiesCompanies()[0].Full_Id, "ent0000001:cmp0000001");
  Fire("gridDataQuery", "select", "ent0000001:cmp0000001");
  choice.gridDataQuery.SelectedKey = "ENT0000001:CMP0000001";  // looked up ignoring case
  Fire("gridDataQuery", "btn", "select");
  Route();
  ASSERT_EQ(Active(), "frmMainMenu");
  EXPECT_EQ(d->Get<web::TIWLabel>("regionBottom").Caption, "(ent_demo) Empresa Demo SA de CV");
  EXPECT_NE(d->Page().find("Empresa Demo SA de CV"), std::string::npos);
}

TEST_F(SignIn, WrongPasswordAndBlankInputs) {
  d->NewSession();
  d->Page();
  Route();
  EventAnswer a = Login("juan", "secreto");
  EXPECT_EQ(Texts(a), "Usuario/password no valido");
  EXPECT_EQ(Active(), "frmLogin");
  EXPECT_EQ(d->Get<web::TIWEdit>("ediLoginName").Text, "juan");  // the edits keep their text
  EXPECT_EQ(d->Get<web::TIWEdit>("ediPass").Text, "secreto");
  a = Login("juan", "   ");  // nothing is sent for an all-blank password
  EXPECT_TRUE(a.Notifications.empty());
  EXPECT_EQ(Active(), "frmLogin");
  // The same password with a trailing blank is another password: it travels as typed.
  EXPECT_EQ(Texts(Login("juan", kJuanPassword + " ")), "Usuario/password no valido");
  Login("juan", kJuanPassword);  // quotes and a backslash reach the back end unchanged
  EXPECT_EQ(Active(), "frmMain");
  EXPECT_EQ(Data().KVRUserSession().User(), "juan");
}

// The session's id and its anti-forgery token are new after the sign-in and
// after each choice of company; the id known before is dead at once.
TEST_F(SignIn, SignInAndCompanyChoiceRenewTheSessionId) {
  d->NewSession();
  d->Page();
  Route();
  std::string id = d->App().AppID(), token = d->App().SecurityToken();
  struct Step {
    const char* what;
    std::function<EventAnswer()> run;
  } steps[] = {
      {"sign-in", [&] { return Login("juan", kJuanPassword); }},
      {"company choice",
       [&] {
         Route();
         Fire("gridDataQuery", "select", "en1aaaaaaa:le1aaaaaaa");
         return Fire("gridDataQuery", "btn", "select");
       }},
  };
  for (const auto& st : steps) {
    EventAnswer a = st.run();
    EXPECT_FALSE(a.NewSessionId.empty()) << st.what;
    EXPECT_EQ(a.NewSessionId, d->App().AppID()) << st.what;
    EXPECT_NE(d->App().AppID(), id) << st.what;
    EXPECT_NE(d->App().SecurityToken(), token) << st.what;
    EXPECT_EQ(server->FindSession(id), nullptr)
        << st.what << ": the old id still reaches the session";
    EXPECT_NE(server->FindSession(d->App().AppID()), nullptr) << st.what;
    id = d->App().AppID();
    token = d->App().SecurityToken();
  }
  // A wrong password renews nothing.
  d->NewSession();
  d->Page();
  Route();
  id = d->App().AppID();
  EXPECT_TRUE(Login("juan", "wrong").NewSessionId.empty());
  EXPECT_EQ(d->App().AppID(), id);
}

// Past a few failures of one account, or from one address, a sign-in is
// held back a delay that doubles, and told so at once (no request waits
// for it); a success forgets the failures; other accounts and addresses,
// and the account's owner from an address that failed nothing, go on
// meanwhile.
TEST_F(SignIn, FailedSignInsHoldBackTheNextAttempts) {
  d.reset();
  server->Stop();
  MakeServer(
      "LoginThrottleAccountFailures=2\nLoginThrottleAddressFailures=4\nLoginThrottleDelayMs=1000\n"
      "LoginThrottleMaxDelayMs=3000\n");
  auto now = std::chrono::steady_clock::now();
  server->SetClock([&] { return now; });
  server->Start();
  auto signIn = [&](web::HeadlessDriver& drv, const std::string& user, const std::string& pass) {
    drv.Set("ediLoginName", user);
    drv.Set("ediPass", pass);
    return drv.Fire("btnLogin", "click");
  };
  auto onLogin = [&](const std::string& address) {
    auto drv = std::make_unique<web::HeadlessDriver>(*server);
    drv->NewSession(address);
    drv->Page();
    drv->Fire("IWTimer1", "timer");
    return drv;
  };
  auto juan = onLogin("10.0.0.1");
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Texts(signIn(*juan, "juan", "wrong")), "Usuario/password no valido");
  struct Case {
    const char* what;
    std::chrono::milliseconds advance;
    const char* pass;
    const char* notes;
  } cases[] = {
      {"third attempt waits a second", std::chrono::milliseconds(0), kJuanPassword.c_str(),
       "Demasiados intentos fallidos; espere 1 segundos"},
      {"after the second it is tried", std::chrono::milliseconds(1000), "wrong", "Usuario/password no valido"},
      {"then it waits twice as long", std::chrono::milliseconds(0), "wrong",
       "Demasiados intentos fallidos; espere 2 segundos"},
      {"and never longer than the ceiling", std::chrono::milliseconds(2000), "wrong", "Usuario/password no valido"},
      {"capped", std::chrono::milliseconds(0), kJuanPassword.c_str(), "Demasiados intentos fallidos; espere 3 segundos"},
  };
  for (const auto& cs : cases) {
    now += cs.advance;
    EventAnswer a = signIn(*juan, "juan", cs.pass);
    EXPECT_EQ(a.RetryAfterMs, 0) << cs.what << ": answered at once";
    EXPECT_EQ(Texts(a), cs.notes) << cs.what;
    EXPECT_EQ(juan->ActiveForm()->Name(), "frmLogin") << cs.what;
  }
  // Meanwhile another account from another address signs in at once.
  auto ana = onLogin("10.0.0.2");
  EXPECT_EQ(signIn(*ana, "ana", "ana-pass").RetryAfterMs, 0);
  EXPECT_EQ(ana->ActiveForm()->Name(), "frmMain");
  // And so does the account's owner from an address that failed nothing.
  auto owner = onLogin("10.0.0.9");
  EXPECT_EQ(Texts(signIn(*owner, "juan", kJuanPassword)), "");
  EXPECT_EQ(owner->ActiveForm()->Name(), "frmMain");
  // The wait over, the right password signs in and the failures are forgotten.
  now += std::chrono::milliseconds(3000);
  EventAnswer ok = signIn(*juan, "juan", kJuanPassword);
  EXPECT_EQ(ok.RetryAfterMs, 0);
  EXPECT_EQ(juan->ActiveForm()->Name(), "frmMain");
  EXPECT_EQ(server->LoginThrottle().Failures("juan", "10.0.0.1"), 0);
  // One address trying many accounts is held back as well.
  auto sprayer = onLogin("10.0.0.3");
  for (const char* user : {"u1", "u2", "u3", "u4"})
    EXPECT_EQ(signIn(*sprayer, user, "x").RetryAfterMs, 0) << user;
  EXPECT_EQ(Texts(signIn(*sprayer, "ana", "ana-pass")).rfind("Demasiados intentos fallidos; espere ", 0), 0u);
  EXPECT_EQ(sprayer->ActiveForm()->Name(), "frmLogin");
  juan.reset();
  ana.reset();
  owner.reset();
  sprayer.reset();
  server->Stop();  // before the clock it reads goes
}

TEST_F(SignIn, CompanyListSkipsInactiveAndUnsafeTenants) {
  d->NewSession();
  d->Page();
  Route();
  Login("juan", kJuanPassword);
  Route();
  auto& choice = dynamic_cast<TfrmEntitiesQuerySelect&>(*d->ActiveForm());
  std::vector<std::string> ids;
  for (const auto& r : choice.qryEntitiesCompanies()) ids.push_back(r.Full_Id + " " + r.Company_Name);
  // ent_beta is off for the front end; "../ent_alpha" is no database name.
  EXPECT_EQ(ids, (std::vector<std::string>{"en1aaaaaaa:le1aaaaaaa Compañía \"Uno\"", "en1aaaaaaa:le3ccccccc Tres"}));
  // The same company id in a second tenant is a row of its own.
  TKVRQuery x("x");
  Data().KVRUserSession().ExecuteQuery(&x, "UPDATE *globaldatabase*.[entities] SET [FrontEnd_InActive]=0 WHERE [Id]='en2bbbbbbb'");
  choice.LoadEntitiesCompanies();
  Data().KVRUserSession().ExecuteQuery(&x, "UPDATE *globaldatabase*.[entities] SET [FrontEnd_InActive]=1 WHERE [Id]='en2bbbbbbb'");
  ids.clear();
  for (const auto& r : choice.qryEntitiesCompanies()) ids.push_back(r.Full_Id + " " + std::to_string(r.Row));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"en1aaaaaaa:le1aaaaaaa 0", "en1aaaaaaa:le3ccccccc 1",
                                           "en2bbbbbbb:le1aaaaaaa 0", "en2bbbbbbb:le3ccccccc 1"}));
  choice.LoadEntitiesCompanies();
  // "Select" is off until a row is chosen, drawn so and refused.
  const std::string page = d->Page();
  const size_t at = page.find("id=\"gridDataQuery.btn.select\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(page.substr(at, page.find('>', at) - at).find("disabled"), std::string::npos);
  EXPECT_EQ(d->Fire("gridDataQuery", "btn", "select").Status, 403);
  EXPECT_EQ(d->App().Dialog(), nullptr);
  // A key not in the list (the list read again meanwhile): told so.
  Fire("gridDataQuery", "select", "en1aaaaaaa:le3ccccccc");
  choice.gridDataQuery.SelectedKey = "nope";
  Fire("gridDataQuery", "btn", "select");
  ASSERT_NE(d->App().Dialog(), nullptr);
  EXPECT_EQ(d->App().Dialog()->Text, "No se encontro el registro");
  d->App().CloseDialog();
  // Back signs out: the next routing step shows the login.
  Fire("btnToolBarBack", "click");
  EXPECT_TRUE(Data().KVRUserSession().UserId().empty());
  EXPECT_TRUE(Data().PassEncrypt.empty());
  Route();
  EXPECT_EQ(Active(), "frmLogin");
}

TEST_F(SignIn, AUserWithoutLanguageDoesNotInheritThePreviousOne) {
  d->NewSession();
  d->Page();
  auto& main = dynamic_cast<TfrmMain&>(*d->ActiveForm());
  Route();
  Login("ana", "ana-pass");
  Route();
  EXPECT_EQ(main.DefLang(), "en");
  Fire("btnToolBarBack", "click");
  Route();
  ASSERT_EQ(Active(), "frmLogin");
  TKVRQuery q("x");
  Data().KVRUserSession().ExecuteQuery(&q, "UPDATE *globaldatabase*.[users] SET [Language_Code]=NULL WHERE [User_Account]='juan'");
  Login("juan", kJuanPassword);
  Route();
  EXPECT_EQ(main.DefLang(), "");
  Data().KVRUserSession().ExecuteQuery(&q, "UPDATE *globaldatabase*.[users] SET [Language_Code]='sp' WHERE [User_Account]='juan'");
}

TEST_F(SignIn, RoutingOrderFatalTextFirst) {
  d->NewSession();
  d->Page();
  // A database the session could not reach blocks the routing on the memo.
  Data().DatabaseError = "Error: base de datos: no hay";
  Route();
  EXPECT_EQ(Active(), "frmMain");
  EXPECT_NE(d->Get<web::TIWEdit>("memoErrors").Text.find("Error: base de datos: no hay"), std::string::npos);
  d->Page();
  Route();  // each render adds one more line
  const std::string memo = d->Get<web::TIWEdit>("memoErrors").Text;
  EXPECT_EQ(std::count(memo.begin(), memo.end(), '\n'), 1);
  Data().DatabaseError.clear();
  d->Page();
  Route();
  EXPECT_EQ(Active(), "frmLogin");
}

TEST_F(SignIn, CloseSessionLeadsToTheLoginAndLogoutEndsTheSession) {
  ToMenu();
  Fire("menuMain", "click", "CloseSession");
  EXPECT_TRUE(Data().KVRUserSession().UserId().empty());
  EXPECT_TRUE(Data().PassEncrypt.empty());
  Route();
  EXPECT_EQ(Active(), "frmLogin");  // not the company choice
  Login("juan", kJuanPassword);
  Route();
  ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
  Fire("gridDataQuery", "select", "en1aaaaaaa:le1aaaaaaa");
  Fire("gridDataQuery", "btn", "select");
  Route();
  ASSERT_EQ(Active(), "frmMainMenu");
  EventAnswer a = Fire("menuMain", "click", "Logout");
  EXPECT_TRUE(a.SessionEnded);
  EXPECT_EQ(a.Redirect, "https://example.test/bye");
}

// A list form of another subsystem, as it registers itself with the menu.
class TestListForm : public web::TIWAppForm {
 public:
  TestListForm(web::TIWApplication& app, TKVRMenuFormSettings s) : web::TIWAppForm(app, "frmTestList"), Settings(s) {}
  TKVRMenuFormSettings Settings;
};

TEST_F(SignIn, MenuDispatch) {
  ToMenu();
  auto& menu = dynamic_cast<TfrmMainMenu&>(*d->ActiveForm());
  RegisterMenuForm("TfrmPurchasesSalesQuery", [](web::TIWApplication& app, TfrmMainMenu&,
                                                 const TKVRMenuFormSettings& s) -> web::TIWAppForm& {
    return app.CreateForm<TestListForm>(s);
  });
  EventAnswer a = Fire("menuMain", "click", "frmPurchasesSalesQuerySI");
  ASSERT_EQ(Active(), "frmTestList");
  auto& list = dynamic_cast<TestListForm&>(*d->ActiveForm());
  EXPECT_EQ(list.Settings.MasterFixField, "Type_Code");
  EXPECT_EQ(list.Settings.MasterFixFieldValue, "SI");
  EXPECT_EQ(list.Settings.QueryFilter.value_or("-"), "A.[Company]='*company*' AND A.[Type_Code]='SI'");
  EXPECT_EQ(list.Settings.SecuritySelfName, "frmPurchasesSalesQuerySI");
  EXPECT_EQ(Data().GKVRIWFormsManager.IWFormBreadCrumb(), "frmTestList");
  UnregisterMenuForm("TfrmPurchasesSalesQuery");
  list.Release();
  d->Page();
  menu.Show();

  // A form of a subsystem not built yet: a notice, no form.
  a = Fire("menuMain", "click", "frmSectorsQuery");
  EXPECT_EQ(Texts(a), "Módulo no disponible");
  EXPECT_EQ(Active(), "frmMainMenu");
  // Keys are compared exactly; keys without a row do nothing.
  EXPECT_EQ(menu.LaunchMenuKey("frmsectorsquery"), nullptr);
  EXPECT_EQ(menu.LaunchMenuKey("ccc"), nullptr);
  EXPECT_TRUE(d->App().PendingNotifications().empty());
  // juan is no super user: the module is not on his page and its keys do nothing.
  EXPECT_EQ(d->Page().find("frmKVRStoreUsersQuery"), std::string::npos);
  EXPECT_NE(d->Fire("menuMain", "click", "frmTemplateQuery_Parent").Status, 200);
  for (const char* key : {"frmKVRStoreUsersQuery", "frmTemplateQuery_Parent", "MainMenuTranslate", "frmSATpaisQuery"}) {
    EXPECT_EQ(menu.LaunchMenuKey(key), nullptr) << key;
  }
  EXPECT_TRUE(d->App().PendingNotifications().empty());
  // A forged key that is no entry of the page is refused by the menu.
  EXPECT_NE(d->Fire("menuMain", "click", "frmPayrollWageTypesQuery-Ded").Status, 200);
  // Item paths: within the visible tree only.
  ASSERT_NE(menu.MenuItemFromEventParams("menuMain=[2][0].OnClick"), nullptr);
  EXPECT_EQ(menu.MenuItemFromEventParams("menuMain=[2][0].OnClick")->Name, "frmUserSettings");
  EXPECT_EQ(menu.MenuItemFromEventParams("menuMain=[2][9].OnClick"), nullptr);
  EXPECT_EQ(menu.MenuItemFromEventParams("menuMain=[0][-1]"), nullptr);
  EXPECT_EQ(menu.MenuItemFromEventParams("menuMain=[99999999999999999999]"), nullptr);
  EXPECT_EQ(menu.MenuItemFromEventParams("nothing"), nullptr);
  // The session menu shows the user's name once after many renders.
  d->Page();
  d->Page();
  const std::string page = d->Page();
  EXPECT_EQ(page.find("Sesión (Juan Pérez)"), page.rfind("Sesión (Juan Pérez)"));
  EXPECT_NE(page.find("Sesión (Juan Pérez)"), std::string::npos);
}

TEST_F(SignIn, ShareAccessTokens) {
  d->NewSession();
  d->Page();
  Route();
  Login("ana", "ana-pass");
  Route();
  ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
  EXPECT_EQ(dynamic_cast<TfrmEntitiesQuerySelect&>(*d->ActiveForm()).qryEntitiesCompanies().size(), 1u);
  Fire("gridDataQuery", "btn", "add");
  ASSERT_EQ(Active(), "frmSecurityEntitiesAllow");
  auto& allow = dynamic_cast<TfrmSecurityEntitiesAllow&>(*d->ActiveForm());
  const std::string exp = ",\"exp\":" + std::to_string(std::time(nullptr) + 3600);
  const std::string good = ShareToken("HS256", ShareClaims(exp));
  std::string tampered = good;
  tampered.replace(tampered.find('.') + 1, 4, KVRBase64UrlEncode("{\"En").substr(0, 4));
  struct Case {
    const char* why;
    std::string token;
    const char* text;
  } cases[] = {
      {"not a token", "abc.def", "Token Invalido"},
      {"RS256", ShareToken("RS256", ShareClaims(exp)), "Token Invalido"},
      {"alg none", ShareToken("none", ShareClaims(exp)), "TokenSignature Invalido"},
      {"another key", ShareToken("HS256", ShareClaims(exp), "another-key-of-enough-length"), "TokenSignature Invalido"},
      {"tampered payload", tampered, "TokenSignature Invalido"},
      {"no exp", ShareToken("HS256", ShareClaims("")), "Token Expirado"},
      {"expired", ShareToken("HS256", ShareClaims(",\"exp\":1000")), "Token Expirado"},
      {"wrong type", ShareToken("HS256", "{\"TokenType\":\"UserFrontEnd\"" + exp + "}"), "TokenType Invalido"},
      {"wrong PIN", ShareToken("HS256", ShareClaims(exp, true, "pin1")), "Token GroupPIN Invalido"},
      {"unknown tenant", ShareToken("HS256", ShareClaims(exp, true, "pin2", "enxxxxxxxx")), "Token GroupPIN Invalido"},
      {"quote in the tenant", ShareToken("HS256", ShareClaims(exp, true, "pin2", "en1' OR '1")), "Token GroupPIN Invalido"},
      {"HS384", ShareToken("HS384", ShareClaims(exp)), "Token Instalado Correctamente"},
      {"HS512", ShareToken("HS512", ShareClaims(exp)), "Token Instalado Correctamente"},
      {"no TokenType, right PIN", ShareToken("HS256", ShareClaims(exp, false)), "Token Instalado Correctamente"},
      {"HS256 again, with blanks and line breaks", " \r\n" + good + "\n ", "Token Instalado Correctamente"},
  };
  for (const auto& c : cases) EXPECT_EQ(allow.InstallUserEntity(c.token), c.text) << c.why;
  EXPECT_EQ(allow.InstallUserEntity(""), "");
  // Installed several times: one membership row.
  TKVRQuery q("rows");
  Data().KVRUserSession().OpenDataset(
      &q, "SELECT [Id] FROM [ent_alpha].[security_user_groups] WHERE [User_Id]='1a2b3c4d5e' AND [Group_Id]='gr2bbbbbbb'",
      "", "", "t");
  int rows = 0;
  for (q.First(); !q.Eof(); q.Next()) ++rows;
  EXPECT_EQ(rows, 1);
  // Back to the company choice, which now lists the group's company too.
  d->Set("memTokenAcces", good);
  EXPECT_EQ(Texts(Fire("btnInstall", "click")), "Token Instalado Correctamente");
  Fire("btnToolBarBack", "click");
  ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
  d->Page();
  EXPECT_EQ(dynamic_cast<TfrmEntitiesQuerySelect&>(*d->ActiveForm()).qryEntitiesCompanies().size(), 2u);
}

TEST_F(SignIn, AccountCreationAndRecoveryPages) {
  d->NewSession("127.0.0.1", "LoginCreateAccount.html");
  ASSERT_EQ(Active(), "frmLoginCreateAccount");
  auto create = [&](const std::string& pass, const std::string& confirm, const std::string& lang = "0") {
    d->Set("cboLanguage", lang);
    d->Set("ediNewUser", " pedro ");
    d->Set("ediNewEmail", "pedro@example.mx");
    d->Set("ediNewPassword", pass);
    d->Set("ediNewPasswordConfirm", confirm);
    d->Set("ediFullName", "Pedro Páramo");
    return Texts(Fire("btnCreateAccount", "click"));
  };
  const std::string pass = " p\"w\\1";  // a leading blank, a quote and a backslash
  EXPECT_EQ(create(pass, pass + " "), GetMessageText("sp", 18));
  EXPECT_EQ(create(pass, "p\"w\\1", "1"), GetMessageText("en", 18));  // compared as typed
  EXPECT_EQ(d->Get<web::TIWEdit>("ediNewUser").Text, " pedro ");           // the edits stay
  d->Set("cboLanguage", "0");
  d->Set("ediNewUser", " pedro ");
  d->Set("ediNewEmail", "pedro@example.mx");
  d->Set("ediNewPassword", pass);
  d->Set("ediNewPasswordConfirm", pass);
  d->Set("ediFullName", "Pedro Páramo");
  const EventAnswer made = Fire("btnCreateAccount", "click");
  ASSERT_EQ(made.Notifications.size(), 1u);
  EXPECT_EQ(made.Notifications[0].Kind, web::NotifyKind::Success);
  EXPECT_FALSE(made.Notifications[0].Text.empty());
  // Made: the sign-in comes next, and a reload of the browser's address
  // shows it, not the account form again.
  EXPECT_EQ(made.Address, "/Sarvik/FrontEnd/");
  if (Active() == "frmMain") Route();
  ASSERT_EQ(Active(), "frmLogin");
  EXPECT_NE(d->Page().find("data-form=\"frmLogin\""), std::string::npos);
  d->Page("LoginCreateAccount.html");
  ASSERT_EQ(Active(), "frmLoginCreateAccount");
  EXPECT_EQ(d->Get<web::TIWEdit>("ediNewUser").Text, "") << "a new page, nothing of the last one";
  // The same account again: the back end's refusal is shown as an error.
  d->Set("ediNewUser", "pedro");
  d->Set("ediNewEmail", "pedro@example.mx");
  d->Set("ediNewPassword", pass);
  d->Set("ediNewPasswordConfirm", pass);
  EventAnswer again = Fire("btnCreateAccount", "click");
  ASSERT_EQ(again.Notifications.size(), 1u);
  EXPECT_EQ(again.Notifications[0].Kind, web::NotifyKind::Error) << again.Notifications[0].Text;
  // Its message, not the back end's envelope around it.
  EXPECT_EQ(again.Notifications[0].Text, "Error: el usuario ya existe");

  // Back to the sign-in, and the new account signs in with its password as typed.
  EXPECT_EQ(Fire("linkLogin", "click").Address, "/Sarvik/FrontEnd/") << "the browser shows the start's address";
  if (Active() == "frmMain") Route();
  ASSERT_EQ(Active(), "frmLogin");
  // The sign-in's links lead to the two pages' addresses, which open their
  // forms in this same session.
  const std::string login = d->Page();
  for (const char* link : {"href=\"LoginCreateAccount.html\"", "href=\"LoginPassRecovery.html\""})
    EXPECT_NE(login.find(link), std::string::npos) << link;
  for (const auto& [page, form] : {std::pair{"LoginCreateAccount.html", "frmLoginCreateAccount"},
                                   std::pair{"LoginPassRecovery.html", "frmLoginPassRecovery"}}) {
    d->Page(page);
    EXPECT_EQ(Active(), form) << page;
    Fire("linkLogin", "click");
    EXPECT_EQ(Active(), "frmLogin") << page;
  }
  Login("pedro", pass);
  ASSERT_EQ(Active(), "frmMain");
  Route();
  ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
  // No company at all: the entity access opens by itself, once.
  Fire("timerAutoAddEntity", "timer");
  ASSERT_EQ(Active(), "frmSecurityEntitiesAllow");
  Fire("btnToolBarBack", "click");
  ASSERT_EQ(Active(), "frmEntitiesQuerySelect");
  EXPECT_NE(d->Fire("timerAutoAddEntity", "timer").Status, 200);

  d->NewSession("127.0.0.1", "LoginPassRecovery.html");
  ASSERT_EQ(Active(), "frmLoginPassRecovery");
  d->Set("cboLanguage", "1");
  d->Set("ediEmail", " nadie@example.mx ");
  // An unknown e-mail and a registered one read the same: the page never
  // tells which e-mails have an account.
  for (const char* email : {" nadie@example.mx ", "pedro@example.mx"}) {  // not juan: he keeps his password
    d->Set("cboLanguage", "1");
    d->Set("ediEmail", email);
    EventAnswer a = Fire("btnPassRecovery", "click");
    ASSERT_EQ(a.Notifications.size(), 1u) << email;
    EXPECT_EQ(a.Notifications[0].Kind, web::NotifyKind::Success) << email;
    EXPECT_EQ(a.Notifications[0].Text, "Si la cuenta existe, recibirá un correo con su nuevo password") << email;
    EXPECT_EQ(d->Get<web::TIWEdit>("ediEmail").Text, "") << email;
  }
}

// A recovery answers at once and the same whatever it does: the back end
// is reached after the answer, one recovery of an e-mail within 15 minutes
// and five from one address within an hour; the ones held back reach
// nothing. The owner's own password keeps working beside the mailed one.
TEST_F(SignIn, RecoveriesHeldBackPerEmailAndPerAddressReplaceNothing) {
  d.reset();
  server->Stop();
  MakeServer();
  auto now = std::chrono::steady_clock::now();
  server->SetClock([&] { return now; });
  server->Start();
  const auto settle = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server->DetachedJobs() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server->DetachedJobs(), 0) << "the recoveries reached the back end";
  };
  const auto recover = [&](const std::string& address, const std::string& email) {
    web::HeadlessDriver drv(*server);
    drv.NewSession(address, "LoginPassRecovery.html");
    drv.Set("ediEmail", email);
    const EventAnswer a = drv.Fire("btnPassRecovery", "click");
    settle();
    EXPECT_EQ(a.Status, 200) << address << " " << email;
    EXPECT_EQ(a.RetryAfterMs, 0) << "answered at once";
    return a;
  };
  const auto neutral = [&](const EventAnswer& a) {
    return a.Notifications.size() == 1 && a.Notifications[0].Kind == web::NotifyKind::Success &&
           a.Notifications[0].Text == kPassRecoveryNeutral;
  };
  const auto signsIn = [&](const std::string& user, const std::string& pass) {
    web::HeadlessDriver drv(*server);
    drv.NewSession("10.9.0.1");
    drv.Page();
    drv.Fire("IWTimer1", "timer");
    drv.Set("ediLoginName", user);
    drv.Set("ediPass", pass);
    drv.Fire("btnLogin", "click");
    return drv.ActiveForm()->Name() == "frmMain";
  };
  // Two accounts of their own, made on the page.
  for (const char* who : {"rosa", "tere"}) {
    d = std::make_unique<web::HeadlessDriver>(*server);
    d->NewSession("127.0.0.1", "LoginCreateAccount.html");
    d->Set("ediNewUser", who);
    d->Set("ediNewEmail", std::string(who) + "@example.mx");
    d->Set("ediNewPassword", std::string(who) + "-propio");
    d->Set("ediNewPasswordConfirm", std::string(who) + "-propio");
    ASSERT_EQ(Fire("btnCreateAccount", "click").Notifications.at(0).Kind, web::NotifyKind::Success) << who;
  }
  d.reset();

  // Sixteen recoveries of one account within 15 minutes, each from an
  // address of its own, the e-mail written in several ways: one mail.
  const char* spellings[] = {"rosa@example.mx", " ROSA@example.mx", "Rosa@Example.mx "};
  for (int i = 0; i < 16; ++i) {
    if (i > 0) now += std::chrono::seconds(55);
    EXPECT_TRUE(neutral(recover("10.1.0." + std::to_string(i + 1), spellings[i % 3]))) << i;
  }
  const auto mails = backend->MailsTo("rosa@example.mx");
  ASSERT_EQ(mails.size(), 1u);
  const std::string mailed = MailedPassword(mails[0]);
  EXPECT_TRUE(signsIn("rosa", "rosa-propio")) << "her own password still works";
  EXPECT_TRUE(signsIn("rosa", mailed)) << "and so does the one mailed first: nothing replaced it";
  EXPECT_FALSE(signsIn("rosa", "rosa-propio")) << "the mailed one, used, is her password now";

  // Five from one address within the hour go ahead; the sixth does not,
  // with the same answer; an hour later it does.
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(neutral(recover("10.2.0.1", "nadie" + std::to_string(i) + "@example.mx"))) << i;
  EXPECT_TRUE(neutral(recover("10.2.0.1", "tere@example.mx")));
  EXPECT_TRUE(backend->MailsTo("tere@example.mx").empty());
  now += std::chrono::minutes(60);
  EXPECT_TRUE(neutral(recover("10.2.0.1", "tere@example.mx")));
  EXPECT_EQ(backend->MailsTo("tere@example.mx").size(), 1u);
  // An empty e-mail asks the back end nothing and reads the same.
  EXPECT_TRUE(neutral(recover("10.2.0.2", "  ")));
  server->Stop();  // before the clock it reads goes
}

// A recovery answers in the same time for a registered and for an unknown
// e-mail: the back end is reached after the answer.
TEST_F(SignIn, RecoveryTakesTheSameTimeForARegisteredAndAnUnknownEmail) {
  auto costlyServer = CostlyServer();
  web::HeadlessDriver drv(*costlyServer);
  drv.NewSession("127.0.0.1", "LoginPassRecovery.html");
  std::vector<double> known, unknown;
  for (int i = 0; i < 2 * kTimedRounds; ++i) {
    const bool registered = FirstKind(i);
    const std::string email = (registered ? "cuenta" : "nadie") + std::to_string(i / 2) + "@example.mx";
    drv.Set("ediEmail", email);
    EventAnswer a;
    (registered ? known : unknown).push_back(TimedMs([&] { a = drv.Fire("btnPassRecovery", "click"); }));
    EXPECT_EQ(Texts(a), kPassRecoveryNeutral) << email;
    // The back end's work ends before the next request is timed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (costlyServer->DetachedJobs() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(costlyServer->DetachedJobs(), 0);
  }
  ExpectSameMedian("recovery", known, unknown);
  // Each registered e-mail got its mail, after its answer.
  for (int i = 0; i < kTimedRounds; ++i)
    EXPECT_EQ(Costly().MailsTo("cuenta" + std::to_string(i) + "@example.mx").size(), 1u) << i;
  costlyServer->Stop();
}

// A wrong password takes the same time for an account and for no account:
// the back end hashes it either way.
TEST_F(SignIn, WrongPasswordTakesTheSameTimeForAnAccountAndForNone) {
  auto costlyServer = CostlyServer();
  web::HeadlessDriver drv(*costlyServer);
  drv.NewSession("127.0.0.1");
  drv.Page();
  drv.Fire("IWTimer1", "timer");
  ASSERT_EQ(drv.ActiveForm()->Name(), "frmLogin");
  ExpectSameTimeOverRuns("wrong password", [&](std::vector<double>& account, std::vector<double>& none) {
    for (int i = 0; i < 2 * kTimedRounds; ++i) {
      const bool exists = FirstKind(i);
      const std::string user = (exists ? "cuenta" : "nadie") + std::to_string(i / 2);
      drv.Set("ediLoginName", user);
      drv.Set("ediPass", "no-es-su-password");
      EventAnswer a;
      (exists ? account : none).push_back(TimedMs([&] { a = drv.Fire("btnLogin", "click"); }));
      EXPECT_EQ(Texts(a), "Usuario/password no valido") << user;
    }
  });
  costlyServer->Stop();
}

// An account refused for a taken e-mail costs the password hash a free one
// is made with: the taken e-mail's refusal and a wrong password of an
// account (one hash each) take the same time. The refusal names the taken
// e-mail by itself (the page shows the back end's reply); the time must not
// tell more, as a refusal without the hash of a creation would.
TEST_F(SignIn, ATakenEmailIsRefusedAfterTheHashOfAFreeOne) {
  auto costlyServer = CostlyServer();
  web::HeadlessDriver login(*costlyServer), create(*costlyServer);
  login.NewSession("127.0.0.1");
  login.Page();
  login.Fire("IWTimer1", "timer");
  create.NewSession("127.0.0.1", "LoginCreateAccount.html");
  ExpectSameTimeOverRuns("taken e-mail against a sign-in", [&](std::vector<double>& taken,
                                                                 std::vector<double>& signIn) {
    for (int i = 0; i < 2 * kTimedRounds; ++i) {
      EventAnswer a;
      if (FirstKind(i)) {
        create.Set("ediNewUser", "otra" + std::to_string(i / 2));
        create.Set("ediNewEmail", "cuenta0@example.mx");
        create.Set("ediNewPassword", "Nuevo-2026");
        create.Set("ediNewPasswordConfirm", "Nuevo-2026");
        taken.push_back(TimedMs([&] { a = create.Fire("btnCreateAccount", "click"); }));
        EXPECT_EQ(Texts(a), "Error: el email ya esta registrado");
      } else {
        login.Set("ediLoginName", "cuenta" + std::to_string(i / 2));
        login.Set("ediPass", "Nuevo-2026");
        signIn.push_back(TimedMs([&] { a = login.Fire("btnLogin", "click"); }));
        EXPECT_EQ(Texts(a), "Usuario/password no valido");
      }
    }
  });
  costlyServer->Stop();
}

TEST_F(SignIn, UserSettingsChangeThePasswordAndTheLanguage) {
  ToMenu();
  // A base edit form: his group's rights on it open it.
  TKVRQuery rights("rights");
  ASSERT_EQ(Data().KVRUserSession().ExecuteQuery(
                &rights, "INSERT INTO ent_alpha.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
                         "('sgfjuan001','gr1aaaaaaa','frmUserSettings','AE')"),
            "OK");
  const std::string sealed = Data().PassEncrypt;
  Fire("menuMain", "click", "frmUserSettings");
  ASSERT_EQ(Active(), "frmUserSettings");
  d->Page();
  EXPECT_EQ(d->Get<web::TIWEdit>("User_Account").Value(), "juan");
  EXPECT_EQ(d->Get<web::TIWEdit>("email").Value(), "juan@example.mx");
  auto change = [&](const std::string& old, const std::string& neu, const std::string& confirm) {
    d->Set("cboLanguage", "sp");
    d->Set("ediOldPassword", old);
    d->Set("ediNewPassword", neu);
    d->Set("ediNewPasswordConfirm", confirm);
    return Fire("IWCGJQButton1", "click");
  };
  EXPECT_EQ(Texts(change(kJuanPassword, " nuevo", "nuevo")), GetMessageText("sp", 18));
  EventAnswer a = change("not his", " nuevo", " nuevo");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Kind, web::NotifyKind::Error);
  a = change(kJuanPassword, " nuevo", " nuevo");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Kind, web::NotifyKind::Success) << a.Notifications[0].Text;
  EXPECT_EQ(d->Get<web::TIWEdit>("ediNewPassword").Text, "");
  EXPECT_EQ(Data().PassEncrypt, sealed);  // the sign-in password the session holds stays
  a = change(" nuevo", kJuanPassword, kJuanPassword);  // back, with the blank as typed
  EXPECT_EQ(a.Notifications.at(0).Kind, web::NotifyKind::Success) << a.Notifications[0].Text;
  // The language goes to his users row.
  d->Set("cboLanguage", "en");
  Fire("btnToolBarPost", "click");
  TKVRQuery q("lang");
  Data().KVRUserSession().OpenDataset(&q, "SELECT [Language_Code] FROM *globaldatabase*.[users] WHERE [User_Account]='juan'",
                                      "", "", "t");
  EXPECT_EQ(q.FieldByName("Language_Code").AsString(), "en");
  Data().KVRUserSession().ExecuteQuery(&q, "UPDATE *globaldatabase*.[users] SET [Language_Code]='sp' WHERE [User_Account]='juan'");
  Fire("btnToolBarBack", "click");
  EXPECT_EQ(Active(), "frmMainMenu");
  Data().KVRUserSession().ExecuteQuery(&rights, "DELETE FROM ent_alpha.[security_group_forms] WHERE [Id]='sgfjuan001'");
}

TEST_F(SignIn, EntityPinOfTheTenant) {
  d->NewSession();
  d->Page();
  Route();
  Login("admin", "admin-demo-pass");
  Route();
  Fire("gridDataQuery", "select", "ent0000001:cmp0000001");
  Fire("gridDataQuery", "btn", "select");
  Route();
  ASSERT_EQ(Active(), "frmMainMenu");
  Fire("menuMain", "click", "frmEntitiesPinEdit");
  ASSERT_EQ(Active(), "frmEntitiesPinEdit");
  d->Page();
  ASSERT_TRUE(Data().KVRUserSession().IsAdministrator() || Data().KVRUserSession().IsSuperUser());
  EXPECT_EQ(d->Get<web::TIWEdit>("Id").Value(), "ent0000001");
  Fire("btnCreateNewPin", "click");
  const std::string pin = d->Get<web::TIWEdit>("ediEntityPIN").Text;
  ASSERT_EQ(pin.size(), 10u);
  EXPECT_TRUE(KVRValidIdClaim(pin)) << pin;
  d->Get<web::TIWEdit>("ediEntityPIN").Text.clear();
  Fire("btnToolBarRefresh", "click");
  EXPECT_EQ(d->Get<web::TIWEdit>("ediEntityPIN").Text, pin);  // stored scrambled, read back
  TKVRQuery q("pin");
  Data().KVRUserSession().OpenDataset(&q, "SELECT [Entity_Pin] FROM *globaldatabase*.[entities] WHERE [Id]='ent0000001'",
                                      "", "", "t");
  EXPECT_NE(q.FieldByName("Entity_Pin").AsString(), pin);
  std::set<std::string> pins;
  for (int i = 0; i < 50; ++i) pins.insert(NewEntityPin());
  EXPECT_EQ(pins.size(), 50u);
}

// Every key of the dispatch, each with a form registered for its class: the
// class it opens and the settings it hands over, or nothing for the
// super-user keys of a plain user.
void RunEveryKey(web::HeadlessDriver& d, bool superUser) {
  auto& menu = dynamic_cast<TfrmMainMenu&>(*d.ActiveForm());
  std::set<std::string> suKeys;
  std::function<void(const std::vector<web::MenuItem>&, bool)> walk = [&](const auto& items, bool in) {
    for (const auto& i : items) {
      if (in && !i.Name.empty()) suKeys.insert(i.Name);
      walk(i.Items, in || i.Name == "SUModule");
    }
  };
  walk(MainMenuTree(), false);
  EXPECT_EQ(suKeys.size(), 24u);
  int opened = 0;
  for (const auto& r : MenuDispatchTable()) {
    if (r.Special == TKVRMenuDispatchRow::CloseSession || r.Special == TKVRMenuDispatchRow::Logout) continue;
    std::string seen;
    RegisterMenuForm(r.ClassName, [&seen, cls = r.ClassName](web::TIWApplication& app, TfrmMainMenu&,
                                                             const TKVRMenuFormSettings& st) -> web::TIWAppForm& {
      seen = cls;
      return app.CreateForm<TestListForm>(st);
    });
    web::TIWAppForm* f = menu.LaunchMenuKey(r.Key);
    UnregisterMenuForm(r.ClassName);
    if (!superUser && (r.SuperUserOnly || suKeys.count(r.Key))) {
      EXPECT_EQ(f, nullptr) << r.Key;
      continue;
    }
    ASSERT_NE(f, nullptr) << r.Key;
    ++opened;
    EXPECT_EQ(seen, r.ClassName) << r.Key;
    auto& list = dynamic_cast<TestListForm&>(*f);
    EXPECT_EQ(list.Settings.MasterFixField, r.Settings.MasterFixField) << r.Key;
    EXPECT_EQ(list.Settings.QueryFilter, r.Settings.QueryFilter) << r.Key;
    EXPECT_EQ(list.Settings.SecuritySelfName, r.Settings.SecuritySelfName) << r.Key;
    f->Release();
    d.App().FreeReleasedForms();
    menu.Show();
  }
  EXPECT_EQ(opened, superUser ? 167 : 167 - 24 + 1);  // "ccc" is in the module but has no row
}

TEST_F(SignIn, EveryDispatchKeyForAPlainAndASuperUser) {
  ToMenu();
  RunEveryKey(*d, false);
  d->NewSession();
  d->Page();
  Route();
  Login("ana", "ana-pass");
  Route();
  Fire("gridDataQuery", "select", "en1aaaaaaa:le1aaaaaaa");
  Fire("gridDataQuery", "btn", "select");
  Route();
  ASSERT_EQ(Active(), "frmMainMenu");
  ASSERT_TRUE(Data().KVRUserSession().IsSuperUser());
  // Her module is on her page (in English: she reads the menu in her language).
  EXPECT_NE(d->Page().find("frmKVRStoreUsersQuery"), std::string::npos);
  RunEveryKey(*d, true);
}

TEST(MenuDispatchTable, RowsOfTheTypedLists) {
  EXPECT_EQ(MenuDispatchTable().size(), 169u);
  struct Case {
    const char* key;
    const char* cls;
    const char* field;
    const char* value;
    const char* security;
    bool super;
  } cases[] = {
      {"frmPurchasesSalesQueryPO", "TfrmPurchasesSalesQuery", "Type_Code", "PO", "frmPurchasesSalesQueryPO", false},
      {"frmPaymentsQueryTrPa", "TfrmTreasuryQuery", "Type_Code", "TrPa", "frmTreasuryQueryTrPa", false},
      {"frmEInvoiceRetIssued", "TfrmEInvoiceQuery", "", "", "frmEInvoiceQueryIssued", false},
      {"frmEInvoiceRetRIssued", "TfrmEInvoiceQuery", "", "", "frmEInvoiceQueryReceived", false},
      {"frmPayrollWageTypesQuery-Ded", "TfrmPayrollWageTypesQuery", "IDT", "D", "", false},
      {"frmLegalEntityQuery", "TfrmLegalEntitiesQuery", "", "", "", false},
      {"frmSectorsQuery", "TfrmSectorsQuery", "", "", "", false},
      {"addon_Pelu_formFunctionOP", "TFunctRepOP", "", "", "", false},
      {"frmTemplateQuery_Parent", "TfrmTemplateQuery_Parent", "", "", "", true},
      {"MainMenuTranslate", "TfrmLanguageQuery", "", "", "", true},
  };
  for (const auto& c : cases) {
    const TKVRMenuDispatchRow* r = FindMenuDispatchRow(c.key);
    ASSERT_NE(r, nullptr) << c.key;
    EXPECT_EQ(r->ClassName, c.cls) << c.key;
    EXPECT_EQ(r->Settings.MasterFixField, c.field) << c.key;
    EXPECT_EQ(r->Settings.MasterFixFieldValue, c.value) << c.key;
    EXPECT_EQ(r->Settings.SecuritySelfName, c.security) << c.key;
    EXPECT_EQ(r->SuperUserOnly, c.super) << c.key;
  }
  EXPECT_FALSE(FindMenuDispatchRow("frmPayrollWageTypesQuery")->Settings.QueryFilter.has_value());
  EXPECT_EQ(FindMenuDispatchRow("frmPayrollWageTypesQuery-Inc")->Settings.QueryFilter.value_or(""), "[IDT]='I'");
  for (const char* none : {"frmAccountsQuery", "frmActivitiesPlannerQuery", "ccc", "", "FRMSECTORSQUERY"})
    EXPECT_EQ(FindMenuDispatchRow(none), nullptr) << none;
}

TEST(Accounts, ExtractErrorTextAndMessages) {
  EXPECT_EQ(ExtractErrorText("Error Code: 401 Exception: x"), ": x");
  EXPECT_EQ(ExtractErrorText("a\r\nb\rc"), "ab\rc");
  EXPECT_EQ(ExtractErrorText("boom Exception"), "");
  EXPECT_EQ(ExtractErrorText("Error Code: a Error Code: b"), " a Error Code: b");
  EXPECT_EQ(ExtractErrorText("an exception"), "an exception");
  EXPECT_FALSE(GetMessageText("sp", 18).empty());
  EXPECT_FALSE(GetMessageText("en", 18).empty());
  EXPECT_NE(GetMessageText("sp", 18), GetMessageText("en", 18));
}

TEST(Accounts, SessionSecretsAreSealed) {
  const std::string sealed = SealSessionSecret("pa\"ss \\ word");
  EXPECT_EQ(sealed.find("pa\"ss"), std::string::npos);
  EXPECT_NE(SealSessionSecret("pa\"ss \\ word"), sealed);  // a fresh nonce each time
  EXPECT_EQ(OpenSessionSecret(sealed), "pa\"ss \\ word");
  std::string tampered = sealed;
  tampered[14] ^= 1;
  EXPECT_THROW(OpenSessionSecret(tampered), std::runtime_error);
  EXPECT_THROW(OpenSessionSecret(""), std::runtime_error);
}

}  // namespace
}  // namespace kvr
