// Curvature of 3-node triangles from their node normals, by the gradient of
// the normal field and by the fundamental forms, on spheres, cylinders,
// planes and degenerate triangles.
#include "vis/vis_ShapeCurv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shapecurv_test {

void Unit3(double* v)
{
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int k = 0; k < 3; ++k) v[k] /= l;
}

double Dot3(const double* a, const double* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

TEST(vis_ShapeCurvTri, SphereCylinderAndPlane)
{
  for (double R : {0.5, 2.0, 7.0}) {
    // A triangle on the sphere of radius R about (1, 2, 3), symmetric about
    // the line from the centre through its centroid; outward and inward
    // normals.
    const double c[3] = {1, 2, 3};
    double x[9], out[9], in[9];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        out[3 * i + k] = i == k ? 1.0 : 0.0;
        in[3 * i + k] = -out[3 * i + k];
        x[3 * i + k] = c[k] + R * out[3 * i + k];
      }
    const double rs[2] = {1.0 / 3, 1.0 / 3};
    const struct {
      const double* w;
      double gradient, form;
    } sides[] = {{out, -1 / R, 1 / R}, {in, 1 / R, -1 / R}};
    for (const auto& side : sides) {
      double n[3] = {9, 9, 9}, k[2], d[6];
      vis_ShapeCurvTridv(x, side.w, rs, n, k, d);
      EXPECT_NEAR(k[0], side.gradient, 1e-12 / R) << R;
      EXPECT_NEAR(k[1], side.gradient, 1e-12 / R) << R;
      EXPECT_NEAR(std::fabs(Dot3(n, side.w)), 1 / std::sqrt(3.0), 1e-12);
      EXPECT_NEAR(Dot3(d, d + 3), 0.0, 1e-12);
      EXPECT_NEAR(Dot3(d, n), 0.0, 1e-12);
      vis_ShapeCurvTriFormdv(x, side.w, rs, n, k, d);
      EXPECT_NEAR(k[0], side.form, 1e-6 / R) << R;
      EXPECT_NEAR(k[1], side.form, 1e-6 / R) << R;
      EXPECT_TRUE(std::isfinite(d[0]) && std::isfinite(d[4]));
    }

    // Two corners on one generator of a cylinder of radius R about the z
    // axis, outward normals; at the midpoint of the edge leaving the
    // generator the normal is perpendicular to it: 0 along the axis, -1/R
    // across (the form method +1/R across).
    const double th = 0.4;
    const double cx[9] = {R, 0, 0, R * std::cos(th), R * std::sin(th), 0, R, 0, 1.5};
    const double cw[9] = {1, 0, 0, std::cos(th), std::sin(th), 0, 1, 0, 0};
    const double mid[2] = {0.5, 0};
    double n[3], k[2], d[6];
    vis_ShapeCurvTridv(cx, cw, mid, n, k, d);
    EXPECT_NEAR(k[0], 0.0, 1e-12) << R;
    EXPECT_NEAR(k[1], -1 / R, 1e-12) << R;
    EXPECT_NEAR(std::fabs(d[2]), 1.0, 1e-12);  // d1 along the axis
    EXPECT_NEAR(d[5], 0.0, 1e-12);             // d2 across it
    vis_ShapeCurvTriFormdv(cx, cw, mid, n, k, d);
    EXPECT_NEAR(k[0], 0.0, 1e-12) << R;
    EXPECT_NEAR(k[1], 1 / R, 1e-12) << R;
    double axis[3] = {0, 0, 1}, across[3] = {-std::sin(th / 2), std::cos(th / 2), 0};
    Unit3(across);
    // the two roots of the direction quadratic: the axis and across it
    EXPECT_NEAR(std::fabs(Dot3(d, axis)) + std::fabs(Dot3(d + 3, axis)), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(Dot3(d, across)) + std::fabs(Dot3(d + 3, across)), 1.0, 1e-12);
    EXPECT_NEAR(Dot3(d, d + 3), 0.0, 1e-12);
    EXPECT_NEAR(n[0], (1 + std::cos(th)) / 2, 1e-15);  // not scaled
  }

  // A flat triangle with equal node normals: zero curvatures.
  const double fx[9] = {0, 0, 0, 2, 0.2, 0, 0.5, 1.7, 0};
  const double fw[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const double rs[2] = {0.2, 0.3};
  double n[3], k[2], d[6];
  vis_ShapeCurvTridv(fx, fw, rs, n, k, d);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[1], 0.0);
  EXPECT_EQ(n[2], 1.0);
  vis_ShapeCurvTriFormdv(fx, fw, rs, n, k, d);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[1], 0.0);
}

TEST(vis_ShapeCurvTri, CollinearCornersGiveZeros)
{
  const double x[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const double w[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  const double rs[2] = {0.3, 0.3};
  double n[3] = {7, 8, 9}, k[2] = {5, 5}, d[6] = {5, 5, 5, 5, 5, 5};
  vis_ShapeCurvTridv(x, w, rs, n, k, d);
  EXPECT_EQ(n[0], 7.0);  // the normal is left as it was
  EXPECT_EQ(n[2], 9.0);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[1], 0.0);
  for (double v : d) EXPECT_EQ(v, 0.0);
  for (double& v : d) v = 5;
  vis_ShapeCurvTriFormdv(x, w, rs, n, k, d);
  EXPECT_NEAR(n[0], 0.3, 1e-15);  // the interpolated normal is written
  EXPECT_NEAR(n[1], 0.3, 1e-15);
  EXPECT_NEAR(n[2], 0.4, 1e-15);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[1], 0.0);
  for (double v : d) EXPECT_EQ(v, 0.0);
}

}  // namespace shapecurv_test
