// Element points, line tangents and curvature: worked lines, arcs of known
// radius, the two-node aliases and elements beyond the fixed work arrays.
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapePoint.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vis_shapepoint_test {

TEST(vis_ShapePoint, LinePointsAndTangents)
{
  // Three nodes evenly spaced on a straight segment: at r = 0.5 the point lies
  // midway between the middle and the last node.
  const double x3[9] = {1, 1, 0, 2, 3, 0, 3, 5, 0};
  double p[3], t[3];
  vis_ShapePointLinedv(3, x3, 0.5, p);
  EXPECT_NEAR(p[0], 2.5, 1e-14);
  EXPECT_NEAR(p[1], 4.0, 1e-14);
  vis_ShapeTangLinedv(3, x3, 0.5, t);
  EXPECT_NEAR(t[0], 1 / std::sqrt(5.0), 1e-14);
  EXPECT_NEAR(t[1], 2 / std::sqrt(5.0), 1e-14);
  // n = 0 is the two-node line, in both twins.
  const double x2[6] = {0, 0, 0, 4, 3, 0};
  const float x2f[6] = {0, 0, 0, 4, 3, 0};
  for (double r : {-1.0, -0.25, 0.7}) {
    double p0[3], p2[3], t0[3], t2[3];
    float tf0[3], tf2[3];
    vis_ShapePointLinedv(0, x2, r, p0);
    vis_ShapePointLinedv(2, x2, r, p2);
    vis_ShapeTangLinedv(0, x2, r, t0);
    vis_ShapeTangLinedv(2, x2, r, t2);
    vis_ShapeTangLine(0, x2f, float(r), tf0);
    vis_ShapeTangLine(2, x2f, float(r), tf2);
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(p0[m], p2[m]);
      EXPECT_EQ(t0[m], t2[m]);
      EXPECT_EQ(tf0[m], tf2[m]);
    }
    EXPECT_NEAR(p0[0], 2 * (1 + r), 1e-14);
    EXPECT_NEAR(t0[0], 0.8, 1e-15);
    EXPECT_NEAR(tf0[1], 0.6f, 1e-7);
  }
  // The parabola through (-1, 0), (0, 1), (1, 0) is horizontal at its top.
  const float arch[9] = {-1, 0, 0, 0, 1, 0, 1, 0, 0};
  float ta[3];
  vis_ShapeTangLine(3, arch, 0.0f, ta);
  EXPECT_FLOAT_EQ(ta[0], 1.0f);
  EXPECT_FLOAT_EQ(ta[1], 0.0f);
  // Coincident nodes: the zero tangent stays zero.
  const float same[6] = {2, 2, 2, 2, 2, 2};
  vis_ShapeTangLine(2, same, 0.3f, ta);
  EXPECT_EQ(ta[0], 0.0f);
  EXPECT_EQ(ta[1], 0.0f);
  EXPECT_EQ(ta[2], 0.0f);
}

