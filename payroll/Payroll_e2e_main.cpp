// The payroll's server for the browser test: the back-end stand-in on its
// test databases (the demo tenant with its demo rows and rights, the demo
// wage types among them) and the front end with the accounts and the
// payroll forms (with the partners' employee list the run and settlement
// forms pick from) on a free loopback port. Prints "PORT <n>" once listening
// and stops when its standard input closes.
#include "admin/KVRAccountsForms.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "masterdata/KVRMasterDataForms.h"
#include "payroll/KVRPayrollForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  kvr::TIWServerController server(
      backend.WriteServerIni("CloseSessionURL=https://example.test/bye\n").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterMasterDataForms();
  kvr::RegisterPayrollForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
