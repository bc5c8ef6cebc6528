// The back-end stand-in as the front end meets it: through TKVRRestClient,
// with the claims read the way the session reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.Rest.h"
#include "standins/StandinProcess.h"

namespace kvr {
namespace {

using namespace standin_testing;
using json = nlohmann::json;

// Holds double quotes and a backslash, so a sign-in with it succeeds only if the JSON body is
// escaped on one side and unescaped on the other without changing a character.
const std::string kJuanPassword = "Secreto \"1\" \\ ok";

// True for exactly ten characters, all digits or lower-case letters; the set has no w.
// "le1aaaaaaa" passes, an empty text fails on its length, and "LE1aaaaaaa" fails on its capitals.
bool InIdAlphabet(const std::string& AId) {
  return AId.size() == 10 &&
         AId.find_first_not_of("0123456789abcdefghijklmnopqrstuvxyz") == std::string::npos;
}

// The process is shared by the whole suite, while gtest builds a new fixture, and so a new
// FClient, for each test. A bearer token therefore does not carry over to the next test, but
// accounts, mails and log lines do. A test that counts log lines must take the count before it
// acts.
class BackendStandinTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The raw pointer owns the process until
  // TearDownTestSuite deletes it and resets it, so a repeated run starts a new one.
  static void SetUpTestSuite() { FStandin = new StandinProcess(); }
  static void TearDownTestSuite() {
    delete FStandin;
    FStandin = nullptr;
  }
  void SetUp() override {
    FClient.SetHost(FStandin->Host());
    FClient.SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(10000));
  }

  // Returns the reply as text: the token itself when granted, the JSON error body when refused.
  // Callers pass it to TKVRJWT::Decode or to IsUnauthorized accordingly. The token is not
  // installed in FClient; requests keep the bearer token set before, which the password-change
  // test relies on.
  std::string Token(const std::string& AType, const std::string& APIN, const std::string& AUser,
                    const std::string& APassword, const std::string& AEntity = "",
                    const std::string& ACompany = "") {
    return FClient.Send(krmPost, "Auth/AuthTokens/TokenCreate",
                        KVRTokenRequestBody(AType, APIN, AUser, APassword, AEntity, ACompany),
                        "value");
  }
  // With entity and company left empty the token speaks for the account alone; the claims of
  // tenant and company need both.
  std::string UserToken(const std::string& AUser, const std::string& APassword,
                        const std::string& AEntity = "", const std::string& ACompany = "") {
    return Token("UserFrontEnd", kUserPIN, AUser, APassword, AEntity, ACompany);
  }
  // Unlike Token, this leaves the token in FClient for the requests that follow. It returns void
  // because ASSERT_FALSE needs that; a failure there leaves this helper, not the calling test.
  void UseSystemToken() {
    FClient.CreateBearerToken("SystemFrontEnd", kSystemPIN, "", "", "", "");
    ASSERT_FALSE(FClient.BearerToken().empty());
  }

  // Compares the whole reply, spaces included. A refusal thus has to read the same whatever its
  // cause, so the text cannot tell a wrong password from an unknown user.
  static bool IsUnauthorized(const std::string& AReply) {
    return AReply == R"({"error": {"code": "401-Unauthorized", "message": "Unauthorized"}})";
  }

  static StandinProcess* FStandin;
  TKVRRestClient FClient;
};
StandinProcess* BackendStandinTest::FStandin = nullptr;

TEST_F(BackendStandinTest, SystemTokenOnlyForTheSystemPIN) {
  const std::string token = Token("SystemFrontEnd", kSystemPIN, "", "");
  // Decoding and verifying are separate steps: the claims can be read without the key, so the
  // signature is checked on its own below.
  const TKVRJWT jwt = TKVRJWT::Decode(token);
  EXPECT_EQ(jwt.Algorithm(), "HS256");
  EXPECT_EQ(jwt.VerifySignature(kTokenKey), TKVRJWTSignature::Valid);
  EXPECT_EQ(jwt.ClaimText("TokenType"), "SystemFrontEnd");
  EXPECT_FALSE(jwt.Expired(std::time(nullptr)));
  // A system token names no user, which is what later keeps it from changing a password.
  EXPECT_FALSE(jwt.HasClaim("User"));

  // Each PIN is good for its own token type only, hence the two crossed rows. The last row sends a
  // good PIN with an unknown type, so the type alone must cause the refusal.
  const std::pair<const char*, std::string> refused[] = {
      {"SystemFrontEnd", std::string(kSystemPIN) + "x"},
      {"SystemFrontEnd", ""},
      {"SystemFrontEnd", kUserPIN},
      {"UserFrontEnd", kSystemPIN},
      {"OtherFrontEnd", kSystemPIN},
  };
  for (const auto& [type, pin] : refused) {
    EXPECT_TRUE(IsUnauthorized(Token(type, pin, "", ""))) << type << " " << pin;
  }
  // A body that does not parse gets the same refusal as a wrong PIN, not an error of its own.
  EXPECT_TRUE(
      IsUnauthorized(FClient.Send(krmPost, "Auth/AuthTokens/TokenCreate", "not json", "value")));
}

