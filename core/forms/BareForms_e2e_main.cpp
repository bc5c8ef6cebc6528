// The bare forms' server for the browser test: the forms test kit on an
// SQLite test database, the bare forms on a free loopback port. Prints
// "PORT <n>" once listening and stops when its standard input closes.
#include "core/forms/BareTestForms.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  kvr::testkit::TFormsTestKit kit;
  kvr::bareforms::FillTestRows(kit);
  kit.MainForm = kvr::bareforms::MainList;
  return kvr::testing::ServeUntilInputCloses(kit, argc, argv);
}
