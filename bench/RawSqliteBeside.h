// The raw sqlite3 side of the benches that time a list of the program
// against the same statement on the bare C API, in the same run: a bare
// connection to the list's database file with what the data layer gives
// SQLite (the KVR_CI collation, CONCAT, the exact SUM), every row read as text, and the
// timing of both sides with the counters list_us, raw_sqlite3_us and ratio
// (reported, not gated).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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

// A bare in-memory connection with `file` attached as `alias`.
inline sqlite3* OpenRawBeside(const std::string& file, const std::string& alias) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_create_collation(raw, "KVR_CI", SQLITE_UTF8, nullptr, CompareCI);
  sqlite3_create_function(raw, "CONCAT", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Concat,
                          nullptr, nullptr);
  kvr::RegisterSQLiteExactSum(raw);
  const std::string attach = "ATTACH DATABASE '" + file + "' AS \"" + alias + "\"";
  sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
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

// Runs `list` and `raw` once per iteration and sets the counters.
template <class List, class Raw>
void TimeSideBySide(benchmark::State& state, List list, Raw raw) {
  using Clock = std::chrono::steady_clock;
  double listTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(list());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(raw());
    auto t2 = Clock::now();
    listTime += std::chrono::duration<double, std::micro>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["list_us"] = listTime / n;
  state.counters["raw_sqlite3_us"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? listTime / rawTime : 0;
}

}  // namespace kvr::bench
