// Plane segment distances, the unclamped foot on a line, the even-odd ray
// crossing over random polygons against a winding number, and the triangle
// crossing test that looks at the orthogonal projection.
#include "vis/vis_Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(vis_SegmentPlane, LineFootAndPlaneDistances)
{
  const double seg[6] = {0, 0, 0, 2, 0, 0}, q[3] = {3, 1, 0};
  double foot[3], t = -1;
  vis_LinePointProjdv(seg, q, foot, &t);
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(std::vector<double>(foot, foot + 3), (std::vector<double>{3, 0, 0}));
  // a zero-length segment: its start, parameter 0, nothing divided by zero
  const double dot[6] = {1, 2, 3, 1, 2, 3};
  vis_LinePointProjdv(dot, q, foot, &t);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(std::vector<double>(foot, foot + 3), (std::vector<double>{1, 2, 3}));

  struct PointRow {
    std::vector<double> seg, q, closest;
    double dist;
  };
  const std::vector<PointRow> points = {
      {{0, 0, 2, 0}, {1, 1}, {1, 0}, 1},
      {{0, 0, 2, 0}, {3, 0}, {2, 0}, 1},
      {{0, 0, 2, 0}, {-1, 0}, {0, 0}, 1},
      {{1, 1, 1, 1}, {4, 5}, {1, 1}, 5},
      {{0, 0, 4, 4}, {0, 4}, {2, 2}, std::sqrt(8.0)},
  };
  for (const PointRow& r : points) {
    double c[2], d = -1;
    vis_SegPointClosest2Ddv(r.seg.data(), r.q.data(), c, &d);
    EXPECT_NEAR(c[0], r.closest[0], 1e-15);
    EXPECT_NEAR(c[1], r.closest[1], 1e-15);
    EXPECT_NEAR(d, r.dist, 1e-15);
  }

  struct PairRow {
    std::vector<double> a, b;
    int parallel;
    double dist;
    std::vector<double> cross;
  };
  const std::vector<PairRow> pairs = {
      {{0, 0, 2, 2}, {0, 2, 2, 0}, 0, 0, {1, 1}},
      {{0, 0, 1, 0}, {2, 1, 2, -1}, 0, 1, {2, 0}},  // A1 to B
      {{0, 0, 1, 0}, {0, 1, 1, 1}, 1, 1, {7, 7}},   // crossing untouched
      {{0, 0, 1, 0}, {3, 0, 5, 0}, 1, 2, {7, 7}},   // one carrier line
      {{0, 0, 4, 0}, {2, 3, 2, 1}, 0, 1, {2, 0}},   // B1 to A
      {{0, 0, 4, 0}, {4, 0, 5, 1}, 0, 0, {4, 0}},   // touching ends
  };
  for (const PairRow& r : pairs) {
    int par = -1;
    double d = -1, cross[2] = {7, 7};
    vis_SegSegDist2Ddv(r.a.data(), r.b.data(), &par, &d, cross);
    EXPECT_EQ(par, r.parallel);
    EXPECT_NEAR(d, r.dist, 1e-15);
    EXPECT_NEAR(cross[0], r.cross[0], 1e-15);
    EXPECT_NEAR(cross[1], r.cross[1], 1e-15);
  }
}

double SpPointSeg(const double* s, const double* p)
{
  const double dx = s[2] - s[0], dy = s[3] - s[1], l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p[0] - s[0]) * dx + (p[1] - s[1]) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p[0] - s[0] - t * dx, p[1] - s[1] - t * dy);
}

double SpOrient(const double* a, const double* b, const double* c)
{
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

TEST(vis_SegmentPlane, SegmentDistanceAgainstBruteForce)
{
  std::mt19937 rng(2201);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int trial = 0; trial < 10000; ++trial) {
    double a[4], b[4];
    for (double& v : a) v = u(rng);
    for (double& v : b) v = u(rng);
    const double o1 = SpOrient(a, a + 2, b), o2 = SpOrient(a, a + 2, b + 2);
    const double o3 = SpOrient(b, b + 2, a), o4 = SpOrient(b, b + 2, a + 2);
    const bool crossing = o1 * o2 < 0 && o3 * o4 < 0;
    const double want = crossing ? 0.0
                                 : std::min({SpPointSeg(a, b), SpPointSeg(a, b + 2),
                                             SpPointSeg(b, a), SpPointSeg(b, a + 2)});
    int par = -1;
    double d = -1, cross[2];
    vis_SegSegDist2Ddv(a, b, &par, &d, cross);
    ASSERT_EQ(par, 0);
    ASSERT_NEAR(d, want, 1e-12) << trial;
    // the crossing point lies on both carrier lines
    ASSERT_NEAR(SpOrient(a, a + 2, cross), 0, 1e-9) << trial;
    ASSERT_NEAR(SpOrient(b, b + 2, cross), 0, 1e-9) << trial;
  }
}

