// Roots of cubic, quadratic and linear equations: the worked cases, cubics
// built from chosen roots at several scales (slots by code, exact zeros,
// residuals), and the fallbacks to lower degrees.
#include "vis/vis_Roots.h"

#include "NumericsReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(vis_Roots, WorkedCases)
{
  const double h = std::sqrt(3.0) / 2;
  const struct {
    double a, b, c, d;
    int complexonly, code;
    double r1, r2, r3;
  } cubic[] = {
      {1, -6, 11, -6, 0, 3, 3, 1, 2},   {1, -3, 3, -1, 0, 1, 1, 0, 0},
      {1, 0, -3, 2, 0, 2, -2, 1, 0},    {1, 0, 0, -1, 0, -3, 1, -0.5, h},
      {1, 0, 0, -1, 1, -3, 1, -0.5, h}, {1, -6, 11, -6, 1, 0, 0, 0, 0},
      {0, 1, 0, -1, 0, 2, 1, -1, 0},    {1, 0, -1, 0, 0, 3, 1, -1, 0},
      {1, 3, 3, 1, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cubic) {
    double r1 = 9, r2 = 9, r3 = 9;
    EXPECT_EQ(vis_RootsCubicdv(c.a, c.b, c.c, c.d, c.complexonly, &r1, &r2, &r3), c.code)
        << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_NEAR(r1, c.r1, 1e-14);
    EXPECT_NEAR(r2, c.r2, 1e-14);
    EXPECT_NEAR(r3, c.r3, 1e-14);
  }
  // the zero root of x^3 - x is exactly 0
  double r1, r2, r3;
  vis_RootsCubicdv(1, 0, -1, 0, 0, &r1, &r2, &r3);
  EXPECT_EQ(r3, 0.0);
  // a NaN coefficient: code 0 and zero slots
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(vis_RootsCubicdv(1, nan, 0, 0, 0, &r1, &r2, &r3), 0);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 0);
  EXPECT_EQ(r3, 0);

  const struct {
    double a, b, c;
    int code;
    double r1, r2;
  } quad[] = {
      {1, 0, -1, 2, 1, -1},   {1, -2, 1, 1, 1, 1},      {1, 0, 1, -2, 0, 1},
      {-1, 0, -1, -2, 0, -1}, {2, -2, 5, -2, 0.5, 1.5}, {-1, 0, 4, 2, -2, 2},
  };
  for (const auto& q : quad) {
    double a = 9, b = 9;
    EXPECT_EQ(vis_RootsQuadraticdv(q.a, q.b, q.c, &a, &b), q.code)
        << q.a << " " << q.b << " " << q.c;
    EXPECT_NEAR(a, q.r1, 1e-15);
    EXPECT_NEAR(b, q.r2, 1e-15);
  }
  double a = 9, b = 9;
  EXPECT_EQ(vis_RootsQuadraticdv(1, nan, 1, &a, &b), 0);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 9);
  // a = 0 falls back to the linear root, the second slot untouched
  EXPECT_EQ(vis_RootsQuadraticdv(0, 2, -3, &a, &b), 1);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 9);

  double r = 7;
  EXPECT_EQ(vis_RootsLineardv(4, 2, &r), 1);
  EXPECT_EQ(r, -0.5);
  r = 7;
  EXPECT_EQ(vis_RootsLineardv(0, 5, &r), 0);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(vis_RootsLineardv(0, 0, &r), -1);
  EXPECT_EQ(r, 0);

  EXPECT_EQ(vis_CubeRootdv(-8), -2);
  EXPECT_EQ(vis_CubeRootdv(0), 0);
  EXPECT_EQ(vis_CubeRootdv(nan), 0);
  EXPECT_NEAR(vis_CubeRootdv(27), 3, 1e-15);
}

