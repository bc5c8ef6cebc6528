// The statements of an own account on the program's session (SQLite),
// beside the same statements on the raw sqlite3 C API in the same run: the
// first page of the account's statement over 100 000 processed lines
// (newest line first), and the month's net movement over 100 000 movements
// of the account (deposits less withdrawals, summed exactly). The counters
// give the time of each side and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "treasury/KVRTreasuryForms.h"
#include "treasury/formBankBalanceAccountQuery.h"
#include "treasury/formTreasuryBankTransactions.h"

namespace {

using namespace kvr;

constexpr int kRows = 100000;

std::string EntityFile(testkit::TFormsTestKit& kit) {
  return kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() +
         ".db";
}

void Seed(testkit::TFormsTestKit& kit, const std::string& table) {
  kit.Exec(
      "INSERT INTO *database*.[treasury_our_account] "
      "([Id],[Company],[Description],[Account_Number]) VALUES "
      "('toa1','c1','Cheques','0123'),('toa2','c1','Inversión','0456')");
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  for (int i = 0; i < kRows; ++i) {
    // Twelve months of 2020, every row the account's.
    const std::string when = "2020-" + TwoDigits(1 + i % 12) + "-" + TwoDigits(1 + i % 28) + " 10:00:00";
    const std::string account = "toa1";
    const double deposit = i % 3 ? 0.0 : 100.25 + i % 7, withdrawal = i % 3 ? 10.5 + i % 5 : 0.0;
    if (table == "bank_transaction_detail")
      conn.Execute(
          "INSERT INTO " + db +
              "\"bank_transaction_detail\" (Id,Company,Bank_Transaction_Id,Bank_account_id,Deposit,"
              "Withdrawal,Line,DateTime,Ending_Balance,Status) VALUES (?,?,?,?,?,?,?,?,?,?)",
          {TKVRValue::Text("d" + std::to_string(i)), TKVRValue::Text("c1"),
           TKVRValue::Text("b" + std::to_string(i / 2)), TKVRValue::Text(account),
           TKVRValue::Real(deposit), TKVRValue::Real(withdrawal), TKVRValue::Int(i + 1),
           TKVRValue::Text(when), TKVRValue::Real(1000.0 + i), TKVRValue::Int(70)});
    else
      conn.Execute("INSERT INTO " + db +
                       "\"treasury_bank_transactions\" "
                       "(Id,Company,Bank_Id,Bank_Date,Deposit,Withdrawal,Balance) "
                       "VALUES (?,?,?,?,?,?,?)",
                   {TKVRValue::Text("m" + std::to_string(i)), TKVRValue::Text("c1"),
                    TKVRValue::Text(account), TKVRValue::Text(when), TKVRValue::Real(deposit),
                    TKVRValue::Real(withdrawal), TKVRValue::Real(0)});
  }
  conn.Execute("COMMIT", {});
}

void BM_AccountStatementFirstPage(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  Seed(kit, "bank_transaction_detail");
  kit.Letters("frmBankBalanceAccountQuery", "A");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    auto& list = app.CreateForm<TfrmBankBalanceAccountQuery>();
    list.KVRFormQuery.QueryFilter.SetText(TfrmBankBalanceAccountQuery::AccountFilter("toa1"));
    return list;
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  auto& list = dynamic_cast<TfrmBankBalanceAccountQuery&>(*d.ActiveForm());
  auto open = [&] { return d.Fire("gridDataQuery", "searchreset"); };
  if (open().Status != 200) return state.SkipWithError("the statement did not open");
  const std::string sql = list.dataset0.SQLSent();
  const size_t shown = static_cast<size_t>(list.dataset0.RecordCount());
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  auto rawOpen = [&] { return bench::RawRows(raw, sql); };
  if (shown == 0 || rawOpen() != shown) {
    sqlite3_close(raw);
    return state.SkipWithError("the raw statement finds other rows");
  }
  bench::TimeSideBySide(state, open, rawOpen);
  sqlite3_close(raw);
  state.counters["rows_shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_AccountStatementFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MonthsNetMovement(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) return state.SkipWithError(kit.Why().c_str());
  RegisterTreasuryForms();
  Seed(kit, "treasury_bank_transactions");
  for (const char* f : {"frmTreasuryBankTransactionsQuery", "frmTreasuryBankTransactionsEdit"})
    kit.Letters(f, "AE");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmTreasuryBankTransactionsQuery>();
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  if (d.Fire("gridDataQuery", "select", "toa1").Status != 200 ||
      d.Fire("gridDataQuery", "btn", "edit").Status != 200)
    return state.SkipWithError("the account did not open");
  auto* f = dynamic_cast<TfrmTreasuryBankTransactionsEdit*>(d.ActiveForm());
  if (!f) return state.SkipWithError("the account did not open");
  d.Page();
  auto sum = [&] {
    d.Set("cboYear", "2020");
    d.Set("cboMonth", "03");
    return d.Fire("IWCGJQButton1", "click").Status;
  };
  sqlite3* raw = bench::OpenRawBeside(EntityFile(kit), "ent", *kit.Session().KVRDatabase().DBConnection());
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      raw,
      "SELECT SUM(Deposit),SUM(Withdrawal) FROM ent.treasury_bank_transactions WHERE Bank_Id=? AND "
      "Bank_Date>=? AND Bank_Date<?",
      -1, &st, nullptr);
  if (!st) {
    const std::string why = sqlite3_errmsg(raw);
    sqlite3_close(raw);
    return state.SkipWithError(why.c_str());
  }
  auto rawSum = [&] {
    sqlite3_bind_text(st, 1, "toa1", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "2020-03-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "2020-04-01 00:00:00", -1, SQLITE_STATIC);
    TKVRMoney4 in, out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return std::string(t ? reinterpret_cast<const char*>(t) : "0");
      };
      TKVRMoney4::TryParse(text(0), in);
      TKVRMoney4::TryParse(text(1), out);
    }
    sqlite3_reset(st);
    return (in - out).ToString(2);
  };
  if (sum() != 200 || f->ediAccountBalance->Text != rawSum()) {
    const std::string why =
        "the net movements differ: " + f->ediAccountBalance->Text + " and " + rawSum();
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return state.SkipWithError(why.c_str());
  }
  bench::TimeSideBySide(state, sum, rawSum);
  sqlite3_finalize(st);
  sqlite3_close(raw);
  state.counters["movements"] = kRows;
}
BENCHMARK(BM_MonthsNetMovement)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

KVR_BESIDE_MAIN()
