// Node normals of surface elements, line tangents and point centroids.
#include "vis/vis_ShapeNorm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vis/vis_ElemTang.h"
#include "vis/vis_PointSet.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_ShapeCurv.h"

namespace vis_shapenorm_test {

std::vector<float> Normals(int shape, int maxi, int maxj, const std::vector<float>& x, int n)
{
  std::vector<float> out(size_t(3 * n), 9.0f);
  vis_ShapeNodeNormSurf(shape, maxi, maxj, x.data(), out.data());
  return out;
}

std::vector<float> Repeat(std::vector<float> v, int n)
{
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), v.begin(), v.end());
  return out;
}

TEST(vis_ShapeNorm, LinearFacesPolygonsAndDegenerateForms)
{
  struct Case {
    const char* name;
    int shape, maxi, n;
    std::vector<float> x, normal;
  } const cases[] = {
      {"triangle", 2, 0, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}},
      {"reversed", 2, 0, 3, {0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, -1}},
      // Collinear along x: the stand-in is (0, 1, 0) x (1, 0, 0).
      {"collinear", 2, 0, 3, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, -1}},
      {"point", 2, 0, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0}},
      {"quad", 3, 0, 4, {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, {0, 0, 1}},
      {"tilted", 3, 0, 4, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {0, -1, 0}},
      {"polygon", 8, 5, 5, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    std::vector<float> got = Normals(k.shape, k.maxi, 0, k.x, k.n);
    EXPECT_EQ(got, Repeat(k.normal, k.n)) << k.name;
  }
  // A fully degenerate quadrilateral: the stand-in of two zero tangents.
  const std::vector<float> same(12, 2.0f);
  EXPECT_EQ(Normals(3, 0, 0, same, 4), Repeat({1, 0, 0}, 4));
}

TEST(vis_ShapeNorm, QuadraticAndLatticeFaces)
{
  // A flat 8-node quadrilateral in the plane z = 3 (corners, then mid-sides).
  const std::vector<float> quad8 = {0, 0, 3, 2, 0, 3, 2, 2, 3, 0, 2, 3,
                                    1, 0, 3, 2, 1, 3, 1, 2, 3, 0, 1, 3};
  EXPECT_EQ(Normals(3, 3, 0, quad8, 8), Repeat({0, 0, 1}, 8));
  // Corner normals of a four-node quadrilateral given with maxi 2 follow the
  // surface at each corner: a twisted element gets four different ones.
  const std::vector<float> twisted = {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0};
  std::vector<float> got = Normals(3, 2, 0, twisted, 4);
  EXPECT_NE(std::vector<float>(got.begin(), got.begin() + 3),
            std::vector<float>(got.begin() + 6, got.begin() + 9));
  for (int i = 0; i < 4; ++i) {
    const float* v = got.data() + 3 * i;
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-6f);
  }
  // A flat 5 x 5 lattice: +z at every node.
  std::vector<float> lattice;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) lattice.insert(lattice.end(), {float(i), float(j), 0});
  EXPECT_EQ(Normals(3, 5, 5, lattice, 25), Repeat({0, 0, 1}, 25));
  std::vector<double> latticed(lattice.begin(), lattice.end()), outd(75, 9.0);
  vis_ShapeNodeNormSurfdv(3, 5, 5, latticed.data(), outd.data());
  for (int i = 0; i < 25; ++i) EXPECT_EQ(outd[size_t(3 * i + 2)], 1.0);
}

