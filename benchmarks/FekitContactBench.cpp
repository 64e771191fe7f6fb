// The master face under each of 40,000 slave nodes over a 200 x 200 patch
// of quadrilaterals: the contact pair's tree search against a scan of every
// face's bounding box for each node.
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kCells = 200;
constexpr int kGrid = kCells + 1;
constexpr int kMasterNodes = kGrid * kGrid;
// Node numbers are 1-based and come in two blocks: the 201 x 201 master grid takes 1 to 40401, and
// the slave nodes follow as 40402 to 80401. Anything that addresses a slave adds this offset.
constexpr int kSlaves = kCells * kCells;

// Holds the mesh both benchmarks search. The constructor fills the connectivity, derives the grid
// functions from it, then reads each face back through them, so the boxes describe the same
// geometry the contact pair is given.
struct Patch {
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
  std::vector<std::array<double, 6>> boxes;  // one per face, scanned by the baseline
  Patch()
  {
    vis_ConnectPre(connect, 4);
    vis_ConnectDef(connect, kMasterNodes + kSlaves, kCells * kCells);
    for (int j = 0; j < kGrid; ++j)
      for (int i = 0; i < kGrid; ++i) {
        // A gentle wave keeps the faces out of one plane.
        const double x[3] = {double(i), double(j), 0.05 * ((i + j) % 3)};
        vis_ConnectSetCoordsdv(connect, j * kGrid + i + 1, x);
      }
    for (int j = 0; j < kCells; ++j)
      for (int i = 0; i < kCells; ++i) {
        // Each slave node sits over the centre of one cell, at a height of 0.3 that clears the
        // highest master node at 0.10.
        const double x[3] = {i + 0.5, j + 0.5, 0.3};
        vis_ConnectSetCoordsdv(connect, kMasterNodes + j * kCells + i + 1, x);
        const int a = j * kGrid + i + 1;
        // Corners run around the cell. For i = 0, j = 1, a is 202 and the list is 202, 203, 404,
        // 403.
        const int quad[4] = {a, a + 1, a + kGrid + 1, a + kGrid};
        const int e = j * kCells + i + 1;
        vis_ConnectSetTopology(connect, e, 3, 0, 0, 0);
        vis_ConnectSetElemNode(connect, e, quad);
      }
    vis_ConnectKernel(connect, 0);
    vis_ConnectGridFun(connect, gridfun);
    for (int e = 1; e <= kCells * kCells; ++e) {
      int n = 0, nodes[8];
      double x[24];
      vis_GridFunElemCon(gridfun, SYS_FACE, e, 1, &n, nodes);
      vis_GridFunCoordsdv(gridfun, n, nodes, x);
      // Layout is the three minima, then the three maxima. Starting from the first corner means no
      // sentinel values are needed.
      std::array<double, 6> b = {x[0], x[1], x[2], x[0], x[1], x[2]};
      for (int k = 1; k < n; ++k)
        for (int m = 0; m < 3; ++m) {
          b[size_t(m)] = std::min(b[size_t(m)], x[3 * k + m]);
          b[size_t(m) + 3] = std::max(b[size_t(m) + 3], x[3 * k + m]);
        }
      boxes.push_back(b);
    }
  }
  ~Patch()
  {
    // Released in reverse order of setup, since the grid functions were filled from the
    // connectivity.
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
};

Patch& Shared()
{
  // Built on the first call and then reused. Both benchmarks call this ahead of their timed loop,
  // so mesh setup is not measured.
  static Patch patch;
  return patch;
}

void BM_SlaveNodeMasterTree(benchmark::State& state)
{
  Patch& patch = Shared();
  vis_CPair* pair = vis_CPairBegin();
  vis_CPairDef(pair, 3, 1);
  vis_CPairSetObject(pair, 2070, patch.gridfun);
  for (int e = 1; e <= kCells * kCells; ++e) vis_CPairSetMaster(pair, e, 1);
  for (int s = 1; s <= kSlaves; ++s) vis_CPairSetSlaveNodedv(pair, kMasterNodes + s, 1.0);
  int elem = 0, no = 0;
  vis_CPairSlaveNodeMaster(pair, kMasterNodes + 1, &elem, &no);  // builds the tree
  for (auto _ : state) {
    long found = 0;
    for (int s = 1; s <= kSlaves; ++s) {
      vis_CPairSlaveNodeMaster(pair, kMasterNodes + s, &elem, &no);
      // Summing the element numbers gives the loop a result that depends on each query.
      found += elem;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kSlaves);
  vis_CPairEnd(pair);
}
BENCHMARK(BM_SlaveNodeMasterTree)->Unit(benchmark::kMillisecond);

// Every face's box tested against every node, tolerance half a face.
void BM_BoxScan(benchmark::State& state)
{
  Patch& patch = Shared();
  std::vector<std::array<double, 3>> nodes(kSlaves);
  for (int s = 0; s < kSlaves; ++s) {
    const int id = kMasterNodes + s + 1;
    // Coordinates are fetched up front so that the timed loop holds only box comparisons.
    vis_GridFunCoordsdv(patch.gridfun, 1, &id, nodes[size_t(s)].data());
  }
  const double tol = 0.75;
  for (auto _ : state) {
    long hits = 0;
    // There is no early exit, so one iteration visits 40,000 x 40,000 = 1.6 billion pairs. An
    // interior node hits 9 boxes, its own cell and the eight around it.
    for (const auto& x : nodes)
      for (const auto& b : patch.boxes)
        hits += x[0] >= b[0] - tol && x[0] <= b[3] + tol && x[1] >= b[1] - tol &&
                x[1] <= b[4] + tol && x[2] >= b[2] - tol && x[2] <= b[5] + tol;
    benchmark::DoNotOptimize(hits);
  }
  // Items are slave nodes here and in the tree benchmark, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * kSlaves);
}
BENCHMARK(BM_BoxScan)->Unit(benchmark::kMillisecond);

}  // namespace