TEST_F(BackendStandinTest, UserTokenCarriesTheUsersClaims) {
  const TKVRJWT juan = TKVRJWT::Decode(UserToken("juan", kJuanPassword));
  EXPECT_EQ(juan.VerifySignature(kTokenKey), TKVRJWTSignature::Valid);
  EXPECT_EQ(juan.ClaimText("TokenType"), "UserFrontEnd");
  EXPECT_EQ(juan.ClaimText("User"), "juan");
  EXPECT_EQ(juan.ClaimText("UserId"), "0k3m5n7p9q");
  EXPECT_EQ(juan.ClaimText("UserEmail"), "juan@example.mx");
  EXPECT_EQ(juan.ClaimText("UserName"), "Juan Pérez");
  EXPECT_EQ(juan.ClaimText("UserLanguage"), "sp");
  // Administrator rights depend on the company. With none chosen the claim is false; the same
  // account gets true for company le3ccccccc in the company test.
  EXPECT_FALSE(juan.ClaimBool("UserSuperUser"));
  EXPECT_FALSE(juan.ClaimBool("UserAdmin"));
  // Without a company choice these claims are absent altogether, not present with an empty text.
  EXPECT_FALSE(juan.HasClaim("EntityId"));
  EXPECT_FALSE(juan.HasClaim("CompanyId"));

  const TKVRJWT ana = TKVRJWT::Decode(UserToken("ana", "ana-pass"));
  EXPECT_TRUE(ana.ClaimBool("UserSuperUser"));
  EXPECT_EQ(ana.ClaimText("UserLanguage"), "en");
}

TEST_F(BackendStandinTest, UserTokenRefusedWithoutTheRightCredentials) {
  // The rows vary the good sign-in of juan, apart from the deactivated account, which sends its
  // own right password so that only its state can refuse it. The first row differs just in the
  // case of its first letter: passwords are compared by case, account names are not. The second
  // shows that blanks are not trimmed.
  struct Case {
    const char* why;
    std::string pin, user, password;
  } cases[] = {
      {"wrong password", kUserPIN, "juan", "secreto \"1\" \\ ok"},
      {"password with a trailing blank", kUserPIN, "juan", kJuanPassword + " "},
      {"empty password", kUserPIN, "juan", ""},
      {"unknown user", kUserPIN, "pedro", kJuanPassword},
      {"deactivated user, right password", kUserPIN, "baja", "baja-pass"},
      {"wrong master PIN", kSystemPIN, "juan", kJuanPassword},
      {"no master PIN", "", "juan", kJuanPassword},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsUnauthorized(Token("UserFrontEnd", c.pin, c.user, c.password))) << c.why;
  }
  // The account name is matched without regard to case; the claim is the stored name.
  EXPECT_EQ(TKVRJWT::Decode(UserToken("JUAN", kJuanPassword)).ClaimText("User"), "juan");
}

