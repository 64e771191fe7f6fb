// Arc lengths and arc-length midpoints of straight, unevenly parameterised,
// curved and collapsed edges, worked out from their interpolating polynomials.
#include "vis/vis_EdgeArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vis_edgearc_test {

using Points = std::vector<double>;

TEST(vis_EdgeArc, LengthsAndMidpointsTable)
{
  struct Case {
    const char* what;
    int n;
    Points nodes;
    // lengths to x = -1, 0 and 1
    double l0, lmid, l1;
    Points mid;
    double tol;
  };
  const Case cases[] = {
      {"two nodes", 2, {0, 0, 0, 4, 0, 0}, 0, 2, 4, {2, 0, 0}, 1e-14},
      {"node count 0 as two", 0, {0, 0, 0, 4, 0, 0}, 0, 2, 4, {2, 0, 0}, 1e-14},
      // X = 1 + 1.5 xi + 0.5 xi^2: X(0) = 1; the midpoint X = 1.5 lies at
      // xi = (sqrt(13) - 3) / 2, reached to within the Newton tolerance.
      {"three nodes, uneven", 3, {0, 0, 0, 1, 0, 0, 3, 0, 0}, 0, 1, 3, {1.5, 0, 0}, 2e-5},
      {"four nodes, even, in space",
       4,
       {0, 0, 0, 1, 2, 2, 2, 4, 4, 3, 6, 6},
       0,
       4.5,
       9,
       {1.5, 3, 3},
       1e-12},
      {"collapsed", 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}, 0, 0, 0, {1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double out = -1;
    EXPECT_NEAR(vis_EdgeArcLengthdv(c.n, c.nodes.data(), -1, &out), c.l0, 1e-14);
    EXPECT_NEAR(vis_EdgeArcLengthdv(c.n, c.nodes.data(), 0, &out), c.lmid, 1e-14);
    EXPECT_NEAR(vis_EdgeArcLengthdv(c.n, c.nodes.data(), 1, &out), c.l1, 1e-14);
    EXPECT_EQ(out, vis_EdgeArcLengthdv(c.n, c.nodes.data(), 1, &out));
    double p[3] = {-9, -9, -9};
    vis_EdgeArcMidPointdv(c.n, c.nodes.data(), p);
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(p[m], c.mid[m], c.tol) << m;
  }
}

TEST(vis_EdgeArc, QuarterCircle)
{
  const double r = std::sqrt(0.5);
  const Points arc = {1, 0, 0, r, r, 0, 0, 1, 0};
  double len = 0;
  vis_EdgeArcLengthdv(3, arc.data(), 1, &len);
  EXPECT_NEAR(len, M_PI / 2, 0.005 * M_PI / 2);
  double p[3];
  vis_EdgeArcMidPointdv(3, arc.data(), p);
  // The two-point rule over -1 ... xi is not that over the whole edge cut in
  // half: the midpoint is near, not on, the diagonal.
  EXPECT_NEAR(p[0], p[1], 5e-3);
  EXPECT_NEAR(p[0], r, 1e-2);
  EXPECT_EQ(p[2], 0);
}

TEST(vis_EdgeArc, MidpointStaysInTheMiddleHalf)
{
  // X = 8 ((xi + 1) / 2)^3 on the edge 0 ... 8 is halved at xi = 0.587: the
  // first Newton step from X(0) = 1 with X'(0) = 3 goes to xi = 1 and is cut
  // back to 0.5.
  const Points crowded = {0, 0, 0, 8.0 / 27, 0, 0, 64.0 / 27, 0, 0, 8, 0, 0};
  double p[3];
  vis_EdgeArcMidPointdv(4, crowded.data(), p);
  EXPECT_NEAR(p[0], 8 * 0.75 * 0.75 * 0.75, 1e-12);
}

TEST(vis_EdgeArc, UnservedNodeCountsWriteNothing)
{
  const Points nodes(15, 1.0);
  for (int n : {-1, 1, 5, 64}) {
    double out = -7, p[3] = {-7, -7, -7};
    EXPECT_EQ(vis_EdgeArcLengthdv(n, nodes.data(), 1, &out), 0);
    vis_EdgeArcMidPointdv(n, nodes.data(), p);
    EXPECT_EQ(out, -7);
    EXPECT_EQ(p[0], -7);
  }
}

}  // namespace vis_edgearc_test
