// The tools form's e-mail test against the SMTP stand-in, its CFDI tab, the
// developer console and the inbound files, through the headless driver on
// the entity schema (SQLite, then the test MariaDB).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "admin/KVRAdminToolsForms.h"
#include "admin/formDeveloperConsole.h"
#include "admin/formFilesInBoxEdit.h"
#include "admin/formFilesInBoxQuery.h"
#include "admin/formTools.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/TestSmtpServer.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;
using testing::TestSmtpServer;

// Splits at CRLF. A CRLF at the very end adds no empty last item, so an expected list that ends in
// "" means the text closes with two of them: "Enviado.\r\n\r\n" gives "Enviado." and "". Empty
// text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto eol = text.find("\r\n", start);
    // On a last line without CRLF eol is npos; the count is then far too large and substr cuts it
    // at the end of the text.
    out.push_back(text.substr(start, eol - start));
    if (eol == std::string::npos) break;
    start = eol + 2;
  }
  return out;
}

std::string Tag() {
  static std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(rng() % 1000000000);
}

class AdminTools : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running. The static makes the registration happen once
  // per process, though SetUp runs before each test.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    static bool registered = (RegisterAdminToolsForms(), true);
    (void)registered;
  }
  // Both kinds of user get the same letters on frmTools, so the differences the tests see come
  // from the super user flag alone.
  void SignIn(bool super) {
    testkit::TKitUser u;
    u.SuperUser = super;
    kit.SignIn(u);
    kit.Letters("frmTools", "A");
  }
  // Makes T the main form, starts a new session and renders its first page, which leaves T as the
  // active form. The cast is to a reference, so another active form throws std::bad_cast and fails
  // the test. Sign in before calling it.
  template <class T>
  T& Open() {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<T>(); };
    d.NewSession();
    d.Page();
    return dynamic_cast<T&>(*d.ActiveForm());
  }
  // Reads the session of the driver's current application, so parameters set through it belong to
  // the session of the last Open. Call it after Open, as a new session would not be the one that
  // was changed.
  TKVRUserSession& S() { return kit.Data(d.App()).KVRUserSession(); }
  // The global mail parameters of the session, aimed at the stand-in.
  void MailParameters(const std::string& port, const std::string& useTLS, const std::string& from) {
    const auto& smtp = TestSmtpServer::Shared();
    // The port is taken as text so that a test can also pass something that is no number.
    S().ParametersGlobalSet("[EMail]\r\nHost=" + smtp.Host + "\r\nUsername=" + smtp.User +
                            "\r\nPassword=" + smtp.Password + "\r\nPort=" + port +
                            "\r\nConnectTimeout=2000\r\nUseTLS=" + useTLS +
                            "\r\nFrom_Name=Sarvik Pruebas\r\nFrom_EMail=" + from + "\r\n");
  }
  // Returns the click's answer, which carries the status and the notifications; the outcome of the
  // mail itself is read from memoTestEMail.
  EventAnswer Send(const std::string& to) {
    d.Set("ediSendToEmail", to);
    return d.Fire("IWCGJQButton1", "click");
  }

  // The driver is built from the kit, so the kit has to be declared first: members are constructed
  // in this order and destroyed in reverse.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

