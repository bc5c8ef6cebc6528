#pragma once
// The small driver interface under TKVRDatabase0: one implementation per
// client library (sqlite3, MariaDB Connector/C, unixODBC). Drivers speak
// already expanded SQL; the macro dialect lives in TKVRDatabase0.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/KVR.DBTypes.h"

namespace kvr {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftBoolean,
  ftDate,
  ftDateTime,
  ftMemo,
  ftBlob
};

struct TKVRDBColumn {
  std::string Name;
  TFieldType Type = TFieldType::ftString;
  int Size = 0;
  std::string BaseSchema;  // database the column comes from, when the driver knows it
  std::string BaseTable;   // table the column comes from; empty for expressions
  std::string BaseColumn;
};

struct TKVRDBResult {
  std::vector<TKVRDBColumn> Columns;
  std::vector<std::vector<TKVRValue>> Rows;
  // Asked for by a caller that reads the columns only: a driver that keeps
  // a statement's columns may then hand its own set over in KeptColumns
  // (Columns left empty) instead of a copy of it.
  bool MayShareColumns = false;
  std::shared_ptr<const std::vector<TKVRDBColumn>> KeptColumns;
  // The columns, whichever way the driver gave them.
  const std::vector<TKVRDBColumn>& ColumnSet() const { return KeptColumns ? *KeptColumns : Columns; }
};

// A database error; ClassName goes into the status text after the dataset name.
class EKVRDBError : public std::runtime_error {
 public:
  EKVRDBError(std::string className, const std::string& message, bool connectionLost = false)
      : std::runtime_error(message),
        ClassName(std::move(className)),
        ConnectionLost(connectionLost) {}
  std::string ClassName;
  bool ConnectionLost;
};

class TKVRDBDriver {
 public:
  virtual ~TKVRDBDriver() = default;
  virtual void Connect(const TKVRDBConnectionProperties& props, const std::string& password) = 0;
  virtual void Disconnect() = 0;
  virtual bool Connected() const = 0;
  // Runs a statement that returns rows; parameters are bound, never spliced.
  virtual void Query(const std::string& sql, const std::vector<TKVRValue>& params,
                     TKVRDBResult& out) = 0;
  // Runs a statement without rows; answers the rows it matched (not only the
  // rows whose values changed).
  virtual std::int64_t Execute(const std::string& sql, const std::vector<TKVRValue>& params) = 0;
  virtual std::string QuoteIdentifier(const std::string& name) const = 0;
  // Creates a database (a schema; on SQLite a file in the data folder).
  virtual void CreateDatabase(const std::string& name) = 0;
  virtual std::string ClassName() const = 0;
  // Whether a connection that stood idle for `idle` may serve another caller
  // (a pool asks before it hands one out): the server still answers, the
  // files are still the ones it opened.
  virtual bool StillGood(std::chrono::steady_clock::duration idle) { return Connected(); }

  // Transactions. Start opens one (on ODBC: autocommit off), Commit and
  // Rollback end it (on ODBC: SQLEndTran, then autocommit on again). A commit
  // that fails rolls back before it raises, so no transaction stays open.
  virtual bool SupportsTransactions() const { return true; }
  virtual void StartTransaction() { Execute(BeginSQL(), {}); }
  virtual void CommitTransaction();
  virtual void RollbackTransaction() { Execute("ROLLBACK", {}); }
  // True while a transaction is open on the connection.
  virtual bool InTransaction() const { return false; }

  // A write that must touch exactly one row runs between these: its own
  // transaction, or a savepoint inside the caller's transaction.
  void BeginWrite();
  void CommitWrite();
  void RollbackWrite() noexcept;

 protected:
  virtual std::string BeginSQL() const { return "BEGIN"; }
  // The savepoint words of the database; an empty release: it has none.
  virtual std::string SavepointSQL() const { return "SAVEPOINT kvr_write"; }
  virtual std::string RollbackToSavepointSQL() const { return "ROLLBACK TO SAVEPOINT kvr_write"; }
  virtual std::string ReleaseSavepointSQL() const { return "RELEASE SAVEPOINT kvr_write"; }

 private:
  bool FOwnTransaction = false;
};

std::unique_ptr<TKVRDBDriver> CreateSQLiteDriver();
std::unique_ptr<TKVRDBDriver> CreateMySQLDriver();
std::unique_ptr<TKVRDBDriver> CreateODBCDriver(TKVRDBProviderName provider);

// Strict check for identifiers that come from tokens, rows or settings
// (database names): letters, digits and underscore, 1 to 64, not starting with a digit.
bool IsSafeSQLIdentifier(const std::string& name);

// sep + port ("," for SQL Server, ":" elsewhere), for server addresses in
// connection strings and error texts.
std::string PortSuffix(char sep, int port);

// For tests: a statement made to fail as the driver's own failure would (its
// error class, the given message), before it reaches the database. The plan
// counts the statements that its pattern matches, from the moment it is set,
// and fails the Nth; then it is spent. Nothing in the program sets one.
struct TKVRFailurePlan {
  int Nth = 1;  // 1: the next matching statement
  // An ECMAScript regular expression, searched without regard to case in the
  // statement as the driver gets it (macros expanded, dialect rewritten, the
  // caller's tag in front); empty matches every statement. Transaction
  // control (begin, commit, rollback, savepoints) is never counted.
  std::string Pattern;
  std::string Message = "simulated failure";
  // Fails as a server that has no room for the session (no connection,
  // descriptor or memory to spare) instead of with the driver's error.
  bool Unavailable = false;
  // Called at the Nth statement instead of failing it (a test's child
  // process ends there, as in a crash); the statement runs if it returns.
  std::function<void()> Instead;
  // Receives every statement the pattern matches, the Nth included, as the
  // driver gets it: a plan whose Nth never comes counts an event's writes.
  std::vector<std::string>* Seen = nullptr;
};

