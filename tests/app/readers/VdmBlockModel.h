#pragma once
// The small solver model the kit-reader tests write into exchange files: 16 nodes, two
// stacked hexahedra (nodes 1 to 12) under a shell on the upper one and a separate shell
// (nodes 13 to 16, three to the side), user ids 100 + i and 20 + e, an element set "shells"
// (id 7) of both shells, and one rectangular system (id 5, turned a quarter about z) that
// the first eight nodes and both hexahedra refer to. The callers choose the part of every
// element, the part names and the length unit.
#include <utility>
#include <vector>

#include "fekit/WholeModelFixture.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"

namespace vdmtest {

constexpr int kBlockNodes = 16, kBlockElements = 4;

// The element nodes (1-based) of element e.
inline const std::vector<int>& BlockElementNodes(int e)
{
  static const std::vector<int> nodes[kBlockElements] = {
      {1, 2, 4, 3, 5, 6, 8, 7}, {5, 6, 8, 7, 9, 10, 12, 11}, {9, 10, 12, 11}, {13, 14, 16, 15}};
  return nodes[e - 1];
}

// The model; *nodeSystems and *elemSystems get the system ids by node and element index
// (the caller's).
inline vis_Model* BuildBlockModel(const int partOf[kBlockElements],
                                  const std::vector<std::pair<int, const char*>>& partNames,
                                  int lengthUnit, vis_IdTran** nodeSystems,
                                  vis_IdTran** elemSystems)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, kBlockNodes, kBlockElements);
  for (int i = 1; i <= kBlockNodes; ++i) {
    const int k = i - 1;
    double x[3] = {double(k % 2), double((k / 2) % 2), double(k / 4)};
    if (i > 12) x[0] += 3.0;  // the separate plate
    vis_ConnectSetCoordsdv(c, i, x);
    vis_ConnectSetNodeAssoc(c, 10, i, 100 + i);
    vis_ConnectSetNodeAssoc(c, 4, i, i <= 8 ? 5 : 0);
  }
  for (int e = 1; e <= kBlockElements; ++e) {
    vis_ConnectSetTopology(c, e, e <= 2 ? 7 : 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, BlockElementNodes(e).data());
    vis_ConnectSetElemAssoc(c, 10, e, 20 + e);
    vis_ConnectSetElemAssoc(c, 3, e, partOf[e - 1]);
    vis_ConnectSetElemAssoc(c, 4, e, e <= 2 ? 5 : 0);
  }
  for (const auto& name : partNames) vis_ConnectSetPartName(c, name.first, name.second);
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, c);
  vis_Units* units = vis_UnitsBegin();
  vis_UnitsSetBase(units, 1, lengthUnit);
  vis_ModelSetObject(model, 2640, units);
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 1);
  const double o[3] = {0, 0, 0}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(cs, o, axes);
  vis_ModelSetHashTable(model, 2100, kittest::OneEntryTable(5, cs));
  vis_IdTran* set = vis_IdTranBegin();
  vis_IdTranSetEntType(set, 4, 0);
  vis_IdTranSetId(set, 1, 3);
  vis_IdTranSetId(set, 2, 4);
  vis_IdTranSetName(set, "shells");
  vis_ModelSetHashTable(model, 2114, kittest::OneEntryTable(7, set));
  vis_ModelSetHashTable(model, 2540, vsy_HashTableBegin());
  *nodeSystems = vis_IdTranBegin();
  *elemSystems = vis_IdTranBegin();
  for (int i = 1; i <= kBlockNodes; ++i) vis_IdTranSetId(*nodeSystems, i, i <= 8 ? 5 : 0);
  for (int e = 1; e <= kBlockElements; ++e) vis_IdTranSetId(*elemSystems, e, e <= 2 ? 5 : 0);
  return model;
}

}  // namespace vdmtest
