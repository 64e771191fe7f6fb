// The shared NASTRAN card-to-kit helpers at reader scale: 1M hexahedra and 1M
// quadrilaterals defined through vdm_NASFil_DefElem (topology, the nine
// associations, node list) against the bare vis_ConnectSetTopology +
// vis_ConnectSetElemNode calls for the same elements (the floor), with the
// kit's bytes per element; and 1M property keys added and found through
// vdm_NASFil_PropAdd/PropFind against a std::unordered_map<std::string,
// void*> doing the same (the baseline). The last entry reports the ratios of
// this run, each against the best time of its floor. Goals: DefElem within
// 1.5x of the floor, the dictionary within 2x of the map. DefElem is also given
// against the bare calls plus the association stores it must make one by one:
// the floor of the work DefElem is asked to do, since those stores alone cost
// about as much as the bare calls (assoc_floor_vs_floor). Then property
// resolution of 1M elements over 1,000 PSHELL and 10,000 generated CONM2
// properties against one std::unordered_map<int, void*> look-up per element,
// within 3x; and the thicknesses of 1M CQUAD4 read from their records against
// filling the same array from a std::vector<double>, within 2x.
//
// A loaded machine changes speed from one second to the next: the ratios
// come from BM_MeshPaired*, BM_PropResolve and BM_ReadShellValues, whose
// iterations time a helper and its floors in turn, so that both see the same
// machine; the rows of the floors alone give their own times.
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_HashTable.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Dictionary.h"

#include "BenchKitBytes.h"
#include "BenchThreadTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMeshElems = 1000000;
constexpr int kMeshNodes = 1100000;
constexpr int kProps = 1000000;

// Node lists of element e: eight or four consecutive-looking indices.
void MeshBenchNodes(int e, int n, int* nodes)
{
  for (int k = 0; k < n; ++k) nodes[k] = 1 + (e * 7 + k * 13) % kMeshNodes;
}

struct MeshKind {
  const char* name;
  int row, shape, n;
};
const MeshKind kHex = {"hexahedra", 0, 7, 8};
const MeshKind kQuad = {"quadrilaterals", 3, 3, 4};

enum {
  kHexFloor,
  kHexAssocFloor,
  kHexDef,
  kQuadFloor,
  kQuadAssocFloor,
  kQuadDef,
  kMapProps,
  kDictProps,
  kResolveFloor,
  kResolve,
  kShellFloor,
  kShell,
  kHexPairFloor,
  kHexPairAssocFloor,
  kHexPairDef,
  kQuadPairFloor,
  kQuadPairAssocFloor,
  kQuadPairDef,
  kResolvePairFloor,
  kShellPairFloor,
  kTimes
};
double g_best[kTimes] = {};

// Thread CPU time: other programs' share of a loaded machine is left out.
double MeshSince(double t0)
{
  return benchtime::Now() - t0;
}

void Keep(int slot, double seconds)
{
  if (g_best[slot] == 0 || seconds < g_best[slot]) g_best[slot] = seconds;
}

// helper 0: the bare topology and node list; 1: vdm_NASFil_DefElem; 2: the bare
// calls with the association stores DefElem makes for these elements (user id,
// material, row, the two card-name words, kind, the system where the row has one,
// property, part), each a call of its own as one element at a time asks. The seconds
// taken, and the peak bytes per element.
double MeshBuild(const MeshKind& kind, int helper, double* bytesPerElem)
{
  int nodes[8];
  const vdm_NASElemRow* r = vdm_NASElemTableRow(kind.row);
  int words[2];
  vdm_NASElemTableCardWords(kind.row, words);
  benchbytes::Install();
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, kMeshNodes, kMeshElems);
  const double t0 = benchtime::Now();
  if (helper == 2) {
    for (int e = 1; e <= kMeshElems; ++e) {
      MeshBenchNodes(e, kind.n, nodes);
      vis_ConnectSetTopology(c, e, kind.shape, 0, 0, 0);
      vis_ConnectSetElemAssoc(c, VIS_USERID, e, e + 100);
      vis_ConnectSetElemAssoc(c, VIS_MATLID, e, 1);
      vis_ConnectSetElemNode(c, e, nodes);
      vis_ConnectSetElemAssoc(c, 8, e, kind.row);
      vis_ConnectSetElemAssoc(c, 31, e, words[0]);
      vis_ConnectSetElemAssoc(c, 32, e, words[1]);
      vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, r->kittype);
      if (r->special != 0) vis_ConnectSetElemAssoc(c, 12, e, r->special);
      if (r->system != 0) vis_ConnectSetElemAssoc(c, 4, e, r->system);
      vis_ConnectSetElemAssoc(c, VIS_PROPID, e, 1 + e % 1000);
      vis_ConnectSetElemAssoc(c, VIS_PARTID, e, 1 + e % 1000);
    }
  } else if (helper == 1) {
    for (int e = 1; e <= kMeshElems; ++e) {
      MeshBenchNodes(e, kind.n, nodes);
      vdm_NASFil_DefElem(c, e, kind.row, e + 100, 1, 1 + e % 1000, kind.shape, 0, 0, 0, nodes);
    }
  } else {
    for (int e = 1; e <= kMeshElems; ++e) {
      MeshBenchNodes(e, kind.n, nodes);
      vis_ConnectSetTopology(c, e, kind.shape, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, nodes);
    }
  }
  const double seconds = MeshSince(t0);
  *bytesPerElem = double(benchbytes::Peak()) / kMeshElems;
  vis_ConnectEnd(c);
  benchbytes::Remove();
  return seconds;
}

