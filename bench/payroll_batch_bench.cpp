// The payroll's batch work against the bare minimum in the same run:
// Execute_Bulk over an approved run of 1000 payslips (a read of the
// request, its insert and the payslip's 70 in one transaction each, then
// the run's 70) against the same statements prepared on raw sqlite3; and
// the hires file of 10 000 people (their read, the lines, the ZIP and the
// attachment's insert) against writing the same bytes from memory to a
// file. The counters give the times and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/processPayroll.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// Runs one statement on a query object of its own and turns the session's answer into a bool, so
// the setup can be chained and stops at the first failure.
bool Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values = {}) {
  TKVRQuery q("bench");
  return s.ExecuteQuery(&q, sql, values) == "OK";
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes no row callback and drops the error text; the caller learns only whether the statement
// went through.
bool RawExec(sqlite3* raw, const std::string& sql) {
  return sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Both sides work on the same rows of the same database file, one after the other. Each is
// therefore preceded by a reset, which stays outside the measured spans.
void BM_ExecuteBulk1000(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  TKVRUserSession& s = kit.Session();
  bool ok = Exec(s,
                 "INSERT INTO *database*.[payroll_paychecks_master] ([Id],[Company],[Number],[Status]) "
                 "VALUES ('run1','c1',1,10)");
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The test of ok in the loop condition ends the loop at the first failed insert, and the
    // commit below is then not reached. Payslip pe0 gets number 1 and pe999 gets number 1000.
    for (int e = 0; ok && e < 1000; ++e)
      ok = Exec(s,
                "INSERT INTO *database*.[payroll_paychecks_employee] ([Id],[Company],[Paycheck_Id],"
                "[Paycheck_Number],[Status],[Source_Text]) VALUES (?,'c1','run1',?,10,?)",
                {"pe" + std::to_string(e), e + 1,
                 "[Comprobante]\r\nFecha=**fecha**\r\nTotal=1000.00\r\n[Receptor]\r\nRfc=XAXX010101000\r\n"});
    if (ok) tx.Commit();
  }
  const std::string a = "\"" + kit.EntityDatabase() + "\".";
  sqlite3* raw = bench::OpenRawBeside(
      s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db", kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  // Two connections share the file, so a lock held by the session's side is waited for, up to 15
  // seconds, instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(raw, 15000);
  // Puts the run and its payslips back to 10 and empties the invoices. Without it the raw update,
  // which asks for Status=10, would match nothing in a second round.
  auto reset = [&] {
    return RawExec(raw, "UPDATE " + a + "payroll_paychecks_master SET Status=10") &&
           RawExec(raw, "UPDATE " + a + "payroll_paychecks_employee SET Status=10") &&
           RawExec(raw, "DELETE FROM " + a + "electronic_invoice");
  };
  // The first statement is the outer cursor over the payslips; the other three run once for each
  // payslip it yields.
  sqlite3_stmt *slips = nullptr, *read = nullptr, *insert = nullptr, *sent = nullptr;
  sqlite3_prepare_v2(raw, ("SELECT Id, Paycheck_Number, Company, Source_Text, Status FROM " + a +
                           "payroll_paychecks_employee WHERE Paycheck_Id='run1' ORDER BY Id").c_str(),
                     -1, &slips, nullptr);
  sqlite3_prepare_v2(raw, ("SELECT Id, Status FROM " + a + "electronic_invoice WHERE Company=? AND Unique_Id=?").c_str(),
                     -1, &read, nullptr);
  sqlite3_prepare_v2(raw, ("INSERT INTO " + a +
                           "electronic_invoice (Id,Company,Unique_Id,Type_Code,Source_Text,Source_Type,"
                           "Last_Status,Source_Id,Status) VALUES (?,?,?,'ECfdi33Eg',?,'PYIn1','OK',?,10)")
                              .c_str(),
                     -1, &insert, nullptr);
  // The condition on Status moves a payslip from 10 to 70 once; running it again on the same
  // payslip changes no row.
  sqlite3_prepare_v2(raw, ("UPDATE " + a + "payroll_paychecks_employee SET Status=70 WHERE Id=? AND Status=10").c_str(),
                     -1, &sent, nullptr);
  // A failed prepare leaves its pointer null. After an error set before the loop, Google Benchmark
  // gives the loop no iterations, so a null statement is not stepped, and sqlite3_finalize accepts
  // null.
  if (!ok || !slips || !read || !insert || !sent) state.SkipWithError("the run or the raw statements");
  TProcessPayroll engine;
  engine.KVRUserSession = &s;
  double engineTime = 0, rawTime = 0;
  // Numbers the raw inserts and is not restarted between iterations, so the ids go r1, r2 and on
  // through all the rounds.
  int n = 0;
  for (auto _ : state) {
    reset();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(engine.Execute_Bulk());
    auto t1 = Clock::now();
    reset();
    auto t2 = Clock::now();
    // This cursor stays open while the body begins and commits a transaction per payslip on the
    // same connection. SQLite allows a commit while a read is pending, so the cursor carries on
    // with the next payslip.
    while (sqlite3_step(slips) == SQLITE_ROW) {
      // SQLite's text pointer is valid only until the statement is stepped or reset, so the id is
      // copied into a string that lasts for the whole body.
      const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(slips, 0));
      // Payslip pe0 with number 1 gives PY1-1-pe0. The same text is looked up first and then
      // stored as Unique_Id.
      const std::string unique = "PY1-" + std::to_string(sqlite3_column_int(slips, 1)) + "-" + id;
      std::string text = reinterpret_cast<const char*>(sqlite3_column_text(slips, 3));
      // The nine characters of the **fecha** mark are replaced by a fixed time. Every source text
      // stored above holds the mark once.
      text.replace(text.find("**fecha**"), 9, "2021-03-16T10:00:00");
      RawExec(raw, "BEGIN");
      sqlite3_bind_text(read, 1, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(read, 2, unique.c_str(), -1, SQLITE_TRANSIENT);
      // The body is empty on purpose: stepping to the end makes the lookup cost its full time,
      // though after a reset it normally finds no row.
      while (sqlite3_step(read) == SQLITE_ROW) {
      }
      sqlite3_reset(read);
      const std::string newId = "r" + std::to_string(++n);
      sqlite3_bind_text(insert, 1, newId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, unique.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      sqlite3_bind_text(sent, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(sent);
      sqlite3_reset(sent);
      RawExec(raw, "COMMIT");
    }
    // Rewinds the payslip cursor, so that the next iteration starts again from the first one.
    sqlite3_reset(slips);
    // Runs outside the payslips' transactions and so commits by itself, after the last payslip has
    // been sent.
    RawExec(raw, "UPDATE " + a + "payroll_paychecks_master SET Status=70 WHERE Id='run1' AND Status=10");
    auto t3 = Clock::now();
    // Only the spans from t0 to t1 and from t2 to t3 are added up; the second reset lies between
    // them.
    engineTime += Ms(t0, t1);
    rawTime += Ms(t2, t3);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineTime / it;
  state.counters["raw_sqlite3_ms"] = rawTime / it;
  state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
  // All four are released before the close, which would otherwise be refused.
  for (sqlite3_stmt* st : {slips, read, insert, sent}) sqlite3_finalize(st);
  sqlite3_close(raw);
}
BENCHMARK(BM_ExecuteBulk1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine side builds the file from the database each time, while the other side only writes
// the finished bytes, so the ratio shows what reading, formatting, packing and storing add.
void BM_HiresFile10000(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  TKVRUserSession& s = kit.Session();
  bool ok = Exec(s,
                 "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Payroll_Employer_Record]) "
                 "VALUES ('c1','c1','Empresa','Y1234567890')") &&
            Exec(s,
                 "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_1],"
                 "[Parameters_2],[Status]) VALUES ('p1','c1','PayIMSSAlt','2021-03-01','2021-03-31',10)");
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The start day is e % 28 + 1 with a zero in front below 10: e = 8 gives 09, e = 9 gives 10,
    // and 28 is the highest. Every date thus lies within the March period of process p1. The wage
    // runs from 300 to 799.
    for (int e = 0; ok && e < 10000; ++e)
      ok = Exec(s,
                "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Last_Name],"
                "[Maternal_Last_Name],[First_Names],[Curp],[Payroll_Social_Security],[Payroll_Date_Start],"
                "[Payroll_Integrated_Daily_Wage],[Payroll_IMSS_Tipo_Trabajador],[Payroll_IMSS_UMF],"
                "[Payroll_IMSS_Guia]) VALUES (?,'c1',?,'Núñez','López','José María','PEMJ800101HDFRRN09',"
                "'12345678901',?,?,1,'27','12345')",
                {"e" + std::to_string(e), "K" + std::to_string(e),
                 "2021-03-" + std::string(e % 28 < 9 ? "0" : "") + std::to_string(e % 28 + 1) + " 00:00:00",
                 300.0 + e % 500});
    if (ok) tx.Commit();
  }
  TProcessPayroll engine;
  engine.KVRUserSession = &s;
  // This untimed first call proves that the setup works and leaves the attachment that is read
  // back below.
  if (!ok || engine.AltaIMSS_File("p1") != "OK") {
    state.SkipWithError("the people or the first file");
    return;
  }
  // The bytes the file holds, kept in memory for the other side.
  TKVRQuery q("bench");
  s.OpenDataset(&q, "SELECT [File] FROM *database*.[attachments] WHERE [Link_Id]='p1'", "", "", "bench");
  // The first stream holds the stored archive and the second receives its unpacked first entry,
  // the plain text that the other side writes.
  TKVRMemoryStream zip(q.FieldByName("File").AsString()), bytes;
  UnzipFirstEntry(zip, bytes);
  const std::string path = kit.TempDir() + "hires.txt";
  double engineTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(engine.AltaIMSS_File("p1"));
    auto t1 = Clock::now();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // t2 is taken. Opening it again truncates the file, so each iteration writes the full content.
    std::ofstream(path, std::ios::binary) << bytes.Data();
    auto t2 = Clock::now();
    engineTime += Ms(t0, t1);
    rawTime += Ms(t1, t2);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineTime / it;
  state.counters["write_bytes_ms"] = rawTime / it;
  state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
  // The size is that of the unpacked text, not of the ZIP.
  state.counters["bytes"] = static_cast<double>(bytes.Data().size());
}
BENCHMARK(BM_HiresFile10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

KVR_BESIDE_MAIN()
