#pragma once
// Shared internals of the vis_Shape family: the shape tables and the node grid of
// an element without edge flags, from which every numbering query is derived.

#include <cstdint>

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
// A linear element of shapes 1 ... 7 without further orders: its nodes are its
// corners, known without a table look-up, and it has no mid-side node to fill.
inline bool LinearCornersOnly(int shape, int maxi, int maxj, int maxk)
{
  return shape >= 1 && shape <= 7 && (maxi == 0 || maxi == 2) && maxj == 0 && maxk == 0;
}

// A quadrilateral face a b c d offered to a hexahedron's node list of eight not yet full:
// the first face gives the bottom; a later one holding a bottom edge the other way round
// gives the corner above that edge's first node. The face's edges are met in order; once
// a side edge matched, only the first bottom edge is still looked at, and the closing
// bottom edge (the last node to the first) ends the look.
inline void HexAddFace(int a, int b, int c, int d, int* list)
{
  if (list[0] == 0) {
    list[0] = a, list[1] = b, list[2] = c, list[3] = d;
    return;
  }
  // An edge as one word, so that an edge is matched in one comparison.
  const auto key = [](int x, int y) {
    return (uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y));
  };
  const uint64_t k0 = key(list[0], list[1]), k1 = key(list[1], list[2]), k2 = key(list[2], list[3]),
                 closing = key(list[3], list[0]);
  // The face's corners twice over, so each edge and the corner across it are read
  // without wrapping.
  const int g[6] = {a, b, c, d, a, b};
  bool matched = false;
  for (int p = 0; p < 4; ++p) {
    const uint64_t back = key(g[p + 1], g[p]);
    int q = -1;
    if (back == k0)
      q = 0;
    else if (!matched && back == k1)
      q = 1;
    else if (!matched && back == k2)
      q = 2;
    if (q >= 0) {
      list[q + 4] = g[p + 2];
      matched = true;
      continue;
    }
    if (back == closing) {
      list[7] = g[p + 2];
      break;
    }
  }
}

// False for orders outside the count and numbering tables.
bool OrdersValid(int shape, int maxi, int maxj, int maxk);
// Natural coordinates of the element without flags, in node-list order; the
// count, or -1 when the orders are refused. Shape 0 writes its first point only.
int NatPoints(int shape, int maxi, int g, int maxk, double (*p)[3]);

}  // namespace vis_shape
