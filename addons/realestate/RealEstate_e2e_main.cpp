// The real-estate add-on's server for the browser test: the back-end
// stand-in on its test databases (the demo tenant with its demo rows and
// rights, the real-estate demo among them) and the front end with the
// accounts and the add-on's forms on a free loopback port. Prints
// "PORT <n>" once listening and stops when its standard input closes.
#include "addons/KVRAddonsForms.h"
#include "admin/KVRAccountsForms.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  kvr::TIWServerController server(backend.WriteServerIni("CloseSessionURL=https://example.test/bye\n").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterAddonsForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
