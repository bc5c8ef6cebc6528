// A supplier's CFDI of 1000 concepts into a purchase invoice as the
// editor's upload makes it (the register row read and loaded, the contact
// found, every concept a line with its tax lookups, one guarded
// transaction), against loading the same CFDI with the model alone, in the
// same run. The counters give the time of each and their ratio (reported,
// not gated).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/CfdiThousandConcepts.h"
#include "cfdi/model/cfdi.Main.h"
#include "core/session/KVR.UserSession.h"
#include "documents/DocumentsTestFixture.h"

namespace {

using namespace kvr;
using namespace kvr::documents_testing;
using Clock = std::chrono::steady_clock;

void BM_Add_CFDI33_purchases1000(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  SeedCompany(kit);
  GrantDocuments(kit);
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
           "[Currency_Id],[Currency_Exchange]) VALUES ('big','c1','PI',1,0,'2020-01-31 10:00:00','cmx',1)");
  const std::string xml = bench::ThousandConcepts();
  TKVRUserSession& s = kit.Session();
  TKVRQuery q("bench");
  const std::string st = s.ExecuteQuery(
      &q, "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID],[Sender_TaxId],[XML]) VALUES (?,?,?,?,?)",
      {"ein1000", "c1", "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894", "EKU9003173C9", xml});
  if (st != "OK") {
    state.SkipWithError(st.c_str());
    return;
  }
  web::HeadlessDriver d(kit);
  OpenMenuList(kit, d, "frmPurchasesSalesQueryPI");
  d.Fire("gridDataQuery", "select", "big");
  d.Fire("gridDataQuery", "btn", "edit");
  auto* editor = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
  if (!editor) {
    state.SkipWithError("the purchase invoice did not open");
    return;
  }
  auto lines = [&] {
    return kit.Rows("SELECT COUNT(*) FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='big'")
        .front();
  };
  auto program = [&] {
    const std::string error = editor->Add_CFDI33_purchases("big", "ein1000", true);
    if (!error.empty()) state.SkipWithError(error.c_str());
  };
  auto model = [&] {
    cfdi::TCfdi33 c;
    return c.LoadFromString(xml) && c.CFDPriv;
  };
  program();
  if (lines() != "1000" || !model()) {
    state.SkipWithError("a side did not read the 1000 concepts");
    return;
  }
  double programTime = 0, modelTime = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='big'");
    state.ResumeTiming();
    auto t0 = Clock::now();
    program();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(model());
    auto t2 = Clock::now();
    programTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    modelTime += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["concepts"] = 1000;
  state.counters["program_ms"] = programTime / n;
  state.counters["model_only_ms"] = modelTime / n;
  state.counters["ratio"] = modelTime > 0 ? programTime / modelTime : 0;
}
BENCHMARK(BM_Add_CFDI33_purchases1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
