/*
 * Creates one global and one company database per test binary, empties them for every new kit, and
 * signs sessions in with tokens it builds itself. A process-wide holder owns the databases, while
 * each kit has a bare session of its own through which user rows, rights and the tests' SQL are
 * run. Sessions attached to an application enter a locked set, through which a later sign-in or
 * release of connections reaches them. Without the databases a kit is built but has no session of
 * its own, so a test asks Skip before it touches rows.
 */
#include "tests/kit/FormsTestKit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.DBPool.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.JWT.h"
#include "core/data/KVR.Schema.h"
#include "core/web/AppForm.h"
#include "tests/DBTestBackend.h"

namespace kvr::testkit {

namespace {

// The two databases of the test binary, made at first use with the schema
// of db/ and dropped when the program ends.
class TKitDatabases {
 public:
  // Built on the first call, under the language's lock for local statics. If the constructor
  // throws, the static stays unbuilt and the next call tries again.
  static TKitDatabases& Shared() {
    static TKitDatabases d;
    return d;
  }
  bool Ready() const { return FReady; }
  const std::string& Why() const { return FWhy; }
  const TKVRDBConnectionProperties& Connection() const { return FConnection; }
  const std::string& Global() const { return FGlobal; }
  const std::string& Entity() const { return FEntity; }

  // Every table of both databases but the schema's version table loses its
  // rows, so a test starts from the bare schema whatever ran before it.
  void Empty() {
    // The macro goes into the DELETE and the real name into the table listing; Params carries both
    // names for the statements.
    for (const auto& [macro, name] :
         {std::pair{"*globaldatabase*", FGlobal}, std::pair{"*database*", FEntity}})
      for (const auto& table : Tables(name)) {
        if (table == "schema_version") continue;
        TKVRQuery q("kit");
        const std::string status = FDb.ExecuteQueryParams(
            &q, "DELETE FROM " + std::string(macro) + ".[" + table + "]", Params());
        if (status != "OK") throw std::runtime_error(status);
      }
  }

 private:
  // Two kinds of failure are kept apart: no usable connection properties leaves Ready false, so
  // tests can skip, while a database that then does not answer throws.
  TKitDatabases() {
    if (!testing::TestConnectionProperties(FConnection, FDir, FWhy)) return;
    FMySQL = FConnection.ProviderName == TKVRDBProviderName::KVRMySQL;
    // A MySQL server can be shared by several runs, so the names are made unique there; the SQLite
    // ones can be fixed because their folder is private to the binary.
    FGlobal = FMySQL ? testing::UniqueDatabaseName("kvrkitg") : "kitglobal";
    FEntity = FMySQL ? testing::UniqueDatabaseName("kvrkite") : "kitentity";
    FConnection.GlobalDatabase = FGlobal;
    FDb.DBConnectionProperties = FConnection;
    if (!FDb.DBConnect()) throw std::runtime_error("the kit's test database does not answer");
    ApplySchema(FDb, TKVRSchemaKind::Global, FGlobal, DefaultSchemaDirectory());
    ApplySchema(FDb, TKVRSchemaKind::Entity, FEntity, DefaultSchemaDirectory());
    // Set last, so Ready holds only once both schemas are applied.
    FReady = true;
  }
  ~TKitDatabases() {
    if (!FReady || !FMySQL) return;
    // An exception leaving a destructor would end the program, so a failed drop is swallowed here.
    try {
      for (const auto& name : {FGlobal, FEntity})
        FDb.DBConnection()->Execute("DROP DATABASE IF EXISTS `" + name + "`", {});
    } catch (const std::exception&) {
      // The server may be gone already at the end of the run.
    }
  }
  TKVRUserSesionParams Params() const {
    TKVRUserSesionParams p;
    p.GlobalDatabase = FGlobal;
    p.EntityDatabase = FEntity;
    return p;
  }
  // Answers the table names as a finished list, so the listing is read to its end before Empty
  // deletes anything. MySQL takes the database as a quoted value, SQLite as part of the table's
  // name; sqlite_master also lists indexes and views, hence the filter on type.
  std::vector<std::string> Tables(const std::string& database) {
    TKVRQuery q("kit");
    const std::string sql = FMySQL ? "SELECT [TABLE_NAME] AS [Name] FROM "
                                     "[information_schema].[TABLES] WHERE [TABLE_SCHEMA]='" +
                                         SQLQuoteValue(database) + "'"
                                   : "SELECT [name] AS [Name] FROM [" + database +
                                         "].[sqlite_master] WHERE [type]='table'";
    const std::string status = FDb.OpenDatasetParams(&q, sql, "", "", "kit", Params());
    if (status != "OK") throw std::runtime_error(status);
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("Name").AsString());
    return out;
  }

