// The collection schedule of a sale contract built by its editor's
// "Calcula" (the program's own session on SQLite) over 360 monthly
// instalments: the old rows deleted and 361 rows written in one
// transaction; beside it the same statements on the raw sqlite3 C API, in
// the same run. The counters give the time of each and their ratio
// (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "addons/KVRAddonsForms.h"
#include "addons/realestate/addon_brendal_formContratos.h"
#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

constexpr int kInstalments = 360;

void BM_BtnCorrida360(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  RegisterAddonsForms();
  for (const char* f : {"frmContratosQuery", "frmContratosEdit"}) kit.Letters(f, "AEID");
  kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[Tipo],[Status_Inmueble],[Precio_Contado],"
           "[Precio_Plazos]) VALUES ('p1','c1','Casa','Disponible',3600000,3600000)");
  kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Status],[Status_contrato],[id_inmueble],"
           "[Precio_pactado],[Pago_a_la_firma],[Numero_de_pagos],[Fecha_PrimerPago],[Frecuencia],[Valor_Frecuencia]) "
           "VALUES ('k1','c1',0,'Borrador','p1',3600000,0,360,'2027-01-31','Mensual',1)");
  web::HeadlessDriver d{kit};
  kit.OpenList<TfrmContratosQuery>(d);
  d.Fire("gridDataQuery", "select", "k1");
  d.Fire("gridDataQuery", "btn", "edit");
  auto* f = dynamic_cast<TfrmContratosEdit*>(d.ActiveForm());
  if (!f) {
    state.SkipWithError("the contract editor did not open");
    return;
  }
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_exec(raw, ("PRAGMA \"" + kit.EntityDatabase() + "\".journal_mode=WAL").c_str(), nullptr, nullptr, nullptr);
  const auto exec = [&](const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); };
  int serial = 0;
  bench::TimeSideBySide(
      state,
      [&] {
        f->BtnCorridaClick();
        return f->datasetProgramacionDetail.RecordCount();
      },
      [&] {
        ++serial;
        exec("BEGIN IMMEDIATE");
        exec("DELETE FROM " + db + "xx_programacion_de_cobros WHERE Id_master='raw'");
        for (int i = 0; i <= kInstalments; ++i)
          exec("INSERT INTO " + db +
               "xx_programacion_de_cobros (Id,Company,Id_master,No_Pago,Fecha_Vencimiento,Importe_Total,Cargos,"
               "Abonos,Status) VALUES ('r" + std::to_string(serial) + "-" + std::to_string(i) + "','c1','raw'," +
               std::to_string(i) + ",'2027-01-31','10000','10000',0,0)");
        exec("COMMIT");
        return serial;
      });
  sqlite3_close(raw);
}
BENCHMARK(BM_BtnCorrida360)->Unit(benchmark::kMillisecond);

}  // namespace

KVR_BESIDE_MAIN()
