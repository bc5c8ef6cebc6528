// Resident memory of idle sessions as the application creates them: each
// with its TKVRUserSession, its own SQLite connection (schema and demo data
// loaded) and its start form; the back end does not answer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Schema.h"
#include "core/forms/ServerController.h"

namespace {

// The second field of statm counts resident pages, so the page size in KB scales it: 500 pages of
// 4096 bytes give 2000. If the file can't be read, the result is 0.
long ResidentKB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_IdleUserSessionMemory(benchmark::State& st) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "kvr_session_bench";
  // Data left by an interrupted run goes first, so the schema and demo data load into an empty
  // folder.
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "server.ini") << "[SarvikFrontEnd]\nuriPort=0\nAPIRestServer_uriFull=http://127.0.0.1:1\n";
  std::ofstream(dir / "db.ini") << "[DatabaseConnection]\nProvider=SQLLITE\nServer=" << (dir / "data").string()
                                << "\n[GlobalDatabase]\nDatabase=kvrg\n";
  {
    // This connection lives only inside the block: it prepares the databases and is gone before
    // the controller starts.
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((dir / "db.ini").string());
    db.DBConnect();
    std::string schema = kvr::DefaultSchemaDirectory();
    kvr::ApplySchema(db, kvr::TKVRSchemaKind::Global, "kvrg", schema);
    kvr::ApplySchema(db, kvr::TKVRSchemaKind::Entity, "kvre", schema);
    kvr::LoadDemoData(db, "kvrg", "kvre", schema);
  }
  kvr::TIWServerController c((dir / "server.ini").string());
  c.TokenRenewInterval = 0;
  c.IWServerControllerBaseConfig();
  c.IWServerControllerBaseCreate();
  for (auto _ : st) {
    // The sessions stay open between the two readings, so the difference is what 1000 of them
    // hold: growth of 50000 KB reports 50 per session.
    long before = ResidentKB();
    for (int i = 0; i < 1000; ++i) c.NewSession(kvr::web::RequestInfo{"127.0.0.1", "", "bench"});
    long after = ResidentKB();
    st.counters["KB_per_session"] = static_cast<double>(after - before) / 1000.0;
    st.counters["sessions"] = static_cast<double>(c.SessionCount());
  }
  c.IWServerControllerBaseDestroy();
  fs::remove_all(dir);
}
// One iteration, because the sessions pile up in the same controller and a second would report
// twice as many.
BENCHMARK(BM_IdleUserSessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