TEST(vis_ShapePoint, CurvatureOnArcs)
{
  // Nodes on an arc of radius R with their radial unit vectors: the vector
  // derivative is the tangent over R at every r, so the curvature is 1/R
  // whatever the interpolation makes of the arc.
  const double R = 2.5;
  for (int n : {0, 2, 3, 4}) {
    const int m = n == 0 ? 2 : n;
    std::vector<double> x(3 * m), w(3 * m);
    std::vector<float> xf(3 * m), wf(3 * m);
    for (int i = 0; i < m; ++i) {
      const double a = 0.9 * i / (m - 1) - 0.2;
      const double u[3] = {std::cos(a), std::sin(a), 0.0};
      for (int c = 0; c < 3; ++c) {
        w[3 * i + c] = u[c];
        x[3 * i + c] = R * u[c] + (c == 2 ? 1.0 : 0.0);
        wf[3 * i + c] = float(w[3 * i + c]);
        xf[3 * i + c] = float(x[3 * i + c]);
      }
    }
    for (double r : {-0.8, 0.0, 0.35}) {
      double v[3], d[3], k = -1;
      float vf[3], df[3], kf = -1;
      vis_ShapeCurvLinedv(n, x.data(), w.data(), r, v, &k, d);
      vis_ShapeCurvLine(n, xf.data(), wf.data(), float(r), vf, &kf, df);
      EXPECT_NEAR(k, 1 / R, 1e-12) << n;
      EXPECT_NEAR(kf, 1 / R, 2e-6) << n;
      EXPECT_NEAR(std::hypot(v[0], v[1]), 1.0, 1e-14) << n;
    }
  }
  // Equal node vectors on a curved line: the vector itself, no derivative.
  const double arch[9] = {-1, 0, 0, 0, 1, 0, 1, 0, 0}, up[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  double v[3], d[3], k = -1;
  vis_ShapeCurvLinedv(3, arch, up, 0.4, v, &k, d);
  EXPECT_NEAR(v[2], 1.0, 1e-15);
  EXPECT_NEAR(std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]), 0.0, 1e-15);
  EXPECT_NEAR(k, 0.0, 1e-15);
  // Opposite vectors on a straight line of length 2: the interpolated vector
  // vanishes and stays zero, the derivative is (0, -1, 0), the curvature 1;
  // n = 0 reads as the two-node line in both twins.
  const float line[6] = {-1, 0, 0, 1, 0, 0}, flip[6] = {0, 1, 0, 0, -1, 0};
  for (int n : {0, 2}) {
    float vf[3] = {9, 9, 9}, df[3], kf = -1;
    vis_ShapeCurvLine(n, line, flip, 0.0f, vf, &kf, df);
    EXPECT_EQ(vf[0], 0.0f);
    EXPECT_EQ(vf[1], 0.0f);
    EXPECT_FLOAT_EQ(df[1], -1.0f);
    EXPECT_FLOAT_EQ(kf, 1.0f);
  }
  // Coincident nodes: no tangent, curvature 0.
  const float same[6] = {1, 1, 1, 1, 1, 1};
  float vf[3], df[3], kf = -1;
  vis_ShapeCurvLine(2, same, flip, 0.5f, vf, &kf, df);
  EXPECT_EQ(kf, 0.0f);
}

TEST(vis_ShapePoint, TurningDirections)
{
  const float arch[9] = {-1, 0, 0, 0, 1, 0, 1, 0, 0};
  float d[9];
  vis_ShapeNodeCurvDirLine(3, arch, d);
  const float want[9] = {0.894f, -0.447f, 0, 0, -1, 0, -0.894f, -0.447f, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(d[i], want[i], 2e-3) << i;
  // A straight line does not turn.
  const float straight[12] = {0, 0, 0, 1, 1, 0, 2, 2, 0, 3, 3, 0};
  float d4[12];
  vis_ShapeNodeCurvDirLine(4, straight, d4);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(d4[i], 0.0f) << i;
  // Neighbouring directions never point against each other: an S-shaped line
  // turns both ways, yet consecutive directions agree in sign.
  const float s[12] = {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0};
  float ds[12];
  vis_ShapeNodeCurvDirLine(4, s, ds);
  for (int i = 1; i < 4; ++i) {
    const double dot = double(ds[3 * i]) * ds[3 * i - 3] + double(ds[3 * i + 1]) * ds[3 * i - 2];
    EXPECT_GE(dot, 0.0) << i;
  }
}

TEST(vis_ShapePoint, PointsOfEveryShape)
{
  // The element point is the shape-function sum of its nodes, here on nodes
  // placed by a smooth map of their natural coordinates.
  struct Case {
    int shape, maxi, maxj, maxk;
    double nat[3];
  };
  const Case cases[] = {{2, 3, 0, 0, {0.2, 0.3, 0}},     {3, 4, 4, 0, {0.3, -0.6, 0}},
                        {3, 3, 0, 0, {-0.5, 0.5, 0}},    {4, 3, 0, 0, {0.1, 0.2, 0.3}},
                        {5, 3, 0, 0, {0.2, -0.1, -0.4}}, {6, 4, 4, 4, {0.2, 0.3, -0.5}},
                        {7, 3, 0, 0, {0.3, -0.6, 0.7}},  {7, 4, 4, 4, {-0.8, 0.1, -0.2}}};
  for (const auto& k : cases) {
    int n = 0;
    vis_ShapeNumNode(k.shape, k.maxi, k.maxj, k.maxk, &n);
    ASSERT_GT(n, 0);
    std::vector<double> nat(3 * n), x(3 * n), v(n);
    vis_ShapeNodeNat(k.shape, k.maxi, k.maxj, k.maxk, nat.data());
    for (int i = 0; i < n; ++i) {
      const double* q = &nat[3 * i];
      x[3 * i] = q[0] + 0.3 * q[1] + 0.1 * q[2] * q[2];
      x[3 * i + 1] = q[1] - 0.2 * q[0] * q[0];
      x[3 * i + 2] = q[2] + 0.4 * q[0] * q[1];
    }
    double want[3] = {0, 0, 0}, p[3];
    if (k.shape <= 3)
      vis_ShapeFuncSurfdv(1, k.shape, k.maxi, k.maxj, k.nat, v.data(), nullptr);
    else
      vis_ShapeFuncdv(1, k.shape, k.maxi, k.maxj, k.maxk, k.nat, v.data(), nullptr);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) want[c] += v[i] * x[3 * i + c];
    vis_ShapePointdv(k.shape, k.maxi, k.maxj, k.maxk, x.data(), k.nat, p);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], want[c], 1e-14) << k.shape << " " << k.maxi;
    if (k.shape <= 3) {
      double ps[3];
      vis_ShapePointSurfdv(k.shape, k.maxi, k.maxj, x.data(), k.nat, ps);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(ps[c], p[c]);
    }
  }
  // A closed square polygon: sector 2 half-way along its outer edge.
  const double sq[15] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 0, 0, 0}, rs[2] = {1, 20.5};
  double p[3];
  vis_ShapePointSurfdv(8, 5, 0, sq, rs, p);
  EXPECT_NEAR(p[0], 1.0, 1e-14);
  EXPECT_NEAR(p[1], 2.0, 1e-14);
}

