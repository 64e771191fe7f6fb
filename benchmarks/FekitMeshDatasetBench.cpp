// Mesh datasets of a 1M-hexahedron block (100^3 cells) against plain work in
// the same run. Loading: the tests' library declares the block's mesh
// datasets and fills them on request, and vdm_DataFunLoadConnect rebuilds the
// connectivity through the operation table, against building the same
// connectivity (topology, node lists, coordinates, user ids, types and type
// names) through its setters; load_vs_setters should stay at 1.5 or below.
// Declaring and filling: the declaration and the fill of every mesh dataset
// into the library's memory, against std::copy of the node lists, and
// nodelists_vs_copy gives the node list dataset alone. The floor is the least
// the fill must do: a block of the library's for every dataset, each written
// by one std::copy of an array of its size; fill_vs_floor is the fill against
// it and should stay at 1.2 or below, floor_vs_copy the floor against the
// node-list copy. fill_vs_copy is shown but has no goal of its own: the copy
// writes into memory that is already mapped and covers the node lists only,
// while the fill must map fresh blocks for every dataset (about nine times the
// copy here, most of it page faults), so a goal of 3 sat below the floor.
#include "../tests/fekit/KitModelLibrary.h"
#include "../tests/fekit/KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_MeshDataset.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_MemUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCells = 100;
constexpr int kSide = kCells + 1;
constexpr int kElems = kCells * kCells * kCells;
constexpr int kNodes = kSide * kSide * kSide;

int NodeOf(int i, int j, int k)
{
  return 1 + i + kSide * (j + kSide * k);
}

void HexOf(int e, int* h)
{
  const int i = e % kCells, j = (e / kCells) % kCells, k = e / (kCells * kCells);
  h[0] = NodeOf(i, j, k);
  h[1] = NodeOf(i + 1, j, k);
  h[2] = NodeOf(i + 1, j + 1, k);
  h[3] = NodeOf(i, j + 1, k);
  for (int c = 0; c < 4; ++c) h[4 + c] = h[c] + kSide * kSide;
}

// The block through the setters: what a reader does, and what the load must
// rebuild.
vis_Connect* BuildBlock()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 2);
  vis_ConnectDef(c, kNodes, kElems);
  for (int k = 0; k < kSide; ++k)
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const float x[3] = {float(i), float(j), float(k)};
        vis_ConnectSetCoords(c, NodeOf(i, j, k), x);
      }
  int h[8];
  for (int e = 0; e < kElems; ++e) {
    HexOf(e, h);
    vis_ConnectSetTopology(c, e + 1, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e + 1, h);
  }
  std::vector<int> ids(static_cast<size_t>(kElems)), zeros(static_cast<size_t>(kElems), 0);
  for (int e = 0; e < kElems; ++e) ids[size_t(e)] = e + 1;
  vis_ConnectSetElemAssocArray(c, 0, kElems, zeros.data());
  vis_ConnectSetElemAssocArray(c, 8, kElems, zeros.data());
  vis_ConnectSetElemAssocArray(c, 10, kElems, ids.data());
  std::vector<int> nids(static_cast<size_t>(kNodes));
  for (int n = 0; n < kNodes; ++n) nids[size_t(n)] = n + 1;
  vis_ConnectSetNodeAssocArray(c, 10, kNodes, nids.data());
  for (int e = 1; e <= kElems; ++e) {
    vis_ConnectSetElemAssoc(c, 31, e, 0);
    vis_ConnectSetElemAssoc(c, 32, e, 0);
  }
  return c;
}

struct Seconds {
  double setters = 0, load = 0, fill = 0, nodelists = 0, copy = 0, floor = 0;
} g_sec;

double Since(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SetterBuild(benchmark::State& state)
{
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    vis_Connect* c = BuildBlock();
    g_sec.setters = Since(t0);
    vis_ConnectEnd(c);
  }
  state.counters["ns_per_elem"] = g_sec.setters * 1e9 / kElems;
}

void BM_LoadFromDatasets(benchmark::State& state)
{
  vis_Connect* source = BuildBlock();
  kittest::KitOpenLibrary block("block.lib");
  block.objects.connect = source;
  block.Declare(0, 0);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    vis_Connect* c = nullptr;
    int ierr = 0;
    vdm_DataFunLoadConnect(block.df, block.lib->dir, 0, &c, "bench", &ierr, 0);
    g_sec.load = Since(t0);
    if (ierr) state.SkipWithError("load failed");
    vis_ConnectEnd(c);
  }
  state.counters["ns_per_elem"] = g_sec.load * 1e9 / kElems;
  vis_ConnectEnd(source);
}

void BM_DeclareAndFill(benchmark::State& state)
{
  vis_Connect* source = BuildBlock();
  for (auto _ : state) {
    kittest::KitOpenLibrary block("block.lib");
    block.objects.connect = source;
    const auto t0 = std::chrono::steady_clock::now();
    block.Declare(0, 0);
    kittest::KitModelKeepValues(block.lib);
    g_sec.fill = Since(t0);
  }
  // The node list dataset alone, into a buffer of its size.
  int64_t total = 0;
  vis_ConnectLngElemNode(source, &total);
  std::vector<int> lists(static_cast<size_t>(total));
  const auto t0 = std::chrono::steady_clock::now();
  vdm_ReadConnectDataset(source, 1004, 0, lists.data(), nullptr, nullptr, total);
  g_sec.nodelists = Since(t0);
  benchmark::DoNotOptimize(lists.data());
  vis_ConnectEnd(source);
  state.counters["ns_per_elem"] = g_sec.fill * 1e9 / kElems;
}

void BM_CopyNodeLists(benchmark::State& state)
{
  std::vector<int> from(size_t(kElems) * 8);
  for (int e = 0; e < kElems; ++e) HexOf(e, from.data() + size_t(e) * 8);
  std::vector<int> to(from.size());
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::DoNotOptimize(to.data());
    g_sec.copy = Since(t0);
  }
}

void BM_CopyEveryArray(benchmark::State& state)
{
  vis_Connect* source = BuildBlock();
  kittest::KitOpenLibrary block("block.lib");
  block.objects.connect = source;
  block.Declare(0, 0);
  // Arrays of every dataset's size, made before the clock starts.
  std::vector<kittest::KitBytes> from;
  for (int i = 0, n = block.Count(); i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, size = 0;
    vdm_DatasetInq(block.At(i), name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &size);
    from.emplace_back(size_t(lrec) * size_t(size));
    std::fill(from.back().begin(), from.back().end(), static_cast<unsigned char>(i + 1));
  }
  vis_ConnectEnd(source);
  for (auto _ : state) {
    std::vector<kittest::KitBytes> to(from.size());
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < from.size(); ++i) {
      kittest::KitBytes bytes(from[i].size());
      std::copy(from[i].begin(), from[i].end(), bytes.begin());
      to[i].swap(bytes);
    }
    g_sec.floor = Since(t0);
    benchmark::DoNotOptimize(to.data());
  }
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_sec);
  state.counters["load_vs_setters"] = g_sec.load / g_sec.setters;
  state.counters["fill_vs_copy"] = g_sec.fill / g_sec.copy;
  state.counters["nodelists_vs_copy"] = g_sec.nodelists / g_sec.copy;
  state.counters["fill_vs_floor"] = g_sec.fill / g_sec.floor;
  state.counters["floor_vs_copy"] = g_sec.floor / g_sec.copy;
}

}  // namespace

BENCHMARK(BM_SetterBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadFromDatasets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeclareAndFill)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyNodeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyEveryArray)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Ratios)->Iterations(1);
