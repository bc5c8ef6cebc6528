#include "core/data/KVR.DBDriver.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>

namespace kvr {

// sep + port, built without the literal-plus-temporary form that GCC 12 misreads.
std::string PortSuffix(char sep, int port) {
  std::string s(1, sep);
  s += std::to_string(port);
  return s;
}

bool IsSafeSQLIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

namespace {
std::mutex& MonitorMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void TKVRDBDriver::BeginWrite() {
  if (!SupportsTransactions()) return;
  FOwnTransaction = !InTransaction();
  Execute(FOwnTransaction ? BeginSQL() : std::string("SAVEPOINT kvr_write"), {});
}

void TKVRDBDriver::CommitWrite() {
  if (!SupportsTransactions()) return;
  Execute(FOwnTransaction ? std::string("COMMIT") : std::string("RELEASE SAVEPOINT kvr_write"), {});
}

void TKVRDBDriver::RollbackWrite() noexcept {
  if (!SupportsTransactions() || !Connected()) return;
  try {
    if (FOwnTransaction) {
      Execute("ROLLBACK", {});
    } else {
      Execute("ROLLBACK TO SAVEPOINT kvr_write", {});
      Execute("RELEASE SAVEPOINT kvr_write", {});
    }
  } catch (const std::exception&) {
    // The statement's own error is the one the caller reports.
  }
}

TKVRDBTransaction::TKVRDBTransaction(TKVRDBConnection* cn) : FConnection(cn) {
  if (!cn || !cn->Connected() || cn->InTransaction()) return;
  const char* begin = nullptr;
  // SQLite takes the write lock at once: two scopes that read and then
  // write wait for each other instead of failing as a deadlock.
  if (cn->ProviderName() == TKVRDBProviderName::KVRSQLite) begin = "BEGIN IMMEDIATE";
  if (cn->ProviderName() == TKVRDBProviderName::KVRMySQL) begin = "START TRANSACTION";
  if (!begin) return;  // the ODBC drivers run in autocommit
  cn->Execute(begin, {});
  FOwn = true;
}

TKVRDBTransaction::~TKVRDBTransaction() {
  if (!FOwn) return;
  try {
    FConnection->Execute("ROLLBACK", {});
  } catch (const std::exception&) {
    // The error being raised says more than a failed rollback.
  }
}

void TKVRDBTransaction::Commit() {
  if (!FOwn) return;
  FOwn = false;
  FConnection->Execute("COMMIT", {});
}

TKVRDBConnection::TKVRDBConnection() = default;
TKVRDBConnection::~TKVRDBConnection() = default;

bool TKVRDBConnection::Connected() const { return FDriver && FDriver->Connected(); }

void TKVRDBConnection::Connect(const TKVRDBConnectionProperties& props,
                               const std::string& password) {
  if (FDriver) FDriver->Disconnect();
  FProvider = props.ProviderName;
  FPassword = password;
  switch (props.ProviderName) {
    case TKVRDBProviderName::KVRSQLite:
      FDriver = CreateSQLiteDriver();
      break;
    case TKVRDBProviderName::KVRMySQL:
      FDriver = CreateMySQLDriver();
      break;
    case TKVRDBProviderName::KVRSQLServer:
    case TKVRDBProviderName::KVROracle:
      FDriver = CreateODBCDriver(props.ProviderName);
      break;
  }
  Trace("Connect " + props.UserName + "@" + props.Server +
        (props.Port ? PortSuffix(':', props.Port) : ""));
  try {
    FDriver->Connect(props, password);
  } catch (const EKVRDBError& e) {
    Trace("Connect failed: " + std::string(e.what()));
    throw EKVRDBError(e.ClassName, MaskSecrets(e.what()), true);
  }
}

void TKVRDBConnection::Disconnect() {
  if (FDriver) FDriver->Disconnect();
}

void TKVRDBConnection::Query(const std::string& sql, const std::vector<TKVRValue>& params,
                             TKVRDBResult& out) {
  if (!Connected()) throw EKVRDBError("EKVRDatabaseError", "not connected", true);
  Trace(sql);
  try {
    FDriver->Query(sql, params, out);
  } catch (const EKVRDBError& e) {
    if (e.ConnectionLost) FDriver->Disconnect();
    throw EKVRDBError(e.ClassName, MaskSecrets(e.what()), e.ConnectionLost);
  }
}

std::int64_t TKVRDBConnection::Execute(const std::string& sql,
                                       const std::vector<TKVRValue>& params) {
  if (!Connected()) throw EKVRDBError("EKVRDatabaseError", "not connected", true);
  Trace(sql);
  try {
    return FDriver->Execute(sql, params);
  } catch (const EKVRDBError& e) {
    if (e.ConnectionLost) FDriver->Disconnect();
    throw EKVRDBError(e.ClassName, MaskSecrets(e.what()), e.ConnectionLost);
  }
}

void TKVRDBConnection::SetMonitor(bool active, const std::string& fileName) {
  FMonitorActive = active;
  FMonitorFile = fileName;
}

std::string TKVRDBConnection::MaskSecrets(const std::string& text) const {
  // Short passwords would mask ordinary words; they are not kept anywhere either.
  if (FPassword.size() < 4) return text;
  std::string s = text;
  for (std::size_t p = 0; (p = s.find(FPassword, p)) != std::string::npos;) {
    s.replace(p, FPassword.size(), "****");
    p += 4;
  }
  return s;
}

void TKVRDBConnection::Trace(const std::string& what) {
  if (!FMonitorActive || FMonitorFile.empty()) return;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string line = std::string(stamp) + " " + MaskSecrets(what) + "\n";
  std::lock_guard<std::mutex> lock(MonitorMutex());
  std::ofstream f(FMonitorFile, std::ios::app | std::ios::binary);
  f << line;
}

}  // namespace kvr
