// The mail sender against the SMTP stand-in: the three connection kinds,
// recipients and headers as a mail reader decodes them, and every way a send
// must fail with "Error: " instead of sending.
#include <Poco/Net/ServerSocket.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "core/foundation/KVR.Base64.h"
#include "core/session/KVR.Email.h"
#include "tests/TempDir.h"
#include "tests/TestSmtpServer.h"

namespace {

using kvr::testing::TestSmtpServer;
using nlohmann::json;

// The accented í makes each comparison of this body also a check of character set and transfer
// encoding, which plain ASCII would pass unnoticed.
const char* const kBody = "Esta es una prueba del servicio de envío de email";

std::string Tag() {
  static std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(rng());
}

// A component aimed at one listener, signed in with the stand-in's account.
std::unique_ptr<TKVReMail> MailTo(const TestSmtpServer& smtp, const std::string& listener,
                                  TemailTLS tls) {
  auto m = std::make_unique<TKVReMail>();
  m->Server_Host = smtp.Host;
  // An explicit port is set for each listener, so the defaults that apply to port 0 (25, 587, 465)
  // play no part in these tests.
  m->Server_Port = smtp.Port(listener);
  m->Server_UseTLS = tls;
  m->Server_Username = smtp.User;
  m->Server_Password = smtp.Password;
  m->Server_CAFile = smtp.CAFile;
  m->Send_From_Name = "Sarvik Pruebas";
  m->Send_From_email = "pruebas@sarvik.mx";
  m->Send_To_email = "a@x.mx";
  m->Send_Body = kBody;
  return m;
}

std::vector<std::string> Events(const json& session) {
  return session["events"].get<std::vector<std::string>>();
}

// A missing event gives v.size(), one past the last valid index, so it compares greater than every
// event that was found.
std::size_t IndexOf(const std::vector<std::string>& v, const std::string& e) {
  return static_cast<std::size_t>(std::find(v.begin(), v.end(), e) - v.begin());
}

TEST(TKVReMail, SendsOverEachConnectionKind) {
  const auto& smtp = TestSmtpServer::Shared();
  struct Case {
    const char* listener;
    TemailTLS tls;
    bool encrypted;
  } cases[] = {{"plain", emailSTD, false}, {"starttls", emailTLS, true}, {"tls", emailSSL, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listener);
    auto mail = MailTo(smtp, c.listener, c.tls);
    mail->Send_Subject = std::string("Prueba ") + c.listener + " " + Tag();
    mail->AddMail();
    EXPECT_EQ(mail->SendMail(), "OK Send");
    EXPECT_EQ(mail->LastStatus(), "OK Send");
    auto got = smtp.WaitForSubject(mail->Send_Subject);
    // ASSERT rather than EXPECT, because got is dereferenced right below and an empty result has
    // to end the test here.
    ASSERT_TRUE(got);
    const json& s = got->Session;
    EXPECT_EQ(s["listener"], c.listener);
    EXPECT_EQ(s["tls"], c.encrypted);
    EXPECT_EQ(s["auth"], "PLAIN");
    EXPECT_EQ(s["auth_user"], smtp.User);
    EXPECT_EQ(s["auth_ok"], true);
    EXPECT_EQ(s["mail_from"], "pruebas@sarvik.mx");
    EXPECT_EQ(s["rcpt"], json::array({"a@x.mx"}));
    const auto events = Events(s);
    if (c.tls == emailTLS) {
      // The auth checks above already show that a login took place; this one adds the order. If
      // "starttls" were absent, its index would be the size of the list and the comparison would
      // fail.
      EXPECT_LT(IndexOf(events, "starttls"), IndexOf(events, "auth"));
    }
    EXPECT_EQ(got->Message["body"], kBody);
    // One recipient is named by its own address; the sender is "Name<addr>".
    EXPECT_EQ(got->Message["to"], json::array({json::array({"a@x.mx", "a@x.mx"})}));
    EXPECT_EQ(got->Message["from"],
              json::array({json::array({"Sarvik Pruebas", "pruebas@sarvik.mx"})}));
    // The raw text is searched because the decoded pair would look the same with a blank before
    // "<". The leading CR LF pins the match to the start of a header line.
    EXPECT_NE(got->Raw.find("\r\nFrom: Sarvik Pruebas<pruebas@sarvik.mx>\r\n"), std::string::npos);
  }
}

TEST(TKVReMail, RecipientsCopiesReplyToAndEncodedTexts) {
  const auto& smtp = TestSmtpServer::Shared();
  auto mail = MailTo(smtp, "plain", emailSTD);
  mail->Server_Username.clear();  // no AUTH without a user
  mail->Send_From_Name.clear();
  mail->Send_To_email = "a@x.mx;b@x.mx";
  mail->Send_To_Cc = "Copia Uno <c@x.mx>";
  mail->Send_To_Bcc = "oculto@x.mx";
  mail->Send_ReplayTo = "respuestas@x.mx";
  // The subject is kept in a local variable, since Clear() empties Send_Subject before the message
  // is looked up by it.
  const std::string subject = "Envío ñandú " + Tag();
  mail->Send_Subject = subject;
  // Two line hazards in one body: SMTP ends the data at a lone dot, so a line that begins with a
  // dot must be doubled in transit and restored, and 120 characters exceed the 76 that a base64 or
  // quoted-printable line may hold.
  mail->Send_Body = std::string(kBody) + "\n.linea con punto\n" + std::string(120, 'x');
  mail->AddMail();
  mail->Clear();  // the composed message stays
  EXPECT_EQ(mail->Send_Subject, "");
  ASSERT_EQ(mail->SendMail(), "OK Send");
  auto got = smtp.WaitForSubject(subject);
  ASSERT_TRUE(got);
  const json& s = got->Session;
  EXPECT_EQ(s["auth"], "");
  EXPECT_EQ(s["mail_from"], "pruebas@sarvik.mx");
  // These are the envelope's recipients, in the order To, Cc, Bcc. The hidden copy must be here to
  // be delivered, while the headers checked below must not name it.
  EXPECT_EQ(s["rcpt"], json::array({"a@x.mx", "b@x.mx", "c@x.mx", "oculto@x.mx"}));
  const json& m = got->Message;
  EXPECT_EQ(m["from"], json::array({json::array({"", "pruebas@sarvik.mx"})}));
  // With several recipients the display names stay empty, unlike a single recipient, who is named
  // by the address itself.
  EXPECT_EQ(m["to"], json::array({json::array({"", "a@x.mx"}), json::array({"", "b@x.mx"})}));
  EXPECT_EQ(m["cc"], json::array({json::array({"Copia Uno", "c@x.mx"})}));
  EXPECT_EQ(m["reply_to"], json::array({json::array({"", "respuestas@x.mx"})}));
  EXPECT_FALSE(m["headers"].contains("Bcc"));
  // A mail reader gives the lines with its own line ends.
  EXPECT_EQ(m["body"], std::string(kBody) + "\n.linea con punto\n" + std::string(120, 'x'));
}

TEST(TKVReMail, FromNameAndAttachments) {
  const auto& smtp = TestSmtpServer::Shared();
  kvr::testing::TempDir dir;
  const std::string file = dir.Write("factura.xml", "<cfdi:Comprobante Total=\"1.00\"/>");
  auto mail = MailTo(smtp, "plain", emailSTD);
  // The accents need header encoding, and the comma would split the sender into two addresses if
  // the name went out neither quoted nor encoded.
  mail->Send_From_Name = "José Núñez, S.A.";
  mail->Send_Subject = "Adjuntos " + Tag();
  mail->AddMail();
  // The failed attachment comes first on purpose: the message must remain usable, and the count of
  // two further down shows that nothing was added for the missing file.
  const std::string missing = mail->AddAttachmentFile(dir.File("no-existe.pdf"));
  // rfind with position 0 can match only at the start of the text, so this tests for the prefix
  // "Error: ". The other tests use the same form.
  EXPECT_EQ(missing.rfind("Error: ", 0), 0u) << missing;
  EXPECT_EQ(mail->LastStatus(), missing);
  EXPECT_EQ(mail->AddAttachmentFile(file), "OK");
  // In windows-1252 the í is one byte, in UTF-8 two. The content compared below is equal only if
  // the conversion and the declared charset agree.
  mail->AddAttachmentString("notas.txt", "línea uno\r\nlínea dos", "windows-1252");
  ASSERT_EQ(mail->SendMail(), "OK Send");
  auto got = smtp.WaitForSubject(mail->Send_Subject);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Message["from"],
            json::array({json::array({"José Núñez, S.A.", "pruebas@sarvik.mx"})}));
  EXPECT_EQ(got->Message["body"], kBody);
  const json& att = got->Message["attachments"];
  ASSERT_EQ(att.size(), 2u);
  EXPECT_EQ(att[0]["name"], "factura.xml");
  EXPECT_EQ(att[0]["type"], "application/xml");
  EXPECT_EQ(att[1]["name"], "notas.txt");
  EXPECT_EQ(att[1]["charset"], "windows-1252");
  EXPECT_EQ(att[1]["content"], "línea uno\r\nlínea dos");
}

