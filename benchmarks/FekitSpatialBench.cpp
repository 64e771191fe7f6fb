// Spatial search of the kit on 1,000,000 random boxes and points: the
// alternating digital tree and the point locator against a brute-force scan
// (they must win by orders of magnitude) and against a plain grid of sorted
// cell indices built with std::sort. Build time and memory per entry are
// reported as counters.
#include "vis/vis_PntLoc.h"
#include "vsy/vsy_ADTree.h"
#include "vsy/vsy_Mem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Times searches over data that fixed seeds make identical from run to run. Points() supplies the
// random set, read either as points or as the low corners of cubes of side kBoxSize; MeshNodes()
// supplies a regular lattice. Queries are generated before the timed loop and cycled or passed as
// one batch, and hits are summed into a total that keeps the work alive. Searched structures are
// also prepared before that loop, except in the tree build benchmark, which times the build
// itself. The allocation hooks share g_bytes, so it must be reset before each measured build.
constexpr int kItems = 1000000;
constexpr double kBoxSize = 0.002;

using P3 = std::array<double, 3>;

const std::vector<P3>& Points()
{
  // Filled on the first call and shared afterwards, so the tree, grid and scan benchmarks all
  // search the same points.
  static const std::vector<P3> pts = [] {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<P3> p(kItems);
    for (auto& x : p) x = {u(rng), u(rng), u(rng)};
    return p;
  }();
  return pts;
}

std::vector<P3> Queries(int n)
{
  std::mt19937 rng(2);
  // The upper bound keeps a query's far corner, a + kBoxSize, inside the unit cube.
  std::uniform_real_distribution<double> u(0, 1 - kBoxSize);
  std::vector<P3> q(static_cast<size_t>(n));
  for (auto& x : q) x = {u(rng), u(rng), u(rng)};
  return q;
}

// Counts the bytes the kit allocates while a tree is built.
size_t g_bytes = 0;
void* CountingMalloc(size_t n)
{
  g_bytes += n;
  return std::malloc(n);
}
void* CountingRealloc(void* p, size_t n)
{
  // Adds the whole new size, not the growth, and nothing is subtracted on release: a block grown
  // from 100 to 200 bytes counts 300. The total is bytes requested, not peak use.
  g_bytes += n;
  return std::realloc(p, n);
}

// Ids are the point index plus one, and the caller owns the returned tree.
vsy_ADTree* BuildBoxTree()
{
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  vsy_ADTree* t = vsy_ADTreeBegin();
  vsy_ADTreeDef(t, 2, kItems, lo, hi);
  vsy_DataTableSetParamd(t, 1, 0.0);
  const auto& p = Points();
  for (int i = 0; i < kItems; ++i) {
    double b[3];
    // The clamp keeps the box within the bounds given to vsy_ADTreeDef: a low corner at 0.999
    // gives 1.0, not 1.001.
    for (int k = 0; k < 3; ++k) b[k] = std::min(p[size_t(i)][size_t(k)] + kBoxSize, 1.0);
    vsy_ADTreeInsertExtent(t, i + 1, p[size_t(i)].data(), b);
  }
  return t;
}