// a (x - r1)(x - r2)(x - r3) with representable roots, scaled by powers of 2
// so that the coefficients stay exact.
TEST(vis_Roots, CubicsFromChosenRoots)
{
  const struct {
    double r[3];
    int code;
  } sets[] = {
      {{1, 2, 3}, 3},  {{-3, 0.5, 4}, 3}, {{1, 0, -1}, 3}, {{2, 2, -1}, 2},
      {{-3, 1, 1}, 2}, {{0, 0, 5}, 2},    {{2, 2, 2}, 1},  {{0, 0, 0}, 1},
  };
  for (double scale : {std::ldexp(1.0, -100), 1.0, std::ldexp(1.0, 100)})
    for (double lead : {1.0, -2.0, 0.5})
      for (const auto& s : sets) {
        const double x = s.r[0] * scale, y = s.r[1] * scale, z = s.r[2] * scale;
        const double b = -lead * (x + y + z), c = lead * (x * y + y * z + z * x),
                     d = -lead * x * y * z;
        double r1, r2, r3;
        const int code = vis_RootsCubicdv(lead, b, c, d, 0, &r1, &r2, &r3);
        ASSERT_EQ(code, s.code) << s.r[0] << " " << s.r[1] << " " << s.r[2] << " " << scale;
        std::vector<double> sorted = {x, y, z};
        std::sort(sorted.begin(), sorted.end());
        const double tol = 1e-13 * scale * 5;
        if (code == 3) {
          EXPECT_NEAR(r1, sorted[2], tol);
          EXPECT_NEAR(r2, sorted[0], tol);
          EXPECT_NEAR(r3, sorted[1], tol);
        } else if (code == 2) {
          const double dbl = sorted[1], single = sorted[0] == sorted[1] ? sorted[2] : sorted[0];
          EXPECT_NEAR(r1, single, tol);
          EXPECT_NEAR(r2, dbl, tol);
          EXPECT_EQ(r3, 0);
        } else {
          EXPECT_NEAR(r1, x, tol);
          EXPECT_EQ(r2, 0);
          EXPECT_EQ(r3, 0);
        }
        // a root chosen as 0 comes out exactly 0
        const double got[3] = {r1, r2, r3};
        if (s.r[0] == 0 && s.r[1] != 0) EXPECT_TRUE(std::count(got, got + 3, 0.0) >= 1);
        // every real root leaves a small residual
        for (int k = 0; k < (code == 3 ? 3 : code == 2 ? 2 : 1); ++k) {
          const double t = got[k];
          const double terms =
              std::fabs(lead * t * t * t) + std::fabs(b * t * t) + std::fabs(c * t) + std::fabs(d);
          EXPECT_LE(std::fabs(((lead * t + b) * t + c) * t + d), 1e-13 * terms + 1e-300);
        }
      }
  // a (x - r)((x - al)^2 + be^2): one real root and the pair al +- i be
  const struct {
    double r, al, be;
  } pairs[] = {{1, 0, 1}, {-2, 0.5, 3}, {4, -1, 0.25}, {0, 2, 2}};
  for (double scale : {std::ldexp(1.0, -100), 1.0, std::ldexp(1.0, 100)})
    for (double lead : {1.0, -2.0})
      for (const auto& p : pairs) {
        const double r = p.r * scale, al = p.al * scale, be = p.be * scale;
        const double m = al * al + be * be;
        const double b = -lead * (r + 2 * al), c = lead * (2 * al * r + m), d = -lead * r * m;
        double r1, r2, r3;
        EXPECT_EQ(vis_RootsCubicdv(lead, b, c, d, 1, &r1, &r2, &r3), -3);
        const double tol = 1e-12 * scale * 5;
        EXPECT_NEAR(r1, r, tol);
        EXPECT_NEAR(r2, al, tol);
        EXPECT_NEAR(r3, be, tol);
        EXPECT_GE(r3, 0);
      }
}

