// The bare forms' server for the browser test: an SQLite test database, the
// bare forms on a free loopback port. Prints "PORT <n>" once listening and
// stops when its standard input closes.
#include "core/forms/BareTestForms.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  kvr::testing::EngineDB db;
  kvr::bareforms::FillTestRows(db);
  kvr::bareforms::TestController c(db);
  return kvr::testing::ServeUntilInputCloses(c, argc, argv);
}
