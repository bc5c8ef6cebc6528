// The browser test's server: the test forms on a free loopback port. Prints
// "PORT <n>" once listening and stops when its standard input closes.
#include <iostream>
#include <string>

#include "tests/e2e/DemoForms.h"

int main(int argc, char** argv) {
  kvr::web::demo::DemoController c;
  if (argc > 1) c.Settings.WwwDirectory = argv[1];
  c.Start();
  std::cout << "PORT " << c.BoundPort() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  c.Stop();
  return 0;
}
