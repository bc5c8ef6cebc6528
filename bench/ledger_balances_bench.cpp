// The trial balances on the program's session (SQLite) with 100 000 posted
// lines over 2 000 accounts, each beside the bare sqlite3 work it comes down
// to, in the same run:
//   - the process stand-in posting the 1 000 approved journals of those
//     lines against one raw INSERT ... SELECT ... GROUP BY per balance type
//     building the same account and contact balances;
//   - the trial-balance view (statement, computed fields, first page)
//     against its expanded statement;
//   - the documents view of one account against its expanded statement.
// Ratios are reported, not gated.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "ledger/formBalances.h"
#include "tests/TempDir.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// Builds one ledger, shared by the three benchmarks through Posted(), and measures posting it and
// then viewing it. The posting benchmark has to run first: it fills the balances and sets the
// posted flag, without which the two views skip themselves. Google Benchmark runs in order of
// registration, so the order of the BENCHMARK lines is part of the design. Each raw side opens the
// entity database under the name ent, and Raw rewrites the program's statements to match.
constexpr int kAccounts = 2000, kJournals = 1000, kLinesPerJournal = 100;
// This year: the workbench offers it.
const std::string kYear = std::to_string(TKVRDateTime::Now().Year);

// One kit for the three: seeded once, posted by the first.
struct TPosted {
  testkit::TFormsTestKit kit;
  kvr::testing::TempDir dir;
  // Set once the account balances have been counted and found complete; a run filtered down to a
  // view alone leaves it false.
  bool posted = false;
};
// Seeds on the first call and returns the same object afterwards. The object is never deleted, so
// no destructor runs at exit. If the kit can't run, it comes back unseeded, and callers must check
// Skip() or posted before using it.
TPosted& Posted() {
  static auto* p = [] {
    auto* t = new TPosted;
    auto& kit = t->kit;
    if (kit.Skip()) return t;
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','led1')");
    kit.Exec("INSERT INTO *database*.[gl_ledgers] ([Id],[Company],[Ledger],[Description]) VALUES ('led1','c1','F','F')");
    kit.Exec("INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month]) VALUES ('b1','c1',1,'" + kYear + "','03')");
    kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
             "('p1','c1','" + kYear + "','03',0)");
    // Inserts 500 accounts per statement. kAccounts must stay a multiple of 500, or the last block
    // would create too many. Odd accounts are marked as creditor.
    for (int first = 0; first < kAccounts; first += 500) {
      std::string v;
      for (int a = first; a < first + 500; ++a)
        v += std::string(v.empty() ? "" : ",") + "('a" + std::to_string(a) + "','c1','" + std::to_string(1000 + a) +
             "','Cuenta " + std::to_string(a) + "',0," + std::to_string(a % 2) + ")";
      kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary],[Creditor]) "
               "VALUES " + v);
    }
    std::string journals;
    for (int j = 0; j < kJournals; ++j)
      journals += std::string(journals.empty() ? "" : ",") + "('j" + std::to_string(j) + "','c1'," +
                  std::to_string(j + 1) + ",10,'led1','b1')";
    kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status],[Ledger],[Id_Batch]) "
             "VALUES " + journals);
    // Each debit has its credit on the next line: every journal balances.
    for (int j = 0; j < kJournals; ++j) {
      std::string v;
      for (int l = 0; l < kLinesPerJournal; ++l) {
        const int n = j * kLinesPerJournal + l;
        const std::string amount = std::to_string(100 + (n / 2) % 900) + ".25";
        // Each account gets 100 000 / 2000 = 50 lines. As 2000 is even, an even account has only
        // debits and an odd one only credits, in line with its creditor flag. 2000 is also a
        // multiple of 50, so an account keeps one contact, while its lines spread over 7
        // documents: account 0 has D0, D100 and so on to D600.
        v += std::string(v.empty() ? "" : ",") + "('l" + std::to_string(n) + "','j" + std::to_string(j) + "','c1'," +
             std::to_string(l + 1) + ",'a" + std::to_string(n % kAccounts) + "'," + (l % 2 ? "0" : amount) + "," +
             (l % 2 ? amount : "0") + ",'ct" + std::to_string(n % 50) + "','D" + std::to_string(n % 700) + "')";
      }
      kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
               "[Credit],[Contact],[Document]) VALUES " + v);
    }
    kit.WriteDbIni(t->dir.Dir() + "db.ini");
    kit.Exec("INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
             "VALUES ('e1','Kit','" + kit.EntityDatabase() + "',0)");
    kit.Letters("frmBalances", "AX");
    return t;
  }();
  return *p;
}

