/*
 * Carries a session's statements to an owned or a pooled driver and keeps transactions, errors and
 * the monitor log in order around them. Query, Execute and the transaction calls pass through Run,
 * which obtains a driver when pooled, traces the call and raises errors again with the password
 * masked. A pooled connection borrows its driver in Hold and returns it in Release or at
 * destruction. The driver's write calls and TKVRDBTransaction both respect a transaction that the
 * caller already opened.
 */
#include "core/data/KVR.DBDriver.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>

#include "core/data/KVR.DBPool.h"
#include "core/foundation/KVR.Unavailable.h"

namespace kvr {

// sep + port, built without the literal-plus-temporary form that GCC 12 misreads.
std::string PortSuffix(char sep, int port) {
  std::string s(1, sep);
  s += std::to_string(port);
  return s;
}

bool IsSafeSQLIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // The cast matters here and below: isdigit and isalnum are undefined for negative values, which
  // a plain char may hold for bytes above 127.
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

namespace {
std::mutex& MonitorMutex() {
  // One lock for the whole process, because several connections may append to the same monitor
  // file.
  static std::mutex m;
  return m;
}
}  // namespace

void TKVRDBDriver::CommitTransaction() {
  try {
    Execute("COMMIT", {});
  } catch (const EKVRDBError&) {
    // A commit refused (a busy file, a lost lock) leaves the work pending.
    if (Connected() && InTransaction()) {
      try {
        RollbackTransaction();
      } catch (const std::exception&) {
        // The commit's error is the one to report.
      }
    }
    // The inner handler has ended by now, so this raises the commit's error again, not the
    // rollback's.
    throw;
  }
}

void TKVRDBDriver::BeginWrite() {
  if (!SupportsTransactions()) return;
  // CommitWrite and RollbackWrite choose their path by this flag. Inside a caller's transaction it
  // is false and a savepoint is set, so a failed write undoes only itself. There is one flag per
  // driver, so these write pairs must not be nested.
  FOwnTransaction = !InTransaction();
  if (FOwnTransaction)
    StartTransaction();
  else
    Execute(SavepointSQL(), {});
}

void TKVRDBDriver::CommitWrite() {
  if (!SupportsTransactions()) return;
  if (FOwnTransaction) {
    CommitTransaction();
    return;
  }
  // The work stays pending in the caller's transaction; only the savepoint goes.
  const std::string release = ReleaseSavepointSQL();
  if (!release.empty()) Execute(release, {});
}

void TKVRDBDriver::RollbackWrite() noexcept {
  if (!SupportsTransactions() || !Connected()) return;
  try {
    if (FOwnTransaction) {
      RollbackTransaction();
    } else {
      Execute(RollbackToSavepointSQL(), {});
      // Rolling back to a savepoint leaves the savepoint itself in place, so it is released as
      // well.
      const std::string release = ReleaseSavepointSQL();
      if (!release.empty()) Execute(release, {});
    }
  } catch (const std::exception&) {
    // The statement's own error is the one the caller reports.
  }
}

TKVRDBTransaction::TKVRDBTransaction(TKVRDBConnection* cn) : FConnection(cn) {
  // In each of these cases FOwn stays false, which turns Commit and the destructor into no-ops; a
  // null connection is accepted.
  if (!cn || !cn->Connected() || cn->InTransaction() || !cn->SupportsTransactions()) return;
  cn->StartTransaction();
  // Set only after the start succeeded, so there is no rollback of a transaction that never
  // opened.
  FOwn = true;
}

TKVRDBTransaction::~TKVRDBTransaction() {
  if (!FOwn) return;
  try {
    FConnection->Rollback();
  } catch (const std::exception&) {
    // The error being raised says more than a failed rollback.
  }
}

void TKVRDBTransaction::Commit() {
  if (!FOwn) return;
  // Cleared first so that the destructor does not roll back again when the commit raises.
  FOwn = false;
  FConnection->Commit();
}

// ---- the failure hook

struct TKVRDBConnection::TFailure {
  // Matches still to come; the one that brings it to 0 triggers the plan.
  int Remaining;
  bool Any;
  bool Unavailable;
  std::regex Pattern;
  std::string Message;
  std::function<void()> Instead;
  std::vector<std::string>* Seen;
};

void TKVRDBConnection::FailStatement(const TKVRFailurePlan& plan) {
  if (plan.Nth < 1) throw std::invalid_argument("TKVRFailurePlan::Nth must be 1 or more");
  auto f = std::make_unique<TFailure>();
  f->Remaining = plan.Nth;
  f->Any = plan.Pattern.empty();
  f->Unavailable = plan.Unavailable;
  if (!f->Any) f->Pattern = std::regex(plan.Pattern, std::regex::ECMAScript | std::regex::icase);
  f->Message = plan.Message;
  f->Instead = plan.Instead;
  f->Seen = plan.Seen;
  // Stored last: a bad Nth or pattern raises earlier and leaves the pending plan as it was.
  FFailure = std::move(f);
}

void TKVRDBConnection::ClearFailure() { FFailure.reset(); }

void TKVRDBConnection::FailIfPlanned(const std::string& sql) {
  if (!FFailure->Any && !std::regex_search(sql, FFailure->Pattern)) return;
  if (FFailure->Seen) FFailure->Seen->push_back(sql);
  // With Nth = 3 the first two matches leave 2 and 1 and run normally; the third reaches 0 and
  // goes on below.
  if (--FFailure->Remaining > 0) return;
  // Taken out before the reset, which destroys the plan. Resetting before the call or the throw
  // means the plan is already spent, and the callback may set a new one.
  const std::string message = FFailure->Message;
  const bool unavailable = FFailure->Unavailable;
  const std::function<void()> instead = std::move(FFailure->Instead);
  FFailure.reset();
  if (instead) {
    instead();
    return;
  }
  Trace("Failed on purpose: " + message);
  if (unavailable) throw EKVRUnavailable(kKVRNoDatabaseConnection);
  throw EKVRDBError(FDriver->ClassName(), MaskSecrets(message));
}

// ---- the connection

TKVRDBConnection::TKVRDBConnection() = default;

TKVRDBConnection::~TKVRDBConnection() {
  if (!FPool || !FDriver) return;
  // A transaction still open goes with its connection: the server rolls it back.
  if (FDriver->InTransaction())
    FPool->Drop(std::move(FDriver));
  else
    FPool->Give(std::move(FDriver));
}

bool TKVRDBConnection::Connected() const {
  if (FPool) return true;
  return FDriver && FDriver->Connected();
}

TKVRDBDriver* TKVRDBConnection::Driver() const {
  // Even a const caller may thus take a driver from the pool, and sees the error if none can be
  // had.
  if (FPool) const_cast<TKVRDBConnection*>(this)->Hold();
  return FDriver.get();
}

void TKVRDBConnection::SetupDriver(TKVRDBDriver& driver) {
  for (const auto& statement : FSetup) {
    Trace(statement);
    try {
      driver.Execute(statement, {});
    } catch (const EKVRDBError& e) {
      // A setting refused does not fail the connect; the monitor keeps the reason.
      Trace(statement + " failed: " + MaskSecrets(e.what()));
    }
  }
}

void TKVRDBConnection::Hold() {
  if (!FPool || (FDriver && FDriver->Connected())) return;
  // A broken driver is dropped, not given back, so that no other session receives it.
  if (FDriver) FPool->Drop(std::move(FDriver));
  try {
    FDriver = FPool->Take([this](TKVRDBDriver& d) { SetupDriver(d); });
  } catch (const EKVRDBError& e) {
    Trace("Connect failed: " + std::string(e.what()));
    throw EKVRDBError(e.ClassName, MaskSecrets(e.what()), true);
  }
}

void TKVRDBConnection::Release() noexcept {
  if (!FPool || !FDriver) return;
  try {
    if (FDriver->InTransaction()) return;
  } catch (...) {
    // If the driver cannot even tell its state it is kept, since nothing may leave a noexcept
    // function.
    return;
  }
  FPool->Give(std::move(FDriver));
}

void TKVRDBConnection::Connect(const TKVRDBConnectionProperties& props,
                               const std::string& password) {
  if (FPool) {
    if (FDriver) FPool->Give(std::move(FDriver));
    FPool.reset();
  }
  if (FDriver) FDriver->Disconnect();
  FProvider = props.ProviderName;
  FPassword = password;
  Trace("Connect " + props.UserName + "@" + props.Server +
        (props.Port ? PortSuffix(':', props.Port) : ""));
  if (FPooled) {
    FDriver.reset();
    FPool = TKVRDBPool::For(props, password, FSetup);
    try {
      // Taking a driver at once makes an unreachable database fail here and not at the first
      // statement.
      Hold();
    } catch (...) {
      // Not connected: the next run connects again.
      FPool.reset();
      throw;
    }
    return;
  }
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
  try {
    FDriver->Connect(props, password);
  } catch (const EKVRDBError& e) {
    Trace("Connect failed: " + std::string(e.what()));
    throw EKVRDBError(e.ClassName, MaskSecrets(e.what()), true);
  }
  // Pooled drivers get the same statements through the callback that Hold passes to the pool.
  SetupDriver(*FDriver);
}

void TKVRDBConnection::Disconnect() {
  if (FPool) {
    if (FDriver) FPool->Drop(std::move(FDriver));
    FPool.reset();
    return;
  }
  if (FDriver) FDriver->Disconnect();
}

// Runs one call of the driver: the monitor's line, and its error with the
// password masked; a lost connection is closed so that the next run reconnects.
template <class F>
auto TKVRDBConnection::Run(const std::string& trace, F&& f) {
  if (!Connected()) throw EKVRDBError("EKVRDatabaseError", "not connected", true);
  // Comes before the call because the lambdas use FDriver directly, and a released connection
  // holds none.
  if (FPool) Hold();
  Trace(trace);
  try {
    return f();
  } catch (const EKVRDBError& e) {
    // Closing it makes Connected() false on the driver, which is how a pooled Hold knows to
    // replace it.
    if (e.ConnectionLost) FDriver->Disconnect();
    throw EKVRDBError(e.ClassName, MaskSecrets(e.what()), e.ConnectionLost);
  }
}

void TKVRDBConnection::Query(const std::string& sql, const std::vector<TKVRValue>& params,
                             TKVRDBResult& out) {
  Run(sql, [&] {
    // Checked inside Run, so a planned database error takes the same path through the handler as a
    // real one.
    if (FFailure) [[unlikely]]
      FailIfPlanned(sql);
    FDriver->Query(sql, params, out);
  });
}

std::int64_t TKVRDBConnection::Execute(const std::string& sql,
                                       const std::vector<TKVRValue>& params) {
  return Run(sql, [&] {
    if (FFailure) [[unlikely]]
      FailIfPlanned(sql);
    return FDriver->Execute(sql, params);
  });
}

void TKVRDBConnection::StartTransaction() {
  Run("Start transaction", [&] { FDriver->StartTransaction(); });
}

void TKVRDBConnection::Commit() {
  Run("Commit", [&] { FDriver->CommitTransaction(); });
}

void TKVRDBConnection::Rollback() {
  if (!Connected()) return;
  // Pooled, no transaction outlives the driver it was opened on.
  if (FPool && (!FDriver || !FDriver->Connected())) return;
  Run("Rollback", [&] { FDriver->RollbackTransaction(); });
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
    // Moves past the mask. A password of "****" would otherwise be found again in its own
    // replacement and the loop would never end.
    p += 4;
  }
  return s;
}

void TKVRDBConnection::Trace(const std::string& what) {
  if (!FMonitorActive || FMonitorFile.empty()) return;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  // The _r form fills the caller's own struct, so threads tracing together do not share a buffer.
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string line = std::string(stamp) + " " + MaskSecrets(what) + "\n";
  // The line is complete before the lock is taken, so only opening and writing the file are
  // serialised.
  std::lock_guard<std::mutex> lock(MonitorMutex());
  std::ofstream f(FMonitorFile, std::ios::app | std::ios::binary);
  f << line;
}

}  // namespace kvr
