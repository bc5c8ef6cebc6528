// The real-estate add-on's server for the browser tests: the back-end
// stand-in on its test databases (the demo tenant with its demo rows and
// rights, the real-estate demo among them) and the front end with the
// program's forms (the add-on's pickers open the chart of accounts, its
// invoices the sales documents) on a free loopback port, without the pause
// before a payment's events. Prints "PORT <n>" once listening and stops
// when its standard input closes.
#include "core/forms/ServerController.h"
#include "program/SarvikFrontEndForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  kvr::TIWServerController server(
      backend.WriteServerIni("CloseSessionURL=https://example.test/bye\nRealEstatePaymentPauseMs=0\n").string());
  server.TokenRenewInterval = 0;
  kvr::RegisterProgramForms(&server);
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
