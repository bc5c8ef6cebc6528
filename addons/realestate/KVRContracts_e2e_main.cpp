// The sale contracts' server for the browser test: the back-end stand-in on
// its test databases (the demo tenant with its demo rows and rights, the
// real-estate demo among them), the demo's report definitions and the
// contract's prints as the demo databases program seeds them, and the program's forms (the buyer is
// picked from master data's partners) on a free loopback port. Prints
// "PORT <n>" once listening and stops when its standard input closes.
#include "addons/realestate/KVRContractReports.h"
#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "program/SarvikFrontEndForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  kvr::TIWServerController server(backend.WriteServerIni("CloseSessionURL=https://example.test/bye\n").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterProgramForms(&server);
  {
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((backend.Dir() / "db.ini").string());
    db.DBConnect();
    kvr::SeedDemoReports(db, "kvrglobal", "ent_demo", "cmp0000001");
    kvr::SeedContractReports(db, "kvrglobal", "ent_demo", "cmp0000001");
  }
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
