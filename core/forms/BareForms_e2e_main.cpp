// The bare forms' server for the browser test: an SQLite test database, the
// bare forms on a free loopback port. Prints "PORT <n>" once listening and
// stops when its standard input closes.
#include <iostream>
#include <string>

#include "core/forms/BareTestForms.h"

int main(int argc, char** argv) {
  kvr::testing::EngineDB db;
  kvr::bareforms::FillTestRows(db);
  kvr::bareforms::TestController c(db);
  if (argc > 1) c.Settings.WwwDirectory = argv[1];
  c.Start();
  std::cout << "PORT " << c.BoundPort() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  c.Stop();
  return 0;
}
