// The generic kit reader serving a model of 100^3 hexahedra (1,030,301 nodes, 1,000,000
// elements) held by the tests' kit library, against floors measured in the same run:
//   geometry_vs_floor       GetGeometry against reading its five model datasets ("X.N",
//                           "NID.N", "ELEM.SIZE.E", "ELEM.NODE.EL", "EID.E") through the
//                           access layer: at most 1.3. The floor's arrays come back from the
//                           allocator on every round after the first, while the blocks
//                           GetGeometry hands to its records are fresh pages (the allocator
//                           gives a free block at the heap's top back to the system past
//                           its trim threshold, which the geometry's blocks cross and the
//                           five arrays do not); so also, with the heap trimmed before every
//                           round of either:
//   geometry_vs_fresh_floor the five datasets read into fresh memory
//   geometry_vs_fresh_all   every dataset GetGeometry reads, fresh: the five, the element
//                           orders "ELEM.MIJK.E" and the part ids
//   geometry_vs_converted   those, and what GetGeometry must make of them: node positions
//                           made 0-based with their range checked, sizes summed into
//                           offsets, orders turned into type codes (a new array)
//   geometry_faults, floor_all_faults, floor_converted_faults
//                           the pages of new memory each touched in its last round
//   results_vs_read         GetResults of a nodal temperature against ReadResult of its
//                           dataset: at most 1.2
//   displacements_vs_read   GetDisplacements against ReadResult of the displacement
//                           dataset: at most 1.2
//   query_vs_reads          a query of 1,000 nodes in 50 states (of a block of 40^3, as the
//                           tests' library holds at most 256 MB) against 50 ReadResult calls
//                           of the same datasets: at most 1.3 (one read per state and
//                           result, however many items)
#include "BenchHexBlock.h"
#include "BenchThreadTime.h"
#include "../tests/fekit/KitExchangeLibrary.h"
#include "KxFRDataValueCollection.h"
#include "KxFRRecords.h"
#include "MqVdmReader.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 100;
// The tests' library holds at most 256 MB: the query's 50 states are of a block of 40^3
// hexahedra (68,921 nodes).
constexpr int kQueryCells = 40;
constexpr int kQueryStates = 50;
constexpr int kQueryItems = 1000;

using benchtime::Keep;
using benchtime::Now;

// Minor page faults of this thread so far: each is a page of new memory touched.
long Faults()
{
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

struct Seconds {
  double geometry = 0, geometryFloor = 0, geometryFloorFresh = 0, geometryFloorAll = 0,
         geometryFloorConverted = 0, results = 0, resultsRead = 0, displacements = 0,
         displacementsRead = 0, query = 0, queryReads = 0;
  long geometryFaults = 0, floorAllFaults = 0, floorConvertedFaults = 0;
} g_serve;

class ServeKitReader : public MqVdmReader {
 public:
  KxFEMReader* CreateInstance() override { return new ServeKitReader; }
};

vis_RProp* ServeRequest(const char* root, int code, int step)
{
  const std::string name = std::string(root) + ":" + std::to_string(step);
  vis_RProp* r = vis_RPropBegin();
  vis_RPropSetType(r, code);
  vis_RPropSetIds(r, step, 0, 0);
  vis_RPropSetDatasetName(r, name.c_str());
  vis_RPropSetValuef(r, 3, float(step));
  return r;
}

// Saves a block of cells^3 hexahedra with a temperature in `states` states and a
// displacement in the first into the library, through a manager bound to it.
void FillServeBlock(kittest::KitTestLibrary* lib, vdm_DataFun* df, int cells, int states)
{
  std::vector<float> xyz;
  std::vector<int> nodes;
  benchhex::Coordinates(cells, &xyz);
  benchhex::Connectivity(cells, &nodes);
  const int numNodes = int(xyz.size() / 3), numElements = int(nodes.size() / 8);
  // What the library answers for its entity counts, as an opened file's would.
  lib->numnode = numNodes;
  lib->numelem = numElements;
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, numNodes, numElements);
  for (int i = 1; i <= numNodes; i++) {
    const double x[3] = {xyz[3 * size_t(i - 1)], xyz[3 * size_t(i - 1) + 1],
                         xyz[3 * size_t(i - 1) + 2]};
    vis_ConnectSetCoordsdv(c, i, x);
    vis_ConnectSetNodeAssoc(c, 10, i, i);
  }
  int element[8];
  for (int e = 1; e <= numElements; e++) {
    for (int k = 0; k < 8; k++) element[k] = nodes[8 * size_t(e - 1) + size_t(k)] + 1;
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, element);
    vis_ConnectSetElemAssoc(c, 10, e, e);
    vis_ConnectSetElemAssoc(c, 3, e, 1 + e % 3);
  }
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, c);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManSaveModel(lman, model);
  vis_State* temperature = vis_StateBegin();
  vis_StatePre(temperature, 4);
  vis_StateDef(temperature, numNodes, 1, 0, 0);
  vis_State* disp = vis_StateBegin();
  vis_StatePre(disp, 4);
  vis_StateDef(disp, numNodes, 1, 0, 1);
  for (int s = 1; s <= states; s++) {
    for (int i = 1; i <= numNodes; i++) {
      const double t = s + 0.001 * i, v[3] = {0.001 * s, 0.0, 0.002 * i};
      vis_StateSetDatadv(temperature, i, &t);
      if (s == 1) vis_StateSetDatadv(disp, i, v);
    }
    vis_RProp* request = ServeRequest("TEMP.N", 15, s);
    vdm_LManSaveState(lman, temperature, request);
    vis_RPropEnd(request);
    if (s == 1) {
      request = ServeRequest("D.N", 1, s);
      vdm_LManSaveState(lman, disp, request);
      vis_RPropEnd(request);
    }
  }
  vis_StateEnd(temperature);
  vis_StateEnd(disp);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

