// The journals' server for the browser test: the program's own forms over
// the back-end stand-in with the demo data (the demo company's ledger,
// periods, batches and journals among them). Prints "PORT <n>" once
// listening and stops when its standard input closes. KVR_SERVER_INI_EXTRA
// adds settings to its server.ini (the customer editor's tenants).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program/SarvikFrontEndForms.h"
#include "core/forms/ServerController.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  std::filesystem::create_directories(backend.Dir() / "temp");
  kvr::TIWServerController server(
      backend
          .WriteServerIni(std::string("CloseSessionURL=/Sarvik/FrontEnd/\n") +
                              (std::getenv("KVR_SERVER_INI_EXTRA") ? std::getenv("KVR_SERVER_INI_EXTRA") : "") + "\n",
                          (backend.Dir() / "temp").string() + "/")
          .string());
  server.TokenRenewInterval = 0;
  kvr::RegisterProgramForms(&server);
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
