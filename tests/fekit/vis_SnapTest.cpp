// Points snapped to lines and triangles: the worked cases and ties of each
// stage, strict and inclusive tolerances, the middle node of a quadratic
// line, a degenerate triangle, a curved triangle, and random points against
// a brute-force classification.
#include "vis/vis_Snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

// The point of the curve nearest along X(xi) sampled at 1,001 parameters,
// then narrowed down by golden sections in long double around the best
// sample: the distance and parameter.
void SnBruteClosest(const double* n, const double* q, double* dist, double* param)
{
  using LD = long double;
  auto d2 = [&](LD xi) {
    const LD w0 = xi * (xi - 1) / 2, w1 = 1 - xi * xi, w2 = xi * (xi + 1) / 2;
    LD s = 0;
    for (int k = 0; k < 3; ++k) {
      const LD x = w0 * n[k] + w1 * n[3 + k] + w2 * n[6 + k] - q[k];
      s += x * x;
    }
    return s;
  };
  const int steps = 1000;
  int best = 0;
  for (int i = 1; i <= steps; ++i)
    if (d2(-1 + 2.0L * i / steps) < d2(-1 + 2.0L * best / steps)) best = i;
  LD lo = std::max(-1.0L, -1 + 2.0L * (best - 1) / steps);
  LD hi = std::min(1.0L, -1 + 2.0L * (best + 1) / steps);
  const LD g = (std::sqrt(5.0L) - 1) / 2;
  for (int k = 0; k < 120; ++k) {
    const LD a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (d2(a) < d2(b))
      hi = b;
    else
      lo = a;
  }
  const LD xi = (lo + hi) / 2;
  *dist = double(std::sqrt(d2(xi)));
  *param = double((xi + 1) / 2);
}

// A curved line whose Newton projection failed or found a farther
// stationary point: the start node came back although the end node, or
// another point of the curve, was nearer.
TEST(vis_Snap, ClosestPointOfACurvedLineAgainstSampling)
{
  const struct {
    double nodes[9], q[3];
  } cases[] = {
      {{4.5985790593636793, 3.040090833269331, -3.9061337193655503, -3.4739516474924432,
        0.19730583633351229, -1.047617071237223, 1.6322153969153963, -0.043372181613857697,
        -0.19249503901902942},
       {0.87618395553448858, -4.2908522677011307, -1.5949473691549327}},
      {{-2.2475729637141084, -2.0514607714154023, 0.9610695051479079, -4.571274872229929,
        1.0166923771863345, 1.6897033157650676, 1.5131893956053399, -3.0799194337936835,
        4.9952239760812827},
       {1.121405312371232, -4.3397395230952682, -1.1125413989157433}},
      {{3.100105908716527, -0.38560154628229704, -1.5666204851410004, 2.3157650025379564,
        -4.2679031694981937, 4.8792026999185527, -2.5497010766544461, 2.0795226619859353,
        1.303529450911719},
       {-1.8412282430766524, -0.018374014836254893, -3.8590405730813226}},
      // folded back on itself: the middle node is the far end
      {{0, 0, 0, 2, 0, 0, 0, 0, 0.5}, {2.2, 0.1, 0}},
  };
  auto check = [](const double* nodes, const double* q, double* worst) {
    double c[3], param = -1, dist = -1, want, wantParam;
    vis_Line3PointClosestdv(nodes, q, c, &param, &dist);
    SnBruteClosest(nodes, q, &want, &wantParam);
    ASSERT_NEAR(dist, want, 1e-12 * 8);
    // the closest point lies on the curve at the parameter, at the distance
    const double xi = 2 * param - 1;
    const double w0 = xi * (xi - 1) / 2, w1 = 1 - xi * xi, w2 = xi * (xi + 1) / 2;
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
      ASSERT_NEAR(c[k], w0 * nodes[k] + w1 * nodes[3 + k] + w2 * nodes[6 + k], 1e-12);
      d2 += (c[k] - q[k]) * (c[k] - q[k]);
    }
    ASSERT_NEAR(std::sqrt(d2), dist, 1e-12);
    ASSERT_GE(param, 0);
    ASSERT_LE(param, 1);
    *worst = std::max(*worst, std::fabs(dist - want));
  };
  double worst = 0;
  for (const auto& c : cases) check(c.nodes, c.q, &worst);
  std::mt19937 rng(2405);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int trial = 0; trial < 1500; ++trial) {
    double nodes[9], q[3];
    for (double& x : nodes) x = u(rng);
    for (double& x : q) x = u(rng);
    // every fifth line nearly straight
    if (trial % 5 == 0)
      for (int k = 0; k < 3; ++k) nodes[3 + k] = 0.5 * (nodes[k] + nodes[6 + k]) + 1e-9 * u(rng);
    check(nodes, q, &worst);
    if (HasFatalFailure()) return;
  }
  std::printf("[ worst    ] closest point of a 3-node line: %.2e from sampling over 1504 cases\n",
              worst);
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
