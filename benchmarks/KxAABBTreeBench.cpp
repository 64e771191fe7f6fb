// The bounding-box tree over 1,000,000 hexahedral cells: the build with TBB off and on
// (ratio to the sequential build measured in the same run), the point query against a
// scan of every cell (ratio to the scan, measured in the same run), and the tree size
// per cell with and without leaf groups.
#include "KxOBBTree.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "KxAPISwitches.h"
#include "KxBoundingBox.h"

namespace {

const int kSide = 100;  // kSide^3 cells

struct Grid {
  std::vector<KxAABB> cells;
  std::vector<KxVector> probes;
  Grid()
  {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    cells.reserve(size_t(kSide) * kSide * kSide);
    for (int k = 0; k < kSide; k++)
      for (int j = 0; j < kSide; j++)
        for (int i = 0; i < kSide; i++) {
          KxAABB box;
          box.Set(KxBoundingBox(float(i) + jitter(rng), float(j) + jitter(rng),
                                float(k) + jitter(rng), float(i + 1) + jitter(rng),
                                float(j + 1) + jitter(rng), float(k + 1) + jitter(rng)));
          cells.push_back(box);
        }
    std::uniform_real_distribution<float> coord(0, float(kSide));
    for (int n = 0; n < 10000; n++) probes.emplace_back(coord(rng), coord(rng), coord(rng));
  }
  static const Grid& Get()
  {
    static const Grid grid;
    return grid;
  }
};

class CellTree : public KxAABBTree {
 protected:
  bool CreateLeaves() override
  {
    const std::vector<KxAABB>& cells = Grid::Get().cells;
    const int n = int(cells.size());
    m_ppLeaves = new KxAABBTreeNodeLeaf*[size_t(n)];
    for (int i = 0; i < n; i++) {
      m_ppLeaves[i] = new KxAABBTreeNodeLeaf;
      m_ppLeaves[i]->m_iIndex = i;
      m_ppLeaves[i]->m_box = cells[size_t(i)];
    }
    m_iNumLeaves = n;
    return true;
  }
};

long PeakKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double BuildSeconds(bool tbb, bool groups)
{
  const bool old = KxAPIGetUseTBB();
  KxAPISetUseTBB(tbb);
  CellTree tree;
  tree.SetUseLeafGroups(groups);
  auto t0 = std::chrono::steady_clock::now();
  tree.BuildTree();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  KxAPISetUseTBB(old);
  return seconds;
}

// Measured once per run, before the timed builds: the sequential build time with and
// without groups (the better of two, after a first build that also sets the peak) and
// the growth of the peak memory over the grid during that first build.
struct Baseline {
  double sequentialSeconds[2];
  double peakBytesPerCell;
  Baseline()
  {
    const double cells = double(Grid::Get().cells.size());
    const long before = PeakKilobytes();
    BuildSeconds(false, false);
    peakBytesPerCell = double(PeakKilobytes() - before) * 1024 / cells;
    for (int groups = 0; groups < 2; groups++)
      sequentialSeconds[groups] =
          std::min(BuildSeconds(false, groups != 0), BuildSeconds(false, groups != 0));
  }
  static const Baseline& Get()
  {
    static const Baseline baseline;
    return baseline;
  }
};

void BM_Build(benchmark::State& state)
{
  const bool tbb = state.range(0) != 0;
  const bool groups = state.range(1) != 0;
  const Baseline& baseline = Baseline::Get();
  const bool old = KxAPIGetUseTBB();
  KxAPISetUseTBB(tbb);
  double seconds = 0;
  int treeSize = 0;
  for (auto _ : state) {
    CellTree tree;
    tree.SetUseLeafGroups(groups);
    auto t0 = std::chrono::steady_clock::now();
    tree.BuildTree();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    treeSize = tree.GetTreeSize();
  }
  KxAPISetUseTBB(old);
  const double cells = double(Grid::Get().cells.size());
  state.counters["x_vs_sequential"] =
      baseline.sequentialSeconds[groups ? 1 : 0] / (seconds / double(state.iterations()));
  state.counters["tree_bytes_per_cell"] = double(treeSize) / cells;
  state.counters["build_peak_bytes_per_cell"] = baseline.peakBytesPerCell;
  state.SetLabel(std::string(tbb ? "TBB" : "sequential") + (groups ? ", groups" : ""));
}
BENCHMARK(BM_Build)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Per point: the cells whose boxes hold it, through the tree and by scanning every cell.
void BM_FindLeaves(benchmark::State& state)
{
  const Grid& grid = Grid::Get();
  const bool groups = state.range(0) != 0;
  CellTree tree;
  tree.SetUseLeafGroups(groups);
  tree.BuildTree();

  // The scan baseline over a few points (it reads every cell per point).
  const int scanned = 20;
  auto t0 = std::chrono::steady_clock::now();
  size_t scanHits = 0;
  for (int n = 0; n < scanned; n++)
    for (const KxAABB& cell : grid.cells) scanHits += cell.Contains(grid.probes[size_t(n)]);
  benchmark::DoNotOptimize(scanHits);
  const double scanPerPoint =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / scanned;

  size_t points = 0;
  auto q0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    KxAABBTreeNodeArray found;
    for (const KxVector& p : grid.probes) {
      found.SetSize(0);
      tree.FindLeaves(p, found);
      benchmark::DoNotOptimize(found.GetSize());
    }
    points += grid.probes.size();
  }
  const double treePerPoint =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - q0).count() / double(points);
  state.counters["x_vs_scan"] = scanPerPoint / treePerPoint;
  state.SetItemsProcessed(int64_t(points));
  state.SetLabel(groups ? "groups" : "no groups");
}
BENCHMARK(BM_FindLeaves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
