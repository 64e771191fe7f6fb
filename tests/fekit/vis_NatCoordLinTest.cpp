// Single-precision inversion in linear elements: round trips through sheared
// and inverted solids and plane elements, targets outside, collapsed elements
// with their surviving directions, and node counts outside the operations.
#include "vis/vis_NatCoordLin.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The natural element of a shape through an affine map (mirrored in x when
// inverted), d coordinates per node.
std::vector<float> NaturalElement(int shape, int d, bool inverted)
{
  int n = 0;
  vis_ShapeNumNode(shape, 0, 0, 0, &n);
  std::vector<float> nat(3 * n), x(d * n);
  vis_ShapeNodeNatf(shape, 0, 0, 0, nat.data());
  const float A[3][3] = {{1.2f, 0.3f, -0.1f}, {0.2f, 0.9f, 0.25f}, {-0.15f, 0.1f, 1.1f}};
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < d; ++r) {
      float v = 0.5f * r;
      for (int c = 0; c < d; ++c) v += A[r][c] * nat[3 * i + c];
      x[d * i + r] = r == 0 && inverted ? -v : v;
    }
  return x;
}

void Map(int d, int n, const std::vector<float>& x, const float* nat, float* out)
{
  float N[8];
  if (d == 3)
    vis_ShapeFuncSolidLin(1, n, nat, N, nullptr);
  else
    vis_ShapeFuncSurfLin(1, n, nat, N, nullptr);
  for (int r = 0; r < d; ++r) {
    out[r] = 0;
    for (int i = 0; i < n; ++i) out[r] += N[i] * x[d * i + r];
  }
}

void Invert(int d, int n, const float* x, const float* t, float* nat, float* natc, int* ndir,
            float* dirs, int* status)
{
  if (d == 3)
    vis_NatCoordSolidLin(n, x, t, nat, natc, ndir, dirs, status);
  else
    vis_NatCoordPlaneLin(n, x, t, nat, natc, ndir, dirs, status);
}

TEST(vis_NatCoordLin, RoundTripsAndTargetsOutside)
{
  const struct {
    int shape, n, d;
    float inside[3], outside[3], clamped[3];
  } cases[] = {
      {4, 4, 3, {0.1f, 0.2f, 0.3f}, {-0.5f, 0.25f, 0.25f}, {0, 0.25f, 0.25f}},
      {5, 5, 3, {0.2f, -0.3f, -0.4f}, {0, 0, -1.5f}, {0, 0, -1}},
      {6, 6, 3, {0.2f, 0.3f, 0.5f}, {0.2f, 0.3f, 1.5f}, {0.2f, 0.3f, 1}},
      {7, 8, 3, {0.3f, -0.6f, 0.8f}, {1.5f, 0, 0.5f}, {1, 0, 0.5f}},
      {2, 3, 2, {0.2f, 0.5f, 0}, {0.2f, -0.5f, 0}, {0.2f, 0, 0}},
      {3, 4, 2, {-0.4f, 0.7f, 0}, {0.5f, 2, 0}, {0.5f, 1, 0}},
  };
  for (const auto& c : cases)
    for (bool inverted : {false, true}) {
      SCOPED_TRACE(testing::Message() << "shape " << c.shape << (inverted ? " inverted" : ""));
      const std::vector<float> x = NaturalElement(c.shape, c.d, inverted);
      float t[3], nat[3], natc[3] = {9, 9, 9}, dirs[6] = {9, 9, 9, 9, 9, 9};
      int ndir = 7, status = 7;
      Map(c.d, c.n, x, c.inside, t);
      Invert(c.d, c.n, x.data(), t, nat, natc, &ndir, dirs, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ndir, 7);  // only a singular Jacobian writes directions
      for (int k = 0; k < c.d; ++k) {
        EXPECT_NEAR(nat[k], c.inside[k], 2e-5) << k;
        EXPECT_EQ(natc[k], nat[k]) << k;
      }
      Map(c.d, c.n, x, c.outside, t);
      Invert(c.d, c.n, x.data(), t, nat, natc, &ndir, dirs, &status);
      EXPECT_EQ(status, -1);
      for (int k = 0; k < c.d; ++k) {
        EXPECT_NEAR(nat[k], c.outside[k], 2e-5) << k;
        EXPECT_NEAR(natc[k], c.clamped[k], 2e-5) << k;
      }
    }
}

