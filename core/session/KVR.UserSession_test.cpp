/*
 * Tests the session in two groups. The plain tests need no database: they feed signed tokens and
 * INI texts to a session and read back its identity, parameters and bearer token. The
 * UserSessionDB tests create a global and a tenant database with demo data, connect the session to
 * them and check what the company login and the loading of parameter texts read from there.
 */
#include "core/session/KVR.UserSession.h"

#include <gtest/gtest.h>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.Rest.h"
#include "core/data/KVR.Schema.h"
#include "core/session/KVR.ServerController.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

// Takes the claims as raw JSON, so that a case can give a claim any text, including one the
// session must refuse.
std::string Token(const std::string& claims) { return KVRJWTSignHS256(claims, "k"); }

TEST(SetJWTToken, TakesClaimsAndRefusesMalformedOrUnsafeTokens) {
  TKVRUserSession s;
  const std::string good = Token(
      "{\"User\":\"ana\",\"UserId\":\"usr0000002\",\"UserEmail\":\"a@x.mx\",\"UserName\":\"Ana\",\"UserLanguage\":\"sp\","
      "\"UserAdmin\":true,\"UserSuperUser\":false,\"EntityId\":\"ent0000001\",\"EntityDatabase\":\"kvr_demo\","
      "\"CompanyId\":\"cmp0000001\",\"CompanyName\":\"Demo\",\"BusinessUnitId\":\"bun0000001\"}");
  ASSERT_TRUE(s.SetJWTToken(good));
  EXPECT_EQ(s.User(), "ana");
  EXPECT_EQ(s.UserEmail(), "a@x.mx");
  EXPECT_TRUE(s.IsAdministrator());
  EXPECT_FALSE(s.IsSuperUser());
  EXPECT_EQ(s.EntityDatabase(), "kvr_demo");
  EXPECT_EQ(s.CompanyName(), "Demo");
  EXPECT_EQ(s.RestClient().BearerToken(), good);
  // A later token without the claim does not inherit it.
  ASSERT_TRUE(s.SetJWTToken(Token("{\"User\":\"luis\"}")));
  EXPECT_FALSE(s.IsAdministrator());
  EXPECT_EQ(s.CompanyId(), "");
  // This is the token with the single claim; the check at the end shows that a sparse token is
  // stored as well.
  const std::string kept = s.RestClient().BearerToken();
  // The first four texts cannot be read as tokens. The other six are well-formed tokens, each with
  // one claim that fails its shape check: "usr00000021", for example, has 11 characters where 10
  // are allowed, and "cmpw000001" contains a "w".
  struct Case {
    const char* what;
    std::string token;
  } bad[] = {{"empty", ""},
             {"not a token", "abc"},
             {"two parts", "a.b"},
             {"payload not JSON", "eyJhbGciOiJIUzI1NiJ9.bm90LWpzb24.c2ln"},
             {"database name with SQL", Token("{\"EntityDatabase\":\"x; DROP DATABASE y\"}")},
             {"database name with a dash", Token("{\"EntityDatabase\":\"kvr-demo\"}")},
             {"id too long", Token("{\"UserId\":\"usr00000021\"}")},
             {"id outside the alphabet", Token("{\"CompanyId\":\"cmpw000001\"}")},
             {"id with a quote", Token("{\"EntityId\":\"e'1\"}")},
             {"id in capitals", Token("{\"BusinessUnitId\":\"BUN0000001\"}")}};
  for (const auto& cs : bad) {
    // Signing in anew before each case gives the refused token an identity to clear and a known
    // bearer token to leave alone; otherwise the checks below would pass on what the case before
    // left.
    ASSERT_TRUE(s.SetJWTToken(good));
    EXPECT_THROW(s.SetJWTToken(cs.token), std::runtime_error) << cs.what;
    EXPECT_EQ(s.User(), "") << cs.what;
    EXPECT_EQ(s.EntityDatabase(), "") << cs.what;
    EXPECT_FALSE(s.IsAdministrator()) << cs.what;
    EXPECT_EQ(s.RestClient().BearerToken(), good) << cs.what << ": the token stays";
  }
  EXPECT_NE(kept, "");
}