TEST_F(BackendStandinTest, CompanyTokenForAllowedCompaniesOnly) {
  // A company sign-in sends the credentials again together with both ids; it does not build on an
  // earlier user token.
  const TKVRJWT uno = TKVRJWT::Decode(UserToken("juan", kJuanPassword, "en1aaaaaaa", "le1aaaaaaa"));
  EXPECT_EQ(uno.VerifySignature(kTokenKey), TKVRJWTSignature::Valid);
  EXPECT_EQ(uno.ClaimText("EntityId"), "en1aaaaaaa");
  EXPECT_EQ(uno.ClaimText("EntityDatabase"), "ent_alpha");
  EXPECT_EQ(uno.ClaimText("CompanyId"), "le1aaaaaaa");
  // The accents and quotes of the stored name must survive the JSON of the claims.
  EXPECT_EQ(uno.ClaimText("CompanyName"), "Compañía \"Uno\"");
  EXPECT_EQ(uno.ClaimText("BusinessUnitId"), "bu1aaaaaaa");
  EXPECT_FALSE(uno.ClaimBool("UserAdmin"));  // his group of this company is no administrator group
  EXPECT_EQ(uno.ClaimText("User"), "juan");
  for (const char* id : {"UserId", "EntityId", "CompanyId", "BusinessUnitId"}) {
    EXPECT_TRUE(InIdAlphabet(uno.ClaimText(id))) << id;
  }

  const TKVRJWT tres =
      TKVRJWT::Decode(UserToken("juan", kJuanPassword, "en1aaaaaaa", "le3ccccccc"));
  // Same user, other company: here his group is an administrator group. The company also yields no
  // business unit, which gives an empty text and not a refusal.
  EXPECT_TRUE(tres.ClaimBool("UserAdmin"));
  EXPECT_EQ(tres.ClaimText("BusinessUnitId"), "");

  // Most rows keep good credentials and spoil the choice of tenant or company. Company le1aaaaaaa
  // recurs under several tenants to show that a company id opens nothing without a tenant granted
  // to the user. The last id must be refused like any other unknown one, its quotes being plain
  // data.
  struct Case {
    const char* why;
    std::string user, password, entity, company;
  } refused[] = {
      {"company of no group of his", "juan", kJuanPassword, "en1aaaaaaa", "le2bbbbbbb"},
      {"tenant switched off for the front end", "juan", kJuanPassword, "en2bbbbbbb", "le1aaaaaaa"},
      {"tenant database name leaving its folder", "juan", kJuanPassword, "en3ccccccc",
       "le1aaaaaaa"},
      {"tenant not granted to her", "ana", "ana-pass", "en2bbbbbbb", "le1aaaaaaa"},
      {"admin company, not in her groups", "ana", "ana-pass", "en1aaaaaaa", "le3ccccccc"},
      {"unknown tenant", "juan", kJuanPassword, "enxxxxxxxx", "le1aaaaaaa"},
      {"tenant without company", "juan", kJuanPassword, "en1aaaaaaa", ""},
      {"company without tenant", "juan", kJuanPassword, "", "le1aaaaaaa"},
      {"right company, wrong password", "juan", "nope", "en1aaaaaaa", "le1aaaaaaa"},
      {"quote in the id", "juan", kJuanPassword, "en1aaaaaaa", "le1aaaaaaa' OR '1'='1"},
  };
  for (const auto& c : refused) {
    EXPECT_TRUE(IsUnauthorized(UserToken(c.user, c.password, c.entity, c.company))) << c.why;
  }
}

TEST_F(BackendStandinTest, DemoAccountsOfTheSeedGetTheirConfiguredPasswords) {
  // The demo tenant and company as the seed data of the schema holds them.
  const TKVRJWT admin =
      TKVRJWT::Decode(UserToken("admin", "admin-demo-pass", "ent0000001", "cmp0000001"));
  EXPECT_EQ(admin.ClaimText("UserId"), "usr0000001");
  EXPECT_EQ(admin.ClaimText("EntityDatabase"), "ent_demo");
  EXPECT_EQ(admin.ClaimText("CompanyName"), "Empresa Demo SA de CV");
  EXPECT_TRUE(admin.ClaimBool("UserAdmin"));
  // No default unit on the company: the unit granted to his group.
  EXPECT_EQ(admin.ClaimText("BusinessUnitId"), "bun0000001");
  const TKVRJWT plain =
      TKVRJWT::Decode(UserToken("usuario", "usuario-demo-pass", "ent0000001", "cmp0000001"));
  // Same company as admin but another group: the administrator flag differs while the unit is the
  // same.
  EXPECT_FALSE(plain.ClaimBool("UserAdmin"));
  EXPECT_EQ(plain.ClaimText("BusinessUnitId"), "bun0000001");
  // "super" is a demo account without a configured password here: no token.
  EXPECT_TRUE(IsUnauthorized(UserToken("super", "")));
  // The empty password above is the telling case, since nothing configured would equal nothing
  // sent in a plain comparison. The password of another demo account does not help either.
  EXPECT_TRUE(IsUnauthorized(UserToken("super", "admin-demo-pass")));
}