void BM_ADTreeBuildBoxes(benchmark::State& state)
{
  for (auto _ : state) {
    g_bytes = 0;
    vsy_MemSetFunc(CountingMalloc, CountingRealloc, nullptr);
    vsy_ADTree* t = BuildBoxTree();
    // Hooks are removed before the tree is ended, so g_bytes covers the build alone.
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    state.counters["bytes_per_box"] = double(g_bytes) / kItems;
    vsy_ADTreeEnd(t);
  }
  // Boxes per second, inverted, gives seconds per box: 2 s for 1,000,000 boxes yields 2e-6.
  state.counters["ns_per_box"] =
      benchmark::Counter(double(kItems) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ADTreeBuildBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Box queries of the size of the brute-force window against an ADTree of either kind.
void QueryTree(benchmark::State& state, vsy_ADTree* t)
{
  const auto q = Queries(10000);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    // The index wraps, so the loop may run for more iterations than there are queries.
    const P3& a = q[i++ % q.size()];
    const double b[3] = {a[0] + kBoxSize, a[1] + kBoxSize, a[2] + kBoxSize};
    vsy_ADTreeSearchExtent(t, a.data(), b);
    int n;
    // Reads the number of hits of the search just made, so it has to follow that call.
    vsy_ADTreeGetInteger(t, 1, &n);
    found += size_t(n);
  }
  benchmark::DoNotOptimize(found);
}

void BM_ADTreeQueryBoxes(benchmark::State& state)
{
  // The static tree is built once, before timing starts, and reused when the library calls this
  // function again to settle the iteration count.
  static vsy_ADTree* t = BuildBoxTree();
  QueryTree(state, t);
}
BENCHMARK(BM_ADTreeQueryBoxes);

void BM_BruteForceQueryBoxes(benchmark::State& state)
{
  const auto& p = Points();
  const auto q = Queries(100);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const P3& a = q[i++ % q.size()];
    for (const P3& x : p) {
      // Two intervals overlap when each starts no later than the other ends. With a = 0.5 and x =
      // 0.4985, 0.4985 <= 0.502 and 0.5005 >= 0.5, a hit. The unclamped upper corner changes
      // nothing, as a stays below 1 - kBoxSize.
      bool hit = true;
      for (int k = 0; k < 3; ++k)
        hit = hit && x[size_t(k)] <= a[size_t(k)] + kBoxSize &&
              x[size_t(k)] + kBoxSize >= a[size_t(k)];
      found += hit;
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_BruteForceQueryBoxes)->Unit(benchmark::kMicrosecond);

// The grid: points sorted by the index of their cell; a query visits the
// cells its box touches with binary searches.
struct Grid {
  int n;
  std::vector<std::pair<int, int>> cells;  // (cell index, point)
  // x = 1.0 would give cell n, one past the last, so it is put into cell n - 1.
  int Cell(double x) const { return std::min(int(x * n), n - 1); }
};

const Grid& SortedGrid()
{
  static const Grid g = [] {
    // 100 cells per axis make 1,000,000 cells, about one point each. A cell is 0.01 wide against a
    // query of 0.002, so a query touches at most two cells per axis.
    Grid grid{100, {}};
    const auto& p = Points();
    grid.cells.resize(p.size());
    for (size_t i = 0; i < p.size(); ++i)
      grid.cells[i] = {
          (grid.Cell(p[i][0]) * grid.n + grid.Cell(p[i][1])) * grid.n + grid.Cell(p[i][2]), int(i)};
    // Sorting puts the points of a cell next to each other, which the binary search in the query
    // relies on.
    std::sort(grid.cells.begin(), grid.cells.end());
    return grid;
  }();
  return g;
}

void BM_SortedGridQueryPoints(benchmark::State& state)
{
  const Grid& g = SortedGrid();
  const auto& p = Points();
  const auto q = Queries(10000);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const P3& a = q[i++ % q.size()];
    for (int cx = g.Cell(a[0]); cx <= g.Cell(a[0] + kBoxSize); ++cx)
      for (int cy = g.Cell(a[1]); cy <= g.Cell(a[1] + kBoxSize); ++cy)
        for (int cz = g.Cell(a[2]); cz <= g.Cell(a[2] + kBoxSize); ++cz) {
          // Must be the same formula as in SortedGrid: cells 1, 2, 3 give (1 * 100 + 2) * 100 + 3
          // = 10203.
          const int c = (cx * g.n + cy) * g.n + cz;
          // The comparison looks at the cell index only, so the 0 in the key is ignored and the
          // range holds every point of the cell.
          auto r =
              std::equal_range(g.cells.begin(), g.cells.end(), std::make_pair(c, 0),
                               [](const auto& l, const auto& rr) { return l.first < rr.first; });
          for (auto it = r.first; it != r.second; ++it) {
            const P3& x = p[size_t(it->second)];
            // A cell is wider than the query, so each candidate still needs the exact test.
            bool in = true;
            for (int k = 0; k < 3; ++k)
              in = in && x[size_t(k)] >= a[size_t(k)] && x[size_t(k)] <= a[size_t(k)] + kBoxSize;
            found += in;
          }
        }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SortedGridQueryPoints);

vsy_ADTree* BuildPointTree()
{
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  vsy_ADTree* t = vsy_ADTreeBegin();
  vsy_ADTreeDef(t, 1, kItems, lo, hi);
  vsy_DataTableSetParamd(t, 1, 0.0);
  const auto& p = Points();
  for (int i = 0; i < kItems; ++i) vsy_ADTreeInsertPoint(t, i + 1, p[size_t(i)].data());
  return t;
}

void BM_ADTreeQueryPoints(benchmark::State& state)
{
  static vsy_ADTree* t = BuildPointTree();
  QueryTree(state, t);
}
BENCHMARK(BM_ADTreeQueryPoints);

// Callback giving the locator coordinates for a list of ids; ids start at 1, hence the - 1, and
// values are narrowed to float.
void Coords(void*, int n, int* ids, float (*x)[3])
{
  const auto& p = Points();
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) x[i][k] = float(p[size_t(ids[i] - 1)][size_t(k)]);
}
// obj is the counter's address passed to vis_PntLocSetIdFunc; a nonzero match adds one to it.
void Sink(void* obj, int, int match)
{
  *static_cast<size_t*>(obj) += match != 0;
}

void BM_PntLocBuildAndQuery(benchmark::State& state)
{
  size_t found = 0;
  vis_PntLoc* loc = vis_PntLocBegin();
  // Only the bytes requested during vis_PntLocSetCoordFunc are counted; the searches run after the
  // hooks are gone.
  g_bytes = 0;
  vsy_MemSetFunc(CountingMalloc, CountingRealloc, nullptr);
  vis_PntLocSetCoordFunc(loc, kItems, Coords, &found);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  vis_PntLocSetIdFunc(loc, Sink, &found);
  std::vector<std::array<float, 3>> q;
  for (const P3& a : Queries(1000)) q.push_back({float(a[0]), float(a[1]), float(a[2])});
  for (auto _ : state)
    vis_PntLocSearchId(loc, 1, int(q.size()), reinterpret_cast<const float(*)[3]>(q.data()));
  state.counters["bytes_per_point"] = double(g_bytes) / kItems;
  state.counters["queries"] = benchmark::Counter(double(q.size()) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(found);
  vis_PntLocEnd(loc);
}
BENCHMARK(BM_PntLocBuildAndQuery)->Unit(benchmark::kMillisecond);

// The locator's use: merging the nodes of a mesh. 1,000,000 nodes of a 100 x 100 x 100 grid
// with unit spacing, the default tolerance, queries at nodes displaced by less than it. The
// brute force tests every node against one query with the same box test.
constexpr int kSide = 100;

// k varies fastest, so node (i, j, k) has id 1 + (i * 100 + j) * 100 + k; (1, 2, 3) is 10204.
const std::vector<std::array<float, 3>>& MeshNodes()
{
  static const std::vector<std::array<float, 3>> nodes = [] {
    std::vector<std::array<float, 3>> v;
    v.reserve(size_t(kSide) * kSide * kSide);
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j)
        for (int k = 0; k < kSide; ++k) v.push_back({float(i), float(j), float(k)});
    return v;
  }();
  return nodes;
}

std::vector<std::array<float, 3>> NodeQueries(int n)
{
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(0, kSide * kSide * kSide - 1);
  // At most 0.0004 per axis is about 0.0007 in distance, under the 0.001 used by the brute force
  // and far below the unit spacing, so only the picked node is near.
  std::uniform_real_distribution<float> jitter(-0.0004f, 0.0004f);
  std::vector<std::array<float, 3>> q(static_cast<size_t>(n));
  for (auto& x : q) {
    const auto& a = MeshNodes()[size_t(pick(rng))];
    x = {a[0] + jitter(rng), a[1] + jitter(rng), a[2] + jitter(rng)};
  }
  return q;
}

void MeshCoords(void*, int n, int* ids, float (*x)[3])
{
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) x[i][k] = MeshNodes()[size_t(ids[i] - 1)][size_t(k)];
}

