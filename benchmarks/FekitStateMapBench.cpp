// Result states over a block of 1,000,000 hexahedra: a scalar element state
// mapped to the nodes by the mean rule against a plain loop that sums into a
// vector per node, and a unary operation over 1,000,000 values against
// std::transform. The plain loop reads the node lists through the grid
// function, the only way to the mesh that kit code has; a second plain loop
// over a connectivity array shows what that access costs.
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_State.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMapCells = 100;

// The block, its connectivity as a plain array, and an element scalar state.
struct MapBenchBlock {
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
  vis_State* elems = vis_StateBegin();
  std::vector<int> nodes;
  std::vector<double> values;
  int nnodes = 0, nelems = 0;

  MapBenchBlock()
  {
    const int p = kMapCells + 1;
    nnodes = p * p * p;
    nelems = kMapCells * kMapCells * kMapCells;
    auto at = [p](int i, int j, int k) { return 1 + i + p * (j + p * k); };
    vis_ConnectDef(connect, nnodes, nelems);
    for (int k = 0; k < p; ++k)
      for (int j = 0; j < p; ++j)
        for (int i = 0; i < p; ++i) {
          const double x[3] = {double(i), double(j), double(k)};
          vis_ConnectSetCoordsdv(connect, at(i, j, k), x);
        }
    nodes.reserve(size_t(nelems) * 8);
    int e = 0;
    for (int k = 0; k < kMapCells; ++k)
      for (int j = 0; j < kMapCells; ++j)
        for (int i = 0; i < kMapCells; ++i) {
          const int c[8] = {
              at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
              at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
          ++e;
          vis_ConnectSetTopology(connect, e, 7, 0, 0, 0);
          vis_ConnectSetElemNode(connect, e, c);
          nodes.insert(nodes.end(), c, c + 8);
        }
    vis_ConnectGridFun(connect, gridfun);
    vis_StateDef(elems, nelems, 4, 0, 0);
    vis_StateSetObject(elems, 2070, gridfun);
    values.resize(size_t(nelems));
    for (int i = 0; i < nelems; ++i) {
      values[size_t(i)] = double(i % 997) * 0.25;
      vis_StateSetDatadv(elems, i + 1, &values[size_t(i)]);
    }
  }
  ~MapBenchBlock()
  {
    vis_StateEnd(elems);
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
  MapBenchBlock(const MapBenchBlock&) = delete;
  MapBenchBlock& operator=(const MapBenchBlock&) = delete;
};

MapBenchBlock& MapBlock()
{
  static MapBenchBlock block;
  return block;
}

void BM_StateMapElemToNodeMean(benchmark::State& state)
{
  MapBenchBlock& b = MapBlock();
  vis_State* node = vis_StateBegin();
  vis_StateDef(node, b.nnodes, 1, 0, 0);
  vis_StateSetObject(node, 2070, b.gridfun);
  for (auto _ : state) {
    vis_StateMap(node, b.elems, nullptr);
    benchmark::ClobberMemory();
  }
  vis_StateEnd(node);
}
BENCHMARK(BM_StateMapElemToNodeMean)->Unit(benchmark::kMillisecond);

void BM_StateMapPlainLoop(benchmark::State& state)
{
  MapBenchBlock& b = MapBlock();
  std::vector<double> sum(size_t(b.nnodes) + 1), count(size_t(b.nnodes) + 1);
  int c[8];
  for (auto _ : state) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(count.begin(), count.end(), 0.0);
    for (int e = 0; e < b.nelems; ++e) {
      const double v = b.values[size_t(e)];
      int n = 0;
      vis_GridFunElemNode(b.gridfun, e + 1, &n, c);
      for (int k = 0; k < n; ++k) {
        sum[size_t(c[k])] += v;
        count[size_t(c[k])] += 1.0;
      }
    }
    for (size_t n = 1; n < sum.size(); ++n)
      if (count[n] > 0) sum[n] /= count[n];
    benchmark::DoNotOptimize(sum.data());
  }
}
BENCHMARK(BM_StateMapPlainLoop)->Unit(benchmark::kMillisecond);

void BM_StateMapPlainLoopArray(benchmark::State& state)
{
  MapBenchBlock& b = MapBlock();
  std::vector<double> sum(size_t(b.nnodes) + 1), count(size_t(b.nnodes) + 1);
  for (auto _ : state) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(count.begin(), count.end(), 0.0);
    for (int e = 0; e < b.nelems; ++e) {
      const double v = b.values[size_t(e)];
      const int* c = b.nodes.data() + size_t(e) * 8;
      for (int k = 0; k < 8; ++k) {
        sum[size_t(c[k])] += v;
        count[size_t(c[k])] += 1.0;
      }
    }
    for (size_t n = 1; n < sum.size(); ++n)
      if (count[n] > 0) sum[n] /= count[n];
    benchmark::DoNotOptimize(sum.data());
  }
}
BENCHMARK(BM_StateMapPlainLoopArray)->Unit(benchmark::kMillisecond);

void BM_StateOperateUnarySqrt(benchmark::State& state)
{
  MapBenchBlock& b = MapBlock();
  vis_State* out = vis_StateBegin();
  vis_StateDef(out, b.nelems, 4, 0, 0);
  vis_StateClear(out);
  for (auto _ : state) {
    vis_StateOperateUnarydv(out, 1, 1.0, 7, b.elems, nullptr);
    benchmark::ClobberMemory();
  }
  vis_StateEnd(out);
}
BENCHMARK(BM_StateOperateUnarySqrt)->Unit(benchmark::kMillisecond);

void BM_StateStdTransformSqrt(benchmark::State& state)
{
  MapBenchBlock& b = MapBlock();
  // The stored single-precision values, combined into a single-precision
  // result as the state does.
  std::vector<float> in(b.values.begin(), b.values.end()), out(in.size(), 0.0f);
  for (auto _ : state) {
    std::transform(in.begin(), in.end(), out.begin(), out.begin(),
                   [](float v, float d) { return float(double(d) + std::sqrt(double(v))); });
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StateStdTransformSqrt)->Unit(benchmark::kMillisecond);

}  // namespace
