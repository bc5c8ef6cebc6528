#pragma once
// The small driver interface under TKVRDatabase0: one implementation per
// client library (sqlite3, MariaDB Connector/C, unixODBC). Drivers speak
// already expanded SQL; the macro dialect lives in TKVRDatabase0.
#include <cstdint>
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

  // A write that must touch exactly one row runs between these: its own
  // transaction, or a savepoint inside the caller's transaction.
  void BeginWrite();
  void CommitWrite();
  void RollbackWrite() noexcept;

  // True while a transaction is open on the connection.
  virtual bool InTransaction() const { return false; }

 protected:
  virtual bool SupportsTransactions() const { return true; }
  virtual std::string BeginSQL() const { return "BEGIN"; }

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

// The session's connection: the driver of the configured provider, the
// statement monitor and the password (kept only to mask it in every text).
class TKVRDBConnection {
 public:
  TKVRDBConnection();
  ~TKVRDBConnection();
  TKVRDBProviderName ProviderName() const { return FProvider; }
  bool Connected() const;
  void Connect(const TKVRDBConnectionProperties& props, const std::string& password);
  void Disconnect();
  TKVRDBDriver* Driver() const { return FDriver.get(); }

  void Query(const std::string& sql, const std::vector<TKVRValue>& params, TKVRDBResult& out);
  std::int64_t Execute(const std::string& sql, const std::vector<TKVRValue>& params);
  bool InTransaction() const { return FDriver && FDriver->InTransaction(); }

  // Statement monitor: one line per statement appended to a log file.
  void SetMonitor(bool active, const std::string& fileName);
  bool MonitorActive() const { return FMonitorActive; }
  const std::string& MonitorFileName() const { return FMonitorFile; }
  void Trace(const std::string& what);
  // Removes the connection's password from a text bound for a status, log or monitor.
  std::string MaskSecrets(const std::string& text) const;

 private:
  std::unique_ptr<TKVRDBDriver> FDriver;
  TKVRDBProviderName FProvider = TKVRDBProviderName::KVRMySQL;
  std::string FPassword;
  bool FMonitorActive = false;
  std::string FMonitorFile;
};

// A transaction around writes that go together. It opens one only when the
// connection has none (on MySQL a second START TRANSACTION would commit the
// caller's work) and the provider runs transactions here (SQLite, MySQL);
// otherwise the writes join the caller's transaction or run as they come.
// Without Commit it rolls back what it opened.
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
