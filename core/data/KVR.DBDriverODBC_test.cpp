// Transactions through unixODBC, on the ODBC drivers Debian ships: SQLite's
// (package libsqliteodbc) here, MariaDB's (package odbc-mariadb) against the
// test MariaDB server in the MariaDB run. The provider of the connection
// (Oracle here) shapes only the dialect and the connection string; the
// transaction is ODBC's own, the same for every driver, so these two prove
// it. "ODBCAttributes" points each driver at the test's database, and the
// statements are plain SQL that both accept (MariaDB reads the double-quoted
// names of the Oracle dialect in ANSI_QUOTES mode). A second, native
// connection looks from outside at what was committed.
#include <gtest/gtest.h>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

class ODBCTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ent_ = NewDatabase("kvrodbc");
    db_.DatabaseParams.Create("", ent_, "E1", "C1", "U1", "B1", "sp");
    // No collation of the native driver's own: the ODBC driver has none of them.
    const std::string text = "VARCHAR(10)";
    Native("CREATE TABLE *database*.[moves] ([Id] " + text +
           " NOT NULL, [V] INT, PRIMARY KEY ([Id]))");
    Native("CREATE TABLE *database*.[loose] ([Id] " + text + ", [V] INT)");
    Native("INSERT INTO *database*.[loose] ([Id],[V]) VALUES ('dup',1),('dup',2)");
    ConnectODBC(odbc_, props_.UserName, "");
  }

  // Connects `db` through the ODBC driver of this run; skips when it is not installed.
  void ConnectODBC(TKVRDatabase0& db, const std::string& user, const std::string& more) {
    auto& p = db.DBConnectionProperties;
    p = props_;
    p.ProviderName = TKVRDBProviderName::KVROracle;
    p.UserName = user;
    if (MySQL()) {
      p.ODBCDriver = "MariaDB Unicode";
      const std::string port = testing::EnvOr("KVR_TEST_MARIADB_PORT");
      p.ODBCAttributes =
          (port.empty() ? "SOCKET={" + testing::EnvOr("KVR_TEST_MARIADB_SOCKET") + "}"
                        : "SERVER=" + props_.Server + ";PORT=" + port) +
          ";DATABASE=" + ent_ +
          // matched rows, as the native driver counts them
          ";OPTION=2;INITSTMT={SET SESSION sql_mode='ANSI_QUOTES'};";
    } else {
      p.ODBCDriver = "SQLite3";
      p.ODBCAttributes = "Database=" + props_.Server + "/" + ent_ + ".db;Timeout=15000;";
    }
    p.ODBCAttributes += more;
    try {
      ASSERT_TRUE(db.DBConnect());
    } catch (const EKVRDBError& e) {
      if (std::string(e.what()).find("is not installed") != std::string::npos)
        GTEST_SKIP() << e.what() << ": install the package "
                     << (MySQL() ? "odbc-mariadb" : "libsqliteodbc") << " (scripts/setup)";
      FAIL() << e.what();
    }
    ASSERT_TRUE(db.DBConnection()->SupportsTransactions());
  }

  void Native(const std::string& sql) {
    TKVRQuery q("native");
    ASSERT_EQ(db_.ExecuteQuery(&q, sql), "OK") << sql;
  }
  std::string Odbc(const std::string& sql, const TKVRSQLParams& values = {}) {
    TKVRQuery q("dataset1");
    return odbc_.ExecuteQuery(&q, sql, values);
  }
  // Rows of moves as the native connection sees them (committed only), or through ODBC.
  int Moves(bool throughOdbc = false, const std::string& where = "1=1") {
    TKVRQuery q("count");
    const std::string st =
        throughOdbc
            ? odbc_.OpenDataset(&q, "SELECT COUNT(*) AS N FROM [moves] WHERE *filter*", where, "",
                                "t")
            : db_.OpenDataset(&q, "SELECT COUNT(*) AS N FROM *database*.[moves] WHERE *filter*",
                              where, "", "t");
    EXPECT_EQ(st, "OK");
    return q.Active() ? static_cast<int>(q.FieldByName("N").AsInteger()) : -1;
  }
  std::string Loose() {
    TKVRQuery q("loose");
    EXPECT_EQ(db_.OpenDataset(&q, "SELECT SUM([V]) AS S, COUNT(*) AS N FROM *database*.[loose]", "",
                              "", "t"),
              "OK");
    return q.FieldByName("S").AsString() + "/" + q.FieldByName("N").AsString();
  }
  TKVRDBConnection& Cn() { return *odbc_.DBConnection(); }

  std::string ent_;
  TKVRDatabase0 odbc_;
};

