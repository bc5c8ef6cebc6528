// The treasury editor on the program's session (SQLite), beside the bare
// sqlite3 work it comes down to, in the same run: saving a payment of 50
// and of 500 lines (the save recalculates every line's payment factor
// against its document's total and the three totals from the stored lines)
// and the open balance of each of its documents after the earlier payments that
// count, against the same reads and updates through prepared statements on
// raw sqlite3, each transaction taking the payment's row and reading its
// status first as the program does. Ratios are reported, not gated.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/formMainMenu.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "treasury/KVRTreasuryRules.h"
#include "treasury/formTreasuryEdit.h"
#include "treasury/formTreasuryQuery.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// The company, `count` purchase invoices of one supplier, payment "t1"
// with one line on each, and an approved earlier payment "e1" on each.
void Seed(testkit::TFormsTestKit& kit, int count) {
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Currency_Id]) VALUES "
           "('c1','c1','Empresa','mxn')");
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Local_Currency]) VALUES ('mxn','c1','MXN',1)");
  kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name]) VALUES "
           "('pro1','c1','PRO-1','Proveedor')");
  for (const char* t : {"t1", "e1"})
    kit.Exec(std::string("INSERT INTO *database*.[treasury_master] ([Id],[Company],[Type_Code],[Number],[Status],"
                         "[DateTime],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange]) "
                         "VALUES ('") + t + "','c1','TrPa'," + (t[0] == 't' ? "2" : "1") + "," +
             (t[0] == 't' ? "0" : "10") + ",'2030-03-10 09:00:00','pro1','mxn',1)");
  for (int first = 0; first < count; first += 250) {
    std::string docs, lines;
    for (int i = first; i < first + 250 && i < count; ++i) {
      const std::string n = std::to_string(i);
      docs += std::string(docs.empty() ? "" : ",") + "('d" + n + "','c1','PI'," + std::to_string(1000 + i) +
              ",70," + std::to_string(1000 + i) + ".50,'pro1','mxn')";
      lines += std::string(lines.empty() ? "" : ",") + "('l" + n + "','c1','t1'," + std::to_string(i + 1) + ",'d" +
               n + "',' '," + std::to_string(100 + i) + ".25," + std::to_string(i % 3) + ")," + "('m" + n +
               "','c1','e1'," + std::to_string(i + 1) + ",'d" + n + "',' ',50,0)";
    }
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[Total_Amount],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id]) VALUES " + docs);
    kit.Exec("INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Purchases_Sales_Id],"
             "[Description],[Amount],[Payment_Type]) VALUES " + lines);
  }
  for (const char* f : {"frmTreasuryQueryTrPa", "frmTreasuryEditTrPa"}) kit.Letters(f, "AEIDFVRX");
}

TfrmTreasuryEdit* OpenPayment(testkit::TFormsTestKit& kit, web::HeadlessDriver& d) {
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    auto& list = app.CreateForm<TfrmTreasuryQuery>();
    ApplyMenuFormSettings(list, FindMenuDispatchRow("frmPaymentsQueryTrPa")->Settings);
    return list;
  };
  d.NewSession();
  d.Page();
  if (d.Fire("gridDataQuery", "select", "t1").Status != 200) return nullptr;
  if (d.Fire("gridDataQuery", "btn", "edit").Status != 200) return nullptr;
  return dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
}

std::string EntityFile(testkit::TFormsTestKit& kit) {
  return kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
}

std::string Text(sqlite3_stmt* st, int column) {
  const unsigned char* t = sqlite3_column_text(st, column);
  return t ? reinterpret_cast<const char*>(t) : "";
}

