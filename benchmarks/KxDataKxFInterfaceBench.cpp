// The KxF data interface on a generated model of hexahedra on a regular grid (one node
// block with IDs, one element block, per state a scalar and a vector per node), written
// through the library's blocks as text and as binary: Open, GetMetaData, GetGeometry of
// one state and GetScalar/GetVector of every state, each beside the block reads it needs,
// measured in the same iterations ("x block reads" counters). Open and the results of every
// state also report against the shared whole-file floors of the same run (one fread into
// fresh and into touched memory), scaled to the bytes they take from the file. A last
// benchmark builds many small parts over one large node block, whose cost must follow the
// parts' references; it reports against the allocation of the heap blocks its parts hold,
// timed in the same run ("x floor").
//
// PX_KXFDI_BENCH_N sets the number of hexahedra (default 1,000,000), PX_KXFDI_BENCH_STATES
// the states (default 4).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchReadFloor.h"
#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataKxFInterface.h"
#include "KxDataResults.h"
#include "KxNodes.h"
#include "KxDataFEMPart.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFParser.h"
#include "KxIFS.h"
#include "KxPartIFS.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback)
{
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The path is never destroyed: the clean-up at exit runs after function-local statics made
// later than it are gone, and with a destroyed path it removed nothing, leaving every
// run's models in the temporary folder.
const fs::path& Folder()
{
  static const fs::path* folder = [] {
    auto* p = new fs::path(fs::temp_directory_path() / ("kxfdi-bench-" + std::to_string(getpid())));
    fs::create_directories(*p);
    return p;
  }();
  return *folder;
}

struct Cleanup {
  ~Cleanup()
  {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  }
} g_cleanup;

KxString PathOf(const char* name)
{
  return KxString((Folder() / name).c_str());
}

// The grid model through the library's own blocks.
bool WriteGrid(const char* name, bool binary)
{
  const int n = EnvInt("PX_KXFDI_BENCH_N", 1000000);
  const int states = EnvInt("PX_KXFDI_BENCH_STATES", 4);
  int side = 1;
  while (static_cast<long long>(side) * side * side < n) side++;
  const int row = side + 1, layer = row * row, numNodes = layer * row;
  KxFParser p(nullptr, KxString(u""));
  p.SetOutputFileName(PathOf(name));
  if (!p.CreateOutputFile(binary, 0)) return false;
  {
    KxFNodeBlock nodes(&p, 1);
    if (!nodes.Allocate(numNodes, true)) return false;
    for (int k = 0; k < numNodes; k++)
      nodes.AddNode(KxVector(0.5f * (k % row), 0.25f * ((k / row) % row), 0.125f * (k / layer)),
                    k + 1);
    KxFElementBlock elements(&p, 1);
    elements.m_iNodeBlockID = 1;
    elements.SetNodeMapping(1);
    std::vector<int> connectivity(8LL * n), ids(n);
    for (int c = 0; c < n; c++) {
      const int x = c % side, y = (c / side) % side, z = c / (side * side);
      const int b = 1 + x + y * row + z * layer;
      const int bottom[4] = {b, b + 1, b + 1 + row, b + row};
      for (int k = 0; k < 4; k++) {
        connectivity[8LL * c + k] = bottom[k];
        connectivity[8LL * c + 4 + k] = bottom[k] + layer;
      }
      ids[c] = c + 1;
    }
    if (!elements.AddElements(9, connectivity.data(), n, ids.data(), -1, -1)) return false;
    if (!nodes.WriteBlock() || !elements.WriteBlock()) return false;
  }
  KxFPyxantGeometryBlock geometry(&p, 1);
  auto* step = new KxFGeometryStep;
  step->m_iStepNumber = 1;
  step->m_aElementBlockIDs.Add(1);
  if (!geometry.AddStep(step) || !geometry.WriteBlock()) return false;
  KxFPyxantScalarBlock scalar(&p, 1);
  KxFPyxantVectorBlock vector(&p, 2);
  for (int s = 1; s <= states; s++) {
    KxFResultBlock values(&p, 2 * s - 1);
    KxFResultBlock vectors(&p, 2 * s);
    values.SetMapToBlockID(1);
    vectors.SetMapToBlockID(1);
    vectors.SetDimension(3);
    if (!values.AllocResults(numNodes, true, true) || !vectors.AllocResults(numNodes, true, true))
      return false;
    for (int k = 0; k < numNodes; k++) {
      const float x = 0.5f * (k % row), y = 0.25f * ((k / row) % row), z = 0.125f * (k / layer);
      values.SetResult(k, std::sin(x + s) * y + z * s, k + 1);
      vectors.SetResult(k, KxVector(x * s, y - s, std::cos(z) + s), k + 1);
    }
    if (!values.WriteBlock() || !vectors.WriteBlock()) return false;
    for (KxFPyxantStepRefBlock* b : {static_cast<KxFPyxantStepRefBlock*>(&scalar),
                                     static_cast<KxFPyxantStepRefBlock*>(&vector)}) {
      auto* r = new KxFResultStep;
      r->m_iStepNumber = s;
      r->m_iState = s;
      r->m_aResultIDs.Add(b == &scalar ? 2 * s - 1 : 2 * s);
      if (!b->AddStep(r)) return false;
    }
  }
  return scalar.WriteBlock() && vector.WriteBlock() && p.CloseFile();
}

const char* Model(bool binary)
{
  static bool written[2] = {false, false};
  const char* name = binary ? "grid-binary.kxf" : "grid-text.kxf";
  if (!written[binary]) written[binary] = WriteGrid(name, binary);
  return written[binary] ? name : nullptr;
}

struct Opened {
  explicit Opened(const char* name) : kxf(nullptr)
  {
    KxStringArray names;
    names.Add(PathOf(name));
    ok = kxf.Open(names, nullptr);
  }
  KxDataKxFInterface kxf;
  bool ok = false;
};

double Seconds(Clock::time_point a, Clock::time_point b)
{
  return std::chrono::duration<double>(b - a).count();
}

// The geometry of state 1 in a new object with one reference for the caller; null
// (released) when the request fails.
KxDataFEMGeometry* LoadFirstState(KxDataKxFInterface& kxf)
{
  KxDataFEMGeometry* g = new KxDataFEMGeometry;
  KxRefCountClass::AddRef(g);
  KxFEMGeometrySpec spec;
  spec.SetStateID(1);
  spec.SetGeometryID(1);
  if (kxf.GetGeometry(spec, g, nullptr)) return g;
  KxRefCountClass::Release(g);
  return nullptr;
}

void BM_Open(benchmark::State& state)
{
  const char* name = Model(state.range(0) != 0);
  if (!name) return state.SkipWithError("model not written");
  long long read = 0;  // the bytes an open takes from the file: the floors are scaled to them
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    Opened o(name);
    if (!o.ok) return state.SkipWithError("open failed");
    read = o.kxf.GetParser()->GetBytesRead();
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({(Folder() / name).string()}), start, read);
}