struct ServeFile {
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  ServeKitReader reader;
  bool ok = false;
  ServeFile(int cells, int states)
  {
    vdm_DataFun* df = reader.GetAccessLayer().GetDataFun();
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunSetFnOpen(df, kittest::KitFilledOpen);
    kittest::KitOpenFill() = [cells, states](kittest::KitTestLibrary* filled, vdm_DataFun* self) {
      FillServeBlock(filled, self, cells, states);
    };
    ok = reader.GetAccessLayer().Open(55, u"serve.lib");
    kittest::KitOpenFill() = nullptr;
    ok = ok && reader.Init(KxStringArray(), nullptr);
    const KxError* error = reader.GetAccessLayer().GetErrorRecord();
    if (!ok && error) {
      int n = 0;
      char* text = error->GetText(false, -1).ToUTF8(&n);
      std::fprintf(stderr, "%s\n", text ? text : "");
      delete[] text;
    }
  }
  ~ServeFile()
  {
    reader.Close();
    kittest::KitTestLibraryEnd(lib);
  }
  ServeFile(const ServeFile&) = delete;
  ServeFile& operator=(const ServeFile&) = delete;
};

ServeFile& TheServeFile()
{
  static ServeFile file(kCells, 1);
  return file;
}

ServeFile& TheQueryFile()
{
  static ServeFile file(kQueryCells, kQueryStates);
  return file;
}

// The result ID of the group whose first dataset has this name's root.
int ServeResultID(MqVdmReader& reader, const char16_t* prefix)
{
  for (int i = 0; i < reader.GetNumResultInfos(); i++)
    if (reader.GetResultInfo(i)->sDatasetName.StartsWith(prefix))
      return reader.GetResultInfo(i)->iResultID;
  return -1;
}

void BM_Geometry(benchmark::State& state)
{
  ServeFile& file = TheServeFile();
  if (!file.ok) state.SkipWithError("the model did not open");
  for (auto _ : state) {
    malloc_trim(0);
    const long f0 = Faults();
    const double t0 = Now();
    KxFRGeometryData geometry;
    const bool ok = file.reader.GetGeometry(KxFRGeometrySpec(), geometry, nullptr);
    Keep(&g_serve.geometry, t0);
    g_serve.geometryFaults = Faults() - f0;
    if (!ok || geometry.GetElementGroup(0)->m_iNumElements != kCells * kCells * kCells)
      state.SkipWithError("geometry incomplete");
  }
}

