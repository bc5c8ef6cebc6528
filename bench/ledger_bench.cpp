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
//     and of 1 000 headers and 10 000 lines, against reading the same
//     workbook and inserting its rows with prepared statements in one
//     transaction.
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
#include "core/report/ImportWorkbook.h"
#include "core/report/XlsxFile.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// The company, its reporting currency with the posting day's rate, an open
// period and its batch, and journal "j1" of `lines` balanced dollar lines.
void Seed(testkit::TFormsTestKit& kit, int lines) {
  // The ids set here are used again as literals further down: the raw approval binds 'c1', 'led1',
  // 'b1', 'rep' and 'j1', so renaming one here means renaming it there too.
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id],[GL_Reporting_Currency_Id]) "
           "VALUES ('c1','c1','Empresa','led1','rep')");
  kit.Exec("INSERT INTO *database*.[gl_ledgers] ([Id],[Company],[Ledger],[Description]) VALUES ('led1','c1','F','F')");
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Local_Currency]) VALUES "
           "('mxn','c1','MXN',1),('usd','c1','USD',0),('rep','c1','EUR',0)");
  // The date has to equal the journal's posting day as text, because the raw rate lookup compares
  // Date with '2030-03-10'. The batch's year and month, '2030' and '03', must match the open
  // period in the same way.
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x1','c1','rep','2030-03-10',19.4321)");
  kit.Exec("INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month]) VALUES ('b1','c1',1,'2030','03')");
  kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
           "('p1','c1','2030','03',0)");
  kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status],[Ledger],[Id_Batch],"
           "[DateTime_Posting]) VALUES ('j1','c1',1,0,'led1','b1','2030-03-10 09:00:00')");
  // Rows go in as multi-row INSERTs of at most 1000 lines, so 10 000 lines take ten statements.
  // With `lines` at 0 the loop does not run and the journal has a header only.
  for (int first = 0; first < lines; first += 1000) {
    std::string values;
    for (int i = first; i < first + 1000 && i < lines; ++i) {
      // Even i is a debit and odd i a credit, and i / 2 gives both halves of a pair the same
      // amount: i = 2 debits 1001.37 and i = 3 credits 1001.37. An odd `lines` would leave the
      // last debit without its credit.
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
  // The row is selected before the edit button is pressed. A refused request gives null, and so
  // does an active form of another type, through the dynamic_cast; callers test for null before
  // using the form.
  if (d.Fire("gridDataQuery", "select", "j1").Status != 200) return nullptr;
  if (d.Fire("gridDataQuery", "btn", "edit").Status != 200) return nullptr;
  return dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
}

// Path of the entity's database file, built from the session's server setting as the directory, so
// that the raw connection opens the same data the program works on.
std::string EntityFile(testkit::TFormsTestKit& kit) {
  return kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
}

// The raw side reads the journal's lines, computes their reporting amounts
// with the program's own rule, writes the lines that changed, reads the
// lines once as the grid shows them, runs the approval's checks (the totals,
// the batch's open period, the reporting currency and its rate, the lines'
// source currencies read again, the ledger, the balance under the header's
// lock) and writes the header's status, in one transaction; what it leaves
// out is the form's other reloads (its lists, the grid's second reload).
void BM_ApproveMultiCurrencyJournal(benchmark::State& state) {
  const int kLines = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  Seed(kit, kLines);
  web::HeadlessDriver d(kit);
  TfrmGLJournalsEntryEdit* f = OpenJournal(kit, d);
  if (!f) return state.SkipWithError("the journal did not open");
  // Set before any timed run. Each timed approval works on a form that reset has opened after this
  // point, not on the one opened above.
  kit.Data(d.App()).KVRUserSession().ParametersEntitySet("[formGLJournalsEntryEdit]\nMultiCurrency=true\n");
  // The journal back to a draft without reporting amounts, opened again.
  auto reset = [&] {
    // Both updates come before the journal is reopened, so that the new form loads the draft
    // status and the zeroed amounts instead of keeping those of the previous run.
    kit.Exec("UPDATE *database*.[gl_journals_master] SET [Status]=0 WHERE [Id]='j1'");
    kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Reporting_Debit]=0,[Reporting_Credit]=0,"
             "[Reporting_Currency_Exchange]=0 WHERE [Id_Journal]='j1'");
    d.Fire("btnToolBarBack", "click");
    // The list is still open under the editor after the back button, so it is not opened again.
    // `f` is replaced because the earlier form has been left.
    f = OpenJournal(kit, d, false);
    return f != nullptr;
  };
  // An approval is two requests: the button, then a yes to the confirmation. Status 200 only says
  // that both were answered; that the journal really reached status 10 is read from the table
  // after the loop.
  auto program = [&] {
    if (d.Fire("btnToolBarApprove", "click").Status != 200) return false;
    return d.Confirm(true).Status == 200;
  };
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), "ent", *kit.Session().KVRDatabase().DBConnection());
  // The program's session has its own connection to this file. With a timeout, a lock held there
  // makes the raw side wait up to 15 seconds instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(raw, 15000);
  // Starting from null lets one test after the prepares find a statement that failed, and
  // sqlite3_finalize accepts null, so the same cleanup serves a partly prepared set.
  sqlite3_stmt *read = nullptr, *rate = nullptr, *update = nullptr, *header = nullptr;
  // readLines takes these columns by position, 0 to 11; a column added or moved here has to be
  // moved there as well.
  sqlite3_prepare_v2(raw,
                     "SELECT Id,Line,User_Field1,Source_Currency_Id,Debit,Credit,Reporting_Debit,Reporting_Credit,"
                     "Source_Debit,Source_Credit,Source_Currency_Exchange,Reporting_Currency_Exchange "
                     "FROM ent.gl_journals_detail WHERE Id_Journal=? ORDER BY Line,Id",
                     -1, &read, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT Exchange FROM ent.currencies_exchanges WHERE Currency=? AND Date=? AND Company=?",
                     -1, &rate, nullptr);
  // The parameter order is that of the array `v` in rawApproval: seven amounts, then the line's Id
  // as the eighth.
  sqlite3_prepare_v2(raw,
                     "UPDATE ent.gl_journals_detail SET Debit=?,Credit=?,Source_Debit=?,Source_Credit=?,"
                     "Reporting_Debit=?,Reporting_Credit=?,Reporting_Currency_Exchange=? WHERE Id=?",
                     -1, &update, nullptr);
  sqlite3_prepare_v2(raw, "UPDATE ent.gl_journals_master SET Status=10 WHERE Id=?", -1, &header, nullptr);
  // The approval's checks and the grid's read, each prepared once.
  sqlite3_stmt *grid = nullptr, *totals = nullptr, *batch = nullptr, *period = nullptr, *reportingOf = nullptr,
               *ledger = nullptr, *guard = nullptr, *balance = nullptr;
  // The joins are LEFT so that a line stays in the result when what it refers to does not exist.
  // Seed adds no account 'a1', for example, and the approval compares this row count with the
  // number of lines. COALESCE is needed because || with a NULL operand gives NULL.
  sqlite3_prepare_v2(raw,
                     "SELECT D.*, A.Account AS AccountAccount, A.Description AS AccountDescription, I.Description AS "
                     "Item_Desc, C.Name AS CLE_Name, B.Name AS BU_Name, P.Description AS PJ_Desc, CC.Description AS "
                     "CC_Desc, CU.Code AS Currency_code, COALESCE(A.Account, '') || ' ' || COALESCE(A.Description, '') || "
                     "' ' || COALESCE(D.Description, '') AS Full_Description FROM ent.gl_journals_detail D LEFT JOIN ent.gl_accounts A ON A.Id=D.Account "
                     "LEFT JOIN ent.items I ON I.Id=D.Item LEFT JOIN ent.contacts_legal_entities C ON C.Id=D.Contact "
                     "LEFT JOIN ent.business_units B ON B.Id=D.Business_Unit LEFT JOIN ent.projects P ON "
                     "P.Id=D.Project LEFT JOIN ent.cost_centers CC ON CC.Id=D.Cost_Center LEFT JOIN ent.currencies CU "
                     "ON CU.Id=D.Source_Currency_Id WHERE D.Id_Journal=? ORDER BY D.Line, D.Id",
                     -1, &grid, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT SUM(Debit), SUM(Credit), SUM(Reporting_Debit), SUM(Reporting_Credit) FROM "
                     "ent.gl_journals_detail WHERE Id_Journal=?",
                     -1, &totals, nullptr);
  sqlite3_prepare_v2(raw, "SELECT Year, Month FROM ent.gl_batches WHERE Id=? AND Company=?", -1, &batch, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT Id FROM ent.gl_open_periods WHERE Company=? AND Year=? AND Month=? AND Closed=0", -1,
                     &period, nullptr);
  sqlite3_prepare_v2(raw, "SELECT GL_Reporting_Currency_Id FROM ent.legal_entities WHERE Id=?", -1, &reportingOf,
                     nullptr);
  sqlite3_prepare_v2(raw, "SELECT Id FROM ent.gl_ledgers WHERE Id=? AND Company=?", -1, &ledger, nullptr);
  // Assigning Status to itself changes no value but is still a write on the header row, which
  // stands for the header's lock before the balance is read the last time.
  sqlite3_prepare_v2(raw, "UPDATE ent.gl_journals_master SET Status=Status WHERE Id=? AND Company=?", -1, &guard,
                     nullptr);
  sqlite3_prepare_v2(raw, "SELECT SUM(Debit), SUM(Credit) FROM ent.gl_journals_detail WHERE Id_Journal=?", -1,
                     &balance, nullptr);
  // Statements are finalized before the connection, since sqlite3_close refuses with SQLITE_BUSY
  // while any is left. Call it once, as the last use of `raw`.
  auto finalize = [&] {
    for (sqlite3_stmt* st : {read, rate, update, header, grid, totals, batch, period, reportingOf, ledger, guard,
                             balance})
      sqlite3_finalize(st);
    sqlite3_close(raw);
  };
  if (!read || !rate || !update || !header || !grid || !totals || !batch || !period || !reportingOf || !ledger ||
      !guard || !balance) {
    // The message is copied first because its memory belongs to the connection that finalize
    // closes.
    const std::string why = sqlite3_errmsg(raw);
    finalize();
    return state.SkipWithError(why.c_str());
  }
  // A NULL column becomes an empty string. The copy is needed because SQLite's pointer is valid
  // only until the next step, reset or conversion of that column.
  auto text = [](sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  // Amounts are parsed from the column's text into the four-decimal money type, so the comparisons
  // below are made on TKVRMoney4 values and not on doubles.
  auto money = [&](sqlite3_stmt* st, int c) {
    TKVRMoney4 m;
    TKVRMoney4::TryParse(text(st, c), m);
    return m;
  };
  // A statement's rows as texts, as the data layer reads them.
  auto rowsOf = [&](sqlite3_stmt* st, std::initializer_list<const char*> values) {
    int k = 0;
    // Parameters count from 1, hence the increment before use. SQLITE_TRANSIENT makes SQLite copy
    // each text, so the caller's strings need not outlive the call.
    for (const char* v : values) sqlite3_bind_text(st, ++k, v, -1, SQLITE_TRANSIENT);
    std::vector<std::vector<std::string>> out;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < n; ++c) row.push_back(text(st, c));
      out.push_back(std::move(row));
    }
    // The reset ends the read and leaves the statement ready for the next call; bindings survive
    // it but are overwritten then.
    sqlite3_reset(st);
    return out;
  };
  // The grid's rows, each cell read in its own type (numbers are not made
  // texts), as the data layer reads them.
  auto readAll = [&](sqlite3_stmt* st, const char* journal) {
    sqlite3_bind_text(st, 1, journal, -1, SQLITE_TRANSIENT);
    const int n = sqlite3_column_count(st);
    size_t count = 0;
    // One buffer per column, reused for every row: the cells are fetched for their cost, and only
    // the row count is returned.
    std::vector<double> numbers(static_cast<size_t>(n));
    std::vector<std::string> texts(static_cast<size_t>(n));
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: numbers[c] = static_cast<double>(sqlite3_column_int64(st, c)); break;
          case SQLITE_FLOAT: numbers[c] = sqlite3_column_double(st, c); break;
          case SQLITE_NULL: break;
          default: texts[c] = text(st, c);
        }
      }
      ++count;
    }
    sqlite3_reset(st);
    return count;
  };
  auto amount = [](const std::string& t) {
    TKVRMoney4 m;
    TKVRMoney4::TryParse(t, m);
    return m;
  };
  auto readLines = [&] {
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
      // The rate is kept as a whole number of millionths: 17.85 becomes 17850000. Rounding matters
      // because a product that lands just under a whole number would lose one unit in a plain
      // cast.
      l.SourceRateMicros = static_cast<std::int64_t>(std::llround(sqlite3_column_double(read, 10) * 1e6));
      l.ReportingRate = money(read, 11);
      lines.push_back(std::move(l));
    }
    sqlite3_reset(read);
    return lines;
  };
  // Returns how many lines were updated, or -1 once any check fails. The updates are all counted
  // before the first check, so nothing is added to a -1. A failed check does not stop the work:
  // the transaction still commits and the caller reports the failure after the loop.
  auto rawApproval = [&] {
    int done = 0;
    // IMMEDIATE takes the write lock at the start, so no other connection can change the lines
    // between reading them and writing them back.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::vector<TGLJournalLine> lines = readLines();
    sqlite3_bind_text(rate, 1, "rep", -1, SQLITE_STATIC);
    sqlite3_bind_text(rate, 2, "2030-03-10", -1, SQLITE_STATIC);
    sqlite3_bind_text(rate, 3, "c1", -1, SQLITE_STATIC);
    TKVRMoney4 reporting;
    if (sqlite3_step(rate) == SQLITE_ROW) reporting = money(rate, 0);
    sqlite3_reset(rate);
    // GLCalculateReportingValues changes the lines in place, so a copy is kept to tell which ones
    // differ and need an UPDATE.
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
    // The grid read once, then the approval's checks.
    if (readAll(grid, "j1") != lines.size()) done = -1;
    // An aggregate without GROUP BY returns one row even for a journal with no lines, so an empty
    // result means the statement failed. For 200 seeded lines each side is 100 × 1000.37 + 4950 =
    // 104987.00 and the difference is zero.
    const auto sums = rowsOf(totals, {"j1"});
    if (sums.empty() || !(amount(sums[0][0]) - amount(sums[0][1])).IsZero()) done = -1;
    // The batch's year and month feed the next query: '2030' and '03' must find a period with
    // Closed = 0. The || keeps month[0] from being read when no batch was found.
    const auto month = rowsOf(batch, {"b1", "c1"});
    if (month.empty() || rowsOf(period, {"c1", month[0][0].c_str(), month[0][1].c_str()}).empty()) done = -1;
    const auto reportingId = rowsOf(reportingOf, {"c1"});
    // The rate statement used above is bound again here, this time with the currency id read from
    // the company. A missing rate, which the first lookup passes over, is caught at this point.
    if (reportingId.empty() || rowsOf(rate, {reportingId[0][0].c_str(), "2030-03-10", "c1"}).empty()) done = -1;
    // The lines are read again inside the same transaction, so this check sees the amounts just
    // written.
    if (GLCheckSourceCurrency(readLines()) != "OK") done = -1;
    if (rowsOf(ledger, {"led1", "c1"}).empty()) done = -1;
    rowsOf(guard, {"j1", "c1"});
    const auto left = rowsOf(balance, {"j1"});
    if (left.empty() || !(amount(left[0][0]) - amount(left[0][1])).IsZero()) done = -1;
    sqlite3_bind_text(header, 1, "j1", -1, SQLITE_STATIC);
    sqlite3_step(header);
    sqlite3_reset(header);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return done;
  };
  // The benchmark's own time also covers the resets and reopening done inside the loop; these sums
  // hold only the two measured calls, so compare the sides by the counters.
  double programTime = 0, rawTime = 0;
  bool approved = true, rawChecked = true;
  long long i = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool programFirst = i++ % 2 == 0;
    double spent[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      // True when this turn belongs to the program. In iteration 0 side 0 is the program and side
      // 1 the raw work; in iteration 1 side 0 is raw and side 1 the program.
      const bool ours = (side == 0) == programFirst;
      // Done before the clock starts, so putting the journal back and reopening it is not charged
      // to the program.
      if (ours && !reset()) {
        finalize();
        return state.SkipWithError("the journal did not open again");
      }
      // The raw side needs its amounts cleared too: lines that already hold the computed values
      // could compare equal to the copy and be skipped, leaving less to write. The header's status
      // is not put back, since the raw update sets 10 whatever it was.
      if (!ours) kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Reporting_Debit]=0,[Reporting_Credit]=0,"
                          "[Reporting_Currency_Exchange]=0 WHERE [Id_Journal]='j1'");
      auto t0 = Clock::now();
      if (ours)
        approved = bench::Ours(program) && approved;
      else
        rawChecked = bench::Reference(rawApproval) >= 0 && rawChecked;
      spent[ours ? 0 : 1] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    programTime += spent[0];
    rawTime += spent[1];
  }
  // The raw connection is closed before the status is read through the kit.
  finalize();
  // With four iterations the program goes last (the raw side is first in iteration 3), and its
  // reset had put Status back to 0, so the 10 found here was written by the program's approval and
  // not by the raw one.
  if (!approved || kit.Rows("SELECT [Status] FROM *database*.[gl_journals_master] WHERE [Id]='j1'") !=
                       std::vector<std::string>{"10"})
    return state.SkipWithError("the journal was not approved");
  if (!rawChecked) return state.SkipWithError("the raw side's checks did not pass");
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
// An even, fixed iteration count gives each side the first turn equally often, twice each. A
// change to it also changes which side runs last, on which the status check after the loop
// depends.
BENCHMARK(BM_ApproveMultiCurrencyJournal)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(4);

