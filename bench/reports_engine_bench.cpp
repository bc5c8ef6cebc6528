// The demo groups report (groups with their members as a nested band and a
// total) over 10 000 members on SQLite: the whole run of the report loader
// (definition and template read, statements run, filled, zipped) against
// the spreadsheet layer filling the same template from tables already in
// memory. The "ratio" counter of the first is its mean time over the
// second's (the second runs first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "admin/reports/KVRDemoReports.h"
#include "admin/reports/processReportExecute.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/TemplateReport.h"
#include "core/report/XlsxFile.h"

namespace {

using namespace kvr;
namespace fs = std::filesystem;

// Members are dealt out in turn over the groups, 10000 / 50 = 200 to each, on top of whatever the
// demo data already holds.
constexpr int kMembers = 10000;
constexpr int kGroups = 50;

// The database names must be the ones the schemas are applied to in Database(), since the
// statements reach them through the *database* and *globaldatabase* placeholders.
TKVRUserSesionParams Params() {
  TKVRUserSesionParams p;
  p.GlobalDatabase = "kvrglobal";
  p.EntityDatabase = "ent_demo";
  p.CompanyId = "cmp0000001";
  return p;
}

// Turns any status but "OK" into an exception, so a failed insert stops the setup instead of
// leaving a smaller data set to be timed.
void Exec(TKVRDatabase0& db, const std::string& sql) {
  TKVRQuery q("bench");
  const std::string status = db.ExecuteQueryParams(&q, sql, Params(), {});
  if (status != "OK") throw std::runtime_error(status);
}

// The demo databases with 50 groups and 10 000 members, made once.
TKVRDatabase0& Database() {
  // The initialiser runs on the first call only, so both benchmarks share one filled database and
  // its cost stays out of their loops. The object is never deleted and lives until the process
  // ends.
  static TKVRDatabase0* db = [] {
    const fs::path dir = fs::temp_directory_path() / "kvr-reports-bench";
    // The rows below have fixed Ids, so a database left by an earlier run would collide with them.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The stream is a temporary: it closes at the end of this statement, so the settings are on
    // disk before LoadINIFileParams reads them.
    std::ofstream(dir / "db.ini") << "[DatabaseConnection]\nProvider=SQLLITE\nServer="
                                  << (dir / "data").string()
                                  << "\n[GlobalDatabase]\nDatabase=kvrglobal\n";
    auto* d = new TKVRDatabase0;
    d->DBConnectionProperties.LoadINIFileParams((dir / "db.ini").string());
    d->DBConnect();
    ApplySchema(*d, TKVRSchemaKind::Global, "kvrglobal", DefaultSchemaDirectory());
    ApplySchema(*d, TKVRSchemaKind::Entity, "ent_demo", DefaultSchemaDirectory());
    LoadDemoData(*d, "kvrglobal", "ent_demo", DefaultSchemaDirectory());
    SeedDemoReports(*d, "kvrglobal", "ent_demo", "cmp0000001");
    // One transaction for all 20050 inserts (50 groups, 10000 users, 10000 memberships); otherwise
    // SQLite would commit each one separately.
    Exec(*d, "BEGIN");
    for (int g = 0; g < kGroups; ++g)
      Exec(*d, "INSERT INTO *database*.[security_groups] ([Id],[Group_Name]) VALUES ('bg" +
                   std::to_string(g) + "','Grupo " + std::to_string(g) + "')");
    for (int m = 0; m < kMembers; ++m) {
      const std::string u = "bu" + std::to_string(m);
      Exec(*d, "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name]) VALUES ('" + u +
                   "','cuenta" + std::to_string(m) + "','Miembro " + std::to_string(m) + "')");
      // The remainder picks the group: member 123 goes to bg23, since 123 % 50 = 23.
      Exec(*d,
           "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('bm" +
               std::to_string(m) + "','bg" + std::to_string(m % kGroups) + "','" + u + "')");
    }
    Exec(*d, "COMMIT");
    // Exec passes its parameters with each call, but the report runs are handed only the database,
    // so it has to carry them itself.
    d->DatabaseParams = Params();
    return d;
  }();
  return *db;
}

// Mean seconds per iteration, passed from one benchmark to the other. They start at 0, which the
// loader's benchmark takes to mean that the memory side has not run, and then it reports no ratio.
double g_loaderSeconds = 0, g_memorySeconds = 0;

void BM_LoaderRun(benchmark::State& state) {
  TKVRDatabase0& db = Database();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // A new object for each iteration, built inside the timing, so no run can reuse what an
    // earlier one loaded.
    TProcessReportExecute run;
    run.ReportId = "rep0000001";
    run.ReportManager().KVRDatabase = &db;
    run.SetVarsValuesText("[ReportVars]\r\n");
    const std::string status = run.Execute();
    if (status != "OK") state.SkipWithError(status.c_str());
    benchmark::DoNotOptimize(run.ReportManager().StreamZipReport().Size());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  g_loaderSeconds = total / static_cast<double>(state.iterations());
  if (g_memorySeconds > 0) state.counters["ratio"] = g_loaderSeconds / g_memorySeconds;
}

// The same tables in memory, filled into the same template and zipped.
void BM_FillFromMemory(benchmark::State& state) {
  TKVRDatabase0& db = Database();
  TProcessReportExecute run;
  run.ReportId = "rep0000001";
  run.ReportManager().KVRDatabase = &db;
  run.SetVarsValuesText("[ReportVars]\r\n");
  // One untimed run of the loader supplies the tables, so both benchmarks fill the template from
  // the same data.
  if (run.Execute() != "OK") state.SkipWithError("the loader's run failed");
  const report::ReportData tables = run.ReportManager().ReportTables();
  const std::string templ = DemoReportTemplate("rep0000001");
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // FillTemplate writes into the workbook it is given, so each iteration has to parse the
    // template again; the parsing counts in the time.
    report::Workbook wb = report::ReadXlsx(std::vector<uint8_t>(templ.begin(), templ.end()));
    report::FillTemplate(wb, tables);
    const auto bytes = report::WriteXlsx(wb);
    TKVRMemoryStream in(std::string(bytes.begin(), bytes.end())), zip;
    AddStreamToZip(in, "Report.xlsx", zip);
    benchmark::DoNotOptimize(zip.Size());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  g_memorySeconds = total / static_cast<double>(state.iterations());
}

// Registered first so that it runs first: in the other order g_memorySeconds would still be 0 when
// the loader's benchmark looks at it.
BENCHMARK(BM_FillFromMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoaderRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