void MeshBench(benchmark::State& state, const MeshKind& kind, int helper, int slot)
{
  for (auto _ : state) {
    double bytes = 0;
    Keep(slot, MeshBuild(kind, helper, &bytes));
    state.counters["bytes_per_elem"] = bytes;
  }
  state.SetLabel(kind.name);
}

// The three builds of a kind in turn, their order turned each iteration:
// slots floor, association floor, DefElem.
void MeshPaired(benchmark::State& state, const MeshKind& kind, int floorSlot, int assocSlot,
                int defSlot)
{
  const int helpers[3] = {0, 2, 1}, slots[3] = {floorSlot, assocSlot, defSlot};
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int h = (turn + k) % 3;
      double bytes = 0;
      Keep(slots[h], MeshBuild(kind, helpers[h], &bytes));
    }
    ++turn;
  }
  state.SetLabel(kind.name);
}

void BM_MeshFloorHex(benchmark::State& s)
{
  MeshBench(s, kHex, 0, kHexFloor);
}
void BM_MeshAssocFloorHex(benchmark::State& s)
{
  MeshBench(s, kHex, 2, kHexAssocFloor);
}
void BM_MeshDefElemHex(benchmark::State& s)
{
  MeshBench(s, kHex, 1, kHexDef);
}
void BM_MeshFloorQuad(benchmark::State& s)
{
  MeshBench(s, kQuad, 0, kQuadFloor);
}
void BM_MeshAssocFloorQuad(benchmark::State& s)
{
  MeshBench(s, kQuad, 2, kQuadAssocFloor);
}
void BM_MeshDefElemQuad(benchmark::State& s)
{
  MeshBench(s, kQuad, 1, kQuadDef);
}
BENCHMARK(BM_MeshFloorHex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshAssocFloorHex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshDefElemHex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshFloorQuad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshAssocFloorQuad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshDefElemQuad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeshPairedHex(benchmark::State& s)
{
  MeshPaired(s, kHex, kHexPairFloor, kHexPairAssocFloor, kHexPairDef);
}
void BM_MeshPairedQuad(benchmark::State& s)
{
  MeshPaired(s, kQuad, kQuadPairFloor, kQuadPairAssocFloor, kQuadPairDef);
}
BENCHMARK(BM_MeshPairedHex)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_MeshPairedQuad)->Unit(benchmark::kMillisecond)->Iterations(6);

