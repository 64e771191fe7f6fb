// Node merging and outer faces on a mesh of 1,000,000 hexahedra, against
// the plain-container ways of doing the same: a std::unordered_map of
// quantised coordinates for the merge, a hash of sorted face keys for the
// outer faces. Time and the peak bytes the kit allocates (through its memory
// hooks) per node or element are reported as counters, with the ratios to
// the baselines.
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_Mem.h"

#include "BenchKitBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// 10 slabs of 100 x 100 x 10 cells, each slab with nodes of its own, so
// that the nine planes between slabs carry coincident node pairs.
constexpr int kCells = 100;
constexpr int kSlabs = 10;
constexpr int kSlabCells = kCells / kSlabs;
constexpr int kSide = kCells + 1;
constexpr int kSlabNodes = kSide * kSide * (kSlabCells + 1);
constexpr int kNodes = kSlabNodes * kSlabs;
constexpr int kElems = kCells * kCells * kCells;
constexpr double kTol = 1.0e-4;

int SlabNode(int s, int i, int j, int k)
{
  return 1 + s * kSlabNodes + i + kSide * (j + kSide * k);
}

struct Mesh {
  std::vector<std::array<double, 3>> xyz;  // node i + 1 at [i]
  std::vector<std::array<int, 8>> hex;
};

const Mesh& Slabs()
{
  static const Mesh mesh = [] {
    Mesh m;
    m.xyz.resize(kNodes);
    for (int s = 0; s < kSlabs; ++s)
      for (int k = 0; k <= kSlabCells; ++k)
        for (int j = 0; j < kSide; ++j)
          for (int i = 0; i < kSide; ++i)
            m.xyz[size_t(SlabNode(s, i, j, k) - 1)] = {0.1 * i, 0.1 * j,
                                                       0.1 * (s * kSlabCells + k)};
    for (int s = 0; s < kSlabs; ++s)
      for (int k = 0; k < kSlabCells; ++k)
        for (int j = 0; j < kCells; ++j)
          for (int i = 0; i < kCells; ++i) {
            std::array<int, 8> h = {SlabNode(s, i, j, k),
                                    SlabNode(s, i + 1, j, k),
                                    SlabNode(s, i + 1, j + 1, k),
                                    SlabNode(s, i, j + 1, k),
                                    0,
                                    0,
                                    0,
                                    0};
            for (int c = 0; c < 4; ++c) h[size_t(4 + c)] = h[size_t(c)] + kSide * kSide;
            m.hex.push_back(h);
          }
    return m;
  }();
  return mesh;
}

vis_Connect* Build(const Mesh& m)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, kNodes, kElems);
  for (int v = 0; v < kNodes; ++v) vis_ConnectSetCoordsdv(c, v + 1, m.xyz[size_t(v)].data());
  for (int e = 0; e < kElems; ++e) {
    vis_ConnectSetTopology(c, e + 1, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e + 1, m.hex[size_t(e)].data());
  }
  return c;
}

// Every kit allocation of the program goes through the counting hooks, so
// that blocks allocated before a measurement can be freed during it.
const bool g_hooked = [] {
  vsy_MemSetFunc(benchbytes::Malloc, benchbytes::Realloc, benchbytes::Free);
  return true;
}();

// Starts a measurement: the peak is counted from the live bytes now.
int64_t StartCount()
{
  benchbytes::Peak() = benchbytes::Live();
  return benchbytes::Live();
}

double Since(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Seconds {
  double merge = 0, mergeBaseline = 0, faces = 0, facesBaseline = 0;
} g_seconds;

void BM_ConnectMerge(benchmark::State& state)
{
  const Mesh& m = Slabs();
  int nodes = 0;
  int64_t base = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vis_Connect* c = Build(m);
    base = StartCount();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    vis_ConnectMerge(c, nullptr);
    g_seconds.merge = Since(t0);
    state.PauseTiming();
    vis_ConnectNumber(c, SYS_NODE, &nodes);
    vis_ConnectEnd(c);
    state.ResumeTiming();
  }
  state.counters["nodes_after"] = nodes;
  state.counters["extra_bytes_per_node"] = double(benchbytes::Peak() - base) / kNodes;
  state.counters["ns_per_node"] = g_seconds.merge * 1e9 / kNodes;
}