// The passes GetGeometry makes over what it reads, written plainly: positions 0-based
// (with their lowest and highest), sizes summed where they stand, a type code per
// element from its orders. False when a position lies outside the nodes.
bool FloorConversions(KxIntArray& nodes, KxIntArray& sizes, const KxIntArray& orders,
                      std::vector<int>& types)
{
  int low = INT_MAX, high = INT_MIN;
  int* positions = nodes.GetData();
  for (int i = 0; i < nodes.GetCount(); i++) {
    low = std::min(low, positions[i]);
    high = std::max(high, positions[i]);
    positions[i] -= 1;
  }
  int* counts = sizes.GetData();
  for (int i = 0, sum = 0; i < sizes.GetCount(); i++) counts[i] = sum += counts[i];
  types.resize(size_t(orders.GetCount() / 3));
  for (size_t i = 0; i < types.size(); i++)
    types[i] = MqVdmReader::GetElementTypeCode(7, orders[int(3 * i)], orders[int(3 * i + 1)],
                                               orders[int(3 * i + 2)]);
  return low >= 1 && high <= (kCells + 1) * (kCells + 1) * (kCells + 1);
}

// range(0): the heap trimmed before each round (fresh pages); range(1): 1 every dataset
// GetGeometry reads, not only the five; 2 those with GetGeometry's passes over them.
void BM_GeometryFloor(benchmark::State& state)
{
  MqVdmAccessLayer& layer = TheServeFile().reader.GetAccessLayer();
  const bool fresh = state.range(0) != 0, all = state.range(1) != 0,
             converted = state.range(1) == 2;
  double* best = !fresh      ? &g_serve.geometryFloor
                 : converted ? &g_serve.geometryFloorConverted
                 : all       ? &g_serve.geometryFloorAll
                             : &g_serve.geometryFloorFresh;
  for (auto _ : state) {
    if (fresh) malloc_trim(0);
    const long f0 = Faults();
    const double t0 = Now();
    KxFloatArray coordinates;
    KxIntArray ids, sizes, nodes, elementIds, orders, parts;
    bool ok = layer.ReadArrayDataset(u"X.N", coordinates) &&
              layer.ReadArrayDataset(u"NID.N", ids) &&
              layer.ReadArrayDataset(u"ELEM.SIZE.E", sizes) &&
              layer.ReadArrayDataset(u"ELEM.NODE.EL", nodes) &&
              layer.ReadArrayDataset(u"EID.E", elementIds);
    if (all)
      ok = ok && layer.ReadArrayDataset(u"ELEM.MIJK.E", orders) &&
           layer.GetElementPartIds(parts).GetCount() == kCells * kCells * kCells;
    std::vector<int> types;
    if (converted) ok = ok && FloorConversions(nodes, sizes, orders, types);
    Keep(best, t0);
    if (all) (converted ? g_serve.floorConvertedFaults : g_serve.floorAllFaults) = Faults() - f0;
    if (!ok) state.SkipWithError("floor read failed");
  }
}

void ServeResults(benchmark::State& state, bool displacements)
{
  ServeFile& file = TheServeFile();
  KxFRResultSpec spec;
  spec.m_iStateID = 1000;
  spec.m_iResultID = ServeResultID(file.reader, displacements ? u"D.N" : u"TEMP.N");
  for (auto _ : state) {
    const double t0 = Now();
    bool ok = false;
    if (displacements) {
      KxFRDisplacementData data;
      ok = file.reader.GetDisplacements(spec, data, nullptr);
    } else {
      KxFRResultData data;
      ok = file.reader.GetResults(spec, data, nullptr);
    }
    Keep(displacements ? &g_serve.displacements : &g_serve.results, t0);
    if (!ok) state.SkipWithError("result not served");
  }
}

void ServeRead(benchmark::State& state, bool displacements)
{
  ServeFile& file = TheServeFile();
  const int id = ServeResultID(file.reader, displacements ? u"D.N" : u"TEMP.N");
  const VdmResultInfo* info = file.reader.FindResultInfo(1000, id);
  if (!info) state.SkipWithError("no result");
  for (auto _ : state) {
    if (!info) break;
    const double t0 = Now();
    KxFloatArray values;
    const bool ok = file.reader.GetAccessLayer().ReadResult(-1, *info, nullptr, values, nullptr,
                                                            nullptr, false, false);
    Keep(displacements ? &g_serve.displacementsRead : &g_serve.resultsRead, t0);
    if (!ok) state.SkipWithError("read failed");
  }
}

