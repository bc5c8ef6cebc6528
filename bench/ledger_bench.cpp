// The journal editor on the program's session (SQLite), each beside the
// bare sqlite3 work it comes down to, in the same run:
//   - approving a multi-currency journal of 200 and 2 000 lines (the approve
//     button computes every line's reporting amounts, the confirmation runs
//     the rules and approves) against reading the lines, computing the same
//     amounts, writing them and the header's status through prepared
//     statements in a transaction;
//   - the totals of a journal of 10 000 lines (FillLabels) against the raw
//     SUM statement;
//   - the customer editor's workbook import of 100 headers and 1 000 lines,
//     and of 1 000 headers and 10 000 lines, against inserting the same rows
//     with prepared statements in one transaction.
// Ratios are reported, not gated.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "ledger/KVRJournalRules.h"
#include "ledger/formGLJournalsEntryEdit.h"
#include "ledger/formGLJournalsEntryQuery.h"
#include "ledger/formGLJournalsEntryEditZRK.h"
#include "ledger/formImportDataGLJournalEntryEdit.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// The company, its reporting currency with the posting day's rate, an open
// period and its batch, and journal "j1" of `lines` balanced dollar lines.
void Seed(testkit::TFormsTestKit& kit, int lines) {
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id],[GL_Reporting_Currency_Id]) "
           "VALUES ('c1','c1','Empresa','led1','rep')");
  kit.Exec("INSERT INTO *database*.[gl_ledgers] ([Id],[Company],[Ledger],[Description]) VALUES ('led1','c1','F','F')");
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Local_Currency]) VALUES "
           "('mxn','c1','MXN',1),('usd','c1','USD',0),('rep','c1','EUR',0)");
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x1','c1','rep','2030-03-10',19.4321)");
  kit.Exec("INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month]) VALUES ('b1','c1',1,'2030','03')");
  kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
           "('p1','c1','2030','03',0)");
  kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status],[Ledger],[Id_Batch],"
           "[DateTime_Posting]) VALUES ('j1','c1',1,0,'led1','b1','2030-03-10 09:00:00')");
  for (int first = 0; first < lines; first += 1000) {
    std::string values;
    for (int i = first; i < first + 1000 && i < lines; ++i) {
      const bool debit = i % 2 == 0;
      // Each debit has its credit on the next line: the journal balances.
      const std::string amount = std::to_string(1000 + i / 2) + ".37";
      values += std::string(values.empty() ? "" : ",") + "('l" + std::to_string(i) + "','j1','c1'," +
                std::to_string(i + 1) + ",'a1'," + (debit ? amount : "0") + "," + (debit ? "0" : amount) +
                ",'usd',17.85,'STD')";
    }
    kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
             "[Credit],[Source_Currency_Id],[Source_Currency_Exchange],[User_Field1]) VALUES " + values);
  }
  for (const char* f : {"frmGLJournalsEntryQuery", "frmGLJournalsEntryEdit"}) kit.Letters(f, "AEIDFVRX");
}

// The journal opened from the list (the list opened first when `fresh`).
TfrmGLJournalsEntryEdit* OpenJournal(testkit::TFormsTestKit& kit, web::HeadlessDriver& d, bool fresh = true) {
  if (fresh) kit.OpenList<TfrmGLJournalsEntryQuery>(d);
  if (d.Fire("gridDataQuery", "select", "j1").Status != 200) return nullptr;
  if (d.Fire("gridDataQuery", "btn", "edit").Status != 200) return nullptr;
  return dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
}

std::string EntityFile(testkit::TFormsTestKit& kit) {
  return kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
}

