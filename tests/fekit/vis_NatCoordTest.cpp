// Natural coordinates of a point on line and surface elements: the foot
// point, the domain test with its clamped copy, and degenerate elements.
#include "vis/vis_NatCoord.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_ShapePoint.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <random>
#include <thread>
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

// ---- Round trips in every shape and both precisions ----

// Node coordinates placed by a map of the natural coordinates: the unit map,
// an affine shear, or the shear bent by quadratic terms.
enum Map { kUnit, kSheared, kCurved };

void Place(Map map, bool surface, const double q[3], double* x)
{
  if (map == kUnit) {
    for (int c = 0; c < 3; ++c) x[c] = q[c];
    return;
  }
  const double bend = map == kCurved ? 0.08 : 0.0;
  x[0] = 1.0 + q[0] + 0.4 * q[1] + 0.2 * q[2] + bend * q[1] * q[1];
  x[1] = -2.0 + 0.1 * q[0] + 1.2 * q[1] - 0.3 * q[2] + bend * q[2] * q[0];
  x[2] = 0.5 + 0.2 * q[1] + 0.8 * q[2] + bend * q[0] * q[0];
  if (map == kCurved && surface) x[2] += 0.3 * q[0] * q[1];  // out of the plane
}

struct Elem {
  int shape, maxi, maxj, maxk;
};

// Natural points well inside each shape.
std::vector<std::vector<double>> Interior(int shape)
{
  switch (shape) {
    case 1:
      return {{-0.7, 0, 0}, {0.1, 0, 0}, {0.85, 0, 0}};
    case 2:
      return {{0.2, 0.3, 0}, {0.6, 0.2, 0}, {0.05, 0.9, 0}};
    case 3:
      return {{0.3, -0.6, 0}, {-0.8, 0.5, 0}, {0.9, 0.9, 0}};
    case 4:
      return {{0.1, 0.2, 0.3}, {0.25, 0.25, 0.25}, {0.6, 0.1, 0.1}};
    case 5:
      return {{0.2, -0.1, -0.4}, {0.1, 0.1, 0.2}, {-0.3, 0.2, -0.7}};
    case 6:
      return {{0.2, 0.3, -0.5}, {0.5, 0.2, 0.6}, {0.1, 0.1, 0.9}};
    default:
      return {{0.3, -0.6, 0.7}, {-0.8, 0.1, -0.2}, {0.9, 0.9, -0.9}};
  }
}

// Every element of orders up to 4 that the shape functions serve.
std::vector<Elem> Elements()
{
  std::vector<Elem> out;
  for (int maxi : {0, 2}) out.push_back({1, maxi, 0, 0});
  for (int maxi : {3, 4}) out.push_back({1, maxi, 0, 0});
  for (int shape = 2; shape <= 7; ++shape)
    for (int maxi : {0, 2, 3, 4}) {
      out.push_back({shape, maxi, 0, 0});
      const int m = maxi == 0 ? 2 : maxi;
      if (maxi != 0) out.push_back({shape, maxi, m, shape >= 4 ? m : 0});
    }
  return out;
}

template <typename X>
void Nodes(const Elem& e, Map map, std::vector<X>& x)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  std::vector<double> nat(3 * size_t(n)), p(3);
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat.data());
  x.assign(3 * size_t(n), X(0));
  for (int i = 0; i < n; ++i) {
    Place(map, e.shape <= 3, &nat[3 * i], p.data());
    for (int c = 0; c < 3; ++c) x[3 * i + c] = X(p[c]);
  }
}

