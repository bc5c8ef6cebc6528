// The program: the server controller on server.ini beside the executable,
// serving until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>

#include "admin/KVRAccountsForms.h"
#include "core/ServerController.h"
#include "core/forms/formMain.h"

int main() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // every server thread inherits the mask
  kvr::TIWServerController server;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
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
