// GetGeometry of the FEM data interface for one reader group of 1,000,000 hexahedra (a
// 100^3 block) whose connectivity holds node IDs, against a baseline measured in the same
// run: std::sort of the node IDs, std::lower_bound per connectivity entry, and one
// compaction pass that numbers the used nodes and gathers their coordinates and IDs.
// The reader hands over copies of prepared arrays, so the interface's time includes one
// copy of the group; time_vs_baseline below 1 means faster than the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMPart.h"
#include "KxDatabaseMetaData.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"

namespace {

const int kSide = 100;
const int kPoints = kSide + 1;
// 101 points along each side give 1,030,301 nodes, each of them used by at least one hexahedron.
const int kNodes = kPoints * kPoints * kPoints;
const int kElements = kSide * kSide * kSide;

// Node IDs in a scrambled order, so that neither side finds them sorted.
struct Grid {
  std::vector<int> ids;
  std::vector<float> xyz;
  std::vector<int> connectivity;
  Grid()
  {
    ids.resize(kNodes);
    xyz.resize(3 * size_t(kNodes));
    for (int n = 0; n < kNodes; n++) {
      // The factor shares no divisor with kNodes, so the remainders are a permutation and no ID
      // repeats; scaling by 3 leaves gaps between IDs. Node 1 gets 7919 * 3 + 11 = 23768. The
      // product passes the int range for high n, hence long long.
      ids[size_t(n)] = int((long long)n * 7919 % kNodes) * 3 + 11;
      xyz[3 * size_t(n)] = float(n % kPoints);
      xyz[3 * size_t(n) + 1] = float(n / kPoints % kPoints);
      xyz[3 * size_t(n) + 2] = float(n / (kPoints * kPoints));
    }
    // Inverse of the coordinate formulas above: at(1, 1, 1) is 10303, whose coordinates are (1, 1,
    // 1).
    auto at = [](int i, int j, int k) { return i + kPoints * (j + kPoints * k); };
    connectivity.reserve(8 * size_t(kElements));
    for (int k = 0; k < kSide; k++)
      for (int j = 0; j < kSide; j++)
        for (int i = 0; i < kSide; i++)
          for (int c :
               {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
                at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)})
            connectivity.push_back(ids[size_t(c)]);
  }
};

const Grid& TheGrid()
{
  static const Grid grid;
  return grid;
}

// Holds no state of its own: whatever spec is asked for, GetGeometry fills new groups from the
// shared grid.
class BlockReader : public KxFEMReader {
 public:
  KxFEMReader* CreateInstance() override { return new BlockReader; }
  bool GetReaderInfo(KxFEMReaderInfo&) override { return true; }
  bool Init(const KxStringArray&, KxProgress*) override { return true; }
  bool Close() override { return true; }
  bool GetMetaData(KxFRMetaData& md, KxProgress*) override
  {
    KxFRGeometry* geometry = new KxFRGeometry;
    geometry->m_iID = 1;
    KxFRGeometryGroup* group = new KxFRGeometryGroup;
    group->m_iID = 1;
    geometry->m_apGroups.Add(group);
    md.m_apGeometries.Add(geometry);
    return true;
  }
  bool GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData& data, KxProgress*) override
  {
    const Grid& grid = TheGrid();
    KxFRNodeGroup* nodes = new KxFRNodeGroup;
    nodes->Allocate(kNodes, true);
    // The accessors return const pointers, so the casts are what let the reader fill the buffers
    // directly; Allocate has to come first.
    std::memcpy(const_cast<int*>(nodes->GetIDs()), grid.ids.data(), sizeof(int) * size_t(kNodes));
    std::memcpy(const_cast<float*>(nodes->GetCoordinates()), grid.xyz.data(),
                sizeof(float) * 3 * size_t(kNodes));
    data.AddNodeGroup(nodes);
    KxFRElementGroup* elements = new KxFRElementGroup;
    elements->Allocate(kElements, 8 * kElements, 0, false, false);
    elements->m_iUniformType = 9;
    elements->m_bNodeIDs = true;
    // Refers to the single node group added above, whose IDs the connectivity uses.
    elements->m_iNodeGroupIndex = 0;
    int* starts = const_cast<int*>(elements->GetStartIndices());
    for (int e = 0; e < kElements; e++) starts[e] = 8 * e;
    std::memcpy(const_cast<int*>(elements->GetConnectivity()), grid.connectivity.data(),
                sizeof(int) * 8 * size_t(kElements));
    data.AddElementGroup(elements);
    return true;
  }
};

