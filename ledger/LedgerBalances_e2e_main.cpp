// The trial balances' server for the browser test: the program's own forms
// over the back-end stand-in with the demo data, and the process server's
// stand-in (KVR_PROCESS_STANDIN) cycling on the same db.ini, whose first
// cycle posts the demo's approved journals into the balances. Prints
// "PORT <n>" once listening; when its standard input closes it stops, and
// the process stand-in with it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/forms/ServerController.h"
#include "program/SarvikFrontEndForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  std::filesystem::create_directories(backend.Dir() / "temp");
  std::filesystem::create_directories(backend.Dir() / "process");
  const char* program = std::getenv("KVR_PROCESS_STANDIN");
  if (!program) {
    std::cerr << "KVR_PROCESS_STANDIN names no program\n";
    return 1;
  }
  std::vector<std::string> args = {program, "--db-ini", (backend.Dir() / "db.ini").string(), "--interval-ms", "300",
                                   "--temp-dir", (backend.Dir() / "process").string()};
  std::vector<char*> argv2;
  for (auto& a : args) argv2.push_back(a.data());
  argv2.push_back(nullptr);
  pid_t processServer = 0;
  if (posix_spawn(&processServer, program, nullptr, nullptr, argv2.data(), environ) != 0) {
    std::cerr << "the process stand-in did not start\n";
    return 1;
  }
  int rc = 0;
  {
    kvr::TIWServerController server(
        backend.WriteServerIni("CloseSessionURL=/Sarvik/FrontEnd/\n", (backend.Dir() / "temp").string() + "/").string());
    server.TokenRenewInterval = 0;
    kvr::RegisterProgramForms(&server);
    rc = kvr::testing::ServeUntilInputCloses(server, argc, argv);
  }
  ::kill(processServer, SIGTERM);
  int status = 0;
  ::waitpid(processServer, &status, 0);
  return rc;
}
