// Password recoveries let through, per e-mail and per client address: one
// recovery of an e-mail within a window (15 minutes), a few from one address
// within an hour. A recovery held back does nothing and is answered as one
// let through, so that neither tells whether the e-mail has an account; only
// the ones let through count. The server keeps one for all sessions.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace kvr {

struct TKVRRecoveryThrottleSettings {
  int AccountMinutes = 15;     // one recovery of an e-mail within this (0: no limit)
  int AddressPerHour = 5;      // recoveries from one client address within an hour (0: no limit)
  size_t MaxEntries = 100000;  // e-mails and addresses kept at once
};

class TKVRRecoveryThrottle {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit TKVRRecoveryThrottle(TKVRRecoveryThrottleSettings ASettings = {}, Clock AClock = {});

  // Whether a recovery of `AEmail` asked from `AAddress` goes ahead now; a
  // yes is counted. E-mails compare without case and surrounding blanks.
  // With the tables full of live entries every recovery is held back.
  bool Admit(const std::string& AEmail, const std::string& AAddress);

  const TKVRRecoveryThrottleSettings& Settings() const { return FSettings; }

 private:
  std::chrono::steady_clock::time_point Now() const;
  void Forget(std::chrono::steady_clock::time_point ANow);

  TKVRRecoveryThrottleSettings FSettings;
  Clock FClock;
  std::mutex FLock;
  // Each e-mail's last recovery let through, each address's within the hour.
  std::map<std::string, std::chrono::steady_clock::time_point> FAccounts;
  std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> FAddresses;
};

}  // namespace kvr
