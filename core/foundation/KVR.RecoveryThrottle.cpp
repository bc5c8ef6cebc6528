#include "core/foundation/KVR.RecoveryThrottle.h"

#include <cctype>
#include <iterator>
#include <utility>

namespace kvr {

namespace {
constexpr std::chrono::hours kAddressWindow{1};

// E-mails compare as the users table compares them: without case, and
// without the blanks around what was typed.
std::string Key(const std::string& AText) {
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= 0x20) --e;
  std::string out = AText.substr(b, e - b);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

TKVRRecoveryThrottle::TKVRRecoveryThrottle(TKVRRecoveryThrottleSettings ASettings, Clock AClock)
    : FSettings(ASettings), FClock(std::move(AClock)) {}

std::chrono::steady_clock::time_point TKVRRecoveryThrottle::Now() const {
  return FClock ? FClock() : std::chrono::steady_clock::now();
}

void TKVRRecoveryThrottle::Forget(std::chrono::steady_clock::time_point ANow) {
  const auto window = std::chrono::minutes(FSettings.AccountMinutes);
  std::erase_if(FAccounts, [&](const auto& kv) { return ANow - kv.second >= window; });
  for (auto it = FAddresses.begin(); it != FAddresses.end();) {
    auto& times = it->second;
    while (!times.empty() && ANow - times.front() >= kAddressWindow) times.pop_front();
    it = times.empty() ? FAddresses.erase(it) : std::next(it);
  }
}

bool TKVRRecoveryThrottle::Admit(const std::string& AEmail, const std::string& AAddress) {
  const std::string account = Key(AEmail);
  std::lock_guard<std::mutex> g(FLock);
  const auto now = Now();
  if (FAccounts.size() >= FSettings.MaxEntries || FAddresses.size() >= FSettings.MaxEntries)
    Forget(now);

  const bool byAccount = FSettings.AccountMinutes > 0;
  const bool byAddress = FSettings.AddressPerHour > 0;
  auto account_it = byAccount ? FAccounts.find(account) : FAccounts.end();
  if (account_it != FAccounts.end() &&
      now - account_it->second < std::chrono::minutes(FSettings.AccountMinutes))
    return false;
  auto address_it = byAddress ? FAddresses.find(AAddress) : FAddresses.end();
  if (address_it != FAddresses.end()) {
    auto& times = address_it->second;
    while (!times.empty() && now - times.front() >= kAddressWindow) times.pop_front();
    if (static_cast<int>(times.size()) >= FSettings.AddressPerHour) return false;
  }
  // A table full of live entries holds every new one back: nothing is
  // forgotten early, so that no flood of other e-mails frees one of them.
  if ((byAccount && account_it == FAccounts.end() && FAccounts.size() >= FSettings.MaxEntries) ||
      (byAddress && address_it == FAddresses.end() && FAddresses.size() >= FSettings.MaxEntries))
    return false;
  if (byAccount) FAccounts[account] = now;
  if (byAddress) FAddresses[AAddress].push_back(now);
  return true;
}

}  // namespace kvr
