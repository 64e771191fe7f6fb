// Natural coordinates of a point on line and surface elements: the foot
// point, the domain test with its clamped copy, and degenerate elements.
#include "vis/vis_NatCoord.h"

#include <gtest/gtest.h>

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

}  // namespace vis_natcoord_test
