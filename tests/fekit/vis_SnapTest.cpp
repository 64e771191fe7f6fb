// Points snapped to lines and triangles: the worked cases and ties of each
// stage, strict and inclusive tolerances, the middle node of a quadratic
// line, a degenerate triangle, a curved triangle, and random points against
// a brute-force classification.
#include "vis/vis_Snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using SnV = std::array<double, 3>;

struct SnOut {
  int code = -9, index = -9, flag = 5;
  SnV closest{7, 7, 7};
};

enum SnKind { kLine2, kLine3, kTri3, kTri6 };

SnOut SnRun(SnKind k, const std::vector<double>& nodes, const SnV& q, double tol)
{
  SnOut o;
  auto f = k == kLine2   ? vis_Line2PointSnapdv
           : k == kLine3 ? vis_Line3PointSnapdv
           : k == kTri3  ? vis_Tri3PointSnapdv
                         : vis_Tri6PointSnapdv;
  f(nodes.data(), q.data(), tol, &o.code, &o.index, o.closest.data(), &o.flag);
  return o;
}

double SnDist(const SnV& a, const SnV& b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(vis_Snap, ClosestPointOfAQuadraticLine)
{
  const std::vector<double> straight = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  struct Row {
    SnV q, closest;
    double param, dist;
  };
  const std::vector<Row> rows = {
      {{1, 1, 0}, {1, 0, 0}, 0.5, 1},
      {{3, 1, 0}, {2, 0, 0}, 1, std::sqrt(2.0)},
      {{-1, 0, 0}, {0, 0, 0}, 0, 1},
      {{0.5, 0, 2}, {0.5, 0, 0}, 0.25, 2},
  };
  for (const Row& r : rows) {
    SnV c{};
    double param = -1, dist = -1;
    vis_Line3PointClosestdv(straight.data(), r.q.data(), c.data(), &param, &dist);
    EXPECT_LT(SnDist(c, r.closest), 1e-9) << r.q[0];
    EXPECT_NEAR(param, r.param, 1e-9);
    EXPECT_NEAR(dist, r.dist, 1e-9);
  }
  // a line collapsed to a point: the projection fails and the start answers
  const std::vector<double> dot = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  SnV c{};
  double param = -1, dist = -1;
  vis_Line3PointClosestdv(dot.data(), std::array<double, 3>{1, 1, 2}.data(), c.data(), &param,
                          &dist);
  EXPECT_EQ(c, (SnV{1, 1, 1}));
  EXPECT_EQ(param, 0);
  EXPECT_EQ(dist, 1);
}

TEST(vis_Snap, WorkedCases)
{
  const std::vector<double> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<double> narrow = {0, 0, 0, 0.1, 0, 0, 0, 1, 0};
  const std::vector<double> collinear = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const std::vector<double> short2 = {0, 0, 0, 0.1, 0, 0}, unit2 = {0, 0, 0, 1, 0, 0};
  const std::vector<double> bent3 = {0, 0, 0, 1, 0.2, 0, 2, 0, 0};
  const std::vector<double> straight3 = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  struct Row {
    const char* what;
    SnKind kind;
    const std::vector<double>* nodes;
    SnV q;
    double tol;
    int code, index, flag;
    SnV closest;
  };
  const std::vector<Row> rows = {
      {"corner", kTri3, &tri, {0.05, 0, 0}, 0.1, 3, 0, 5, {0, 0, 0}},
      {"edge", kTri3, &tri, {0.5, 0.05, 0}, 0.1, 2, 0, 0, {0.5, 0, 0}},
      {"face", kTri3, &tri, {0.3, 0.3, 0.05}, 0.1, 1, 0, 0, {0.3, 0.3, 0}},
      {"above the face", kTri3, &tri, {0.3, 0.3, 0.5}, 0.1, 0, 0, 0, {0.3, 0.3, 0}},
      // beyond edge 0's end the edge point is corner 1, 0.5 away
      {"beyond an edge's end", kTri3, &tri, {1.5, -0.01, 0}, 0.1, 0, 0, 0, {1.5, -0.01, 0}},
      {"corner tie: the later", kTri3, &narrow, {0.05, 0, 0}, 0.1, 3, 1, 5, {0.1, 0, 0}},
      {"corner at the tolerance", kTri3, &tri, {-0.5, 0, 0}, 0.5, 3, 0, 5, {0, 0, 0}},
      {"edge at the tolerance", kTri3, &tri, {0.5, -0.5, 0}, 0.5, 2, 0, 0, {0.5, 0, 0}},
      {"degenerate: corner", kTri3, &collinear, {0.02, 0, 0}, 0.1, 3, 0, 5, {0, 0, 0}},
      // edges 0 and 2 both pass through the foot: the later one
      {"degenerate: edge", kTri3, &collinear, {0.5, 0.05, 0}, 0.1, 2, 2, 0, {0.5, 0, 0}},
      {"degenerate: no face", kTri3, &collinear, {0.5, 0.5, 0}, 0.1, 0, 0, 1, {7, 7, 7}},
      {"line node tie: the earlier", kLine2, &short2, {0.05, 0, 0}, 0.1, 3, 0, 5, {0, 0, 0}},
      {"line edge", kLine2, &unit2, {0.5, 0.05, 0}, 0.1, 2, 0, 0, {0.5, 0, 0}},
      {"line node at the tolerance", kLine2, &unit2, {0, 0.5, 0}, 0.5, 0, 0, 0, {0, 0, 0}},
      {"line beyond its end", kLine2, &unit2, {1.05, 0.01, 0}, 0.01, 0, 0, 0, {1.05, 0, 0}},
      {"middle node", kLine3, &bent3, {1.02, 0.2, 0}, 0.1, 3, 1, 5, {1, 0.2, 0}},
      {"quadratic edge", kLine3, &straight3, {0.5, 0.05, 0}, 0.1, 2, 0, 0, {0.5, 0, 0}},
      {"quadratic, nothing", kLine3, &straight3, {0.5, 0.5, 0}, 0.1, 0, 0, 0, {0.5, 0, 0}},
  };
  for (const Row& r : rows) {
    const SnOut o = SnRun(r.kind, *r.nodes, r.q, r.tol);
    EXPECT_EQ(o.code, r.code) << r.what;
    EXPECT_EQ(o.index, r.index) << r.what;
    EXPECT_EQ(o.flag, r.flag) << r.what;
    EXPECT_LT(SnDist(o.closest, r.closest), 1e-9) << r.what;
  }
}

TEST(vis_Snap, CurvedTriangle)
{
  // mid-edge nodes raised by 0.1: the face bulges to z = 2/15 at its centre
  const std::vector<double> t6 = {0,   0, 0,   1,   0,   0,   0, 1,   0,
                                  0.5, 0, 0.1, 0.5, 0.5, 0.1, 0, 0.5, 0.1};
  const SnOut corner = SnRun(kTri6, t6, {0.01, 0.01, 0}, 0.05);
  EXPECT_EQ(corner.code, 3);
  EXPECT_EQ(corner.index, 0);
  // mid-edge nodes are reached as points of their edge
  const SnOut mid = SnRun(kTri6, t6, {0.5, 0.01, 0.1}, 0.05);
  EXPECT_EQ(mid.code, 2);
  EXPECT_EQ(mid.index, 0);
  EXPECT_LT(SnDist(mid.closest, {0.5, 0, 0.1}), 0.011);
  const SnV above{1.0 / 3, 1.0 / 3, 2.0 / 15 + 0.02};
  const SnOut face = SnRun(kTri6, t6, above, 0.05);
  EXPECT_EQ(face.code, 1);
  EXPECT_EQ(face.flag, 0);
  EXPECT_LT(SnDist(face.closest, above), 0.02 + 1e-9);
  // the same point against the flat triangle of the corners is too far
  const std::vector<double> t3(t6.begin(), t6.begin() + 9);
  EXPECT_EQ(SnRun(kTri3, t3, above, 0.05).code, 0);
}

// The nearest point of the triangle's three edges to q.
SnV SnNearestOnBorder(const SnV* t, const SnV& q)
{
  auto seg = [&](const SnV& a, const SnV& b) {
    SnV d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double s = ((q[0] - a[0]) * d[0] + (q[1] - a[1]) * d[1] + (q[2] - a[2]) * d[2]) / l2;
    s = std::clamp(s, 0.0, 1.0);
    return SnV{a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2]};
  };
  SnV best = seg(t[0], t[1]);
  for (const SnV& c : {seg(t[1], t[2]), seg(t[2], t[0])})
    if (SnDist(c, q) < SnDist(best, q)) best = c;
  return best;
}

