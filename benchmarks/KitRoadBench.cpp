// Solver files read through the kit to a display model, the road a user waits on: unit
// lattices (BenchHexBlock.h) of cells^3 hexahedra (cells 50, 100 and 126: 125,000, 1,000,000 and 2,000,376
// hexahedra in one part) written by the benchmark through the kit's writers as a NASTRAN
// bulk-data deck, an Abaqus input deck and a CGNS file, then opened through the data
// manager with the program's readers, the first state loaded with its geometry and its
// display model (the frame set with its display parts) generated. Counters, each the
// median of PX_KITROAD_ROUNDS rounds (3 unless the variable says otherwise):
//   open_s, load_generate_s, road_s  the open (metadata), the state load and generation,
//                                    both together
//   hexahedra                        the model's element count
//   floor_s, road_over_floor         the floor measured in the same run over the same file:
//                                    for a deck the line read (fgets over every line), for
//                                    the CGNS file a bare read of its bytes into fresh memory
//   write_floor_s,                   the display model's own floor, measured in the same run:
//   load_generate_over_write_floor   as many bytes as the kit model and its face matching
//                                    keep for the lattice, written once into fresh memory
//                                    taken as the library takes its large arrays
//   road_cpu_s, load_generate_cpu_s  the same in CPU seconds of all the process's threads,
//                                    which a loaded machine does not inflate
//   k, k_cpu                         on the largest size: the exponent of road time (CPU
//                                    time) against size from the 1,000,000-hexahedron row
//                                    of the same format, log(t2 / t1) / log(n2 / n1); 1 is
//                                    linear
// Each row runs with the huge-page advice of its "huge" argument: 0 none, 1 the library's
// large arrays, 2 the kit's large blocks, 3 both; --benchmark_repetitions with
// --benchmark_enable_random_interleaving=true alternates them within one run, so that the
// figures with and without come from the same state of the machine.
// PX_KITROAD_DIR names a folder to write the files into and keep them (lattice-<cells>.bdf,
// .inp, .cgns) for the program's own road; without it they go into a scratch folder that
// goes with the process. The writers run outside every measured step. PX_DEBUG_TIMING=1
// prints the library's own phase timers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchCgnsModel.h"
#include "BenchHexBlock.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataState.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxString.h"
#include "KxTrace.h"
#include "MqReaderRegistration.h"
#include "platform/Memory.h"
#include "tests/DataManagerLink.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Mem.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "writers/vis_ABAFwt.h"
#include "writers/vis_NASFwt.h"

