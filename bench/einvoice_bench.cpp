// The register's list (the program's own session, list form and grid with
// its status icons, on SQLite) over 20 000 CFDI of the company, against the
// same statement on the raw sqlite3 C API in the same run. Each iteration
// opens both once; the counters give the time of each and their ratio
// (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/forms/formMainMenu.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "einvoice/formEInvoiceQuery.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

// Fills the register with generated invoices, opens the list once through a headless page, and
// takes from it the statement it sent and the number of rows it loaded. The raw connection then
// runs that same text, and timing starts only if it finds the same number of rows. The order
// matters: the form must exist and have been opened before its statement can be read.
constexpr int kRows = 20000;

void BM_RegisterList(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  kit.Letters("frmEInvoiceQueryReceived", "A");
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  // Four types against five statuses: the pairs repeat every 20 rows, so each of the 20
  // combinations gets 1000 rows. Row 5, for example, has the second type and the first status.
  const char* types[] = {"ECfdi33InR", "ECfdi33EgR", "ECfdi33PaR", "ECfdi32InR"};
  const int statuses[] = {70, 15, 75, 71, 10};
  // One transaction for all inserts; otherwise SQLite would commit 20 000 times during setup.
  conn.Execute("BEGIN", {});
  // The month is padded by hand: i % 12 = 8 gives "09" and 9 gives "10", which keeps the dates
  // sortable as text.
  for (int i = 0; i < kRows; ++i)
    conn.Execute(
        "INSERT INTO " + db +
            "\"electronic_invoice\" "
            "(Id,Company,Type_Code,Status,Serie,Folio,DateTime,UUID,Sender_TaxId,"
            "Sender_Name,Receptor_TaxId,Receptor_Name,Currency_Id,Total_Amount) VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {TKVRValue::Text("e" + std::to_string(i)), TKVRValue::Text("c1"),
         TKVRValue::Text(types[i % 4]), TKVRValue::Int(statuses[i % 5]), TKVRValue::Text("F"),
         TKVRValue::Text(std::to_string(i)),
         TKVRValue::Text("2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) +
                         "-15 10:00:00"),
         TKVRValue::Text("UUID-" + std::to_string(i)), TKVRValue::Text("DEN020202CD2"),
         TKVRValue::Text("Proveedor " + std::to_string(i % 50)), TKVRValue::Text("EKU9003173C9"),
         TKVRValue::Text("Empresa Demo"), TKVRValue::Text("MXN"), TKVRValue::Real(1000.0 + i)});
  conn.Execute("COMMIT", {});

  const TKVRMenuDispatchRow* row = FindMenuDispatchRow("frmEInvoiceQueryReceived");
  // Makes the list the session's main form with the settings of its menu row. It is set before
  // NewSession, and row is captured by value because the function outlives this statement.
  kit.MainForm = [row](web::TIWApplication& app) -> web::TIWAppForm& {
    auto& list = app.CreateForm<TfrmEInvoiceQuery>();
    ApplyMenuFormSettings(list, row->Settings);
    return list;
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  // A cast to a reference throws if another form is active, so a wrong start can't go on
  // unnoticed.
  auto& list = dynamic_cast<TfrmEInvoiceQuery&>(*d.ActiveForm());
  auto open = [&] { return d.Fire("gridDataQuery", "searchreset"); };
  if (open().Status != 200) {
    state.SkipWithError("the list did not open");
    return;
  }
  // Read after the first open, since this is the statement that open sent.
  const std::string sql = list.dataset0.SQLSent();
  const size_t shown = static_cast<size_t>(list.dataset0.RecordCount());

  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  // The database keeps its own name here, because the program's statement is run without rewriting
  // its table names.
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  auto rawOpen = [&] { return bench::RawRows(raw, sql); };
  // An empty list would make the comparison meaningless, so zero rows stops the run just as a
  // mismatch does.
  if (shown == 0 || rawOpen() != shown) {
    state.SkipWithError("the raw statement finds other rows");
    sqlite3_close(raw);
    return;
  }
  bench::TimeSideBySide(state, open, rawOpen);
  sqlite3_close(raw);
  // Reports what the list loaded, not the 20 000 rows seeded.
  state.counters["rows_shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_RegisterList)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

KVR_BESIDE_MAIN()
