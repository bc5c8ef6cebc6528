#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "core/foundation/KVR.IdManager.h"

namespace kvr {
namespace {

std::vector<std::string> DrawInThreads(TKVRIdManager& ids, int threads, int perThread) {
  std::vector<std::vector<std::string>> drawn(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      auto& mine = drawn[static_cast<std::size_t>(t)];
      mine.reserve(static_cast<std::size_t>(perThread));
      for (int i = 0; i < perThread; ++i) mine.push_back(ids.NewId10());
    });
  for (auto& w : workers) w.join();
  std::vector<std::string> all;
  for (auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
  std::sort(all.begin(), all.end());
  return all;
}

TEST(IdManagerConcurrency, EightThreadsInOneSecondNeverRepeat) {
  std::atomic<std::int64_t> now{850816680};
  std::atomic<int> waits{0};
  TKVRIdManager ids(TKVRIdClock{[&] { return now.load(); }, [&] { ++waits, ++now; }}, 0, 42);
  const auto all = DrawInThreads(ids, 8, 50000);
  ASSERT_EQ(all.size(), 400000u);
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // Every second holds exactly 10000 ids: the clock's second and the lead
  // take 10000 * (kMaxLeadSeconds + 1) without a wait, each later second one.
  EXPECT_EQ(waits.load(), 40 - 1 - static_cast<int>(TKVRIdManager::kMaxLeadSeconds));
}

TEST(IdManagerConcurrency, EightHundredThousandIdsWithAMovingClockNeverRepeat) {
  // The clock moves on every 7919 readings and goes back five seconds every
  // 150000, so seconds fill up, wait, and meet the clock running behind.
  std::atomic<std::int64_t> readings{0};
  std::atomic<std::int64_t> offset{0};
  auto nowOf = [&] {
    const std::int64_t r = readings.fetch_add(1);
    return 850816680 + r / 7919 - (r / 150000) * 5 + offset.load();
  };
  TKVRIdManager ids(TKVRIdClock{nowOf, [&] { ++offset; }}, 0);
  const auto all = DrawInThreads(ids, 8, 100000);
  ASSERT_EQ(all.size(), 800000u);
  const auto repeat = std::adjacent_find(all.begin(), all.end());
  EXPECT_EQ(repeat, all.end()) << *repeat;
}

}  // namespace
}  // namespace kvr
