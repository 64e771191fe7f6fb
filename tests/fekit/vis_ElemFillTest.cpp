// Higher-order node values from corner values.
#include "vis/vis_ElemFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "vis/vis_Lattice_p.h"
#include "vis/vis_Shape.h"

namespace vis_elemfill_test {

// A field linear in the natural coordinates, which the linear interpolation
// of these elements reproduces exactly at their nodes. (The pyramid's apex
// collapses a face of its natural cube, so its apex edges are not straight
// there; its mid-side nodes take the plain means of their edge corners.)
double Field(const double* rst, int c)
{
  return 1.0 + (c + 1) * 2.0 * rst[0] - 3.0 * rst[1] + 0.5 * (c + 1) * rst[2];
}

TEST(vis_ElemFill, ReproducesALinearFieldAtEveryNode)
{
  struct Case {
    const char* what;
    int shape, maxi, maxj, maxk;
  } const cases[] = {
      {"3-node line", 1, 3, 0, 0},
      {"4-node line", 1, 4, 0, 0},
      {"6-node triangle", 2, 3, 0, 0},
      {"8-node quadrilateral", 3, 3, 0, 0},
      {"9-node quadrilateral", 3, 3, 3, 0},
      {"16-node quadrilateral", 3, 4, 4, 0},
      {"10-node tetrahedron", 4, 3, 0, 0},
      {"15-node wedge", 6, 3, 0, 0},
      {"18-node wedge", 6, 3, 3, 3},
      {"20-node hexahedron", 7, 3, 0, 0},
      {"27-node hexahedron", 7, 3, 3, 3},
      {"32-node hexahedron", 7, 4, 0, 0},
      {"hexahedron without edges 0 and 3", 7, 3, 0x90000, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    int n = 0;
    vis_ShapeNumNode(k.shape, k.maxi, k.maxj, k.maxk, &n);
    ASSERT_GT(n, 0);
    std::vector<double> nat(size_t(3 * n));
    vis_ShapeNodeNat(k.shape, k.maxi, k.maxj, k.maxk, nat.data());
    std::vector<int> corners(static_cast<size_t>(n));
    vis_ShapeCornerNodes(k.shape, k.maxi, k.maxj, k.maxk, corners.data());
    int nc = 0;
    vis_ShapeNumCorner(k.shape, 0, &nc);
    // Two components; every entry but the corners starts as garbage.
    std::vector<double> v(size_t(2 * n), 1e30);
    for (int q = 0; q < nc; ++q)
      for (int c = 0; c < 2; ++c)
        v[size_t(2 * corners[size_t(q)] + c)] = Field(&nat[size_t(3 * corners[size_t(q)])], c);
    const std::vector<double> before = v;
    vis_ElemFillMidside(k.shape, k.maxi, k.maxj, k.maxk, 2, v.data());
    for (int node = 0; node < n; ++node)
      for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(v[size_t(2 * node + c)], Field(&nat[size_t(3 * node)], c), 1e-12)
            << "node " << node << " component " << c;
    for (int q = 0; q < nc; ++q) {
      const size_t at = size_t(2 * corners[size_t(q)]);
      EXPECT_EQ(std::memcmp(&v[at], &before[at], 2 * sizeof(double)), 0);
    }
  }
}

TEST(vis_ElemFill, DirectMeansAndUntouchedElements)
{
  // A 5-node line weights its ends by position.
  double line[5] = {4, 0, 0, 0, 8};
  vis_ElemFillMidside(1, 5, 0, 0, 1, line);
  EXPECT_EQ(line[1], 5.0);
  EXPECT_EQ(line[2], 6.0);
  EXPECT_EQ(line[3], 7.0);
  // Flagged edges take no node: the first mid-side node is that of edge 1.
  double hex[20];
  for (int k = 0; k < 8; ++k) hex[k] = k;
  for (int k = 8; k < 20; ++k) hex[k] = -1;
  vis_ElemFillMidside(7, 3, (1 << 16) | (1 << 19), 0, 1, hex);
  EXPECT_EQ(hex[8], 1.5);   // edge 1: corners 1, 2
  EXPECT_EQ(hex[9], 2.5);   // edge 2: corners 2, 3
  EXPECT_EQ(hex[10], 4.5);  // edge 4: corners 4, 5
  EXPECT_EQ(hex[17], 5.0);  // edge 11: corners 3, 7
  EXPECT_EQ(hex[18], -1);   // beyond the element's 18 nodes
  // The centre of a 27-node hexahedron is the mean of its corners.
  double lattice[27] = {0};
  const int corners[8] = {0, 2, 6, 8, 18, 20, 24, 26};
  for (int k = 0; k < 8; ++k) lattice[corners[k]] = k + 1;
  vis_ElemFillMidside(7, 3, 3, 3, 1, lattice);
  EXPECT_EQ(lattice[13], 4.5);
  EXPECT_EQ(lattice[4], 2.5);  // face of corners 0, 2, 6, 8
  double pyramid[13] = {0, 2, 4, 6, 8};
  vis_ElemFillMidside(5, 3, 0, 0, 1, pyramid);
  EXPECT_EQ(pyramid[8], 3.0);   // edge 3: corners 3, 0
  EXPECT_EQ(pyramid[12], 7.0);  // edge 7: corners 3, 4
  // Linear elements, points, polygons and polyhedra stay as they are.
  struct Untouched {
    int shape, maxi;
  } const untouched[] = {{7, 0}, {7, 2}, {3, 2}, {0, 3}, {8, 3}, {9, 3}};
  for (const auto& u : untouched) {
    double v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    vis_ElemFillMidside(u.shape, u.maxi, 0, 0, 1, v);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(v[k], k + 1) << u.shape << " " << u.maxi;
  }
}

// Natural coordinates and corner positions of an element, from the shape
// tables or, beyond them, from the full lattice.
struct ElemNodes {
  int n = 0;
  std::vector<double> nat;
  std::vector<int> corners;
};

ElemNodes NodesOf(int shape, int maxi, int maxj, int maxk)
{
  ElemNodes e;
  if (vis_lattice::Beyond(maxi, maxj, maxk)) {
    e.n = vis_lattice::NodeCount(shape, maxi, maxj, maxk);
    e.nat.resize(size_t(3 * e.n));
    vis_lattice::NodeNat(shape, maxi, maxj, maxk, e.n, e.nat.data());
    int pos[8];
    e.corners.assign(pos, pos + vis_lattice::CornerNodes(shape, maxi, maxj, maxk, pos));
    return e;
  }
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &e.n);
  e.nat.resize(size_t(3 * e.n));
  vis_ShapeNodeNat(shape, maxi, maxj, maxk, e.nat.data());
  int nc = 0;
  vis_ShapeNumCorner(shape, 0, &nc);
  std::vector<int> all(size_t(e.n));
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, all.data());
  e.corners.assign(all.begin(), all.begin() + nc);
  return e;
}

