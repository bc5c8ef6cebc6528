// kvr_backend_standin --config <file>: answers the back-end services until
// SIGTERM or SIGINT.
#include <csignal>
#include <cstring>
#include <iostream>

#include "standins/BackendStandin.h"

int main(int argc, char** argv) {
  std::string configFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) configFile = argv[++i];
  }
  if (configFile.empty()) {
    std::cerr << "usage: kvr_backend_standin --config <file>\n";
    return 2;
  }
  // Block the stop signals before the server threads start, so that only the
  // main thread receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    TBackendStandin standin(TBackendStandinConfig::Load(configFile));
    standin.Start();
    std::cerr << "kvr_backend_standin: listening on port " << standin.Port() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    standin.Stop();
  } catch (const std::exception& e) {
    std::cerr << "kvr_backend_standin: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
