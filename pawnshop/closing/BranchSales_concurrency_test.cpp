// Sessions working the same sales between branches and the same waiting
// invoices at once, each with its own connection: line numbers never
// repeat, a sale given to another branch never stays applied to the former
// owner, and every source is invoiced once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/closing/KVRBranchSales.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRGlobalInvoices.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// The date as eight digits, zero-padded so the width is fixed: 5 March 2026 gives "20260305". The
// 16-byte buffer holds that and its terminator.
std::string Today() {
  const TKVRDateTime d = TKVRDateTime::Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

// `sessions` threads, each with its own session, started together.
template <class Work>
void AtOnce(testkit::TFormsTestKit& kit, int sessions, Work work) {
  // The count must equal the number of threads: each arrives once and then blocks, so a larger
  // count would leave them all waiting.
  std::latch start(sessions);
  std::vector<std::thread> threads;
  // `k` is captured by value because the loop goes on changing it while the threads start; the
  // rest is shared by reference and outlives them, since all are joined before the return.
  for (int k = 0; k < sessions; ++k)
    threads.emplace_back([&, k] {
      // Driver and session are built before the latch, so the slow setup is over when the threads
      // are let go and the calls in `work` really overlap.
      web::HeadlessDriver own(kit);
      own.NewSession();
      auto& s = kit.Data(own.App()).KVRUserSession();
      start.arrive_and_wait();
      work(k, s);
    });
  for (auto& t : threads) t.join();
}

TEST(BranchSalesConcurrency, LinesAddedAtOnceNeverShareANumber) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  const TKVRClosingDay seller{"b1", "c1", Today()};
  TKVRClosingLinesMade made;
  // The day's lines are made once, before the threads start, so the sessions compete only over
  // adding sales.
  ASSERT_EQ(EnsureDailyClosingLines(kit.Session(), seller.Branch, seller.Company, seller.Day, made), "OK");
  // Atomic because four threads count into it; at most 4 x 3 = 12 additions can succeed.
  std::atomic<int> added{0};
  AtOnce(kit, 4, [&](int, TKVRUserSession& s) {
    for (int n = 0; n < 3; ++n) {
      std::string id;
      try {
        if (AddBranchSale(s, seller, id) == "OK") ++added;
      } catch (const std::exception&) {
        // A session the database gave up on adds nothing.
      }
    }
  });
  const Rows lines = kit.Rows("SELECT [Linea] FROM *database*.[xx_pelu_cierre_caja_ventas] ORDER BY [Linea]");
  // Each "OK" must have left one row, and a refused or thrown call none.
  EXPECT_EQ(static_cast<int>(lines.size()), added.load());
  EXPECT_GE(added.load(), 1);
  // Sorted lines must read 1, 2, 3 and so on: a repeat such as 1, 2, 2 fails at the third place,
  // and so does a gap.
  for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], std::to_string(k + 1));
}

// The seller gives the sale to another branch while the owner applies it.
TEST(BranchSalesConcurrency, ASaleGivenToAnotherBranchDoesNotStayApplied) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  const TKVRClosingDay seller{"b1", "c1", Today()}, owner{"b2", "c1", Today()};
  for (const auto* d : {&seller, &owner}) {
    TKVRClosingLinesMade made;
    ASSERT_EQ(EnsureDailyClosingLines(kit.Session(), d->Branch, d->Company, d->Day, made), "OK");
  }
  std::string id;
  ASSERT_EQ(AddBranchSale(kit.Session(), seller, id), "OK");
  for (int round = 0; round < 8; ++round) {
    // Each round starts again from an unapplied sale owned by b2, whatever the last one left. No
    // WHERE is needed, as the table holds a single sale.
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_ventas] SET [Unidad_Negocio_destino]='b2',[Aplicar]=0,"
             "[Cierre_caja_destino_Id]=NULL");
    AtOnce(kit, 2, [&](int k, TKVRUserSession& s) {
      try {
        // Session 0 is the seller moving the sale to b3, session 1 the owner b2 applying it. Their
        // answers are ignored because either may lose; only the stored row is judged.
        if (k == 0)
          SetBranchSaleOwner(s, seller, id, "b3");
        else
          ApplyBranchSale(s, owner, id, true);
      } catch (const std::exception&) {
      }
    });
    // Nulls are read as 0 and empty text, so a sale that moved cleanly reads exactly "b3|0|": not
    // applied and tied to no closing. A row still at b2 passes applied or not.
    const Rows sale = kit.Rows("SELECT [Unidad_Negocio_destino],COALESCE([Aplicar],0),COALESCE([Cierre_caja_destino_Id],'') "
                               "FROM *database*.[xx_pelu_cierre_caja_ventas]");
    ASSERT_EQ(sale.size(), 1u);
    // Applied only while it is still the owner's.
    EXPECT_TRUE(sale[0] == "b3|0|" || sale[0].rfind("b2|", 0) == 0) << round << " " << sale[0];
  }
}

TEST(BranchSalesConcurrency, TwoInvoiceRunsInvoiceEachSourceOnce) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code]) VALUES ('mxn','c1','MXN')");
  int n = 0;
  for (const char* item : {"Recargas de Tiempo Aire", "Certificados de Garantía", "Cobro de Servicios",
                           "Comisiones de Autos", "Seguros de Autos"})
    kit.Exec(std::string("INSERT INTO *database*.[items] ([Id],[Company],[Description]) VALUES ('it") +
             std::to_string(++n) + "','c1','" + item + "')");
  const char* ramos[] = {"Alhajas", "Plata", "Varios", "Relojes", "Autos"};
  // Five records, r0 to r4, one per ramo, all at status 11 with a format-23 sales total of 116.
  for (int k = 0; k < 5; ++k)
    kit.Exec(std::string("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
                         "[RAMO_PRENDARIO],[STATUS],[TOTAL_VENTAS_F23]) VALUES ('r") +
             std::to_string(k) + "','c1','b1','2026-12-27','" + ramos[k] + "',11,116)");
  // Two cash lines of the same day and branch, which are expected to end up on one invoice
  // together.
  kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja] ([Id],[Company],[Unidad_negocio],[Fecha],[Linea],[Concepto],"
           "[Ingreso],[Status]) VALUES ('l1','c1','b1','2026-12-27',2,'Recargas',50,11),"
           "('l2','c1','b1','2026-12-27',3,'Servicios',60,11)");
  AtOnce(kit, 2, [&](int, TKVRUserSession& s) { RunPendingGlobalInvoices(s, "c1"); });
  // A run the database gave up on leaves its sources waiting: a last run takes them.
  RunPendingGlobalInvoices(kit.Session(), "c1");
  // Five records with an invoice each plus one for both cash lines make 6; a source invoiced twice
  // would raise the count.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_master]"), Rows{"6"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(DISTINCT [Number]) FROM *database*.[purchases_sales_master]"), Rows{"6"});
  // COUNT(DISTINCT) skips nulls, so 5 means that all five records reached status 12, each with an
  // invoice of its own.
  EXPECT_EQ(kit.Rows("SELECT COUNT(DISTINCT [Purchases_sales_Id]) FROM *database*.[xx_operacion_diaria] WHERE "
                     "[STATUS]=12"),
            Rows{"5"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(DISTINCT [purchases_sales_id]) FROM *database*.[xx_pelu_cierre_caja] WHERE "
                     "[Status]=12"),
            Rows{"1"});
  // The test inserts no row here itself, so two runs that both need the contact must still leave
  // just one.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[contacts_legal_entities]"), Rows{"1"});
}

}  // namespace
}  // namespace kvr