TEST(vis_ElemFill, LatticesAndTheFloatTwinReproduceALinearField)
{
  struct Case {
    const char* what;
    int shape, maxi, maxj, maxk;
  } const cases[] = {
      {"5-node line", 1, 5, 0, 0},
      {"6 x 4 quadrilateral", 3, 6, 4, 0},
      {"triangle of 7 per edge", 2, 7, 7, 0},
      {"tetrahedron of 7 per edge", 4, 7, 7, 7},
      {"5 x 5 x 6 hexahedron", 7, 5, 5, 6},
      {"wedge of 6 per edge, 3 layers", 6, 6, 6, 3},
      {"16 x 16 x 16 hexahedron (4096 nodes)", 7, 16, 16, 16},
      {"20-node hexahedron", 7, 3, 0, 0},
      {"27-node hexahedron", 7, 3, 3, 3},
      {"13-node pyramid", 5, 3, 0, 0},
      {"wedge without edge 2", 6, 3, 1 << 18, 0},
      {"10-node tetrahedron lattice without edge 0", 4, 3, 3 | (1 << 16), 3},
      {"27-node hexahedron without edges 1 and 11", 7, 3, 3 | (1 << 17) | (1 << 27), 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const ElemNodes e = NodesOf(k.shape, k.maxi, k.maxj, k.maxk);
    ASSERT_GT(e.n, 0);
    std::vector<double> v(size_t(2 * e.n), 1e30);
    for (int q : e.corners)
      for (int c = 0; c < 2; ++c) v[size_t(2 * q + c)] = Field(&e.nat[size_t(3 * q)], c);
    std::vector<float> f(v.begin(), v.end());
    const std::vector<double> before = v;
    const std::vector<float> beforef = f;
    vis_ElemFillMidside(k.shape, k.maxi, k.maxj, k.maxk, 2, v.data());
    vis_ElemFillMidsideFlt(k.shape, k.maxi, k.maxj, k.maxk, 2, f.data());
    const bool linearField = k.shape != 5;  // the pyramid's apex edges are not straight
    for (int node = 0; node < e.n; ++node)
      for (int c = 0; c < 2; ++c) {
        const size_t at = size_t(2 * node + c);
        if (linearField) EXPECT_NEAR(v[at], Field(&e.nat[size_t(3 * node)], c), 1e-12) << node;
        // float values and weights: a few roundings of values up to about 8
        EXPECT_NEAR(f[at], v[at], 8 * 8 * 1.2e-7) << node;
      }
    for (int q : e.corners) {
      const size_t at = size_t(2 * q);
      EXPECT_EQ(std::memcmp(&v[at], &before[at], 2 * sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(&f[at], &beforef[at], 2 * sizeof(float)), 0);
    }
  }
}

TEST(vis_ElemFill, ElementsBeyondTheBoundsAreLeftAsTheyAre)
{
  struct Case {
    const char* what;
    int shape, maxi, maxj, maxk;
    size_t size;
  } const cases[] = {
      {"17 x 17 x 17 hexahedron", 7, 17, 17, 17, 4913},
      {"line of 4097 nodes", 1, 4097, 0, 0, 4097},
      {"line of a negative count", 1, -2147483647, 0, 0, 1},
      {"pyramid lattice", 5, 6, 6, 6, 91},
      {"flagged lattice", 7, 5, 5 | (1 << 16), 5, 125},
      {"quadrilateral of one row", 3, 6, 1, 0, 6},
      // counted by the shape tables, but without corners they can place
      {"pyramid of orders 3, 4, 4 without edge 0", 5, 3, 4 | (1 << 16), 4, 14},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<double> v(k.size, -3.0);
    std::vector<float> f(k.size, -3.0f);
    v[0] = f[0] = 1;
    vis_ElemFillMidside(k.shape, k.maxi, k.maxj, k.maxk, 1, v.data());
    vis_ElemFillMidsideFlt(k.shape, k.maxi, k.maxj, k.maxk, 1, f.data());
    for (size_t q = 1; q < k.size; ++q) {
      ASSERT_EQ(v[q], -3.0) << q;
      ASSERT_EQ(f[q], -3.0f) << q;
    }
  }
}

}  // namespace vis_elemfill_test
