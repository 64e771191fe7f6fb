// Typed arrays against std::vector on 10,000,000 elements: appending one at a time,
// sorting, and bisection. The arrays grow by an eighth of their capacity, at most 1024
// elements, so appending leans on the reallocation of large blocks in place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "KxArray.h"

namespace {

// Runs each array operation twice, once on a Kx array and once on std::vector, with the same
// element count and the same input. RandomValues supplies the data for sorting and searching,
// while appending uses the loop counter. Input is prepared outside the timed sections, and results
// go through DoNotOptimize so that the work cannot be removed.
const int kCount = 10000000;

template <class T>
std::vector<T> RandomValues(int n)
{
  // The fixed seed restarts the same sequence on every call, so both sides of a comparison get
  // equal data, and a shorter request yields the beginning of a longer one.
  std::mt19937 rng(12345);
  std::vector<T> v(static_cast<size_t>(n));
  for (T& x : v) x = T(rng() % 100000000u);
  return v;
}

template <class A>
void BM_KxAppend(benchmark::State& state)
{
  typedef typename A::ElementType T;
  for (auto _ : state) {
    // A new array per pass makes every pass grow from empty; its release is timed as well.
    A a;
    // Counts below 16,777,216 are exact in a float, so the float run stores distinct values too.
    for (int i = 0; i < kCount; i++) a.Add(T(i));
    benchmark::DoNotOptimize(a.GetData());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_VectorAppend(benchmark::State& state)
{
  for (auto _ : state) {
    std::vector<T> v;
    for (int i = 0; i < kCount; i++) v.push_back(T(i));
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class A>
void BM_KxSort(benchmark::State& state)
{
  typedef typename A::ElementType T;
  const std::vector<T> values = RandomValues<T>(kCount);
  A a;
  for (auto _ : state) {
    // Refilling is needed because the previous pass left the array sorted, and it is paused out of
    // the timing.
    state.PauseTiming();
    a.Set(values.data(), kCount, 0);
    state.ResumeTiming();
    a.Sort(false);
    benchmark::DoNotOptimize(a.GetData());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_VectorSort(benchmark::State& state)
{
  const std::vector<T> values = RandomValues<T>(kCount);
  std::vector<T> v;
  for (auto _ : state) {
    state.PauseTiming();
    // Assigning to the same vector reuses its capacity after the first pass.
    v = values;
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// One million lookups of random values in the sorted 10,000,000 elements.
const int kLookups = 1000000;

// These two overloads hide the differing FindSorted signatures, so that BM_KxFindSorted can serve
// both array types.
int FindIn(const KxIntArray& a, int v)
{
  return a.FindSorted(v, 0, -1, nullptr);
}
int FindIn(const KxFloatArray& a, float v)
{
  return a.FindSorted(v, true, 0, -1, nullptr);
}

template <class A>
void BM_KxFindSorted(benchmark::State& state)
{
  typedef typename A::ElementType T;
  std::vector<T> values = RandomValues<T>(kCount);
  std::sort(values.begin(), values.end());
  A a;
  a.Set(values.data(), kCount, 0);
  // With the same seed, the keys are the first 1,000,000 values as they stood before sorting.
  // Every key is therefore present, in random order, and no lookup measures a miss.
  const std::vector<T> keys = RandomValues<T>(kLookups);
  for (auto _ : state) {
    long long hits = 0;
    // An index of zero or more counts as found.
    for (const T& k : keys) hits += FindIn(a, k) >= 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

template <class T>
void BM_VectorLowerBound(benchmark::State& state)
{
  std::vector<T> values = RandomValues<T>(kCount);
  std::sort(values.begin(), values.end());
  const std::vector<T> keys = RandomValues<T>(kLookups);
  for (auto _ : state) {
    long long hits = 0;
    for (const T& k : keys) {
      auto it = std::lower_bound(values.begin(), values.end(), k);
      // lower_bound gives the first element not less than the key, so equality must still be
      // checked, and the end test must come first because end cannot be read.
      hits += it != values.end() && *it == k;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

// Each Kx run is followed by its std::vector counterpart, so the pairs appear together in the
// output.
BENCHMARK_TEMPLATE(BM_KxAppend, KxIntArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VectorAppend, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KxAppend, KxFloatArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VectorAppend, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KxSort, KxIntArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VectorSort, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KxSort, KxFloatArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VectorSort, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KxFindSorted, KxIntArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VectorLowerBound, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KxFindSorted, KxFloatArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VectorLowerBound, float)->Unit(benchmark::kMillisecond);

}  // namespace