double RunBaseline()
{
  // Fetched before the clock starts, so building the grid on first use is not timed.
  const Grid& grid = TheGrid();
  const auto start = std::chrono::steady_clock::now();
  std::vector<int> sorted(grid.ids);
  std::vector<int> order(sorted.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = int(i);
  // Sorts node indices by their ID: order[i] becomes the index of the node with the i-th smallest
  // ID.
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return grid.ids[size_t(a)] < grid.ids[size_t(b)]; });
  for (size_t i = 0; i < order.size(); i++) sorted[i] = grid.ids[size_t(order[i])];
  std::vector<int> entries(grid.connectivity.size());
  // Turns each ID into a node index: 23768 is found at position 7919, and order[7919] is 1. The
  // lookup needs no test for a match because every entry was copied from grid.ids.
  for (size_t k = 0; k < entries.size(); k++)
    entries[k] = order[size_t(std::lower_bound(sorted.begin(), sorted.end(), grid.connectivity[k]) -
                              sorted.begin())];
  // -1 marks a node not met yet; otherwise the entry is its new number.
  std::vector<int> marks(size_t(kNodes), -1);
  std::vector<float> xyz;
  std::vector<int> ids;
  xyz.reserve(3 * size_t(kNodes));
  ids.reserve(size_t(kNodes));
  // Numbers nodes by first appearance and rewrites the entries in place. The first hexahedron's
  // nodes 0, 1, 102, 101 become 0, 1, 2, 3; the second reuses 1 for its first corner.
  for (int& node : entries) {
    if (marks[size_t(node)] < 0) {
      marks[size_t(node)] = int(ids.size());
      ids.push_back(grid.ids[size_t(node)]);
      xyz.insert(xyz.end(), &grid.xyz[3 * size_t(node)], &grid.xyz[3 * size_t(node)] + 3);
    }
    node = marks[size_t(node)];
  }
  // Keeps the compiler from discarding work whose results are otherwise unread.
  benchmark::DoNotOptimize(entries.data());
  benchmark::DoNotOptimize(xyz.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GetGeometry(benchmark::State& state)
{
  TheGrid();
  // The faster of two runs, so that a slow first pass does not flatter the interface.
  const double baseline = std::min(RunBaseline(), RunBaseline());
  KxDataFEMInterface fem(new BlockReader, 1001, nullptr);
  KxStringArray files;
  files.Add(KxString(u"block"));
  // Opening and reading the metadata happen once, outside the measured time.
  fem.Open(files, nullptr);
  KxDatabaseMetaData meta(nullptr);
  fem.GetMetaData(&meta, nullptr);
  KxFEMGeometrySpec spec;
  spec.SetGeometryID(0);
  spec.SetStateID(1);
  spec.SetModelID(1);
  double seconds = 0.0;
  int parts = 0;
  for (auto _ : state) {
    // A new geometry per iteration, so that no request fills an object already filled. Creating
    // and releasing it stay outside seconds, though the benchmark's own reported time includes
    // them.
    KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
    KxRefCountClass::AddRef(geometry);
    const auto start = std::chrono::steady_clock::now();
    if (!fem.GetGeometry(spec, geometry, nullptr)) state.SkipWithError("GetGeometry failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    parts = geometry->GetNumParts();
    KxRefCountClass::Release(geometry);
  }
  // Mean time per request over the baseline: three requests taking 0.6 s together against 0.4 s
  // give 0.5.
  state.counters["time_vs_baseline"] = seconds / double(state.iterations()) / baseline;
  state.counters["baseline_ms"] = baseline * 1000;
  state.counters["parts"] = parts;
}

// The fixed count spares trial runs to find one, each of which would repeat the setup and both
// baseline passes.
BENCHMARK(BM_GetGeometry)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