  // Declared before FDb and so destroyed after it: the database object goes before the folder its
  // files may lie in.
  testing::TempDir FDir;
  TKVRDBConnectionProperties FConnection;
  TKVRDatabase0 FDb;
  std::string FGlobal, FEntity, FWhy;
  bool FMySQL = false, FReady = false;
};

// Quotes a claim's text for the token: a"b comes out as "a\"b". Only quotes and backslashes are
// escaped, so the text must hold no control characters.
std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Connects first, then gives the session its token and the global database's name. It throws when
// either step is refused, so a session that returns from here is connected and signed in.
void ConnectAs(TKVRUserSession& s, const TKitDatabases& dbs, const TKitUser& user) {
  s.KVRDatabase().DBConnectionProperties = dbs.Connection();
  if (!s.KVRDatabase().DBConnect())
    throw std::runtime_error("the kit's test database does not answer");
  s.KVRDatabase().SetGlobaldatabase(dbs.Global());
  if (!s.SetJWTToken(TFormsTestKit::Token(user, dbs.Entity())))
    throw std::runtime_error("token refused");
  s.SetGlobalDatabase(dbs.Global());
}

}  // namespace

// A session of the kit's: the program's session data, known to the kit
// while it lives so that a new sign-in reaches it.
class TFormsTestKit::TKitUserSession : public TIWUserSession {
 public:
  TKitUserSession(web::TIWApplication& app, TFormsTestKit& kit, TKVRSessionServices& services)
      : TIWUserSession(app, kit.Server, &services), FLive(kit.FLive) {
    std::lock_guard<std::mutex> g(FLive->Lock);
    FLive->Sessions.insert(this);
  }
  // Runs before the base class is torn down, and waits for the lock, so a loop over the set never
  // meets a half-destroyed session.
  ~TKitUserSession() override {
    std::lock_guard<std::mutex> g(FLive->Lock);
    FLive->Sessions.erase(this);
  }

 private:
  std::shared_ptr<TLive> FLive;
};

TFormsTestKit::TFormsTestKit(TKitUser user) : FUser(std::move(user)) {
  Settings.BindAddress = "127.0.0.1";
  Settings.Port = 0;
  Settings.SSLPort = 0;
  // One temporary folder for the web layer and the forms, as server.ini's
  // TempDir is for the program.
  Server.TempDirectory = FTemp.Dir() + "temp/";
  Settings.TempDirectory = Server.TempDirectory;
  std::filesystem::create_directories(Server.TempDirectory);
  auto& dbs = TKitDatabases::Shared();
  // FSession stays null from here on, and Session, Exec and Rows would dereference it.
  if (!dbs.Ready()) return;
  // Must come before SignIn, whose row in the global users table would otherwise be deleted again.
  dbs.Empty();
  FSession = std::make_unique<TKVRUserSession>();
  FSession->KVRServerController = &Server;
  ConnectAs(*FSession, dbs, FUser);
  SignIn(FUser);
}

TFormsTestKit::~TFormsTestKit() {
  // Forms of the kit's bare session go before the sessions' objects.
  FApp.reset();
  Stop();
}

bool TFormsTestKit::Skip() const {
  // With the variable set the test is marked failed, yet the answer is still true, so the caller
  // leaves the test either way.
  if (TKitDatabases::Shared().Ready()) return false;
  if (testing::EnvOr("KVR_REQUIRE_MARIADB") == "1") ADD_FAILURE() << Why();
  return true;
}

const std::string& TFormsTestKit::Why() const { return TKitDatabases::Shared().Why(); }
const std::string& TFormsTestKit::GlobalDatabase() const {
  return TKitDatabases::Shared().Global();
}
const std::string& TFormsTestKit::EntityDatabase() const {
  return TKitDatabases::Shared().Entity();
}

// Replaces the file at the path. It names the global database alone; the company's database is
// known to the kit's sessions from the token's EntityDatabase claim.
void TFormsTestKit::WriteDbIni(const std::string& path) const {
  const TKVRDBConnectionProperties& c = TKitDatabases::Shared().Connection();
  std::ofstream out(path, std::ios::trunc);
  out << "[DatabaseConnection]\nProvider="
      << (c.ProviderName == TKVRDBProviderName::KVRMySQL ? "MYSQL" : "SQLLITE")
      << "\nServer=" << c.Server << "\nPort=" << c.Port << "\nUser=" << c.UserName
      << "\nPassword=" << c.Password << "\n[GlobalDatabase]\nDatabase=" << GlobalDatabase() << "\n";
}