TEST(TKVReMail, RefusedLoginShowsNoSecret) {
  const auto& smtp = TestSmtpServer::Shared();
  for (const char* listener : {"plain", "starttls"}) {
    SCOPED_TRACE(listener);
    auto mail = MailTo(smtp, listener, std::string(listener) == "plain" ? emailSTD : emailTLS);
    const std::string password = "Contraseña-Mala-" + Tag();
    mail->Server_Password = password;
    mail->Send_Subject = "Rechazo " + Tag();
    mail->AddMail();
    const std::string status = mail->SendMail();
    EXPECT_EQ(status.rfind("Error: ", 0), 0u) << status;
    // 535 is the SMTP reply for rejected credentials. The status must still carry the server's
    // reason although it hides what was sent.
    EXPECT_NE(status.find("535"), std::string::npos) << status;
    // Three forms could leak: the password itself, its base64 text as AUTH LOGIN sends it, and the
    // AUTH PLAIN text of NUL, user, NUL, password. The first NUL is built with a count because a
    // "\0" literal would convert to an empty string.
    for (const std::string& secret :
         {password, kvr::EncodeBase64(password),
          kvr::EncodeBase64(std::string(1, '\0') + smtp.User + '\0' + password)})
      EXPECT_EQ(status.find(secret), std::string::npos) << status;
    EXPECT_EQ(mail->LastStatus(), status);
  }
}

