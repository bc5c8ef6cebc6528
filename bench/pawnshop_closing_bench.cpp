// The daily closing's two loads, each beside what it cannot do with less,
// in the same run (ratios reported, not gated):
// - a branch's day of five ramos with 200 and 2 000 sale lines loaded from its
//   report archive (read, day cleared, records and sale lines written,
//   approval check) through the program's session on SQLite, against the
//   same deletes and inserts on the raw sqlite3 C API in one transaction;
// - the day's check of 2 000 CFDI from their archive, against loading the
//   same texts with the CFDI model alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "cfdi/model/cfdi.Main.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyReportSamples.h"
#include "pawnshop/closing/KVRDailyXmlCheck.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

// RawDay writes the same day as the literals 2024-04-10 and 2024-04-11 (the open end of its
// range), and Branch seeds 2024-04-09 as the day before. A change of day has to be made in all
// these places.
const char* const kDay = "20240410";
const char* const kRamos[] = {"Alhajas", "Plata", "Varios", "Relojes", "Autos"};

// Must run before a load or a check, as both are called for branch b1. The branch goes into two
// tables under the same Id, with the five ramo columns set to 1.
void Branch(testkit::TFormsTestKit& kit) {
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('b1','c1','B1','Centro')");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas],[xx_ramo_plata],"
           "[xx_ramo_varios],[xx_ramo_relojes],[xx_ramo_autos]) VALUES ('b1','c1','Centro',1,1,1,1,1)");
  // One record per ramo on the day before the one loaded. Its CARTERA_BOVEDA of 10000 is the same
  // figure the benchmark puts in PreviousPortfolio, so the two have to change together.
  for (const char* ramo : kRamos)
    kit.Exec(std::string("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
                         "[RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],[CARTERA_BOVEDA]) VALUES ('y") +
             ramo + "','c1','b1','2024-04-09','" + ramo + "',10,10,10000)");
  const auto files = std::filesystem::path(kit.TempDir()) / "files";
  std::filesystem::create_directories(files);
  kit.Session().KVRServerController->FilesDirectory = files.string() + "/";
}

// Returns SQLite's message, or an empty string on success. The message is allocated by
// sqlite3_exec, so it is copied before sqlite3_free releases it; freeing a null pointer does
// nothing.
std::string Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string e = error ? error : "";
  sqlite3_free(error);
  return e;
}

