// What the benches that compare two sides share.
//
// Each iteration's work of a side runs through Ours or Reference. Both are
// kept out of line, so that bench/instructions.py finds each side's
// instructions under its name in a callgrind profile (the inclusive cost of
// kvr::bench::Ours<...> and kvr::bench::Reference<...>), whatever the
// machine's load.
//
// KVR_SIDE_BY_SIDE_MAIN() runs the benchmarks interleaved in random order,
// 5 repetitions each, medians and spreads only, so that a load that comes
// and goes falls on both sides alike; flags given on the command line win.
#pragma once

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace kvr::bench {

template <class F>
[[gnu::noinline]] decltype(auto) Ours(F&& f) {
  return std::forward<F>(f)();
}

template <class F>
[[gnu::noinline]] decltype(auto) Reference(F&& f) {
  return std::forward<F>(f)();
}

inline int SideBySideMain(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args{argv[0], interleave, repetitions, aggregates};
  args.insert(args.end(), argv + 1, argv + argc);
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kvr::bench

#define KVR_SIDE_BY_SIDE_MAIN() \
  int main(int argc, char** argv) { return kvr::bench::SideBySideMain(argc, argv); }
