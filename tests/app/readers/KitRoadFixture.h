#pragma once
// A solver model as the kit writes it to an exchange file, for the road from a kit file to
// the data model: the block model (VdmBlockModel.h) with its hexahedra in parts 1 and 2 and
// both shells in part 3, millimetres, and three states in two load cases, (1, 1) at time 0.5, (1, 2) at 1.0 and (2, 1) at 1.5:
//   TEMP.N    nodal temperature 10 s + i at node i of state s (1, 2, 3)
//   D.N       nodal displacement (0.01 s i, -0.02 s i, 0.03 s i) in the node systems
//   S.E       element stress in the element systems, first component 100 s + e
//   S.EL:1:1  element-node stress in global axes, one plain section on the hexahedra, bottom
//             and top on both shells (first state only)
// Write() makes the file; the values the tests expect come from the helpers beside it.
#include <string>
#include <vector>

#include "VdmBlockModel.h"
#include "fekit/KitExchangeLibrary.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

namespace kitroad {

constexpr int kNodes = 16, kElements = 4, kStates = 3;
// Load case and step of state s (1-based) and its time.
constexpr int kCase[kStates] = {1, 1, 2}, kStep[kStates] = {1, 2, 1};
inline float Time(int s)
{
  return 0.5f * float(s);
}
inline int NodeId(int i)
{
  return 100 + i;
}
inline int ElementId(int e)
{
  return 20 + e;
}
inline float Temperature(int s, int i)
{
  return 10.0f * float(s) + float(i);
}
// The displacement of node i in state s as written, in the node's system.
inline void LocalDisplacement(int s, int i, double v[3])
{
  v[0] = 0.01 * s * i;
  v[1] = -0.02 * s * i;
  v[2] = 0.03 * s * i;
}
// ... and in global axes: nodes 1 to 8 lie in system 5, whose x axis is the global y.
inline void GlobalDisplacement(int s, int i, float v[3])
{
  double l[3];
  LocalDisplacement(s, i, l);
  if (i <= 8) {
    v[0] = float(-l[1]);
    v[1] = float(l[0]);
  } else {
    v[0] = float(l[0]);
    v[1] = float(l[1]);
  }
  v[2] = float(l[2]);
}
// The layered stress's six components at section layer l, local node k of element e.
inline void LayerTensor(int e, int l, int k, double t[6])
{
  for (int j = 0; j < 6; ++j) t[j] = 10.0 * e + 100.0 * l + k + 0.25 * j;
}
// The element nodes (1-based) of element e.
inline std::vector<int> ElementNodes(int e)
{
  return vdmtest::BlockElementNodes(e);
}
inline int PartOf(int e)
{
  return e <= 2 ? e : 3;
}

namespace detail {

inline vis_Model* Model(vis_IdTran** nodeSystems, vis_IdTran** elemSystems)
{
  const int parts[kElements] = {1, 2, 3, 3};
  return vdmtest::BuildBlockModel(parts, {{1, "lower block"}, {2, "upper block"}, {3, "plates"}}, 3,
                                  nodeSystems, elemSystems);
}

inline vis_RProp* Request(const char* root, int code, int s)
{
  const std::string name =
      std::string(root) + ":" + std::to_string(kCase[s - 1]) + ":" + std::to_string(kStep[s - 1]);
  vis_RProp* r = vis_RPropBegin();
  vis_RPropSetType(r, code);
  vis_RPropSetIds(r, kCase[s - 1], kStep[s - 1], 0);
  vis_RPropSetDatasetName(r, name.c_str());
  vis_RPropSetValuef(r, 3, Time(s));
  return r;
}

inline vis_State* State(int n, int parent, int child, int type)
{
  vis_State* s = vis_StateBegin();
  vis_StatePre(s, 4);
  vis_StateDef(s, n, parent, child, type);
  return s;
}

}  // namespace detail

// Writes the file; the kit's error code of the export, 0 when fine.
inline int Write(const std::string& path)
{
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  vis_Model* model = detail::Model(&nodeSystems, &elemSystems);
  std::vector<vis_State*> states;
  std::vector<vis_RProp*> requests;
  std::vector<kittest::KitExchangeResult> results;
  auto add = [&](vis_State* state, vis_RProp* request) {
    states.push_back(state);
    requests.push_back(request);
    results.push_back({state, request});
  };
  for (int s = 1; s <= kStates; ++s) {
    vis_State* temperature = detail::State(kNodes, 1, 0, 0);
    for (int i = 1; i <= kNodes; ++i) {
      const double t = Temperature(s, i);
      vis_StateSetDatadv(temperature, i, &t);
    }
    add(temperature, detail::Request("TEMP.N", 15, s));

    vis_State* disp = detail::State(kNodes, 1, 0, 1);
    vis_StateSetObject(disp, 2110, nodeSystems);
    for (int i = 1; i <= kNodes; ++i) {
      double v[3];
      LocalDisplacement(s, i, v);
      vis_StateSetDatadv(disp, i, v);
    }
    vis_RProp* dispReq = detail::Request("D.N", 1, s);
    vis_RPropSetValuec(dispReq, 21, "DOF.CID.N");
    add(disp, dispReq);

    vis_State* stress = detail::State(kElements, 4, 0, 2);
    vis_StateSetObject(stress, 2110, elemSystems);
    for (int e = 1; e <= kElements; ++e) {
      const double t[6] = {100.0 * s + e, 1, 2, 0, 0, 0};
      vis_StateSetDatadv(stress, e, t);
    }
    vis_RProp* stressReq = detail::Request("S.E", 35, s);
    vis_RPropSetValuec(stressReq, 21, "ERS.CID.E");
    add(stress, stressReq);
  }
  // Sections before the values: one plain on the hexahedra, bottom and top on the shells.
  vis_State* layered = detail::State(kElements, 4, 1, 2);
  void* gridFun = nullptr;
  vis_ModelGetObject(model, 2070, &gridFun);
  vis_StateSetObject(layered, 2070, gridFun);
  for (int e = 1; e <= kElements; ++e) {
    vis_StateSetDataSect(layered, e, e <= 2 ? 1 : 2);
    vis_StateSetDataLayPos(layered, e, e <= 2 ? 0 : 2);
  }
  for (int e = 1; e <= kElements; ++e) {
    const int nodes = e <= 2 ? 8 : 4;
    std::vector<double> v;
    for (int l = 0; l < (e <= 2 ? 1 : 2); ++l)
      for (int k = 0; k < nodes; ++k) {
        double t[6];
        LayerTensor(e, l, k, t);
        v.insert(v.end(), t, t + 6);
      }
    vis_StateSetDatadv(layered, e, v.data());
  }
  vis_RProp* layeredReq = detail::Request("S.EL", 35, 1);
  vis_RPropSetValuec(layeredReq, 23, "ELEM.SECT.E:1:1");
  vis_RPropSetValuec(layeredReq, 24, "ELEM.LAYS.T:1:1");
  add(layered, layeredReq);

  const int code = kittest::KitExchangeWrite(path, model, results);
  for (vis_State* s : states) vis_StateEnd(s);
  for (vis_RProp* r : requests) vis_RPropEnd(r);
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  return code;
}

}  // namespace kitroad
