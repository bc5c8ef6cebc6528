// A 1200-line accounting depreciation schedule generated and recomputed the
// way the fixed-asset editor does it (the program's session on SQLite: the
// old lines deleted, the new ones inserted and recomputed in one
// transaction, then a recompute that finds nothing to write), against
// inserting the same rows through one raw sqlite3 prepared statement in a
// transaction, in the same run and with the data layer's durability
// settings (WAL, synchronous NORMAL) on both sides. The counters give the
// time of each, the processor time of each (what the rest is, is waiting)
// and the ratio of the times (reported, not gated; the goal is 1.5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "bench/SideBySide.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "masterdata/KVRDepreciation.h"
#include "masterdata/formFixedAssetsItemsEdit.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1200;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::string PragmaText(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string v;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    if (const unsigned char* t = sqlite3_column_text(st, 0)) v = reinterpret_cast<const char*>(t);
  sqlite3_finalize(st);
  return v;
}

void BM_DepreciationSchedule1200(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  TKVRUserSession& s = kit.Session();
  TKVRDateTime start;
  start.Year = 2026;
  start.Month = 1;
  start.Day = 31;
  const TKVRDepreciationSchedule schedule{"fab0000001", "c1", "LR", true, 1200000};
  std::vector<TKVRDepreciationLine> lines;
  if (!AccountingDepreciationSchedule(schedule.Value, kLines, start, "Month", lines).empty()) {
    state.SkipWithError("the schedule was refused");
    return;
  }
  int round = 0;
  auto program = [&] {
    auto fresh = lines;
    for (auto& l : fresh) l.Id = s.NewId10();
    size_t written = 1;
    const bool ok = ReplaceStoredDepreciation(s, schedule, fresh) == "OK" &&
                    RecomputeStoredDepreciation(s, schedule, &written) == "OK" && written == 0;
    return ok;
  };
  if (!program()) {
    state.SkipWithError("the schedule was not stored");
    return;
  }

  sqlite3* raw = nullptr;
  const std::string file =
      s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(raw, 15000);
  // The schema's case-insensitive collation, and the durability the data
  // layer sets on the databases it attaches.
  sqlite3_create_collation(raw, "KVR_CI", SQLITE_UTF8, nullptr, kvr::bench::CompareCI);
  sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  std::string lastError;
  auto rawInsert = [&] {
    ++round;
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(raw,
                 "DELETE FROM fixed_assets_depreciation_amortization WHERE Fixed_Asset_Id='raw'",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO fixed_assets_depreciation_amortization (Id,Company,"
                       "Fixed_Asset_Id,Depreciation_Amortization_Type,Line,Date,Period,"
                       "Last_Book_Value,Period_Depreciation,Total_Depreciation,New_Book_Value,"
                       "Status) VALUES (?,'c1','raw','LRA',?,?,?,?,?,?,?,0)",
                       -1, &st, nullptr);
    int done = 0;
    lastError.clear();
    if (!st) lastError = sqlite3_errmsg(raw);
    for (const auto& l : lines) {
      const std::string id = "r" + std::to_string(round % 1000) + "-" + std::to_string(l.Line);
      const std::string date = l.Date->SQLText();
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 2, l.Line);
      sqlite3_bind_text(st, 3, date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 4, l.Period);
      sqlite3_bind_double(st, 5, Money4ToDouble(*l.LastBookValue));
      sqlite3_bind_double(st, 6, Money4ToDouble(*l.PeriodDepreciation));
      sqlite3_bind_double(st, 7, Money4ToDouble(*l.TotalDepreciation));
      sqlite3_bind_double(st, 8, Money4ToDouble(*l.NewBookValue));
      if (sqlite3_step(st) == SQLITE_DONE)
        ++done;
      else if (lastError.empty())
        lastError = sqlite3_errmsg(raw);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return done;
  };
  if (rawInsert() != kLines) {
    const std::string why = "the raw inserts failed: " + lastError;
    state.SkipWithError(why.c_str());
    sqlite3_close(raw);
    return;
  }

  // The program's own settings, read off its connection's file beside it.
  sqlite3* probe = nullptr;
  sqlite3_open_v2(file.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr);
  const bool sameJournal = PragmaText(probe, "PRAGMA journal_mode") == "wal" &&
                           PragmaText(raw, "PRAGMA journal_mode") == "wal";
  sqlite3_close(probe);
  TKVRQuery sync("Synchronous");
  s.OpenDataset(&sync, "PRAGMA *database*.synchronous", "", "", "bench");
  sync.First();
  const double programSync = sync.RecordCount() == 1 ? sync.Field(0).AsFloat() : -1;
  const double rawSync = std::stod("0" + PragmaText(raw, "PRAGMA synchronous"));
  double programTime = 0, rawTime = 0, programCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    const double c0 = ThreadCpuMs();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(kvr::bench::Ours(program));
    auto t1 = Clock::now();
    const double c1 = ThreadCpuMs();
    benchmark::DoNotOptimize(kvr::bench::Reference(rawInsert));
    auto t2 = Clock::now();
    const double c2 = ThreadCpuMs();
    programTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::milli>(t2 - t1).count();
    programCpu += c1 - c0;
    rawCpu += c2 - c1;
  }
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["program_cpu_ms"] = programCpu / n;
  state.counters["raw_sqlite3_cpu_ms"] = rawCpu / n;
  state.counters["wal_both"] = sameJournal ? 1 : 0;
  state.counters["synchronous_program"] = programSync;  // 1 NORMAL, 2 FULL
  state.counters["synchronous_raw"] = rawSync;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_DepreciationSchedule1200)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

KVR_SIDE_BY_SIDE_MAIN()