TEST(vis_NatCoord, RoundTripsInEveryShapeAndOrder)
{
  // A natural point mapped into the element and inverted comes back, with
  // status 0, in both twins; the surface and line feet are the point itself.
  int served = 0;
  for (const Elem& e : Elements()) {
    // the elements the shape functions serve
    int n = 0;
    vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
    const int served_n = e.shape == 1 ? n
                         : e.shape <= 3
                             ? vis_shape::SurfFuncCount(e.shape, e.maxi, e.maxj)
                             : vis_shape::SolidFuncCount(e.shape, e.maxi, e.maxj, e.maxk);
    if (n == 0 || served_n != n) continue;
    ++served;
    for (Map map : {kUnit, kSheared, kCurved}) {
      std::vector<double> x;
      std::vector<float> xf;
      Nodes(e, map, x);
      Nodes(e, map, xf);
      std::vector<double> xw(xf.begin(), xf.end());  // the float nodes, widened
      for (const auto& q : Interior(e.shape)) {
        double t[3], tw[3];
        vis_ShapePointdv(e.shape, e.maxi, e.maxj, e.maxk, x.data(), q.data(), t);
        vis_ShapePointdv(e.shape, e.maxi, e.maxj, e.maxk, xw.data(), q.data(), tw);
        const float tf[3] = {float(tw[0]), float(tw[1]), float(tw[2])};
        const int dim = e.shape == 1 ? 1 : e.shape <= 3 ? 2 : 3;
        double w[3] = {9, 9, 9}, wc[3] = {9, 9, 9}, foot[3] = {9, 9, 9};
        float wf[3] = {9, 9, 9}, wfc[3] = {9, 9, 9}, footf[3] = {9, 9, 9};
        int st = 9, stf = 9;
        if (e.shape == 1) {
          vis_NatCoordLinedv(e.maxi, x.data(), t, w, wc, foot, &st);
          vis_NatCoordLine(e.maxi, xf.data(), tf, wf, wfc, footf, &stf);
        } else if (e.shape <= 3) {
          vis_NatCoordSurfdv(e.shape, e.maxi, e.maxj, n, x.data(), t, w, wc, foot, &st);
          vis_NatCoordSurf(e.shape, e.maxi, e.maxj, n, xf.data(), tf, wf, wfc, footf, &stf);
        } else {
          vis_NatCoordSoliddv(e.shape, e.maxi, e.maxj, e.maxk, n, x.data(), t, w, wc, &st);
          vis_NatCoordSolid(e.shape, e.maxi, e.maxj, e.maxk, n, xf.data(), tf, wf, wfc, &stf);
          for (int c = 0; c < 3; ++c) foot[c] = t[c], footf[c] = tf[c];
        }
        const auto where = ::testing::Message()
                           << "shape " << e.shape << " maxi " << e.maxi << " maxj " << e.maxj
                           << " map " << map << " at " << q[0] << " " << q[1] << " " << q[2];
        ASSERT_EQ(st, 0) << where;
        ASSERT_EQ(stf, 0) << where;
        // the last step, below the tolerance, is not applied
        for (int k = 0; k < dim; ++k) {
          EXPECT_NEAR(w[k], q[k], 1e-8) << where;
          EXPECT_EQ(wc[k], w[k]) << where;
          EXPECT_NEAR(wf[k], q[k], 1e-5) << where;
        }
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(foot[c], t[c], 1e-8) << where;
          EXPECT_NEAR(footf[c], tf[c], 1e-5) << where;
        }
      }
    }
  }
  EXPECT_GE(served, 40);
}

// Sector coordinates of a point: c + rho ((1 - f) a + f b - c) in a fan piece.
void Sector(const double* c, const double* a, const double* b, double rho, double u, double v,
            const double* face, double* out)
{
  for (int m = 0; m < 3; ++m) {
    const double base =
        face ? (1 - u - v) * face[m] + u * a[m] + v * b[m] : (1 - u) * a[m] + u * b[m];
    out[m] = c[m] + rho * (base - c[m]);
  }
}