// The raw side reads the journal's lines, computes their reporting amounts
// with the program's own rule, writes the lines that changed and the
// header's status, in one transaction; what it leaves out is the
// approval's checks (periods, accounts, the balance) and the form's reload.
void BM_ApproveMultiCurrencyJournal(benchmark::State& state) {
  const int kLines = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  Seed(kit, kLines);
  web::HeadlessDriver d(kit);
  TfrmGLJournalsEntryEdit* f = OpenJournal(kit, d);
  if (!f) return state.SkipWithError("the journal did not open");
  kit.Data(d.App()).KVRUserSession().ParametersEntitySet("[formGLJournalsEntryEdit]\nMultiCurrency=true\n");
  // The journal back to a draft without reporting amounts, opened again.
  auto reset = [&] {
    kit.Exec("UPDATE *database*.[gl_journals_master] SET [Status]=0 WHERE [Id]='j1'");
    kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Reporting_Debit]=0,[Reporting_Credit]=0,"
             "[Reporting_Currency_Exchange]=0 WHERE [Id_Journal]='j1'");
    d.Fire("btnToolBarBack", "click");
    f = OpenJournal(kit, d, false);
    return f != nullptr;
  };
  auto program = [&] {
    if (d.Fire("btnToolBarApprove", "click").Status != 200) return false;
    return d.Confirm(true).Status == 200;
  };
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), "ent", *kit.Session().KVRDatabase().DBConnection());
  sqlite3_busy_timeout(raw, 15000);
  sqlite3_stmt *read = nullptr, *rate = nullptr, *update = nullptr, *header = nullptr;
  sqlite3_prepare_v2(raw,
                     "SELECT Id,Line,User_Field1,Source_Currency_Id,Debit,Credit,Reporting_Debit,Reporting_Credit,"
                     "Source_Debit,Source_Credit,Source_Currency_Exchange,Reporting_Currency_Exchange "
                     "FROM ent.gl_journals_detail WHERE Id_Journal=? ORDER BY Line,Id",
                     -1, &read, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT Exchange FROM ent.currencies_exchanges WHERE Currency=? AND Date=? AND Company=?",
                     -1, &rate, nullptr);
  sqlite3_prepare_v2(raw,
                     "UPDATE ent.gl_journals_detail SET Debit=?,Credit=?,Source_Debit=?,Source_Credit=?,"
                     "Reporting_Debit=?,Reporting_Credit=?,Reporting_Currency_Exchange=? WHERE Id=?",
                     -1, &update, nullptr);
  sqlite3_prepare_v2(raw, "UPDATE ent.gl_journals_master SET Status=10 WHERE Id=?", -1, &header, nullptr);
  auto finalize = [&] {
    for (sqlite3_stmt* st : {read, rate, update, header}) sqlite3_finalize(st);
    sqlite3_close(raw);
  };
  if (!read || !rate || !update || !header) {
    const std::string why = sqlite3_errmsg(raw);
    finalize();
    return state.SkipWithError(why.c_str());
  }
  auto text = [](sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  auto money = [&](sqlite3_stmt* st, int c) {
    TKVRMoney4 m;
    TKVRMoney4::TryParse(text(st, c), m);
    return m;
  };
  auto rawApproval = [&] {
    int done = 0;
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::vector<TGLJournalLine> lines;
    sqlite3_bind_text(read, 1, "j1", -1, SQLITE_STATIC);
    while (sqlite3_step(read) == SQLITE_ROW) {
      TGLJournalLine l;
      l.Id = text(read, 0);
      l.Line = sqlite3_column_int64(read, 1);
      l.Type = GLLineTypeOf(text(read, 2));
      l.SourceCurrencyId = text(read, 3);
      l.Debit = money(read, 4);
      l.Credit = money(read, 5);
      l.ReportingDebit = money(read, 6);
      l.ReportingCredit = money(read, 7);
      l.SourceDebit = money(read, 8);
      l.SourceCredit = money(read, 9);
      l.SourceRateMicros = static_cast<std::int64_t>(std::llround(sqlite3_column_double(read, 10) * 1e6));
      l.ReportingRate = money(read, 11);
      lines.push_back(std::move(l));
    }
    sqlite3_reset(read);
    sqlite3_bind_text(rate, 1, "rep", -1, SQLITE_STATIC);
    sqlite3_bind_text(rate, 2, "2030-03-10", -1, SQLITE_STATIC);
    sqlite3_bind_text(rate, 3, "c1", -1, SQLITE_STATIC);
    TKVRMoney4 reporting;
    if (sqlite3_step(rate) == SQLITE_ROW) reporting = money(rate, 0);
    sqlite3_reset(rate);
    const std::vector<TGLJournalLine> before = lines;
    GLCalculateReportingValues(lines, "rep", reporting);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == before[i]) continue;
      const auto& l = lines[i];
      const std::string v[] = {l.Debit.ToText(),          l.Credit.ToText(),          l.SourceDebit.ToText(),
                               l.SourceCredit.ToText(),   l.ReportingDebit.ToText(),  l.ReportingCredit.ToText(),
                               l.ReportingRate.ToText(),  l.Id};
      for (int c = 0; c < 8; ++c) sqlite3_bind_text(update, c + 1, v[c].c_str(), -1, SQLITE_TRANSIENT);
      done += sqlite3_step(update) == SQLITE_DONE;
      sqlite3_reset(update);
    }
    sqlite3_bind_text(header, 1, "j1", -1, SQLITE_STATIC);
    sqlite3_step(header);
    sqlite3_reset(header);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return done;
  };
  double programTime = 0, rawTime = 0;
  bool approved = true;
  long long i = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool programFirst = i++ % 2 == 0;
    double spent[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side == 0) == programFirst;
      if (ours && !reset()) {
        finalize();
        return state.SkipWithError("the journal did not open again");
      }
      if (!ours) kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Reporting_Debit]=0,[Reporting_Credit]=0,"
                          "[Reporting_Currency_Exchange]=0 WHERE [Id_Journal]='j1'");
      auto t0 = Clock::now();
      if (ours)
        approved = bench::Ours(program) && approved;
      else
        benchmark::DoNotOptimize(bench::Reference(rawApproval));
      spent[ours ? 0 : 1] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    programTime += spent[0];
    rawTime += spent[1];
  }
  finalize();
  if (!approved || kit.Rows("SELECT [Status] FROM *database*.[gl_journals_master] WHERE [Id]='j1'") !=
                       std::vector<std::string>{"10"})
    return state.SkipWithError("the journal was not approved");
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_ApproveMultiCurrencyJournal)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FillLabels10000(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  Seed(kit, 10000);
  web::HeadlessDriver d(kit);
  TfrmGLJournalsEntryEdit* f = OpenJournal(kit, d);
  if (!f) return state.SkipWithError("the journal did not open");
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), "ent", *kit.Session().KVRDatabase().DBConnection());
  const std::string sql =
      "SELECT SUM(Debit), SUM(Credit), SUM(Reporting_Debit), SUM(Reporting_Credit) FROM ent.gl_journals_detail "
      "WHERE Id_Journal='j1'";
  bench::TimeSideBySide(
      state,
      [&] {
        f->FillLabels();
        return f->Totals.Debits.Raw();
      },
      [&] { return bench::RawRows(raw, sql); });
  sqlite3_close(raw);
  if (!f->Totals.Diff().IsZero()) state.SkipWithError("the journal does not balance");
  state.counters["lines"] = 10000;
}
BENCHMARK(BM_FillLabels10000)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

