/*
 * Draws record ids from a clock, a cycling counter and a fixed start part, and packs the three
 * into one number written in base 35. NewId10 picks second and counter under the mutex and leaves
 * the packing to EncodeId10, which needs no shared state. The second in use never moves back, and
 * each second gives out at most 10000 ids, which together keep the ids of one generator apart.
 */
#include "core/foundation/KVR.IdManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <thread>

#include "core/foundation/KVR.IniTexts.h"

namespace kvr {
namespace {

constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvxyz";
constexpr std::uint64_t kBase = 35;
constexpr std::uint64_t kLimit = 2758547353515625ULL;  // 35^10
constexpr int kCounterCycle = 10000;

// The added 100 keeps the result at 0 to 99 for moments before 2000: -5 gives 95.
int LastTwoDigits(std::int64_t seconds) { return static_cast<int>(((seconds % 100) + 100) % 100); }

}  // namespace

std::int64_t LocalSecondsSince2000() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  const sys_days date = year{local.tm_year + 1900} /
                        month{static_cast<unsigned>(local.tm_mon + 1)} /
                        std::chrono::day{static_cast<unsigned>(local.tm_mday)};
  const sys_days epoch = year{2000} / January / 1;
  return (date - epoch).count() * 86400LL + local.tm_hour * 3600LL + local.tm_min * 60LL +
         std::min(local.tm_sec, 59);
}

TKVRIdClock TKVRIdClock::System() {
  TKVRIdClock clock;
  clock.Now = &LocalSecondsSince2000;
  clock.Wait = [] {
    using namespace std::chrono;
    const auto ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
    // Wakes one millisecond into the next second: at 250 ms it sleeps 751.
    std::this_thread::sleep_for(milliseconds(1001 - ms));
  };
  return clock;
}

std::optional<int> ReadIdStartPartSetting(const std::string& serverIniFileName) {
  const std::string value =
      IniFileReadString(serverIniFileName, "SarvikFrontEnd", "IdStartPart", "");
  if (value.empty()) return std::nullopt;
  // Two digits at most and no sign, so stoi below can neither fail nor leave 0 to 99.
  if (value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument("Error: IdStartPart debe ser un número de 0 a 99");
  return std::stoi(value);
}

TKVRIdManager::TKVRIdManager(std::optional<int> startPart)
    : TKVRIdManager(TKVRIdClock::System(), LocalSecondsSince2000(), startPart) {}

// Both tracked seconds begin at the lowest value so that the first clock reading counts as a new
// second.
TKVRIdManager::TKVRIdManager(TKVRIdClock clock, std::int64_t startSecondsSince2000,
                             std::optional<int> startPart)
    : clock_(std::move(clock)),
      FUserSessionStartDateTime(startSecondsSince2000),
      startPart_(startPart.value_or(LastTwoDigits(startSecondsSince2000))),
      second_(std::numeric_limits<std::int64_t>::min()),
      latestClock_(std::numeric_limits<std::int64_t>::min()) {
  if (startPart_ < 0 || startPart_ > 99)
    throw std::invalid_argument("Error: IdStartPart debe ser un número de 0 a 99");
  if (!clock_.Now || !clock_.Wait) throw std::invalid_argument("TKVRIdManager needs a clock");
}

std::string TKVRIdManager::NewId10() {
  std::int64_t second;
  int counter;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (;;) {
      const std::int64_t now = clock_.Now();
      latestClock_ = std::max(latestClock_, now);
      if (now > second_) {
        second_ = now;
        idsInSecond_ = 0;
      }
      if (idsInSecond_ < kCounterCycle) break;
      // The second in use is full. When the clock went back, ids move on by
      // themselves rather than wait for a clock that is behind them; a burst
      // moves on while it stays within its lead.
      if (now < latestClock_ || second_ - now < kMaxLeadSeconds) {
        // With the clock at 100 and second 129 full, 130 is taken; once 130 is full the lead is 30
        // and the wait follows.
        ++second_;
        idsInSecond_ = 0;
        break;
      }
      // The mutex stays held here, so other threads asking for an id wait as well.
      clock_.Wait();
    }
    // Not reset with the second: 10000 steps in a row visit each counter value once, wherever they
    // begin.
    FNewIdAutoCount = FNewIdAutoCount < kCounterCycle - 1 ? FNewIdAutoCount + 1 : 0;
    ++idsInSecond_;
    second = second_;
    counter = FNewIdAutoCount;
  }
  return EncodeId10(second, counter, startPart_);
}

std::string TKVRIdManager::EncodeId10(std::int64_t secondsSince2000, int counter, int startPart) {
  if (secondsSince2000 < 0 || counter < 0 || counter >= kCounterCycle || startPart < 0 ||
      startPart > 99)
    throw std::out_of_range("Error: la fecha del servidor no permite crear Id");
  const auto a = static_cast<std::uint64_t>(secondsSince2000);
  // Checked before multiplying, which could overflow 64 bits for a huge second; the exact limit is
  // tested on n afterwards.
  if (a >= kLimit / 1000000ULL + 1)
    throw std::out_of_range("Error: la fecha del servidor no permite crear Id");
  std::uint64_t n = a * 1000000ULL + static_cast<std::uint64_t>(counter) * 100ULL +
                    static_cast<std::uint64_t>(startPart);
  if (n >= kLimit) throw std::out_of_range("Error: la fecha del servidor no permite crear Id");
  std::string id(10, '0');
  for (int i = 9; i >= 0; --i) {
    id[static_cast<std::size_t>(i)] = kDigits[n % kBase];
    n /= kBase;
  }
  return id;
}

std::optional<std::uint64_t> TKVRIdManager::DecodeId10(std::string_view id) {
  if (id.size() != 10) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : id) {
    // Upper case and w are not in kDigits, so they are refused; ten digits stay below kLimit and
    // cannot overflow.
    const std::size_t v = kDigits.find(c);
    if (v == std::string_view::npos) return std::nullopt;
    n = n * kBase + v;
  }
  return n;
}

}  // namespace kvr
