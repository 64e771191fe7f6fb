// Node-order conversion of the node lists of 1,000,000 mixed elements (as a reader
// does once per element of every model) against a plain copy of the same lists.
#include "vdm/vdm_ConnOrder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kElements = 1000000;

struct Mesh {
  std::vector<int> shape, variant, count, offset, nodes;
};

const Mesh& Mixed()
{
  static const Mesh mesh = [] {
    // (shape, variant, nodes) rows of the structural group: quadratic and linear solids and shells
    const int kinds[][3] = {{7, 1, 20}, {7, 0, 8}, {4, 1, 10}, {6, 1, 15}, {3, 2, 9}, {2, 1, 6}};
    std::mt19937 rng(48);
    Mesh m;
    int at = 0;
    for (int e = 0; e < kElements; ++e) {
      const auto& k = kinds[rng() % 6];
      m.shape.push_back(k[0]);
      m.variant.push_back(k[1]);
      m.count.push_back(k[2]);
      m.offset.push_back(at);
      for (int i = 0; i < k[2]; ++i) m.nodes.push_back(int(rng() % 1000000) + 1);
      at += k[2];
    }
    return m;
  }();
  return mesh;
}

void BM_ConnOrderConvert(benchmark::State& state)
{
  const Mesh& m = Mixed();
  std::vector<int> out(m.nodes.size());
  vdm_ConnOrder* co = vdm_ConnOrderBegin();
  vdm_ConnOrderSetLibType(co, 8);
  for (auto _ : state) {
    for (int e = 0; e < kElements; ++e)
      vdm_ConnOrderConvert(co, m.count[e], m.shape[e], m.variant[e], m.nodes.data() + m.offset[e],
                           out.data() + m.offset[e]);
    benchmark::DoNotOptimize(out.data());
  }
  vdm_ConnOrderEnd(co);
}
BENCHMARK(BM_ConnOrderConvert)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state)
{
  const Mesh& m = Mixed();
  std::vector<int> out(m.nodes.size());
  for (auto _ : state) {
    for (int e = 0; e < kElements; ++e)
      std::copy(m.nodes.data() + m.offset[e], m.nodes.data() + m.offset[e] + m.count[e],
                out.data() + m.offset[e]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
