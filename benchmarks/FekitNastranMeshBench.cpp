// The shared NASTRAN card-to-kit helpers at reader scale: 1M hexahedra and 1M
// quadrilaterals defined through vdm_NASFil_DefElem (topology, the nine
// associations, node list) against the bare vis_ConnectSetTopology +
// vis_ConnectSetElemNode calls for the same elements (the floor), with the
// kit's bytes per element; and 1M property keys added and found through
// vdm_NASFil_PropAdd/PropFind against a std::unordered_map<std::string,
// void*> doing the same (the baseline). The last entry reports the ratios of
// this run, each against the best time of its floor. Goals: DefElem within
// 1.5x of the floor, the dictionary within 2x of the map. DefElem is also given
// against the bare calls plus the association stores it must make one by one. Then property
// resolution of 1M elements over 1,000 PSHELL and 10,000 generated CONM2
// properties against one std::unordered_map<int, void*> look-up per element,
// within 3x; and the thicknesses of 1M CQUAD4 read from their records against
// filling the same array from a std::vector<double>, within 2x.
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
// calls with the eight association stores DefElem makes for these elements (user id,
// material, row, the two card-name words, kind, property, part), each a call of its own
// as one element at a time asks.
void MeshBench(benchmark::State& state, const MeshKind& kind, int helper, int slot)
{
  int nodes[8];
  for (auto _ : state) {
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
        vis_ConnectSetElemAssoc(c, 31, e, 0x41454843);
        vis_ConnectSetElemAssoc(c, 32, e, 0x20202058);
        vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, kind.shape == 7 ? 3 : 2);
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
    Keep(slot, MeshSince(t0));
    state.counters["bytes_per_elem"] = double(benchbytes::Peak()) / kMeshElems;
    vis_ConnectEnd(c);
    benchbytes::Remove();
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
void BM_ResolveMapFloor(benchmark::State& state)
{
  std::unordered_map<int, void*> map;
  for (int pid = 1; pid <= kShells + kMasses; ++pid)
    map[pid] = reinterpret_cast<void*>(intptr_t(pid));
  std::vector<int> pids(kResolveElems + 1);
  for (int e = 1; e <= kResolveElems; ++e)
    pids[size_t(e)] = e % 100 == 0 ? kShells + e / 100 : 1 + e % kShells;
  for (auto _ : state) {
    std::vector<int> out(kResolveElems + 1);
    const double t0 = benchtime::Now();
    for (int e = 1; e <= kResolveElems; ++e) {
      auto it = map.find(pids[size_t(e)]);
      out[size_t(e)] = it == map.end() ? 0 : int(reinterpret_cast<intptr_t>(it->second));
    }
    Keep(kResolveFloor, MeshSince(t0));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ResolveMapFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PropResolve(benchmark::State& state)
{
  for (auto _ : state) {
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
BENCHMARK(BM_PropResolve)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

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

void BM_ShellValuesFloor(benchmark::State& state)
{
  const ShellModel& m = Shells();
  std::vector<double> out(size_t(m.positions));
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    for (int e = 0; e < kMeshElems; ++e)
      for (int q = 0; q < 4; ++q) out[size_t(4 * e + q)] = m.thickness[size_t(e)];
    Keep(kShellFloor, MeshSince(t0));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ShellValuesFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadShellValues(benchmark::State& state)
{
  const ShellModel& m = Shells();
  std::vector<double> out(size_t(m.positions));
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    vdm_NASFil_ReadShellValues(m.list, m.c, nullptr, 0, 1050, out.data());
    Keep(kShell, MeshSince(t0));
    if (out.back() != m.thickness.back()) state.SkipWithError("values");
  }
}
BENCHMARK(BM_ReadShellValues)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MeshRatios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["hex_defelem_vs_floor"] = g_best[kHexDef] / g_best[kHexFloor];
  state.counters["quad_defelem_vs_floor"] = g_best[kQuadDef] / g_best[kQuadFloor];
  // Against the bare calls that also store the eight associations.
  state.counters["hex_defelem_vs_assoc_floor"] = g_best[kHexDef] / g_best[kHexAssocFloor];
  state.counters["quad_defelem_vs_assoc_floor"] = g_best[kQuadDef] / g_best[kQuadAssocFloor];
  state.counters["props_vs_map"] = g_best[kDictProps] / g_best[kMapProps];
  state.counters["hex_floor_ms"] = g_best[kHexFloor] * 1e3;
  state.counters["quad_floor_ms"] = g_best[kQuadFloor] * 1e3;
  state.counters["map_ms"] = g_best[kMapProps] * 1e3;
  state.counters["resolve_vs_map"] = g_best[kResolve] / g_best[kResolveFloor];
  state.counters["resolve_floor_ms"] = g_best[kResolveFloor] * 1e3;
  state.counters["shells_vs_vector"] = g_best[kShell] / g_best[kShellFloor];
  state.counters["shell_floor_ms"] = g_best[kShellFloor] * 1e3;
}
BENCHMARK(BM_MeshRatios)->Iterations(1);

}  // namespace
