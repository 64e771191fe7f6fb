// The element search tree of a FEM part of 1,000,000 hexahedra: the build with TBB off
// and on (ratio to the sequential build in the same run), FindElement against a scan of
// every element (ratio to the scan in the same run), the tree size per element with
// leaf groups (one-part tree) and without (multi-part tree), and the peak memory growth
// per element of the first build.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "KxAABBFEMTrees.h"
#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxNodes.h"

namespace {

// Times and sizes search trees over one shared hexahedral mesh. Part builds the mesh and the probe
// points on first use and hands them to all three benchmarks. Baseline runs the first sequential
// builds through BuildSeconds and keeps the reference time and memory growth that BM_PartTreeBuild
// reports against. The other two benchmarks build their own trees, and BM_FindElement measures its
// scan reference itself before its timed loop.
const int kSide = 100;  // kSide^3 hexahedra

// A structured block with jittered inner nodes, so that element boxes overlap.
struct Part {
  KxRefPtr<KxDataFEMPart> part;
  std::vector<KxVector> probes;
  Part()
  {
    const int p = kSide + 1;
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(p * p * p);
    KxVectorArray& xyz = *nodes->GetCoordinates();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    for (int k = 0; k < p; k++)
      for (int j = 0; j < p; j++)
        for (int i = 0; i < p; i++) {
          // Nodes on the outer faces stay on the grid, so the block fills the cube from 0 to 100
          // exactly and the probes drawn below fall within it. A shift of at most 0.2 keeps
          // neighbouring nodes at least 0.6 apart along their axis.
          const bool inner = i > 0 && j > 0 && k > 0 && i < kSide && j < kSide && k < kSide;
          xyz[i + p * (j + p * k)] =
              inner
                  ? KxVector(float(i) + jitter(rng), float(j) + jitter(rng), float(k) + jitter(rng))
                  : KxVector(float(i), float(j), float(k));
        }
    KxRefPtr<KxDataFEMElements> block(new KxDataFEMElements);
    const int n = kSide * kSide * kSide;
    block->Allocate(n, 8 * n, false, false, false, 0, false);
    block->SetCommonElementType(9);
    auto id = [&](int i, int j, int k) { return i + p * (j + p * k); };
    for (int e = 0; e < n; e++) {
      // Splits the element number with i running fastest: e = 12345 gives i = 45, j = 23, k = 1.
      const int i = e % kSide, j = (e / kSide) % kSide, k = e / (kSide * kSide);
      // Goes round the lower face, then round the upper one in the same sense. Element 0 gets
      // nodes 0, 1, 102, 101, 10201, 10202, 10303, 10302.
      const int c[8] = {
          id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
          id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
      // Each element owns eight consecutive entries, which is why 8 * n were allocated; element 2
      // starts at 16.
      block->SetElementStart(e, 8 * e);
      block->SetElementNodes(e, c);
    }
    part = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
    part->SetNodes(nodes.get());
    part->SetElements(block.get());
    std::uniform_real_distribution<float> coord(0, float(kSide));
    for (int q = 0; q < 10000; q++) probes.emplace_back(coord(rng), coord(rng), coord(rng));
  }
  static const Part& Get()
  {
    // Built once, on the first call. That call is slow, so callers make it before they start a
    // clock.
    static const Part instance;
    return instance;
  }
};

long PeakKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double BuildSeconds(bool tbb)
{
  // The switch outlives this call, so the old setting is put back before returning.
  const bool old = KxAPIGetUseTBB();
  KxAPISetUseTBB(tbb);
  KxAABBFEMPartElementsTree tree;
  tree.SetFEMPart(Part::Get().part.get());
  // The clock starts after the mesh exists and the part is set, so only BuildTree is measured. The
  // tree's destruction also falls outside.
  auto t0 = std::chrono::steady_clock::now();
  tree.BuildTree();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  KxAPISetUseTBB(old);
  return seconds;
}

struct Baseline {
  double sequentialSeconds;
  double peakBytesPerElement;
  Baseline()
  {
    // Asking for the element count first forces the mesh to be built, which keeps its memory out
    // of the growth measured next.
    const double n = double(Part::Get().part->GetNumElements());
    const long before = PeakKilobytes();
    // The peak never falls during a process, so only a first build can show its full growth. Its
    // time is dropped, as it also pays for fresh memory.
    BuildSeconds(false);
    // Linux gives ru_maxrss in kilobytes, hence the factor 1024.
    peakBytesPerElement = double(PeakKilobytes() - before) * 1024 / n;
    sequentialSeconds = std::min(BuildSeconds(false), BuildSeconds(false));
  }
  static const Baseline& Get()
  {
    static const Baseline baseline;
    return baseline;
  }
};

void BM_PartTreeBuild(benchmark::State& state)
{
  const bool tbb = state.range(0) != 0;
  // Fetched before the loop, so that the reference builds do not count as benchmark time.
  const Baseline& baseline = Baseline::Get();
  double seconds = 0;
  for (auto _ : state) seconds += BuildSeconds(tbb);
  // Reference time over mean build time, so above 1 means faster: 0.8 s against three builds
  // totalling 0.6 s gives 4.
  state.counters["x_vs_sequential"] =
      baseline.sequentialSeconds / (seconds / double(state.iterations()));
  state.counters["build_peak_bytes_per_element"] = baseline.peakBytesPerElement;
  state.SetLabel(tbb ? "TBB" : "sequential");
}
// Argument 0 repeats the sequential build as a control whose ratio should come out near 1.
BENCHMARK(BM_PartTreeBuild)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Tree bytes per element: the one-part tree groups its leaves, the multi-part one not.
void BM_TreeSize(benchmark::State& state)
{
  const Part& p = Part::Get();
  const double n = double(p.part->GetNumElements());
  double withGroups = 0, without = 0;
  for (auto _ : state) {
    KxAABBFEMPartElementsTree grouped;
    grouped.SetFEMPart(p.part.get());
    grouped.BuildTree();
    KxAABBFEMElementsTree plain;
    plain.AddFEMPart(p.part.get());
    plain.BuildTree();
    withGroups = grouped.GetTreeSize() / n;
    without = plain.GetTreeSize() / n;
  }
  state.counters["bytes_per_element_groups"] = withGroups;
  state.counters["bytes_per_element_no_groups"] = without;
  state.counters["groups_share"] = without > 0 ? withGroups / without : 0;
}
BENCHMARK(BM_TreeSize)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FindElement(benchmark::State& state)
{
  const Part& p = Part::Get();
  KxAABBFEMPartElementsTree tree;
  tree.SetFEMPart(p.part.get());
  tree.BuildTree();
  const KxDataFEMElements& elements = *p.part->GetElements();
  const KxNodes& nodes = *p.part->GetNodes();

  // The scan over every element, for a few points.
  const int scanned = 5;
  // The scan stops at the first element holding the point, so its cost depends on where the point
  // lies in the element order. Five points keep it short, as each may test up to 1,000,000
  // elements.
  auto t0 = std::chrono::steady_clock::now();
  int hits = 0;
  for (int q = 0; q < scanned; q++)
    for (int e = 0; e < elements.GetNumElements(); e++)
      if (elements.IsPointInElement(e, p.probes[size_t(q)], nodes, nullptr)) {
        hits++;
        break;
      }
  benchmark::DoNotOptimize(hits);
  const double scanPerPoint =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / scanned;

  size_t points = 0;
  auto q0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const KxVector& probe : p.probes) {
      int element = -1;
      // Keeps the compiler from dropping a search whose result is otherwise unused.
      benchmark::DoNotOptimize(tree.FindElement(probe, &element));
    }
    points += p.probes.size();
  }
  const double treePerPoint =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - q0).count() / double(points);
  // Both times are per point, so the different point counts cancel out: 10 ms by scan against 2 us
  // by tree gives 5000.
  state.counters["x_vs_scan"] = scanPerPoint / treePerPoint;
  state.SetItemsProcessed(int64_t(points));
}
BENCHMARK(BM_FindElement)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
