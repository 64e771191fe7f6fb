// Natural coordinates of a point on line and surface elements: the foot
// point, the domain test with its clamped copy, and degenerate elements.
#include "vis/vis_NatCoord.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace vis_natcoord_test {

struct LineCase {
  const char* what;
  int maxi;
  std::vector<double> x;
  double target[3];
  double r, rclamp;
  double foot[3];
  int status;
};

TEST(vis_NatCoord, Lines)
{
  const std::vector<double> straight = {0, 0, 0, 2, 0, 0};
  const std::vector<double> quadratic = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const LineCase cases[] = {
      {"inside", 2, straight, {1.5, 1, 0}, 0.5, 0.5, {1.5, 0, 0}, 0},
      {"beyond the far end", 2, straight, {3, 1, 0}, 2, 1, {2, 0, 0}, -1},
      {"before the first end", 0, straight, {-1, 0, 3}, -2, -1, {0, 0, 0}, -1},
      {"on an end within no tolerance", 2, straight, {2, 5, 0}, 1, 1, {2, 0, 0}, 0},
      {"three nodes in a row", 3, quadratic, {0.5, 1, 0}, -0.5, -0.5, {0.5, 0, 0}, 0},
      {"three nodes, beyond", 3, quadratic, {2.5, 1, 0}, 1.5, 1, {2, 0, 0}, -1},
  };
  for (const auto& k : cases) {
    double r = 9, rc = 9, foot[3];
    int status = 9;
    vis_NatCoordLinedv(k.maxi, k.x.data(), k.target, &r, &rc, foot, &status);
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_NEAR(r, k.r, 1e-9) << k.what;
    EXPECT_NEAR(rc, k.rclamp, 1e-9) << k.what;
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(foot[m], k.foot[m], 1e-9) << k.what;
  }
  // A line of zero length does not converge.
  const double same[6] = {1, 1, 1, 1, 1, 1}, target[3] = {0, 0, 0};
  double r, rc, foot[3];
  int status = 9;
  vis_NatCoordLinedv(2, same, target, &r, &rc, foot, &status);
  EXPECT_EQ(status, 1);
}

struct SurfCase {
  const char* what;
  int shape, maxi, n;
  std::vector<double> x;
  double target[3];
  double rs[2], rsclamp[2];
  double foot[3];
  int status;
};

TEST(vis_NatCoord, Surfaces)
{
  const std::vector<double> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<double> quad = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
  // A warped quadrilateral: one corner lifted.
  const std::vector<double> warped = {0, 0, 0, 2, 0, 0, 2, 2, 1, 0, 2, 0};
  // A closed unit square as a polygon (five entries).
  const std::vector<double> poly = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  const SurfCase cases[] = {
      {"triangle inside",
       2,
       2,
       3,
       tri,
       {0.25, 0.25, 5},
       {0.25, 0.25},
       {0.25, 0.25},
       {0.25, 0.25, 0},
       0},
      {"triangle outside", 2, 2, 3, tri, {1, 1, -2}, {1, 1}, {0.5, 0.5}, {1, 1, 0}, -1},
      {"quadrilateral inside",
       3,
       2,
       4,
       quad,
       {1.5, 0.5, 3},
       {0.5, -0.5},
       {0.5, -0.5},
       {1.5, 0.5, 0},
       0},
      {"quadrilateral outside", 3, 2, 4, quad, {3, 1, 1}, {2, 0}, {1, 0}, {3, 1, 0}, -1},
      {"warped corner", 3, 2, 4, warped, {2, 2, 1}, {1, 1}, {1, 1}, {2, 2, 1}, 0},
      {"polygon, first fan triangle",
       8,
       5,
       5,
       poly,
       {0.5, 0.25, 1},
       {0.5, 0.5},
       {0.5, 0.5},
       {0.5, 0.25, 0},
       0},
  };
  for (const auto& k : cases) {
    double rs[2] = {9, 9}, rc[2] = {9, 9}, foot[3];
    int status = 9;
    vis_NatCoordSurfdv(k.shape, k.maxi, 0, k.n, k.x.data(), k.target, rs, rc, foot, &status);
    EXPECT_EQ(status, k.status) << k.what;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(rs[i], k.rs[i], 1e-7) << k.what;
      EXPECT_NEAR(rc[i], k.rsclamp[i], 1e-7) << k.what;
    }
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(foot[m], k.foot[m], 1e-7) << k.what;
  }
  // Collinear corners: no plane to project onto.
  const double flat[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, target[3] = {1, 1, 1};
  double rs[2], rc[2], foot[3];
  int status = 9;
  vis_NatCoordSurfdv(2, 2, 0, 3, flat, target, rs, rc, foot, &status);
  EXPECT_EQ(status, 1);
}

