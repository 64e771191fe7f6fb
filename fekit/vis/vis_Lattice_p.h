#pragma once
// Full node lattices of any order: node counts and node natural coordinates in
// lattice order, for the elements beyond the shape tables (more than 4 nodes
// along a direction), which are interpolated through their linear cells.

namespace vis_lattice {

// Largest element whose mid-side values are completed (its natural
// coordinates are held on the stack).
constexpr int kMaxFill = 4096;

// Nodes along each direction of a full lattice of the orders: line maxi;
// triangle, tetrahedron and pyramid maxi per edge; quadrilateral maxi by maxj;
// wedge maxi per triangle edge by maxk layers; hexahedron maxi by maxj by maxk
// (the low 16 bits of maxj). 0 for another shape, a direction below 2 nodes or
// more than 2^24 nodes.
int NodeCount(int shape, int maxi, int maxj, int maxk);

// Natural coordinates of every node, three values a node (0 beyond the shape's
// dimension), for the shapes divided into linear cells: line, triangle,
// quadrilateral, tetrahedron, wedge, hexahedron. Returns the node count, or 0
// (nothing written) for a pyramid, another shape, or more than maxNodes nodes.
int NodeNat(int shape, int maxi, int maxj, int maxk, int maxNodes, double* nat);
int NodeNat(int shape, int maxi, int maxj, int maxk, int maxNodes, float* nat);

// Positions of the linear element's corners in the lattice, in corner order
// (the k-th carries the k-th linear shape function); the corner count, 0 as
// NodeNat.
int CornerNodes(int shape, int maxi, int maxj, int maxk, int* pos);

// True for orders beyond the shape tables: a direction of more than 4 nodes.
inline bool Beyond(int maxi, int maxj, int maxk)
{
  return maxi > 4 || (maxj & 0xffff) > 4 || maxk > 4;
}

}  // namespace vis_lattice