TEST_F(BackendStandinTest, LogAndIPRecordsReachTheFiles) {
  const auto logFile = FStandin->LogDir() / "debug-log.jsonl";
  const auto ipFile = FStandin->LogDir() / "security-ip-log.jsonl";
  // Other tests may have written to the shared log, so the checks below work on the difference and
  // not on absolute counts.
  const std::size_t logBefore = ReadLines(logFile).size();

  // Without a token nothing is written.
  FClient.SetBearerToken("");
  const std::string body = KVRLogRecordBody("SarvikFrontEnd", "", "IWServerControllerBaseCreate",
                                            "Message", "Start \"quoted\"\r\nsecond line");
  EXPECT_TRUE(IsUnauthorized(FClient.Send(krmPost, "Services/ServiceDebug/Log", body, "")));
  // Three parts divided by dots, the outer shape of a token, are not enough to be let in.
  FClient.SetBearerToken("abc.def.ghi");
  EXPECT_TRUE(IsUnauthorized(FClient.Send(krmPost, "Services/ServiceDebug/Log", body, "")));
  EXPECT_EQ(ReadLines(logFile).size(), logBefore);

  UseSystemToken();
  // The same body as in the two refused calls; only the bearer token has changed. The reply is
  // ignored because the file is the proof.
  FClient.Send(krmPost, "Services/ServiceDebug/Log", body, "");
  const auto lines = ReadLines(logFile);
  // The notes contain a line break, yet the record must add exactly one line, so the break has to
  // be stored escaped. The assertion also guards back() below against an empty list.
  ASSERT_EQ(lines.size(), logBefore + 1);
  const json record = json::parse(lines.back());
  EXPECT_EQ(record["Device"], "SarvikFrontEnd");
  EXPECT_EQ(record["ThreadId"], "");
  // The key is spelled with one s here and with two in the IP record further down. Both spellings
  // are part of the file formats checked.
  EXPECT_EQ(record["ProcesId"], "IWServerControllerBaseCreate");
  EXPECT_EQ(record["LogType"], "Message");
  EXPECT_EQ(record["Notes"], "Start \"quoted\"\r\nsecond line");
  // The request body is not given this address; the service adds the one the connection came from,
  // here the same machine.
  EXPECT_EQ(record["Peer"], "127.0.0.1");

  const std::size_t ipBefore = ReadLines(ipFile).size();
  const std::pair<const char*, const char*> answers[] = {
      {"127.0.0.1", "Allow"}, {"10.9.9.9", "Block"}, {"10.7.7.7", "Delay"}, {"10.9.9.90", "Allow"}};
  for (const auto& [address, answer] : answers) {
    const std::string reply =
        FClient.Send(krmPost, "Services/ServiceSecurity/SecurityIPLog",
                     KVRIPLogBody(address, "SarvikFrontEnd", "",
                                  "IWServerControllerBaseBeforeNewSession", 0, ""),
                     "");
    EXPECT_NE(reply.find(answer), std::string::npos) << address << ": " << reply;
  }
  const auto ipLines = ReadLines(ipFile);
  ASSERT_EQ(ipLines.size(), ipBefore + 4);
  const json blocked = json::parse(ipLines[ipBefore + 1]);
  EXPECT_EQ(blocked["IP"], "10.9.9.9");
  EXPECT_EQ(blocked["LogType"], 0);
  EXPECT_EQ(blocked["ProcessId"], "IWServerControllerBaseBeforeNewSession");
  EXPECT_EQ(blocked["Answer"], "Block");
}