void BM_ImportWorkbookHeadersOfTenLines(benchmark::State& state) {
  const int kHeaders = static_cast<int>(state.range(0)), kLines = kHeaders * 10;
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  Seed(kit, 0);
  kit.Server.JournalEditorVariantEntities = "e1";
  RegisterForm<TfrmGLJournalsEntryEditZRK>("TfrmGLJournalsEntryEditZRK");
  for (const char* f : {"frmGLJournalsEntryEditZRK", "frmImportDataGLJournalEntryEdit"}) kit.Letters(f, "AEIDFVRX");
  // The workbook: headers h0, h1, ..., ten lines each.
  report::Workbook wb;
  {
    report::Sheet& h = wb.AddSheet("Sheet1");
    h.SetString(0, 0, "Id");
    h.SetString(0, 1, "Description");
    h.SetString(0, 2, "Number");
    for (int i = 0; i < kHeaders; ++i) {
      h.SetString(i + 1, 0, "h" + std::to_string(i));
      h.SetString(i + 1, 1, "Póliza importada " + std::to_string(i));
      h.SetNumber(i + 1, 2, i + 1);
    }
  }
  {
    report::Sheet& l = wb.AddSheet("Sheet2");
    const char* cols[] = {"Id_Journal", "Line", "Description", "Debit", "Credit"};
    for (int c = 0; c < 5; ++c) l.SetString(0, c, cols[c]);
    for (int i = 0; i < kLines; ++i) {
      l.SetString(i + 1, 0, "h" + std::to_string(i / 10));
      l.SetNumber(i + 1, 1, i % 10 + 1);
      l.SetString(i + 1, 2, "Partida " + std::to_string(i));
      l.SetNumber(i + 1, 3, i % 2 ? 0 : 100.25);
      l.SetNumber(i + 1, 4, i % 2 ? 100.25 : 0);
    }
  }
  const std::string book = kit.TempDir() + "importar.xlsx";
  report::WriteXlsxFile(wb, book);
  web::HeadlessDriver d(kit);
  kit.OpenList<TfrmGLJournalsEntryQuery>(d);
  d.Fire("gridDataQuery", "select", "j1");
  d.Fire("gridDataQuery", "btn", "edit");
  d.Fire("btnImportFile", "click");
  auto* f = dynamic_cast<TfrmImportDataGLJournalEntryEdit*>(d.ActiveForm());
  if (!f) return state.SkipWithError("the import did not open");
  if (d.Upload("btnUploadFileImport", {web::UploadedFile{"importar.xlsx", book, 0}}).Status != 200)
    return state.SkipWithError("the upload failed");
  auto clear = [&] {
    kit.Exec("DELETE FROM *database*.[gl_journals_detail]");
    kit.Exec("DELETE FROM *database*.[gl_journals_master] WHERE [Id]<>'j1'");
  };
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), "ent", *kit.Session().KVRDatabase().DBConnection());
  sqlite3_busy_timeout(raw, 15000);
  sqlite3_stmt* hs = nullptr;
  sqlite3_stmt* ls = nullptr;
  sqlite3_prepare_v2(raw, "INSERT INTO ent.gl_journals_master (Id,Company,Description,Number) VALUES (?,?,?,?)", -1,
                     &hs, nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO ent.gl_journals_detail (Id,Company,Id_Journal,Line,Description,Debit,Credit) "
                     "VALUES (?,?,?,?,?,?,?)",
                     -1, &ls, nullptr);
  if (!hs || !ls) {
    const std::string why = sqlite3_errmsg(raw);
    sqlite3_close(raw);
    return state.SkipWithError(why.c_str());
  }
  auto rawInserts = [&] {
    int done = 0;
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kHeaders; ++i) {
      const std::string id = "h" + std::to_string(i), text = "Póliza importada " + std::to_string(i);
      sqlite3_bind_text(hs, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(hs, 2, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(hs, 3, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(hs, 4, i + 1);
      done += sqlite3_step(hs) == SQLITE_DONE;
      sqlite3_reset(hs);
    }
    for (int i = 0; i < kLines; ++i) {
      const std::string id = "r" + std::to_string(i), journal = "h" + std::to_string(i / 10),
                        text = "Partida " + std::to_string(i);
      sqlite3_bind_text(ls, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ls, 2, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(ls, 3, journal.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ls, 4, i % 10 + 1);
      sqlite3_bind_text(ls, 5, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ls, 6, i % 2 ? 0 : 100.25);
      sqlite3_bind_double(ls, 7, i % 2 ? 100.25 : 0);
      done += sqlite3_step(ls) == SQLITE_DONE;
      sqlite3_reset(ls);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return done;
  };
  double programTime = 0, rawTime = 0;
  bool imported = true;
  auto program = [&] {
    return d.Fire("btnImportFile", "click").Status == 200 && f->ImportLog == std::vector<std::string>{"OK: End"};
  };
  long long turn = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool programFirst = turn++ % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side == 0) == programFirst;
      clear();
      auto t0 = Clock::now();
      if (ours)
        imported = bench::Ours(program) && imported;
      else
        benchmark::DoNotOptimize(bench::Reference(rawInserts));
      (ours ? programTime : rawTime) += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
  }
  sqlite3_finalize(hs);
  sqlite3_finalize(ls);
  sqlite3_close(raw);
  UnregisterFormClass("TfrmGLJournalsEntryEditZRK");
  if (!imported) return state.SkipWithError("the import did not end with OK: End");
  const double n = static_cast<double>(state.iterations());
  state.counters["headers"] = kHeaders;
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_ImportWorkbookHeadersOfTenLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

KVR_BESIDE_MAIN()
