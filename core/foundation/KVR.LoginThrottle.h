// Sign-in attempts held back after failures, per account name and per
// client address: past a few failures each further attempt waits a delay
// that doubles with every failure, up to a ceiling, and runs alone; within
// them no more attempts run at once than failures are left (the others wait
// a moment). An attempt from an address without failures is held back by
// its address only, so that guesses from elsewhere never lock the owner of
// an account out. A success forgets the account's and the address's failures, and
// failures are forgotten some minutes after the last one. The server keeps
// one for all sessions; the wait itself is the caller's to make without
// holding a worker.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace kvr {

struct TKVRLoginThrottleSettings {
  int AccountFailures = 5;   // free failures of one account name
  int AddressFailures = 20;  // free failures from one client address
  int FirstDelayMs = 1000;   // the wait after the free ones, doubled by every further failure
  int MaxDelayMs = 30000;
  int ForgetMinutes = 15;      // failures older than this no longer count
  size_t MaxEntries = 100000;  // names and addresses kept at once
};

class TKVRLoginThrottle {
 public:
  // The wait of an attempt that finds others of its account or address under way.
  static constexpr std::chrono::milliseconds kQueueWait{50};
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit TKVRLoginThrottle(TKVRLoginThrottleSettings ASettings = {}, Clock AClock = {});

  // One admitted attempt; ends as failed, succeeded, or (neither said, the
  // back end did not answer) as nothing.
  class Attempt {
   public:
    Attempt() = default;
    Attempt(Attempt&& o) noexcept;
    Attempt& operator=(Attempt&& o) noexcept;
    ~Attempt();
    void Failed();
    void Succeeded();

   private:
    friend class TKVRLoginThrottle;
    void End(int outcome);  // -1 failed, 1 succeeded, 0 nothing
    TKVRLoginThrottle* FOwner = nullptr;
    std::string FAccount, FAddress;
  };

  // Admits an attempt now (Wait() stays 0), or says how long it must wait.
  Attempt Admit(const std::string& AAccount, const std::string& AAddress,
                std::chrono::milliseconds& AWait);

  // Failures counted now (tests and the log).
  int Failures(const std::string& AAccount, const std::string& AAddress) const;
  const TKVRLoginThrottleSettings& Settings() const { return FSettings; }

 private:
  struct Entry {
    int Failures = 0;
    int InFlight = 0;
    std::chrono::steady_clock::time_point NextAt{};  // no further attempt before
    std::chrono::steady_clock::time_point LastFailure{};
  };
  std::chrono::steady_clock::time_point Now() const;
  std::chrono::milliseconds Delay(int AOver) const;
  // The wait of one key, or 0 with the attempt counted in.
  std::chrono::milliseconds Check(std::map<std::string, Entry>& ATable, const std::string& AKey,
                                  int AFree, std::chrono::steady_clock::time_point ANow,
                                  bool AClaim);
  void Forget(std::map<std::string, Entry>& ATable, std::chrono::steady_clock::time_point ANow);
  void Finish(const std::string& AAccount, const std::string& AAddress, int AOutcome);

  TKVRLoginThrottleSettings FSettings;
  Clock FClock;
  mutable std::mutex FLock;
  std::map<std::string, Entry> FAccounts, FAddresses;
};

}  // namespace kvr
