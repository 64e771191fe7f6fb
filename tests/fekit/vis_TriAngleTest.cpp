// Triangle angles by the law of cosines and the plane orientation test,
// checked against angles taken with atan2 at each corner; altitude feet.
#include "vis/vis_TriAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vis_triangle_test {

using Points = std::vector<double>;
constexpr double kPi = 3.141592653589793;

// Angle at corner c of a triangle in space, from atan2 of the two sides.
double CornerAngle(const Points& p, int c)
{
  const double* v = &p[3 * c];
  const double* a = &p[3 * ((c + 1) % 3)];
  const double* b = &p[3 * ((c + 2) % 3)];
  double u[3], w[3];
  for (int m = 0; m < 3; ++m) u[m] = a[m] - v[m], w[m] = b[m] - v[m];
  const double x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                       u[0] * w[1] - u[1] * w[0]};
  return std::atan2(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]),
                    u[0] * w[0] + u[1] * w[1] + u[2] * w[2]);
}

TEST(vis_TriAngle, SpaceTrianglesTable)
{
  // kmin and kmax are edge numbers. Edge i runs from corner i to corner i + 1, wrapping round, and
  // its angle is the one opposite, at corner (i + 2) % 3.
  struct Case {
    const char* what;
    Points p;
    int kmin, kmax;
  };
  const Case cases[] = {
      {"right, ties to the lower edge", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0, 1},
      {"equilateral, all edges tie", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 0},
      {"obtuse", {0, 0, 0, 1, 0, 0, 3, 1, 0}, 0, 2},
      {"tilted scalene", {0.3, -1, 2, 4, 0.5, 1, -1, 2, 0.25}, 2, 1},
      {"coincident corners", {1, 2, 3, 1, 2, 3, 4, 2, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // True only for the last row, where corners 0 and 1 coincide.
    const bool flat = c.p[0] == c.p[3] && c.p[1] == c.p[4];
    int k = -1;
    double a = -1;
    vis_TriMinAngledv(c.p.data(), &k, &a);
    EXPECT_EQ(k, c.kmin);
    EXPECT_NEAR(a, flat ? 0 : CornerAngle(c.p, (c.kmin + 2) % 3), 1e-12);
    vis_TriMaxAngledv(c.p.data(), &k, &a);
    EXPECT_EQ(k, c.kmax);
    EXPECT_NEAR(a, flat ? 0 : CornerAngle(c.p, (c.kmax + 2) % 3), 1e-12);

    int kmin = -1, kmax = -1;
    double e[9], L[3], ang[3];
    vis_TriAnglesdv(c.p.data(), &kmin, &kmax, e, L, ang);
    EXPECT_EQ(kmin, c.kmin);
    EXPECT_EQ(kmax, c.kmax);
    for (int i = 0; i < 3; ++i) {
      double l = 0;
      for (int m = 0; m < 3; ++m) {
        // Exact equality holds because the test forms each difference the same way. L is likewise
        // compared with the sum of squares: it holds squared lengths, with no root taken.
        EXPECT_EQ(e[3 * i + m], c.p[3 * ((i + 1) % 3) + m] - c.p[3 * i + m]);
        l += e[3 * i + m] * e[3 * i + m];
      }
      EXPECT_EQ(L[i], l);
    }
    EXPECT_NEAR(ang[0] + ang[1] + ang[2], kPi, 1e-15);
    if (flat) {
      // Both edges at the doubled corner have no partner length: angles 0.
      EXPECT_EQ(ang[0], 0);
      EXPECT_EQ(ang[1], 0);
      // With two angles at 0 and the sum at pi, the third angle is pi. CornerAngle would give 0
      // there, so the comparison below is skipped.
      continue;
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ang[i], CornerAngle(c.p, (i + 2) % 3), 1e-12);
  }
}

TEST(vis_TriAngle, RightTriangleByHand)
{
  const double p[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  int kmin, kmax;
  double e[9], L[3], ang[3];
  vis_TriAnglesdv(p, &kmin, &kmax, e, L, ang);
  EXPECT_EQ(L[0], 1);
  // Edge 1 is the hypotenuse from (1, 0) to (0, 1): squared length 2, opposite the right angle at
  // corner 0.
  EXPECT_EQ(L[1], 2);
  EXPECT_EQ(L[2], 1);
  EXPECT_NEAR(ang[0], kPi / 4, 1e-15);
  EXPECT_NEAR(ang[1], kPi / 2, 1e-15);
  EXPECT_NEAR(ang[2], kPi / 4, 1e-15);
}

TEST(vis_TriAngle, PlaneTrianglesAndOrientation)
{
  // Triangles that are clockwise or have no area give the angles 0 and pi, while the edge numbers
  // still follow the lengths. For the obtuse row the squared lengths are 1, 5 and 10, so edge 0 is
  // least and edge 2 greatest.
  struct Case {
    const char* what;
    Points p;
    int kmin, kmax;
    double amin, amax;
  };
  const Case cases[] = {
      {"right", {0, 0, 1, 0, 0, 1}, 0, 1, kPi / 4, kPi / 2},
      {"obtuse", {0, 0, 1, 0, 3, 1}, 0, 2, std::atan2(1, 7), kPi - std::atan(0.5)},
      {"slim", {0, 0, 10, 0, 10, 1}, 1, 2, std::atan(0.1), kPi / 2},
      {"right clockwise", {0, 0, 0, 1, 1, 0}, 0, 1, 0, kPi},
      {"collinear", {0, 0, 1, 0, 2, 0}, 0, 2, 0, kPi},
      {"all on one point", {2, 2, 2, 2, 2, 2}, 0, 0, 0, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int kmin = -1, kmax = -1;
    double amin = -1, amax = -1;
    vis_TriMinMaxAngle2Ddv(c.p.data(), &kmin, &amin, &kmax, &amax);
    EXPECT_EQ(kmin, c.kmin);
    EXPECT_EQ(kmax, c.kmax);
    EXPECT_NEAR(amin, c.amin, 1e-14);
    EXPECT_NEAR(amax, c.amax, 1e-14);
  }
}

TEST(vis_TriAngle, AltitudeFootInsideBeyondAndOnAPointEdge)
{
  // t measures the foot along the edge from its start, 0 to 1 being inside, and is not clamped.
  // For edge 2 of the long triangle, from (3, 1) to (0, 0), corner 1 projects to 7 / 10 = 0.7,
  // which is the point (0.9, 0.3). An edge of no length gives t = 0 and its start corner.
  struct Case {
    const char* what;
    Points p;
    int edge;
    double t;
    Points foot;
  };
  const Case cases[] = {
      {"inside", {0, 0, 0, 2, 0, 0, 1, 1, 0}, 0, 0.5, {1, 0, 0}},
      {"at the end (right angle)", {0, 0, 0, 2, 0, 0, 1, 1, 0}, 1, 1, {1, 1, 0}},
      {"beyond the end", {0, 0, 0, 1, 0, 0, 3, 1, 0}, 0, 3, {3, 0, 0}},
      {"inside a long edge", {0, 0, 0, 1, 0, 0, 3, 1, 0}, 2, 0.7, {0.9, 0.3, 0}},
      {"before the start", {0, 0, 0, 1, 0, 0, 3, 1, 0}, 1, -0.4, {0.2, -0.4, 0}},
      {"edge of no length", {1, 1, 1, 1, 1, 1, 5, 0, 0}, 0, 0, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double t = -9, foot[3] = {-9, -9, -9};
    vis_TriAltitudeFootdv(c.p.data(), c.edge, &t, foot);
    EXPECT_NEAR(t, c.t, 1e-15);
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(foot[m], c.foot[m], 1e-15);
  }
  const double p[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  double t = -9, foot[3] = {-9, -9, -9};
  // Edge numbers outside 0 to 2 must leave both outputs untouched, so the -9 fill has to survive
  // both calls.
  vis_TriAltitudeFootdv(p, 3, &t, foot);
  vis_TriAltitudeFootdv(p, -1, &t, foot);
  EXPECT_EQ(t, -9);
  EXPECT_EQ(foot[0], -9);
}

}  // namespace vis_triangle_test
