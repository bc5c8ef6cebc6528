// An entity database with a test table, a lookup table and the change log,
// and a user session over it, for the engine and bare-form tests: on SQLite,
// or on the test MariaDB server when KVR_TEST_PROVIDER=MYSQL.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "tests/DBTestBackend.h"
#include "tests/TempDir.h"

namespace kvr::testing {

// Selects by one fixed Id, so the change-log dataset gets the columns of log_updates and no rows
// unless a record with that Id exists.
inline const char* kLogSQL =
    "SELECT * FROM *database*.[log_updates] WHERE [Company]='*company*' AND [Id]='xyz123'";

// Builds one signed-in session over a fresh entity database for each object. A test calls Skip
// first and leaves when it returns true, since nothing past the connection step was set up then.
class EngineDB {
 public:
  EngineDB() {
    auto& db = session.KVRDatabase();
    // Leaving here keeps ok false: there is no entity, no login and no change log, and Skip tells
    // the test so.
    if (!TestConnectionProperties(db.DBConnectionProperties, dir, why)) return;
    // Properties were found but the connection failed: this counts as an error, not as a reason to
    // skip.
    if (!db.DBConnect()) throw std::runtime_error("no database connection");
    ok = true;
    session.KVRServerController = &server;
    // Both names are made here but only ent1 gets a database. A test that needs the second one
    // calls CreateEntity(ent2) itself.
    ent1 = UniqueDatabaseName("kvrent1");
    ent2 = UniqueDatabaseName("kvrent2");
    CreateEntity(ent1);
    Login(ent1, "c1");
    log.SQL = kLogSQL;
    session.LogChangesDataset = &log;
  }
  // Drops the recorded databases on the MariaDB server only. With ok false there was no connection
  // to create them on, so there is nothing to drop.
  ~EngineDB() {
    if (!TestOnMySQL() || !ok) return;
    for (auto& name : created)
      session.KVRDatabase().DBConnection()->Execute("DROP DATABASE IF EXISTS `" + name + "`", {});
  }
  // Skips the test when the MariaDB run has no server.
  bool Skip() const {
    if (ok) return false;
    // A run that requires the server turns the skip into a failure, yet still returns true so that
    // the test does not go on with an unconnected session.
    if (EnvOr("KVR_REQUIRE_MARIADB") == "1") ADD_FAILURE() << why;
    return true;
  }
  // Creates a database with the three test tables. The statements name *database*, the session's
  // current entity, so the session is signed in to the new one first and put back afterwards.
  void CreateEntity(const std::string& name) {
    session.KVRDatabase().DBConnection()->Driver()->CreateDatabase(name);
    // Recorded before the tables are made, so the destructor drops the database even when a CREATE
    // TABLE fails.
    created.push_back(name);
    const std::string savedDb = session.EntityDatabase(), savedCompany = session.CompanyId();
    Login(name, "c1");
    Exec(
        "CREATE TABLE *database*.[items_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(20), "
        "[Description] "
        "VARCHAR(200), [Status] INT, [Price] DOUBLE, [Type_Code] VARCHAR(10), [Group_Id] "
        "VARCHAR(10), "
        "[Group2_Id] VARCHAR(10), [Pass] VARCHAR(50), [Company] VARCHAR(10), PRIMARY KEY ([Id]))");
    Exec(
        "CREATE TABLE *database*.[groups_test] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(10), "
        "[Description] VARCHAR(100), "
        "[Rate] DOUBLE, PRIMARY KEY ([Id]))");
    Exec(
        "CREATE TABLE *database*.[log_updates] ([Id] VARCHAR(10) NOT NULL, [Company] VARCHAR(10), "
        "[User_Id] "
        "VARCHAR(10), [Form] VARCHAR(100), [Record] VARCHAR(10), [Field_Name] VARCHAR(100), "
        "[Old_Value] TEXT, "
        "[New_Value] TEXT, [DateTime] DATETIME, [Action_Type] VARCHAR(10), PRIMARY KEY ([Id]))");
    // Without an earlier login the session stays in the new database. Otherwise database and
    // company come back, but the user is again the default "ana" (u1), so a test with another user
    // signs in again after this call.
    if (!savedDb.empty()) Login(savedDb, savedCompany);
  }
  // Signs the session in to a company of a tenant database, as the company
  // choice does with the back end's token; as "ana" (u1) unless told.
  void Login(const std::string& database, const std::string& company, const std::string& user = "ana",
             const std::string& userId = "u1") {
    // The arguments go into the JSON text as they are, so they must hold no quotes or backslashes.
    token = KVRJWTSignHS256(
        "{\"User\":\"" + user + "\",\"UserId\":\"" + userId +
            "\",\"EntityId\":\"e1\",\"EntityDatabase\":\"" + database +
            "\",\"CompanyId\":\"" + company +
            "\",\"BusinessUnitId\":\"b1\",\"UserLanguage\":\"sp\"}",
        "k");
    if (!session.SetJWTToken(token)) throw std::runtime_error("token refused");
  }
  void Exec(const std::string& sql) {
    TKVRQuery q("exec");
    // A failed ASSERT ends this method only; the caller carries on with its next statement.
    ASSERT_EQ(session.ExecuteQuery(&q, sql), "OK") << sql;
  }
  // Rows of a statement as "a|b|c" texts.
  std::vector<std::string> Rows(const std::string& sql) {
    TKVRQuery q("rows");
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed open the result is an empty list.
    EXPECT_EQ(session.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    std::vector<std::string> out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string r;
      for (int i = 0; i < q.FieldCount(); ++i) r += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(r);
    }
    return out;
  }
  // Without a name it reads the session's current entity; with one it reads that database
  // directly, leaving the login alone. Rows come sorted by action and field, so expected lists do
  // not depend on time or Id.
  std::vector<std::string> Log(const std::string& name = "") {
    const std::string db = name.empty() ? "*database*" : "[" + name + "]";
    return Rows(
        "SELECT [Action_Type],[Field_Name],[Old_Value],[New_Value],[Form],[User_Id],[Company] "
        "FROM " +
        db + ".[log_updates] ORDER BY [Action_Type],[Field_Name]");
  }

  // Members are destroyed in reverse order, so the directory and the controller outlive the
  // session that works with them.
  TempDir dir;
  TKVRServerController server;
  TKVRUserSession session;
  std::string token;
  TKVRQuery log{"datasetLogChanges"};
  bool ok = false;
  std::string why;
  std::string ent1, ent2;
  std::vector<std::string> created;
};

}  // namespace kvr::testing