// One real root and a pair whose Cardano terms differ by a few 1e-8 of their
// parts: the smaller term must not be zeroed before its cube root (which
// turned a 1e-7 rounding into a 1e-2 error of the real root), and the roots
// of well-separated cubics come out within 1e-12 of the largest root,
// checked against long double roots of the same stored coefficients.
TEST(vis_Roots, CubicRootsAgainstALongDoubleReference)
{
  const struct {
    double b, c, d, root;  // x^3 + b x^2 + c x + d
  } small[] = {
      {-3.661051444616219, 4.4311248171963333, 12.54591138791266, -1.2129677765674447},
      {-3.3959180309072279, 3.7395021914715922, 36.721688062028655, -2.2419520748371662},
      {-5.2674349545179284, 9.2821182709736529, 0.77341178511879471, -0.079666617075083157},
  };
  for (const auto& c : small) {
    double r1, r2, r3;
    ASSERT_EQ(vis_RootsCubicdv(1, c.b, c.c, c.d, 0, &r1, &r2, &r3), -3);
    EXPECT_NEAR(r1, c.root, 1e-14 * std::fabs(c.b)) << c.b;
  }

  // a (x - r1)(x - r2)(x - r3) or a (x - r)((x - al)^2 + be^2), roots
  // within three decades of each other and at least 1e-2 of the largest
  // apart, at scales 1e-30 to 1e30.
  std::mt19937 rng(2401);
  std::uniform_real_distribution<double> u(-1, 1), decade(-30, 30);
  double worst = 0;
  int done = 0;
  while (done < 4000) {
    const double scale = std::pow(10.0, decade(rng)), lead = u(rng) < 0 ? -1.5 : 0.75;
    const bool pair = done % 2 == 1;
    double x[3] = {u(rng), u(rng), u(rng)};
    double big = std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])});
    if (pair) big = std::max(std::fabs(x[0]), std::hypot(x[1], x[2]));
    bool apart = true;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(x[i]) < 1e-3 * big) apart = false;
      if (!pair)
        for (int j = i + 1; j < 3; ++j)
          if (std::fabs(x[i] - x[j]) < 1e-2 * big) apart = false;
    }
    if (pair && (std::fabs(x[2]) < 1e-2 * big || std::hypot(x[0] - x[1], x[2]) < 1e-2 * big))
      apart = false;
    if (!apart) continue;
    for (double& v : x) v *= scale;
    big *= scale;
    double b, c, d;
    if (pair) {
      const double m = x[1] * x[1] + x[2] * x[2];
      b = -lead * (x[0] + 2 * x[1]), c = lead * (2 * x[1] * x[0] + m), d = -lead * x[0] * m;
    } else {
      b = -lead * (x[0] + x[1] + x[2]), c = lead * (x[0] * x[1] + x[1] * x[2] + x[2] * x[0]);
      d = -lead * x[0] * x[1] * x[2];
    }
    numref::LD ref[3];
    const numref::LD L = lead;
    const int nref = numref::CubicRealRoots(b / L, c / L, d / L, ref);
    ASSERT_EQ(nref, pair ? 1 : 3) << done;
    double r1, r2, r3;
    const int code = vis_RootsCubicdv(lead, b, c, d, 0, &r1, &r2, &r3);
    ASSERT_EQ(code, pair ? -3 : 3) << done;
    double err;
    if (pair) {
      // the pair from the sum and the product of the roots
      const numref::LD re = (-b / L - ref[0]) / 2, m = -d / L / ref[0];
      const numref::LD im = std::sqrt(std::fmax(0.0L, m - re * re));
      err = double(std::max({std::fabs(r1 - ref[0]), std::fabs(r2 - re), std::fabs(r3 - im)}));
    } else {
      err = double(
          std::max({std::fabs(r1 - ref[2]), std::fabs(r2 - ref[0]), std::fabs(r3 - ref[1])}));
    }
    ASSERT_LE(err, 1e-12 * big) << done << " " << b << " " << c << " " << d;
    worst = std::max(worst, err / big);
    ++done;
  }
  std::printf("[ worst    ] cubic roots: %.2e of the largest root over %d cubics\n", worst, done);
}

}  // namespace