TEST_F(ODBCTest, ATransactionCommitsOrRollsBackAsAWhole) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    {
      TKVRDBTransaction tx(&Cn());
      EXPECT_TRUE(tx.Own());
      EXPECT_TRUE(Cn().InTransaction());
      ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES (?,?)", {"m1", 1}), "OK");
      ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES (?,?)", {"m2", 2}), "OK");
      EXPECT_EQ(Moves(true), 2) << "the transaction sees its own rows";
      EXPECT_EQ(Moves(), 0) << "nobody else does before the commit";
      if (commit) tx.Commit();
    }
    EXPECT_FALSE(Cn().InTransaction());
    EXPECT_EQ(Moves(), commit ? 2 : 0);
    EXPECT_EQ(Moves(true), commit ? 2 : 0);
    // Autocommit is back: a write outside a transaction is seen at once.
    ASSERT_EQ(Odbc("DELETE FROM [moves]"), "OK");
    EXPECT_EQ(Moves(), 0);
  }
}

TEST_F(ODBCTest, AFailingStatementRollsBackWhatWentBefore) {
  struct Case {
    const char* what;
    bool planned;  // the failure hook, or the database's own refusal
  };
  for (const Case c : {Case{"a duplicate key", false}, Case{"a planned failure", true}}) {
    SCOPED_TRACE(c.what);
    if (c.planned) Cn().FailStatement({3, kKVRWriteStatements, "simulated failure"});
    std::string status;
    {
      TKVRDBTransaction tx(&Cn());
      ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES (?,?)", {"m1", 1}), "OK");
      ASSERT_EQ(Odbc("UPDATE [loose] SET [V]=[V]+10"), "OK");
      status = Odbc("INSERT INTO [moves] ([Id],[V]) VALUES (?,?)", {c.planned ? "m2" : "m1", 2});
      if (status == "OK") tx.Commit();
    }
    EXPECT_EQ(status.rfind("Error:  dataset1 EODBCError,", 0), 0u) << status;
    if (c.planned) {
      EXPECT_NE(status.find("simulated failure"), std::string::npos) << status;
    }
    EXPECT_FALSE(Cn().InTransaction());
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(Moves(true), 0);
    EXPECT_EQ(Loose(), "3/2");
    // The connection goes on, in autocommit again.
    ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES ('m9',9)"), "OK");
    EXPECT_EQ(Moves(), 1);
    ASSERT_EQ(Odbc("DELETE FROM [moves]"), "OK");
  }
}

TEST_F(ODBCTest, ANestedScopeJoinsTheOuterTransaction) {
  struct Case {
    bool innerCommits, outerCommits;
    int kept;
  };
  for (const Case c :
       {Case{true, true, 2}, Case{false, true, 2}, Case{true, false, 0}, Case{false, false, 0}}) {
    SCOPED_TRACE(std::string("inner ") + (c.innerCommits ? "commits" : "does not commit") +
                 ", outer " + (c.outerCommits ? "commits" : "does not commit"));
    {
      TKVRDBTransaction outer(&Cn());
      ASSERT_TRUE(outer.Own());
      ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES ('a',1)"), "OK");
      {
        TKVRDBTransaction inner(&Cn());
        EXPECT_FALSE(inner.Own());
        ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES ('b',2)"), "OK");
        if (c.innerCommits) inner.Commit();
      }
      EXPECT_TRUE(Cn().InTransaction()) << "the inner scope ends nothing";
      EXPECT_EQ(Moves(), 0);
      if (c.outerCommits) outer.Commit();
    }
    EXPECT_FALSE(Cn().InTransaction());
    EXPECT_EQ(Moves(), c.kept);
    ASSERT_EQ(Odbc("DELETE FROM [moves]"), "OK");
  }
}

