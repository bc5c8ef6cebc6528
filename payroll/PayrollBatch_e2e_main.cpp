// The payroll batch server for the browser test: as the payroll's server,
// with the job list too, and over the demo tenant the demo payroll seeded
// as a fresh tenant gets it (this fortnight's run calculated, not yet
// approved; the movement files' jobs answered). The path of its
// databases' db.ini goes to the file KVR_DB_INI_FILE names, so that the
// test runs the process server's stand-in on them between its steps.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRReportsForms.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "masterdata/KVRMasterDataForms.h"
#include "payroll/KVRPayrollDemo.h"
#include "payroll/KVRPayrollForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

namespace {

// The demo payroll seeded.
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

}  // namespace

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend("");
  const std::string dbIni = (backend.Dir() / "db.ini").string();
  SeedCalculatedRun(dbIni);
  if (const char* file = std::getenv("KVR_DB_INI_FILE")) std::ofstream(file) << dbIni;
  kvr::TIWServerController server(backend.WriteServerIni("CloseSessionURL=https://example.test/bye\n").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterReportsForms();
  kvr::RegisterMasterDataForms();
  kvr::RegisterPayrollForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
