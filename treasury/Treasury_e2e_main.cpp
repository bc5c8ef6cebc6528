// The treasury's server for the browser test: the program's own forms over
// the back-end stand-in with the demo data (the demo company's treasury
// centre, documents to settle, a processed collection and a draft payment
// among them). Prints "PORT <n>" once listening and stops when its standard
// input closes.
#include <filesystem>

#include "core/forms/ServerController.h"
#include "program/SarvikFrontEndForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  std::filesystem::create_directories(backend.Dir() / "temp");
  kvr::TIWServerController server(
      backend.WriteServerIni("CloseSessionURL=/Sarvik/FrontEnd/\n", (backend.Dir() / "temp").string() + "/").string());
  server.TokenRenewInterval = 0;
  kvr::RegisterProgramForms(&server);
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
