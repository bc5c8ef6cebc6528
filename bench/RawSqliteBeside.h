// The raw sqlite3 side of the benches that time a path of the program
// against the same statements on the bare C API, in the same run: a bare
// connection to the path's database file with what the data layer gives
// SQLite (the KVR_CI collation, CONCAT, the exact SUM) and the program's own
// durability (synchronous and journal mode read from the program's
// connection and printed), every row read as text, and the timing of both
// sides, interleaved, with the counters list_us, raw_sqlite3_us and ratio
// (reported, not gated). KVR_BESIDE_MAIN() prints every ratio again after
// the table, each with the durability both sides ran at.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/SideBySide.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.SQLiteExactSum.h"

namespace kvr::bench {

// The comparison of KVR_CI, as the data layer registers it: ASCII case and
// trailing blanks ignored.
inline int CompareCI(void*, int n1, const void* a, int n2, const void* b) {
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
inline void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i)
    if (const unsigned char* t = sqlite3_value_text(argv[i])) out += reinterpret_cast<const char*>(t);
  sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// What a connection commits with on one database.
struct TDurability {
  std::string Synchronous;  // 0 OFF, 1 NORMAL, 2 FULL, 3 EXTRA
  std::string JournalMode;
  bool operator==(const TDurability& o) const {
    return Synchronous == o.Synchronous && JournalMode == o.JournalMode;
  }
};

inline std::string Describe(const TDurability& d) {
  static const char* const names[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
  const std::string& s = d.Synchronous;
  const std::string name = s.size() == 1 && s[0] >= '0' && s[0] <= '3' ? names[s[0] - '0'] : s;
  return "synchronous=" + name + " journal_mode=" + d.JournalMode;
}

// The durability of `db` on the program's connection.
inline TDurability ProgramDurability(TKVRDBConnection& program, const std::string& db) {
  TDurability d;
  for (auto* pragma : {"synchronous", "journal_mode"}) {
    TKVRDBResult r;
    program.Query("PRAGMA \"" + db + "\"." + pragma, {}, r);
    const std::string v = r.Rows.empty() || r.Rows[0].empty() ? "?" : r.Rows[0][0].AsString();
    (std::string(pragma) == "synchronous" ? d.Synchronous : d.JournalMode) = v;
  }
  return d;
}

// The durability of `alias` on a bare connection.
inline TDurability RawDurability(sqlite3* raw, const std::string& alias) {
  TDurability d;
  for (auto* pragma : {"synchronous", "journal_mode"}) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "PRAGMA \"" + alias + "\"." + pragma;
    std::string v = "?";
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      if (const unsigned char* t = sqlite3_column_text(st, 0)) v = reinterpret_cast<const char*>(t);
    sqlite3_finalize(st);
    (std::string(pragma) == "synchronous" ? d.Synchronous : d.JournalMode) = v;
  }
  return d;
}

// The durabilities the raw sides of this run were given, for the summary.
inline std::vector<std::string>& DurabilitiesSeen() {
  static std::vector<std::string> seen;
  return seen;
}

// A bare in-memory connection with `file` attached as `alias`, at the
// durability the program's connection has on that file (the database named
// as the file's stem): an fsync at every commit on one side only would
// compare the program with the disk. Both durabilities are printed.
inline sqlite3* OpenRawBeside(const std::string& file, const std::string& alias, TKVRDBConnection& program) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_create_collation(raw, "KVR_CI", SQLITE_UTF8, nullptr, CompareCI);
  sqlite3_create_function(raw, "CONCAT", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Concat,
                          nullptr, nullptr);
  kvr::RegisterSQLiteExactSum(raw);
  const std::string attach = "ATTACH DATABASE '" + file + "' AS \"" + alias + "\"";
  sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
  const std::string db = std::filesystem::path(file).stem().string();
  const TDurability want = ProgramDurability(program, db);
  for (const std::string& set : {"PRAGMA \"" + alias + "\".journal_mode=" + want.JournalMode,
                                 "PRAGMA \"" + alias + "\".synchronous=" + want.Synchronous})
    sqlite3_exec(raw, set.c_str(), nullptr, nullptr, nullptr);
  const TDurability got = RawDurability(raw, alias);
  const std::string line = "program on " + db + ": " + Describe(want) + "; raw sqlite3: " + Describe(got) +
                           (got == want ? "" : "  (DIFFERENT)");
  std::fprintf(stderr, "%s\n", line.c_str());
  auto& seen = DurabilitiesSeen();
  if (std::find(seen.begin(), seen.end(), line) == seen.end()) seen.push_back(line);
  return raw;
}

// The rows of `sql`, each cell read as text, as a list keeps them; 0 (and
// the reason on stderr) when the statement does not prepare.
inline size_t RawRows(sqlite3* raw, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(raw), sql.c_str());
    return 0;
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
}

// Runs `list` and `raw` once per iteration, through Ours and Reference (so
// that bench/instructions.py counts each side), interleaved (the program first
// on odd iterations, the raw side first on even ones, so that a cache warmed
// or a load met by one falls on both), and sets the counters.
template <class List, class Raw>
void TimeSideBySide(benchmark::State& state, List list, Raw raw) {
  using Clock = std::chrono::steady_clock;
  double listTime = 0, rawTime = 0;
  long long i = 0;
  auto ours = [&] {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(Ours(list));
    listTime += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  };
  auto reference = [&] {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(Reference(raw));
    rawTime += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    if (i++ % 2 == 0) {
      ours();
      reference();
    } else {
      reference();
      ours();
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["list_us"] = listTime / n;
  state.counters["raw_sqlite3_us"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? listTime / rawTime : 0;
}

// The console's table, then each run's ratio again, last, with the
// durability the raw sides ran at.
class TRatiosLast : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (auto c = r.counters.find("ratio"); c != r.counters.end() && !r.error_occurred)
        FRatios.emplace_back(r.benchmark_name(), c->second.value);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto& out = GetOutputStream();
    for (const auto& d : DurabilitiesSeen()) out << d << "\n";
    for (const auto& [name, ratio] : FRatios) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", ratio);
      out << name << "  ratio " << buf << "\n";
    }
  }

 private:
  std::vector<std::pair<std::string, double>> FRatios;
};

inline int BesideMain(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatiosLast reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace kvr::bench

#define KVR_BESIDE_MAIN() \
  int main(int argc, char** argv) { return kvr::bench::BesideMain(argc, argv); }
