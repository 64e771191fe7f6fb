// The shared NASTRAN card-to-kit helpers at reader scale: 1M hexahedra and 1M
// quadrilaterals defined through vdm_NASFil_DefElem (topology, the nine
// associations, node list) against the bare vis_ConnectSetTopology +
// vis_ConnectSetElemNode calls for the same elements (the floor), with the
// kit's bytes per element; and 1M property keys added and found through
// vdm_NASFil_PropAdd/PropFind against a std::unordered_map<std::string,
// void*> doing the same (the baseline). The last entry reports the ratios of
// this run, each against the best time of its floor. Goals: DefElem within
// 1.5x of the floor, the dictionary within 2x of the map.
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Dictionary.h"

#include "BenchKitBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

enum { kHexFloor, kHexDef, kQuadFloor, kQuadDef, kMapProps, kDictProps, kTimes };
double g_best[kTimes] = {};

double MeshSince(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Keep(int slot, double seconds)
{
  if (g_best[slot] == 0 || seconds < g_best[slot]) g_best[slot] = seconds;
}

void MeshBench(benchmark::State& state, const MeshKind& kind, bool helper, int slot)
{
  int nodes[8];
  for (auto _ : state) {
    benchbytes::Install();
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectDef(c, kMeshNodes, kMeshElems);
    const auto t0 = std::chrono::steady_clock::now();
    if (helper) {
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
  MeshBench(s, kHex, false, kHexFloor);
}
void BM_MeshDefElemHex(benchmark::State& s)
{
  MeshBench(s, kHex, true, kHexDef);
}
void BM_MeshFloorQuad(benchmark::State& s)
{
  MeshBench(s, kQuad, false, kQuadFloor);
}
void BM_MeshDefElemQuad(benchmark::State& s)
{
  MeshBench(s, kQuad, true, kQuadDef);
}
BENCHMARK(BM_MeshFloorHex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshDefElemHex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshFloorQuad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeshDefElemQuad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every key is added, then every key found; a checksum of what is found
// keeps both loops honest.
void BM_PropMapBaseline(benchmark::State& state)
{
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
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
    const auto t0 = std::chrono::steady_clock::now();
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

void BM_MeshRatios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["hex_defelem_vs_floor"] = g_best[kHexDef] / g_best[kHexFloor];
  state.counters["quad_defelem_vs_floor"] = g_best[kQuadDef] / g_best[kQuadFloor];
  state.counters["props_vs_map"] = g_best[kDictProps] / g_best[kMapProps];
  state.counters["hex_floor_ms"] = g_best[kHexFloor] * 1e3;
  state.counters["quad_floor_ms"] = g_best[kQuadFloor] * 1e3;
  state.counters["map_ms"] = g_best[kMapProps] * 1e3;
}
BENCHMARK(BM_MeshRatios)->Iterations(1);

}  // namespace