// A pattern for the statements that write rows.
inline constexpr const char* kKVRWriteStatements =
    R"(^\s*(/\*[^*]*\*/)?\s*(INSERT|UPDATE|DELETE|REPLACE)\b)";

class TKVRDBPool;

// The session's connection: the driver of the configured provider, the
// statement monitor and the password (kept only to mask it in every text).
//
// Pooled (SetPooled before Connect), the connection is the session's all the
// same, but the driver under it is taken from the process's pool of its
// database (KVR.DBPool.h) when a statement needs one and given back by
// Release, which the session calls when a request of its ends. A driver in a
// transaction is never given back: the transaction stays the session's until
// it ends. Every driver of a pool is opened with the same settings (the
// setup statements), so that a session cannot tell one from another.
class TKVRDBConnection {
 public:
  TKVRDBConnection();
  ~TKVRDBConnection();
  TKVRDBConnection(const TKVRDBConnection&) = delete;
  TKVRDBConnection& operator=(const TKVRDBConnection&) = delete;
  TKVRDBProviderName ProviderName() const { return FProvider; }
  // Pooled: connected to its pool, whether or not a driver is held now.
  bool Connected() const;
  // Raises when the database cannot be reached (EKVRDBError), or when it has
  // no room for one more connection (EKVRUnavailable).
  void Connect(const TKVRDBConnectionProperties& props, const std::string& password);
  void Disconnect();
  // The driver, taken from the pool first when the connection is pooled and
  // holds none.
  TKVRDBDriver* Driver() const;

  // Takes drivers from the process's pools from the next Connect on.
  void SetPooled(bool pooled) { FPooled = pooled; }
  bool Pooled() const { return FPooled; }
  // Statements every new driver runs once it is connected (session settings
  // such as MySQL's sql_mode); a failure is traced, not raised.
  void SetSetupStatements(std::vector<std::string> statements) { FSetup = std::move(statements); }
  // Pooled: gives the driver back to its pool unless a transaction is open
  // on it. Nothing for a connection that owns its driver.
  void Release() noexcept;
  // Pooled and holding a driver now.
  bool Holding() const { return FPool && FDriver; }

  void Query(const std::string& sql, const std::vector<TKVRValue>& params, TKVRDBResult& out);
  std::int64_t Execute(const std::string& sql, const std::vector<TKVRValue>& params);

  bool SupportsTransactions() const {
    TKVRDBDriver* d = Connected() ? Driver() : nullptr;
    return d && d->SupportsTransactions();
  }
  bool InTransaction() const { return FDriver && FDriver->InTransaction(); }
  void StartTransaction();
  void Commit();
  // Nothing to do once the connection is gone: the server dropped the work.
  void Rollback();

  // The failure hook for tests (see TKVRFailurePlan); a new plan replaces the
  // one pending. Raises std::invalid_argument for Nth below 1 and
  // std::regex_error for a bad pattern.
  void FailStatement(const TKVRFailurePlan& plan);
  void ClearFailure();
  // True while a plan waits for its statement.
  bool FailurePending() const { return FFailure != nullptr; }

  // Statement monitor: one line per statement appended to a log file.
  void SetMonitor(bool active, const std::string& fileName);
  bool MonitorActive() const { return FMonitorActive; }
  const std::string& MonitorFileName() const { return FMonitorFile; }
  void Trace(const std::string& what);
  // Removes the connection's password from a text bound for a status, log or monitor.
  std::string MaskSecrets(const std::string& text) const;

 private:
  struct TFailure;
  void FailIfPlanned(const std::string& sql);
  template <class F>
  auto Run(const std::string& trace, F&& f);
  // Pooled: a driver from the pool when none is held (or the one held broke).
  void Hold();
  void SetupDriver(TKVRDBDriver& driver);

  mutable std::unique_ptr<TKVRDBDriver> FDriver;
  std::shared_ptr<TKVRDBPool> FPool;
  bool FPooled = false;
  std::vector<std::string> FSetup;
  TKVRDBProviderName FProvider = TKVRDBProviderName::KVRMySQL;
  std::string FPassword;
  bool FMonitorActive = false;
  std::string FMonitorFile;
  std::unique_ptr<TFailure> FFailure;
};

// A transaction around writes that go together. It opens one only when the
// connection has none (on MySQL a second START TRANSACTION would commit the
// caller's work); otherwise the writes join the caller's transaction. Every
// provider runs them: SQLite and MySQL with their own words, SQL Server and
// Oracle through ODBC's manual-commit mode. Without Commit it rolls back
// what it opened.
class TKVRDBTransaction {
 public:
  explicit TKVRDBTransaction(TKVRDBConnection* cn);
  ~TKVRDBTransaction();
  TKVRDBTransaction(const TKVRDBTransaction&) = delete;
  TKVRDBTransaction& operator=(const TKVRDBTransaction&) = delete;
  // True when this scope opened the transaction.
  bool Own() const { return FOwn; }
  void Commit();

 private:
  TKVRDBConnection* FConnection;
  bool FOwn = false;
};

}  // namespace kvr
