// The HTTP(S) side of the server controller (POCO), kept out of the
// controller's header so forms never see POCO.
#pragma once

#include <memory>

namespace kvr::web {

class TIWServerControllerBase;

class HttpFront {
 public:
  explicit HttpFront(TIWServerControllerBase& controller);
  ~HttpFront();
  void Start();
  void Stop();
  int Port() const;
  int SSLPort() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvr::web