// Sends the same mail as both kinds of user. The plain user's report holds sender, recipient and
// result; the super user's puts the connection settings before them, with the password masked.
TEST_F(AdminTools, MailTestAsPlainAndAsSuperUser) {
  const auto& smtp = TestSmtpServer::Shared();
  const std::string plain = std::to_string(smtp.Port("plain"));

  SignIn(false);
  auto& f = Open<TfrmTools>();
  const std::string from = "herramientas" + Tag() + "@sarvik.mx";
  MailParameters(plain, "std", from);
  // Blanks only: nothing at all.
  ASSERT_EQ(Send("   ").Status, 200);
  EXPECT_EQ(f.memoTestEMail.Text, "");
  ASSERT_EQ(Send("destino@x.mx").Status, 200);
  // The name was set as "Sarvik Pruebas" and the report is expected to give it in lower case,
  // while the address keeps its form.
  EXPECT_EQ(Lines(f.memoTestEMail.Text),
            (std::vector<std::string>{"From_Name:sarvik pruebas", "From_EMail:" + from, "",
                                      "Send To:destino@x.mx", "", "Enviado.", ""}));
  // Waits for the session with this run's sender. The result is dereferenced below, so it is
  // asserted first, as is the message count before messages[0] is read.
  auto s = smtp.WaitForSession([&](const nlohmann::json& j) { return j["mail_from"] == from; });
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["rcpt"], nlohmann::json::array({"destino@x.mx"}));
  ASSERT_EQ((*s)["messages"].size(), 1u);
  auto m = TestSmtpServer::ParseEml(smtp.Dir + "/outbox/" + (*s)["messages"][0].get<std::string>());
  EXPECT_EQ(m["headers"]["Subject"][0], "Prueba del EMail");
  EXPECT_EQ(m["body"], "Esta es una prueba del servicio de envío de email");

  SignIn(true);
  auto& g = Open<TfrmTools>();
  const std::string from2 = "super" + Tag() + "@sarvik.mx";
  MailParameters(plain, "std", from2);
  ASSERT_EQ(Send("destino@x.mx").Status, 200);
  // UseTLS was set as "std" and is reported as "STD". Counting from 0, the result "Enviado." is
  // item 14 of this layout, an index the next test relies on.
  EXPECT_EQ(Lines(g.memoTestEMail.Text),
            (std::vector<std::string>{"Super User:", "Host:" + smtp.Host, "Username:" + smtp.User,
                                      "Password:********", "Port:" + plain, "ConnectTimeout:2000",
                                      "UseTLS:STD", "--------------------", "",
                                      "From_Name:sarvik pruebas", "From_EMail:" + from2, "",
                                      "Send To:destino@x.mx", "", "Enviado.", ""}));
  // Searches the whole rendered page, since the password could also show up outside the memo.
  EXPECT_EQ(d.Page().find(smtp.Password), std::string::npos);
}

TEST_F(AdminTools, MailTestConnectionKindsAndBadSettings) {
  const auto& smtp = TestSmtpServer::Shared();
  SignIn(true);
  kit.Server.SMTPCAFile = smtp.CAFile;
  auto& f = Open<TfrmTools>();
  // One UseTLS value, the listener whose port is used and whether the session must end up
  // encrypted. The names cross: "tls" goes to the "starttls" listener and "ssl" to the "tls" one.
  // The unknown value "XYZ" must still send, unencrypted.
  struct Case {
    const char* useTLS;
    const char* listener;
    bool encrypted;
  } cases[] = {{"tls", "starttls", true}, {"XYZ", "plain", false}, {"ssl", "tls", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.useTLS);
    const std::string from = "clase" + Tag() + "@sarvik.mx";
    MailParameters(std::to_string(smtp.Port(c.listener)), c.useTLS, from);
    ASSERT_EQ(Send("destino@x.mx").Status, 200);
    // Item 14 is the result line of a super user's report. With a shorter report at() throws,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(Lines(f.memoTestEMail.Text).at(14), "Enviado.") << f.memoTestEMail.Text;
    auto s = smtp.WaitForSession([&](const nlohmann::json& j) { return j["mail_from"] == from; });
    ASSERT_TRUE(s);
    EXPECT_EQ((*s)["listener"], c.listener);
    EXPECT_EQ((*s)["tls"], c.encrypted);
  }
  // A refused login shows the status, never the password.
  const std::string from = "rechazo" + Tag() + "@sarvik.mx";
  // ConnectTimeout, UseTLS and From_Name are left out here, yet the result is still expected at
  // item 14, so the report keeps its lines for settings that are absent.
  S().ParametersGlobalSet("[EMail]\r\nHost=" + smtp.Host + "\r\nUsername=" + smtp.User +
                          "\r\nPassword=Clave-Mala-123\r\nPort=" +
                          std::to_string(smtp.Port("plain")) + "\r\nFrom_EMail=" + from + "\r\n");
  ASSERT_EQ(Send("destino@x.mx").Status, 200);
  EXPECT_EQ(Lines(f.memoTestEMail.Text).at(14).rfind("--> Error: ", 0), 0u) << f.memoTestEMail.Text;
  EXPECT_EQ(d.Page().find("Clave-Mala-123"), std::string::npos);

  // A port that is no number: an error notification before any connection.
  for (const char* port : {"abc", "", "25x"}) {
    SCOPED_TRACE(port);
    const std::string tagged = "puerto" + Tag() + "@sarvik.mx";
    // "25x" stands for text that merely starts with digits: it must be refused too, not read as
    // 25.
    MailParameters(port, "STD", tagged);
    auto a = Send("destino@x.mx");
    ASSERT_EQ(a.Status, 200);
    ASSERT_EQ(a.Notifications.size(), 1u);
    EXPECT_EQ(a.Notifications[0].Kind, NotifyKind::Error);
    EXPECT_NE(a.Notifications[0].Text.find("Port"), std::string::npos) << a.Notifications[0].Text;
    // The memo was filled by the sends above, so a missing "Send To:" also shows that the old
    // report does not stay after a refused click.
    EXPECT_EQ(f.memoTestEMail.Text.find("Send To:"), std::string::npos);
    for (const auto& j : smtp.Sessions()) EXPECT_NE(j["mail_from"], tagged);
  }
}

