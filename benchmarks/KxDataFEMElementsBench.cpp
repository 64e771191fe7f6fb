// Element neighbours and the outer surface of 1,000,000 hexahedra (a 100^3 block):
// ComputeNeighbourInformation + CreateIFS(outerOnly) with TBB off and on, against two
// baselines measured in the same run, both collecting the unmatched faces afterwards: one
// matches faces through a std::unordered_map keyed by each face's sorted nodes, the other
// sorts (face key, face) records with TBB's parallel sort and matches equal neighbours.
// time_vs_baseline (the map) and time_vs_sort below 1 mean faster than that baseline.
// Memory: the bytes per hexahedron the block keeps (neighbours and face starts), the
// scratch its matching takes at most (bucket order and cursors), and the growth of the
// peak resident size during the first run.
#include "KxDataFEMElements.h"

#include <benchmark/benchmark.h>
#include <tbb/parallel_sort.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_map>
#include <vector>

#include "KxAPISwitches.h"
#include "KxElementType.h"
#include "KxPartIFS.h"

namespace {

const int kSide = 100;  // kSide^3 hexahedra

KxDataFEMElements* MakeBlock()
{
  const int p = kSide + 1;
  auto id = [p](int i, int j, int k) { return i + p * (j + p * k); };
  KxDataFEMElements* b = new KxDataFEMElements;
  KxRefCountClass::AddRef(b);
  const int n = kSide * kSide * kSide;
  b->Allocate(n, 8 * n, false, false, false, 0, false);
  b->SetCommonElementType(9);
  int e = 0;
  for (int k = 0; k < kSide; k++)
    for (int j = 0; j < kSide; j++)
      for (int i = 0; i < kSide; i++, e++) {
        const int nodes[8] = {
            id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
            id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        b->SetElementStart(e, 8 * e);
        b->SetElementNodes(e, nodes);
      }
  return b;
}

KxDataFEMElements& Block()
{
  static KxDataFEMElements* block = MakeBlock();
  return *block;
}

long PeakKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The library path: neighbours from scratch, then the outer surface.
double RunLibrary(bool tbb, int* polygons)
{
  KxDataFEMElements& b = Block();
  const bool old = KxAPIGetUseTBB();
  KxAPISetUseTBB(tbb);
  b.DeleteNeighbourInformation();
  KxPartIFS* ifs = new KxPartIFS;
  KxRefCountClass::AddRef(ifs);
  auto t0 = std::chrono::steady_clock::now();
  b.ComputeNeighbourInformation();
  b.CreateIFS(ifs, nullptr, 0, 0, nullptr, true, false);
  const double s = Seconds(t0);
  *polygons = ifs->GetNumPolygons();
  KxRefCountClass::Release(ifs);
  KxAPISetUseTBB(old);
  return s;
}

struct FaceKeyHash {
  size_t operator()(const std::array<int, 4>& k) const
  {
    size_t h = 1469598103934665603ull;
    for (int v : k) h = (h ^ size_t(unsigned(v))) * 1099511628211ull;
    return h;
  }
};

// The baselines' outer surface: the unmatched faces' nodes collected as quadrilaterals,
// with the element of each. Returns their number.
int CollectOuterFaces(const KxDataFEMElements& b, const std::vector<int>& neighbours)
{
  const KxElementTypeInfo& hex = KxElementTypeTable[9];
  std::vector<int> connects;
  std::vector<int> polygonElements;
  for (int e = 0; e < b.GetNumElements(); e++) {
    const int* nodes = b.GetElementNodes(e);
    for (int f = 0; f < 6; f++) {
      if (neighbours[size_t(e) * 6 + f] >= 0) continue;
      for (int k = 0; k < 4; k++) connects.push_back(nodes[hex.surfaces[f].nodes[k]]);
      polygonElements.push_back(e);
    }
  }
  return int(polygonElements.size());
}

// The baseline: the same neighbours through a std::unordered_map of sorted face nodes, then
// the unmatched faces' nodes collected as quadrilaterals.
double RunBaseline(int* polygons)
{
  const KxDataFEMElements& b = Block();
  auto t0 = std::chrono::steady_clock::now();
  const int n = b.GetNumElements();
  const KxElementTypeInfo& hex = KxElementTypeTable[9];
  std::vector<int> neighbours(size_t(n) * 6, -1);
  std::unordered_map<std::array<int, 4>, int, FaceKeyHash> open;
  open.reserve(size_t(n) * 3);
  for (int e = 0; e < n; e++) {
    const int* nodes = b.GetElementNodes(e);
    for (int f = 0; f < 6; f++) {
      std::array<int, 4> key;
      for (int k = 0; k < 4; k++) key[size_t(k)] = nodes[hex.surfaces[f].nodes[k]];
      std::sort(key.begin(), key.end());
      auto [it, inserted] = open.try_emplace(key, e * 6 + f);
      if (inserted) continue;
      const int other = it->second;
      neighbours[size_t(e) * 6 + f] = other / 6;
      neighbours[size_t(other)] = e;
    }
  }
  *polygons = CollectOuterFaces(b, neighbours);
  return Seconds(t0);
}

// The other baseline: every face as (sorted nodes, face number), sorted in parallel, equal
// neighbours in the order matched, then the unmatched faces collected as above.
double RunSortBaseline(int* polygons)
{
  const KxDataFEMElements& b = Block();
  auto t0 = std::chrono::steady_clock::now();
  const int n = b.GetNumElements();
  const KxElementTypeInfo& hex = KxElementTypeTable[9];
  struct Face {
    std::array<int, 4> key;
    int face;
  };
  std::vector<Face> faces(size_t(n) * 6);
  for (int e = 0; e < n; e++) {
    const int* nodes = b.GetElementNodes(e);
    for (int f = 0; f < 6; f++) {
      Face& face = faces[size_t(e) * 6 + size_t(f)];
      for (int k = 0; k < 4; k++) face.key[size_t(k)] = nodes[hex.surfaces[f].nodes[k]];
      std::sort(face.key.begin(), face.key.end());
      face.face = e * 6 + f;
    }
  }
  tbb::parallel_sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) {
    return x.key != y.key ? x.key < y.key : x.face < y.face;
  });
  std::vector<int> neighbours(size_t(n) * 6, -1);
  for (size_t i = 0; i + 1 < faces.size(); i++) {
    if (faces[i].key != faces[i + 1].key) continue;
    neighbours[size_t(faces[i].face)] = faces[i + 1].face / 6;
    neighbours[size_t(faces[i + 1].face)] = faces[i].face / 6;
    i++;
  }
  *polygons = CollectOuterFaces(b, neighbours);
  return Seconds(t0);
}