void BM_Results(benchmark::State& state)
{
  ServeResults(state, false);
}
void BM_ResultsRead(benchmark::State& state)
{
  ServeRead(state, false);
}
void BM_Displacements(benchmark::State& state)
{
  ServeResults(state, true);
}
void BM_DisplacementsRead(benchmark::State& state)
{
  ServeRead(state, true);
}

void BM_Query(benchmark::State& state)
{
  ServeFile& file = TheQueryFile();
  KxFRQuerySpec query;
  for (int s = 0; s < kQueryStates; s++) query.m_aiStateIDs.Add(1000 + s);
  query.m_aiResultIDs.Add(ServeResultID(file.reader, u"TEMP.N"));
  query.m_items.Allocate(kQueryItems);
  for (int i = 0; i < kQueryItems; i++) query.m_items.GetItem(i).m_iValue = 1 + 67 * i;
  for (auto _ : state) {
    const double t0 = Now();
    KxFRDataValueCollection values;
    const bool ok = file.reader.QueryResult(query, values, nullptr);
    Keep(&g_serve.query, t0);
    if (!ok || values.GetNumValues() != kQueryStates * kQueryItems)
      state.SkipWithError("query incomplete");
  }
}

void BM_QueryReads(benchmark::State& state)
{
  ServeFile& file = TheQueryFile();
  const int id = ServeResultID(file.reader, u"TEMP.N");
  for (auto _ : state) {
    const double t0 = Now();
    bool ok = true;
    for (int s = 0; s < kQueryStates; s++) {
      const VdmResultInfo* info = file.reader.FindResultInfo(1000 + s, id);
      KxFloatArray values;
      ok = ok && info &&
           file.reader.GetAccessLayer().ReadResult(-1, *info, nullptr, values, nullptr, nullptr,
                                                   false, false);
    }
    Keep(&g_serve.queryReads, t0);
    if (!ok) state.SkipWithError("read failed");
  }
}

void BM_ServeRatios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["geometry_vs_floor"] = g_serve.geometry / g_serve.geometryFloor;
  state.counters["geometry_vs_fresh_floor"] = g_serve.geometry / g_serve.geometryFloorFresh;
  state.counters["geometry_vs_fresh_all"] = g_serve.geometry / g_serve.geometryFloorAll;
  state.counters["geometry_fresh_floor_ms"] = 1e3 * g_serve.geometryFloorFresh;
  state.counters["geometry_fresh_all_ms"] = 1e3 * g_serve.geometryFloorAll;
  state.counters["geometry_vs_converted"] = g_serve.geometry / g_serve.geometryFloorConverted;
  state.counters["geometry_converted_ms"] = 1e3 * g_serve.geometryFloorConverted;
  state.counters["floor_converted_faults"] = double(g_serve.floorConvertedFaults);
  state.counters["results_vs_read"] = g_serve.results / g_serve.resultsRead;
  state.counters["displacements_vs_read"] = g_serve.displacements / g_serve.displacementsRead;
  state.counters["query_vs_reads"] = g_serve.query / g_serve.queryReads;
  state.counters["geometry_ms"] = 1e3 * g_serve.geometry;
  state.counters["geometry_faults"] = double(g_serve.geometryFaults);
  state.counters["floor_all_faults"] = double(g_serve.floorAllFaults);
  state.counters["geometry_floor_ms"] = 1e3 * g_serve.geometryFloor;
  state.counters["query_ms"] = 1e3 * g_serve.query;
  state.counters["query_reads_ms"] = 1e3 * g_serve.queryReads;
}

// The floor's four forms: kept memory, fresh memory, fresh with every dataset, and with
// GetGeometry's passes over them.
void FloorRounds(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"fresh", "all"})->Args({0, 0})->Args({1, 0})->Args({1, 1})->Args({1, 2});
  b->Unit(benchmark::kMillisecond)->Iterations(5);
}

}  // namespace

// Each floor runs before and after what it is compared with; every figure is the fastest
// of its iterations.
BENCHMARK(BM_GeometryFloor)->Apply(FloorRounds);
BENCHMARK(BM_Geometry)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GeometryFloor)->Apply(FloorRounds);
BENCHMARK(BM_ResultsRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Results)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResultsRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DisplacementsRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Displacements)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DisplacementsRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServeRatios)->Iterations(1);
