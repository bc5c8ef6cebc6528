// A search of the SAT product and service keys through their list (the
// program's own session, list form and grid, on SQLite) over 52 000
// generated rows, against the same statement on the raw sqlite3 C API in the
// same run. Each iteration runs both once; the counters give the time of
// each and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <strings.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/KVR.DBDriver.h"
#include "core/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formSATCatalogues.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 52000;
const char* const kTerm = "número 4711";  // 11 rows of the 52 000: 4711, 47110 .. 47119

// The comparison of KVR_CI, as the data layer registers it: ASCII case and
// trailing blanks ignored.
int CompareCI(void*, int n1, const void* a, int n2, const void* b) {
  auto trim = [](const char* s, int n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
  };
  const int l1 = trim(static_cast<const char*>(a), n1), l2 = trim(static_cast<const char*>(b), n2);
  const int c = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b),
                            static_cast<size_t>(l1 < l2 ? l1 : l2));
  return c != 0 ? c : l1 - l2;
}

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
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_create_collation(raw, "KVR_CI", SQLITE_UTF8, nullptr, CompareCI);
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.GlobalDatabase() + ".db";
  const std::string attach = "ATTACH DATABASE '" + file + "' AS \"" + kit.GlobalDatabase() + "\"";
  sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
  auto rawSearch = [&] {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return size_t{0};
    std::vector<std::vector<std::string>> rows;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < n; ++c) {
        const unsigned char* p = sqlite3_column_text(st, c);
        row.emplace_back(p ? reinterpret_cast<const char*>(p) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows.size();
  };
  if (rawSearch() != shown) {
    state.SkipWithError("the raw statement finds other rows");
    sqlite3_close(raw);
    return;
  }

  double listTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(search());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(rawSearch());
    auto t2 = Clock::now();
    listTime += std::chrono::duration<double, std::micro>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["rows_found"] = static_cast<double>(shown);
  state.counters["list_us"] = listTime / n;
  state.counters["raw_sqlite3_us"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? listTime / rawTime : 0;
}
BENCHMARK(BM_SATProductSearch)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