TEST(vis_ElemTang, TangentsAlongLinesAndChains)
{
  const float two[6] = {0, 0, 0, 0, 3, 0};
  float t[12];
  vis_ElemLineTang(0, two, t);
  EXPECT_EQ(std::vector<float>(t, t + 6), (std::vector<float>{0, 1, 0, 0, 1, 0}));
  // A quadratic arc: end, middle, end; the middle tangent is the chord's.
  const float arc[9] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  vis_ElemLineTang(3, arc, t);
  EXPECT_NEAR(t[3], 1.0f, 1e-6f);
  EXPECT_NEAR(t[4], 0.0f, 1e-6f);
  // x = 1 + r, y = 1 - r^2: slope 2 up at the start and down at the end.
  EXPECT_NEAR(t[1], 2 * t[0], 1e-6f);
  EXPECT_NEAR(t[7], -2 * t[6], 1e-6f);
  // A chain of five nodes around a corner: the corner takes the mean.
  const float chain[15] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0};
  float c[15];
  vis_ElemLineTang(5, chain, c);
  EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{1, 0, 0}));
  EXPECT_NEAR(c[6], c[7], 1e-6f);
  EXPECT_EQ(std::vector<float>(c + 12, c + 15), (std::vector<float>{0, 1, 0}));
  float mid[3];
  vis_ElemLineTangNat(3, arc, 0.0f, mid);
  EXPECT_NEAR(mid[0], 1.0f, 1e-6f);
  vis_ElemLineTangNat(5, chain, 0.9f, mid);
  EXPECT_EQ(std::vector<float>(mid, mid + 3), (std::vector<float>{0, 1, 0}));
  const double twod[6] = {0, 0, 0, 0, 0, -2};
  double td[6];
  vis_ElemLineTangdv(0, twod, td);
  EXPECT_EQ(td[5], -1.0);
}

TEST(vis_PointSet, CentroidIsTheMean)
{
  const float pts[9] = {0, 0, 0, 3, 0, 0, 0, 3, 6};
  float c[3];
  vis_PointsCentroid(3, pts, c);
  EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{1, 1, 2}));
  vis_PointsCentroid(1, pts + 3, c);
  EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{3, 0, 0}));
}

}  // namespace vis_shapenorm_test

namespace vis_shapenorm_test {

TEST(vis_ShapeCurv, SphereTriangleAndFlatFace)
{
  // Corners on a sphere of radius 2 with their outward normals: both
  // principal curvatures -1/2 at the centroid, +1/2 with inward normals.
  const float x[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  const float out[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float in[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  const float rs[2] = {1.0f / 3, 1.0f / 3};
  float n[3], k[2], d[6];
  vis_ShapeCurvSurf(2, 0, 0, x, out, rs, n, k, d);
  EXPECT_NEAR(k[0], -0.5f, 1e-5f);
  EXPECT_NEAR(k[1], -0.5f, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], 1 / std::sqrt(3.0f), 1e-6f);
  // The directions lie in the tangent plane and are perpendicular.
  EXPECT_NEAR(d[0] * n[0] + d[1] * n[1] + d[2] * n[2], 0.0f, 1e-6f);
  EXPECT_NEAR(d[0] * d[3] + d[1] * d[4] + d[2] * d[5], 0.0f, 1e-6f);
  vis_ShapeCurvSurf(2, 0, 0, x, in, rs, n, k, d);
  EXPECT_NEAR(k[0], 0.5f, 1e-5f);
  EXPECT_NEAR(k[1], 0.5f, 1e-5f);
  // A flat quadrilateral with equal normals has no curvature; a collapsed
  // one gives zeros and leaves the normal alone.
  const float quad[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const float up[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float mid[2] = {0.2f, -0.3f};
  vis_ShapeCurvSurf(3, 0, 0, quad, up, mid, n, k, d);
  EXPECT_NEAR(k[0], 0.0f, 1e-6f);
  EXPECT_NEAR(k[1], 0.0f, 1e-6f);
  const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  n[0] = n[1] = n[2] = 7;
  vis_ShapeCurvSurf(2, 0, 0, line, out, rs, n, k, d);
  EXPECT_EQ(n[0], 7.0f);
  EXPECT_EQ(k[0], 0.0f);
  EXPECT_EQ(d[5], 0.0f);
}

}  // namespace vis_shapenorm_test

namespace vis_shapenorm_test {

TEST(vis_RotAngle, AngleFromCosineAndSide)
{
  const double twoPi = 6.283185307179586, pi = 3.141592653589793;
  struct Case {
    double s, c, angle;
  } const cases[] = {
      {-1, 1, twoPi}, {1, 2, 0}, {-1, 0, 1.5 * pi}, {0, -1, pi}, {1, 1e-40, 0.5 * pi}};
  for (const Case& k : cases) {
    double a = -1;
    vis_AngleFromCos(k.s, k.c, &a);
    EXPECT_NEAR(a, k.angle, 1e-15) << k.s << " " << k.c;
  }
}

}  // namespace vis_shapenorm_test
