/*
 * Keeps one optional mark for each thread saying that the request it serves was refused for a
 * shortage. Building the exception or calling KVRNoteUnavailable sets it, and later notes are
 * ignored until it is taken or cleared, so a mark left behind would hide the next request's
 * reason.
 */
#include "core/foundation/KVR.Unavailable.h"

#include <cerrno>

namespace kvr {

namespace {
thread_local std::optional<TKVRUnavailability> t_unavailable;
}  // namespace

EKVRUnavailable::EKVRUnavailable(const std::string& reason, int retryAfterSeconds)
    : std::runtime_error("Error: servidor ocupado: " + reason),
      FReason(reason),
      FRetryAfter(retryAfterSeconds < 1 ? 1 : retryAfterSeconds) {
  // Runs on construction, so even an exception that is never thrown leaves the mark.
  KVRNoteUnavailable(FReason, FRetryAfter);
}

void KVRNoteUnavailable(const std::string& reason, int retryAfterSeconds) {
  // The first shortage of a request is the one it is refused for.
  if (!t_unavailable) t_unavailable = TKVRUnavailability{reason, retryAfterSeconds < 1 ? 1 : retryAfterSeconds};
}

void KVRClearUnavailable() { t_unavailable.reset(); }

std::optional<TKVRUnavailability> KVRTakeUnavailable() {
  std::optional<TKVRUnavailability> u;
  // Swapping with an empty value reads and clears in one step; a second call gets nothing.
  u.swap(t_unavailable);
  return u;
}

bool KVRUnavailableNoted() { return t_unavailable.has_value(); }

std::string KVRUnavailableText(const TKVRUnavailability& u) {
  return "Error: el servidor no puede atenderle en este momento (" + u.Reason + "). Intente de nuevo en " +
         std::to_string(u.RetryAfterSeconds) + (u.RetryAfterSeconds == 1 ? " segundo." : " segundos.");
}

bool KVRResourceErrno(int err) { return err == EMFILE || err == ENFILE || err == ENOMEM || err == ENOBUFS; }

}  // namespace kvr