void BM_PntLocMeshNodes(benchmark::State& state)
{
  size_t found = 0;
  vis_PntLoc* loc = vis_PntLocBegin();
  vis_PntLocSetCoordFunc(loc, int(MeshNodes().size()), MeshCoords, &found);
  vis_PntLocSetIdFunc(loc, Sink, &found);
  const auto q = NodeQueries(1000);
  for (auto _ : state)
    vis_PntLocSearchId(loc, 2, int(q.size()), reinterpret_cast<const float(*)[3]>(q.data()));
  state.counters["queries"] = benchmark::Counter(double(q.size()) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  // Sink adds up over all iterations and each query should match exactly one node: 1000 queries in
  // 5 iterations must give 5000.
  if (found != q.size() * state.iterations()) state.SkipWithError("a node was not found");
  vis_PntLocEnd(loc);
}
BENCHMARK(BM_PntLocMeshNodes)->Unit(benchmark::kMillisecond);

void BM_BruteForceMeshNodes(benchmark::State& state)
{
  const auto& nodes = MeshNodes();
  const auto q = NodeQueries(1000);
  const float tol = 0.001f;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto& a = q[i++ % q.size()];
    for (const auto& x : nodes)
      found += std::abs(x[0] - a[0]) <= tol && std::abs(x[1] - a[1]) <= tol &&
               std::abs(x[2] - a[2]) <= tol;
  }
  // One iteration is one query here, while the locator handles a whole batch per iteration; both
  // counters therefore give queries per second.
  state.counters["queries"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_BruteForceMeshNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
