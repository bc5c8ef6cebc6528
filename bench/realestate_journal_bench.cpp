// The journal-template engine over a template of one journal with 50 lines
// (the program's own session on SQLite, no pauses): each run reads the
// record, takes the batch and the number under the counter's lock and
// writes the journal with its lines in one transaction; beside it the same
// statements on the raw sqlite3 C API, in the same run. The counters give
// the time of each and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "addons/realestate/addon_brendal_formFunctions.h"
#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/session/KVR.UserSession.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

constexpr int kLines = 50;

std::string Template() {
  std::string t =
      "[Asiento1]\r\nAsiento.Query1=SELECT [Id],[Fecha_escrituracion] AS [Fecha],[Precio_Contado] FROM "
      "*database*.[xx_inmuebles] WHERE [Id]='*currentid*'\r\nAsiento.Company=c1\r\n"
      "Asiento.1.Master.Description=Escritura dataset(ds01,Id)\r\n";
  for (int l = 0; l < kLines; ++l) {
    const std::string p = "Asiento." + std::to_string(l + 2) + ".Detail.";
    t += p + "Account=" + std::to_string(1000 + l) + "\r\n" + p + "Type=" + (l % 2 ? "Credit" : "Debit") + "\r\n" + p +
         "Amount=dataset(ds01,Precio_Contado)/3\r\n" + p + "Description=Linea " + std::to_string(l) + "\r\n";
  }
  return t;
}

void BM_GeneraPoliza50Lines(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  JournalTemplateWaitMs() = 0;
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES ('c1','c1','E','L1')");
  for (int l = 0; l < kLines; ++l)
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES ('a" + std::to_string(l) +
             "','c1','" + std::to_string(1000 + l) + "')");
  kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[Tipo],[Fecha_escrituracion],[Precio_Contado]) "
           "VALUES ('p1','c1','Casa','2021-01-07',1500.5)");
  const std::string text = Template();
  TfrmFunctions f(kit.Session());
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  sqlite3_busy_timeout(raw, 5000);
  // The journal mode and syncing the data layer gives its databases.
  sqlite3_exec(raw, ("PRAGMA \"" + kit.EntityDatabase() + "\".journal_mode=WAL").c_str(), nullptr, nullptr, nullptr);
  int serial = 0;
  const auto exec = [&](const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); };
  bench::TimeSideBySide(
      state, [&] { return f.Genera_Poliza(text, "p1").size(); },
      [&] {
        ++serial;
        exec("BEGIN IMMEDIATE");
        bench::RawRows(raw, "SELECT Id,Fecha_escrituracion,Precio_Contado FROM " + db + "xx_inmuebles WHERE Id='p1'");
        exec("UPDATE " + db + "next_numbers SET GL_Journal=COALESCE(GL_Journal,0)+1 WHERE Company='c1'");
        bench::RawRows(raw, "SELECT GL_Journal FROM " + db + "next_numbers WHERE Company='c1'");
        bench::RawRows(raw, "SELECT Id FROM " + db + "gl_batches WHERE Company='c1' AND LOWER(Id)=LOWER('202101-IN')");
        exec("COMMIT");
        exec("BEGIN IMMEDIATE");
        const std::string m = "R" + std::to_string(serial);
        exec("INSERT INTO " + db +
             "gl_journals_master (Id,Company,Number,Date,Description,Ledger,Id_Batch,Status,Flag_3) VALUES ('" + m +
             "','c1',1,'2021-01-07','Escritura p1','L1','202101-IN',0,3)");
        for (int l = 0; l < kLines; ++l) {
          bench::RawRows(raw, "SELECT Id FROM " + db + "gl_accounts WHERE Company='c1' AND LOWER(Account)=LOWER('" +
                                  std::to_string(1000 + l) + "')");
          exec("INSERT INTO " + db +
               "gl_journals_detail (Id,Id_Journal,Company,Line,Account,Description,Debit,Credit,DATE,Flag_3) VALUES "
               "('" + m + "-" + std::to_string(l) + "','" + m + "','c1'," + std::to_string(l + 1) + ",'a" +
               std::to_string(l) + "','Linea','500.17','0','2021-01-07',3)");
        }
        exec("COMMIT");
        return serial;
      });
  sqlite3_close(raw);
}
BENCHMARK(BM_GeneraPoliza50Lines)->Unit(benchmark::kMillisecond);

}  // namespace

KVR_BESIDE_MAIN()
