// A scalar history of 1,000 nodes over 1,000 steps: filled one value at a time
// with vis_HistorySetDatadv (step by step, node by node, as a reader delivers
// them) and read back in one vis_HistoryDataAllStepsdv call, against filling a
// std::vector<double> of the same size in the same order and copying it.
#include "vis/vis_History.h"

#include <benchmark/benchmark.h>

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