// Entity, business unit and language are the same for every kit user; account, id, name, company
// and the two flags vary. The flags are written bare, as JSON booleans, while the other claims are
// quoted texts.
std::string TFormsTestKit::Token(const TKitUser& u, const std::string& entityDatabase) {
  return KVRJWTSignHS256(
      "{\"User\":" + JsonText(u.Account) + ",\"UserId\":" + JsonText(u.Id) + ",\"UserName\":" +
          JsonText(u.Name) + ",\"EntityId\":\"e1\",\"EntityDatabase\":" + JsonText(entityDatabase) +
          ",\"CompanyId\":" + JsonText(u.Company) + ",\"CompanyName\":" + JsonText(u.CompanyName) +
          ",\"BusinessUnitId\":\"b1\",\"UserLanguage\":\"sp\",\"UserAdmin\":" +
          (u.Administrator ? "true" : "false") +
          ",\"UserSuperUser\":" + (u.SuperUser ? "true" : "false") + "}",
      "kit");
}

void TFormsTestKit::SignIn(const TKitUser& user) {
  // Kept even without databases. Sessions attached later are signed in from this copy.
  FUser = user;
  if (!FSession) return;
  const std::string token = Token(FUser, EntityDatabase());
  // The kit's own session tries the token first, so a refused one throws before any open session
  // is changed.
  if (!FSession->SetJWTToken(token)) throw std::runtime_error("token refused");
  FSession->SetGlobalDatabase(GlobalDatabase());
  {
    std::lock_guard<std::mutex> g(FLive->Lock);
    for (auto* s : FLive->Sessions) {
      s->KVRUserSession().SetJWTToken(token);
      s->KVRUserSession().SetGlobalDatabase(GlobalDatabase());
    }
  }
  const std::string id = "'" + SQLQuoteValue(FUser.Id) + "'";
  // Deleting first lets the same user sign in repeatedly with a changed name or account. Rows of
  // users signed in earlier stay: after u1 and then u2 the table holds both.
  Exec("DELETE FROM *globaldatabase*.[users] WHERE [Id]=" + id);
  Exec(
      "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated]) "
      "VALUES (" +
      id + ",'" + SQLQuoteValue(FUser.Account) + "','" + SQLQuoteValue(FUser.Name) + "','" +
      SQLQuoteValue(FUser.Account) + "@example.mx',1)");
}

// User u1 gets kgu1 for letters and kau1 for administration, so the two kinds never overwrite each
// other. Two characters plus at most eight keep within ten: user000012 gives kguser0000. Ids that
// agree in their first eight characters would share a group.
std::string TFormsTestKit::GroupOf(const std::string& userId, bool administrators) const {
  // Ids of at most ten characters, as every key of the schema.
  return std::string(administrators ? "ka" : "kg") + userId.substr(0, 8);
}

void TFormsTestKit::Letters(const std::string& form, const std::string& letters,
                            const std::string& userId) {
  const std::string user = userId.empty() ? FUser.Id : userId;
  const std::string group = GroupOf(user, false);
  const std::string q = "'" + SQLQuoteValue(group) + "'";
  // The group and its membership are made once per user, on the first form given letters; later
  // calls only add or replace form rows.
  if (Rows("SELECT [Id] FROM *database*.[security_groups] WHERE [Id]=" + q).empty()) {
    Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES (" +
         q + "," + q + ",0)");
    Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES (" + q +
         "," + q + ",'" + SQLQuoteValue(user) + "')");
  }
  // The form's earlier row goes first, so the last call decides: "AEI" followed by "A" leaves "A",
  // not a union.
  Exec("DELETE FROM *database*.[security_group_forms] WHERE [Group_Id]=" + q + " AND [Form]='" +
       SQLQuoteValue(form) + "'");
  Exec(
      "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
      "('" +
      SQLQuoteValue(Session().NewId10()) + "'," + q + ",'" + SQLQuoteValue(form) + "','" +
      SQLQuoteValue(letters) + "')");
}

