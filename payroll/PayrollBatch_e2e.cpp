// The payroll batch's rows for the browser test: the demo tenant gets the
// demo payroll a fresh tenant gets (this fortnight's run calculated, not yet
// approved; the movement files' jobs answered).
#include <iostream>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollDemo.h"
#include "tests/e2e/FlowServer.h"

namespace {

void SeedCalculatedRun(const std::string& dbIni) {
  kvr::TKVRServerController ids;
  kvr::TKVRUserSession s;
  s.KVRServerController = &ids;
  s.KVRDatabase().DBConnectionProperties.LoadINIFileParams(dbIni);
  s.SetGlobalDatabase("kvrglobal");
  s.KVRDatabase().DBConnect();
  s.LoginEntity("ent_demo", "cmp0000001", "Empresa Demo SA de CV", "ent0000001");
  for (const auto& line : kvr::SeedDemoPayroll(s, kvr::TKVRDateTime::Now())) std::cerr << "seeded: " << line << "\n";
}

const bool kRegistered = kvr::flowserver::AddFlowHook(
    "payroll-batch", {.Prepare = [](kvr::flowserver::TFlowContext& flow) { SeedCalculatedRun(flow.DbIni().string()); }});

}  // namespace
