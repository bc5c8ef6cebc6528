// Sessions that take their connection from the pool for each request: the
// same settings and isolation whichever connection serves them, transactions
// that stay with their session, files made anew that a kept connection does
// not hide, and a pool at its cap that refuses instead of waiting. On SQLite
// and on MariaDB.
#include "core/data/KVR.DBPool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Unavailable.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

using testing::DBTest;

class DBPool : public DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped()) return;
    TKVRDBPool::CloseIdleAll();
    KVRSetDBPoolSettings({});
    database = NewDatabase("kvr_pool");
    table = (MySQL() ? "`" + database + "`." : "\"" + database + "\".") + std::string("t");
    db_.DBConnection()->Execute("CREATE TABLE " + table + " (Id VARCHAR(10) PRIMARY KEY, V INTEGER)", {});
  }
  void TearDown() override {
    sessions.clear();
    KVRSetDBPoolSettings({});
    TKVRDBPool::CloseIdleAll();
    DBTest::TearDown();
  }
  // A session's database object whose connection comes from the pool.
  TKVRDatabase0& Session() {
    auto db = std::make_unique<TKVRDatabase0>();
    db->DBConnection()->SetPooled(true);
    db->DBConnectionProperties = props_;
    EXPECT_TRUE(db->DBConnect());
    sessions.push_back(std::move(db));
    return *sessions.back();
  }
  std::string One(TKVRDatabase0& s, const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(s.OpenDataset(&q, sql, "", "", "pool"), "OK") << sql;
    return q.IsEmpty() || !q.Active() ? std::string("<none>") : q.Field(0).AsString();
  }
  TKVRDBPool& Pool() { return *TKVRDBPool::For(props_, props_.Password, MySQL() ? SessionSetup() : std::vector<std::string>{}); }
  static std::vector<std::string> SessionSetup() { return {"SET sql_mode = ''"}; }
  std::string database, table;
  std::vector<std::unique_ptr<TKVRDatabase0>> sessions;
};

TEST_F(DBPool, SessionsShareAFewConnectionsWithTheSameSettings) {
  // Fifty sessions one request after another: one connection serves them all.
  std::vector<TKVRDatabase0*> many;
  for (int i = 0; i < 50; ++i) {
    TKVRDatabase0& s = Session();
    s.DBConnection()->Execute("INSERT INTO " + table + " VALUES (?, ?)", {TKVRValue::Text("r" + std::to_string(i)), TKVRValue::Int(i)});
    s.DBConnection()->Release();
    EXPECT_FALSE(s.DBConnection()->Holding());
    many.push_back(&s);
  }
  EXPECT_EQ(Pool().Figures().Open, 1);
  EXPECT_EQ(One(*many[7], "SELECT COUNT(*) FROM " + table), "50");
  many[7]->DBConnection()->Release();
  if (MySQL()) {
    // Whichever connection serves a session runs with the session's mode
    // and the server's default isolation, as its own connection did.
    TKVRDatabase0 own;
    own.DBConnectionProperties = props_;
    own.DBConnect();
    const std::string isolation = One(own, "SELECT @@SESSION.tx_isolation");
    TKVRDatabase0& a = *many[3];
    TKVRDatabase0& b = *many[4];
    a.DBConnection()->Execute("BEGIN", {});  // a holds its connection: b gets another
    EXPECT_EQ(One(b, "SELECT @@SESSION.sql_mode"), "");
    EXPECT_EQ(One(a, "SELECT @@SESSION.sql_mode"), "");
    EXPECT_EQ(One(b, "SELECT @@SESSION.tx_isolation"), isolation);
    a.DBConnection()->Execute("ROLLBACK", {});
    EXPECT_EQ(Pool().Figures().Open, 2);
  }
}