// One account goes through creation, recovery and change, and each stage needs the password state
// left by the one before, so the steps cannot be reordered. The account stays in the shared
// process afterwards.
TEST_F(BackendStandinTest, AccountCreationRecoveryAndPasswordChange) {
  UseSystemToken();
  // Only name and address vary between calls, so a refusal can come from nothing else.
  const auto create = [&](const std::string& AUser, const std::string& AEmail) {
    return FClient.Send(krmPost, "Services/ServiceLogin/LoginUserCreate",
                        KVRJSONObjectOfStrings({{"LanguageCode", "sp"},
                                                {"User", AUser},
                                                {"Password", "Nuevo\"Pass\\1"},
                                                {"FullName", "Pedro Páramo"},
                                                {"Email", AEmail}}),
                        "value");
  };
  // Must succeed first: the two conflicts below are clashes with this account, once by name and
  // once by address, both written in another case.
  EXPECT_EQ(create("pedro", "pedro@example.mx"), "Cuenta creada: pedro");
  EXPECT_NE(create("Pedro", "otro@example.mx").find("409-Conflict"), std::string::npos);
  EXPECT_NE(create("otro", "PEDRO@example.mx").find("409-Conflict"), std::string::npos);
  EXPECT_NE(create("sinmail", "no-es-correo").find("400-Bad Request"), std::string::npos);
  const TKVRJWT pedro = TKVRJWT::Decode(UserToken("pedro", "Nuevo\"Pass\\1"));
  EXPECT_EQ(pedro.ClaimText("UserName"), "Pedro Páramo");
  EXPECT_TRUE(InIdAlphabet(pedro.ClaimText("UserId")));

  // Recovery: an unknown address is named as such; a known one gets a new
  // password by mail, which works beside his own until he uses it.
  const auto recover = [&](const std::string& AEmail) {
    return FClient.Send(krmPost, "Services/ServiceLogin/LoginPasswordRecover",
                        KVRJSONObjectOfStrings({{"LanguageCode", "en"}, {"Email", AEmail}}),
                        "value");
  };
  EXPECT_EQ(recover("nadie@example.mx"), "Email no registrado");
  EXPECT_EQ(recover("pedro@example.mx"), "A new password was sent to your e-mail");
  ASSERT_EQ(FStandin->MailsTo("pedro@example.mx").size(), 1u);
  // front() is valid because the assertion above has found exactly one mail.
  const std::string recovered = MailedPassword(FStandin->MailsTo("pedro@example.mx").front());
  ASSERT_EQ(recovered.size(), 12u);
  // Asked again within the interval, however written: refused, nothing
  // replaced and nothing mailed.
  for (int i = 0; i < 15; ++i)
    EXPECT_NE(recover(i % 2 ? "PEDRO@example.mx" : "pedro@example.mx").find("429-Too Many Requests"),
              std::string::npos)
        << i;
  // Fifteen refused requests later there is still the single mail of the first one.
  EXPECT_EQ(FStandin->MailsTo("pedro@example.mx").size(), 1u);
  ASSERT_NO_THROW(TKVRJWT::Decode(UserToken("pedro", "Nuevo\"Pass\\1"))) << "his own still works";
  // This sign-in has an effect: using the mailed password makes it the account's own. The check
  // that the old password still works therefore has to come before it.
  const std::string pedroToken = UserToken("pedro", recovered);
  ASSERT_NO_THROW(TKVRJWT::Decode(pedroToken));
  // Used, the mailed one is his password (the company choice sends it
  // again), and the old one is gone.
  EXPECT_TRUE(IsUnauthorized(UserToken("pedro", "Nuevo\"Pass\\1")));
  ASSERT_NO_THROW(TKVRJWT::Decode(UserToken("pedro", recovered)));

  // Change: only with his own user token and his current password; the reply member is "Value".
  const auto change = [&](const std::string& AUser, const std::string& AOld) {
    return FClient.Send(krmPost, "Services/ServiceLogin/LoginChangePassword",
                        KVRJSONObjectOfStrings({{"LanguageCode", "sp"},
                                                {"User", AUser},
                                                {"OldPassword", AOld},
                                                {"NewPassword", " con blancos "}}),
                        "Value");
  };
  // FClient still carries the system token, because UserToken only returned its tokens. The old
  // password is right, so the token is the reason for the refusal.
  EXPECT_TRUE(IsUnauthorized(change("pedro", recovered)));  // a system token is not his
  FClient.SetBearerToken(pedroToken);
  // The current password of juan is right here; the user named in the token decides.
  EXPECT_TRUE(IsUnauthorized(change("juan", kJuanPassword)));  // nor may he change juan's
  // Only the code is looked for, so the message may differ from the uniform refusal. The failed
  // attempt changes nothing, as the next call succeeds with the same old password.
  EXPECT_NE(change("pedro", "wrong").find("401-Unauthorized"), std::string::npos);
  EXPECT_EQ(change("pedro", recovered), "Password cambiado");
  EXPECT_TRUE(IsUnauthorized(UserToken("pedro", recovered)));
  EXPECT_NO_THROW(TKVRJWT::Decode(UserToken("pedro", " con blancos ")));
}

