// The approval check over a month of daily records: 20 and 200 branches,
// five ramos, 30 days (3 000 and 30 000 records, each balanced against its summary and its
// previous day approved), ApproveOP on every record through the program's
// own session on SQLite, against the same three reads per record (the record
// by id, its previous day's statuses and its previous day's portfolio by
// branch, ramo and date range) on the raw sqlite3 C API, in the same run;
// the raw side leaves out the approval's arithmetic and messages. The counters give the time of each and their
// ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/addon_pelu_functions.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

constexpr int kDays = 30;
const char* const kRamos[] = {"Alhajas", "Plata", "Varios", "Autos", "Relojes"};

std::string Id(int branch, int ramo, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "d%03d%d%02d", branch, ramo, day);
  return buf;
}

std::string Day(int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "2024-04-%02d", day);
  return buf;
}

// Each record redeems 1 000.00 with 10.00 of charges and 1.60 of VAT, all
// as the summary states, with the vault carried over.
void Generate(testkit::TFormsTestKit& kit, int branches) {
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  for (int b = 0; b < branches; ++b)
    for (int r = 0; r < 5; ++r)
      for (int d = 1; d <= kDays; ++d)
        conn.Execute("INSERT INTO " + db +
                         "\"xx_operacion_diaria\" (ID,COMPANY,UNIDAD_NEGOCIO,FECHA,RAMO_PRENDARIO,STATUS,"
                         "STATUS_REPORTES,F23_PROCESADO,F23A_PROCESADO,F31_PROCESADO,LIQ_NOR_CAPITAL,"
                         "LIQ_NOR_RENDIMIENTO,LIQ_NOR_IVA,TOTAL_LIQUIDACION_NOR_F23,TOTAL_INGRESOS_F23,"
                         "COLOCACION_TOTAL,CARTERA_BOVEDA) VALUES (?,'c1',?,?,?,?,?,1,1,1,1000,10,1.6,1011.6,"
                         "1011.6,-1000,?)",
                     {TKVRValue::Text(Id(b, r, d)), TKVRValue::Text("b" + std::to_string(b)),
                      TKVRValue::Text(Day(d)), TKVRValue::Text(kRamos[r]), TKVRValue::Int(d == 1 ? 10 : 0),
                      TKVRValue::Int(d == 1 ? 10 : 0), TKVRValue::Real(100000.0 - 1000.0 * d)});
  conn.Execute("COMMIT", {});
}

// The check's two reads on the raw API.
struct TRaw {
  sqlite3_stmt *Record = nullptr, *Previous = nullptr, *Portfolio = nullptr;
  TRaw(sqlite3* db, const std::string& alias) {
    const std::string p = "\"" + alias + "\".";
    sqlite3_prepare_v2(db, ("SELECT * FROM " + p + "xx_operacion_diaria WHERE ID=?").c_str(), -1, &Record,
                       nullptr);
    sqlite3_prepare_v2(db,
                       ("SELECT STATUS_REPORTES,STATUS FROM " + p +
                        "xx_operacion_diaria WHERE COMPANY=? AND UNIDAD_NEGOCIO=? AND RAMO_PRENDARIO=? "
                        "AND FECHA>=? AND FECHA<?")
                           .c_str(),
                       -1, &Previous, nullptr);
    sqlite3_prepare_v2(db,
                       ("SELECT CARTERA_VENCIDOS,CARTERA_VENCIDOS_EN_VENTA,CARTERA_BOVEDA,AJUSTE_PASE_A_VENTA FROM " +
                        p +
                        "xx_operacion_diaria WHERE COMPANY=? AND UNIDAD_NEGOCIO=? AND RAMO_PRENDARIO=? "
                        "AND FECHA>=? AND FECHA<?")
                           .c_str(),
                       -1, &Portfolio, nullptr);
  }
  ~TRaw() {
    sqlite3_finalize(Record);
    sqlite3_finalize(Previous);
    sqlite3_finalize(Portfolio);
  }
  // 1 when the record exists and its previous day is approved (or missing).
  int Check(int b, int r, int d) {
    const std::string id = Id(b, r, d);
    sqlite3_bind_text(Record, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> row;
    if (sqlite3_step(Record) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(Record); ++c) {
        const unsigned char* t = sqlite3_column_text(Record, c);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
    sqlite3_reset(Record);
    if (row.empty()) return 0;
    const std::string branch = "b" + std::to_string(b), prev = Day(d - 1), day = Day(d);
    auto previousDay = [&](sqlite3_stmt* st) {
      sqlite3_bind_text(st, 1, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, branch.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, kRamos[r], -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, prev.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, day.c_str(), -1, SQLITE_TRANSIENT);
      return sqlite3_step(st) == SQLITE_ROW;
    };
    int ok = 1;
    if (previousDay(Previous) && sqlite3_column_int(Previous, 0) < 10) ok = 0;
    sqlite3_reset(Previous);
    if (previousDay(Portfolio)) {
      double carried = 0;
      for (int c = 0; c < 3; ++c) carried += sqlite3_column_double(Portfolio, c);
      if (carried < 0) ok = 0;
    } else {
      ok = d == 1 ? ok : 0;
    }
    sqlite3_reset(Portfolio);
    return ok;
  }
};

void BM_ApproveOPMonthOfBranches(benchmark::State& state) {
  const int branches = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  Generate(kit, branches);
  TPELU_Utilities u;
  u.KVRUserSession = &kit.Session();
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* db = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  std::string status, log;
  TKVRMoney4 diferencia, total;
  if (u.ApproveOP(Id(0, 0, 2), false, false, status, log, diferencia, total) != "OK") {
    state.SkipWithError(("the generated day does not balance: " + log).c_str());
  } else {
    TRaw raw(db, kit.EntityDatabase());
    bench::TimeSideBySide(
        state,
        [&] {
          long long checked = 0;
          std::string status, log;
          for (int b = 0; b < branches; ++b)
            for (int r = 0; r < 5; ++r)
              for (int d = 1; d <= kDays; ++d) {
                TKVRMoney4 diferencia, total;
                checked += u.ApproveOP(Id(b, r, d), false, false, status, log, diferencia, total) == "OK";
              }
          return checked;
        },
        [&] {
          long long checked = 0;
          for (int b = 0; b < branches; ++b)
            for (int r = 0; r < 5; ++r)
              for (int d = 1; d <= kDays; ++d) checked += raw.Check(b, r, d);
          return checked;
        });
  }
  sqlite3_close(db);
}
BENCHMARK(BM_ApproveOPMonthOfBranches)->Arg(20)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

KVR_BESIDE_MAIN()