TEST(vis_NatCoordLin, EdgeCases)
{
  // the unit square: (0.75, 0.5) is natural (0.5, 0)
  const float square[8] = {0, 0, 1, 0, 1, 1, 0, 1}, t2[2] = {0.75f, 0.5f};
  float rs[2], rsc[2], dir[2];
  int ndir = 7, status = 7;
  vis_NatCoordPlaneLin(4, square, t2, rs, rsc, &ndir, dir, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(rs[0], 0.5f, 1e-6);
  EXPECT_NEAR(rs[1], 0, 1e-6);
  // just outside a tetrahedron's face, within the tolerance
  const float tet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, t3[3] = {0.3f, 0.3f, -4e-6f};
  float rst[3], rstc[3], dirs[6];
  vis_NatCoordSolidLin(4, tet, t3, rst, rstc, &ndir, dirs, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(rst[2], -4e-6f, 1e-7);
}

TEST(vis_NatCoordLin, CollapsedElementsGiveTheirDirections)
{
  // the top nodes on the bottom ones: no tangent along t (dyadic
  // coordinates, so that the cancelling sums are exactly 0)
  const float hex[24] = {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0};
  const float t[3] = {0.5f, 0.5f, 0.5f};
  float rst[3], rstc[3] = {9, 9, 9}, dirs[6] = {9, 9, 9, 9, 9, 9};
  int ndir = 7, status = 7;
  vis_NatCoordSolidLin(8, hex, t, rst, rstc, &ndir, dirs, &status);
  EXPECT_EQ(status, 3);
  ASSERT_EQ(ndir, 2);
  // at the start, the centre, the tangents along r and s
  const float expect[6] = {1, 0, 0, 0, 0.5f, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(dirs[k], expect[k]) << k;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rstc[k], 9);  // the clamped copy only on convergence
  // a flat hexahedron, all nodes in z = 0 and none coincident: rows
  // non-zero but dependent
  std::vector<float> flat = NaturalElement(7, 3, false);
  for (int i = 0; i < 8; ++i) flat[3 * i + 2] = 0, flat[3 * i] += i >= 4 ? 0.1f : 0;
  for (float& v : dirs) v = 9;
  vis_NatCoordSolidLin(8, flat.data(), t, rst, rstc, &ndir, dirs, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(ndir, 0);
  // a triangle on one point: two zero rows, nothing survives
  const float point[6] = {1, 2, 1, 2, 1, 2}, t2[2] = {1, 2};
  float rs[2], rsc[2], dir[2] = {9, 9};
  vis_NatCoordPlaneLin(3, point, t2, rs, rsc, &ndir, dir, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(ndir, 0);
  EXPECT_EQ(dir[0], 9);
}

TEST(vis_NatCoordLin, OtherNodeCountsWriteOnlyTheStatus)
{
  const float x[3 * 8] = {}, t[3] = {0, 0, 0};
  for (int n : {-1, 0, 3, 7, 9}) {
    float rst[3] = {9, 9, 9}, rstc[3] = {9, 9, 9}, dirs[6] = {9, 9, 9, 9, 9, 9};
    int ndir = 7, status = 7;
    vis_NatCoordSolidLin(n, x, t, rst, rstc, &ndir, dirs, &status);
    EXPECT_EQ(status, 1) << n;
    EXPECT_EQ(ndir, 7);
    EXPECT_EQ(rst[0] + rstc[0] + dirs[0], 27);
  }
  for (int n : {2, 5, 8}) {
    float rs[2] = {9, 9}, rsc[2] = {9, 9}, dir[2] = {9, 9};
    int ndir = 7, status = 7;
    vis_NatCoordPlaneLin(n, x, t, rs, rsc, &ndir, dir, &status);
    EXPECT_EQ(status, 1) << n;
    EXPECT_EQ(rs[0] + rsc[0] + dir[0] + ndir, 34);
  }
}

}  // namespace