void BM_GetMetaData(benchmark::State& state)
{
  const char* name = Model(state.range(0) != 0);
  Opened o(name ? name : "");
  if (!o.ok) return state.SkipWithError("open failed");
  for (auto _ : state) {
    KxDatabaseMetaData meta(nullptr);
    if (!o.kxf.GetMetaData(&meta, nullptr)) return state.SkipWithError("metadata failed");
  }
}

// GetGeometry of state 1 beside the node and element block reads it needs.
void BM_GetGeometry(benchmark::State& state)
{
  const char* name = Model(state.range(0) != 0);
  Opened o(name ? name : "");
  if (!o.ok) return state.SkipWithError("open failed");
  KxFParser& parser = *o.kxf.GetParser();
  double blocks = 0, geometry = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    KxFBlock* nodes = parser.GetBlock(0, 1);
    KxFBlock* elements = parser.GetBlock(6, 1);
    if (!nodes->ReadBlock() || !elements->ReadBlock()) return state.SkipWithError("read failed");
    nodes->FreeBlock();
    elements->FreeBlock();
    const Clock::time_point t1 = Clock::now();
    KxDataFEMGeometry* g = LoadFirstState(o.kxf);
    const Clock::time_point t2 = Clock::now();
    if (!g) return state.SkipWithError("geometry failed");
    KxRefCountClass::Release(g);
    blocks += Seconds(t0, t1);
    geometry += Seconds(t1, t2);
  }
  state.counters["x block reads"] = blocks > 0 ? geometry / blocks : 0;
}

