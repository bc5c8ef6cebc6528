// The browser test's server: the test forms on a free loopback port. Prints
// "PORT <n>" once listening and stops when its standard input closes.
#include "tests/e2e/DemoForms.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  kvr::web::demo::DemoController c;
  return kvr::testing::ServeUntilInputCloses(c, argc, argv);
}
