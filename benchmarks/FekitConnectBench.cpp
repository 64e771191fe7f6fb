// The connectivity object as a reader fills it and as the kit queries it: a
// mesh of 1,000,000 hexahedra (topology, node lists, coordinates), its
// adjacency kernel and the face neighbours of every element, against a plain
// std::vector build of the same lists and a std::unordered_map face hash.
// The last entry reports the ratios of the two pairs measured in this run.
#include "vis/vis_Connect.h"
#include "vsy/vsy_Mem.h"

#include "BenchKitBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCells = 100;  // 100^3 hexahedra
constexpr int kSide = kCells + 1;
constexpr int kElems = kCells * kCells * kCells;
constexpr int kNodes = kSide * kSide * kSide;

int Node(int i, int j, int k)
{
  return 1 + i + kSide * (j + kSide * k);
}

void HexNodes(int e, int* h)
{
  const int i = e % kCells, j = (e / kCells) % kCells, k = e / (kCells * kCells);
  h[0] = Node(i, j, k);
  h[1] = Node(i + 1, j, k);
  h[2] = Node(i + 1, j + 1, k);
  h[3] = Node(i, j + 1, k);
  for (int c = 0; c < 4; ++c) h[4 + c] = h[c] + kSide * kSide;
}

vis_Connect* BuildConnect()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, kNodes, kElems);
  for (int k = 0; k < kSide; ++k)
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const float x[3] = {float(i), float(j), float(k)};
        vis_ConnectSetCoords(c, Node(i, j, k), x);
      }
  int h[8];
  for (int e = 0; e < kElems; ++e) {
    HexNodes(e, h);
    vis_ConnectSetTopology(c, e + 1, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e + 1, h);
  }
  return c;
}

struct Seconds {
  double connectBuild = 0, vectorBuild = 0, connectNeighbours = 0, hashNeighbours = 0;
} g_seconds;

double Since(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ConnectBuild(benchmark::State& state)
{
  for (auto _ : state) {
    benchbytes::Live() = benchbytes::Peak() = 0;
    vsy_MemSetFunc(benchbytes::Malloc, benchbytes::Realloc, benchbytes::Free);
    const auto t0 = std::chrono::steady_clock::now();
    vis_Connect* c = BuildConnect();
    g_seconds.connectBuild = Since(t0);
    state.counters["bytes_per_elem"] = double(benchbytes::Peak()) / kElems;
    vis_ConnectEnd(c);
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
  }
  state.counters["ns_per_elem"] = g_seconds.connectBuild * 1e9 / kElems;
}

// The same lists in plain vectors: shapes, fixed 8-node lists, coordinates.
void BM_VectorBuild(benchmark::State& state)
{
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::array<float, 3>> xyz;
    for (int k = 0; k < kSide; ++k)
      for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) xyz.push_back({float(i), float(j), float(k)});
    std::vector<signed char> shapes;
    std::vector<std::array<int, 8>> lists;
    std::array<int, 8> h;
    for (int e = 0; e < kElems; ++e) {
      HexNodes(e, h.data());
      shapes.push_back(7);
      lists.push_back(h);
    }
    benchmark::DoNotOptimize(lists.data());
    g_seconds.vectorBuild = Since(t0);
    state.counters["bytes_per_elem"] =
        double(xyz.capacity() * sizeof xyz[0] + shapes.capacity() + lists.capacity() * sizeof h) /
        kElems;
  }
  state.counters["ns_per_elem"] = g_seconds.vectorBuild * 1e9 / kElems;
}

void BM_ConnectKernel(benchmark::State& state)
{
  vis_Connect* c = BuildConnect();
  for (auto _ : state) {
    vis_ConnectKernel(c, 0);
    int built = 0;
    vis_ConnectGetInteger(c, 1, &built);
    benchmark::DoNotOptimize(built);
  }
  state.counters["elems"] = kElems;
  vis_ConnectEnd(c);
}

// Face neighbours of every face of every element through the kernel.
void BM_ConnectFaceNeighbours(benchmark::State& state)
{
  vis_Connect* c = BuildConnect();
  vis_ConnectKernel(c, 0);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    int64_t found = 0;
    int n = 0, nb[64];
    for (int e = 1; e <= kElems; ++e)
      for (int f = 1; f <= 6; ++f) {
        vis_ConnectElemAdj(c, 3, e, f, &n, nb);
        found += n;
      }
    benchmark::DoNotOptimize(found);
    g_seconds.connectNeighbours = Since(t0);
    state.counters["pairs"] = double(found);
  }
  vis_ConnectEnd(c);
}

// The same answer from a hash of sorted face corners to the elements at them,
// built and queried in the timed loop as a kernel would be.
void BM_HashFaceNeighbours(benchmark::State& state)
{
  static const int kFace[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                  {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
  auto key = [](const int* h, const int* f) {
    std::array<int64_t, 4> k = {h[f[0]], h[f[1]], h[f[2]], h[f[3]]};
    std::sort(k.begin(), k.end());
    // Three corners name a face of a conforming hexahedral mesh; node numbers
    // stay below 2^21, so the three fit one 64-bit key exactly.
    return uint64_t(k[0]) | (uint64_t(k[1]) << 21) | (uint64_t(k[2]) << 42);
  };
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unordered_map<uint64_t, std::array<int, 2>> faces;
    faces.reserve(size_t(kElems) * 3);
    int h[8];
    for (int e = 0; e < kElems; ++e) {
      HexNodes(e, h);
      for (const auto& f : kFace) {
        auto& slot = faces.try_emplace(key(h, f), std::array<int, 2>{0, 0}).first->second;
        slot[slot[0] == 0 ? 0 : 1] = e + 1;
      }
    }
    int64_t found = 0;
    for (int e = 0; e < kElems; ++e) {
      HexNodes(e, h);
      for (const auto& f : kFace) {
        const auto& s = faces.find(key(h, f))->second;
        found += (s[0] != 0 && s[0] != e + 1) + (s[1] != 0 && s[1] != e + 1);
      }
    }
    benchmark::DoNotOptimize(found);
    g_seconds.hashNeighbours = Since(t0);
    state.counters["pairs"] = double(found);
  }
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_seconds);
  state.counters["build_vs_vectors"] = g_seconds.connectBuild / g_seconds.vectorBuild;
  state.counters["neighbours_vs_hash"] = g_seconds.connectNeighbours / g_seconds.hashNeighbours;
}

}  // namespace

BENCHMARK(BM_ConnectBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VectorBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConnectKernel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConnectFaceNeighbours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HashFaceNeighbours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Ratios)->Iterations(1);
