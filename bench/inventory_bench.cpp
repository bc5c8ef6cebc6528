// A 1200-line accounting depreciation schedule generated and recomputed the
// way the fixed-asset editor does it (the program's session on SQLite: the
// old lines deleted, the new ones inserted and recomputed in one
// transaction, then a recompute that finds nothing to write), against
// inserting the same rows through one raw sqlite3 prepared statement in a
// transaction, in the same run. The counters give the time of each and
// their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "masterdata/KVRDepreciation.h"
#include "masterdata/formFixedAssetsItemsEdit.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1200;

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
  // The schema's case-insensitive collation, as the data layer registers it
  // (ASCII case and trailing blanks ignored).
  sqlite3_create_collation(raw, "KVR_CI", SQLITE_UTF8, nullptr,
                           [](void*, int n1, const void* a, int n2, const void* b) {
                             std::string x(static_cast<const char*>(a), static_cast<size_t>(n1));
                             std::string y(static_cast<const char*>(b), static_cast<size_t>(n2));
                             for (std::string* t : {&x, &y}) {
                               while (!t->empty() && t->back() == ' ') t->pop_back();
                               for (char& c : *t)
                                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                             }
                             return x.compare(y);
                           });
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

  double programTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(program());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(rawInsert());
    auto t2 = Clock::now();
    programTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  sqlite3_close(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_DepreciationSchedule1200)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