// The counts, and the scalars of the last state at sample nodes, against the formula the
// model was written with.
bool CheckModel(KxDataKxFInterface& kxf, KxDataFEMGeometry* g)
{
  const int n = EnvInt("PX_KXFDI_BENCH_N", 1000000);
  const int states = EnvInt("PX_KXFDI_BENCH_STATES", 4);
  int side = 1;
  while (static_cast<long long>(side) * side * side < n) side++;
  const int row = side + 1, layer = row * row;
  if (kxf.GetNumStates() != states || g->GetNumParts() != 1 || g->GetNumElements() != n)
    return false;
  const KxNodes* nodes = g->GetPart(0)->GetNodes();
  KxFEMResultSpec spec;
  spec.SetGeometry(g);
  spec.SetStateID(states);
  spec.SetResultID(1);
  KxDataScalarResult* scalar = new KxDataScalarResult;
  KxRefCountClass::AddRef(scalar);
  bool ok = kxf.GetScalar(spec, scalar, nullptr) && scalar->GetPartResult(0);
  for (int j : {0, nodes->GetNumNodes() / 2, nodes->GetNumNodes() - 1}) {
    if (!ok) break;
    const int k = (*nodes->GetIDArray())[j] - 1;  // node IDs are grid index + 1
    const float x = 0.5f * (k % row), y = 0.25f * ((k / row) % row), z = 0.125f * (k / layer);
    const float expected = std::sin(x + states) * y + z * states;
    ok = std::fabs(scalar->GetPartResult(0)->GetValue(j) - expected) <=
         1e-4f * (1 + std::fabs(expected));
  }
  KxRefCountClass::Release(scalar);
  return ok;
}

// GetScalar and GetVector of every state beside the reads of their result blocks.
void BM_GetResults(benchmark::State& state)
{
  const char* name = Model(state.range(0) != 0);
  Opened o(name ? name : "");
  if (!o.ok) return state.SkipWithError("open failed");
  KxDataFEMGeometry* g = LoadFirstState(o.kxf);
  if (!g) return state.SkipWithError("geometry failed");
  if (!CheckModel(o.kxf, g)) {
    KxRefCountClass::Release(g);
    return state.SkipWithError("the model read back differs from the generator's formula");
  }
  KxFParser& parser = *o.kxf.GetParser();
  const int states = o.kxf.GetNumStates();
  double blocks = 0, results = 0;
  long long read = 0;  // the bytes the interface's reads take from the file
  for (auto _ : state) {
    for (int s = 1; s <= states; s++) {
      const Clock::time_point t0 = Clock::now();
      for (int id : {2 * s - 1, 2 * s}) {
        KxFBlock* b = parser.GetBlock(8, id);
        if (!b->ReadBlock()) return state.SkipWithError("read failed");
        b->FreeBlock();
      }
      const Clock::time_point t1 = Clock::now();
      const long long readBefore = parser.GetBytesRead();
      KxFEMResultSpec spec;
      spec.SetGeometry(g);
      spec.SetStateID(s);
      spec.SetResultID(1);
      KxDataScalarResult* scalar = new KxDataScalarResult;
      KxRefCountClass::AddRef(scalar);
      bool ok = o.kxf.GetScalar(spec, scalar, nullptr);
      KxRefCountClass::Release(scalar);
      spec.SetResultID(2);
      KxDataVectorResult* vector = new KxDataVectorResult;
      KxRefCountClass::AddRef(vector);
      ok = o.kxf.GetVector(spec, vector, nullptr) && ok;
      KxRefCountClass::Release(vector);
      const Clock::time_point t2 = Clock::now();
      if (!ok) return state.SkipWithError("result failed");
      read += parser.GetBytesRead() - readBefore;
      blocks += Seconds(t0, t1);
      results += Seconds(t1, t2);
    }
  }
  KxRefCountClass::Release(g);
  // The floors against the interface's part of each round (the block reads beside it left
  // out), scaled to the bytes that part reads.
  const double rounds = double(std::max<int64_t>(1, state.iterations()));
  benchfloor::Report(state,
                     benchfloor::Measure(benchfloor::WholeFiles({(Folder() / name).string()})),
                     results / rounds, static_cast<long long>(double(read) / rounds));
  state.counters["x block reads"] = blocks > 0 ? results / blocks : 0;
}

