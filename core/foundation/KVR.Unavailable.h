#pragma once
// The server ran out of something a request needs (a database connection,
// descriptors, memory, workers): the request cannot be served now, and the
// answer is "503 Service Unavailable" with the time to wait, never another
// form. Raising EKVRUnavailable also marks the request being served on this
// thread, so that the answer is the refusal even when a handler catches the
// exception and goes on; the web layer clears the mark when a request starts
// and takes it when its answer is made.
#include <optional>
#include <stdexcept>
#include <string>

namespace kvr {

// What ran out, in the system's words, and the seconds a client waits before
// it tries again.
struct TKVRUnavailability {
  std::string Reason;
  int RetryAfterSeconds = 5;
};

class EKVRUnavailable : public std::runtime_error {
 public:
  explicit EKVRUnavailable(const std::string& reason, int retryAfterSeconds = 5);
  const std::string& Reason() const { return FReason; }
  int RetryAfterSeconds() const { return FRetryAfter; }

 private:
  std::string FReason;
  int FRetryAfter;
};

// The mark of the request this thread serves.
void KVRNoteUnavailable(const std::string& reason, int retryAfterSeconds = 5);
void KVRClearUnavailable();
// The mark, cleared by the reading.
std::optional<TKVRUnavailability> KVRTakeUnavailable();
bool KVRUnavailableNoted();

// The text a refused user reads: what ran out and when to try again.
std::string KVRUnavailableText(const TKVRUnavailability& u);

// Whether an operating system's error number means the process or the
// machine has no descriptor or no memory left (EMFILE, ENFILE, ENOMEM,
// ENOBUFS).
bool KVRResourceErrno(int err);

// The reasons the front end gives.
inline constexpr const char* kKVRNoDatabaseConnection = "no hay conexiones libres a la base de datos";
inline constexpr const char* kKVRNoDescriptors = "no quedan descriptores de archivo";
inline constexpr const char* kKVRNoMemory = "no queda memoria";
inline constexpr const char* kKVRNoWorkers = "todos los trabajadores están ocupados";

}  // namespace kvr