// The general Newton steps of a surface element through the kit's shape
// function and Jacobian calls, as every shape takes them.
int GeneralSteps(int shape, int maxi, int n, const double* x, const double* target, double w[3],
                 double foot[3])
{
  double values[64], derivs[128];
  w[0] = w[1] = w[2] = 0.0;
  vis_ShapeCenterNat(shape, w);
  for (int step = 0; step < 20; ++step) {
    vis_ShapeFuncSurfdv(0, shape, maxi, 0, w, values, derivs);
    foot[0] = foot[1] = foot[2] = 0.0;
    for (int j = 0; j < n; ++j)
      for (int m = 0; m < 3; ++m) foot[m] += values[j] * x[3 * j + m];
    double J[9], G[9], det = 0.0;
    vis_JacobianSurfdv(n, derivs, x, J);
    J[6] = J[1] * J[5] - J[2] * J[4];
    J[7] = J[2] * J[3] - J[0] * J[5];
    J[8] = J[0] * J[4] - J[1] * J[3];
    vis_JacobianInvSoliddv(0, J, G, &det);
    if (!(det > 0.0)) return 1;
    double e[3], d[2];
    for (int m = 0; m < 3; ++m) e[m] = target[m] - foot[m];
    for (int k = 0; k < 2; ++k) d[k] = G[k] * e[0] + G[3 + k] * e[1] + G[6 + k] * e[2];
    if (std::fabs(d[0]) < 1.0e-8 && std::fabs(d[1]) < 1.0e-8) return 0;
    w[0] += d[0];
    w[1] += d[1];
  }
  return 1;
}

bool SameBits(double a, double b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(vis_NatCoord, FourNodeQuadrilateralsFollowTheGeneralSteps)
{
  // The four-node quadrilateral has steps of its own: on flat, warped,
  // folded, degenerate and inverted corners with points on, off and far
  // outside them, its feet and coordinates equal the general steps' bit for
  // bit, and so do the statuses (converged, outside, no convergence, no
  // plane).
  std::mt19937 rng(9);  // raw draws only: the same cases with every library
  auto draw = [&rng](int span) { return double(int(rng() % unsigned(2 * span + 1)) - span) / 8; };
  int statuses[3] = {0, 0, 0};
  for (int c = 0; c < 4000; ++c) {
    double x[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    for (double& v : x) v += c % 5 == 0 ? 0.0 : draw(c % 3 == 0 ? 16 : 2) * (c % 7 == 0 ? 1e-9 : 1);
    if (c % 11 == 0) std::memcpy(x + 6, x + 3, 3 * sizeof(double));  // two corners in one
    if (c % 13 == 0) std::swap_ranges(x, x + 3, x + 9);              // turned over
    const double target[3] = {draw(24) + 0.5, draw(24) + 0.5, draw(16)};
    double w[3], expectFoot[3];
    const int expect = GeneralSteps(3, c % 2 ? 0 : 2, 4, x, target, w, expectFoot);
    double rs[2], rc[2], foot[3];
    int status = 9;
    vis_NatCoordSurfdv(3, c % 2 ? 0 : 2, 0, 4, x, target, rs, rc, foot, &status);
    ASSERT_EQ(status == 1, expect == 1) << "case " << c;
    ++statuses[status + 1];
    for (int m = 0; m < 3; ++m) ASSERT_TRUE(SameBits(foot[m], expectFoot[m])) << "case " << c;
    ASSERT_TRUE(SameBits(rs[0], w[0]) && SameBits(rs[1], w[1])) << "case " << c;
  }
  for (int k = 0; k < 3; ++k) EXPECT_GT(statuses[k], 100) << "status " << k - 1;
}

}  // namespace vis_natcoord_test
