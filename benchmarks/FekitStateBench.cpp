// Result states of 1,000,000 node values: storing scalars through the array
// store against a plain copy and against one store per entity, and the vector
// magnitude delivered for every entity against a plain sqrt(x*x+y*y+z*z) loop. Bytes per
// stored value are reported as a counter. An empty call per entity, out of
// line like the kit's, shows the least one call per entity can cost.
#include "vis/vis_State.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kStateEntities = 1000000;

std::vector<float> StateBenchScalars()
{
  std::vector<float> v(kStateEntities);
  for (int i = 0; i < kStateEntities; ++i) v[size_t(i)] = float(i % 977) * 0.5f;
  return v;
}

void BM_StateSetDataArray(benchmark::State& state)
{
  const std::vector<float> v = StateBenchScalars();
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, kStateEntities, 1, 0, 0);
  for (auto _ : state) {
    vis_StateSetDataArray(st, 0, nullptr, v.data());
    benchmark::ClobberMemory();
  }
  // One float per value plus the entity's data flag.
  state.counters["bytes_per_value"] = double(sizeof(float)) + 1.0;
  vis_StateEnd(st);
}
BENCHMARK(BM_StateSetDataArray)->Unit(benchmark::kMillisecond);

void BM_StateStdCopy(benchmark::State& state)
{
  const std::vector<float> v = StateBenchScalars();
  std::vector<float> out(v.size());
  for (auto _ : state) {
    std::copy(v.begin(), v.end(), out.begin());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StateStdCopy)->Unit(benchmark::kMillisecond);

// Out of line and opaque to the caller's optimiser, as a call into the kit is.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void StateBenchEmptyStore(vis_State* st, int id, const double* values)
{
  benchmark::DoNotOptimize(st);
  benchmark::DoNotOptimize(id);
  benchmark::DoNotOptimize(values);
}

// One call of Store per entity of a scalar node state, in id order.
template <void (*Store)(vis_State*, int, const double*)>
void StateBenchStoreEach(benchmark::State& state)
{
  const std::vector<float> v = StateBenchScalars();
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, kStateEntities, 1, 0, 0);
  for (auto _ : state) {
    for (int id = 1; id <= kStateEntities; ++id) {
      const double d = v[size_t(id - 1)];
      Store(st, id, &d);
    }
    benchmark::ClobberMemory();
  }
  vis_StateEnd(st);
}

void BM_StateSetDatadvPerEntity(benchmark::State& state)
{
  StateBenchStoreEach<vis_StateSetDatadv>(state);
}
BENCHMARK(BM_StateSetDatadvPerEntity)->Unit(benchmark::kMillisecond);

void BM_StateEmptyCallPerEntity(benchmark::State& state)
{
  StateBenchStoreEach<StateBenchEmptyStore>(state);
}
BENCHMARK(BM_StateEmptyCallPerEntity)->Unit(benchmark::kMillisecond);

struct StateBenchVectors {
  vis_State* st = vis_StateBegin();
  std::vector<double> xyz;
  std::vector<int> ids;
  StateBenchVectors() : xyz(size_t(3) * kStateEntities), ids(kStateEntities)
  {
    vis_StateDef(st, kStateEntities, 1, 0, 1);
    for (int i = 0; i < kStateEntities; ++i) {
      for (int k = 0; k < 3; ++k) xyz[size_t(3 * i + k)] = double((i * (k + 3)) % 101) - 50.0;
      ids[size_t(i)] = i + 1;
      vis_StateSetDatadv(st, i + 1, &xyz[size_t(3 * i)]);
    }
  }
  ~StateBenchVectors() { vis_StateEnd(st); }
  StateBenchVectors(const StateBenchVectors&) = delete;
  StateBenchVectors& operator=(const StateBenchVectors&) = delete;
};

void BM_StateMagnitudeDatadv(benchmark::State& state)
{
  StateBenchVectors b;
  vis_StateSetDerive(b.st, 329);
  std::vector<double> out(kStateEntities);
  for (auto _ : state) {
    vis_StateDatadv(b.st, kStateEntities, b.ids.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StateMagnitudeDatadv)->Unit(benchmark::kMillisecond);

// The baseline computes what the state delivers with nothing else: std::hypot would add
// its overflow guard, which the state does not pay.
void BM_StateMagnitudeSqrt(benchmark::State& state)
{
  StateBenchVectors b;
  // The stored single-precision values, as the state holds them.
  std::vector<float> f(b.xyz.begin(), b.xyz.end());
  std::vector<double> out(kStateEntities);
  for (auto _ : state) {
    for (int i = 0; i < kStateEntities; ++i) {
      const double x = f[size_t(3 * i)], y = f[size_t(3 * i + 1)], z = f[size_t(3 * i + 2)];
      out[size_t(i)] = std::sqrt(x * x + y * y + z * z);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StateMagnitudeSqrt)->Unit(benchmark::kMillisecond);

}  // namespace
