// Quadrilaterals in the plane: line coefficients, containment with its
// on-the-line answer, overlap (squares sharing only a carrier line count as
// overlapping), symmetry and agreement with a separating-axis test in double.
#include "vis/vis_Quad2D.h"

#include "NearestReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const float kUnit[8] = {0, 0, 1, 0, 1, 1, 0, 1};

TEST(vis_Quad2D, LineCoefficients)
{
  const struct {
    float a[2], b[2], ca, cb, cc;
  } cases[] = {
      {{0, 0}, {1, 0}, 0, -1, 0},
      {{1, 2}, {3, 5}, 3, -2, 1},  // 3 x - 2 y + 1 = 0 through both
      {{2, 2}, {2, 2}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    float a, b, cc;
    vis_LineCoef2D(c.a, c.b, &a, &b, &cc);
    EXPECT_EQ(a, c.ca);
    EXPECT_EQ(b, c.cb);
    EXPECT_EQ(cc, c.cc);
  }
}

TEST(vis_Quad2D, ContainmentAndOverlap)
{
  const struct {
    const char* what;
    float r[8];
    int qInR, rInQ, overlap;
  } cases[] = {
      {"around", {-1, -1, 2, -1, 2, 2, -1, 2}, 1, 0, 1},
      {"around, clockwise", {-1, -1, -1, 2, 2, 2, 2, -1}, 1, 0, 1},
      {"inside", {0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f}, 0, 1, 1},
      {"apart", {2, 0.5f, 3, 0.5f, 3, 1.5f, 2, 1.5f}, 0, 0, 0},
      {"edges crossing", {0.5f, 0.5f, 1.5f, 0.5f, 1.5f, 1.5f, 0.5f, 1.5f}, 0, 0, 1},
      // apart, but Q's corner (0, 0) lies on the carrier line y = 0 of R's
      // first edge: the containment test answers 2 and the overlap 1
      {"apart on a shared carrier line", {2, 0, 3, 0, 3, 1, 2, 1}, 2, 2, 1},
      {"sharing an edge", {1, 0, 2, 0, 2, 1, 1, 1}, 2, 2, 1},
      {"a cross of two bars", {-0.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.75f, -0.5f, 0.75f}, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int qInR = 7, rInQ = 7, overlap = 7, back = 7;
    vis_QuadInQuad2D(kUnit, c.r, &qInR);
    vis_QuadInQuad2D(c.r, kUnit, &rInQ);
    vis_QuadOverlap2D(kUnit, c.r, &overlap);
    vis_QuadOverlap2D(c.r, kUnit, &back);
    EXPECT_EQ(qInR, c.qInR);
    EXPECT_EQ(rInQ, c.rInQ);
    EXPECT_EQ(overlap, c.overlap);
    EXPECT_EQ(back, c.overlap);
  }
}

// Convex quadrilaterals on random ellipses, either orientation.
void RandomConvex(nearest_ref::Random& rnd, float q[8])
{
  const double cx = rnd.U(-1, 1), cy = rnd.U(-1, 1), a = rnd.U(0.2, 1), b = rnd.U(0.2, 1);
  const double rot = rnd.U(0, 6.283185307179586);
  double t[4];
  for (double& v : t) v = rnd.U(0, 6.283185307179586);
  std::sort(t, t + 4);
  const bool flip = rnd.U(0, 1) < 0.5;
  for (int k = 0; k < 4; ++k) {
    const double ang = t[flip ? 3 - k : k], x = a * std::cos(ang), y = b * std::sin(ang);
    q[2 * k] = float(cx + x * std::cos(rot) - y * std::sin(rot));
    q[2 * k + 1] = float(cy + x * std::sin(rot) + y * std::cos(rot));
  }
}

// Separating axes in double: the smallest gap over the eight edge normals,
// positive when apart, negative when overlapping.
double Separation(const float* q, const float* r)
{
  double best = -1e300;
  for (const float* p : {q, r})
    for (int i = 0; i < 4; ++i) {
      const double ex = double(p[2 * ((i + 1) % 4)]) - p[2 * i];
      const double ey = double(p[2 * ((i + 1) % 4) + 1]) - p[2 * i + 1];
      const double len = std::hypot(ex, ey);
      if (len == 0) continue;
      const double nx = -ey / len, ny = ex / len;
      double q0 = 1e300, q1 = -1e300, r0 = 1e300, r1 = -1e300;
      for (int k = 0; k < 4; ++k) {
        const double vq = nx * q[2 * k] + ny * q[2 * k + 1];
        const double vr = nx * r[2 * k] + ny * r[2 * k + 1];
        q0 = std::min(q0, vq), q1 = std::max(q1, vq), r0 = std::min(r0, vr), r1 = std::max(r1, vr);
      }
      best = std::max(best, std::max(r0 - q1, q0 - r1));
    }
  return best;
}

TEST(vis_Quad2D, RandomConvexPairs)
{
  nearest_ref::Random rnd;
  int over = 0, apart = 0;
  for (int i = 0; i < 10000; ++i) {
    float q[8], r[8];
    RandomConvex(rnd, q);
    RandomConvex(rnd, r);
    int qr = 7, rq = 7;
    vis_QuadOverlap2D(q, r, &qr);
    vis_QuadOverlap2D(r, q, &rq);
    ASSERT_EQ(qr, rq) << i;
    const double sep = Separation(q, r);
    if (std::fabs(sep) < 1e-4) continue;  // touching
    ASSERT_EQ(qr, sep < 0 ? 1 : 0) << i << " " << sep;
    ++(sep < 0 ? over : apart);
  }
  EXPECT_GT(over, 1000);
  EXPECT_GT(apart, 1000);
}

}  // namespace