// range(0) triangles, each a part of its own over one node block of 1,000,000 nodes, the
// nodes with IDs 1..N when range(1) is 1 (the faces then refer to them by ID).
// The heap blocks one part of one triangle holds after a load, at their sizes: the part,
// its face set (the set, its IFS, the connectivity, polygon starts and node counts, each
// array an object and a buffer) and its nodes (the node set, coordinates and source
// indices, with IDs when the block has them). Allocating these alone is the floor of a
// load: what the allocator and the caches cost for that many small objects, without
// reading, checking or renumbering anything.
std::vector<size_t> PartHeapBlocks(bool ids)
{
  std::vector<size_t> sizes = {
      sizeof(KxDataFEMPart), sizeof(KxPartIFS),     sizeof(KxIFS),        3 * sizeof(int),
      sizeof(KxIntArray),    sizeof(int),           sizeof(KxUbyteArray), 1,
      sizeof(KxNodes),       sizeof(KxVectorArray), 3 * sizeof(KxVector), sizeof(KxIntArray),
      3 * sizeof(int)};
  if (ids) sizes.insert(sizes.end(), {sizeof(KxIntArray), 3 * sizeof(int)});
  return sizes;
}

// Seconds of the fastest of a few rounds that each allocate, and touch, the heap blocks
// of `parts` parts; each round frees its blocks outside the timing, as the load's own
// rounds release their geometry.
double PartAllocationFloor(int parts, bool ids)
{
  const std::vector<size_t> sizes = PartHeapBlocks(ids);
  std::vector<void*> blocks(size_t(parts) * sizes.size());
  double best = 1e30;
  for (int round = 0; round < 5; round++) {
    const Clock::time_point t0 = Clock::now();
    size_t k = 0;
    for (int i = 0; i < parts; i++)
      for (size_t size : sizes) {
        void* b = std::malloc(size);
        if (b) static_cast<volatile char*>(b)[0] = 1;
        blocks[k++] = b;
      }
    best = std::min(best, Seconds(t0, Clock::now()));
    for (void* b : blocks) std::free(b);
  }
  return best;
}

void BM_ManyPartsOverOneNodeBlock(benchmark::State& state)
{
  const int parts = static_cast<int>(state.range(0));
  const bool ids = state.range(1) != 0;
  const std::string name = "parts-" + std::to_string(parts) + (ids ? "-ids" : "") + ".kxf";
  {
    KxFParser p(nullptr, KxString(u""));
    p.SetOutputFileName(PathOf(name.c_str()));
    bool ok = p.CreateOutputFile(true, 0);
    KxFNodeBlock nodes(&p, 1);
    const int numNodes = 1000000;
    ok = ok && nodes.Allocate(numNodes, ids);
    for (int k = 0; ok && k < numNodes; k++) nodes.AddNode(KxVector(k, 0, 0), ids ? k + 1 : -1);
    ok = ok && nodes.WriteBlock();
    KxFPyxantGeometryBlock geometry(&p, 1);
    auto* step = new KxFGeometryStep;
    step->m_iStepNumber = 1;
    for (int i = 0; ok && i < parts; i++) {
      KxFIndexedFaceSetBlock faces(&p, i + 1);
      faces.SetNodeBlockID(1);
      if (ids) faces.SetNodeMapping(1);
      const int at = static_cast<int>((static_cast<long long>(i) * 997) % (numNodes - 3)) + ids;
      const int triangle[3] = {at, at + 1, at + 2};
      ok = faces.Allocate(1, 3, false) && faces.AddPolygon(triangle, 3, -1) && faces.WriteBlock();
      step->m_aIFSIDs.Add(i + 1);
    }
    ok = ok && geometry.AddStep(step) && geometry.WriteBlock() && p.CloseFile();
    if (!ok) return state.SkipWithError("model not written");
  }
  Opened o(name.c_str());
  if (!o.ok) return state.SkipWithError("open failed");
  KxFBlock* nodes = o.kxf.GetParser()->GetBlock(0, 1);
  for (auto _ : state) {
    state.PauseTiming();
    nodes->ReadBlock();  // the node block's own read is not the compaction's cost
    state.ResumeTiming();
    KxDataFEMGeometry* g = LoadFirstState(o.kxf);
    if (!g) return state.SkipWithError("geometry failed");
    state.PauseTiming();
    KxRefCountClass::Release(g);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * parts);
  const double floor = PartAllocationFloor(parts, ids);
  state.counters["floor ms"] = 1e3 * floor;
  state.counters["heap blocks per part (floor)"] = double(PartHeapBlocks(ids).size());
  state.counters["x floor"] =
      benchmark::Counter(floor * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMetaData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetGeometry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetResults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyPartsOverOneNodeBlock)
    ->ArgsProduct({{100, 1000, 10000, 40000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
