// Insertion and lookup of 10,000,000 int keys in the kit's int-keyed hash
// tables against std::unordered_map.
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Fills a table with ten million shuffled int keys, then looks every key up again in the same
// order, once for each of three table types. The benchmarks share one static key list, fetched
// before the timing loop, so building it is not measured. Each iteration makes, fills, reads and
// destroys its own table, so creation and teardown count in the time.
constexpr int kKeys = 10000000;

// Distinct keys in random order: ids of a large mesh as a reader meets them.
const std::vector<int>& keys()
{
  static const std::vector<int> k = [] {
    std::vector<int> v(kKeys);
    // The keys run 1, 4, 7 up to 29,999,998, so they fit an int and none repeats.
    for (int i = 0; i < kKeys; ++i) v[static_cast<size_t>(i)] = 1 + 3 * i;
    std::shuffle(v.begin(), v.end(), std::mt19937(42));
    return v;
  }();
  return k;
}

void BM_IntHash(benchmark::State& state)
{
  const auto& k = keys();
  for (auto _ : state) {
    vsy_IntHash* t = vsy_IntHashBegin();
    for (int key : k) vsy_IntHashInsert(t, key, key);
    // The keys add up to 149,999,995,000,000, which needs more than 32 bits.
    int64_t sum = 0;
    for (int key : k) {
      int v;
      vsy_IntHashLookup(t, key, &v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
    vsy_IntHashEnd(t);
  }
  // A key counts twice, once inserted and once looked up: three iterations make 60,000,000 items.
  state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

void BM_HashTable(benchmark::State& state)
{
  const auto& k = keys();
  for (auto _ : state) {
    vsy_HashTable* t = vsy_HashTableBegin();
    for (int key : k)
      vsy_HashTableInsert(t, key, reinterpret_cast<void*>(static_cast<intptr_t>(key)));
    int64_t sum = 0;
    for (int key : k) {
      void* v;
      vsy_HashTableLookup(t, key, &v);
      sum += reinterpret_cast<intptr_t>(v);
    }
    benchmark::DoNotOptimize(sum);
    vsy_HashTableEnd(t);
  }
  state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

void BM_StdUnorderedMap(benchmark::State& state)
{
  const auto& k = keys();
  for (auto _ : state) {
    std::unordered_map<int, int> m;
    for (int key : k) m[key] = key;
    int64_t sum = 0;
    // No test against end() is needed, because the loop above inserted this same list.
    for (int key : k) sum += m.find(key)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

}  // namespace

BENCHMARK(BM_IntHash)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HashTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdUnorderedMap)->Unit(benchmark::kMillisecond)->Iterations(3);
