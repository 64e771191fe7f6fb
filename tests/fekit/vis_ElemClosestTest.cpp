// Closest points between two line elements and between a surface and a line
// element, in both precisions: crossing, skew, parallel and curved lines,
// lines through and beside surfaces, degenerate and oversized elements.
#include "vis/vis_ElemClosest.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct LineCase {
  const char* what;
  int maxi1;
  std::vector<double> x1;
  int maxi2;
  std::vector<double> x2;
  int status;
  double r1, r2, p1[3], p2[3];
};

// Hand-derived pairs; the parabola (r, 0, r^2) against the line x = 0.75,
// z = 0 has its foot where 2 r^3 + r - 0.75 = 0, at r = 0.5.
const LineCase kLineCases[] = {
    {"crossing at right angles",
     2,
     {-1, 0, 0, 1, 0, 0},
     2,
     {0, -1, 1, 0, 1, 1},
     0,
     0,
     0,
     {0, 0, 0},
     {0, 0, 1}},
    {"skew",
     2,
     {-1, 0, 0, 1, 0, 0},
     2,
     {0.5, -1, 2, 0.5, 3, 2},
     0,
     0.5,
     -0.5,
     {0.5, 0, 0},
     {0.5, 0, 2}},
    // every start is singular; of the end-node feet the end of line 1 is the
    // first at distance 1, and the start of line 2, also at 1, does not replace it
    {"parallel",
     2,
     {-1, 0, 0, 1, 0, 0},
     2,
     {0, 1, 0, 3, 1, 0},
     -1,
     1,
     -1.0 / 3,
     {1, 0, 0},
     {1, 1, 0}},
    // the lines meet at (3, 0, 0), r1 = 3: the nearer end of line 1 decides
    {"extensions meet beyond line 1",
     0,
     {-1, 0, 0, 1, 0, 0},
     0,
     {3, -1, 0, 3, 1, 0},
     -1,
     1,
     0,
     {1, 0, 0},
     {3, 0, 0}},
    {"parabola against a straight line",
     3,
     {-1, 0, 1, 0, 0, 0, 1, 0, 1},
     2,
     {0.75, -1, 0, 0.75, 1, 0},
     0,
     0.5,
     0,
     {0.5, 0, 0.25},
     {0.75, 0, 0}},
    // no tangent anywhere and no foot on a point: no pair
    {"coincident nodes",
     2,
     {1, 1, 1, 1, 1, 1},
     2,
     {2, 2, 2, 2, 2, 2},
     1,
     0,
     0,
     {1, 1, 1},
     {2, 2, 2}},
};

template <typename T>
void CheckLine(const LineCase& c, double tol)
{
  const std::vector<T> x1(c.x1.begin(), c.x1.end()), x2(c.x2.begin(), c.x2.end());
  T r1 = 9, r1b = 8, r2 = 9, r2b = 8, p1[3], p2[3];
  int status = 7;
  if constexpr (sizeof(T) == sizeof(float))
    vis_LineLineClosest(c.maxi1, x1.data(), c.maxi2, x2.data(), &r1, &r1b, &r2, &r2b, p1, p2,
                        &status);
  else
    vis_LineLineClosestdv(c.maxi1, x1.data(), c.maxi2, x2.data(), &r1, &r1b, &r2, &r2b, p1, p2,
                          &status);
  ASSERT_EQ(status, c.status);
  EXPECT_EQ(r1, r1b);
  EXPECT_EQ(r2, r2b);
  if (c.status == 1) return;
  EXPECT_NEAR(r1, c.r1, tol);
  EXPECT_NEAR(r2, c.r2, tol);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p1[k], c.p1[k], tol) << k;
    EXPECT_NEAR(p2[k], c.p2[k], tol) << k;
  }
}

TEST(vis_ElemClosest, LineLineTable)
{
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.what);
    CheckLine<double>(c, 1e-7);
    CheckLine<float>(c, 1e-6);
  }
}

// Nodes of a surface element at its natural points, lifted by z(r, s) off
// the corners (a mid-side lift h gives z = h (2 - r^2 - s^2) on an
// eight-node quadrilateral).
std::vector<double> Surface(int shape, int maxi, double lift)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, 0, 0, &n);
  std::vector<double> x(3 * n);
  vis_ShapeNodeNat(shape, maxi, 0, 0, x.data());
  for (int i = 0; i < n; ++i) {
    const bool corner = std::fabs(x[3 * i]) == 1 && std::fabs(x[3 * i + 1]) == 1;
    x[3 * i + 2] = corner ? 0 : lift;
  }
  return x;
}

struct SurfCase {
  const char* what;
  int shape, maxi;
  std::vector<double> xs;
  std::vector<double> xl;
  int status;
  double rs[2], t, ps[3], pl[3];
};

