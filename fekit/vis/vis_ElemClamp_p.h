#pragma once
// The lattice maps of the clamps, made from the lattice numbering.

namespace vis_elemclamp {

// The map of the full lattice of the shape (2 ... 7) and order (2 ... 4): per
// lattice node its number in the corner-then-edge numbering (corners in corner
// order, then each edge's interior nodes from its first corner on, edges in
// the shape's edge order), or -1 for a node on no edge. Null, with count 0, for
// another shape or order.
const int* LatticeMap(int shape, int order, int* count);

}  // namespace vis_elemclamp
