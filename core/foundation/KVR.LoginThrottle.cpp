/*
 * Each sign-in goes through Admit, which consults a table of accounts and a table of addresses and
 * either gives a wait with an empty Attempt or counts the attempt as under way. The Attempt later
 * reports one outcome through End to Finish, which updates the same entries. Check and Forget take
 * no lock themselves and rely on the caller holding FLock. An Attempt keeps a plain pointer to its
 * throttle, so the throttle must outlive it.
 */
#include "core/foundation/KVR.LoginThrottle.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kvr {

namespace {
// Account names compare without case, as the users table does.
std::string Key(const std::string& AText) {
  std::string out = AText;
  // tolower is undefined for a negative char, hence the step through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

TKVRLoginThrottle::TKVRLoginThrottle(TKVRLoginThrottleSettings ASettings, Clock AClock)
    : FSettings(ASettings), FClock(std::move(AClock)) {}

std::chrono::steady_clock::time_point TKVRLoginThrottle::Now() const {
  return FClock ? FClock() : std::chrono::steady_clock::now();
}

std::chrono::milliseconds TKVRLoginThrottle::Delay(int AOver) const {
  int64_t ms = std::max(FSettings.FirstDelayMs, 0);
  // With the default settings AOver 1 gives 1000 ms, 2 gives 2000, 5 gives 16000, and 6 reaches
  // 32000, which the ceiling cuts to 30000. Stopping at the ceiling also keeps the doubling from
  // overflowing after many failures.
  for (int i = 1; i < AOver && ms < FSettings.MaxDelayMs; ++i) ms *= 2;
  return std::chrono::milliseconds(std::min<int64_t>(ms, std::max(FSettings.MaxDelayMs, 0)));
}

void TKVRLoginThrottle::Forget(std::map<std::string, Entry>& ATable,
                               std::chrono::steady_clock::time_point ANow) {
  const auto forget = std::chrono::minutes(FSettings.ForgetMinutes);
  std::erase_if(ATable, [&](const auto& kv) {
    // An entry with attempts under way stays however old it is, because Finish still has to count
    // them out.
    return kv.second.InFlight == 0 && ANow - kv.second.LastFailure > forget;
  });
}

std::chrono::milliseconds TKVRLoginThrottle::Check(std::map<std::string, Entry>& ATable, const std::string& AKey,
                                                   int AFree, std::chrono::steady_clock::time_point ANow,
                                                   bool AClaim) {
  // A free count of 0 holds nothing back by this key.
  if (AFree <= 0) return std::chrono::milliseconds(0);
  auto it = ATable.find(AKey);
  if (it == ATable.end()) {
    if (AClaim && ATable.size() < FSettings.MaxEntries) ATable[AKey].InFlight = 1;
    return std::chrono::milliseconds(0);
  }
  Entry& e = it->second;
  // Old failures lapse here as well, without waiting for a sweep, even when AClaim is false.
  // InFlight is kept, since those attempts have yet to end.
  if (e.Failures > 0 && ANow - e.LastFailure > std::chrono::minutes(FSettings.ForgetMinutes)) {
    e.Failures = 0;
    e.NextAt = {};
  }
  if (e.Failures >= AFree) {
    // Past the free failures: one attempt at a time, each after its delay;
    // the one let through holds the next back a full delay already.
    if (ANow < e.NextAt)
      return std::chrono::duration_cast<std::chrono::milliseconds>(e.NextAt - ANow) + std::chrono::milliseconds(1);
    if (e.InFlight > 0) return kQueueWait;
    if (AClaim) {
      // With 5 free failures, the attempt after the fifth gets Delay(1), the one after the sixth
      // Delay(2).
      e.NextAt = ANow + Delay(e.Failures - AFree + 1);
      ++e.InFlight;
    }
    return std::chrono::milliseconds(0);
  }
  // Within them: no more attempts under way at once than failures are left,
  // so that parallel guesses cannot pass the free ones together.
  if (e.InFlight >= AFree - e.Failures) return kQueueWait;
  if (AClaim) ++e.InFlight;
  return std::chrono::milliseconds(0);
}

TKVRLoginThrottle::Attempt TKVRLoginThrottle::Admit(const std::string& AAccount,
                                                    const std::string& AAddress,
                                                    std::chrono::milliseconds& AWait) {
  const std::string account = Key(AAccount);
  std::lock_guard<std::mutex> g(FLock);
  const auto now = Now();
  // The sweep walks a whole table, so it runs only when that table is full, and before the lookup
  // below takes its iterator.
  if (FAccounts.size() >= FSettings.MaxEntries) Forget(FAccounts, now);
  if (FAddresses.size() >= FSettings.MaxEntries) Forget(FAddresses, now);
  // An address that has failed nothing is not held back by its account's
  // failures: guesses from elsewhere never lock the owner out.
  const auto from = FAddresses.find(AAddress);
  const bool clean = from == FAddresses.end() || from->second.Failures == 0;
  AWait = std::max(clean ? std::chrono::milliseconds(0)
                         : Check(FAccounts, account, FSettings.AccountFailures, now, false),
                   Check(FAddresses, AAddress, FSettings.AddressFailures, now, false));
  // Nothing has been claimed yet: both keys are asked first, so a refusal by one leaves no count
  // behind in the other.
  if (AWait.count() > 0) return Attempt();
  if (clean) {
    // Counted under way all the same, so that its end is its own.
    if (auto it = FAccounts.find(account); it != FAccounts.end())
      ++it->second.InFlight;
    else if (FAccounts.size() < FSettings.MaxEntries)
      FAccounts[account].InFlight = 1;
  } else {
    // The lock is still held and the time is the same, so this second pass gets the same answer of
    // 0 and only adds the claim.
    Check(FAccounts, account, FSettings.AccountFailures, now, true);
  }
  Check(FAddresses, AAddress, FSettings.AddressFailures, now, true);
  Attempt a;
  a.FOwner = this;
  // The folded name is stored, so Finish can use it as the table key directly.
  a.FAccount = account;
  a.FAddress = AAddress;
  return a;
}

void TKVRLoginThrottle::Finish(const std::string& AAccount, const std::string& AAddress,
                               int AOutcome) {
  std::lock_guard<std::mutex> g(FLock);
  const auto now = Now();
  auto end = [&](std::map<std::string, Entry>& table, const std::string& key, int free) {
    auto it = table.find(key);
    if (it == table.end()) return;
    Entry& e = it->second;
    // A success erases the entry even with other attempts under way, so a late end may meet a
    // newer entry; the test keeps its count from going negative.
    if (e.InFlight > 0) --e.InFlight;
    if (AOutcome > 0) {
      table.erase(it);
      return;
    }
    if (AOutcome < 0) {
      ++e.Failures;
      e.LastFailure = now;
      // Admission already set NextAt from the start of the attempt; a failure counts the longer
      // delay from its end, and max never shortens a wait.
      if (e.Failures >= free) e.NextAt = std::max(e.NextAt, now + Delay(e.Failures - free + 1));
    }
    if (e.Failures == 0 && e.InFlight == 0) table.erase(it);
  };
  end(FAccounts, AAccount, FSettings.AccountFailures);
  end(FAddresses, AAddress, FSettings.AddressFailures);
}

int TKVRLoginThrottle::Failures(const std::string& AAccount, const std::string& AAddress) const {
  std::lock_guard<std::mutex> g(FLock);
  auto count = [](const std::map<std::string, Entry>& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? 0 : it->second.Failures;
  };
  return std::max(count(FAccounts, Key(AAccount)), count(FAddresses, AAddress));
}

TKVRLoginThrottle::Attempt::Attempt(Attempt&& o) noexcept
    : FOwner(std::exchange(o.FOwner, nullptr)),
      FAccount(std::move(o.FAccount)),
      FAddress(std::move(o.FAddress)) {}

TKVRLoginThrottle::Attempt& TKVRLoginThrottle::Attempt::operator=(Attempt&& o) noexcept {
  if (this != &o) {
    // The attempt held so far gives its place back before it is overwritten.
    End(0);
    FOwner = std::exchange(o.FOwner, nullptr);
    FAccount = std::move(o.FAccount);
    FAddress = std::move(o.FAddress);
  }
  return *this;
}

TKVRLoginThrottle::Attempt::~Attempt() { End(0); }
void TKVRLoginThrottle::Attempt::Failed() { End(-1); }
void TKVRLoginThrottle::Attempt::Succeeded() { End(1); }

void TKVRLoginThrottle::Attempt::End(int AOutcome) {
  if (!FOwner) return;
  // Clearing FOwner first makes the first outcome final: after Failed or Succeeded the destructor
  // does nothing.
  TKVRLoginThrottle* owner = std::exchange(FOwner, nullptr);
  owner->Finish(FAccount, FAddress, AOutcome);
}

}  // namespace kvr
