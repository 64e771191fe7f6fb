// Results of a block of 100^3 hexahedra (1,030,301 nodes, 1,000,000 elements) read
// through the kit access layer: nodal vectors in node systems and element tensors in
// element systems, each turned into global axes and copied into one float array. The
// floor is what the read cannot do without, measured in the same run: loading the
// dataset into a state through the library manager, turning it with the kit and one
// plain copy of its values. The ratios to the floor, in thread CPU time of the fastest
// iteration, are reported.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchHexBlock.h"
#include "BenchThreadTime.h"
#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "VdmResultInfo.h"
#include "../tests/fekit/KitExchangeLibrary.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

namespace {

constexpr int kVdmCells = 100;

// The block, saved with its two results into the library as it opens.
void VdmBenchFill(kittest::KitTestLibrary* lib, vdm_DataFun* df)
{
  std::vector<float> xyz;
  std::vector<int> conn;
  benchhex::Coordinates(kVdmCells, &xyz);
  benchhex::Connectivity(kVdmCells, &conn);
  const int nn = int(xyz.size() / 3), ne = int(conn.size() / 8);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, nn, ne);
  for (int i = 1; i <= nn; ++i) {
    vis_ConnectSetCoords(c, i, &xyz[size_t(3 * (i - 1))]);
    vis_ConnectSetNodeAssoc(c, 10, i, i);
    vis_ConnectSetNodeAssoc(c, 4, i, 5);
  }
  int nodes[8];
  for (int e = 1; e <= ne; ++e) {
    for (int k = 0; k < 8; ++k) nodes[k] = conn[size_t(8 * (e - 1) + k)] + 1;
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
    vis_ConnectSetElemAssoc(c, 10, e, e);
    vis_ConnectSetElemAssoc(c, 4, e, 5);
  }
  vis_Model* m = vis_ModelBegin();
  vis_ModelSetObject(m, 2080, c);
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 1);
  const double o[3] = {0, 0, 0}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(cs, o, axes);
  vsy_HashTable* systems = vsy_HashTableBegin();
  vsy_HashTableInsert(systems, 5, cs);
  vis_ModelSetHashTable(m, 2100, systems);
  lib->numnode = nn;
  lib->numelem = ne;
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManSaveModel(lman, m);
  struct Result {
    const char* name;
    int parent, type, rows, root;
    const char* cid;
  };
  for (const Result& r :
       {Result{"D.N:1", 1, 1, 3, 1, "DOF.CID.N"}, Result{"S.E:1", 4, 2, 6, 35, "ERS.CID.E"}}) {
    const int n = r.parent == 1 ? nn : ne;
    vis_State* s = vis_StateBegin();
    vis_StateDef(s, n, r.parent, 0, r.type);
    std::vector<float> v(size_t(n) * size_t(r.rows));
    for (size_t i = 0; i < v.size(); ++i) v[i] = float(i % 1013) * 0.25f;
    vis_StateSetDataArray(s, 0, nullptr, v.data());
    vis_RProp* req = vis_RPropBegin();
    vis_RPropSetDatasetName(req, r.name);
    vis_RPropSetType(req, r.root);
    vis_RPropSetValuec(req, 21, r.cid);
    vdm_LManSaveState(lman, s, req);
    vis_RPropEnd(req);
    vis_StateEnd(s);
  }
  vdm_LManEnd(lman);
  vis_ModelDelete(m);
  vis_ModelEnd(m);
}

struct VdmBenchBlock {
  VdmBenchBlock()
  {
    kittest::KitTestLibraryDataFun(lib, layer.GetDataFun());
    vdm_DataFunSetFnOpen(layer.GetDataFun(), kittest::KitFilledOpen);
    kittest::KitOpenFill() = VdmBenchFill;
    layer.Open(55, u"block.lib");
    kittest::KitOpenFill() = nullptr;
  }
  ~VdmBenchBlock()
  {
    layer.Close();
    kittest::KitTestLibraryEnd(lib);
  }
  MqVdmAccessLayer layer;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
};

VdmBenchBlock& VdmBlock()
{
  static VdmBenchBlock block;
  return block;
}

struct VdmSeconds {
  double read[2] = {0, 0}, floor[2] = {0, 0};
} g_vdmSeconds;

const char* const kVdmNames[2] = {"D.N:1", "S.E:1"};

void BM_ReadResult(benchmark::State& state)
{
  const int which = int(state.range(0));
  VdmBenchBlock& b = VdmBlock();
  VdmResultInfo info;
  info.sDatasetName = kVdmNames[which];
  info.sContent = kVdmNames[which];
  KxFloatArray values;
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    if (!b.layer.ReadResult(-1, info, nullptr, values, nullptr, nullptr, false, false))
      state.SkipWithError("ReadResult failed");
    benchmark::DoNotOptimize(values.GetData());
    benchtime::Keep(&g_vdmSeconds.read[which], t0);
  }
  state.counters["values"] = values.GetCount();
}

// The load through the manager, the kit's transformation and one copy of the values.
void BM_ReadFloor(benchmark::State& state)
{
  const int which = int(state.range(0));
  VdmBenchBlock& b = VdmBlock();
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, b.layer.GetDataFun());
  const int index = b.layer.FindDatasetIndex(kVdmNames[which]);
  std::vector<float> out;
  std::vector<int> ids;
  for (auto _ : state) {
    const double t0 = benchtime::Now();
    vis_State* s = vis_StateBegin();
    vis_StatePre(s, 4);
    vis_StateSetObject(s, 2070, b.layer.GetGridFun());
    vis_RProp* req = vis_RPropBegin();
    vis_RPropDef(req, which == 0 ? 1 : 4, 0);
    vis_RPropSetDatasetIndex(req, index);
    vdm_LManLoadState(lman, s, req);
    b.layer.TransformStateToGlobal(s, which == 0 ? 1 : 4, which == 0 ? 1 : 2);
    int n = 0, parent = 0, child = 0, type = 0;
    vis_StateGetDef(s, &n, &parent, &child, &type);
    out.resize(size_t(n) * (which == 0 ? 3 : 6));
    ids.resize(size_t(n));
    for (int i = 0; i < n; ++i) ids[size_t(i)] = i + 1;
    vis_StateData(s, n, ids.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    vis_RPropEnd(req);
    vis_StateEnd(s);
    benchtime::Keep(&g_vdmSeconds.floor[which], t0);
  }
  vdm_LManEnd(lman);
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["nodal_vs_floor"] = g_vdmSeconds.read[0] / g_vdmSeconds.floor[0];
  state.counters["element_vs_floor"] = g_vdmSeconds.read[1] / g_vdmSeconds.floor[1];
  state.counters["nodal_floor_ms"] = 1e3 * g_vdmSeconds.floor[0];
  state.counters["element_floor_ms"] = 1e3 * g_vdmSeconds.floor[1];
}

}  // namespace

BENCHMARK(BM_ReadFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ratios)->Iterations(1);