// Once per run, before the timed runs: the baseline (best of two) and the peak growth of
// a first library run.
struct Reference {
  double baselineSeconds;
  double sortSeconds;
  double peakBytesPerHex;
  int polygons;
  Reference()
  {
    Block();
    const long before = PeakKilobytes();
    RunLibrary(false, &polygons);
    peakBytesPerHex = double(PeakKilobytes() - before) * 1024 / double(Block().GetNumElements());
    int p;
    baselineSeconds = std::min(RunBaseline(&p), RunBaseline(&p));
    sortSeconds = std::min(RunSortBaseline(&p), RunSortBaseline(&p));
  }
  static const Reference& Get()
  {
    static const Reference r;
    return r;
  }
};

void BM_NeighboursAndOuterSurface(benchmark::State& state)
{
  const bool tbb = state.range(0) != 0;
  const Reference& ref = Reference::Get();
  double seconds = 0;
  int polygons = 0;
  for (auto _ : state) seconds += RunLibrary(tbb, &polygons);
  const KxDataFEMElements& b = Block();
  const double hexes = double(b.GetNumElements());
  const double faces = double(b.GetNeighbours()->GetCapacity());
  state.counters["time_vs_baseline"] = seconds / double(state.iterations()) / ref.baselineSeconds;
  state.counters["baseline_ms"] = ref.baselineSeconds * 1000;
  state.counters["time_vs_sort"] = seconds / double(state.iterations()) / ref.sortSeconds;
  state.counters["sort_ms"] = ref.sortSeconds * 1000;
  state.counters["kept_bytes_per_hex"] =
      double(b.GetNeighbours()->GetCapacity() + b.GetFaceStarts()->GetCapacity()) * sizeof(int) /
      hexes;
  // The bucket order (one entry per face) and one cursor per node.
  const double nodes = double((kSide + 1) * (kSide + 1) * (kSide + 1));
  state.counters["scratch_bytes_per_hex"] = (faces + nodes) * sizeof(int) / hexes;
  state.counters["first_run_peak_bytes_per_hex"] = ref.peakBytesPerHex;
  state.counters["polygons"] = polygons;
  if (polygons != ref.polygons || polygons != 6 * kSide * kSide)
    state.SkipWithError("outer surface differs");
  state.SetLabel(tbb ? "TBB" : "sequential");
}
BENCHMARK(BM_NeighboursAndOuterSurface)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_Baseline(benchmark::State& state)
{
  int polygons = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RunBaseline(&polygons));
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_SortBaseline(benchmark::State& state)
{
  int polygons = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RunSortBaseline(&polygons));
  state.counters["polygons"] = polygons;
  if (polygons != 6 * kSide * kSide) state.SkipWithError("outer surface differs");
}
BENCHMARK(BM_SortBaseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