std::string EntityFile(testkit::TFormsTestKit& kit) {
  return kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
}

// The marker is 11 characters long, and its replacement doesn't contain it, so the loop ends.
// "*database*.[gl_accounts]" becomes "ent.[gl_accounts]"; SQLite accepts the brackets.
std::string Raw(std::string sql) {
  for (size_t at; (at = sql.find("*database*.")) != std::string::npos;) sql.replace(at, 11, "ent.");
  return sql;
}

void BM_PostingBesideInsertSelect(benchmark::State& state) {
  TPosted& p = Posted();
  if (p.kit.Skip()) return state.SkipWithError(p.kit.Why().c_str());
  // Paths are in single quotes for the shell, and the output goes to a file in the temporary
  // directory so that it doesn't mix with the benchmark's report.
  const std::string cmd = std::string("'") + KVR_PROCESS_STANDIN_PATH + "' --db-ini '" + p.dir.Dir() +
                          "db.ini' --server-id b1 --once > '" + p.dir.Dir() + "out' 2>&1";
  sqlite3* raw = bench::OpenRawBeside(EntityFile(p.kit), "ent", *p.kit.Session().KVRDatabase().DBConnection());
  sqlite3_busy_timeout(raw, 60000);
  // A temporary table belongs to this connection and disappears when it closes, so the raw side
  // never writes to the ledger's own balances.
  sqlite3_exec(raw, "CREATE TEMP TABLE raw_balances (Company, Year, Type, Account, Auxiliary, Ledger, Business_Unit, "
                    "Debits03, Credits03)", nullptr, nullptr, nullptr);
  // One row per company, account and ledger, 2000 in all. The sums go straight into the columns of
  // month 03, the month of the only batch.
  const std::string byAccount =
      "INSERT INTO raw_balances SELECT d.Company, " + kYear +
      ", 'CO', d.Account, '', m.Ledger, '', SUM(d.Debit), SUM(d.Credit) FROM ent.gl_journals_detail d JOIN "
      "ent.gl_journals_master m ON m.Id=d.Id_Journal GROUP BY d.Company, d.Account, m.Ledger";
  // Groups by contact as well. With one contact per account this again gives 2000 rows.
  const std::string byContact =
      "INSERT INTO raw_balances SELECT d.Company, " + kYear +
      ", 'CT', d.Account, d.Contact, m.Ledger, '', SUM(d.Debit), SUM(d.Credit) FROM ent.gl_journals_detail d JOIN "
      "ent.gl_journals_master m ON m.Id=d.Id_Journal WHERE d.Contact IS NOT NULL GROUP BY d.Company, d.Account, "
      "d.Contact, m.Ledger";
  double programTime = 0, rawTime = 0;
  for (auto _ : state) {
    // Every journal back at 10 and no balance, then the stand-in's cycle.
    p.kit.Exec("UPDATE *database*.[gl_journals_master] SET [Status]=10");
    p.kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Status]=NULL");
    p.kit.Exec("DELETE FROM *database*.[gl_balances]");
    auto t0 = Clock::now();
    // The time covers starting the process and its shell as well as the posting.
    const int rc = std::system(cmd.c_str());
    auto t1 = Clock::now();
    // Emptied between t1 and t2, so clearing the table counts for neither side.
    sqlite3_exec(raw, "DELETE FROM raw_balances", nullptr, nullptr, nullptr);
    auto t2 = Clock::now();
    sqlite3_exec(raw, byAccount.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(raw, byContact.c_str(), nullptr, nullptr, nullptr);
    auto t3 = Clock::now();
    if (rc != 0) return state.SkipWithError("the stand-in failed");
    programTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  sqlite3_close(raw);
  // One 'CO' row per account is expected. This checks the number of balances, not their amounts.
  p.posted = p.kit.Rows("SELECT COUNT(*) FROM *database*.[gl_balances] WHERE [Type]='CO'") ==
             std::vector<std::string>{std::to_string(kAccounts)};
  if (!p.posted) return state.SkipWithError("the balances are not the accounts'");
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kJournals * kLinesPerJournal;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
// A single iteration, since one already posts all 100 000 lines.
BENCHMARK(BM_PostingBesideInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TrialBalanceView(benchmark::State& state) {
  TPosted& p = Posted();
  if (!p.posted) return state.SkipWithError("nothing posted");
  web::HeadlessDriver d(p.kit);
  auto& f = p.kit.OpenList<TfrmBalances>(d);
  d.Set("cboYear", kYear);
  d.Set("cboMonth", "03");
  // Clicked once before timing, because the statement and the record count used for the raw side
  // exist only after the view has been opened.
  d.Fire("btnTrialBalanceView", "click");
  sqlite3* raw = bench::OpenRawBeside(EntityFile(p.kit), "ent", *p.kit.Session().KVRDatabase().DBConnection());
  // The first page comes from the rows the list reads, its limit too.
  const std::string sql = Raw(f.Report_SQL01) + " LIMIT " + std::to_string(f.dataset0.RecordCount());
  // Each timed click runs the view again from the same year and month, against the same statement
  // cut to the number of rows the list had read.
  bench::TimeSideBySide(
      state, [&] { return d.Fire("btnTrialBalanceView", "click").Status; }, [&] { return bench::RawRows(raw, sql); });
  sqlite3_close(raw);
  if (f.dataset0.RecordCount() == 0) state.SkipWithError("no account");
  state.counters["accounts_read"] = static_cast<double>(f.dataset0.RecordCount());
}
BENCHMARK(BM_TrialBalanceView)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DocumentsView(benchmark::State& state) {
  TPosted& p = Posted();
  if (!p.posted) return state.SkipWithError("nothing posted");
  web::HeadlessDriver d(p.kit);
  auto& f = p.kit.OpenList<TfrmBalances>(d);
  d.Set("cboYear", kYear);
  d.Set("cboMonth", "03");
  d.Fire("btnTrialBalanceView", "click");
  f.dataset0.First();
  // The documents belong to one account, so the first row of the trial balance is selected before
  // its tabs are opened.
  d.Fire("gridDataQuery", "select", FieldText(f.dataset0, "Id"));
  // The pager expects a position, so the page is found by its address and its index sent as text.
  // A page that isn't among them fires nothing.
  auto select = [&](const web::Component& page) {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) d.Fire("tabPager", "select", std::to_string(i));
  };
  select(f.tabAuxiliary);
  select(f.tabDocuments);
  d.Set("cboAllDocs", "1");
  d.Set("cboDocAux", "1");
  // Fills DocumentsStatement, which is read below; the year, account, tabs and both options must
  // be set by then.
  d.Fire("btnDocsView", "click");
  sqlite3* raw = bench::OpenRawBeside(EntityFile(p.kit), "ent", *p.kit.Session().KVRDatabase().DBConnection());
  const std::string sql = Raw(f.DocumentsStatement);
  bench::TimeSideBySide(
      state, [&] { return d.Fire("btnDocsView", "click").Status; }, [&] { return bench::RawRows(raw, sql); });
  sqlite3_close(raw);
  // Checked after timing: an empty view would give a time with no work behind it, so the result is
  // marked as an error.
  if (f.datasetDocs.RecordCount() == 0) state.SkipWithError("no documents");
  state.counters["documents"] = static_cast<double>(f.datasetDocs.RecordCount());
}
BENCHMARK(BM_DocumentsView)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

KVR_BESIDE_MAIN()
