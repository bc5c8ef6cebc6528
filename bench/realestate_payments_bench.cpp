// One real-estate payment spread over 120 open instalments (the program's
// own session on SQLite): the rows locked and read, each credited and its
// movement written, all in one transaction; beside it the same statements
// on the raw sqlite3 C API over another contract, in the same run. Each
// side first opens its rows again with one statement. The counters give
// the time of each and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "addons/realestate/KVRMoneyMovements.h"
#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

// Both contracts get this many instalments of 1000, so the payment is 120 * 1000 = 120000. The raw
// side writes that total as a literal in Total_Pago, so a change here has to be carried there too.
// The due dates stay inside 2030 only up to 336 rows.
constexpr int kRows = 120;

void BM_ApplyPaymentOver120Rows(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  // Two contracts with the same rows: ApplyPayment works on kA and the raw statements on kB, so
  // neither side finds its instalments already paid by the other.
  for (const char* k : {"kA", "kB"}) {
    kit.Exec(std::string("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],"
                         "[Status_contrato]) VALUES ('") + k + "','c1',1,10,'Firmado')");
    for (int r = 0; r < kRows; ++r) {
      char due[16];
      // Days run from 1 to 28, valid in any month: r=27 gives 2030-01-28, r=28 gives 2030-02-01
      // and the last, r=119, gives 2030-05-08.
      std::snprintf(due, sizeof due, "2030-%02d-%02d", 1 + r / 28, 1 + r % 28);
      kit.Exec(std::string("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],"
                           "[No_Pago],[Fecha_Vencimiento],[Cargos],[Abonos],[Status]) VALUES ('") +
               k + std::to_string(r) + "','c1','" + k + "'," + std::to_string(r) + ",'" + due + "',1000,0,0)");
    }
  }
  TKVRPaymentInput in;
  in.ContractId = "kA";
  in.Fecha = "2030-01-01";
  in.Importe = std::to_string(kRows * 1000);
  in.Banco = "1105";
  in.FormaPago = 7;
  in.Cliente = "e1";
  in.ClaveRastreo = "R";
  TKVRUserSession& s = kit.Session();
  const std::string file = s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  // The session holds its own connection to the same file, so a raw statement that meets its lock
  // waits up to 5000 ms instead of failing at once.
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_exec(raw, ("PRAGMA \"" + kit.EntityDatabase() + "\".journal_mode=WAL").c_str(), nullptr, nullptr, nullptr);
  const auto exec = [&](const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); };
  // Runs on across iterations and is never reset, because the raw movements stay in the table: the
  // first run writes B0 to B119, the second starts at B120.
  int serial = 0;
  bench::TimeSideBySide(
      state,
      [&] {
        TKVRQuery q("bench");
        // Reopens what the previous run paid; without it only the first run would find open
        // instalments. It is timed, and the raw side pays for the same reset.
        s.ExecuteQuery(&q, "UPDATE *database*.[xx_programacion_de_cobros] SET [Abonos]=0 WHERE [Id_master]='kA'");
        std::string refusal, group;
        return ApplyPayment(s, in, refusal, group).size() + refusal.size();
      },
      [&] {
        exec("UPDATE " + db + "xx_programacion_de_cobros SET Abonos=0 WHERE Id_master='kB'");
        bench::RawRows(raw, "SELECT Id,Company,Id_Adicionales,Status_contrato FROM " + db +
                                "xx_contratos WHERE Id='kB' AND Company='c1'");
        exec("BEGIN IMMEDIATE");
        // Sets each row to its own value, so nothing changes but the write is still paid for. The
        // repeated 'kB' matches each row once.
        exec("UPDATE " + db + "xx_programacion_de_cobros SET Abonos=Abonos WHERE Id_master IN ('kB','kB') AND Company='c1'");
        // A null counts as 0 on both sides of the comparison, and the oldest due date comes first.
        // After the reset all 120 rows qualify.
        bench::RawRows(raw, "SELECT Id,Id_master,Cargos,Abonos FROM " + db +
                                "xx_programacion_de_cobros WHERE Id_master IN ('kB','kB') AND Company='c1' AND "
                                "COALESCE(Cargos,0)>COALESCE(Abonos,0) ORDER BY Fecha_Vencimiento,No_Pago,Id");
        // Goes by the known row Ids, not by the rows just read; 1000 on each settles it in full.
        for (int r = 0; r < kRows; ++r) {
          const std::string row = "kB" + std::to_string(r);
          exec("UPDATE " + db + "xx_programacion_de_cobros SET Abonos=COALESCE(Abonos,0)+1000 WHERE Id='" + row + "'");
          exec("INSERT INTO " + db +
               "xx_movtos_dinero (Id,Company,Id_Contrato,Id_master,Id_group,Numero_recibo,Fecha,Forma_de_pago,Cuenta,"
               "ClaveRastreo,Importe,Contacto,Total_Pago,Moneda,Tipo_Cambio,Status) VALUES ('B" +
               std::to_string(serial++) + "','c1','kB','" + row +
               "','G',0,'2030-01-01','Transferencia Interbancaria','1105','R',1000,'e1',120000,'MXP',1,0)");
        }
        exec("COMMIT");
        return serial;
      });
  sqlite3_close(raw);
}
BENCHMARK(BM_ApplyPaymentOver120Rows)->Unit(benchmark::kMillisecond);

}  // namespace

KVR_BESIDE_MAIN()