// Every key is added, then every key found; a checksum of what is found
// keeps both loops honest.
void BM_PropMapBaseline(benchmark::State& state)
{
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    std::unordered_map<std::string, void*> map;
    char key[64];
    for (int pid = 1; pid <= kProps; ++pid) {
      std::snprintf(key, sizeof key, "%s %d %d", "PSHELL  ", 0, pid);
      map[key] = reinterpret_cast<void*>(intptr_t(pid));
    }
    intptr_t sum = 0;
    for (int pid = 1; pid <= kProps; ++pid) {
      std::snprintf(key, sizeof key, "%s %d %d", "PSHELL  ", 0, pid);
      auto it = map.find(key);
      sum += it == map.end() ? 0 : reinterpret_cast<intptr_t>(it->second);
    }
    Keep(kMapProps, MeshSince(t0));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PropMapBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PropDictionary(benchmark::State& state)
{
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    vsy_Dictionary* d = vsy_DictionaryBegin();
    for (int pid = 1; pid <= kProps; ++pid)
      vdm_NASFil_PropAdd(d, "PSHELL  ", 0, pid,
                         reinterpret_cast<vis_EProp*>(static_cast<intptr_t>(pid)));
    intptr_t sum = 0;
    for (int pid = 1; pid <= kProps; ++pid) {
      vis_EProp* p = nullptr;
      vdm_NASFil_PropFind(d, "PSHELL  ", 0, pid, &p);
      sum += reinterpret_cast<intptr_t>(p);
    }
    vsy_DictionaryEnd(d);
    Keep(kDictProps, MeshSince(t0));
    if (sum != intptr_t(kProps) * (kProps + 1) / 2) state.SkipWithError("lookups");
  }
}
BENCHMARK(BM_PropDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kShells = 1000;
constexpr int kMasses = 10000;
constexpr int kResolveElems = 1000000;

// 990,000 CQUAD4 over 1,000 PSHELL ids and 10,000 CONM2 points of as many
// masses; the connectivity and dictionaries of one resolution.
struct ResolveModel {
  vis_Connect* c = vis_ConnectBegin();
  vsy_Dictionary* dict = vsy_DictionaryBegin();
  vsy_Dictionary* values = vsy_DictionaryBegin();
  vsy_HashTable* table = vsy_HashTableBegin();
  ResolveModel()
  {
    vis_ConnectDef(c, kMeshNodes, kResolveElems);
    int nodes[4];
    const double none3[3] = {}, none6[6] = {};
    for (int e = 1; e <= kResolveElems; ++e) {
      MeshBenchNodes(e, 4, nodes);
      if (e % 100 == 0) {
        vdm_NASFil_DefElem(c, e, 32, e, 0, 0, 0, 1, 0, 0, nodes);
        vdm_NASFil_PropCONM2(dict, values, c, 1.0 + e, none3, none6);
      } else {
        vdm_NASFil_DefElem(c, e, 3, e, 1, 1 + e % kShells, 3, 0, 0, 0, nodes);
      }
    }
    for (int pid = 1; pid <= kShells; ++pid)
      vdm_NASFil_PropPSHELL(dict, pid, 1, 1, 1, 0, 0.1, 0, 0, 0, 0, 0, 0, 0);
  }
  ~ResolveModel()
  {
    vsy_HashTableInitIter(table);
    int key;
    void* data;
    for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
      vis_EPropEnd(static_cast<vis_EProp*>(data));
    vsy_HashTableEnd(table);
    vsy_DictionaryEnd(dict);
    vsy_DictionaryEnd(values);
    vis_ConnectEnd(c);
  }
};

// The floor: one map look-up per element of its property id, the property
// written back into the element's association.
struct ResolveFloorData {
  std::unordered_map<int, void*> map;
  std::vector<int> pids, out;
  ResolveFloorData() : pids(kResolveElems + 1), out(kResolveElems + 1)
  {
    for (int pid = 1; pid <= kShells + kMasses; ++pid)
      map[pid] = reinterpret_cast<void*>(intptr_t(pid));
    for (int e = 1; e <= kResolveElems; ++e)
      pids[size_t(e)] = e % 100 == 0 ? kShells + e / 100 : 1 + e % kShells;
  }
};

ResolveFloorData& ResolveFloorInput()
{
  static ResolveFloorData d;
  return d;
}

double ResolveFloorRun()
{
  ResolveFloorData& d = ResolveFloorInput();
  std::fill(d.out.begin(), d.out.end(), 0);
  const double t0 = benchtime::Now();
  for (int e = 1; e <= kResolveElems; ++e) {
    auto it = d.map.find(d.pids[size_t(e)]);
    d.out[size_t(e)] = it == d.map.end() ? 0 : int(reinterpret_cast<intptr_t>(it->second));
  }
  const double seconds = MeshSince(t0);
  benchmark::DoNotOptimize(d.out.data());
  return seconds;
}

void BM_ResolveMapFloor(benchmark::State& state)
{
  for (auto _ : state) Keep(kResolveFloor, ResolveFloorRun());
}
BENCHMARK(BM_ResolveMapFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PropResolve(benchmark::State& state)
{
  for (auto _ : state) {
    // the floor on the same machine, before the model is made: the model's
    // records are then as fresh for the resolution as a reader leaves them
    Keep(kResolvePairFloor, ResolveFloorRun());
    ResolveModel m;
    const double t0 = benchtime::Now();
    vdm_NASFil_PropResolve(m.dict, m.values, m.table, m.c);
    const double seconds = MeshSince(t0);
    Keep(kResolve, seconds);
    state.SetIterationTime(seconds);
    int count = 0;
    vsy_HashTableCount(m.table, &count);
    if (count != kShells + kMasses) state.SkipWithError("properties");
  }
}
// the model is made anew for each run, outside the time taken
BENCHMARK(BM_PropResolve)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// 1M CQUAD4 with their own corner thicknesses.
struct ShellModel {
  vis_Connect* c = vis_ConnectBegin();
  vsy_Concat* list = nullptr;
  int64_t positions = 0;
  std::vector<double> thickness;
  ShellModel()
  {
    vis_ConnectDef(c, kMeshNodes, kMeshElems);
    int nodes[4];
    for (int e = 1; e <= kMeshElems; ++e) {
      MeshBenchNodes(e, 4, nodes);
      vdm_NASFil_DefElem(c, e, 3, e, 1, 1, 3, 0, 0, 0, nodes);
      const double t[4] = {0.1 + e * 1e-9, 0, 0, 0};
      vdm_NASFil_AddShellThickness(&list, e, 0, t, 0);
      thickness.push_back(t[0]);
    }
    vis_ConnectLngElemNode(c, &positions);
  }
  ~ShellModel()
  {
    vsy_ConcatEnd(list);
    vis_ConnectEnd(c);
  }
};

const ShellModel& Shells()
{
  static const ShellModel m;
  return m;
}

double ShellFloorRun(const ShellModel& m, std::vector<double>& out)
{
  const double t0 = benchtime::Now();
  for (int e = 0; e < kMeshElems; ++e)
    for (int q = 0; q < 4; ++q) out[size_t(4 * e + q)] = m.thickness[size_t(e)];
  const double seconds = MeshSince(t0);
  benchmark::DoNotOptimize(out.data());
  return seconds;
}

void BM_ShellValuesFloor(benchmark::State& state)
{
  const ShellModel& m = Shells();
  std::vector<double> out(size_t(m.positions));
  for (auto _ : state) Keep(kShellFloor, ShellFloorRun(m, out));
}
BENCHMARK(BM_ShellValuesFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration times the floor, then the helper, into the same array.
void BM_ReadShellValues(benchmark::State& state)
{
  const ShellModel& m = Shells();
  std::vector<double> out(size_t(m.positions));
  for (auto _ : state) {
    Keep(kShellPairFloor, ShellFloorRun(m, out));
    std::fill(out.begin(), out.end(), 0.0);
    const double t0 = benchtime::Now();
    vdm_NASFil_ReadShellValues(m.list, m.c, nullptr, 0, 1050, out.data());
    Keep(kShell, MeshSince(t0));
    if (out.back() != m.thickness.back()) state.SkipWithError("values");
  }
}
BENCHMARK(BM_ReadShellValues)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_MeshRatios(benchmark::State& state)
{
  for (auto _ : state) {}
  // DefElem against the bare calls, and against the bare calls that also
  // store the same associations (the floor of what DefElem is asked to do);
  // assoc_floor_vs_floor is what those stores alone add to the bare calls
  const int kinds[2][3] = {{kHexPairFloor, kHexPairAssocFloor, kHexPairDef},
                           {kQuadPairFloor, kQuadPairAssocFloor, kQuadPairDef}};
  const char* names[2] = {"hex", "quad"};
  for (int k = 0; k < 2; ++k) {
    const double bare = g_best[kinds[k][0]], assoc = g_best[kinds[k][1]], def = g_best[kinds[k][2]];
    const std::string n = names[k];
    state.counters[n + "_defelem_vs_floor"] = def / bare;
    state.counters[n + "_defelem_vs_assoc_floor"] = def / assoc;
    state.counters[n + "_assoc_floor_vs_floor"] = assoc / bare;
    state.counters[n + "_floor_ms"] = bare * 1e3;
    state.counters[n + "_assoc_floor_ms"] = assoc * 1e3;
    state.counters[n + "_defelem_ms"] = def * 1e3;
  }
  state.counters["props_vs_map"] = g_best[kDictProps] / g_best[kMapProps];
  state.counters["map_ms"] = g_best[kMapProps] * 1e3;
  state.counters["resolve_vs_map"] = g_best[kResolve] / g_best[kResolvePairFloor];
  state.counters["resolve_floor_ms"] = g_best[kResolvePairFloor] * 1e3;
  state.counters["resolve_ms"] = g_best[kResolve] * 1e3;
  state.counters["shells_vs_vector"] = g_best[kShell] / g_best[kShellPairFloor];
  state.counters["shell_floor_ms"] = g_best[kShellPairFloor] * 1e3;
  state.counters["shells_ms"] = g_best[kShell] * 1e3;
}
BENCHMARK(BM_MeshRatios)->Iterations(1);

}  // namespace