// Both sides only read, so one open form and one seeded journal serve all 50 iterations with no
// reset between them. The form's FillLabels runs against the same four sums sent as plain SQL, and
// the totals it leaves on the form are checked for balance afterwards.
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
        // FillLabels leaves its result in the form's Totals; returning the debits gives the timed
        // call a value to hand back.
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

// Times the import form on a generated workbook against the same file read and inserted through
// two prepared statements. The workbook is uploaded once and imported again in each iteration,
// with the tables cleared before each side. The raw side is run once untimed to prove that it
// inserts every row.
void BM_ImportWorkbookHeadersOfTenLines(benchmark::State& state) {
  const int kHeaders = static_cast<int>(state.range(0)), kLines = kHeaders * 10;
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  // No lines are needed: the journal header only gives the list a row from which the editor, and
  // then the import, can be opened.
  Seed(kit, 0);
  kit.Server.JournalEditorVariantEntities = "e1";
  // The registration outlives this function, so it is paired with UnregisterFormClass once the
  // work is over; otherwise it would still be in place for whatever runs next in the process.
  RegisterForm<TfrmGLJournalsEntryEditZRK>("TfrmGLJournalsEntryEditZRK");
  for (const char* f : {"frmGLJournalsEntryEditZRK", "frmImportDataGLJournalEntryEdit"}) kit.Letters(f, "AEIDFVRX");
  // The workbook: headers h0, h1, ..., ten lines each.
  report::Workbook wb;
  {
    report::Sheet& h = wb.AddSheet("Sheet1");
    // Row 0 holds the headings and data starts at row 1, hence i + 1 for every cell below and the
    // skipping of row 0 in the raw reader.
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
  // The same button id serves two forms: pressed in the editor it opens the import form, and
  // pressed there, in `program` below, it runs the import.
  d.Fire("btnImportFile", "click");
  auto* f = dynamic_cast<TfrmImportDataGLJournalEntryEdit*>(d.ActiveForm());
  if (!f) return state.SkipWithError("the import did not open");
  if (d.Upload("btnUploadFileImport", {web::UploadedFile{"importar.xlsx", book, 0}}).Status != 200)
    return state.SkipWithError("the upload failed");
  auto clear = [&] {
    // Lines go before their headers. Journal j1 is kept because the editor under the import form
    // was opened on it.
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
  // The raw side reads the same workbook (the program's own reader) and
  // inserts its rows.
  auto rawInserts = [&] {
    int done = 0;
    // Reading the file is part of the timed call on purpose: the program's import also starts from
    // the workbook, so both sides carry the cost of parsing.
    const report::Workbook in = report::ReadWorkbookFile(book);
    const report::Sheet* heads = report::FindSheet(in, "Sheet1");
    const report::Sheet* rows = report::FindSheet(in, "Sheet2");
    // A missing sheet returns 0 before the transaction begins, which the row count check below
    // then reports.
    if (!heads || !rows) return done;
    // A cell absent from the sheet reads as an empty text, or as 0 in the lambda for numbers,
    // instead of dereferencing null.
    auto text = [](const report::Sheet& sh, int r, int c) {
      const report::Cell* cell = sh.Find(r, c);
      return cell ? cell->text : std::string();
    };
    auto number = [](const report::Sheet& sh, int r, int c) {
      const report::Cell* cell = sh.Find(r, c);
      return cell ? cell->number : 0.0;
    };
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& [r, row] : heads->rows) {
      if (r == 0) continue;
      const std::string id = text(*heads, r, 0), description = text(*heads, r, 1);
      sqlite3_bind_text(hs, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(hs, 2, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(hs, 3, description.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(hs, 4, static_cast<int>(number(*heads, r, 2)));
      done += sqlite3_step(hs) == SQLITE_DONE;
      sqlite3_reset(hs);
    }
    int i = 0;
    for (const auto& [r, row] : rows->rows) {
      if (r == 0) continue;
      // The lines sheet has no Id column, so ids r0, r1, ... are made up here. They repeat from
      // run to run, which is why the table must be emptied before each one.
      const std::string id = "r" + std::to_string(i++), journal = text(*rows, r, 0), description = text(*rows, r, 2);
      sqlite3_bind_text(ls, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ls, 2, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(ls, 3, journal.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ls, 4, static_cast<int>(number(*rows, r, 1)));
      sqlite3_bind_text(ls, 5, description.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ls, 6, number(*rows, r, 3));
      sqlite3_bind_double(ls, 7, number(*rows, r, 4));
      done += sqlite3_step(ls) == SQLITE_DONE;
      sqlite3_reset(ls);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return done;
  };
  clear();
  // For 100 headers the count must be 100 + 1000 = 1100. It is checked only here, because the
  // timed loop discards the raw side's result.
  if (rawInserts() != kHeaders + kLines) {
    sqlite3_finalize(hs);
    sqlite3_finalize(ls);
    sqlite3_close(raw);
    UnregisterFormClass("TfrmGLJournalsEntryEditZRK");
    return state.SkipWithError("the raw side did not insert every row of the workbook");
  }
  double programTime = 0, rawTime = 0;
  bool imported = true;
  auto program = [&] {
    // Success means that the log holds exactly one entry, "OK: End"; any further message counts as
    // a failed import even when the request returned 200.
    return d.Fire("btnImportFile", "click").Status == 200 && f->ImportLog == std::vector<std::string>{"OK: End"};
  };
  long long turn = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool programFirst = turn++ % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side == 0) == programFirst;
      // Clearing before each side, outside the clock, is required because both insert headers with
      // the workbook's ids h0, h1, ... and would otherwise meet the other's rows.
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
  // The sums are divided by the iteration count, so the counters are milliseconds for one import.
  // The ratio is program over raw: 2 means the program took twice as long.
  const double n = static_cast<double>(state.iterations());
  state.counters["headers"] = kHeaders;
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
// With three iterations the program goes first in turns 0 and 2 and the raw side in turn 1, so the
// turns are not quite even here.
BENCHMARK(BM_ImportWorkbookHeadersOfTenLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

KVR_BESIDE_MAIN()
