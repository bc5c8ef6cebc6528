// The item list (the program's own session, list form and grid, on SQLite)
// over 10 000 items with five group codes and 30 000 kardex rows, against
// the same statement on the raw sqlite3 C API in the same run. Each
// iteration opens both once; the counters give the time of each and their
// ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/KVR.DBDriver.h"
#include "core/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formItems.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 10000;
constexpr int kKardex = 30000;

// The comparison of KVR_CI, as the data layer registers it.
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

// CONCAT, which the data layer gives SQLite: its arguments' texts joined.
void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i)
    if (const unsigned char* t = sqlite3_value_text(argv[i]))
      out += reinterpret_cast<const char*>(t);
  sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void BM_ItemList(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  kit.Letters("frmItemsQuery", "A");
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  for (int g = 0; g < 50; ++g)
    conn.Execute("INSERT INTO " + db + "\"group_codes\" (Id,Company,Code,Item) VALUES (?,?,?,?)",
                 {TKVRValue::Text("g" + std::to_string(g)), TKVRValue::Text("c1"),
                  TKVRValue::Text("Item0" + std::to_string(1 + g % 5)),
                  TKVRValue::Text("Grupo " + std::to_string(g))});
  for (int i = 0; i < kItems; ++i) {
    std::vector<TKVRValue> v = {TKVRValue::Text("i" + std::to_string(i)), TKVRValue::Text("c1"),
                                TKVRValue::Text("P-" + std::to_string(100000 + i)),
                                TKVRValue::Text("Producto " + std::to_string(i)),
                                TKVRValue::Text("Detalle del producto " + std::to_string(i))};
    for (int n = 0; n < 5; ++n)
      v.push_back(TKVRValue::Text("g" + std::to_string((i + n * 10) % 50)));
    conn.Execute("INSERT INTO " + db +
                     "\"items\" (Id,Company,Item_Number,Description,Description_Detailed,"
                     "User_Group_Code1,User_Group_Code2,User_Group_Code3,User_Group_Code4,"
                     "User_Group_Code5) VALUES (?,?,?,?,?,?,?,?,?,?)",
                 v);
  }
  for (int k = 0; k < kKardex; ++k)
    conn.Execute("INSERT INTO " + db +
                     "\"inventory_kardex\" (Id,Company,Item_Id,Warehouse_Id,Stock_OnHand) VALUES "
                     "(?,?,?,?,?)",
                 {TKVRValue::Text("k" + std::to_string(k)), TKVRValue::Text("c1"),
                  TKVRValue::Text("i" + std::to_string(k % kItems)),
                  TKVRValue::Text("w" + std::to_string(k % 3)), TKVRValue::Real(k % 7)});
  conn.Execute("COMMIT", {});

  web::HeadlessDriver d(kit);
  auto& list = kit.OpenList<TfrmItemsQuery>(d);
  auto open = [&] { return d.Fire("gridDataQuery", "searchreset"); };
  if (open().Status != 200) {
    state.SkipWithError("the list did not open");
    return;
  }
  const std::string sql = list.dataset0.SQLSent();
  const size_t shown = static_cast<size_t>(list.dataset0.RecordCount());

  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_create_collation(raw, "KVR_CI", SQLITE_UTF8, nullptr, CompareCI);
  sqlite3_create_function(raw, "CONCAT", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Concat,
                          nullptr, nullptr);
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  const std::string attach = "ATTACH DATABASE '" + file + "' AS \"" + kit.EntityDatabase() + "\"";
  sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
  auto rawOpen = [&] {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(raw), sql.c_str());
      return size_t{0};
    }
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
  if (shown == 0 || rawOpen() != shown) {
    state.SkipWithError("the raw statement finds other rows");
    sqlite3_close(raw);
    return;
  }

  double listTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(open());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(rawOpen());
    auto t2 = Clock::now();
    listTime += std::chrono::duration<double, std::micro>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["rows_shown"] = static_cast<double>(shown);
  state.counters["list_us"] = listTime / n;
  state.counters["raw_sqlite3_us"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? listTime / rawTime : 0;
}
BENCHMARK(BM_ItemList)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
