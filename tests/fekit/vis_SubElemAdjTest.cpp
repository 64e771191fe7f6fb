// Cell neighbours of lattice elements: across every edge or face of every
// cell that has a neighbour, the two cells share exactly that edge's or
// face's nodes and the walk back returns to the start; neighbours past the
// boundary have no node list; the groupings of triangle lattice squares.
#include "vis/vis_SubElem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// One lattice to sweep. The surface shapes 2 and 3 leave maxk at 0, and types bounds the t loop: 2
// for triangles and wedges, 6 for tetrahedra, 1 where a cell has no variants.
struct Lattice {
  const char* what;
  int shape, maxi, maxj, maxk;
  int types, faces;  // flags or tetrahedron types; edges or faces per cell
};

// Local nodes of each face (tetrahedron type 5 numbers its faces apart).
std::vector<int> FaceNodes(int shape, int type, int face)
{
  // These tables are compared as sets, so the order inside a row is free but the row number must
  // match the face number. In type 5, face 0 is {0, 1, 3}, which the other types number as face 1.
  static const int kTet[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
  static const int kTet5[4][3] = {{0, 1, 3}, {0, 2, 3}, {0, 1, 2}, {1, 2, 3}};
  static const std::vector<int> kWed[5] = {
      {0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {2, 0, 3, 5}, {1, 2, 5, 4}};
  static const std::vector<int> kHex[6] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                           {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  // For the surface shapes a face is an edge, and the modulo closes the ring: edge 2 of a triangle
  // gives nodes 2 and 0.
  switch (shape) {
    case 2:
      return {face, (face + 1) % 3};
    case 3:
      return {face, (face + 1) % 4};
    case 4: {
      const int* f = type == 5 ? kTet5[face] : kTet[face];
      return {f[0], f[1], f[2]};
    }
    case 6:
      return kWed[face];
    default:
      return kHex[face];
  }
}

struct Cell {
  int i, j, k, t;
  bool operator==(const Cell& o) const { return i == o.i && j == o.j && k == o.k && t == o.t; }
};

// A count of 0 is how a cell outside the lattice shows itself. The caller's array needs room for
// the eight nodes of a hexahedron.
int Nodes(const Lattice& L, const Cell& c, int* nodes)
{
  int count = 0;
  if (L.shape <= 3)
    vis_SubElemNodesSurf(L.shape, L.maxi, L.maxj, c.i, c.j, c.t, &count, nodes);
  else
    vis_SubElemNodesSolid(L.shape, L.maxi, L.maxj, L.maxk, c.i, c.j, c.k, c.t, &count, nodes);
  return count;
}

Cell Across(const Lattice& L, const Cell& c, int face)
{
  // Starting from a copy matters: k stays as it was for surfaces, and a wedge's flag is not
  // written when crossing its top, so an uninitialised cell would break the comparison with the
  // start.
  Cell a = c;
  if (L.shape <= 3)
    vis_SubElemAdjSurf(L.shape, c.i, c.j, c.t, face, &a.i, &a.j, &a.t);
  else
    vis_SubElemAdjSolid(L.shape, c.i, c.j, c.k, c.t, face, &a.i, &a.j, &a.k, &a.t);
  return a;
}

TEST(vis_SubElemAdj, NeighboursShareTheirFaceAndLeadBack)
{
  const Lattice lattices[] = {
      {"triangles", 2, 5, 5, 0, 2, 3},  {"quadrilaterals", 3, 6, 3, 0, 1, 4},
      {"tetrahedra", 4, 5, 5, 5, 6, 4}, {"wedges", 6, 5, 5, 4, 2, 5},
      {"hexahedra", 7, 5, 4, 6, 1, 6},
  };
  for (const auto& L : lattices) {
    SCOPED_TRACE(L.what);
    int inner = 0, boundary = 0;
    const int kmax = L.shape <= 3 ? 1 : L.maxk;
    // The ranges run one step past the lattice on both sides, so cells that do not exist are
    // probed as well and dropped by their zero count.
    for (int i = -1; i <= L.maxi; ++i)
      for (int j = -1; j <= L.maxj; ++j)
        for (int k = L.shape <= 3 ? 0 : -1; k <= kmax; ++k)
          for (int t = 0; t < L.types; ++t) {
            const Cell c{i, j, L.shape <= 3 ? 0 : k, t};
            int nodes[8], other[8];
            const int count = Nodes(L, c, nodes);
            if (count == 0) continue;
            for (int face = 0; face < L.faces; ++face) {
              const Cell a = Across(L, c, face);
              const int m = Nodes(L, a, other);
              if (m == 0) {
                ++boundary;
                continue;
              }
              ++inner;
              // Both directions are covered by comparing sets: a neighbour that misses a face node
              // fails, and so does one that shares an extra node.
              std::set<int> shared;
              for (int p = 0; p < count; ++p)
                if (std::find(other, other + m, nodes[p]) != other + m) shared.insert(nodes[p]);
              std::set<int> expect;
              for (int local : FaceNodes(L.shape, t, face)) expect.insert(nodes[local]);
              ASSERT_EQ(shared, expect) << i << " " << j << " " << k << " " << t << " " << face;
              bool back = false;
              // The neighbour may number the common face differently, so each of its faces is
              // tried until one leads back to the same i, j, k and t.
              for (int g = 0; g < L.faces && !back; ++g) back = Across(L, a, g) == c;
              ASSERT_TRUE(back) << i << " " << j << " " << k << " " << t << " " << face;
            }
          }
    // Without these two counts the sweep would also pass if no cell had a neighbour, or if none
    // lay at the boundary.
    EXPECT_GT(inner, 0);
    EXPECT_GT(boundary, 0);
  }
  // the bottom neighbour of an upright triangle cell of the first row
  int ia = 9, ja = 9, fa = 9, count = 7, nodes[3];
  vis_SubElemAdjTri(2, 0, 0, 0, &ia, &ja, &fa);
  EXPECT_EQ(ja, -1);
  vis_SubElemNodesTri(5, ia, ja, fa, &count, nodes);
  EXPECT_EQ(count, 0);
}

TEST(vis_SubElemAdj, OutOfRangeArgumentsWriteNothing)
{
  // The nines are sentinels. Each call below has one argument just outside its range, such as edge
  // 3 of a triangle, type 6 of a tetrahedron or the undivided shape 5.
  int a[4] = {9, 9, 9, 9};
  vis_SubElemAdjTri(1, 1, 0, 3, a, a + 1, a + 2);
  vis_SubElemAdjTri(1, 1, 2, 0, a, a + 1, a + 2);
  vis_SubElemAdjQuad(1, 1, -1, a, a + 1);
  vis_SubElemAdjTet(1, 1, 1, 6, 0, a, a + 1, a + 2, a + 3);
  vis_SubElemAdjTet(1, 1, 1, 0, 4, a, a + 1, a + 2, a + 3);
  vis_SubElemAdjWed(1, 1, 1, 0, 5, a, a + 1, a + 2, a + 3);
  vis_SubElemAdjHex(1, 1, 1, 6, a, a + 1, a + 2);
  vis_SubElemAdjSolid(5, 1, 1, 1, 0, 0, a, a + 1, a + 2, a + 3);
  for (int v : a) EXPECT_EQ(v, 9);
  // across a wedge's top the flag is the caller's
  int f = 9;
  vis_SubElemAdjWed(1, 1, 1, 1, 1, a, a + 1, a + 2, &f);
  EXPECT_EQ(f, 9);
  EXPECT_EQ(a[2], 2);
}

TEST(vis_SubElemAdj, TriangleSquareGroupings)
{
  int count = 0, nodes[6] = {};
  // Five nodes per edge give rows starting at 0, 5, 9, 12 and 14. Square (0, 3) lies on the
  // slanted edge, where only the upright cell exists: 12 and 13 from row 3, 14 from row 4.
  vis_SubElemNodesTriQuad(5, 0, 3, &count, nodes);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 3), (std::vector<int>{12, 13, 14}));
  vis_SubElemNodesTriQuad(5, 0, 0, &count, nodes);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 4), (std::vector<int>{0, 1, 6, 5}));
  vis_SubElemNodesTriQuad(5, 2, 3, &count, nodes);
  EXPECT_EQ(count, 0);
  // the pair agrees with the cells' own node lists
  int cells = 0, per = 0, up[3], down[3], c = 0;
  // The list holds the upright cell's three nodes first, then the inverted cell's, so it needs
  // room for six.
  vis_SubElemNodesTriPair(5, 1, 1, &cells, &per, nodes);
  EXPECT_EQ(cells, 2);
  EXPECT_EQ(per, 3);
  vis_SubElemNodesTri(5, 1, 1, 0, &c, up);
  vis_SubElemNodesTri(5, 1, 1, 1, &c, down);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(nodes[k], up[k]);
    EXPECT_EQ(nodes[3 + k], down[k]);
  }
  // Here i + j = 3 = n - 2, so the square has no inverted cell.
  vis_SubElemNodesTriPair(5, 1, 2, &cells, &per, nodes);
  EXPECT_EQ(cells, 1);
  // squares outside the lattice would name nodes it does not have
  const int outside[][3] = {{5, -1, 0}, {5, 0, -1}, {5, 3, 1}, {1, 0, 0}, {1 << 20, 5, 5}};
  for (const auto& o : outside) {
    int keep[6] = {9, 9, 9, 9, 9, 9};
    vis_SubElemNodesTriPair(o[0], o[1], o[2], &cells, &per, keep);
    EXPECT_EQ(cells, 0) << o[0] << " " << o[1] << " " << o[2];
    vis_SubElemNodesTriQuad(o[0], o[1], o[2], &count, keep);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keep[0], 9);
  }
}

}  // namespace
