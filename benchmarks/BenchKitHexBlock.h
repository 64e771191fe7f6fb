#pragma once
// A block of cells^3 unit hexahedra in a kit connectivity, for the kit's benchmarks: nodes
// and elements numbered from 1 in lattice order, the elements continuum solids of property 1.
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

}  // namespace benchkithex