namespace {

enum KitRoadFormat { kKitRoadNastran = 0, kKitRoadAbaqus = 1, kKitRoadCgns = 2 };
const char* const kKitRoadSuffix[3] = {".bdf", ".inp", ".cgns"};

double KitRoadNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double KitRoadMedian(std::vector<double> v)
{
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int KitRoadRounds()
{
  const char* text = std::getenv("PX_KITROAD_ROUNDS");
  const int n = text ? std::atoi(text) : 3;
  return std::max(1, std::min(n, 20));
}

std::string KitRoadPath(int format, int cells)
{
  const std::string name = "lattice-" + std::to_string(cells) + kKitRoadSuffix[format];
  const char* dir = std::getenv("PX_KITROAD_DIR");
  return dir && *dir ? std::string(dir) + "/" + name : benchscratch::Path(name);
}

// The lattice as a kit model: nodes and hexahedra numbered from 1 in lattice order, every
// element a solid of property 1 in part 1.
struct KitRoadLattice {
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* grid = vis_GridFunBegin();
  vis_Model* model = vis_ModelBegin();
  explicit KitRoadLattice(int cells)
  {
    std::vector<float> xyz;
    std::vector<int> corners;
    benchhex::Coordinates(cells, &xyz);
    benchhex::Connectivity(cells, &corners);
    const int numNodes = int(xyz.size() / 3), numElements = int(corners.size() / 8);
    vis_ConnectPre(connect, 4);
    vis_ConnectDef(connect, numNodes, numElements);
    for (int v = 1; v <= numNodes; v++) {
      const float* p = &xyz[size_t(3 * (v - 1))];
      const double at[3] = {p[0], p[1], p[2]};
      vis_ConnectSetCoordsdv(connect, v, at);
      vis_ConnectSetNodeAssoc(connect, 10, v, v);
    }
    int nodes[8];
    for (int e = 1; e <= numElements; e++) {
      for (int k = 0; k < 8; k++) nodes[k] = corners[size_t(8 * (e - 1) + k)] + 1;
      vis_ConnectSetTopology(connect, e, 7, 0, 0, 0);
      vis_ConnectSetElemNode(connect, e, nodes);
      vis_ConnectSetElemAssoc(connect, 0, e, 1);  // a solid
      vis_ConnectSetElemAssoc(connect, 2, e, 1);  // property 1
      vis_ConnectSetElemAssoc(connect, 3, e, 1);  // part 1
      vis_ConnectSetElemAssoc(connect, 10, e, e);
    }
    vis_ConnectGridFun(connect, grid);
    vis_ModelSetObject(model, 2080, connect);
  }
  ~KitRoadLattice()
  {
    vis_ModelEnd(model);
    vis_GridFunEnd(grid);
    vis_ConnectEnd(connect);
  }
  KitRoadLattice(const KitRoadLattice&) = delete;
  KitRoadLattice& operator=(const KitRoadLattice&) = delete;
};

// A deck writer's round: Begin, WriteModel, the stored code, End.
template <class Writer>
bool KitRoadWriteDeck(Writer* (*begin)(), void (*write)(Writer*, vis_Model*, const char*),
                      int (*error)(Writer*), void (*end)(Writer*), vis_Model* model,
                      const std::string& path)
{
  Writer* writer = begin();
  write(writer, model, path.c_str());
  const int code = error(writer);
  end(writer);
  return code == 0;
}

bool KitRoadWrite(int format, const KitRoadLattice& lattice, const std::string& path)
{
  if (format == kKitRoadNastran)
    return KitRoadWriteDeck(vis_NASFwtBegin, vis_NASFwtWriteModel, vis_NASFwtError, vis_NASFwtEnd,
                            lattice.model, path);
  if (format == kKitRoadAbaqus)
    return KitRoadWriteDeck(vis_ABAFwtBegin, vis_ABAFwtWriteModel, vis_ABAFwtError, vis_ABAFwtEnd,
                            lattice.model, path);
  vdm_CGNSVLib* writer = benchcgns::OpenWithModel(path.c_str(), lattice.model);
  int error = vdm_CGNSVLibError(writer);
  vdm_CGNSVLibClose(writer);
  error = error ? error : vdm_CGNSVLibError(writer);
  vdm_CGNSVLibEnd(writer);
  return error == 0;
}

// The file of the format and size, written once per process (or kept from an earlier run
// in PX_KITROAD_DIR).
bool KitRoadFile(int format, int cells, std::string* path)
{
  static std::map<std::pair<int, int>, bool> written;
  *path = KitRoadPath(format, cells);
  auto key = std::make_pair(format, cells);
  if (written.count(key)) return written[key];
  std::FILE* existing = std::getenv("PX_KITROAD_DIR") ? std::fopen(path->c_str(), "rb") : nullptr;
  if (existing) {
    std::fclose(existing);
    return written[key] = true;
  }
  KitRoadLattice lattice(cells);
  return written[key] = KitRoadWrite(format, lattice, *path);
}

// Every line of the deck through fgets, what a line reader cannot do without.
double KitRoadLineFloor(const std::string& path)
{
  const double t0 = KitRoadNow();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  char line[512];
  long long sink = 0;
  while (std::fgets(line, sizeof line, f)) sink += line[0];
  std::fclose(f);
  benchmark::DoNotOptimize(sink);
  return KitRoadNow() - t0;
}

// Fresh memory, taken as the library takes its large arrays, written once: per hexahedron
// its 8 nodes, start, ID, source and 3 properties in the element block, and its 6 faces'
// neighbours and face start; per node its 3 coordinates, ID and source. What the display
// model cannot cost less than, whatever it computes.
double KitRoadWriteFloor(long long hexahedra, long long nodes)
{
  const size_t words[] = {size_t(8 * hexahedra), size_t(hexahedra),     size_t(hexahedra),
                          size_t(hexahedra),     size_t(3 * hexahedra), size_t(6 * hexahedra),
                          size_t(hexahedra),     size_t(3 * nodes),     size_t(nodes),
                          size_t(nodes)};
  const double t0 = KitRoadNow();
  std::vector<void*> blocks;
  for (const size_t n : words) {
    void* block = platform::AllocateBlock(4 * n, KxAPIGetUseHugePages());
    if (!block) break;
    std::memset(block, 1, 4 * n);
    benchmark::DoNotOptimize(block);
    blocks.push_back(block);
  }
  const double t = KitRoadNow() - t0;
  for (void* block : blocks) std::free(block);
  return t;
}

// The process's CPU seconds so far, user and system, every thread.
double KitRoadCpu()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct KitRoadRound {
  double open = 0, generate = 0, cpu = 0, generateCpu = 0;
  int hexahedra = 0;
  bool ok = false;
};

// One open of the file through the program's readers, its first state's display model.
KitRoadRound KitRoadOpen(const std::string& path)
{
  KitRoadRound round;
  const double c0 = KitRoadCpu();
  const double t0 = KitRoadNow();
  KxDataManager data(nullptr);
  MqRegisterDirectReaders(data.GetInterfaceDirectory(), nullptr);
  testlinks::DataManagerLink link(&data);
  KxFrameSetManager frameSets(nullptr);
  frameSets.SetDisplayLink(&link);
  data.SetUsedResultSource(&frameSets);
  KxDatabase* database = data.OpenDatabase(0, KxString(path.c_str()), nullptr);
  const double t1 = KitRoadNow();
  const double c1 = KitRoadCpu();
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  int stateID = -1;
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize() && stateID < 0; i++)
    if (const KxDataStateInfo* info = meta->m_apStateInfo.GetAt(i); info && !info->m_bGroup)
      stateID = info->m_iID;
  const int modelID =
      meta && meta->m_apFEMModelInfo.GetSize() > 0 ? meta->m_apFEMModelInfo.GetAt(0)->GetID() : -1;
  if (stateID >= 0 && modelID >= 0) {
    KxFrameSet* frameSet = KxFrameSet::Create(1);
    frameSets.m_apFrameSets.Add(frameSet);
    KxFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(database->GetID());
    generator->SetStateIDs(KxIntArray(stateID));
    generator->SetFEMModelID(modelID);
    round.ok = generator->GenerateDisplayModel(nullptr);
    const KxDataState* state = database->GetState(stateID);
    round.hexahedra = state ? state->GetNumElements() : 0;
  }
  const double t2 = KitRoadNow();
  const double c2 = KitRoadCpu();
  round.open = t1 - t0;
  round.generate = t2 - t1;
  round.cpu = c2 - c0;
  round.generateCpu = c2 - c1;
  frameSets.RemoveAllFrameSets();
  data.SetUsedResultSource(nullptr);
  return round;
}

// The road times (wall, CPU) and sizes of the 1,000,000-hexahedron rows, by format, for
// the exponents.
struct KitRoadRow {
  double seconds = 0, cpu = 0;
  int hexahedra = 0;
};
std::map<int, KitRoadRow>& KitRoadMillion()
{
  static std::map<int, KitRoadRow> rows;
  return rows;
}

void BM_KitRoad(benchmark::State& state)
{
  const int format = int(state.range(0)), cells = int(state.range(1));
  // Which large blocks ask for huge pages: 1 the library's arrays, 2 the kit's blocks.
  const int huge = int(state.range(2));
  KxAPISetUseHugePages((huge & 1) != 0);
  vsy_MemSetHugePages((huge & 2) != 0);
  if (std::getenv("PX_DEBUG_TIMING")) KxAPISetDebugTiming(true);
  std::string path;
  if (!KitRoadFile(format, cells, &path)) return state.SkipWithError("the writer failed");
  std::vector<double> open, generate, road, cpu, generateCpu, floor, writeFloor;
  int hexahedra = 0;
  for (auto _ : state) {
    for (int r = 0; r < KitRoadRounds(); r++) {
      const KitRoadRound round = KitRoadOpen(path);
      if (!round.ok) return state.SkipWithError("open or generation failed");
      open.push_back(round.open);
      generate.push_back(round.generate);
      road.push_back(round.open + round.generate);
      cpu.push_back(round.cpu);
      generateCpu.push_back(round.generateCpu);
      hexahedra = round.hexahedra;
      floor.push_back(format == kKitRoadCgns
                          ? benchfloor::Measure(benchfloor::WholeFiles({path}), 1).freshSeconds
                          : KitRoadLineFloor(path));
      const long long points = cells + 1;
      writeFloor.push_back(KitRoadWriteFloor(hexahedra, points * points * points));
    }
  }
  const double t = KitRoadMedian(road), c = KitRoadMedian(cpu), f = KitRoadMedian(floor);
  state.counters["open_s"] = KitRoadMedian(open);
  state.counters["load_generate_s"] = KitRoadMedian(generate);
  state.counters["road_s"] = t;
  state.counters["road_cpu_s"] = c;
  state.counters["load_generate_cpu_s"] = KitRoadMedian(generateCpu);
  state.counters["hexahedra"] = hexahedra;
  state.counters["file_MB"] = double(benchfloor::FloorFileSize(path)) * 1e-6;
  state.counters["floor_s"] = f;
  if (f > 0) state.counters["road_over_floor"] = t / f;
  const double w = KitRoadMedian(writeFloor);
  state.counters["write_floor_s"] = w;
  if (w > 0) state.counters["load_generate_over_write_floor"] = KitRoadMedian(generate) / w;
  if (cells == 100) KitRoadMillion()[format * 4 + huge] = {t, c, hexahedra};
  const auto million = KitRoadMillion().find(format * 4 + huge);
  if (cells > 100 && million != KitRoadMillion().end() && million->second.seconds > 0 &&
      million->second.cpu > 0 && hexahedra > million->second.hexahedra) {
    const double size = std::log(double(hexahedra) / double(million->second.hexahedra));
    state.counters["k"] = std::log(t / million->second.seconds) / size;
    state.counters["k_cpu"] = std::log(c / million->second.cpu) / size;
  }
}
BENCHMARK(BM_KitRoad)
    ->ArgNames({"format", "cells", "huge"})
    ->ArgsProduct({{kKitRoadNastran, kKitRoadAbaqus, kKitRoadCgns}, {50, 100, 126}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
