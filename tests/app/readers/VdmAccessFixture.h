#pragma once
// A small solver model written as a kit exchange file and opened through the access
// layer: two stacked hexahedra and two shells in two named parts, user ids that are not
// the positions, an element set, units, and one rectangular system (id 5, turned a
// quarter about z) that the first eight nodes and both hexahedra refer to. Its results:
//   D.N:1    nodal vectors in the node systems
//   S.E:1    element tensors in the element systems
//   S.E:2    element tensors in systems given by rotation angles (ROT_ANG.E:2)
//   S.EL:3   element-node tensors in global axes, one plain section on the hexahedra, two
//            (bottom, top) on shell 3 and three (bottom, middle, top) on shell 4
//   S.EL:4   element-node tensors without data on the second hexahedron
//   E.N:9    general (nine-value) tensors, a data type results are not read in
// The kit states the file was written from stay with the fixture: tests turn and map
// them with the kit to get what the layer must read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MqVdmAccessLayer.h"
#include "VdmBlockModel.h"
#include "fekit/KitExchangeLibrary.h"
#include "fekit/TempDir.h"
#include "fekit/WholeModelFixture.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"

namespace vdmtest {

constexpr int kNodes = 16, kElements = 4;

inline int NodeUserId(int i)
{
  return 100 + i;
}  // node i (1-based)
inline int ElementUserId(int e)
{
  return 20 + e;
}  // element e (1-based)

// A tests' library opened as exchange files, bound to a layer's table. Like a reader, it
// closes the layer before it ends the library.
struct BoundLibrary {
  explicit BoundLibrary(MqVdmAccessLayer& layer) : layer(layer)
  {
    kittest::KitExchangeLibraryDataFun(lib, layer.GetDataFun());
  }
  ~BoundLibrary()
  {
    layer.Close();
    kittest::KitTestLibraryEnd(lib);
  }
  BoundLibrary(const BoundLibrary&) = delete;
  BoundLibrary& operator=(const BoundLibrary&) = delete;
  MqVdmAccessLayer& layer;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
};

class VdmAccessFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    BuildModel();
    BuildResults();
    path = dir.File("model.exf");
    ASSERT_EQ(kittest::KitExchangeWrite(path, model, Results()), 0);
  }
  void TearDown() override
  {
    for (vis_State* s : {disp, stress, turned, angles, layered, gaps, general}) vis_StateEnd(s);
    for (vis_RProp* r : {dispReq, stressReq, turnedReq, anglesReq, layeredReq, gapsReq, generalReq})
      vis_RPropEnd(r);
    vis_IdTranEnd(nodeSystems);
    vis_IdTranEnd(elemSystems);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }

  std::vector<kittest::KitExchangeResult> Results() const
  {
    return {{disp, dispReq},       {stress, stressReq}, {angles, anglesReq},  {turned, turnedReq},
            {layered, layeredReq}, {gaps, gapsReq},     {general, generalReq}};
  }

  vis_GridFun* GridFun() const
  {
    void* gf = nullptr;
    vis_ModelGetObject(model, 2070, &gf);
    return static_cast<vis_GridFun*>(gf);
  }
  vsy_HashTable* Table(int code) const
  {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, code, &t);
    return t;
  }

  // A copy of a state in global axes, as the kit turns it.
  vis_State* Global(vis_State* s, int system, int systemType) const
  {
    vis_State* g = vis_StateBegin();
    vis_StateCopy(g, s);
    vis_StateSetObject(g, 2070, GridFun());
    vis_StateSetSystem(g, system);
    if (system == 1) {
      vis_StateSetSystemType(g, systemType);
      vis_StateSetHashTable(g, 2100, Table(2100));
      vis_StateSetHashTable(g, 2540, Table(2540));
      vis_StateSetObject(g, 2110, systemType == 1 ? nodeSystems : elemSystems);
    } else if (system == 2) {
      vis_StateSetObject(g, 2091, angles);
    }
    vis_StateTransform(g, 0, nullptr);
    return g;
  }
  // The values of entities 1..n of a state, one after the other.
  static std::vector<float> Values(vis_State* s, int section = 0)
  {
    int n = 0, parent = 0, child = 0, type = 0;
    vis_StateGetDef(s, &n, &parent, &child, &type);
    vis_StateSetDerive(s, type);
    vis_StateSetSection(s, section);
    std::vector<float> out;
    for (int k = 1; k <= n; ++k) {
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(s, k, &ndat, &npts, &nsec);
      std::vector<float> v(size_t(ndat), 0.0f);
      if (ndat > 0) vis_StateData(s, 1, &k, v.data());
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  vis_Model* model = nullptr;
  vis_IdTran* nodeSystems = nullptr;
  vis_IdTran* elemSystems = nullptr;
  vis_State *disp = nullptr, *stress = nullptr, *turned = nullptr, *angles = nullptr,
            *layered = nullptr, *gaps = nullptr, *general = nullptr;
  vis_RProp *dispReq = nullptr, *stressReq = nullptr, *turnedReq = nullptr, *anglesReq = nullptr,
            *layeredReq = nullptr, *gapsReq = nullptr, *generalReq = nullptr;
  kittest::TempDir dir;
  std::string path;

 private:
  void BuildModel()
  {
    const int parts[kElements] = {1, 1, 2, 2};
    model = BuildBlockModel(parts, {{1, "block"}}, 2, &nodeSystems, &elemSystems);
  }

  static vis_RProp* Request(const char* name, int root, int id)
  {
    vis_RProp* r = vis_RPropBegin();
    vis_RPropSetType(r, root);
    vis_RPropSetIds(r, id, 0, 0);
    vis_RPropSetDatasetName(r, name);
    vis_RPropSetValuef(r, 3, 0.5f * float(id));  // "Time"
    return r;
  }
  static vis_State* State(int n, int parent, int child, int type)
  {
    vis_State* s = vis_StateBegin();
    vis_StatePre(s, 4);
    vis_StateDef(s, n, parent, child, type);
    return s;
  }
  static std::vector<double> Tensor(int e, int k)
  {
    std::vector<double> t(6);
    for (int j = 0; j < 6; ++j) t[size_t(j)] = 10.0 * e + k + 0.25 * j + (j == 3 ? 1.5 : 0.0);
    return t;
  }

  void BuildResults()
  {
    disp = State(kNodes, 1, 0, 1);
    vis_StateSetObject(disp, 2110, nodeSystems);
    for (int i = 1; i <= kNodes; ++i) {
      const double v[3] = {1.0 * i, 2.0 - i, 0.5 * i};
      vis_StateSetDatadv(disp, i, v);
    }
    dispReq = Request("D.N:1", 1, 1);
    vis_RPropSetValuec(dispReq, 21, "DOF.CID.N");

    stress = State(kElements, 4, 0, 2);
    vis_StateSetObject(stress, 2110, elemSystems);
    for (int e = 1; e <= kElements; ++e) vis_StateSetDatadv(stress, e, Tensor(e, 0).data());
    stressReq = Request("S.E:1", 35, 1);
    vis_RPropSetValuec(stressReq, 21, "ERS.CID.E");

    angles = State(kElements, 4, 0, 1);
    for (int e = 1; e <= kElements; ++e) {
      const double a[3] = {0.0, 0.0, 30.0 * e};
      vis_StateSetDatadv(angles, e, a);
    }
    anglesReq = Request("ROT_ANG.E:2", 157, 2);
    turned = State(kElements, 4, 0, 2);
    for (int e = 1; e <= kElements; ++e) vis_StateSetDatadv(turned, e, Tensor(e, 5).data());
    turnedReq = Request("S.E:2", 35, 2);
    vis_RPropSetValuec(turnedReq, 20, "ROT_ANG.E:2");

    // Sections before the values: one plain on the hexahedra, bottom and top on shell 3,
    // bottom, middle and top on shell 4.
    layered = State(kElements, 4, 1, 2);
    vis_StateSetObject(layered, 2070, GridFun());
    const int nsec[4] = {1, 1, 2, 3}, laypos[4] = {0, 0, 2, 3};
    for (int e = 1; e <= kElements; ++e) {
      vis_StateSetDataSect(layered, e, nsec[e - 1]);
      vis_StateSetDataLayPos(layered, e, laypos[e - 1]);
    }
    for (int e = 1; e <= kElements; ++e) {
      const int nodes = e <= 2 ? 8 : 4;
      std::vector<double> v;
      for (int s = 0; s < nsec[e - 1]; ++s)
        for (int k = 0; k < nodes; ++k) {
          const std::vector<double> t = Tensor(e, 100 * s + k);
          v.insert(v.end(), t.begin(), t.end());
        }
      vis_StateSetDatadv(layered, e, v.data());
    }
    layeredReq = Request("S.EL:3", 35, 3);
    vis_RPropSetValuec(layeredReq, 23, "ELEM.SECT.E:3");
    vis_RPropSetValuec(layeredReq, 24, "ELEM.LAYS.T:3");

    gaps = State(kElements, 4, 1, 2);
    vis_StateSetObject(gaps, 2070, GridFun());
    for (int e : {1, 3, 4}) {
      std::vector<double> v;
      for (int k = 0; k < (e <= 2 ? 8 : 4); ++k) {
        const std::vector<double> t = Tensor(e, k);
        v.insert(v.end(), t.begin(), t.end());
      }
      vis_StateSetDatadv(gaps, e, v.data());
    }
    gapsReq = Request("S.EL:4", 35, 4);

    general = State(kNodes, 1, 0, 3);
    for (int i = 1; i <= kNodes; ++i) {
      double v[9];
      for (int j = 0; j < 9; ++j) v[j] = i + 0.1 * j;
      vis_StateSetDatadv(general, i, v);
    }
    generalReq = Request("E.N:9", 30, 9);
  }
};

}  // namespace vdmtest
