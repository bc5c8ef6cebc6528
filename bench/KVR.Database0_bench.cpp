// Macro expansion and dialect rewrite per statement, and opening 10 000 rows
// from SQLite through OpenDataset against reading them with the raw sqlite3 C
// API in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"

namespace {

using namespace kvr;

// Times macro expansion on its own and the reading of one table in two ways. BM_ExpandSQLMacros
// works on the statement below and touches no table. BM_OpenDataset10k and BM_RawSQLite10k share
// the temporary SQLite database that Data() hands out, the first through a TKVRQuery, the second
// through prepare, step and finalize into RawRow values. Both check that they got kRows rows.
const char* kListSQL =
    "SELECT *limitmssql* [i].[Id], [i].[Code], [i].[Description], [i].[Qty], [i].[Price], "
    "[g].[Name] AS Group_Name "
    "FROM *database*.[items] [i] LEFT JOIN *database*.[item_groups] [g] ON "
    "[g].[Id]=[i].[Group_Id]\r\n"
    "WHERE [i].[Company]='*company*' AND *filter* AND [i].[Id]<>'*currentid*' ORDER BY [i].[Code] "
    "*limit*";

void BM_ExpandSQLMacros(benchmark::State& state) {
  TKVRDatabase0 db;
  TKVRUserSesionParams p;
  p.Create("kvrglobal", "kvrdemo01", "ent0000001", "cmp0000001", "usr0000001", "bun0000001", "sp");
  // The argument is cast straight to the enum, so renumbering TKVRDBProviderName changes which
  // dialects Arg(0) to Arg(3) time, with no compile error.
  const auto provider = static_cast<TKVRDBProviderName>(state.range(0));
  // The filter holds a *company* of its own and a literal with an apostrophe and brackets, so what
  // replaces *filter* brings in further macro and bracket text.
  const std::string filter = "[i].[Description] LIKE '%" + SQLQuoteValue("O'Brien [x]") +
                             "%' AND [i].[Company]='*company*'";
  for (auto _ : state)
    benchmark::DoNotOptimize(db.ExpandSQLMacros(kListSQL, filter, "ab\\c[1]", provider, p));
}
BENCHMARK(BM_ExpandSQLMacros)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

constexpr int kRows = 10000;

struct Fixture {
  std::filesystem::path dir;
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("kvr-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TKVRDatabase0 db;
    db.DBConnectionProperties.Create(TKVRDBProviderName::KVRSQLite, dir.string(), 0, "", "", "", "",
                                     "", false);
    db.DBConnect();
    db.DBConnection()->Driver()->CreateDatabase("bench");
    db.DatabaseParams.EntityDatabase = "bench";
    TKVRQuery q("q");
    db.ExecuteQuery(
        &q,
        "CREATE TABLE *database*.[items] ([Id] VARCHAR(10) NOT NULL PRIMARY KEY, [Code] "
        "VARCHAR(20), "
        "[Description] VARCHAR(200), [Qty] INT, [Price] DECIMAL(18,4), [Company] VARCHAR(10))");
    // One transaction around all the inserts; without it SQLite would commit each row separately
    // and the setup would be far slower.
    db.ExecuteQuery(&q, "BEGIN");
    // Row 7, for example, is id7, C7, quantity 7, price 8.75. Every row gets the same company, so
    // the company condition in both readers keeps all 10 000.
    for (int i = 0; i < kRows; ++i)
      db.DBConnection()->Execute(
          "INSERT INTO \"bench\".\"items\" VALUES (?,?,?,?,?,?)",
          {TKVRValue::Text("id" + std::to_string(i)), TKVRValue::Text("C" + std::to_string(i)),
           TKVRValue::Text("Item description number " + std::to_string(i)), TKVRValue::Int(i),
           TKVRValue::Real(i * 1.25), TKVRValue::Text("cmp0000001")});
    db.ExecuteQuery(&q, "COMMIT");
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

// Built on the first call and destroyed at exit, which removes the directory. Both readers call it
// before their loops, so filling the table is not timed.
Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_OpenDataset10k(benchmark::State& state) {
  TKVRDatabase0 db;
  db.DBConnectionProperties.Create(TKVRDBProviderName::KVRSQLite, Data().dir.string(), 0, "", "",
                                   "", "", "", false);
  db.DBConnect();
  db.DatabaseParams.Create("", "bench", "E", "cmp0000001", "U", "B", "sp");
  TKVRQuery q("dataset1");
  for (auto _ : state) {
    std::string st = db.OpenDataset(
        &q, "SELECT * FROM *database*.[items] WHERE [Company]='*company*'", "", "", "bench");
    if (st != "OK" || q.RecordCount() != kRows) state.SkipWithError(st.c_str());
  }
}
BENCHMARK(BM_OpenDataset10k)->Unit(benchmark::kMillisecond);

struct RawRow {
  std::string id, code, description, company;
  std::int64_t qty;
  double price;
};

void BM_RawSQLite10k(benchmark::State& state) {
  sqlite3* db = nullptr;
  // Read-only mode does not create a missing file; the Data() call in the path makes sure the
  // database exists first.
  sqlite3_open_v2((Data().dir / "bench.db").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Prepared and finalized in each iteration, so compiling the statement is part of the time.
    sqlite3_prepare_v2(db, "SELECT * FROM items WHERE Company='cmp0000001'", -1, &st, nullptr);
    std::vector<RawRow> rows;
    auto text = [&](int c) {
      // The text is fetched before its byte count, so that the count is that of the UTF-8 form;
      // NULL becomes an empty string.
      const unsigned char* p = sqlite3_column_text(st, c);
      return p ? std::string(reinterpret_cast<const char*>(p),
                             static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
               : std::string();
    };
    // Column numbers follow the CREATE TABLE order, while the values follow RawRow, which puts its
    // strings first: hence column 5, the company, before 3 and 4.
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.push_back({text(0), text(1), text(2), text(5), sqlite3_column_int64(st, 3),
                      sqlite3_column_double(st, 4)});
    sqlite3_finalize(st);
    if (rows.size() != kRows) state.SkipWithError("row count");
    benchmark::DoNotOptimize(rows.data());
  }
  sqlite3_close(db);
}
BENCHMARK(BM_RawSQLite10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
