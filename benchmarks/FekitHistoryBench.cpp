// A scalar history of 1,000 nodes over 1,000 steps: filled one value at a time
// with vis_HistorySetDatadv (step by step, node by node, as a reader delivers
// them) and read back in one vis_HistoryDataAllStepsdv call, against filling a
// std::vector<double> of the same size in the same order and copying it.
// The least a call per value costs here is shown beside them: an out-of-line
// call that only stores the value into one zeroed block of steps per node,
// the blocks made anew for every fill as a definition makes them.
#include "vis/vis_History.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kHistNodes = 1000;
constexpr int kHistSteps = 1000;

double HistBenchValue(int step, int node)
{
  return double((step * 31 + node * 17) % 1009) * 0.25;
}

void HistBenchFill(vis_History* h)
{
  vis_HistoryDef(h, kHistSteps, kHistNodes, 1, 0, 0);
  for (int t = 1; t <= kHistSteps; ++t)
    for (int n = 1; n <= kHistNodes; ++n) {
      const double v = HistBenchValue(t, n);
      vis_HistorySetDatadv(h, t, n, &v);
    }
}

void BM_HistorySetDatadv(benchmark::State& state)
{
  vis_History* h = vis_HistoryBegin();
  for (auto _ : state) {
    HistBenchFill(h);
    benchmark::ClobberMemory();
  }
  vis_HistoryEnd(h);
}
BENCHMARK(BM_HistorySetDatadv)->Unit(benchmark::kMillisecond);

void BM_HistoryVectorFill(benchmark::State& state)
{
  for (auto _ : state) {
    // One block of steps per node, as the history keeps them.
    std::vector<double> v(size_t(kHistNodes) * kHistSteps);
    for (int t = 1; t <= kHistSteps; ++t)
      for (int n = 1; n <= kHistNodes; ++n)
        v[size_t(n - 1) * kHistSteps + size_t(t - 1)] = HistBenchValue(t, n);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_HistoryVectorFill)->Unit(benchmark::kMillisecond);

// Out of line and opaque to the caller's optimiser, as a call into the kit is.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void HistBenchBareStore(float** blocks, int istep, int index, const double* values)
{
  blocks[index][istep - 1] = float(values[0]);
}

void BM_HistoryBareCallFill(benchmark::State& state)
{
  std::vector<float*> blocks(size_t(kHistNodes) + 1);
  for (auto _ : state) {
    for (int n = 1; n <= kHistNodes; ++n)
      blocks[size_t(n)] = static_cast<float*>(std::calloc(kHistSteps, sizeof(float)));
    for (int t = 1; t <= kHistSteps; ++t)
      for (int n = 1; n <= kHistNodes; ++n) {
        const double v = HistBenchValue(t, n);
        HistBenchBareStore(blocks.data(), t, n, &v);
      }
    benchmark::ClobberMemory();
    for (int n = 1; n <= kHistNodes; ++n) std::free(blocks[size_t(n)]);
  }
}
BENCHMARK(BM_HistoryBareCallFill)->Unit(benchmark::kMillisecond);

void BM_HistoryDataAllStepsdv(benchmark::State& state)
{
  vis_History* h = vis_HistoryBegin();
  HistBenchFill(h);
  std::vector<int> ids(kHistNodes);
  for (int n = 0; n < kHistNodes; ++n) ids[size_t(n)] = n + 1;
  std::vector<double> out(size_t(kHistNodes) * kHistSteps);
  for (auto _ : state) {
    vis_HistoryDataAllStepsdv(h, kHistNodes, ids.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  vis_HistoryEnd(h);
}
BENCHMARK(BM_HistoryDataAllStepsdv)->Unit(benchmark::kMillisecond);

void BM_HistoryVectorCopy(benchmark::State& state)
{
  std::vector<double> v(size_t(kHistNodes) * kHistSteps);
  for (int t = 1; t <= kHistSteps; ++t)
    for (int n = 1; n <= kHistNodes; ++n)
      v[size_t(n - 1) * kHistSteps + size_t(t - 1)] = HistBenchValue(t, n);
  std::vector<double> out(v.size());
  for (auto _ : state) {
    out = v;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_HistoryVectorCopy)->Unit(benchmark::kMillisecond);

}  // namespace