// The same result from a hash of coordinates quantised to the tolerance:
// each node looks up its own cell and the neighbouring ones, the lists are
// rewritten and the coordinates compacted.
void BM_HashMerge(benchmark::State& state)
{
  const Mesh& m = Slabs();
  int nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::array<double, 3>> xyz = m.xyz;
    std::vector<std::array<int, 8>> hex = m.hex;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    auto key = [](int64_t i, int64_t j, int64_t k) {
      return (i * 73856093) ^ (j * 19349663) ^ (k * 83492791);
    };
    std::unordered_multimap<int64_t, int> cells;
    cells.reserve(size_t(kNodes));
    std::vector<int> newidx(size_t(kNodes) + 1);
    int next = 0;
    for (int v = 1; v <= kNodes; ++v) {
      const auto& x = xyz[size_t(v - 1)];
      const int64_t q[3] = {int64_t(std::floor(x[0] / kTol)), int64_t(std::floor(x[1] / kTol)),
                            int64_t(std::floor(x[2] / kTol))};
      int match = 0;
      for (int di = -1; di <= 1 && !match; ++di)
        for (int dj = -1; dj <= 1 && !match; ++dj)
          for (int dk = -1; dk <= 1 && !match; ++dk) {
            auto range = cells.equal_range(key(q[0] + di, q[1] + dj, q[2] + dk));
            for (auto it = range.first; it != range.second && !match; ++it) {
              const auto& y = xyz[size_t(it->second - 1)];
              if (std::fabs(y[0] - x[0]) <= kTol && std::fabs(y[1] - x[1]) <= kTol &&
                  std::fabs(y[2] - x[2]) <= kTol)
                match = it->second;
            }
          }
      if (match) {
        newidx[size_t(v)] = newidx[size_t(match)];
        continue;
      }
      newidx[size_t(v)] = ++next;
      xyz[size_t(next - 1)] = x;
      cells.emplace(key(q[0], q[1], q[2]), v);
    }
    xyz.resize(size_t(next));
    for (auto& h : hex)
      for (int& n : h) n = newidx[size_t(n)];
    benchmark::DoNotOptimize(hex.data());
    g_seconds.mergeBaseline = Since(t0);
    nodes = next;
  }
  state.counters["nodes_after"] = nodes;
  state.counters["ns_per_node"] = g_seconds.mergeBaseline * 1e9 / kNodes;
}

void BM_ConnectOuterFaces(benchmark::State& state)
{
  const Mesh& m = Slabs();
  vis_Connect* c = Build(m);
  vis_ConnectMerge(c, nullptr);
  int faces = 0;
  int64_t base = 0;
  for (auto _ : state) {
    base = StartCount();
    const auto t0 = std::chrono::steady_clock::now();
    vis_ConnectKernel(c, 0);
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, kElems, SYS_ELEM, SYS_FACE);
    vis_ConnectFaceGroup(c, 1, nullptr, g);
    g_seconds.faces = Since(t0);
    int members = 0;
    vis_GroupCount(g, &members, &faces);
    vis_GroupEnd(g);
    state.PauseTiming();
    vis_ConnectMerge(c, nullptr);  // drops the kernel for the next round
    state.ResumeTiming();
  }
  vis_ConnectEnd(c);
  state.counters["faces"] = faces;
  state.counters["extra_bytes_per_elem"] = double(benchbytes::Peak() - base) / kElems;
  state.counters["ns_per_elem"] = g_seconds.faces * 1e9 / kElems;
}

// Every face as its sorted corner key in a hash; faces met once are outer.
void BM_HashOuterFaces(benchmark::State& state)
{
  const Mesh& m = Slabs();
  // The merged lists, as the kit sees them.
  vis_Connect* c = Build(m);
  vis_ConnectMerge(c, nullptr);
  std::vector<std::array<int, 8>> hex(static_cast<size_t>(kElems));
  for (int e = 0; e < kElems; ++e) {
    int n = 0;
    vis_ConnectElemNode(c, e + 1, &n, hex[size_t(e)].data());
  }
  vis_ConnectEnd(c);
  static const int kFace[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  struct KeyHash {
    size_t operator()(const std::array<int, 4>& k) const
    {
      uint64_t h = 1469598103934665603ull;
      for (int v : k) h = (h ^ uint32_t(v)) * 1099511628211ull;
      return size_t(h);
    }
  };
  int faces = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unordered_map<std::array<int, 4>, int, KeyHash> count;
    count.reserve(size_t(kElems) * 3);
    for (const auto& h : hex)
      for (const auto& f : kFace) {
        std::array<int, 4> k = {h[size_t(f[0])], h[size_t(f[1])], h[size_t(f[2])], h[size_t(f[3])]};
        std::sort(k.begin(), k.end());
        ++count[k];
      }
    std::vector<std::pair<int, int>> outer;
    for (size_t e = 0; e < hex.size(); ++e)
      for (int f = 0; f < 6; ++f) {
        std::array<int, 4> k = {hex[e][size_t(kFace[f][0])], hex[e][size_t(kFace[f][1])],
                                hex[e][size_t(kFace[f][2])], hex[e][size_t(kFace[f][3])]};
        std::sort(k.begin(), k.end());
        if (count[k] == 1) outer.push_back({int(e) + 1, f + 1});
      }
    benchmark::DoNotOptimize(outer.data());
    g_seconds.facesBaseline = Since(t0);
    faces = int(outer.size());
  }
  state.counters["faces"] = faces;
  state.counters["ns_per_elem"] = g_seconds.facesBaseline * 1e9 / kElems;
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["merge_s"] = g_seconds.merge;
  state.counters["merge_hash_s"] = g_seconds.mergeBaseline;
  state.counters["merge_vs_hash"] = g_seconds.merge / g_seconds.mergeBaseline;
  state.counters["faces_vs_hash"] = g_seconds.faces / g_seconds.facesBaseline;
}

}  // namespace

BENCHMARK(BM_ConnectMerge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HashMerge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConnectOuterFaces)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HashOuterFaces)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Ratios)->Iterations(1);
