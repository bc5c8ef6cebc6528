// The HTTP(S) side of the server controller, event driven: a few I/O threads
// read and write every connection, kept alive or idle, without holding a
// worker; a whole request goes to the bounded worker pool, and its answer
// back to the connection. The networking library stays inside the front's
// own sources (HttpFrontParts.h lists them) so that forms never see it.
#pragma once

#include <cstdint>
#include <functional>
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
  // Runs `job` on the request workers; false when the front is stopped.
  bool Post(std::function<void()> job);
  // Connections open now (for tests and the load report).
  int64_t OpenConnections() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvr::web
