// A whole model loaded through the library manager against loading its
// mesh alone from the same library, in the same run: a block of 1M
// hexahedra with a material, an element property, a node and an element
// set, a restraint case and a load case (forces on the bottom nodes and a
// pressure on the bottom faces), saved once into the tests' own library. The
// ratio model_vs_mesh is the figure that matters (at most 1.5). The floor of
// the same run is a plain copy of every dataset's values the library holds
// into new memory, as a load reads them: model_vs_floor and mesh_vs_floor
// are the loads' times over it (floor_ms).
#include "BenchThreadTime.h"
#include "../tests/fekit/KitTestLibrary.h"
#include "../tests/fekit/MeshBlockSupport.h"
#include "../tests/fekit/WholeModelFixture.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_MeshDataset.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kCells = 100;  // 1M hexahedra
constexpr int kPoints = kCells + 1;

using benchtime::Keep;
using benchtime::Now;

struct Seconds {
  double model = 0, mesh = 0, floor = 0;
} g_seconds;

vis_Model* BlockModel()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 2);
  kittest::MakeBlock(c, kCells, false);
  vis_Model* m = vis_ModelBegin();
  vis_ModelSetObject(m, 2080, c);
  vis_MProp* mp = vis_MPropBegin();
  vis_MPropDef(mp, 3);
  vis_MPropSetValued(mp, 11, 2.0);
  vis_ModelSetHashTable(m, 2310, kittest::OneEntryTable(1, mp));
  vis_EProp* ep = vis_EPropBegin();
  vis_EPropDef(ep, 4);
  vis_EPropSetValued(ep, 7, 0.5);
  vis_ModelSetHashTable(m, 2300, kittest::OneEntryTable(1, ep));
  vis_IdTran* ns = vis_IdTranBegin();
  vis_IdTranSetEntType(ns, 1, 0);
  for (int i = 1; i <= 1000; ++i) vis_IdTranSetId(ns, i, i);
  vis_ModelSetHashTable(m, 2113, kittest::OneEntryTable(1, ns));
  vis_IdTran* es = vis_IdTranBegin();
  vis_IdTranSetEntType(es, 4, 0);
  for (int i = 1; i <= 1000; ++i) vis_IdTranSetId(es, i, 2 * i);
  vis_ModelSetHashTable(m, 2114, kittest::OneEntryTable(2, es));
  vis_RCase* rc = vis_RCaseBegin();
  for (int i = 1; i <= kPoints * kPoints; ++i)
    for (int tag = 1; tag <= 3; ++tag) vis_RCaseSetSPCdv(rc, i, tag, 1, nullptr, 0);
  vis_ModelSetHashTable(m, 2330, kittest::OneEntryTable(1, rc));
  void* gridfun = nullptr;
  vis_ModelGetObject(m, 2070, &gridfun);
  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, gridfun);
  const double force[3] = {0, 0, -1}, pressure[4] = {2, 2, 2, 2};
  for (int i = 1; i <= kPoints * kPoints; ++i) vis_LCaseSetConcdv(lc, i, 1, force);
  for (int e = 1; e <= kCells * kCells; ++e) vis_LCaseSetDistdv(lc, 3, e, 5, 2, pressure);
  vis_ModelSetHashTable(m, 2320, kittest::OneEntryTable(1, lc));
  return m;
}

// The block saved once into a library the loads read.
struct Saved {
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  Saved()
  {
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, "bench", 55);
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* m = BlockModel();
    vdm_LManSaveModel(lman, m);
    vis_ModelDelete(m);
    vis_ModelEnd(m);
    lib->numnode = kPoints * kPoints * kPoints;
    lib->numelem = kCells * kCells * kCells;
  }
  ~Saved()
  {
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
    kittest::KitTestLibraryEnd(lib);
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
};

Saved& Library()
{
  static Saved saved;
  return saved;
}

void BM_LoadModel(benchmark::State& state)
{
  Saved& s = Library();
  for (auto _ : state) {
    vis_Model* m = vis_ModelBegin();
    const double t0 = Now();
    vdm_LManLoadModel(s.lman, m);
    Keep(&g_seconds.model, t0);
    if (vdm_LManError(s.lman)) state.SkipWithError("load failed");
    vis_ModelDelete(m);
    vis_ModelEnd(m);
  }
}

void BM_LoadMesh(benchmark::State& state)
{
  Saved& s = Library();
  vdm_Library* dir = nullptr;
  vdm_DataFunGetLibrary(s.df, &dir);
  for (auto _ : state) {
    vis_Connect* c = nullptr;
    int ierr = 0;
    const double t0 = Now();
    vdm_DataFunLoadConnect(s.df, dir, 0, &c, "bench", &ierr, 0);
    Keep(&g_seconds.mesh, t0);
    if (ierr) state.SkipWithError("mesh load failed");
    vis_ConnectEnd(c);
  }
}

// Every dataset's values copied into a block of its own, fresh from the allocator.
void BM_CopyFloor(benchmark::State& state)
{
  Saved& s = Library();
  long long sink = 0;
  for (auto _ : state) {
    const double t0 = Now();
    for (const auto& values : s.lib->values) {
      if (values.empty()) continue;
      auto* to = static_cast<unsigned char*>(std::malloc(values.size()));
      if (!to) continue;
      std::memcpy(to, values.data(), values.size());
      sink += to[values.size() / 2];
      std::free(to);
    }
    Keep(&g_seconds.floor, t0);
  }
  benchmark::DoNotOptimize(sink);
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["model_vs_mesh"] = g_seconds.model / g_seconds.mesh;
  state.counters["model_vs_floor"] = g_seconds.model / g_seconds.floor;
  state.counters["mesh_vs_floor"] = g_seconds.mesh / g_seconds.floor;
  state.counters["floor_ms"] = 1e3 * g_seconds.floor;
  state.counters["model_ms"] = 1e3 * g_seconds.model;
  state.counters["mesh_ms"] = 1e3 * g_seconds.mesh;
}

}  // namespace

BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadMesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ratios)->Iterations(1);