TEST(TKVReMail, TlsRefusesWhatItCannotTrust) {
  const auto& smtp = TestSmtpServer::Shared();
  // A server of this test's own, whose certificate names another host. As no other test uses it,
  // all its sessions can be checked at the end without filtering.
  auto otherName = TestSmtpServer::Private("DNS:mail.example.org");
  struct Case {
    const char* what;
    const TestSmtpServer* server;
    const char* listener;
    TemailTLS tls;
    bool trustCA;
  } cases[] = {
      {"STARTTLS, CA not trusted", &smtp, "starttls", emailTLS, false},
      {"implicit TLS, CA not trusted", &smtp, "tls", emailSSL, false},
      {"STARTTLS, other name", otherName.get(), "starttls", emailTLS, true},
      {"implicit TLS, other name", otherName.get(), "tls", emailSSL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto mail = MailTo(*c.server, c.listener, c.tls);
    if (!c.trustCA) mail->Server_CAFile.clear();
    mail->Send_Subject = "Desconfianza " + Tag();
    mail->AddMail();
    const std::string status = mail->SendMail();
    EXPECT_EQ(status.rfind("Error: ", 0), 0u) << status;
    EXPECT_EQ(status.find(c.server->Password), std::string::npos);
  }
  // Nothing got through to the server of the other name.
  for (const auto& s : otherName->Sessions()) {
    EXPECT_EQ(s["auth"], "");
    EXPECT_TRUE(s["mail_from"].is_null());
  }
}

TEST(TKVReMail, StartTlsMissingSendsNothingInTheClear) {
  const auto& smtp = TestSmtpServer::Shared();
  auto mail = MailTo(smtp, "nostarttls", emailTLS);
  mail->Send_Subject = "Sin STARTTLS " + Tag();
  mail->AddMail();
  const std::string status = mail->SendMail();
  EXPECT_EQ(status.rfind("Error: ", 0), 0u) << status;
  EXPECT_NE(status.find("STARTTLS"), std::string::npos) << status;
  // Waiting for one such session comes first; otherwise the loop below could run before anything
  // was recorded and check nothing.
  auto s = smtp.WaitForSession([](const json& s) { return s["listener"] == "nostarttls"; });
  ASSERT_TRUE(s);
  for (const auto& session : smtp.Sessions()) {
    // The shared server also holds the sessions of other tests, which do log in and send.
    if (session["listener"] != "nostarttls") continue;
    EXPECT_EQ(session["auth"], "");
    EXPECT_TRUE(session["mail_from"].is_null());
  }
}

TEST(TKVReMail, StalledServerEndsWithinTheBounds) {
  const auto& smtp = TestSmtpServer::Shared();
  auto mail = MailTo(smtp, "stall", emailSTD);
  mail->Server_ConnectTimeout = 500;
  mail->Send_Subject = "Detenido";
  mail->AddMail();
  const auto start = std::chrono::steady_clock::now();
  const std::string status = mail->SendMail();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(status.rfind("Error: ", 0), 0u) << status;
  // The bound is 500 for connecting, 10000 for one reply and 3000 of slack: 13500 ms. The steady
  // clock keeps a change of the system time out of the measurement.
  EXPECT_LT(took, std::chrono::milliseconds(500 + TKVReMail::ReplyTimeoutMs + 3000));
}

TEST(TKVReMail, BadTextsAreRefusedBeforeConnecting) {
  // A listening socket of the test's own: a connection attempt would be seen.
  Poco::Net::ServerSocket listener(Poco::Net::SocketAddress("127.0.0.1", 0));
  struct Case {
    const char* what;
    // The NUL case passes the length 8 explicitly: six characters of address, the NUL and the "d".
    // Built from the bare literal, the string would end at the NUL and be a valid address.
    std::function<void(TKVReMail&)> set;
  } cases[] = {
      {"CR LF in the recipient",
       [](TKVReMail& m) { m.Send_To_email = "a@x.mx\r\nRCPT TO:<b@x.mx>"; }},
      {"LF in one of several recipients",
       [](TKVReMail& m) { m.Send_To_email = "a@x.mx;b@x.mx\nX"; }},
      {"CR in the sender", [](TKVReMail& m) { m.Send_From_email = "p@x.mx\r"; }},
      {"LF in the sender's name", [](TKVReMail& m) { m.Send_From_Name = "Pruebas\nBcc: c@x.mx"; }},
      {"CR LF in the subject", [](TKVReMail& m) { m.Send_Subject = "Hola\r\nBcc: c@x.mx"; }},
      {"tab in the subject", [](TKVReMail& m) { m.Send_Subject = "Hola\tmundo"; }},
      {"CR LF in Cc", [](TKVReMail& m) { m.Send_To_Cc = "c@x.mx\r\n"; }},
      {"NUL in Bcc", [](TKVReMail& m) { m.Send_To_Bcc = std::string("c@x.mx\0d", 8); }},
      {"LF in Reply-To", [](TKVReMail& m) { m.Send_ReplayTo = "r@x.mx\nX: y"; }},
      {"no recipient", [](TKVReMail& m) { m.Send_To_email = " ; "; }},
      {"no sender", [](TKVReMail& m) { m.Send_From_email = ""; }},
      {"address without domain", [](TKVReMail& m) { m.Send_To_email = "a@"; }},
      {"address with blanks", [](TKVReMail& m) { m.Send_To_email = "a b@x.mx;c@x.mx"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKVReMail mail;
    mail.Server_Host = "127.0.0.1";
    mail.Server_Port = listener.address().port();
    mail.Send_From_email = "p@x.mx";
    mail.Send_To_email = "a@x.mx";
    mail.Send_Subject = "Asunto";
    // Only one text is spoiled in an otherwise valid message, so a refusal can be put down to it.
    // This has to happen before AddMail, which composes from these texts.
    c.set(mail);
    mail.AddMail();
    const std::string status = mail.SendMail();
    EXPECT_EQ(status.rfind("Error: ", 0), 0u) << status;
    // The system completes a connection into the listen queue without an accept, so a zero wait is
    // enough to see one that SendMail opened.
    if (listener.poll(Poco::Timespan(0), Poco::Net::Socket::SELECT_READ)) {
      ADD_FAILURE() << "it connected";
      // Taking the connection out of the queue keeps the next case from being blamed for it.
      listener.acceptConnection().close();
    }
  }
  // Skipping AddMail must also end in an error text and, as the last poll confirms, without a
  // connection.
  TKVReMail notComposed;
  notComposed.Server_Host = "127.0.0.1";
  notComposed.Server_Port = listener.address().port();
  EXPECT_EQ(notComposed.SendMail().rfind("Error: ", 0), 0u);
  EXPECT_FALSE(listener.poll(Poco::Timespan(0), Poco::Net::Socket::SELECT_READ));
}

TEST(TKVReMail, ConnectionFailuresAreStatusTexts) {
  // Binding to port 0 lets the system pick a free port; once the socket is closed, that number
  // stands for a port where nothing listens.
  Poco::Net::ServerSocket closed(Poco::Net::SocketAddress("127.0.0.1", 0));
  const int port = closed.address().port();
  closed.close();
  struct Case {
    const char* what;
    std::string host;
    int port;
  } cases[] = {{"nothing listens", "127.0.0.1", port},
               {"port out of range", "127.0.0.1", 70000},
               {"no host", "", 25},
               {"host with a line break", "127.0.0.1\r\n", 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKVReMail mail;
    mail.Server_Host = c.host;
    mail.Server_Port = c.port;
    mail.Send_From_email = "p@x.mx";
    mail.Send_To_email = "a@x.mx";
    mail.AddMail();
    // Port 70000 lies above the highest TCP port, 65535. Like the empty host, it must come back as
    // a status text and not as an exception, which would end the test.
    EXPECT_EQ(mail.SendMail().rfind("Error: ", 0), 0u) << mail.LastStatus();
  }
}

}  // namespace
