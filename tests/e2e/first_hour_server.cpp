// A new user's first hour, served for the browser test: the program's own
// forms, as the program registers them, over the back-end stand-in with the
// demo data (the demo company's test certificate and report definitions
// among them; no process server, so a report asked for stays pending). GET
// "test/later" moves the server's clock two hours on, as a pause would, so
// that the session ends. Prints "PORT <n>" once listening and stops when its
// standard input closes.
#include <atomic>
#include <chrono>
#include <filesystem>

#include "admin/reports/KVRDemoReports.h"
#include "program/SarvikFrontEndForms.h"
#include "core/forms/ServerController.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  std::filesystem::create_directories(backend.Dir() / "temp");
  {
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((backend.Dir() / "db.ini").string());
    db.DBConnect();
    kvr::SeedDemoReports(db, "kvrglobal", "ent_demo", "cmp0000001");
  }
  kvr::TIWServerController server(
      backend.WriteServerIni("CloseSessionURL=/Sarvik/FrontEnd/\n", (backend.Dir() / "temp").string() + "/").string());
  server.TokenRenewInterval = 0;
  std::atomic<int> later{0};
  server.SetClock([&later] { return std::chrono::steady_clock::now() + std::chrono::hours(2 * later.load()); });
  server.BindContentHandler("test/later", [&later] {
    ++later;
    return std::string("later");
  });
  kvr::RegisterProgramForms(&server);
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