void TFormsTestKit::CompanyAdministrator(bool on, const std::string& userId) {
  const std::string user = userId.empty() ? FUser.Id : userId;
  const std::string q = "'" + SQLQuoteValue(GroupOf(user, true)) + "'";
  // The three rows share the group's id and are removed in both cases, so switching on twice
  // creates no duplicates and switching off without a group does nothing. Groups made by Letters
  // are untouched.
  Exec("DELETE FROM *database*.[security_groups] WHERE [Id]=" + q);
  Exec("DELETE FROM *database*.[security_user_groups] WHERE [Id]=" + q);
  Exec("DELETE FROM *database*.[security_group_legal_entities] WHERE [Id]=" + q);
  if (!on) return;
  Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES (" + q +
       "," + q + ",1)");
  Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES (" + q +
       "," + q + ",'" + SQLQuoteValue(user) + "')");
  // The company is that of the signed-in user even when userId names another: signed in for c1, a
  // call for u2 makes u2 administrator in c1.
  Exec(
      "INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) "
      "VALUES (" +
      q + "," + q + ",'" + SQLQuoteValue(FUser.Company) + "')");
}

void TFormsTestKit::Exec(const std::string& sql) {
  TKVRQuery q("kit");
  const std::string status = Session().ExecuteQuery(&q, sql);
  if (status != "OK") throw std::runtime_error(status);
}

// The failure is armed on the connection, not on a statement, so FailurePending and ClearFailure
// must be given the same session to find it.
void TFormsTestKit::FailNthWrite(TKVRUserSession& session, int nth, const std::string& message) {
  session.KVRDatabase().DBConnection()->FailStatement({nth, kKVRWriteStatements, message});
}

bool TFormsTestKit::FailurePending(TKVRUserSession& session) {
  return session.KVRDatabase().DBConnection()->FailurePending();
}

void TFormsTestKit::ClearFailure(TKVRUserSession& session) {
  session.KVRDatabase().DBConnection()->ClearFailure();
}

void TFormsTestKit::ReleaseConnections() {
  // Sessions give back their connections before the pools are closed; in the other order the ones
  // just returned would stay open as idle.
  if (FSession) FSession->RequestEnded();
  {
    std::lock_guard<std::mutex> g(FLive->Lock);
    for (auto* s : FLive->Sessions) s->RequestEnded();
  }
  TKVRDBPool::CloseIdleAll();
}

std::vector<std::string> TFormsTestKit::Rows(const std::string& sql) {
  TKVRQuery q("kit");
  const std::string status = Session().OpenDataset(&q, sql, "", "", "kit");
  if (status != "OK") throw std::runtime_error(status);
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) {
    std::string r;
    // Values are joined as they are, without escaping: "10" and an empty text give "10|". A query
    // without rows gives an empty vector.
    for (int i = 0; i < q.FieldCount(); ++i) r += (i ? "|" : "") + q.Field(i).AsString();
    out.push_back(r);
  }
  return out;
}

web::TIWApplication& TFormsTestKit::App() {
  // Made on first use and then reused. No driver starts this session, so the handler for new
  // sessions is called by hand to give it its data.
  if (!FApp) {
    FApp = std::make_unique<web::TIWApplication>(*this, "t1", "127.0.0.1");
    IWServerControllerBaseNewSession(*FApp);
  }
  return *FApp;
}

void TFormsTestKit::IWServerControllerBaseNewSession(web::TIWApplication& app) {
  AttachSession(app, *this);
}

void TFormsTestKit::AttachSession(web::TIWApplication& app, TKVRSessionServices& services) {
  // The application receives the data only after sign-in. If ConnectAs throws, the pointer frees
  // the session, whose destructor takes it out of the set.
  auto data = std::make_unique<TKitUserSession>(app, *this, services);
  // Without the databases the session stays unconnected; the test skips.
  if (TKitDatabases::Shared().Ready())
    ConnectAs(data->KVRUserSession(), TKitDatabases::Shared(), FUser);
  app.SetData(std::move(data));
}

// Without MainForm there is no form to start with. The push needs the session's data, so
// AttachSession must have run for this application.
web::TIWAppForm* TFormsTestKit::IWServerControllerBaseGetMainForm(web::TIWApplication& app) {
  if (!MainForm) return nullptr;
  web::TIWAppForm& f = MainForm(app);
  Data(app).GKVRIWFormsManager.Push(f);
  return &f;
}

void TFormsTestKit::LogFatalError(web::TIWApplication&, const std::string& text) {
  LoggedFatalErrors.push_back(text);
}

}  // namespace kvr::testkit