std::vector<SurfCase> SurfCases()
{
  const std::vector<double> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  return {
      {"through a flat quadrilateral",
       3,
       0,
       Surface(3, 0, 0),
       {0.2, 0.3, -1, 0.2, 0.3, 1},
       0,
       {0.2, 0.3},
       0,
       {0.2, 0.3, 0},
       {0.2, 0.3, 0}},
      {"through a curved quadrilateral",
       3,
       3,
       Surface(3, 3, 0.1),
       {0.2, 0.3, -1, 0.2, 0.3, 1},
       0,
       {0.2, 0.3},
       0.187,
       {0.2, 0.3, 0.187},
       {0.2, 0.3, 0.187}},
      // the plane is met at (1, 1, 0), outside: the hypotenuse is nearest
      {"beside a triangle",
       2,
       0,
       tri,
       {1, 1, -1, 1, 1, 1},
       -1,
       {0.5, 0.5},
       0,
       {0.5, 0.5, 0},
       {1, 1, 0}},
      // a closed square polygon of five entries, pierced in its third sector
      {"through a polygon",
       8,
       5,
       {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, -1, -1, 0},
       {-0.2, 0.6, -1, -0.2, 0.6, 1},
       0,
       {-9, -9},
       0,
       {-0.2, 0.6, 0},
       {-0.2, 0.6, 0}},
      {"beside a polygon",
       8,
       5,
       {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, -1, -1, 0},
       {2, 0.5, -1, 2, 0.5, 1},
       -1,
       {1, 10 + 0.75},
       0,
       {1, 0.5, 0},
       {2, 0.5, 0}},
  };
}

template <typename T>
void CheckSurf(const SurfCase& c, double tol)
{
  const std::vector<T> xs(c.xs.begin(), c.xs.end()), xl(c.xl.begin(), c.xl.end());
  const int n = int(c.xs.size() / 3);
  T rs[2], rsb[2], t, tb, ps[3], pl[3];
  int status = 7;
  if constexpr (sizeof(T) == sizeof(float))
    vis_SurfLineClosest(c.shape, c.maxi, 0, n, xs.data(), 2, xl.data(), rs, rsb, &t, &tb, ps, pl,
                        &status);
  else
    vis_SurfLineClosestdv(c.shape, c.maxi, 0, n, xs.data(), 2, xl.data(), rs, rsb, &t, &tb, ps, pl,
                          &status);
  ASSERT_EQ(status, c.status);
  EXPECT_EQ(rs[0], rsb[0]);
  EXPECT_EQ(rs[1], rsb[1]);
  EXPECT_EQ(t, tb);
  if (c.rs[0] != -9) {
    EXPECT_NEAR(rs[0], c.rs[0], tol);
    EXPECT_NEAR(rs[1], c.rs[1], tol);
  }
  EXPECT_NEAR(t, c.t, tol);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ps[k], c.ps[k], tol) << k;
    EXPECT_NEAR(pl[k], c.pl[k], tol) << k;
  }
}

TEST(vis_ElemClosest, SurfLineTable)
{
  for (const auto& c : SurfCases()) {
    SCOPED_TRACE(c.what);
    CheckSurf<double>(c, 1e-7);
    CheckSurf<float>(c, 1e-6);
  }
}

// Elements beyond the fixed work arrays, or whose node count is not the one
// the shape functions fill, give status 1 and leave every other output as
// it was.
TEST(vis_ElemClosest, OversizedElementsWriteOnlyTheStatus)
{
  const std::vector<double> line5(15, 0.5), line2 = {0, 0, 0, 1, 0, 0};
  const std::vector<double> big(3 * 1025, 0.0), quad = Surface(3, 0, 0);
  double r[4] = {9, 9, 9, 9}, p1[3] = {9, 9, 9}, p2[3] = {9, 9, 9};
  int status = 7;
  vis_LineLineClosestdv(5, line5.data(), 2, line2.data(), r, r + 1, r + 2, r + 3, p1, p2, &status);
  EXPECT_EQ(status, 1);
  status = 7;
  vis_LineLineClosestdv(2, line2.data(), 5, line5.data(), r, r + 1, r + 2, r + 3, p1, p2, &status);
  EXPECT_EQ(status, 1);
  const struct {
    int shape, maxi, n, maxil;
    const double* xs;
  } surfaces[] = {
      {8, 1026, 1025, 2, big.data()},   // a polygon of more than 1024 entries
      {3, 0, 3, 2, quad.data()},        // a quadrilateral given three nodes
      {3, 0, 4, 5, quad.data()},        // a line of five nodes
      {5, 0, 4, 2, quad.data()},        // not a surface shape
      {4, 1 << 30, 0, 2, quad.data()},  // nor with no nodes (found by the fuzzer)
      {3, 0, 0, 2, quad.data()},
  };
  for (const auto& s : surfaces) {
    status = 7;
    double rs[2] = {9, 9}, rsb[2] = {9, 9};
    vis_SurfLineClosestdv(s.shape, s.maxi, 0, s.n, s.xs, s.maxil, line5.data(), rs, rsb, r, r + 1,
                          p1, p2, &status);
    EXPECT_EQ(status, 1) << s.shape << " " << s.n;
    EXPECT_EQ(rs[0], 9);
    EXPECT_EQ(rsb[1], 9);
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p1[k] + p2[k] + r[k], 27);
}

}  // namespace
