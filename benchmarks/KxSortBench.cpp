// Float index sort of 1,000,000 values: the library's sort with TBB off and on against
// std::sort over the same index array.
#include "KxOSort.h"
#include "KxAPISwitches.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

const int kCount = 1000000;

// Built once from a fixed seed, so both sorts get the same input on every run. The range holds no
// NaN, which would break the ordering std::sort relies on.
const std::vector<float>& Values()
{
  static const std::vector<float> values = [] {
    std::vector<float> v(kCount);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> dist(-1e6f, 1e6f);
    for (float& x : v) x = dist(rng);
    return v;
  }();
  return values;
}

void BM_KxSortIndexFloat(benchmark::State& state)
{
  const bool useTbb = state.range(0) != 0;
  // The TBB switch is global, so the old setting is kept and put back after the loop for whatever
  // runs next.
  const bool old = KxAPIGetUseTBB();
  KxAPISetUseTBB(useTbb);
  const std::vector<float>& values = Values();
  std::vector<int> indices(kCount);
  for (auto _ : state) {
    KxSortIndexFloat(values.data(), indices.data(), kCount);
    benchmark::DoNotOptimize(indices.data());
  }
  KxAPISetUseTBB(old);
  state.SetLabel(useTbb ? "TBB on" : "TBB off");
}
// Argument 0 is TBB off and 1 is on. Wall time is used because CPU time of the main thread would
// miss work done on TBB's worker threads.
BENCHMARK(BM_KxSortIndexFloat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdSortIndex(benchmark::State& state)
{
  const std::vector<float>& values = Values();
  std::vector<int> indices(kCount);
  for (auto _ : state) {
    // Refilled inside the timed loop; otherwise every pass after the first would sort indices that
    // are already in order.
    std::iota(indices.begin(), indices.end(), 0);
    // Sorts the indices and leaves the values alone: values 3, 1, 2 give indices 1, 2, 0. Equal
    // values may end in either order.
    std::sort(indices.begin(), indices.end(),
              [&values](int a, int b) { return values[a] < values[b]; });
    benchmark::DoNotOptimize(indices.data());
  }
}
BENCHMARK(BM_StdSortIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