// The load's deletes and inserts on the raw API: another branch's day, so
// that neither side's rows are the other's.
long long RawDay(sqlite3* db, const std::string& alias, int salesPerRamo) {
  const std::string p = "\"" + alias + "\".";
  Exec(db, "BEGIN");
  // Clears the daily records left by the previous iteration. The range is half open, so a time of
  // day on 2024-04-10 would be matched as well.
  Exec(db, "DELETE FROM " + p + "xx_operacion_diaria WHERE COMPANY='c1' AND UNIDAD_NEGOCIO='b2' AND FECHA>='2024-04-10' "
           "AND FECHA<'2024-04-11'");
  // Prepared once per call and run again for every ramo, so parsing the SQL is not paid for each
  // row.
  sqlite3_stmt *del = nullptr, *sale = nullptr, *rec = nullptr;
  // The inserts below write Status 0, so this condition matches them and the next iteration starts
  // without the sale lines of the one before.
  sqlite3_prepare_v2(db, ("DELETE FROM " + p + "xx_operacion_diaria_5_1 WHERE Unidad_Negocio=? AND Company=? AND "
                          "Fecha>=? AND Fecha<? AND Ramo_prendario=? AND (Status IS NULL OR Status<10)").c_str(),
                     -1, &del, nullptr);
  // Only the id, the ramo and the contract are bound; the amounts are the same on every line, with
  // 1.6 being 16 % of the commission of 10.
  sqlite3_prepare_v2(db, ("INSERT INTO " + p + "xx_operacion_diaria_5_1 (Id,Company,Unidad_Negocio,Fecha,"
                          "Ramo_prendario,Tipo_Venta,Num_Contrato,Capital,Interes,Comision,Iva_Rendimiento,"
                          "Remanente,Status) VALUES (?,'c1','b2','2024-04-10',?,'Ventas Normal',?,100,0,10,1.6,0,0)")
                             .c_str(),
                     -1, &sale, nullptr);
  sqlite3_prepare_v2(db, ("INSERT INTO " + p + "xx_operacion_diaria (ID,COMPANY,UNIDAD_NEGOCIO,FECHA,RAMO_PRENDARIO,"
                          "STATUS,STATUS_REPORTES,F23_PROCESADO,F23A_PROCESADO,F31_PROCESADO,CARTERA_BOVEDA) "
                          "VALUES (?,'c1','b2','2024-04-10',?,0,10,1,1,1,10000)").c_str(),
                     -1, &rec, nullptr);
  // Static, so ids go on rising over iterations and over both arguments instead of starting again.
  // Sale lines and records share it: with 40 lines per ramo the first call uses r1 to r40, then
  // q41, then r42 onwards.
  static long long counter = 0;
  long long written = 0;
  for (const char* ramo : kRamos) {
    for (auto [i, v] : {std::pair{1, "b2"}, std::pair{2, "c1"}, std::pair{3, "2024-04-10"}, std::pair{4, "2024-04-11"},
                        std::pair{5, ramo}})
      sqlite3_bind_text(del, i, v, -1, SQLITE_TRANSIENT);
    sqlite3_step(del);
    // A statement that has been stepped must be reset before it is bound again, otherwise SQLite
    // refuses the new values.
    sqlite3_reset(del);
    for (int k = 0; k < salesPerRamo; ++k) {
      const std::string id = "r" + std::to_string(++counter), contract = "C-" + std::to_string(k);
      // The id and contract strings die at the end of the pass, so SQLite is told to copy them.
      // The ramo points to a literal that lives as long as the program and needs no copy.
      sqlite3_bind_text(sale, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(sale, 2, ramo, -1, SQLITE_STATIC);
      sqlite3_bind_text(sale, 3, contract.c_str(), -1, SQLITE_TRANSIENT);
      written += sqlite3_step(sale) == SQLITE_DONE;
      sqlite3_reset(sale);
    }
    const std::string id = "q" + std::to_string(++counter);
    sqlite3_bind_text(rec, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(rec, 2, ramo, -1, SQLITE_STATIC);
    written += sqlite3_step(rec) == SQLITE_DONE;
    sqlite3_reset(rec);
  }
  // sqlite3_close refuses to close a connection that still has prepared statements, so they are
  // finalized here and not left to the caller.
  sqlite3_finalize(del);
  sqlite3_finalize(sale);
  sqlite3_finalize(rec);
  Exec(db, "COMMIT");
  return written;
}

void BM_LoadDayOfFiveRamos(benchmark::State& state) {
  // Lines per ramo, not per day: the arguments 40 and 400 become 200 and 2 000 lines over the five
  // ramos.
  const int salesPerRamo = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  Branch(kit);
  TKVRDailySampleDay day;
  day.Day = kDay;
  day.Ramos = {true, true, true, true, true};
  day.SalesRows = salesPerRamo;
  day.PreviousPortfolio = {10000, 10000, 10000, 10000, 10000};
  // Built once ahead of the timing, so making the sample reports is not part of the measured load.
  const std::string archive = DailySampleArchive(DailySampleReports(day));
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* db = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  TKVRDailyLoadOutcome first;
  // An untimed load shows that the sample is accepted before its time means anything. It also
  // leaves the day in place, so the timed loads meet a day that is already there.
  if (const std::string st = LoadDailyArchive(kit.Session(), "b1", kDay, archive, first); st != "OK") {
    state.SkipWithError(("the sample day does not load: " + st).c_str());
  } else {
    bench::TimeSideBySide(
        state,
        [&] {
          // A fresh outcome for each load, so nothing carries over from the one before.
          TKVRDailyLoadOutcome out;
          return LoadDailyArchive(kit.Session(), "b1", kDay, archive, out) == "OK";
        },
        [&] { return RawDay(db, kit.EntityDatabase(), salesPerRamo); });
    // Counts the lines the program wrote for b1. The raw side's lines are under b2 and stay out of
    // the figure.
    state.counters["sale_lines"] = static_cast<double>(
        bench::RawRows(db, "SELECT Id FROM \"" + kit.EntityDatabase() +
                               "\".xx_operacion_diaria_5_1 WHERE Unidad_Negocio='b1'"));
  }
  sqlite3_close(db);
}
BENCHMARK(BM_LoadDayOfFiveRamos)->Arg(40)->Arg(400)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CheckDayOf2000Cfdi(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  Branch(kit);
  // Opened in binary mode so that the bytes reach the string without any change of line ends.
  std::ifstream in(std::string(KVR_BENCH_SOURCE_DIR) + "/tests/fixtures/cfdi-reference/samples/cfdiutils/cfdi33-valid.xml",
                   std::ios::binary);
  const std::string reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as an empty string, so this one test covers both a missing
  // and an empty file.
  if (reference.empty()) {
    state.SkipWithError("the reference CFDI is missing");
    return;
  }
  std::vector<TKVRDailySampleReport> files;
  for (int k = 0; k < 2000; ++k) {
    std::string x = reference;
    // Replaces the first occurrence only, and leaves the text as it is when the pattern does not
    // occur. The patterns must therefore match the reference file exactly, quotes included.
    auto put = [&x](const std::string& from, const std::string& to) {
      if (const auto at = x.find(from); at != std::string::npos) x.replace(at, from.size(), to);
    };
    char uuid[40];
    // The fixed part has 24 characters and the padded number 12, so 36 and the final null fit in
    // the 40 bytes. For k = 7 the last group is 000000000007, which keeps the 2 000 identifiers
    // distinct.
    std::snprintf(uuid, sizeof uuid, "9FB6ED1A-5F37-4FEF-980A-%012d", k);
    // The wording varies in a cycle of ten: k = 0 gives desempeño and alhajas, k = 1 refrendo and
    // autos, k = 5 refrendo and alhajas. Over 2 000 files that makes 400 for alhajas and 1 600 for
    // autos.
    put("Descripcion=\"ACERO\"", std::string("Descripcion=\"operaciones de ") + (k % 2 ? "refrendo" : "desempeño") +
                                     " soportadas " + (k % 5 == 0 ? "alhajas" : "autos") + "\"");
    put("UUID=\"9FB6ED1A-5F37-4FEF-980A-7F8C83B51894\"", std::string("UUID=\"") + uuid + "\"");
    files.push_back({std::to_string(k) + ".xml", x});
  }
  const std::string archive = DailySampleArchive(files);
  bench::TimeSideBySide(
      state,
      [&] {
        TKVRDailyXmlOutcome out;
        return CheckDailyXmlArchive(kit.Session(), "b1", kDay, archive, out) == "OK";
      },
      [&] {
        // The model side starts from the texts already in memory, so it does not pay for opening
        // the archive. The sum of the load results is returned so that the work has a visible
        // result.
        long long read = 0;
        for (const auto& f : files) {
          cfdi::TCfdi33 c;
          read += c.LoadFromString(f.Text);
        }
        return read;
      });
}
BENCHMARK(BM_CheckDayOf2000Cfdi)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
KVR_BESIDE_MAIN()