TEST(vis_NatCoord, PolygonSectorRoundTrips)
{
  // An irregular convex hexagon, tilted out of the plane: points placed by
  // sector coordinates come back with them in both twins.
  const double corners[6][2] = {{0, 0}, {2, -0.3}, {3.1, 1}, {2.4, 2.6}, {0.7, 2.9}, {-0.6, 1.4}};
  std::vector<double> x;
  for (int i = 0; i <= 6; ++i) {
    const double* p = corners[i % 6];
    x.insert(x.end(), {p[0], p[1], 0.25 * p[0] - 0.1 * p[1]});
  }
  std::vector<float> xf(x.begin(), x.end());
  std::vector<double> xw(xf.begin(), xf.end());
  double c[3] = {0, 0, 0}, cw[3] = {0, 0, 0};
  for (int i = 0; i < 6; ++i)
    for (int m = 0; m < 3; ++m) c[m] += x[3 * i + m] / 6, cw[m] += xw[3 * i + m] / 6;
  for (int i = 0; i < 6; ++i)
    for (double rho : {0.2, 0.7, 1.0})
      for (double f : {0.1, 0.5, 0.9}) {
        double t[3], tw[3], rs[2], rc[2], foot[3];
        Sector(c, &x[3 * i], &x[3 * i + 3], rho, f, 0, nullptr, t);
        Sector(cw, &xw[3 * i], &xw[3 * i + 3], rho, f, 0, nullptr, tw);
        const float tf[3] = {float(tw[0]), float(tw[1]), float(tw[2])};
        int st = 9, stf = 9;
        vis_NatCoordSurfdv(8, 7, 0, 7, x.data(), t, rs, rc, foot, &st);
        float rsf[2], rcf[2], footf[3];
        vis_NatCoordPolygon(7, xf.data(), tf, rsf, rcf, footf, &stf);
        // on the boundary the rounded float target may lie just outside
        EXPECT_EQ(st, 0) << i << " " << rho << " " << f;
        EXPECT_EQ(stf, rho < 1 ? 0 : stf == -1 ? -1 : 0) << i << " " << rho << " " << f;
        EXPECT_NEAR(rs[0], rho, 1e-10);
        EXPECT_NEAR(rs[1], 10 * i + f, 1e-9);
        EXPECT_NEAR(rsf[0], rho, 1e-5);
        EXPECT_NEAR(rsf[1], 10 * i + f, 1e-4);
      }
  // A corner given twice makes a fan triangle of no area, which gives no
  // result: the search goes on to the triangle that holds the point. A target
  // that is no number finds none.
  {
    const double dup[18] = {0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 0, 0, 0};
    const double t[3] = {1.5, 1, 0}, nan[3] = {std::nan(""), 0, 0};
    double rs[2], rc[2], foot[3];
    int st = 9;
    vis_NatCoordPolygondv(6, dup, t, rs, rc, foot, &st);
    EXPECT_EQ(st, 0);
    EXPECT_GE(rs[1], 10.0);
    EXPECT_NEAR(foot[0], 1.5, 1e-10);
    EXPECT_NEAR(foot[1], 1.0, 1e-10);
    vis_NatCoordPolygondv(6, dup, nan, rs, rc, foot, &st);
    EXPECT_EQ(st, 1);
  }
  // A point beyond one outer edge is given to that edge's fan triangle.
  {
    double out[3], rs[2], rc[2], foot[3];
    Sector(c, &x[6], &x[9], 1.3, 0.5, 0, nullptr, out);
    int st = 9;
    vis_NatCoordPolygondv(7, x.data(), out, rs, rc, foot, &st);
    EXPECT_EQ(st, -1);
    EXPECT_NEAR(rs[0], 1.3, 1e-10);
    EXPECT_NEAR(rs[1], 20.5, 1e-9);
  }
  // The square's boundary half-way along its third edge, in single precision.
  const float sq[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}, on[3] = {0.5f, 1, 0};
  float rs[2], rc[2], foot[3];
  int st = 9;
  vis_NatCoordSurf(8, 5, 0, 5, sq, on, rs, rc, foot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(rs[0], 1.0f, 1e-6);
  EXPECT_NEAR(rs[1], 20.5f, 1e-5);
}

struct Polyh {
  std::vector<int> ids;
  std::vector<double> x;
};

// Face loops (outward, each closed by its first corner) over corner points.
Polyh MakePolyh(const std::vector<std::vector<double>>& pts,
                const std::vector<std::vector<int>>& faces)
{
  Polyh p;
  for (const auto& f : faces) {
    for (size_t i = 0; i <= f.size(); ++i) {
      const int id = f[i % f.size()];
      p.ids.push_back(id);
      p.x.insert(p.x.end(), pts[id].begin(), pts[id].end());
    }
  }
  return p;
}

Polyh Cube()
{
  std::vector<std::vector<double>> pts;
  for (int k = 0; k < 8; ++k) {
    const int b = k & 3;
    pts.push_back({(b == 1 || b == 2) ? 1.0 : -1.0, b >= 2 ? 1.0 : -1.0, k >= 4 ? 1.0 : -1.0});
  }
  return MakePolyh(
      pts, {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

Polyh Prism()
{
  return MakePolyh({{0, 0, 0}, {2, 0, 0}, {0, 1.5, 0}, {0.2, 0.1, 1}, {2.2, 0.1, 1}, {0.2, 1.6, 1}},
                   {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}});
}

TEST(vis_NatCoord, PolyhedronSectorRoundTrips)
{
  // Points placed by (rho, 10 k + u, v) in sub-tetrahedron k (element centre,
  // face centre, edge start, edge end) come back with them.
  for (const Polyh& p : {Cube(), Prism()}) {
    const int len = int(p.ids.size());
    std::vector<float> xf(p.x.begin(), p.x.end());
    std::vector<double> xw(xf.begin(), xf.end());
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<double>& x = pass == 0 ? p.x : xw;
      // the centres as the search forms them
      std::vector<std::array<double, 3>> fc;
      std::vector<int> start;
      for (int q = 0; q < len;) {
        int e = q + 1;
        while (p.ids[e] != p.ids[q]) ++e;
        std::array<double, 3> m = {0, 0, 0};
        for (int j = q; j < e; ++j)
          for (int c = 0; c < 3; ++c) m[c] += x[3 * j + c];
        for (double& v : m) v /= e - q;
        for (int j = q; j < e; ++j) start.push_back(int(fc.size()) * 1000 + j);
        fc.push_back(m);
        q = e + 1;
      }
      double C[3] = {0, 0, 0};
      for (const auto& m : fc)
        for (int c = 0; c < 3; ++c) C[c] += m[c] / double(fc.size());
      for (int k = 0; k < int(start.size()); k += 3) {
        const int face = start[k] / 1000, j = start[k] % 1000;
        for (const auto& ruv :
             {std::array<double, 3>{0.5, 0.3, 0.4}, std::array<double, 3>{0.9, 0.2, 0.2},
              std::array<double, 3>{1.0, 0.6, 0.3}}) {
          double t[3];
          Sector(C, &x[3 * j], &x[3 * j + 3], ruv[0], ruv[1], ruv[2], fc[face].data(), t);
          double w[3], wc[3];
          float wf[3], wfc[3];
          int st = 9;
          if (pass == 0) {
            vis_NatCoordPolyhedrondv(p.ids.data(), len, p.x.data(), t, w, wc, &st);
            ASSERT_EQ(st, 0) << k;
            EXPECT_NEAR(w[0], ruv[0], 1e-10) << k;
            EXPECT_NEAR(w[1], 10 * k + ruv[1], 1e-9) << k;
            EXPECT_NEAR(w[2], ruv[2], 1e-10) << k;
          } else {
            const float tf[3] = {float(t[0]), float(t[1]), float(t[2])};
            vis_NatCoordPolyhedron(p.ids.data(), len, xf.data(), tf, wf, wfc, &st);
            // on a face the rounded float target may lie just outside
            ASSERT_EQ(st, ruv[0] < 1 ? 0 : st == -1 ? -1 : 0) << k;
            EXPECT_NEAR(wf[0], ruv[0], 1e-5) << k;
            EXPECT_NEAR(wf[1], 10 * k + ruv[1], 1e-4) << k;
            EXPECT_NEAR(wf[2], ruv[2], 1e-5) << k;
          }
        }
      }
    }
  }
  // Any point inside the cube lies in one of its 24 pieces.
  const Polyh cube = Cube();
  const double inside[3] = {0.3, -0.45, 0.8};
  double w[3], wc[3];
  int st = 9;
  vis_NatCoordPolyhedrondv(cube.ids.data(), 30, cube.x.data(), inside, w, wc, &st);
  EXPECT_EQ(st, 0);
  EXPECT_GT(w[1], 0.0);
  EXPECT_LT(w[1], 240.0);
}

TEST(vis_NatCoord, SolidsOutsideAndDegenerate)
{
  const double hex[24] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                          -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
  const double tet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    const char* what;
    int shape, n;
    const double* x;
    double target[3], clamp[3];
  };
  const Case cases[] = {
      {"past a face", 7, 8, hex, {2, 0.5, 0}, {1, 0.5, 0}},
      {"past an edge", 7, 8, hex, {2, -3, 0.2}, {1, -1, 0.2}},
      {"past a corner", 7, 8, hex, {-2, 3, 4}, {-1, 1, 1}},
      {"past the slanted face", 4, 4, tet, {0.6, 0.6, 0.8}, {0.6 / 2, 0.6 / 2, 0.8 / 2}},
      {"below a face", 4, 4, tet, {-0.5, 0.2, 0.3}, {-1e-8, 0.2, 0.3}},
  };
  for (const auto& k : cases) {
    double w[3], wc[3];
    int st = 9;
    vis_NatCoordSoliddv(k.shape, 0, 0, 0, k.n, k.x, k.target, w, wc, &st);
    EXPECT_EQ(st, -1) << k.what;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(w[c], k.target[c], 1e-10) << k.what;  // the unit maps
      EXPECT_NEAR(wc[c], k.clamp[c], 1e-7) << k.what;
    }
    float xf[24], tf[3] = {float(k.target[0]), float(k.target[1]), float(k.target[2])}, wf[3],
                  wfc[3];
    for (int i = 0; i < 3 * k.n; ++i) xf[i] = float(k.x[i]);
    vis_NatCoordSolid(k.shape, 0, 0, 0, k.n, xf, tf, wf, wfc, &st);
    EXPECT_EQ(st, -1) << k.what;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(wfc[c], k.clamp[c], 1e-6) << k.what;
  }
  // An inverted hexahedron (mirrored), coincident nodes, a collinear triangle:
  // status 1 with the start point in both copies.
  double mirrored[24], same[24];
  for (int i = 0; i < 24; ++i) mirrored[i] = i % 3 == 0 ? -hex[i] : hex[i], same[i] = 1.0;
  const double target[3] = {0.2, 0.1, 0};
  for (const double* x : {mirrored, same}) {
    double w[3] = {9, 9, 9}, wc[3] = {9, 9, 9};
    int st = 9;
    vis_NatCoordSoliddv(7, 0, 0, 0, 8, x, target, w, wc, &st);
    EXPECT_EQ(st, 1);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(w[c], 0.0);
      EXPECT_EQ(wc[c], 0.0);
    }
  }
  const float flat[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, tf[3] = {1, 1, 1};
  float rs[2], rc[2], foot[3];
  int st = 9;
  vis_NatCoordSurf(2, 2, 0, 3, flat, tf, rs, rc, foot, &st);
  EXPECT_EQ(st, 1);
  EXPECT_FLOAT_EQ(rs[0], 1.0f / 3);
  EXPECT_FLOAT_EQ(rc[1], 1.0f / 3);
  // The float line twin past its far end: clamped to 1, the foot on node 2.
  const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, beyond[3] = {2.5f, 1, 0};
  float r, rcl;
  vis_NatCoordLine(3, line, beyond, &r, &rcl, foot, &st);
  EXPECT_EQ(st, -1);
  EXPECT_NEAR(r, 1.5f, 1e-6);
  EXPECT_EQ(rcl, 1.0f);
  EXPECT_EQ(foot[0], 2.0f);
}

