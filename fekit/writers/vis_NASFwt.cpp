/*
 * Translates between NASTRAN side and node order and the kit's, with two constant tables for the
 * solid shapes. One function turns a side number into an edge or face; the other takes such a
 * number and lists its nodes, reordering them through the table for solid faces only. Both work on
 * their arguments alone and keep no state.
 */
#include "writers/vis_NASFwt.h"

#include "vis/vis_Shape.h"

extern "C" const int vis_NASFwtSideTable[4][6] = {
    {1, 2, 4, 3, 0, 0},  // tetrahedron
    {1, 2, 3, 4, 5, 0},  // pyramid
    {1, 5, 2, 4, 3, 0},  // wedge
    {1, 6, 2, 4, 5, 3},  // hexahedron
};

// clang-format off
extern "C" const int vis_NASFwtFaceNodeTable[4][6][8] = {
    {{2, 3, 1, 5, 6, 4, 0, 0}, {1, 2, 3, 4, 5, 6, 0, 0}, {3, 1, 2, 6, 4, 5, 0, 0},
     {1, 2, 3, 4, 5, 6, 0, 0}, {0}, {0}},
    {{2, 3, 4, 1, 6, 7, 8, 5}, {1, 2, 3, 4, 5, 6, 0, 0}, {1, 2, 3, 4, 5, 6, 0, 0},
     {1, 2, 3, 4, 5, 6, 0, 0}, {1, 2, 3, 4, 5, 6, 0, 0}, {0}},
    {{2, 3, 1, 5, 6, 4, 0, 0}, {1, 2, 3, 4, 5, 6, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8},
     {4, 1, 2, 3, 8, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7, 8}, {0}},
    {{2, 3, 4, 1, 6, 7, 8, 5}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8},
     {4, 1, 2, 3, 8, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
};
// clang-format on

void vis_NASFwtSideEnt(int feature, int shape, int side, int* number, int* enttype)
{
  *enttype = 3;
  if (shape == 1) {
    *number = 1, *enttype = 2;
  } else if (shape == 2 || shape == 3) {
    if (feature == 1)
      *number = side, *enttype = 2;
    else if (side == 1)
      *number = 1;
    else
      *number = side - 1, *enttype = 2;
  } else if (shape >= 4 && shape <= 7) {
    // The position of the side in the shape's row gives the face: hexahedron side 3 stands sixth,
    // so it is face 6. Zeros only pad the shorter rows, which is why side 0 must not match.
    for (int i = 0; i < 6; ++i)
      if (vis_NASFwtSideTable[shape - 4][i] == side && side != 0) {
        *number = i + 1;
        return;
      }
  }
}

void vis_NASFwtEntNodes(int shape, int maxi, int maxj, int enttype, int number, int* count,
                        int* pos, int* eshape, int* eorder, int* mask)
{
  *count = 0;
  *mask = 0;
  if (enttype == 2) {
    vis_ShapeEdgeNodes(shape, maxi, maxj, 0, number - 1, count, pos);
    *eshape = 1;
    vis_ShapeEdgeOrder(shape, maxi, maxj, 0, number - 1, eorder);
    return;
  }
  int s[8], n = 0, fmaxj = 0;
  if (shape >= 4 && shape <= 7) {
    // a solid face holds at most 8 nodes in a serendipity element; any other
    // order would not fit the caller's array
    int full = 0;
    vis_ShapeNumNode(shape, maxi, maxj, 0, &full);
    if (full == 0 || (maxj & 0xffff) != 0 || maxi > 3) return;
  }
  vis_ShapeFaceNodes(shape, maxi, maxj, 0, number - 1, &n, s);
  if (n == 0) return;
  vis_ShapeFaceTopology(shape, maxi, maxj, 0, number - 1, eshape, eorder, &fmaxj);
  *count = n;
  if (shape < 4 || shape > 7) {
    for (int k = 0; k < n; ++k) pos[k] = s[k];
    return;
  }
  const int* b = vis_NASFwtFaceNodeTable[shape - 4][number - 1];
  if ((fmaxj >> 16) == 0) {
    for (int k = 0; k < n; ++k) pos[k] = s[b[k] - 1];
    return;
  }
  const int edges = *eshape == 2 ? 3 : 4;
  int mid[4], next = edges;
  // s lists only the nodes that exist, corners first, so next moves on only for edges whose
  // absence bit is clear.
  for (int j = 0; j < edges; ++j) mid[j] = (fmaxj >> (16 + j)) & 1 ? -1 : s[next++];
  int w = edges;
  // The table rows are rotations, so a mid-edge node moves with the corner its edge starts from.
  // For tetrahedron face 1 (2, 3, 1) with the second edge's node absent, the corners come out as
  // s[1], s[2], s[0], then s[4], s[3], and bit 16 is set.
  for (int k = 0; k < edges; ++k) {
    const int c = b[k];
    pos[k] = s[c - 1];
    if (mid[c - 1] < 0)
      *mask |= 1 << (16 + k);
    else
      pos[w++] = mid[c - 1];
  }
}