void BM_SaveAndOpenBalancesOfAPayment(benchmark::State& state) {
  const int kLines = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  Seed(kit, kLines);
  web::HeadlessDriver d(kit);
  TfrmTreasuryEdit* f = OpenPayment(kit, d);
  if (!f) return state.SkipWithError("the payment did not open");
  // The program: the save, then each line's document chosen again (its open
  // balance proposed and stored).
  auto program = [&] {
    if (d.Fire("btnToolBarPost", "click").Status != 200) return false;
    f->ApplyDocumentOpenBalances();
    return true;
  };
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), "ent", *kit.Session().KVRDatabase().DBConnection());
  sqlite3_busy_timeout(raw, 15000);
  sqlite3_stmt *readLines = nullptr, *readTotal = nullptr, *writeFactor = nullptr, *writeTotals = nullptr,
               *readEarlier = nullptr, *writeAmount = nullptr, *lockHeader = nullptr, *readStatus = nullptr;
  // The program takes the payment's row and reads its status before each
  // write (a payment approved meanwhile takes no more changes): so does
  // the raw side.
  sqlite3_prepare_v2(raw, "UPDATE ent.treasury_master SET Status=Status WHERE Id=? AND Company=?", -1, &lockHeader,
                     nullptr);
  sqlite3_prepare_v2(raw, "SELECT Status FROM ent.treasury_master WHERE Id=? AND Company=?", -1, &readStatus,
                     nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT Id,Purchases_Sales_Id,Amount,Payment_Type FROM ent.treasury_detail WHERE Treasury_Id=? "
                     "ORDER BY Line",
                     -1, &readLines, nullptr);
  sqlite3_prepare_v2(raw, "SELECT Total_Amount FROM ent.purchases_sales_master WHERE Id=? AND Company=?", -1,
                     &readTotal, nullptr);
  sqlite3_prepare_v2(raw, "UPDATE ent.treasury_detail SET Percent_Partial_Payment=? WHERE Id=?", -1, &writeFactor,
                     nullptr);
  sqlite3_prepare_v2(raw,
                     "UPDATE ent.treasury_master SET Treasury_Amount=?,Treasury_Amount_Credit_Notes=?,"
                     "Treasury_Amount_InAdvance=? WHERE Id=?",
                     -1, &writeTotals, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT D.Amount,T.Currency_Exchange,T.Currency_Id,P.Currency_Id FROM ent.treasury_detail D "
                     "JOIN ent.treasury_master T ON T.Id=D.Treasury_Id LEFT JOIN ent.purchases_sales_master P ON "
                     "P.Id=D.Purchases_Sales_Id WHERE D.Company=? AND D.Purchases_Sales_Id=? AND T.Status>=10 AND "
                     "T.Status<>60 AND T.Status<>75 ORDER BY D.Line",
                     -1, &readEarlier, nullptr);
  sqlite3_prepare_v2(raw, "UPDATE ent.treasury_detail SET Amount=?,Percent_Partial_Payment=1 WHERE Id=?", -1,
                     &writeAmount, nullptr);
  if (!readLines || !readTotal || !writeFactor || !writeTotals || !readEarlier || !writeAmount || !lockHeader ||
      !readStatus) {
    const std::string why = sqlite3_errmsg(raw);
    sqlite3_close(raw);
    return state.SkipWithError(why.c_str());
  }
  auto total = [&](const std::string& document) {
    sqlite3_bind_text(readTotal, 1, document.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(readTotal, 2, "c1", -1, SQLITE_STATIC);
    TKVRMoney4 t;
    if (sqlite3_step(readTotal) == SQLITE_ROW) TKVRMoney4::TryParse(Text(readTotal, 0), t);
    sqlite3_reset(readTotal);
    return t;
  };
  auto open = [&] {
    for (sqlite3_stmt* st : {lockHeader, readStatus}) {
      sqlite3_bind_text(st, 1, "t1", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, "c1", -1, SQLITE_STATIC);
    }
    sqlite3_step(lockHeader);
    sqlite3_reset(lockHeader);
    const bool below10 = sqlite3_step(readStatus) == SQLITE_ROW && sqlite3_column_int(readStatus, 0) < 10;
    sqlite3_reset(readStatus);
    return below10;
  };
  auto rawWork = [&] {
    struct Line {
      std::string Id, Document;
      TKVRMoney4 Amount;
      int Type;
    };
    std::vector<Line> lines;
    sqlite3_bind_text(readLines, 1, "t1", -1, SQLITE_STATIC);
    while (sqlite3_step(readLines) == SQLITE_ROW) {
      Line l{Text(readLines, 0), Text(readLines, 1), {}, sqlite3_column_int(readLines, 3)};
      TKVRMoney4::TryParse(Text(readLines, 2), l.Amount);
      lines.push_back(l);
    }
    sqlite3_reset(readLines);
    // The save: factors, then the totals.
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (!open()) return sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), -1;
    std::vector<TTreasuryLineAmount> amounts;
    for (const Line& l : lines) {
      const std::string factor = TreasuryFactorText(TreasuryPaymentFactor(l.Amount, total(l.Document)));
      sqlite3_bind_text(writeFactor, 1, factor.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(writeFactor, 2, l.Id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(writeFactor);
      sqlite3_reset(writeFactor);
      amounts.push_back({l.Type, l.Amount});
    }
    const TTreasuryTotals t = TreasuryTotals(amounts, false, {}, 2);
    const std::string v[] = {t.Bank.ToText(), t.CreditNotes.ToText(), t.Advances.ToText(), "t1"};
    for (int i = 0; i < 4; ++i) sqlite3_bind_text(writeTotals, i + 1, v[i].c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(writeTotals);
    sqlite3_reset(writeTotals);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    // Each line's open balance, one transaction each.
    int done = 0;
    for (const Line& l : lines) {
      sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (!open()) return sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), -1;
      std::vector<TTreasuryEarlierLine> earlier;
      sqlite3_bind_text(readEarlier, 1, "c1", -1, SQLITE_STATIC);
      sqlite3_bind_text(readEarlier, 2, l.Document.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(readEarlier) == SQLITE_ROW) {
        TTreasuryEarlierLine e;
        TKVRMoney4::TryParse(Text(readEarlier, 0), e.Amount);
        TryParseScaledDecimal(Text(readEarlier, 1), 6, e.RateMicros);
        e.TreasuryCurrencyId = Text(readEarlier, 2);
        e.DocumentCurrencyId = Text(readEarlier, 3);
        e.Status = 10;
        earlier.push_back(e);
      }
      sqlite3_reset(readEarlier);
      const std::string amount = TreasuryOpenBalance(total(l.Document), earlier).ToText();
      sqlite3_bind_text(writeAmount, 1, amount.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(writeAmount, 2, l.Id.c_str(), -1, SQLITE_TRANSIENT);
      done += sqlite3_step(writeAmount) == SQLITE_DONE;
      sqlite3_reset(writeAmount);
      sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    return done;
  };
  double programTime = 0, rawTime = 0;
  bool saved = true;
  long long turn = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool programFirst = turn++ % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side == 0) == programFirst;
      auto t0 = Clock::now();
      if (ours)
        saved = bench::Ours(program) && saved;
      else
        benchmark::DoNotOptimize(bench::Reference(rawWork));
      (ours ? programTime : rawTime) += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
  }
  for (sqlite3_stmt* st : {readLines, readTotal, writeFactor, writeTotals, readEarlier, writeAmount, lockHeader,
                           readStatus})
    sqlite3_finalize(st);
  sqlite3_close(raw);
  // Each document of 1,0xx.50 less the earlier 50.00.
  if (!saved || kit.Rows("SELECT [Amount] FROM *database*.[treasury_detail] WHERE [Id]='l7'").empty() ||
      TKVRMoney4::Parse(kit.Rows("SELECT [Amount] FROM *database*.[treasury_detail] WHERE [Id]='l7'")[0]).ToText() !=
          "957.5")
    return state.SkipWithError("the payment was not saved as expected");
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = kLines;
  state.counters["program_ms"] = programTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? programTime / rawTime : 0;
}
BENCHMARK(BM_SaveAndOpenBalancesOfAPayment)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

KVR_BESIDE_MAIN()