TEST(vis_SegmentPlane, RayCrossingsCountLikeAWindingNumber)
{
  // the worked edges
  const double p[2] = {0, 0};
  const std::vector<std::pair<std::vector<double>, int>> edges = {
      {{1, -1, 1, 1}, 1}, {{-1, -1, -1, 1}, 0}, {{1, 0, 1, 1}, 1},
      {{1, -1, 1, 0}, 0}, {{1, 0, 2, 0}, 0},    {{1, 1, 1, 0}, 1},
  };
  for (const auto& [e, want] : edges) {
    int flag = -1;
    vis_EdgeCrossRay2Ddv(p, e.data(), &flag);
    EXPECT_EQ(flag, want) << e[0] << " " << e[1] << " " << e[2] << " " << e[3];
  }

  // random star-shaped polygons of integer vertices, points at half-integer
  // x and integer y (so at vertex heights), never on the border
  std::mt19937 rng(2202);
  std::uniform_int_distribution<int> c(-6, 6), cnt(3, 9);
  int inside = 0, checked = 0;
  for (int trial = 0; checked < 10000; ++trial) {
    const int n = cnt(rng);
    std::vector<std::array<double, 2>> v;
    for (int i = 0; i < n; ++i) v.push_back({double(c(rng)), double(c(rng))});
    double cx = 0.1, cy = 0.2;
    std::sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
      return std::atan2(a[1] - cy, a[0] - cx) < std::atan2(b[1] - cy, b[0] - cx);
    });
    bool simple = std::adjacent_find(v.begin(), v.end()) == v.end() && v.front() != v.back();
    for (int i = 0; simple && i < n; ++i) {
      // a star around (cx, cy) is simple when each wedge turns the same way
      const double* a = v[i].data();
      const double* b = v[(i + 1) % n].data();
      const double o[2] = {cx, cy};
      if (!(SpOrient(o, a, b) > 0)) simple = false;
    }
    if (!simple) continue;
    const double q[2] = {c(rng) + 0.5, double(c(rng))};
    bool onBorder = false;
    int wind = 0, odd = 0;
    for (int i = 0; i < n; ++i) {
      const double* a = v[i].data();
      const double* b = v[(i + 1) % n].data();
      const double o = SpOrient(a, b, q);
      if (o == 0 && std::min(a[0], b[0]) <= q[0] && q[0] <= std::max(a[0], b[0]) &&
          std::min(a[1], b[1]) <= q[1] && q[1] <= std::max(a[1], b[1]))
        onBorder = true;
      if (a[1] <= q[1] && b[1] > q[1] && o > 0) ++wind;
      if (a[1] > q[1] && b[1] <= q[1] && o < 0) --wind;
      const double e[4] = {a[0], a[1], b[0], b[1]};
      int flag = -1;
      vis_EdgeCrossRay2Ddv(q, e, &flag);
      odd += flag;
    }
    if (onBorder) continue;
    ++checked;
    inside += wind != 0;
    ASSERT_EQ(odd % 2, wind != 0 ? 1 : 0) << trial;
  }
  EXPECT_GT(inside, 1000);
}

TEST(vis_SegmentPlane, TriangleCrossingLooksAtTheProjection)
{
  const std::vector<double> upright = {1, 0, 0, 1, 1, 0, 1, 0, 1};
  // slanted: the plane x = 1 + z, points (1 + s, r, s). From (0, 0.2, 0.2)
  // the ray meets it inside (r = s = 0.2) but the projection lands at
  // (0.6, 0.2, -0.4), outside (s < 0); from (1, 0.3, 0.75) the ray meets it
  // outside (1 - r - s = -0.05) but the projection (1.375, 0.3, 0.375) is
  // inside and ahead
  const std::vector<double> slanted = {1, 0, 0, 1, 1, 0, 2, 0, 1};
  struct Row {
    const char* what;
    std::vector<double> p, tri;
    int flag;
  };
  const std::vector<Row> rows = {
      {"ahead", {0, 0.2, 0.2}, upright, 1},
      {"behind", {2, 0.2, 0.2}, upright, 0},
      {"outside the y range", {0, 2, 0.2}, upright, 0},
      {"on a corner's height, bounds included", {0, 0, 0}, upright, 1},
      {"slanted: the ray hits, the projection misses", {0, 0.2, 0.2}, slanted, 0},
      {"slanted: the ray misses, the projection hits", {1, 0.3, 0.75}, slanted, 1},
      {"degenerate", {0, 0.2, 0.2}, {1, 0, 0, 1, 1, 1, 1, 2, 2}, 0},
  };
  for (const Row& r : rows) {
    int flag = -1;
    vis_TriCrossRaydv(r.p.data(), r.tri.data(), &flag);
    EXPECT_EQ(flag, r.flag) << r.what;
  }
}

}  // namespace
