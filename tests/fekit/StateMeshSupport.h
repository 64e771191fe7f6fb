#pragma once
// Small meshes for the state mapping, operation and grouping tests: nodes and
// elements given as lists, held by a connectivity object with its kernel
// built (node-element adjacency) and queried through its grid function.
#include <array>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"

namespace kittest {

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
    for (size_t i = 0; i < xyz.size(); ++i) vis_ConnectSetCoordsdv(connect, int(i) + 1, xyz[i].data());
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
  return new ListMesh({{0, 0, 0},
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

}  // namespace kittest
