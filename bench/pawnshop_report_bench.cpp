// The daily operations workbook of 100, 1 000 and 3 000 branches of one sector (ramo
// Varios: its sheet and the sector's total sheet, five section rows a branch each),
// a week of records each, made by the driver on SQLite; beside it, in the
// same run, the same sum statements (the day and the month to date of every
// branch) on the raw sqlite3 C API, and the same cells written directly
// through the xlsx writer. The counters give each time and both ratios
// (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/report/KVROPReport.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

// Days are numbered from 1, so the rows run from 2024-04-01 to 2024-04-07. The last one is the
// date the report asks for, and the month to date covers all seven.
constexpr int kDays = 7;

// Pads to four digits: 7 gives b0007 and 2999 gives b2999. The stored rows and the raw sums both
// take the id from here, so a change of format reaches both sides alike.
std::string Branch(int b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "b%04d", b);
  return buf;
}

// Stores everything in one transaction, since SQLite would otherwise commit after each insert.
// With 3000 branches that is 3000 units and 21000 daily rows.
void Generate(testkit::TFormsTestKit& kit, int branches) {
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  conn.Execute("INSERT INTO " + db + "\"gr_sectors\" (Id,Company,Description) VALUES ('s1','c1','Sector')", {});
  // The Id of this row is the process name that the timed call hands to OPReport.
  conn.Execute("INSERT INTO " + db + "\"process\" (Id,Company,User_Id,Process_Type,Status) VALUES "
               "('bench','c1','u1','Reporte OP',0)", {});
  for (int b = 0; b < branches; ++b) {
    conn.Execute("INSERT INTO " + db + "\"gr_business_units\" (Id,Company,Name,Sector,xx_activo,xx_ramo_varios) "
                 "VALUES (?,'c1',?,'s1',1,1)",
                 {TKVRValue::Text(Branch(b)), TKVRValue::Text("Sucursal " + Branch(b))});
    for (int d = 1; d <= kDays; ++d) {
      char day[16];
      std::snprintf(day, sizeof day, "2024-04-%02d", d);
      // The row's ID is the branch id followed by the day, so b0007 on day 3 becomes b00073. The
      // fixed width of the branch part keeps these unique.
      conn.Execute("INSERT INTO " + db + "\"xx_operacion_diaria\" (ID,COMPANY,UNIDAD_NEGOCIO,FECHA,RAMO_PRENDARIO,"
                   "STATUS,LIQ_NOR_CAPITAL,LIQ_NOR_RENDIMIENTO,EGRESOS_EMPENO,CARTERA_BOVEDA) VALUES "
                   "(?,'c1',?,?,'Varios',10,1000,50,800,100000)",
                   {TKVRValue::Text(Branch(b) + std::to_string(d)), TKVRValue::Text(Branch(b)),
                    TKVRValue::Text(day)});
    }
  }
  conn.Execute("COMMIT", {});
}

// Fecha is written day first, so 07/04/2024 is the same day as the 2024-04-07 that the raw
// statement binds. Both must move together, along with the generated days.
std::string Params() {
  TOPParams p;
  p.Company = "c1";
  p.User = "u1";
  p.Sector = "Todos";
  p.SoloSectorSeleccionado = "0";
  p.Fecha = "07/04/2024";
  p.Dia = "7";
  p.DiasMes = "30";
  p.HojaSectorSucursal = "1";
  p.DineroExpress = p.MonederoCFE = p.Comercializadora = p.HojaResultadoOperativo = "1";
  p.CapturaCartera = "0";
  p.Contabilidad = "11111111";
  return OPParamsText(p);
}

void BM_OperationsWorkbookOfBranches(benchmark::State& state) {
  const int branches = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  Generate(kit, branches);
  const std::string file =
      kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  // Opened after Generate has committed, so this second connection sees the stored rows. It is
  // closed at the end of the function.
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  std::string sums;
  // Joins the report's own summed columns as SUM(a),SUM(b) and so on. The comma goes before each
  // item except the first, so none is left hanging.
  for (const std::string& c : OPSummedColumns()) sums += (sums.empty() ? "" : ",") + std::string("SUM(") + c + ")";
  const std::string p = "\"" + kit.EntityDatabase() + "\".";
  // One statement serves both periods through its two date bounds: equal bounds give a single day,
  // and the first of the month as lower bound gives the month to date.
  const std::string branchSql = "SELECT " + sums + ",MIN(STATUS) FROM " + p +
                                "xx_operacion_diaria WHERE COMPANY='c1' AND UNIDAD_NEGOCIO=? AND FECHA>=? AND FECHA<=? AND "
                                "RAMO_PRENDARIO IN ('Varios') GROUP BY UNIDAD_NEGOCIO";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, branchSql.c_str(), -1, &st, nullptr);
  const std::string text = Params();
  double directUs = 0;
  bench::TimeSideBySide(
      state,
      [&] {
        TOPReport run(kit.Session(), KVR_OP_TEMPLATE);
        // Returning the archive's size makes the result of the run count as used.
        return run.OPReport(text, "bench").Archive.size();
      },
      [&] {
        // Four sums are run per branch, two sheets times two periods, so 100 branches take 400
        // executions of the prepared statement.
        long long cells = 0;
        // Both sheets: every branch's day and month to date.
        for (int sheet = 0; sheet < 2; ++sheet)
          for (int b = 0; b < branches; ++b)
            for (const char* from : {"2024-04-07", "2024-04-01"}) {
              const std::string id = Branch(b);
              // The id is a local string, so SQLite is told to copy it; the two dates are literals
              // that outlive the statement and need no copy.
              sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
              sqlite3_bind_text(st, 2, from, -1, SQLITE_STATIC);
              sqlite3_bind_text(st, 3, "2024-04-07", -1, SQLITE_STATIC);
              while (sqlite3_step(st) == SQLITE_ROW) cells += sqlite3_column_count(st);
              // SQLite refuses new bindings on a statement that has been stepped and not reset, so
              // this has to come before the next turn.
              sqlite3_reset(st);
            }
        // The same cells straight through the writer, timed apart.
        const auto t0 = std::chrono::steady_clock::now();
        report::Workbook wb;
        // Rows start at 9 and columns run from 1 to 32. For 100 branches that is 500 rows a sheet
        // and 32000 cells over both.
        for (const char* name : {"s1 (Varios)", "s1 (Total Sector)"}) {
          report::Sheet& s = wb.AddSheet(name);
          for (int r = 0; r < branches * 5; ++r)
            for (int c = 1; c < 33; ++c) s.SetNumber(9 + r, c, r * 0.5 + c);
        }
        cells += static_cast<long long>(report::WriteXlsx(wb).size());
        // Only the building and the serialising of the workbook fall between the two clock
        // readings; the sums above were finished before the clock started.
        directUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        return cells;
      });
  // The statement goes first, because sqlite3_close refuses a connection that still has prepared
  // statements.
  sqlite3_finalize(st);
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["direct_xlsx_us"] = directUs / n;
  // The list_us counter is not set in this function, so it must be there once TimeSideBySide
  // returns. The test on directUs avoids a division by zero.
  state.counters["ratio_xlsx"] = directUs > 0 ? state.counters["list_us"] / (directUs / n) : 0;
}
BENCHMARK(BM_OperationsWorkbookOfBranches)->Arg(100)->Arg(1000)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

KVR_BESIDE_MAIN()
