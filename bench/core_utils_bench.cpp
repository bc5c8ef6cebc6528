// Record ids and the scrambler: the costs every insert and every stored secret
// pay. Each figure comes with a reference measured in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <random>
#include <string>

#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.Scrambler.h"

namespace {

// The clock moves every call so that no second fills up: the figure is the
// generator's own cost (lock, counter step, base-35 writing).
std::atomic<std::int64_t> gFakeNow{850816680};
kvr::TKVRIdManager& SharedIds() {
  static kvr::TKVRIdManager ids(
      kvr::TKVRIdClock{[] { return gFakeNow.fetch_add(1) / 1000; }, [] {}}, 0, 42);
  return ids;
}

void BM_NewId10(benchmark::State& state) {
  auto& ids = SharedIds();
  for (auto _ : state) benchmark::DoNotOptimize(ids.NewId10());
}
BENCHMARK(BM_NewId10)->Threads(1)->Threads(8)->UseRealTime();

// Reference: the same encoding without the lock and the clock.
void BM_EncodeId10Reference(benchmark::State& state) {
  int counter = 0;
  for (auto _ : state) {
    counter = counter < 9999 ? counter + 1 : 0;
    benchmark::DoNotOptimize(kvr::TKVRIdManager::EncodeId10(850816680, counter, 42));
  }
}
BENCHMARK(BM_EncodeId10Reference);

// The system clock: a real server's ids.
void BM_NewId10SystemClock(benchmark::State& state) {
  static kvr::TKVRIdManager ids;
  for (auto _ : state) benchmark::DoNotOptimize(ids.NewId10());
}
BENCHMARK(BM_NewId10SystemClock)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Iterations(1000);  // 8000 ids: below one second's 10000

std::string Text1K() {
  std::mt19937 rng(1);
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string t;
  for (int i = 0; i < 1024; ++i) t += chars[rng() % chars.size()];
  return t;
}

void BM_ScrambleText1K(benchmark::State& state) {
  const std::string text = Text1K();
  for (auto _ : state) benchmark::DoNotOptimize(kvr::ScrambleText(text, 23));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_ScrambleText1K);

void BM_UnscrambleText1K(benchmark::State& state) {
  const std::string scrambled = kvr::ScrambleText(Text1K(), 23);
  for (auto _ : state) benchmark::DoNotOptimize(kvr::UnscrambleText(scrambled, 23));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_UnscrambleText1K);

// Reference: the Base64 step alone, which the scrambler runs first.
void BM_AnsiTextToBase64Reference1K(benchmark::State& state) {
  const std::string text = Text1K();
  for (auto _ : state) benchmark::DoNotOptimize(kvr::AnsiTextToBase64(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_AnsiTextToBase64Reference1K);

}  // namespace

BENCHMARK_MAIN();
