// A search of the SAT product and service keys through their list (the
// program's own session, list form and grid, on SQLite) over 52 000
// generated rows, against the same statement on the raw sqlite3 C API in the
// same run. Each iteration runs both once; the counters give the time of
// each and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formSATCatalogues.h"
#include "bench/RawSqliteBeside.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

constexpr int kRows = 52000;
const char* const kTerm = "número 4711";  // 11 rows of the 52 000: 4711, 47110 .. 47119


void BM_SATProductSearch(benchmark::State& state) {
  testkit::TKitUser user;
  user.SuperUser = true;
  user.Administrator = true;
  testkit::TFormsTestKit kit(user);
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  RegisterForm<TfrmSATclaveprodservQuery>("TfrmSATclaveprodservQuery");
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  conn.Execute("BEGIN", {});
  for (int i = 0; i < kRows; ++i) {
    const std::string key = std::to_string(10000000 + i);
    conn.Execute(
        "INSERT INTO \"" + kit.GlobalDatabase() + "\".\"sat_claveprodserv\" VALUES (?,?,?)",
        {TKVRValue::Text(key), TKVRValue::Text(key),
         TKVRValue::Text("Producto o servicio número " + std::to_string(i))});
  }
  conn.Execute("COMMIT", {});

  web::HeadlessDriver d(kit);
  auto& list = kit.OpenList<TfrmSATclaveprodservQuery>(d);
  auto search = [&] {
    d.Set("gridDataQuery.$s.Descripcion", kTerm);
    return d.Fire("gridDataQuery", "search");
  };
  if (search().Status != 200) {
    state.SkipWithError("the search was refused");
    return;
  }
  const std::string sql = list.dataset0.SQLSent();
  const size_t shown = static_cast<size_t>(list.dataset0.RecordCount());

  // The same statement on a bare connection to the same file.
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.GlobalDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.GlobalDatabase(), *kit.Session().KVRDatabase().DBConnection());
  auto rawSearch = [&] { return bench::RawRows(raw, sql); };
  if (rawSearch() != shown) {
    state.SkipWithError("the raw statement finds other rows");
    sqlite3_close(raw);
    return;
  }

  bench::TimeSideBySide(state, search, rawSearch);
  sqlite3_close(raw);
  state.counters["rows_found"] = static_cast<double>(shown);
}
BENCHMARK(BM_SATProductSearch)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

KVR_BESIDE_MAIN()