TEST(vis_Snap, RandomPointsAgainstABruteForceClassification)
{
  std::mt19937 rng(2203);
  std::uniform_real_distribution<double> u(0, 1), w(-1, 1);
  int seen[4] = {0, 0, 0, 0};
  for (int trial = 0; trial < 10000; ++trial) {
    SnV t[3];
    for (SnV& c : t)
      for (double& v : c) v = w(rng);
    const double tol = 0.05 + 0.1 * u(rng);
    // a point near a corner, an edge or the face
    const int near = trial % 3;
    SnV base{};
    const double a = u(rng), b = u(rng) * (1 - a);
    for (int k = 0; k < 3; ++k)
      base[k] = near == 0   ? t[trial % 7 % 3][k]
                : near == 1 ? t[0][k] + a * (t[1][k] - t[0][k])
                            : t[0][k] + a * (t[1][k] - t[0][k]) + b * (t[2][k] - t[0][k]);
    SnV q = base;
    for (double& v : q) v += w(rng) * tol;

    // brute force: nearest corner within tol, else nearest edge point, else
    // the face foot inside
    int want = 0;
    double dc = 1e300;
    for (const SnV& c : t) dc = std::min(dc, SnDist(c, q));
    SnV e1{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    SnV e2{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    SnV n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
          e1[0] * e2[1] - e1[1] * e2[0]};
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& v : n) v /= nl;
    const double h = (q[0] - t[0][0]) * n[0] + (q[1] - t[0][1]) * n[1] + (q[2] - t[0][2]) * n[2];
    const SnV f{q[0] - h * n[0], q[1] - h * n[1], q[2] - h * n[2]};
    const SnV onEdge = SnNearestOnBorder(t, f);
    const bool inside = SnDist(onEdge, f) == 0 || [&] {
      // same side of all three edges as the normal says
      for (int i = 0; i < 3; ++i) {
        const SnV& p0 = t[i];
        const SnV& p1 = t[(i + 1) % 3];
        SnV d{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        SnV g{f[0] - p0[0], f[1] - p0[1], f[2] - p0[2]};
        SnV x{d[1] * g[2] - d[2] * g[1], d[2] * g[0] - d[0] * g[2], d[0] * g[1] - d[1] * g[0]};
        if (x[0] * n[0] + x[1] * n[1] + x[2] * n[2] < 0) return false;
      }
      return true;
    }();
    const double de = SnDist(SnNearestOnBorder(t, q), q);
    if (dc <= tol)
      want = 3;
    else if (de <= tol)
      want = 2;
    else if (inside && std::fabs(h) <= tol)
      want = 1;
    // stay clear of the thresholds, where rounding may decide either way
    const double margin = 1e-9;
    if (std::fabs(dc - tol) < margin || std::fabs(de - tol) < margin ||
        std::fabs(std::fabs(h) - tol) < margin)
      continue;

    const std::vector<double> nodes = {t[0][0], t[0][1], t[0][2], t[1][0], t[1][1],
                                       t[1][2], t[2][0], t[2][1], t[2][2]};
    const SnOut o = SnRun(kTri3, nodes, q, tol);
    ASSERT_EQ(o.code, want) << trial;
    ++seen[want];
    if (want >= 1) {
      // the closest point lies on the triangle
      const SnV on = SnNearestOnBorder(t, o.closest);
      const double hc = (o.closest[0] - t[0][0]) * n[0] + (o.closest[1] - t[0][1]) * n[1] +
                        (o.closest[2] - t[0][2]) * n[2];
      EXPECT_LT(std::fabs(hc), 1e-12 * 2) << trial;
      if (want >= 2) EXPECT_LT(SnDist(on, o.closest), 1e-12 * 2) << trial;
    }
  }
  for (int c = 0; c < 4; ++c) EXPECT_GT(seen[c], 300) << c;
}

}  // namespace
