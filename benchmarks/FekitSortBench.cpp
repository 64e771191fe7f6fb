// The kit's heap sorts and its indexed heap against the standard library on
// 10,000,000 keys. The kit sorts keep a fixed heap-sort procedure (its order of
// equal keys is part of their behaviour), so the interesting figure is the
// ratio to std::sort, not the absolute time.
#include "vsy/vsy_Heap.h"
#include "vsy/vsy_Sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kKeys = 10000000;

// Keys are made once from a fixed seed, so the kit sort and std::sort get the same sequence. The
// 32-bit generator output is converted to int, so about half the keys are negative, and some
// duplicates are to be expected among 10,000,000 draws.
const std::vector<int>& IntKeys()
{
  static const std::vector<int> keys = [] {
    std::mt19937 rng(42);
    std::vector<int> k(kKeys);
    for (int& v : k) v = int(rng());
    return k;
  }();
  return keys;
}

// Uniform keys from -1e6 to 1e6, shared by the double sorts and by both heap benchmarks.
const std::vector<double>& DoubleKeys()
{
  static const std::vector<double> keys = [] {
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::vector<double> k(kKeys);
    for (double& v : k) v = d(rng);
    return k;
  }();
  return keys;
}

// Times sortFn on a fresh copy of source in every iteration. The callable must sort the vector in
// place; source itself stays unsorted for later iterations and benchmarks.
template <typename T, typename SortFn>
void RunSort(benchmark::State& state, const std::vector<T>& source, SortFn sortFn)
{
  std::vector<T> work;
  for (auto _ : state) {
    // The copy is kept off the clock. It cannot be left out, since from the second iteration on
    // the sort would otherwise get already sorted input.
    state.PauseTiming();
    work = source;
    state.ResumeTiming();
    sortFn(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}

void BM_KitSortInt(benchmark::State& state)
{
  RunSort(state, IntKeys(), [](std::vector<int>& v) { vsy_SortInt(int(v.size()), v.data()); });
}

void BM_StdSortInt(benchmark::State& state)
{
  RunSort(state, IntKeys(), [](std::vector<int>& v) { std::sort(v.begin(), v.end()); });
}

void BM_KitSortDouble(benchmark::State& state)
{
  RunSort(state, DoubleKeys(),
          [](std::vector<double>& v) { vsy_SortDouble(int(v.size()), v.data()); });
}

void BM_StdSortDouble(benchmark::State& state)
{
  RunSort(state, DoubleKeys(), [](std::vector<double>& v) { std::sort(v.begin(), v.end()); });
}

// Push every key with its index, then pop them all in priority order.
void BM_KitHeap(benchmark::State& state)
{
  // Taken before the loop so that key generation stays untimed.
  const std::vector<double>& keys = DoubleKeys();
  for (auto _ : state) {
    // Creating, defining and ending the heap all fall inside the timed loop, as the allocation of
    // storage does in the standard library counterpart.
    vsy_Heap* heap = vsy_HeapBegin();
    vsy_HeapDef(heap, kKeys + 1, 0);
    // Indices run from 1 to kKeys, so keys[0] goes in under index 1.
    for (int i = 0; i < kKeys; ++i) vsy_HeapInsert(heap, i + 1, keys[size_t(i)]);
    double sum = 0;
    int index;
    double value;
    while (!vsy_HeapEmpty(heap)) {
      vsy_HeapPop(heap, &index, &value);
      // Summing the popped values gives the loop a result that DoNotOptimize can keep alive.
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
    vsy_HeapEnd(heap);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}

void BM_StdPriorityQueue(benchmark::State& state)
{
  const std::vector<double>& keys = DoubleKeys();
  using Entry = std::pair<double, int>;
  for (auto _ : state) {
    std::vector<Entry> storage;
    // Reserving up front avoids regrowth during the pushes; moving the vector into the queue hands
    // over that capacity.
    storage.reserve(kKeys);
    // std::greater puts the smallest entry on top, where the default would put the largest. Pairs
    // compare by key first, so equal keys leave in order of index.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue(std::greater<Entry>(),
                                                                              std::move(storage));
    for (int i = 0; i < kKeys; ++i) queue.emplace(keys[size_t(i)], i + 1);
    double sum = 0;
    while (!queue.empty()) {
      sum += queue.top().first;
      queue.pop();
    }
    benchmark::DoNotOptimize(sum);
  }
  // One item is a key both pushed and popped, not one heap operation.
  state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}

}  // namespace

// The iteration count is fixed instead of being chosen by the library, which bounds the run time
// with this many keys.
BENCHMARK(BM_KitSortInt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdSortInt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KitSortDouble)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdSortDouble)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KitHeap)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StdPriorityQueue)->Unit(benchmark::kMillisecond)->Iterations(2);
