// Curvature from derivative vectors (circle and helix in closed form,
// straight and stationary curves), surface normals in a frame, and points
// mapped through axis vectors.
#include "vis/vis_CurveGeom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vis_curvegeom_test {

TEST(vis_CurveGeom, CurvatureTable)
{
  // Helix (R cos t, R sin t, c t) at t = 0.7: radius (R^2 + c^2) / R, normal
  // towards the axis.
  const float R = 3, c = 1.5f, t = 0.7f;
  const float st = std::sin(t), ct = std::cos(t);
  struct Case {
    const char* what;
    float a[3], b[3];
    float normal[3];
    float radius;
    int status;
  };
  const Case cases[] = {
      {"circle of radius 2", {0, 2, 0}, {-2, 0, 0}, {-1, 0, 0}, 2, 0},
      {"helix", {-R * st, R * ct, c}, {-R * ct, -R * st, 0}, {-ct, -st, 0}, (R * R + c * c) / R, 0},
      // b leans along a: only its part across a makes the normal.
      {"circle, speeding up", {0, 2, 0}, {-2, 5, 0}, {-1, 0, 0}, 2, 0},
      {"straight", {1, 0, 0}, {3, 0, 0}, {0, 0, 0}, 0, 2},
      {"no second derivative", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, 0, 2},
      {"stationary", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    float normal[3] = {9, 9, 9}, radius = 9;
    int status = 9;
    vis_CurveCurvature(k.a, k.b, normal, &radius, &status);
    EXPECT_EQ(status, k.status);
    EXPECT_NEAR(radius, k.radius, 1e-5f * k.radius);
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(normal[m], k.normal[m], 1e-6f);
  }
}

TEST(vis_CurveGeom, SurfaceNormalInAFrame)
{
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Rows: x turned by 90 degrees about y, y, and the third row z.
  const float turned[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  struct Case {
    const char* what;
    float tu[6];
    const float* frame;
    float normal[3], comp[3];
    int status;
  };
  const Case cases[] = {
      {"x and y", {1, 0, 0, 0, 1, 0}, identity, {0, 0, 1}, {0, 0, 1}, 0},
      {"long tangents", {3, 0, 0, 0, 0, 5}, identity, {0, -1, 0}, {0, -1, 0}, 0},
      {"in a turned frame", {1, 0, 0, 0, 1, 0}, turned, {0, 0, 1}, {1, 0, 0}, 0},
      {"parallel", {1, 2, 3, 2, 4, 6}, identity, {0, 0, 0}, {0, 0, 0}, 2},
      {"zero tangent", {0, 0, 0, 1, 0, 0}, identity, {0, 0, 0}, {0, 0, 0}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    float normal[3] = {9, 9, 9}, comp[3] = {9, 9, 9};
    int status = 9;
    vis_SurfNormalFrame(k.tu, k.frame, normal, comp, &status);
    EXPECT_EQ(status, k.status);
    for (int m = 0; m < 3; ++m) {
      EXPECT_NEAR(normal[m], k.normal[m], 1e-7f);
      EXPECT_NEAR(comp[m], k.comp[m], 1e-7f);
    }
  }
}

TEST(vis_CurveGeom, PointsThroughAxes)
{
  struct Case {
    const char* what;
    double axes[9];
    double want[6];
  };
  const double p[6] = {1, 2, 3, -4, 8, 0.5};
  const Case cases[] = {
      {"axis-aligned", {2, 0, 0, 0, 4, 0, 0, 0, 1}, {0.5, 0.5, 3, -2, 2, 0.5}},
      // Axes turned about z: w = (y / 2, -x / 4, z), then the same rows again
      // give (-x / 4, -y / 2, z).
      {"turned about z", {0, 2, 0, -4, 0, 0, 0, 0, 1}, {-0.25, -1, 3, 1, -4, 0.5}},
      {"an axis of no length", {2, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 2, 3, -4, 8, 0.5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double q[6];
    for (int i = 0; i < 6; ++i) q[i] = p[i];
    vis_AxesProjectPointsdv(k.axes, 2, q);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(q[i], k.want[i], 1e-15) << i;
  }
  double q[3] = {1, 2, 3};
  const double axes[9] = {2, 0, 0, 0, 4, 0, 0, 0, 1};
  vis_AxesProjectPointsdv(axes, 0, q);
  EXPECT_EQ(q[0], 1);
}

}  // namespace vis_curvegeom_test
