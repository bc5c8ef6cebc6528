// The program: the server controller on server.ini beside the executable
// (or in the folder of --config-dir, with db.ini beside it), serving until
// SIGINT or SIGTERM.
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "program/SarvikFrontEndForms.h"
#include "core/forms/ServerController.h"

int main(int argc, char** argv) {
  std::string serverIni;  // empty: next to the executable
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--config-dir") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      serverIni = argv[++i];
      if (serverIni.back() != '/') serverIni += '/';
      serverIni += "server.ini";
    } else {
      std::cerr << "usage: SarvikFrontEnd [--config-dir DIR]   (DIR holds server.ini and db.ini)" << std::endl;
      return 2;
    }
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // every server thread inherits the mask
  kvr::TIWServerController server(serverIni);
  kvr::RegisterProgramForms(&server);
  try {
    server.Start();
  } catch (const std::exception& e) {
    std::cerr << "SarvikFrontEnd: " << e.what() << std::endl;
    return 1;
  }
  std::cout << "SarvikFrontEnd: http://localhost:" << server.BoundPort() << server.Settings.URLBase << std::endl;
  if (!server.FatalError().empty()) std::cout << "SarvikFrontEnd: " << server.FatalError() << std::endl;
  int sig = 0;
  sigwait(&signals, &sig);
  server.Stop();
  return 0;
}
