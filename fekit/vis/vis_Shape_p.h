#pragma once
// Shared internals of the vis_Shape family: the shape tables and the node grid of
// an element without edge flags, from which every numbering query is derived.

namespace vis_shape {

// Every element that passes OrdersValid has at most this many nodes before flags.
constexpr int kMaxNodes = 64;

// Tables indexed by shape code + 1 for codes -1 ... 7.
extern const int kCorners[9];
extern const int kEdges[9];
extern const int kFaces[9];
// Corners of each edge and face, shape codes 1 ... 7 (index shape).
extern const int kEdgeCorner[8][12][2];
extern const int kFaceCorner[8][6][4];
extern const int kFaceEdge[8][6][4];
extern const int kFaceSize[8][6];
extern const double kCornerNat[8][8][3];

inline int Low(int maxj)
{
  return maxj & 0xffff;
}
inline int Order(int maxi)
{
  return maxi == 0 ? 2 : maxi;
}
inline bool Solid(int shape)
{
  return shape >= 4 && shape <= 7;
}

// False for orders outside the count and numbering tables.
bool OrdersValid(int shape, int maxi, int maxj, int maxk);
// Natural coordinates of the element without flags, in node-list order; the
// count, or -1 when the orders are refused. Shape 0 writes its first point only.
int NatPoints(int shape, int maxi, int g, int maxk, double (*p)[3]);

}  // namespace vis_shape
