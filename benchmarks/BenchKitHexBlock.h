#pragma once
// A block of cells^3 unit hexahedra in a kit connectivity, for the kit's benchmarks: nodes
// and elements numbered from 1 in lattice order, the elements continuum solids of property 1;
// or a block of plain arrays put in one.
#include <vector>

#include "vis/vis_Connect.h"

namespace benchkithex {

inline void Fill(vis_Connect* c, int cells)
{
  const int side = cells + 1;
  vis_ConnectDef(c, side * side * side, cells * cells * cells);
  for (int k = 0, n = 1; k < side; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i, ++n) {
        const double x[3] = {double(i), double(j), double(k)};
        vis_ConnectSetCoordsdv(c, n, x);
        vis_ConnectSetNodeAssoc(c, VIS_USERID, n, n);
      }
  const auto at = [side](int i, int j, int k) { return 1 + i + side * (j + side * k); };
  for (int k = 0, e = 1; k < cells; ++k)
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i, ++e) {
        const int hex[8] = {
            at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
            at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
        vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
        vis_ConnectSetElemNode(c, e, hex);
        vis_ConnectSetElemAssoc(c, VIS_USERID, e, e);
        vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, 1);
        vis_ConnectSetElemAssoc(c, VIS_PROPID, e, 1);
      }
}

// A block given as plain arrays (benchhex's: three coordinates a node, then eight nodes an
// element numbered from 0) in a kit connectivity: coordinates in double precision, the
// elements hexahedra of property 1 and, where feature is not 0, of that kind.
inline void FillArrays(vis_Connect* c, const std::vector<float>& xyz, const std::vector<int>& hexes,
                       int feature = 0)
{
  const int nodes = int(xyz.size() / 3), elems = int(hexes.size() / 8);
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, nodes, elems);
  for (int i = 1; i <= nodes; ++i) {
    const double p[3] = {xyz[size_t(i - 1) * 3], xyz[size_t(i - 1) * 3 + 1],
                         xyz[size_t(i - 1) * 3 + 2]};
    vis_ConnectSetCoordsdv(c, i, p);
  }
  for (int e = 1; e <= elems; ++e) {
    int hex[8];
    for (int k = 0; k < 8; ++k) hex[k] = hexes[size_t(e - 1) * 8 + size_t(k)] + 1;
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, hex);
    vis_ConnectSetElemAssoc(c, 2, e, 1);
    if (feature != 0) vis_ConnectSetElemAssoc(c, 0, e, feature);
  }
}

}  // namespace benchkithex