TEST(UserSessionParameters, ReadLowerCasedOrAsIs) {
  TKVRUserSession s;
  s.ParametersEntitySet("[General]\r\nMode=TRUE\r\nName=Demo SA\r\n");
  s.ParametersDatabaseSet("[Mail]\r\nHost=smtp.x\r\nPort=587\r\n");
  EXPECT_EQ(s.ParametersEntityRead("General", "Missing", "ON"), "on");
  EXPECT_EQ(s.ParametersEntityReadAsIs("General", "Missing", "ON"), "ON");
  // Section and key are written here in another case than in the text, so this also covers the
  // lookup ignoring case.
  EXPECT_EQ(s.ParametersEntityRead("general", "mode", ""), "true");
  EXPECT_EQ(s.ParametersEntityReadAsIs("General", "Name", ""), "Demo SA");
  // No global text was loaded, so the default comes back, lower-cased like a stored value.
  EXPECT_EQ(s.ParametersGlobalRead("General", "Mode", "Off"), "off");
  EXPECT_EQ(s.ParametersDatabaseReadSectionValues("Mail"), "Host=smtp.x\r\nPort=587\r\n");
  EXPECT_EQ(s.EntityFilesDirectoryPath(), "") << "no server controller";
  TKVRServerController server(7);
  server.FilesDirectory = "/data/files";
  // The session only borrows the controller; the test owns it.
  s.KVRServerController = &server;
  s.SetJWTToken(Token("{\"EntityId\":\"ent0000001\"}"));
  EXPECT_EQ(s.EntityFilesDirectoryPath(), "/data/filesent0000001/");
  EXPECT_EQ(s.NewId10().size(), 10u);
}

// Gives each test fresh databases and a session connected to them. The session has its own
// connection, apart from db_, which prepares the data.
class UserSessionDB : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // looked at here before databases are created.
    if (IsSkipped() || HasFatalFailure()) return;
    // KVR_SOURCE_DIR has to be set to the source tree, whose db folder holds the schemas and the
    // demo data.
    std::string schema = std::string(std::getenv("KVR_SOURCE_DIR")) + "/db";
    global = NewDatabase("kvrg");
    entity = NewDatabase("kvre");
    ApplySchema(db_, TKVRSchemaKind::Global, global, schema);
    ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema);
    LoadDemoData(db_, global, entity, schema);
    // Gives the demo company the [General] section that both tests look for.
    db_.DBConnection()->Execute("UPDATE " + entity + ".legal_entities SET Config_File=? WHERE Id=?",
                                {TKVRValue::Text("[General]\r\nMode=on\r\n"), TKVRValue::Text("cmp0000001")});
    s.KVRDatabase().DBConnectionProperties = props_;
    s.KVRDatabase().DBConnectionProperties.GlobalDatabase = global;
    ASSERT_TRUE(s.KVRDatabase().DBConnect());
    s.KVRDatabase().SetGlobaldatabase(global);
  }
  std::string global, entity;
  TKVRUserSession s;
};

TEST_F(UserSessionDB, LoadsCompanyAndTenantTexts) {
  s.SetJWTToken(Token("{\"UserId\":\"usr0000001\",\"EntityId\":\"ent0000001\",\"EntityDatabase\":\"" + entity +
                      "\",\"CompanyId\":\"cmp0000001\"}"));
  // A section the database text does not have, to show that loading replaces the old text rather
  // than merging into it.
  s.ParametersEntitySet("[Old]\r\nx=1\r\n");
  s.LoadDatabaseAndEntityConfigs();
  EXPECT_TRUE(s.ParametersEntity().SectionExists("General"));
  EXPECT_FALSE(s.ParametersEntity().SectionExists("Old"));
  // No such company exists. The new id reaches the query without a further login, as the
  // parameters are copied for each statement.
  s.SetCompanyId("cmp9999999");
  s.LoadDatabaseAndEntityConfigs();
  EXPECT_TRUE(s.ParametersEntity().Empty()) << "a company without its row empties the text";
}

TEST_F(UserSessionDB, LoginEntitySetsTheAdministratorFromTheCompanysGroups) {
  s.SetJWTToken(Token("{\"UserId\":\"usr0000001\"}"));
  ASSERT_TRUE(s.LoginEntity(entity, "cmp0000001", "Empresa Demo", "ent0000001"));
  EXPECT_TRUE(s.IsAdministrator());
  EXPECT_TRUE(s.ParametersEntity().SectionExists("General"));
  // A new token replaces the whole identity and with it the administrator flag the first login
  // raised. The second user has no administrator group for this company, so the flag stays down.
  s.SetJWTToken(Token("{\"UserId\":\"usr0000002\"}"));
  ASSERT_TRUE(s.LoginEntity(entity, "cmp0000001", "Empresa Demo", "ent0000001"));
  EXPECT_FALSE(s.IsAdministrator());
  EXPECT_THROW(s.LoginEntity("x`; DROP", "cmp0000001", "", "ent0000001"), std::runtime_error);
  // Unlike the name above, this one has a valid shape and passes the check; the login fails at the
  // first query on the missing database, whose status is thrown.
  EXPECT_THROW(s.LoginEntity("nodb_here", "cmp0000001", "", "ent0000001"), std::runtime_error);
}

}  // namespace
}  // namespace kvr