TEST_F(DBPool, ATransactionStaysWithItsSessionUntilItEnds) {
  TKVRDatabase0& a = Session();
  TKVRDatabase0& b = Session();
  b.DBConnection()->Release();
  {
    TKVRDBTransaction tx(a.DBConnection());
    a.DBConnection()->Execute("INSERT INTO " + table + " VALUES ('x', 1)", {});
    // The request ends with the transaction open: the connection is kept.
    a.DBConnection()->Release();
    EXPECT_TRUE(a.DBConnection()->Holding());
    EXPECT_TRUE(a.DBConnection()->InTransaction());
    // Another session is served by another connection, which does not see the row yet.
    EXPECT_EQ(One(b, "SELECT COUNT(*) FROM " + table), "0");
    b.DBConnection()->Release();
    tx.Commit();
  }
  a.DBConnection()->Release();
  EXPECT_FALSE(a.DBConnection()->Holding());
  EXPECT_EQ(One(b, "SELECT COUNT(*) FROM " + table), "1");

  // A session that goes with its transaction open takes it along: the next
  // session of that connection neither inherits it nor sees its rows.
  {
    auto gone = std::make_unique<TKVRDatabase0>();
    gone->DBConnection()->SetPooled(true);
    gone->DBConnectionProperties = props_;
    gone->DBConnect();
    gone->DBConnection()->StartTransaction();
    gone->DBConnection()->Execute("INSERT INTO " + table + " VALUES ('y', 2)", {});
  }
  b.DBConnection()->Release();
  TKVRDatabase0& c = Session();
  EXPECT_FALSE(c.DBConnection()->InTransaction());
  EXPECT_EQ(One(c, "SELECT COUNT(*) FROM " + table), "1");
}

TEST_F(DBPool, APoolAtItsCapRefusesAtOnceAndNotesTheRequest) {
  TKVRDatabase0& a = Session();  // holds its connection: the only one left open
  TKVRDatabase0& b = Session();
  b.DBConnection()->Release();
  TKVRDBPool::CloseIdleAll();
  KVRSetDBPoolSettings({.MaxIdle = 16, .MaxIdleAll = 64, .MaxOpen = 1});
  KVRClearUnavailable();
  TKVRQuery q("q");
  // Not a status text of the statement: the request is refused whole.
  EXPECT_THROW(b.OpenDataset(&q, "SELECT COUNT(*) FROM " + table, "", "", "cap"), EKVRUnavailable);
  auto noted = KVRTakeUnavailable();
  ASSERT_TRUE(noted);
  EXPECT_EQ(noted->Reason, kKVRNoDatabaseConnection);
  EXPECT_GE(noted->RetryAfterSeconds, 1);
  a.DBConnection()->Release();
  EXPECT_EQ(One(b, "SELECT COUNT(*) FROM " + table), "0");
  KVRClearUnavailable();
}

TEST_F(DBPool, AFailurePlanMayStandForAFullServer) {
  TKVRDatabase0& a = Session();
  TKVRFailurePlan plan;
  plan.Pattern = "planned";
  plan.Unavailable = true;
  a.DBConnection()->FailStatement(plan);
  TKVRQuery q("q");
  EXPECT_THROW(a.OpenDataset(&q, "SELECT 1 /*planned*/", "", "", "plan"), EKVRUnavailable);
  EXPECT_TRUE(KVRTakeUnavailable());
  EXPECT_EQ(One(a, "SELECT 2"), "2");
}

TEST_F(DBPool, AKeptConnectionNeverHidesAFileMadeAnew) {
  if (MySQL()) GTEST_SKIP() << "SQLite's files only";
  TKVRDatabase0& a = Session();
  a.DBConnection()->Execute("INSERT INTO " + table + " VALUES ('old', 1)", {});
  a.DBConnection()->Release();
  ASSERT_EQ(Pool().Figures().Idle, 1);
  // The database's file removed and made again, as a restore would.
  const std::string file = props_.Server + "/" + database + ".db";
  std::filesystem::remove(file);
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  TKVRDatabase0 fresh;
  fresh.DBConnectionProperties = props_;
  fresh.DBConnect();
  fresh.DBConnection()->Driver()->CreateDatabase(database);
  fresh.DBConnection()->Execute("CREATE TABLE " + table + " (Id VARCHAR(10) PRIMARY KEY, V INTEGER)", {});
  EXPECT_EQ(One(a, "SELECT COUNT(*) FROM " + table), "0");
}

}  // namespace
}  // namespace kvr
