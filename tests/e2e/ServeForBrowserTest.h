// The loop of a browser test's server: serves with the www folder named by
// the first argument, prints "PORT <n>" once listening and stops when its
// standard input closes.
#pragma once

#include <iostream>
#include <string>

#include "core/web/ServerControllerBase.h"

namespace kvr::testing {

inline int ServeUntilInputCloses(web::TIWServerControllerBase& server, int argc, char** argv) {
  if (argc > 1) server.Settings.WwwDirectory = argv[1];
  server.Start();
  std::cout << "PORT " << server.BoundPort() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  server.Stop();
  return 0;
}

}  // namespace kvr::testing
