#pragma once
// Small meshes for the state mapping, operation and grouping tests: nodes and
// elements given as lists, held by a connectivity object with its kernel
// built (node-element adjacency) and queried through its grid function.
#include <array>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_State.h"

namespace kittest {

// A state that ends itself with the scope.
struct StatePtr {
  vis_State* p = vis_StateBegin();
  StatePtr() = default;
  StatePtr(const StatePtr&) = delete;
  StatePtr& operator=(const StatePtr&) = delete;
  ~StatePtr() { vis_StateEnd(p); }
  operator vis_State*() const { return p; }
};

// The values entity id delivers in the state's current selection.
inline std::vector<double> StateRow(vis_State* s, int id)
{
  int ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(s, id, &ndat, &npts, &nsec);
  std::vector<double> v(size_t(ndat > 0 ? ndat : 0));
  if (ndat > 0) vis_StateDatadv(s, 1, &id, v.data());
  return v;
}

struct MeshElem {
  int shape, maxi, maxj, maxk;
  std::vector<int> nodes;
};

class ListMesh {
 public:
  ListMesh(const std::vector<std::array<double, 3>>& xyz, const std::vector<MeshElem>& elems)
  {
    vis_ConnectPre(connect, 4);
    vis_ConnectDef(connect, int(xyz.size()), int(elems.size()));
    for (size_t i = 0; i < xyz.size(); ++i)
      vis_ConnectSetCoordsdv(connect, int(i) + 1, xyz[i].data());
    for (size_t e = 0; e < elems.size(); ++e) {
      const MeshElem& m = elems[e];
      vis_ConnectSetTopology(connect, int(e) + 1, m.shape, m.maxi, m.maxj, m.maxk);
      vis_ConnectSetElemNode(connect, int(e) + 1, m.nodes.data());
    }
    vis_ConnectKernel(connect, 0);
    vis_ConnectGridFun(connect, gridfun);
  }
  ~ListMesh()
  {
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
  ListMesh(const ListMesh&) = delete;
  ListMesh& operator=(const ListMesh&) = delete;

  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
};

// Three quadrilaterals in a row, of widths 1, 2 and 1 and height 1 (nodes 1
// to 4 along y = 0, 5 to 8 along y = 1), and node 9 of no element.
inline ListMesh* NewStrip()
{
  return new ListMesh(
      {{0, 0, 0},
       {1, 0, 0},
       {3, 0, 0},
       {4, 0, 0},
       {0, 1, 0},
       {1, 1, 0},
       {3, 1, 0},
       {4, 1, 0},
       {9, 9, 0}},
      {{3, 0, 0, 0, {1, 2, 6, 5}}, {3, 0, 0, 0, {2, 3, 7, 6}}, {3, 0, 0, 0, {3, 4, 8, 7}}});
}

// A bar of `count` unit hexahedra along x (four nodes per station, numbered from 1), each
// element in part 1.
inline ListMesh* NewHexBar(int count)
{
  std::vector<std::array<double, 3>> xyz;
  for (int i = 0; i <= count; i++)
    for (const auto& yz : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}})
      xyz.push_back({double(i), yz[0], yz[1]});
  std::vector<MeshElem> elems;
  for (int e = 0; e < count; e++) {
    const int a = 4 * e + 1, b = 4 * e + 5;
    elems.push_back({7, 2, 0, 0, {a, b, b + 1, a + 1, a + 3, b + 3, b + 2, a + 2}});
  }
  auto* mesh = new ListMesh(xyz, elems);
  for (int e = 1; e <= count; e++) vis_ConnectSetElemAssoc(mesh->connect, 0, e, 1);
  return mesh;
}

}  // namespace kittest
