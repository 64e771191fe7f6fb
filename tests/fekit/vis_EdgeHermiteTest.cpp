// Hermite segments and curved edges: a segment whose components are a
// parabola in closed form, straight and bent edges from end normals with
// their curvature vectors worked out by hand, and the modes.
#include "vis/vis_EdgeHermite.h"
#include "vis/vis_Spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vis_edgehermite_test {

const double kR2 = std::sqrt(2.0);

void ExpectVec(const double* got, const double* want, double tol)
{
  for (int m = 0; m < 3; ++m) EXPECT_NEAR(got[m], want[m], tol) << "component " << m;
}

TEST(vis_HermiteCurve, PointsAndDerivatives)
{
  // Directions scaled to the chord 2: (sqrt 2, +-sqrt 2, 0), so that
  // y = sqrt(2) s (1 - s).
  const double p[6] = {0, 0, 0, 2, 0, 0};
  const double t[6] = {1, 1, 0, 3, -3, 0};
  struct Case {
    double s;
    double point[3], d1[3], d2[3];
  };
  const Case cases[] = {
      {0, {0, 0, 0}, {kR2, kR2, 0}, {12 - 6 * kR2, -2 * kR2, 0}},
      {0.5, {1, kR2 / 4, 0}, {3 - kR2 / 2, 0, 0}, {0, -2 * kR2, 0}},
      {1, {2, 0, 0}, {kR2, -kR2, 0}, {-12 + 6 * kR2, -2 * kR2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    double point[3], d1[3], d2[3];
    vis_HermiteCurvedv(0, c.s, p, t, point, d1, d2);
    ExpectVec(point, c.point, 1e-14);
    ExpectVec(d1, c.d1, 1e-14);
    ExpectVec(d2, c.d2, 1e-14);
  }
  // Long tangents along the chord: a straight, evenly run segment.
  const double q[6] = {0, 0, 0, 1, 0, 0}, along[6] = {5, 0, 0, 5, 0, 0};
  double point[3], d1[3] = {9, 9, 9}, d2[3] = {9, 9, 9};
  vis_HermiteCurvedv(1, 0.5, q, along, point, d1, d2);
  EXPECT_EQ(d1[0], 9);
  const double half[3] = {0.5, 0, 0}, unit[3] = {1, 0, 0}, zero[3] = {0, 0, 0};
  ExpectVec(point, half, 1e-15);
  point[0] = 9;
  vis_HermiteCurvedv(2, 0.5, q, along, point, d1, d2);
  EXPECT_EQ(point[0], 9);
  ExpectVec(d1, unit, 1e-15);
  ExpectVec(d2, zero, 1e-15);
  vis_HermiteCurvedv(3, 0.5, q, along, point, d1, d2);
  EXPECT_EQ(point[0], 9);
  // Coincident ends: the tangents shrink to nothing.
  const double same[6] = {1, 2, 3, 1, 2, 3};
  vis_HermiteCurvedv(0, 0.3, same, along, point, d1, d2);
  const double p0[3] = {1, 2, 3};
  ExpectVec(point, p0, 1e-15);
  ExpectVec(d1, zero, 0);
}

TEST(vis_EdgeHermite, EdgesFromEndNormals)
{
  const double p[6] = {0, 0, 0, 1, 0, 0};
  const double up[6] = {0, 0, 1, 0, 0, 1};
  double points[9], curv[9];
  vis_EdgeHermiteNormalsdv(p, up, 0, 3, points, curv);
  const double straight[9] = {0, 0, 0, 0.5, 0, 0, 1, 0, 0};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(points[i], straight[i], 1e-15);
    EXPECT_EQ(curv[i], 0);
  }
  // Normals leaning outwards bend the edge up: tangents (1, 0, +-1) / sqrt 2,
  // z = s (1 - s) / sqrt 2; at the middle |D1| = 1.5 - 0.5 / sqrt 2 and
  // D2 = (0, 0, -sqrt 2); at the ends |D1| = 1.
  const double bent[6] = {-1 / kR2, 0, 1 / kR2, 1 / kR2, 0, 1 / kR2};
  vis_EdgeHermiteNormalsdv(p, bent, 0, 3, points, curv);
  const double a = 1.5 - 0.5 / kR2, e = 3 - kR2;
  const double wantPoints[9] = {0, 0, 0, 0.5, 0, kR2 / 8, 1, 0, 0};
  const double wantCurv[9] = {e, 0, -e, 0, 0, -kR2 / (a * a), -e, 0, -e};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(points[i], wantPoints[i], 1e-14) << i;
    EXPECT_NEAR(curv[i], wantCurv[i], 1e-13) << i;
  }
  EXPECT_NEAR(curv[5], -1.076, 1e-3);
  // One sample: the middle.
  double one[3], k1[3];
  vis_EdgeHermiteNormalsdv(p, bent, 0, 1, one, k1);
  ExpectVec(one, wantPoints + 3, 1e-14);
  ExpectVec(k1, wantCurv + 3, 1e-13);
}

TEST(vis_EdgeHermite, ModesAndDegenerateInput)
{
  const double p[6] = {0, 0, 0, 1, 0, 0};
  const double t[6] = {1, 0, 1, 1, 0, -1};
  double points[6], curv[6];
  for (double& v : points) v = 9;
  for (double& v : curv) v = 9;
  vis_EdgeHermiteSampledv(p, t, 1, 2, points, curv);
  EXPECT_EQ(points[3], 1);
  EXPECT_EQ(curv[0], 9);
  points[3] = 9;
  vis_EdgeHermiteSampledv(p, t, 2, 2, points, curv);
  EXPECT_EQ(points[3], 9);
  EXPECT_NE(curv[0], 9);
  curv[0] = 9;
  vis_EdgeHermiteSampledv(p, t, 3, 2, points, curv);
  vis_EdgeHermiteSampledv(p, t, 0, 0, points, curv);
  const double same[6] = {1, 1, 1, 1, 1, 1};
  vis_EdgeHermiteSampledv(same, t, 0, 2, points, curv);
  vis_EdgeHermiteNormalsdv(same, t, 0, 2, points, curv);
  EXPECT_EQ(points[3], 9);
  EXPECT_EQ(curv[0], 9);
  // A zero tangent direction stops the edge at its start: no curvature there.
  const double stop[6] = {0, 0, 0, 1, 0, 1};
  vis_EdgeHermiteSampledv(p, stop, 0, 2, points, curv);
  EXPECT_EQ(curv[0], 0);
  EXPECT_EQ(curv[1], 0);
  EXPECT_EQ(curv[2], 0);
  EXPECT_TRUE(std::isfinite(curv[3]) && std::isfinite(curv[5]));
}

}  // namespace vis_edgehermite_test