TEST_F(AdminTools, CfdiTabExamples) {
  SignIn(false);
  auto& f = Open<TfrmTools>();
  EXPECT_EQ(f.comboTipoPrueba.Selected, "Genera XML (Solo nodo nómina)");
  const auto pages = f.tabsPager.Pages();
  // The tab is selected by its position, worked out from the pager's own list, so the test does
  // not depend on the order of the tabs.
  const auto cfdi = std::find(pages.begin(), pages.end(), &f.tabCFDI) - pages.begin();
  ASSERT_EQ(d.Fire("tabsPager", "select", std::to_string(cfdi)).Status, 200);
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  // Nothing chosen: nothing happens.
  ASSERT_EQ(d.Fire("btnFillEjemplo", "click").Status, 200);
  EXPECT_EQ(f.memoIN1Nomina.Text, "");
  // An example to choose, a piece of text it must put into the memo and the kind of test it must
  // select: the IN1 examples select the full XML generation, the XML ones the stamping from an
  // XML.
  struct Case {
    const char* item;
    const char* contains;
    const char* test;
  } cases[] = {{"IN1 Estandar", "[Comprobante]", "Genera XML Completo"},
               {"IN1 Nómina", "[Nomina]", "Genera XML Completo"},
               {"XML Estandar", "<cfdi:Comprobante", "Timbrar desde un XML"},
               {"XML Nomina", "<nomina12:Nomina", "Timbrar desde un XML"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    d.Set("cboLlenarEjemplo", c.item);
    // An old answer is put in first; without it the check for an empty memo below would pass even
    // if the click cleared nothing.
    d.Set("memoRespuestaPrueba", "respuesta anterior");
    ASSERT_EQ(d.Fire("btnFillEjemplo", "click").Status, 200);
    EXPECT_NE(f.memoIN1Nomina.Text.find(c.contains), std::string::npos);
    EXPECT_EQ(f.memoRespuestaPrueba.Text, "");
    EXPECT_EQ(f.comboTipoPrueba.Selected, c.test);
  }
  d.ClearValues();
  // The memo still holds the last example, so finding it empty afterwards is the button's work.
  ASSERT_EQ(d.Fire("btnClear", "click").Status, 200);
  EXPECT_EQ(f.memoIN1Nomina.Text, "");
}

// A plain user gets the refusal and no data. A super user then gets the information, free of
// secrets, and the list of process servers, which is rebuilt on request only.
TEST_F(AdminTools, ConsoleForSuperUsersOnly) {
  // Known values are set before the form opens, so the page can later be searched for the two
  // secrets and compared with the two paths.
  kit.Server.SystemMasterPIN = "pin-de-sistema-123";
  kit.Server.ShareAccessTokenKey = "llave-de-fichas-456";
  kit.Server.TempDirectory = kit.TempDir() + "temp/";
  kit.Server.InBoxDirectory = "/srv/sarvik/inbox/";
  // 90 seconds are one and a half minutes and must be listed as 1, so whole minutes count. That
  // leaves about 30 seconds for the test to get there before the figure turns to 2.
  const std::string ninety =
      TKVRDateTime::FromSecondsSince2000(TKVRDateTime::Now().SecondsSince2000() - 90).SQLText();
  // Server 2 is inserted before server 1 but expected after it, so the list cannot simply follow
  // the order of insertion.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[process_server] ([Id],[Last_DateTime],[Last_Status]) VALUES "
      "('2',NULL,'x'),('1','" +
      ninety + "','OK')");

  SignIn(false);
  auto& refused = Open<TfrmDeveloperConsole>();
  EXPECT_EQ(refused.memInfo.Text, "");
  EXPECT_TRUE(refused.lblAccessDeny.Visible);
  EXPECT_FALSE(refused.tabsConsole.Visible);
  EXPECT_NE(d.Fire("btnRefresh", "click").Status, 200);  // not offered

  SignIn(true);
  auto& f = Open<TfrmDeveloperConsole>();
  const auto info = Lines(f.memInfo.Text);
  // Each entry is the start of the line at the same position. Those ending in a colon and a blank
  // leave the value open, as it depends on the machine or session; the last, empty one accepts any
  // line.
  const char* labels[] = {"----- Computer Info -----",
                          "Computer Name: ",
                          "----- App Info -----",
                          "App Name: SarvikFrontEnd",
                          "App File Version: ",
                          "App Build: 0002016",
                          "----- App Paths -----",
                          "WebApplication.ApplicationPath: ",
                          "WebApplication.ApplicationURL: ",
                          "App Log File Name: ",
                          "KVRServerController.GlobalFilesDirectory Path: ",
                          "KVRServerController.FilesDirectory Path: ",
                          "KVRServerController.FilesDelivery Path: ",
                          "KVRServerController.TempDirectory Path: ",
                          "KVRServerController.CertificatesDirectory Path: ",
                          "KVRServerController.InBoxDirectory Path: /srv/sarvik/inbox/",
                          "Windows System Path: ",
                          "Windows Temp Path: ",
                          "----- Regional -----",
                          "Computer Date Format: DD/MM/YYYY",
                          "----- User Session Info -----",
                          "IP: 127.0.0.1",
                          "Session Id: ",
                          "Browser: ",
                          "AuthUser: ",
                          "----- All Sessions Info -----",
                          ""};
  // Asserted before the loop, which uses the index of a line to read labels.
  ASSERT_EQ(info.size(), std::size(labels)) << f.memInfo.Text;
  for (std::size_t i = 0; i < info.size(); ++i)
    EXPECT_EQ(info[i].rfind(labels[i], 0), 0u) << info[i];
  EXPECT_EQ(info[13], "KVRServerController.TempDirectory Path: " + kit.Server.TempDirectory);
  // Sessions and paths, never a token, password or key.
  const std::string page = d.Page();
  for (const std::string& secret :
       {d.App().AppID(), kit.Server.SystemMasterPIN, kit.Server.ShareAccessTokenKey,
        S().RestClient().BearerToken()}) {
    // An empty string is found at position 0 of any page, so an empty token would fail the check
    // without having leaked.
    if (secret.empty()) continue;
    EXPECT_EQ(page.find(secret), std::string::npos) << secret;
  }

  const auto servers = Lines(f.memProcesses.Text);
  ASSERT_EQ(servers.size(), 2u) << f.memProcesses.Text;
  EXPECT_EQ(servers[0].rfind("Server Id:1, Último proceso:", 0), 0u) << servers[0];
  EXPECT_TRUE(servers[0].ends_with(", Minutos antes:1")) << servers[0];
  // Minutes from the default date to now. The NULL date of server 2 is expected to be listed as
  // that day zero, 30/12/1899.
  const std::int64_t dayZero =
      (TKVRDateTime::Now().SecondsSince2000() - TKVRDateTime{}.SecondsSince2000()) / 60;
  const std::string zero = "Server Id:2, Último proceso:30/12/1899 00:00:00, Minutos antes:";
  ASSERT_EQ(servers[1].rfind(zero, 0), 0u) << servers[1];
  // One minute of tolerance, because the clock may pass a full minute between the form's
  // calculation and this one. The start of the line was asserted above, so the cut leaves the
  // number.
  EXPECT_NEAR(std::stoll(servers[1].substr(zero.size())), dayZero, 1);

  // A second show builds nothing; "Refrescar" does.
  kit.Exec("DELETE FROM *globaldatabase*.[process_server] WHERE [Id]='2'");
  // Server 2 is gone from the table by now; two lines after this second render show that the list
  // was not read again.
  f.IWAppFormRender();
  EXPECT_EQ(Lines(f.memProcesses.Text).size(), 2u);
  ASSERT_EQ(d.Fire("btnRefresh", "click").Status, 200);
  EXPECT_EQ(Lines(f.memProcesses.Text).size(), 1u);
}

