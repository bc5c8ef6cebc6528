// Two sessions making the daily operations workbook of the same company and
// day at once, each with its own connection and both filling in the days
// not captured: two complete archives, every day recorded once.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/report/KVROPReport.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Branch b1 starts with one record of 1 March and b2 with one of 2 March, while the report date is
// 10 March. Both sessions therefore have the same 18 gaps before them, nine per branch, and the
// closing count of 10 rows with 10 distinct dates shows that neither run doubled the other's
// records.
TEST(OPReportConcurrency, TwoRunsAtOnceGiveTwoArchives) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Exec("INSERT INTO *database*.[gr_sectors] ([Id],[Company],[Description]) VALUES ('s1','c1','Huasteca')");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[Sector],[xx_activo],[xx_ramo_alhajas],"
           "[xx_ramo_varios]) VALUES ('b1','c1','Centro','s1',1,1,0),('b2','c1','Norte','s1',1,0,1)");
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[RAMO_PRENDARIO],[FECHA],"
           "[LIQ_NOR_CAPITAL],[CARTERA_BOVEDA],[STATUS]) VALUES ('r1','c1','b1','Alhajas','2021-03-01',100,5000,10),"
           "('r2','c1','b2','Varios','2021-03-02',50,700,10)");
  // Each run reports its status into its own process row, so the two threads need different ids.
  for (const char* id : {"p1", "p2"})
    kit.Exec(std::string("INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],[Status]) VALUES ('") +
             id + "','c1','u1','Reporte OP',0)");
  TOPParams p;
  p.Company = "c1";
  p.User = "u1";
  p.Sector = "Todos";
  p.SoloSectorSeleccionado = "0";
  p.Fecha = "10/03/2021";
  p.Dia = "10";
  p.DiasMes = "31";
  p.HojaSectorSucursal = p.DineroExpress = p.MonederoCFE = p.Comercializadora = p.HojaResultadoOperativo = "1";
  // Turns on the filling of uncaptured days, which is what makes the two runs compete for the same
  // records.
  p.CapturaCartera = "1";
  p.Contabilidad = "11111111";
  const std::string text = OPParamsText(p);

  const char* ids[] = {"p1", "p2"};
  TOPRunResult results[2];
  // Each thread opens its connection and session before it waits here, so a slow set-up on one
  // side does not let the other finish its run first.
  std::latch start(2);
  std::vector<std::thread> threads;
  // k is captured by value because the loop changes it; everything else is shared by reference.
  // Each thread writes its own element of results, so no lock is needed.
  for (int k = 0; k < 2; ++k)
    threads.emplace_back([&, k] {
      web::HeadlessDriver own(kit);
      own.NewSession();
      TKVRUserSession& s = kit.Data(own.App()).KVRUserSession();
      start.arrive_and_wait();
      TOPReport run(s, KVR_OP_TEMPLATE);
      results[k] = run.OPReport(text, ids[k]);
    });
  // The threads refer to locals of this test, so both must end before results is read.
  for (auto& t : threads) t.join();

  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(results[k].Ok) << results[k].Message;
    TKVRMemoryStream zip(results[k].Archive), out;
    EXPECT_EQ(ZipFirstEntryName(zip), "Reporte_OP.xlsx");
    UnzipFirstEntry(zip, out);
    const std::string& x = out.Data();
    EXPECT_TRUE(report::CheckXlsxPackage(std::vector<uint8_t>(x.begin(), x.end())).empty());
  }
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] ORDER BY [Id]"), (Rows{"70", "70"}));
  // Ten days of each branch's ramo, each once.
  EXPECT_EQ(kit.Rows("SELECT [UNIDAD_NEGOCIO], COUNT(*), COUNT(DISTINCT [FECHA]) FROM *database*.[xx_operacion_diaria] "
                     "GROUP BY [UNIDAD_NEGOCIO] ORDER BY [UNIDAD_NEGOCIO]"),
            (Rows{"b1|10|10", "b2|10|10"}));
}

}  // namespace
}  // namespace kvr