TEST(vis_ShapePoint, BeyondTheWorkArraysWritesNothing)
{
  // Lattice orders (no node count), a line of five nodes, a three-node line
  // whose edge is flagged (two nodes to the element), a polygon of more
  // than 16 entries and the polyhedron: the output keeps its sentinel, and the
  // shape functions are never asked for orders they would refuse.
  kittest::ErrorRecorder errors;
  std::vector<double> x(3 * 400, 1.0);
  std::vector<float> xf(3 * 400, 1.0f);
  const double nat[3] = {0.1, 0.1, 0.1};
  struct Case {
    int shape, maxi, maxj, maxk;
  };
  const Case cases[] = {{1, 5, 0, 0}, {1, 1, 0, 0},  {1, 3, 1 << 16, 0}, {2, 5, 5, 0}, {3, 6, 0, 0},
                        {3, 5, 5, 0}, {8, 17, 0, 0}, {8, 1, 0, 0},       {4, 5, 5, 5}, {7, 5, 5, 5},
                        {7, 6, 0, 0}, {9, 8, 0, 0},  {0, 1, 0, 0}};
  for (const auto& k : cases) {
    double p[3] = {7, 7, 7};
    vis_ShapePointdv(k.shape, k.maxi, k.maxj, k.maxk, x.data(), nat, p);
    if (k.shape == 2 || k.shape == 3 || k.shape == 8)
      vis_ShapePointSurfdv(k.shape, k.maxi, k.maxj, x.data(), nat, p);
    if (k.shape == 1 && k.maxj == 0) {
      vis_ShapePointLinedv(k.maxi, x.data(), 0.1, p);
      vis_ShapeTangLinedv(k.maxi, x.data(), 0.1, p);
      float t[3] = {7, 7, 7}, d[3] = {7, 7, 7}, kf = 7, dirs[3 * 8];
      vis_ShapeTangLine(k.maxi, xf.data(), 0.1f, t);
      vis_ShapeCurvLine(k.maxi, xf.data(), xf.data(), 0.1f, t, &kf, d);
      vis_ShapeNodeCurvDirLine(k.maxi, xf.data(), dirs);
      EXPECT_EQ(t[0], 7.0f);
      EXPECT_EQ(kf, 7.0f);
      EXPECT_EQ(d[0], 7.0f);
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], 7.0) << k.shape << " " << k.maxi;
  }
  EXPECT_EQ(errors.Count(), 0u);
}

}  // namespace vis_shapepoint_test