TEST_F(BackendStandinTest, MailGoesToTheOutboxAndCFDIServicesNeedACompany) {
  UseSystemToken();
  // ToMultiple holds two addresses divided by a semicolon, and the subject holds a line break
  // followed by what looks like a header; both are checked in the written mail.
  const json request = {
      {"From", "facturas@example.mx"},
      {"ReplayTo", ""},
      {"ToMultiple", "cliente@example.mx; conta@example.mx"},
      {"CcMultiple", ""},
      {"BccMultiple", ""},
      {"Subject", "CFDI Factura: A-17\r\nBcc: intruso@example.mx"},
      {"Body", "Anexamos CFDI Factura\r\n\r\nEmisor: Uno"},
      {"FileAttachments", json::array({{{"FileName", "A-17.pdf"}, {"FileBase64", "JVBERi0xLjQK"}},
                                       {{"FileName", "A-17.xml"}, {"FileBase64", "PHhtbC8+"}}})}};
  const std::string reply =
      FClient.Send(krmPost, "Services/ServiceEmail/SendMail", request.dump(), "value");
  // The reply is "OK " followed by the file name in the outbox, so substr(3) gives the name. An
  // error text must stop the test here, or part of it would be used as a path.
  ASSERT_EQ(reply.substr(0, 3), "OK ");
  const std::string eml = ReadFile(FStandin->Outbox() / reply.substr(3));
  EXPECT_NE(eml.find("cliente@example.mx"), std::string::npos);
  EXPECT_NE(eml.find("conta@example.mx"), std::string::npos);
  EXPECT_NE(eml.find("A-17.pdf"), std::string::npos);
  EXPECT_NE(eml.find("A-17.xml"), std::string::npos);
  EXPECT_NE(eml.find("JVBERi0xLjQK"), std::string::npos);
  // The search includes the line break: the words may remain inside the subject, but must not
  // begin a line of their own.
  EXPECT_EQ(eml.find("\r\nBcc: intruso"), std::string::npos);  // no header smuggled in

  // A system token names no company whose register the services would use.
  for (const char* service :
       {"Services/ServiceCFDI/Cfdi33InsertToEInvoice", "Services/ServiceCFDI/Cfdi33Valida",
        "Services/ServiceCFDI/Cfdi32Valida"}) {
    // The token is accepted but does not suffice, hence 403 here and not the 401 of a missing
    // token.
    const std::string answer = FClient.Send(krmPost, service, "{}", "");
    EXPECT_NE(answer.find("403-Forbidden"), std::string::npos) << service;
    EXPECT_EQ(answer.substr(0, 2) == "OK", false);
  }
  EXPECT_NE(FClient.Send(krmPost, "Services/Nothing", "{}", "").find("404-Not Found"),
            std::string::npos);
}

// Past the interval a new recovery replaces the password the last one
// mailed; a mailed password unused for its time is refused, the account's
// own password never.
TEST_F(BackendStandinTest, ANewerRecoveryReplacesTheMailedPasswordWhichExpires) {
  // A stand-in of its own (its own store and settings) on the same databases.
  StandinProcess standin("[Security]\nRecoveryIntervalSeconds=0\nRecoveredPasswordSeconds=1\n",
                         (FStandin->Dir() / "db.ini").string());
  // FClient points at the shared process, whose recovery settings differ, so this test needs its
  // own client.
  TKVRRestClient client;
  client.SetHost(standin.Host());
  client.CreateBearerToken("SystemFrontEnd", kSystemPIN, "", "", "", "");
  ASSERT_FALSE(client.BearerToken().empty());
  const auto recover = [&] {
    return client.Send(krmPost, "Services/ServiceLogin/LoginPasswordRecover",
                       KVRJSONObjectOfStrings({{"LanguageCode", "sp"}, {"Email", "ana@example.mx"}}), "value");
  };
  // Uses a new client for each attempt, so the system token of the outer client stays in place.
  // Any reply without the word Unauthorized counts as signed in.
  const auto signsIn = [&](const std::string& APassword) {
    TKVRRestClient c;
    c.SetHost(standin.Host());
    return c.Send(krmPost, "Auth/AuthTokens/TokenCreate",
                  KVRTokenRequestBody("UserFrontEnd", kUserPIN, "ana", APassword, "", ""), "value")
               .find("Unauthorized") == std::string::npos;
  };
  // With an interval of 0 seconds the second request is accepted at once, where the previous
  // recovery test gets 429.
  ASSERT_EQ(recover(), "Se envio un nuevo password a su email");
  ASSERT_EQ(recover(), "Se envio un nuevo password a su email");
  const auto mails = standin.MailsTo("ana@example.mx");
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_NE(mails[1].find("su password anterior sigue vigente"), std::string::npos);
  const std::string first = MailedPassword(mails[0]), second = MailedPassword(mails[1]);
  // If both mails held the same password, the check that the first one is refused would prove
  // nothing about replacement.
  ASSERT_NE(first, second);
  EXPECT_FALSE(signsIn(first)) << "replaced by the second";
  EXPECT_TRUE(signsIn("ana-pass")) << "the demo account's own, first set by the recovery";
  // 2.1 seconds is well past the lifetime of 1 second set above. The second password is not tried
  // before this, since using it would make it the account's own and it would no longer expire.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_FALSE(signsIn(second)) << "its time is over";
  EXPECT_TRUE(signsIn("ana-pass"));
}

