/*
 * Keeps database connections open for reuse, in one pool per set of connection settings and setup
 * statements. A caller finds its pool with For, gets a driver from Take and hands it back through
 * Give, or through Drop when it must not be used again. A driver that comes back through neither
 * stays counted in FOpen and uses up room under MaxOpen. FLock guards a pool's idle list and open
 * count, while one atomic counter follows the idle connections of all pools. Locks nest in one
 * direction, registry before pool before settings, and drivers connect, are checked and close with
 * none of them held.
 */
#include "core/data/KVR.DBPool.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "core/foundation/KVR.Unavailable.h"

namespace kvr {

namespace {

std::mutex& SettingsLock() {
  static std::mutex m;
  return m;
}
// Hands out a bare reference, so callers hold SettingsLock while they read or write through it.
TKVRDBPoolSettings& Settings() {
  static TKVRDBPoolSettings s;
  return s;
}

// Idle connections of all pools together.
std::atomic<int> g_idle_all{0};

// The pools by database. A pool lives while a connection holds it or the
// registry does; the registry keeps every pool made (a process names few
// databases).
struct TRegistry {
  std::mutex Lock;
  std::map<std::string, std::shared_ptr<TKVRDBPool>> Pools;
};
TRegistry& Registry() {
  static TRegistry r;
  return r;
}

std::unique_ptr<TKVRDBDriver> NewDriver(TKVRDBProviderName provider) {
  switch (provider) {
    case TKVRDBProviderName::KVRSQLite:
      return CreateSQLiteDriver();
    case TKVRDBProviderName::KVRMySQL:
      return CreateMySQLDriver();
    case TKVRDBProviderName::KVRSQLServer:
    case TKVRDBProviderName::KVROracle:
      break;
  }
  return CreateODBCDriver(provider);
}

// Two callers share a pool only when these strings match, so the order of the setup statements
// counts too. With port 3306 and one setup statement the key ends in 3306, the byte 1E and that
// statement. GlobalDatabase and MonitorActive are not part of it: callers that differ only there
// get the same pool, which keeps the first caller's properties.
std::string Key(const TKVRDBConnectionProperties& p, const std::string& password,
                const std::vector<std::string>& setup) {
  // Fields apart by a byte no setting holds.
  std::string k = std::to_string(static_cast<int>(p.ProviderName));
  for (const std::string* f : {&p.Server, &p.UserName, &password, &p.Database, &p.ODBCDriver, &p.ODBCAttributes})
    k += '\x1f' + *f;
  k += '\x1f' + std::to_string(p.Port);
  for (const auto& s : setup) k += '\x1e' + s;
  return k;
}

}  // namespace

void KVRSetDBPoolSettings(const TKVRDBPoolSettings& settings) {
  std::lock_guard<std::mutex> g(SettingsLock());
  Settings() = settings;
}

TKVRDBPoolSettings KVRDBPoolSettings() {
  std::lock_guard<std::mutex> g(SettingsLock());
  return Settings();
}

std::shared_ptr<TKVRDBPool> TKVRDBPool::For(const TKVRDBConnectionProperties& props, const std::string& password,
                                            const std::vector<std::string>& setup) {
  TRegistry& r = Registry();
  const std::string key = Key(props, password, setup);
  std::lock_guard<std::mutex> g(r.Lock);
  // A new key gets an empty pointer here. Should making the pool throw, that entry stays and the
  // next call fills it.
  auto& pool = r.Pools[key];
  if (!pool) pool = std::make_shared<TKVRDBPool>(props, password, setup);
  return pool;
}

TKVRDBPool::TKVRDBPool(TKVRDBConnectionProperties props, std::string password, std::vector<std::string> setup)
    : FProps(std::move(props)), FPassword(std::move(password)), FSetup(std::move(setup)) {}

TKVRDBPool::~TKVRDBPool() {
  // The pool's idle connections leave the shared count with it; otherwise the other pools would
  // reach MaxIdleAll too early.
  g_idle_all -= static_cast<int>(FIdle.size());
  FIdle.clear();
}

void TKVRDBPool::Expire(std::vector<std::unique_ptr<TKVRDBDriver>>& closing) {
  const auto limit = std::chrono::steady_clock::now() - KVRDBPoolSettings().IdleTimeOut;
  // The oldest stand first.
  size_t n = 0;
  while (n < FIdle.size() && FIdle[n].Since < limit) ++n;
  for (size_t i = 0; i < n; ++i) closing.push_back(std::move(FIdle[i].Driver));
  FIdle.erase(FIdle.begin(), FIdle.begin() + static_cast<std::ptrdiff_t>(n));
  // FOpen counts idle connections as well, so both counts fall. With 5 open, 3 of them idle and 2
  // expired, 3 stay open and 1 idle.
  FOpen -= static_cast<int>(n);
  g_idle_all -= static_cast<int>(n);
}

std::unique_ptr<TKVRDBDriver> TKVRDBPool::Take(const std::function<void(TKVRDBDriver&)>& setup) {
  const TKVRDBPoolSettings settings = KVRDBPoolSettings();
  // Closed outside the lock: a server may take its time to say goodbye.
  std::vector<std::unique_ptr<TKVRDBDriver>> closing;
  while (true) {
    TIdle idle;
    {
      std::lock_guard<std::mutex> g(FLock);
      Expire(closing);
      if (FIdle.empty()) {
        // Idle connections are used up before the cap matters. With MaxOpen 1 and that one in use
        // this throws; with MaxOpen 0 the test is skipped.
        if (settings.MaxOpen > 0 && FOpen >= settings.MaxOpen) throw EKVRUnavailable(kKVRNoDatabaseConnection);
        ++FOpen;  // its place is held while it connects
        break;
      }
      // Taking from the back lets the surplus at the front age until Expire removes it.
      idle = std::move(FIdle.back());
      FIdle.pop_back();
      --g_idle_all;
    }
    if (idle.Driver->StillGood(std::chrono::steady_clock::now() - idle.Since)) return std::move(idle.Driver);
    // Drop locks FLock itself, and the mutex is not recursive, so the block above must have ended.
    // Each turn uses up one idle entry, then tries the next or connects anew.
    Drop(std::move(idle.Driver));
  }
  std::unique_ptr<TKVRDBDriver> d;
  try {
    d = NewDriver(FProps.ProviderName);
    d->Connect(FProps, FPassword);
    if (setup) setup(*d);
  } catch (...) {
    // A failed connect or setup gives back the place counted above; without this each failure
    // would cost the pool one connection under MaxOpen for good.
    std::lock_guard<std::mutex> g(FLock);
    --FOpen;
    throw;
  }
  return d;
}

void TKVRDBPool::Give(std::unique_ptr<TKVRDBDriver> driver) noexcept {
  if (!driver) return;
  bool keep = false;
  try {
    keep = driver->Connected() && !driver->InTransaction();
  } catch (...) {
  }
  if (!keep) return Drop(std::move(driver));
  const TKVRDBPoolSettings settings = KVRDBPoolSettings();
  std::vector<std::unique_ptr<TKVRDBDriver>> closing;
  {
    std::lock_guard<std::mutex> g(FLock);
    Expire(closing);
    if (static_cast<int>(FIdle.size()) < settings.MaxIdle && g_idle_all.load() < settings.MaxIdleAll) {
      FIdle.push_back({std::move(driver), std::chrono::steady_clock::now()});
      ++g_idle_all;
      return;
    }
  }
  Drop(std::move(driver));
}

void TKVRDBPool::Drop(std::unique_ptr<TKVRDBDriver> driver) noexcept {
  if (!driver) return;
  try {
    driver->Disconnect();
  } catch (...) {
  }
  // The driver is gone before the count falls, so a connection still closing keeps its place under
  // MaxOpen.
  driver.reset();
  std::lock_guard<std::mutex> g(FLock);
  --FOpen;
}

TKVRDBPool::TFigures TKVRDBPool::Figures() const {
  std::lock_guard<std::mutex> g(FLock);
  return {FOpen, static_cast<int>(FIdle.size())};
}

void TKVRDBPool::CloseIdleAll() {
  std::vector<std::shared_ptr<TKVRDBPool>> pools;
  {
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    // Copied pointers keep the pools alive, so the registry is free again before any connection
    // closes.
    for (auto& [k, p] : r.Pools) pools.push_back(p);
  }
  for (auto& p : pools) {
    // Declared outside the locked block, so the swapped-out drivers are destroyed after FLock is
    // released. Connections in use are not touched and stay in FOpen.
    std::vector<TIdle> idle;
    {
      std::lock_guard<std::mutex> g(p->FLock);
      idle.swap(p->FIdle);
      p->FOpen -= static_cast<int>(idle.size());
      g_idle_all -= static_cast<int>(idle.size());
    }
  }
}

TKVRDBPool::TFigures TKVRDBPool::FiguresAll() {
  TFigures all;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Lock);
  for (auto& [k, p] : r.Pools) {
    TFigures f = p->Figures();
    all.Open += f.Open;
    all.Idle += f.Idle;
  }
  return all;
}

}  // namespace kvr
