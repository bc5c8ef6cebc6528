// The reports' server for the browser test: the back-end stand-in on its
// test databases with the demo company's reports written, the process
// server's stand-in (KVR_PROCESS_STANDIN) cycling on the same db.ini, and
// the program's forms on a free loopback port. Prints "PORT <n>" once
// listening; when its standard input closes it stops, and the process
// stand-in with it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "admin/reports/KVRDemoReports.h"
#include "program/SarvikFrontEndForms.h"
#include "core/forms/ServerController.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  const std::string dbIni = (backend.Dir() / "db.ini").string();
  {
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams(dbIni);
    db.DBConnect();
    kvr::SeedDemoReports(db, "kvrglobal", "ent_demo", "cmp0000001");
  }
  std::ofstream(backend.Dir() / "server.ini")
      << "[SarvikFrontEnd]\nuriPort=0\nuriPortSSL=0\nAPIRestServer_uriFull=" << backend.Host()
      << "\nSystemMasterPIN=" << kSystemPIN << "\nUserMasterPIN=" << kUserPIN
      << "\n[Path]\nTempDir=/tmp/\n";

  const char* program = std::getenv("KVR_PROCESS_STANDIN");
  if (!program) {
    std::cerr << "KVR_PROCESS_STANDIN names no program\n";
    return 1;
  }
  fs::create_directories(backend.Dir() / "process");
  std::vector<std::string> args = {program,
                                   "--db-ini",
                                   dbIni,
                                   "--interval-ms",
                                   "300",
                                   "--temp-dir",
                                   (backend.Dir() / "process").string()};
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
    kvr::TIWServerController server((backend.Dir() / "server.ini").string());
    server.TokenRenewInterval = 0;
    kvr::RegisterProgramForms(&server);
    rc = kvr::testing::ServeUntilInputCloses(server, argc, argv);
  }
  ::kill(processServer, SIGTERM);
  int status = 0;
  ::waitpid(processServer, &status, 0);
  return rc;
}