// Outside the fixture, with a process of its own, because the test ends by killing it.
TEST(KVRRenewSystemToken, TokenOnlyFromAGoodReply) {
  StandinProcess standin;
  const fs::path ini = standin.Dir() / "server.ini";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(ini) << "[SarvikFrontEnd]\nAPIRestServer_uriFull=" << standin.Host()
                     << "\nSystemMasterPIN=" << kSystemPIN << "\nUserMasterPIN=" << kUserPIN
                     << "\nShareAccessTokenKey=share-key-22-chars-ok\n";
  TKVRBackEndSettings settings = TKVRBackEndSettings::Read(ini.string());
  EXPECT_EQ(settings.APIRestServer_uriFull, standin.Host());
  EXPECT_EQ(settings.UserMasterPIN, kUserPIN);
  EXPECT_EQ(settings.ShareAccessTokenKey, "share-key-22-chars-ok");
  // A missing file gives empty settings and no exception.
  const TKVRBackEndSettings none =
      TKVRBackEndSettings::Read((standin.Dir() / "missing.ini").string());
  EXPECT_TRUE(none.SystemMasterPIN.empty() && none.APIRestServer_uriFull.empty());

  TKVRRestClient client;
  client.SetTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(2000));
  ASSERT_TRUE(KVRRenewSystemToken(client, settings));
  EXPECT_EQ(TKVRJWT::Decode(client.BearerToken()).ClaimText("TokenType"), "SystemFrontEnd");

  // A refused renewal after a good one leaves no token, not the error text.
  TKVRBackEndSettings wrong = settings;
  // The client holds a good token at this point, so the empty token below shows that a failed
  // renewal removes the earlier one.
  wrong.SystemMasterPIN += "x";
  EXPECT_FALSE(KVRRenewSystemToken(client, wrong));
  EXPECT_EQ(client.BearerToken(), "");
  EXPECT_TRUE(KVRRenewSystemToken(client, settings));

  // An empty address keeps the host: the renewal still reaches the back end.
  TKVRBackEndSettings sameHost = settings;
  sameHost.APIRestServer_uriFull.clear();
  EXPECT_TRUE(KVRRenewSystemToken(client, sameHost));

  // A back end that is down: no token, no exception.
  standin.Kill();
  // The transport error that CreateBearerToken throws when the back end is down must end here as
  // false, with the token cleared again.
  EXPECT_FALSE(KVRRenewSystemToken(client, settings));
  EXPECT_EQ(client.BearerToken(), "");
}

TEST(BackendStandinDown, GivesATransportError) {
  StandinProcess standin;
  TKVRRestClient client;
  client.SetHost(standin.Host());
  client.SetTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(1000));
  client.CreateBearerToken("SystemFrontEnd", kSystemPIN, "", "", "", "");
  // A token before the kill proves that host and PIN are right, so the exceptions below come from
  // the process being gone.
  EXPECT_FALSE(client.BearerToken().empty());
  standin.Kill();
  // A refusal comes back as text, but an unreachable back end as an exception, so callers can tell
  // the two apart.
  EXPECT_THROW(client.CreateBearerToken("SystemFrontEnd", kSystemPIN, "", "", "", ""),
               EKVRRestTransportError);
  EXPECT_THROW(client.Send(krmPost, "Services/ServiceDebug/Log", "{}", ""), EKVRRestTransportError);
}

}  // namespace
}  // namespace kvr
