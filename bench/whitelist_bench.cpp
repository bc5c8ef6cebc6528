// The white-list wizard's fill (the program's own session and wizard form,
// on SQLite) over 20 000 concepts of received CFDI of the company, against
// its three statements on the raw sqlite3 C API in the same run: the
// stored entries, the distinct concept texts and fuel names, and the bound
// lookup of each text in the white list. The counters give the time of
// each side and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "core/web/MultiSelect.h"
#include "einvoice/formSATWizardWhiteList.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

constexpr int kConcepts = 20000;
constexpr int kCfdi = 2000;

void BM_FillWhiteList(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  kit.Letters("frmSATWizardWhiteListEdit", "AE");
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  for (int i = 0; i < kCfdi; ++i)
    conn.Execute("INSERT INTO " + db + "\"electronic_invoice\" (Id,Company,Type_Code) VALUES (?,?,?)",
                 {TKVRValue::Text("e" + std::to_string(i)), TKVRValue::Text("c1"),
                  TKVRValue::Text(i % 2 ? "ECfdi33InR" : "ECfdi32EgR")});
  // A few hundred distinct texts among the concepts, some on the list.
  for (int i = 0; i < kConcepts; ++i) {
    const std::string cfdi = "e" + std::to_string(i % kCfdi), text = "Concepto " + std::to_string(i % 400);
    conn.Execute("INSERT INTO " + db + "\"electronic_invoice_detail\" (Id,Company,Electronic_Invoice_Id,Description) "
                 "VALUES (?,?,?,?)",
                 {TKVRValue::Text("d" + std::to_string(i)), TKVRValue::Text("c1"), TKVRValue::Text(cfdi),
                  TKVRValue::Text(text)});
    if (i % 10 == 0)
      conn.Execute("INSERT INTO " + db + "\"electronic_invoice_combustibles_conceptos\" "
                   "(Id,Company,electronic_invoice_id,NombreCombustible) VALUES (?,?,?,?)",
                   {TKVRValue::Text("f" + std::to_string(i)), TKVRValue::Text("c1"), TKVRValue::Text(cfdi),
                    TKVRValue::Text("Combustible " + std::to_string(i % 30))});
  }
  for (int i = 0; i < 100; ++i)
    conn.Execute("INSERT INTO " + db + "\"electronic_invoice_whitelist\" (Id,Company,Description,Type,White_List) "
                 "VALUES (?,?,?,'ESTIMULO',?)",
                 {TKVRValue::Text("w" + std::to_string(i)), TKVRValue::Text("c1"),
                  TKVRValue::Text("Concepto " + std::to_string(i * 4)), TKVRValue::Int(i % 2)});
  conn.Execute("COMMIT", {});

  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmSATWizardWhiteListEdit>();
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  auto& wizard = dynamic_cast<TfrmSATWizardWhiteListEdit&>(*d.ActiveForm());
  auto fill = [&] {
    wizard.FillWhiteList();
    return wizard.WhiteListSelect.Options.size();
  };
  const size_t offered = fill();

  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  const std::string received = "SELECT id FROM " + db +
                               "\"electronic_invoice\" WHERE company='c1' AND type_code IN "
                               "('ECfdi32InR','ECfdi32EgR','ECfdi33InR','ECfdi33EgR')";
  const std::string stored = "SELECT Id,Description,White_List FROM " + db +
                             "\"electronic_invoice_whitelist\" WHERE Company='c1' ORDER BY Description,Id";
  const std::string concepts = "SELECT DISTINCT description FROM " + db +
                               "\"electronic_invoice_detail\" WHERE Electronic_Invoice_Id IN (" + received +
                               ") ORDER BY description";
  const std::string fuels = "SELECT DISTINCT NombreCombustible FROM " + db +
                            "\"electronic_invoice_combustibles_conceptos\" WHERE Electronic_Invoice_Id IN (" +
                            received + ") ORDER BY NombreCombustible";
  const std::string lookup =
      "SELECT Id FROM " + db + "\"electronic_invoice_whitelist\" WHERE Company='c1' AND Description=?";
  auto rawFill = [&] {
    size_t n = bench::RawRows(raw, stored);
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(raw, lookup.c_str(), -1, &find, nullptr);
    for (const std::string* sql : {&concepts, &fuels}) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(raw, sql->c_str(), -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        sqlite3_reset(find);
        sqlite3_bind_text(find, 1, t ? reinterpret_cast<const char*>(t) : "", -1, SQLITE_TRANSIENT);
        if (sqlite3_step(find) != SQLITE_ROW) ++n;
      }
      sqlite3_finalize(st);
    }
    sqlite3_finalize(find);
    return n;
  };
  if (offered == 0 || rawFill() != offered) {
    state.SkipWithError("the raw statements offer other texts");
    sqlite3_close(raw);
    return;
  }
  bench::TimeSideBySide(state, fill, rawFill);
  sqlite3_close(raw);
  state.counters["options"] = static_cast<double>(offered);
}
BENCHMARK(BM_FillWhiteList)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

KVR_BESIDE_MAIN()
