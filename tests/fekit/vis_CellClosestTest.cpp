// A point against a linear solid cell: inside (its own natural coordinates),
// outside (the nearest face's point and the coordinates interpolated from the
// face corners), node counts the operation does not serve, and random points
// against affine images of the natural cells.
#include "vis/vis_CellClosest.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include "NearestReference.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const float kTet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

std::vector<float> NaturalCell(int shape)
{
  int n = 0;
  vis_ShapeNumNode(shape, 0, 0, 0, &n);
  std::vector<float> x(3 * n);
  vis_ShapeNodeNatf(shape, 0, 0, 0, x.data());
  return x;
}

TEST(vis_CellClosest, Table)
{
  const std::vector<float> hex = NaturalCell(7), wedge = NaturalCell(6), pyr = NaturalCell(5);
  const struct {
    const char* what;
    int n;
    const float* x;
    float q[3], nat[3], c[3], dist;
  } cases[] = {
      {"inside a tetrahedron",
       4,
       kTet,
       {0.1f, 0.2f, 0.3f},
       {0.1f, 0.2f, 0.3f},
       {0.1f, 0.2f, 0.3f},
       0},
      {"beyond a tetrahedron's corner", 4, kTet, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1},
      {"above a hexahedron", 8, hex.data(), {0, 0, 3}, {0, 0, 1}, {0, 0, 1}, 2},
      {"beside a hexahedron's edge",
       8,
       hex.data(),
       {2, 0.5f, 2},
       {1, 0.5f, 1},
       {1, 0.5f, 1},
       1.41421356f},
      {"on a hexahedron's face",
       8,
       hex.data(),
       {1, 0.25f, -0.5f},
       {1, 0.25f, -0.5f},
       {1, 0.25f, -0.5f},
       0},
      {"inside a wedge",
       6,
       wedge.data(),
       {0.2f, 0.3f, 0.5f},
       {0.2f, 0.3f, 0.5f},
       {0.2f, 0.3f, 0.5f},
       0},
      {"below a wedge",
       6,
       wedge.data(),
       {0.25f, 0.25f, -3},
       {0.25f, 0.25f, -1},
       {0.25f, 0.25f, -1},
       2},
      {"beyond a pyramid's apex", 5, pyr.data(), {0, 0, 2}, {0, 0, 1}, {0, 0, 1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float nat[3], cp[3], vec[3], dist = 9;
    vis_CellClosestPoint(c.n, c.x, c.q, nat, cp, vec, &dist);
    EXPECT_NEAR(dist, c.dist, 1e-6);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(nat[k], c.nat[k], 1e-5) << k;
      EXPECT_NEAR(cp[k], c.c[k], 1e-6) << k;
      EXPECT_FLOAT_EQ(vec[k], c.q[k] - c.c[k]) << k;
    }
  }
}

TEST(vis_CellClosest, OtherNodeCountsWriteNothing)
{
  const float x[3 * 8] = {};
  const float q[3] = {1, 2, 3};
  for (int n : {-1, 0, 3, 7, 9, 20}) {
    float nat[3] = {9, 9, 9}, cp[3] = {9, 9, 9}, vec[3] = {9, 9, 9}, dist = 9;
    vis_CellClosestPoint(n, x, q, nat, cp, vec, &dist);
    EXPECT_EQ(dist, 9) << n;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(nat[k] + cp[k] + vec[k], 27) << n;
  }
}

// A cell flattened to zero volume cannot be placed by the Newton search; its
// faces still answer.
TEST(vis_CellClosest, FlatCellAnswersFromItsFaces)
{
  const float flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.2f, 0.2f, 0};
  const float q[3] = {0.2f, 0.2f, 1};
  float nat[3], cp[3], vec[3], dist;
  vis_CellClosestPoint(4, flat, q, nat, cp, vec, &dist);
  EXPECT_NEAR(dist, 1, 1e-6);
  EXPECT_NEAR(cp[0], 0.2f, 1e-6);
  EXPECT_NEAR(cp[1], 0.2f, 1e-6);
  // Every face lies in z = 0 and holds the foot (the corner 3 on it) at
  // distance exactly 1: the later faces win the tie, and those through
  // corner 3 name its natural point (0, 0, 1), not the base's (0.2, 0.2, 0).
  EXPECT_NEAR(nat[0], 0, 1e-6);
  EXPECT_NEAR(nat[1], 0, 1e-6);
  EXPECT_NEAR(nat[2], 1, 1e-6);
}

// Random affine images of the natural tetrahedron, wedge and hexahedron:
// outside, the distance and point within 1e-5 of the nearest face's closed
// form; inside, distance 0 and natural coordinates that give the point back
// through the linear shape functions.
TEST(vis_CellClosest, RandomCellsAgainstDoubleReference)
{
  // block-scope names: the unity build joins other tests' helpers
  using nearest_ref::Cross, nearest_ref::Len, nearest_ref::PointFace, nearest_ref::PointSeg,
      nearest_ref::Random, nearest_ref::SegFace, nearest_ref::SegSeg, nearest_ref::V;
  Random rnd;
  int inside = 0, outside = 0;
  for (int i = 0; i < 10000; ++i) {
    const int shape = i % 3 == 0 ? 4 : i % 3 == 1 ? 6 : 7;
    const std::vector<float> nat0 = NaturalCell(shape);
    const int n = int(nat0.size() / 3);
    // a well-shaped affine map: near a rotation-free scaling of one half
    double A[9], b[3];
    for (int r = 0; r < 3; ++r) {
      b[r] = rnd.U(-0.2, 0.2);
      for (int c = 0; c < 3; ++c) A[3 * r + c] = (r == c ? 0.5 : 0) + rnd.U(-0.1, 0.1);
    }
    std::vector<float> x(3 * n);
    for (int j = 0; j < n; ++j)
      for (int r = 0; r < 3; ++r)
        x[3 * j + r] = float(b[r] + A[3 * r] * nat0[3 * j] + A[3 * r + 1] * nat0[3 * j + 1] +
                             A[3 * r + 2] * nat0[3 * j + 2]);
    float q[3];
    rnd.Points(q, 1, -1, 1);
    float nat[3], cp[3], vec[3], dist;
    vis_CellClosestPoint(n, x.data(), q, nat, cp, vec, &dist);
    // the nearest face in closed form
    int faces = 0;
    vis_ShapeNumFace(shape, n, &faces);
    double ref = 1e300;
    for (int f = 0; f < faces; ++f) {
      int m = 0, pos[8];
      vis_ShapeFaceNodes(shape, 0, 0, 0, f, &m, pos);
      float P[12];
      for (int j = 0; j < m; ++j)
        for (int k = 0; k < 3; ++k) P[3 * j + k] = x[3 * pos[j] + k];
      ref = std::min(ref, Len(PointFace(m, P, V(q)) - V(q)));
    }
    for (int k = 0; k < 3; ++k) ASSERT_EQ(vec[k], q[k] - cp[k]) << i;
    if (dist == 0) {
      ++inside;
      float w[8];
      vis_ShapeFuncSolidLin(1, n, nat, w, nullptr);
      V back;
      for (int j = 0; j < n; ++j) back = back + V(&x[3 * j]) * w[j];
      ASSERT_LT(Len(back - V(q)), 1e-5) << i;
    } else {
      ++outside;
      ASSERT_NEAR(dist, ref, 1e-5) << i;
    }
  }
  EXPECT_GT(inside, 300);
  EXPECT_GT(outside, 1000);
}

}  // namespace