TEST_F(ODBCTest, SingleRowWritesRunAloneOrInASavepointOfTheCallersTransaction) {
  Native("INSERT INTO *database*.[moves] ([Id],[V]) VALUES ('m1',1)");
  TKVRQuery q("dataset1");
  ASSERT_EQ(odbc_.OpenDataset(&q, "SELECT * FROM [moves] ORDER BY [Id]", "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  // Alone: each post is its own transaction, committed when it returns.
  q.Edit();
  q.FieldByName("V").SetAsInteger(7);
  q.Post();
  q.Append();
  q.FieldByName("Id").SetAsString("m2");
  q.FieldByName("V").SetAsInteger(2);
  q.Post();
  EXPECT_FALSE(Cn().InTransaction());
  EXPECT_EQ(Moves(false, "[Id]='m1' AND [V]=7"), 1);
  EXPECT_EQ(Moves(), 2);
  ASSERT_TRUE(q.Locate("Id", {"m2"}));
  q.Delete();
  EXPECT_EQ(Moves(), 1);
  // A write that would touch two rows goes back whole.
  TKVRQuery loose("dataset2");
  ASSERT_EQ(odbc_.OpenDataset(&loose, "SELECT * FROM [loose] ORDER BY [V]", "", "", "t"), "OK");
  loose.Edit();
  loose.FieldByName("V").SetAsInteger(9);
  EXPECT_THROW(loose.Post(), EKVRDBError);
  loose.Cancel();
  EXPECT_FALSE(Cn().InTransaction());
  EXPECT_EQ(Loose(), "3/2");
  // Inside the caller's transaction: a refused write goes back to its
  // savepoint, and the caller's earlier work stays for its commit.
  {
    TKVRDBTransaction tx(&Cn());
    ASSERT_EQ(Odbc("INSERT INTO [moves] ([Id],[V]) VALUES ('m3',3)"), "OK");
    loose.Edit();
    loose.FieldByName("V").SetAsInteger(9);
    EXPECT_THROW(loose.Post(), EKVRDBError);
    loose.Cancel();
    q.Append();
    q.FieldByName("Id").SetAsString("m1");  // taken
    EXPECT_THROW(q.Post(), EKVRDBError);
    q.Cancel();
    EXPECT_TRUE(Cn().InTransaction());
    q.Append();
    q.FieldByName("Id").SetAsString("m4");
    q.Post();
    EXPECT_TRUE(Cn().InTransaction()) << "a post inside commits nothing";
    EXPECT_EQ(Moves(), 1);
    EXPECT_EQ(Moves(true), 3);
    tx.Commit();
  }
  EXPECT_EQ(Moves(), 3);
  EXPECT_EQ(Moves(false, "[Id] IN ('m3','m4')"), 2);
  EXPECT_EQ(Loose(), "3/2");
}

TEST_F(ODBCTest, AttributesReplaceTheBuiltKeywordsButNeverNameTheDriver) {
  for (const char* key : {"DRIVER", "dsn", " FileDSN "}) {
    TKVRDatabase0 db;
    db.DBConnectionProperties = odbc_.DBConnectionProperties;
    db.DBConnectionProperties.ODBCAttributes += std::string(key) + "={SQLite3};";
    try {
      db.DBConnect();
      ADD_FAILURE() << key << ": connected";
    } catch (const EKVRDBError& e) {
      EXPECT_NE(std::string(e.what()).find("ODBCDriver names the driver"), std::string::npos)
          << e.what();
    }
  }
  if (!MySQL()) return;  // SQLite has no login
  // The user name the connection would send is wrong; the attributes' own one wins.
  TKVRDatabase0 db;
  ConnectODBC(db, "nobody", "UID={" + props_.UserName + "};");
  if (HasFatalFailure()) return;
  TKVRQuery q("q");
  ASSERT_EQ(db.OpenDataset(&q, "SELECT CURRENT_USER() AS U", "", "", "t"), "OK");
  EXPECT_EQ(q.FieldByName("U").AsString().rfind(props_.UserName + "@", 0), 0u)
      << q.FieldByName("U").AsString();
}

}  // namespace
}  // namespace kvr
