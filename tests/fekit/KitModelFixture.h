#pragma once
// The small mesh the kit model tests share, held by a real connectivity
// object and queried through its grid function: two stacked 8-node
// hexahedra (elements 1 and 2, nodes 1 to 12) and a patch of two 4-node
// quadrilateral shells (elements 3 and 4, nodes 13 to 18) folded along
// their common edge 14-15 by a chosen angle. Node index i has the solver id
// 100 + i in the node id table.
#include <cmath>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"

namespace kittest {

class KitModel {
 public:
  // The shell at element 4 leaves the plane of element 3 by fold degrees.
  explicit KitModel(double fold = 20.0)
  {
    const double a = fold * 3.141592653589793 / 180.0;
    const double xyz[18][3] = {
        {0, 0, 0},
        {1, 0, 0},
        {1, 1, 0},
        {0, 1, 0},  // bottom of element 1
        {0, 0, 1},
        {1, 0, 1},
        {1, 1, 1},
        {0, 1, 1},  // shared face
        {0, 0, 2},
        {1, 0, 2},
        {1, 1, 2},
        {0, 1, 2},  // top of element 2
        {5, 0, 0},
        {6, 0, 0},
        {6, 1, 0},
        {5, 1, 0},  // element 3, normal +z
        {6 + std::cos(a), 0, std::sin(a)},
        {6 + std::cos(a), 1, std::sin(a)},
    };
    vis_ConnectPre(connect, 4);
    vis_ConnectDef(connect, 18, 4);
    for (int i = 0; i < 18; ++i) vis_ConnectSetCoordsdv(connect, i + 1, xyz[i]);
    const int hex1[8] = {1, 2, 3, 4, 5, 6, 7, 8}, hex2[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    const int quad3[4] = {13, 14, 15, 16}, quad4[4] = {14, 17, 18, 15};
    vis_ConnectSetTopology(connect, 1, 7, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 1, hex1);
    vis_ConnectSetTopology(connect, 2, 7, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 2, hex2);
    vis_ConnectSetTopology(connect, 3, 3, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 3, quad3);
    vis_ConnectSetTopology(connect, 4, 3, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 4, quad4);
    vis_ConnectKernel(connect, 0);
    vis_ConnectGridFun(connect, gridfun);
    for (int i = 1; i <= 18; ++i) vis_IdTranSetId(nodeids, i, 100 + i);
  }
  ~KitModel()
  {
    vis_IdTranEnd(nodeids);
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
  KitModel(const KitModel&) = delete;
  KitModel& operator=(const KitModel&) = delete;

  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
  vis_IdTran* nodeids = vis_IdTranBegin();
};

}  // namespace kittest