// Files f1 and f2 belong to company c1 and f3 to c2, which must appear neither in the list nor
// when asked for by its id.
TEST_F(AdminTools, InboundFilesOfTheCompanyReadOnly) {
  kit.Exec(
      "INSERT INTO *database*.[files_inbox] "
      "([Id],[Source],[Action],[File_Name],[File_Layout],[Upload_DateTime],"
      "[Status],[Last_Status],[File_Text],[Company]) VALUES "
      "('f1','email','ImportCfdi','a.xml','CFDI33','2021-03-05 10:00:00',70,'OK','<a/>','c1'),"
      "('f2','ftp','ImportCsv','b.csv','CSV','2021-04-01 09:00:00',NULL,'Error: x','1,2','c1'),"
      "('f3','ftp','ImportCsv','otra.csv','CSV','2021-05-01 09:00:00',70,'OK','x','c2')");
  SignIn(false);
  // SignIn sets letters for frmTools alone, so these two forms get theirs here. The disabled
  // buttons further down are expected with these letters in place.
  kit.Letters("frmFilesInBoxQuery", "AE");
  kit.Letters("frmFilesInBoxEdit", "AE");
  auto& list = Open<TfrmFilesInBoxQuery>();
  const auto& rows = *list.gridDataQuery.Source;
  ASSERT_EQ(rows.RowCount(), 2u);  // the company's files, newest first
  EXPECT_EQ(rows.RowKey(0), "f2");
  EXPECT_EQ(rows.RowKey(1), "f1");
  EXPECT_FALSE(list.AddOffered());
  EXPECT_EQ(FilesInBoxStatusIcon("70"), GetGridStatusIcon(70));
  // An empty status, such as the NULL of f2, and one that is no number both fall back to the icon
  // of status 0.
  EXPECT_EQ(FilesInBoxStatusIcon(""), GetGridStatusIcon(0));
  EXPECT_EQ(FilesInBoxStatusIcon("x"), GetGridStatusIcon(0));

  auto a = d.Fire("gridDataQuery", "dblclick", "f1");
  ASSERT_EQ(a.Status, 200) << a.Error;
  auto& edit = dynamic_cast<TfrmFilesInBoxEdit&>(*d.ActiveForm());
  EXPECT_EQ(d.Get<TIWEdit>("ediFileName").Value(), "a.xml");
  EXPECT_EQ(edit.memFileText.Value(), "<a/>");
  EXPECT_TRUE(d.Get<TIWEdit>("ediFileName").ReadOnly);
  EXPECT_FALSE(edit.btnToolBarPost.Enabled);
  EXPECT_FALSE(edit.btnToolBarDelete.Enabled);
  // Another company's file does not open by its id.
  auto& forged = d.App().CreateForm<TfrmFilesInBoxEdit>();
  // Sets the id directly, passing by the list that would never offer f3, so the edit form's own
  // query has to keep the company apart. The id must be set before Show.
  forged.KVRFormEdit.CurrentId = "f3";
  forged.Show();
  d.Page();
  EXPECT_TRUE(forged.dataset1.IsEmpty());
}

}  // namespace
}  // namespace kvr