TEST(vis_NatCoord, CountsTheShapeFunctionsDoNotWriteStopAtOnce)
{
  // Node counts unlike the element's, lattice orders, lines beyond four nodes,
  // open or oversized polyhedron lists and targets that are not numbers give
  // status 1 at once; nothing is reported.
  kittest::ErrorRecorder errors;
  std::vector<double> x(3 * 20000, 0.0);
  for (size_t i = 0; i < x.size(); ++i) x[i] = double(i % 7) - 3.0 * double(i % 3);
  const double target[3] = {0.1, 0.2, 0.3}, nan[3] = {0.1, std::nan(""), 0.0};
  double w[3], wc[3], foot[3], r, rc;
  int st = 9;
  for (int maxi : {1, 5, 9, -1}) {
    vis_NatCoordLinedv(maxi, x.data(), target, &r, &rc, foot, &st);
    EXPECT_EQ(st, 1) << maxi;
    EXPECT_EQ(r, 0.0);
  }
  struct Surf {
    int shape, maxi, maxj, n;
  };
  for (const Surf& k : std::vector<Surf>{
           {3, 3, 0, 4}, {3, 2, 0, 9}, {2, 5, 5, 21}, {3, 5, 0, 16}, {4, 2, 0, 4}, {2, 3, 0, 0}}) {
    vis_NatCoordSurfdv(k.shape, k.maxi, k.maxj, k.n, x.data(), target, w, wc, foot, &st);
    EXPECT_EQ(st, 1) << k.shape << " " << k.maxi << " " << k.n;
  }
  struct Solid {
    int shape, maxi, maxj, maxk, n;
  };
  for (const Solid& k : std::vector<Solid>{{7, 0, 0, 0, 20},
                                           {7, 3, 0, 0, 8},
                                           {7, 5, 5, 5, 125},
                                           {4, 6, 6, 6, 56},
                                           {3, 0, 0, 0, 4}}) {
    vis_NatCoordSoliddv(k.shape, k.maxi, k.maxj, k.maxk, k.n, x.data(), target, w, wc, &st);
    EXPECT_EQ(st, 1) << k.shape << " " << k.maxi << " " << k.n;
  }
  const Polyh cube = Cube();
  vis_NatCoordPolyhedrondv(cube.ids.data(), 29, cube.x.data(), target, w, wc, &st);
  EXPECT_EQ(st, 1) << "open last face";
  std::vector<int> many;
  for (int f = 0; f < 4097; ++f) many.insert(many.end(), {0, 1, 2, 0});
  vis_NatCoordPolyhedrondv(many.data(), int(many.size()), x.data(), target, w, wc, &st);
  EXPECT_EQ(st, 1) << "4097 faces";
  // not numbers
  const double hex[24] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                          -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
  vis_NatCoordSoliddv(7, 0, 0, 0, 8, hex, nan, w, wc, &st);
  EXPECT_EQ(st, 1);
  vis_NatCoordSurfdv(3, 0, 0, 4, hex, nan, w, wc, foot, &st);
  EXPECT_EQ(st, 1);
  vis_NatCoordSurfdv(8, 5, 0, 5, hex, nan, w, wc, foot, &st);
  EXPECT_EQ(st, 1);
  vis_NatCoordLinedv(2, hex, nan, &r, &rc, foot, &st);
  EXPECT_EQ(st, 1);
  vis_NatCoordPolyhedrondv(cube.ids.data(), 30, cube.x.data(), nan, w, wc, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(errors.Count(), 0u);
}

TEST(vis_NatCoord, ThreadsOnDistinctOutputsMatchTheSequentialRun)
{
  std::vector<double> x;
  Nodes(Elem{7, 3, 0, 0}, kCurved, x);
  const int cases = 2000;
  std::vector<double> targets(3 * cases);
  std::mt19937 rng(5);
  for (double& t : targets) t = double(int(rng() % 2001) - 1000) / 700.0;
  auto run = [&](int from, int to, std::vector<double>& out, std::vector<int>& st) {
    for (int i = from; i < to; ++i)
      vis_NatCoordSoliddv(7, 3, 0, 0, 20, x.data(), &targets[3 * i], &out[6 * i], &out[6 * i + 3],
                          &st[i]);
  };
  std::vector<double> seq(6 * cases), par(6 * cases);
  std::vector<int> sseq(cases), spar(cases);
  run(0, cases, seq, sseq);
  std::vector<std::thread> pool;
  for (int k = 0; k < 4; ++k)
    pool.emplace_back(run, k * cases / 4, (k + 1) * cases / 4, std::ref(par), std::ref(spar));
  for (auto& t : pool) t.join();
  EXPECT_EQ(std::memcmp(seq.data(), par.data(), seq.size() * sizeof(double)), 0);
  EXPECT_EQ(sseq, spar);
}

}  // namespace vis_natcoord_test
