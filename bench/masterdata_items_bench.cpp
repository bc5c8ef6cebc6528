// The item list (the program's own session, list form and grid, on SQLite)
// over 10 000 items with five group codes and 30 000 kardex rows, against
// the same statement on the raw sqlite3 C API in the same run. Each
// iteration opens both once; the counters give the time of each and their
// ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/formItems.h"
#include "bench/RawSqliteBeside.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

// Together with the 50 group codes these sizes give 50 + 10 000 + 30 000 = 40 050 inserts before
// anything is timed.
constexpr int kItems = 10000;
// Three rows for each item, because the item is k % kItems. As 10 000 % 3 is 1, they fall in three
// warehouses: item i0 gets k = 0, 10 000 and 20 000, so w0, w1 and w2 with stocks 0, 4 and 1.
constexpr int kKardex = 30000;



void BM_ItemList(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  kit.Letters("frmItemsQuery", "A");
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  // One transaction holds the whole fill. Outside one, SQLite commits after every insert, which
  // would make the setup far slower.
  conn.Execute("BEGIN", {});
  for (int g = 0; g < 50; ++g)
    conn.Execute("INSERT INTO " + db + "\"group_codes\" (Id,Company,Code,Item) VALUES (?,?,?,?)",
                 {TKVRValue::Text("g" + std::to_string(g)), TKVRValue::Text("c1"),
                  TKVRValue::Text("Item0" + std::to_string(1 + g % 5)),
                  TKVRValue::Text("Grupo " + std::to_string(g))});
  for (int i = 0; i < kItems; ++i) {
    // Counting from 100 000 keeps the item numbers at six digits (P-100000 to P-109999), so their
    // text order is also their numeric order.
    std::vector<TKVRValue> v = {TKVRValue::Text("i" + std::to_string(i)), TKVRValue::Text("c1"),
                                TKVRValue::Text("P-" + std::to_string(100000 + i)),
                                TKVRValue::Text("Producto " + std::to_string(i)),
                                TKVRValue::Text("Detalle del producto " + std::to_string(i))};
    // Steps of 10 within 50 give an item five different codes: item 7 gets g7, g17, g27, g37 and
    // g47, and item 45 wraps round to g45, g5, g15, g25 and g35.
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
  // This untimed open also fills dataset0, from which the statement and the row count are read
  // next, so it has to come first.
  if (open().Status != 200) {
    state.SkipWithError("the list did not open");
    return;
  }
  const std::string sql = list.dataset0.SQLSent();
  const size_t shown = static_cast<size_t>(list.dataset0.RecordCount());

  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  auto rawOpen = [&] { return bench::RawRows(raw, sql); };
  // A list with no rows would match an equally empty raw result and time nothing, so zero is
  // refused before the counts are compared.
  if (shown == 0 || rawOpen() != shown) {
    state.SkipWithError("the raw statement finds other rows");
    sqlite3_close(raw);
    return;
  }

  bench::TimeSideBySide(state, open, rawOpen);
  sqlite3_close(raw);
  state.counters["rows_shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ItemList)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

KVR_BESIDE_MAIN()
