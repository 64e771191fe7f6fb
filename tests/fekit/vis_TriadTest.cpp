// Triads from directions and from points: every builder's worked cases, ties
// and snapping, the partial rows a failing point construction leaves, and the
// float twins against their double twins on random directions.
#include "vis/vis_Triad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using TriadRows = std::vector<double>;
const TriadRows kTriadIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const TriadRows kTriadZeros(9, 0.0);

TEST(vis_Triad, FromOneDirection)
{
  using Fn = void (*)(double*, const double*);
  const double r = std::sqrt(0.5);
  const struct {
    const char* name;
    Fn fn;
    double v[3];
    TriadRows want;
  } cases[] = {
      {"ZDominant", vis_TriadZDominantdv, {0, 0, 1}, kTriadIdentity},
      {"ZDominant", vis_TriadZDominantdv, {0, 0, -1}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      {"ZDominant", vis_TriadZDominantdv, {1, 0, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
      {"ZDominant", vis_TriadZDominantdv, {0, 1, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
      // |x| = |y| > |z|: the tie goes to x, so the auxiliary axis is Y
      {"ZDominant", vis_TriadZDominantdv, {1, 1, 0}, {-r, r, 0, 0, 0, 1, r, r, 0}},
      // a component within 1e-12 of 0 snaps before normalising
      {"ZDominant", vis_TriadZDominantdv, {1e-13, 0, 2}, kTriadIdentity},
      {"ZDominant", vis_TriadZDominantdv, {0, 0, 0}, kTriadZeros},
      {"ZLeast", vis_TriadZLeastdv, {0, 0, 1}, kTriadIdentity},
      // all equal: the least index is x, so global X is the auxiliary axis
      {"ZLeast", vis_TriadZLeastdv, {1, 1, 1}, {}},
      {"ZLeast", vis_TriadZLeastdv, {0, 0, 0}, kTriadZeros},
      {"ZGlobal", vis_TriadZGlobaldv, {0, 0, 1}, kTriadIdentity},
      {"ZGlobal", vis_TriadZGlobaldv, {1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0}},
      {"ZGlobal", vis_TriadZGlobaldv, {0, 0, 0}, kTriadZeros},
      {"XGlobal", vis_TriadXGlobaldv, {1, 0, 0}, kTriadIdentity},
      {"XGlobal", vis_TriadXGlobaldv, {0, 1, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
      {"XGlobal", vis_TriadXGlobaldv, {0, 0, 0}, kTriadZeros},
      {"XLeast", vis_TriadXLeastdv, {1, 0, 0}, kTriadIdentity},
      {"XLeast", vis_TriadXLeastdv, {0, 0, 0}, kTriadIdentity},
      {"XLeast", vis_TriadXLeastdv, {0, 3, 0}, {0, 1, 0, 1, 0, 0, 0, 0, -1}},
  };
  for (const auto& c : cases) {
    double t[9];
    c.fn(t, c.v);
    if (c.want.empty()) {
      // (1, 1, 1) through X: x = X minus its part along z
      const double s3 = 1 / std::sqrt(3.0);
      EXPECT_NEAR(t[6], s3, 1e-15);
      EXPECT_NEAR(t[0], 2 / std::sqrt(6.0), 1e-15) << c.name;
      EXPECT_NEAR(t[1], -1 / std::sqrt(6.0), 1e-15) << c.name;
      continue;
    }
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(t[i], c.want[size_t(i)], 1e-15)
          << c.name << " (" << c.v[0] << ", " << c.v[1] << ", " << c.v[2] << ") entry " << i;
  }
}

TEST(vis_Triad, FromTwoDirections)
{
  using Fn = void (*)(double*, const double*, const double*, int*);
  const struct {
    const char* name;
    Fn fn;
    double a[3], b[3];
    int flag;
    TriadRows want;
  } cases[] = {
      {"XY", vis_TriadXYdv, {1, 0, 0}, {0, 1, 0}, 0, kTriadIdentity},
      {"XY", vis_TriadXYdv, {2, 0, 0}, {3, -5, 0}, 0, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      // parallel: x, the snapped b and a zero row
      {"XY", vis_TriadXYdv, {1, 0, 0}, {2, 0, 0}, 1, {1, 0, 0, 2, 0, 0, 0, 0, 0}},
      // the y component of b snaps, which makes it parallel
      {"XY", vis_TriadXYdv, {1, 0, 0}, {1, 1e-13, 0}, 1, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"XY", vis_TriadXYdv, {0, 0, 0}, {0, 0, 4}, 0, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {"ZX", vis_TriadZXdv, {0, 0, 1}, {1, 0, 0}, 0, kTriadIdentity},
      {"ZX", vis_TriadZXdv, {0, 0, 3}, {2, 1e-13, 7}, 0, kTriadIdentity},
      // zero a: the snapped b, zeros and the (zero) a
      {"ZX", vis_TriadZXdv, {0, 0, 0}, {1, 0, 0}, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    double t[9];
    int flag = -1;
    c.fn(t, c.a, c.b, &flag);
    EXPECT_EQ(flag, c.flag) << c.name;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(t[i], c.want[size_t(i)], 1e-15) << c.name << " " << i;
  }
}

TEST(vis_Triad, FromPointsAndCorners)
{
  const double u = 99;  // an entry the construction leaves untouched
  const struct {
    int type;
    double p0[3], p1[3], p2[3];
    int flag;
    TriadRows want;
  } cases[] = {
      {0, {0, 0, 0}, {2, 0, 0}, {5, 3, 0}, 0, kTriadIdentity},
      {0, {0, 0, 0}, {2, 0, 0}, {5, -3, 0}, 0, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      {0, {1, 1, 1}, {1, 1, 1}, {5, 3, 0}, 1, {0, 0, 0, u, u, u, u, u, u}},
      {0, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1, {1, 0, 0, 0, 0, 0, u, u, u}},
      {0, {0, 0, 0}, {2, 0, 0}, {5, 0, 0}, 1, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {1, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, kTriadIdentity},
      {1, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, {0, 0, 0, u, u, u, u, u, u}},
      {1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1, {1, 0, 0, u, u, u, 0, 0, 0}},
      {1, {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 1, {1, 0, 0, 0, 0, 0, 1, 0, 0}},
      {2, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, kTriadIdentity},
      {2, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1, {u, u, u, u, u, u, 0, 0, 0}},
      {2, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1, {0, 0, 0, u, u, u, 0, 0, 1}},
      {2, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, 1, {0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {3, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, kTriadIdentity},
      // P2 on the z axis: zero rows 1 and 0, no flag
      {3, {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {4, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, kTriadIdentity},
      {7, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, TriadRows(9, u)},
  };
  for (const auto& c : cases) {
    double t[9];
    for (double& v : t) v = u;
    int flag = -1;
    vis_TriadPointsdv(t, c.type, c.p0, c.p1, c.p2, &flag);
    EXPECT_EQ(flag, c.flag) << c.type;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i], c.want[size_t(i)]) << "type " << c.type << " " << i;
  }

  const struct {
    int count;
    std::vector<double> p;
    TriadRows want;
  } corners[] = {
      {4, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, kTriadIdentity},
      {4, {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}, {}},  // reversed: z = -Z
      {3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, kTriadIdentity},
      // collinear corners: x along the first edge, zero rows 1 and 2
      {3, {0, 0, 0, 2, 0, 0, 5, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : corners) {
    double t[9];
    vis_TriadCornersdv(t, c.count, c.p.data());
    if (c.want.empty()) {
      EXPECT_NEAR(t[6], 0, 1e-15);
      EXPECT_NEAR(t[7], 0, 1e-15);
      EXPECT_NEAR(t[8], -1, 1e-15);
      continue;
    }
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(t[i], c.want[size_t(i)], 1e-15) << c.count << " " << i;
  }
}

TEST(vis_Triad, FloatTwinsFollowTheDoubleOnes)
{
  std::mt19937 rng(102);
  std::uniform_real_distribution<float> u(-1, 1);
  const double tol = 8 * std::ldexp(1.0, -24);
  for (int trial = 0; trial < 10000; ++trial) {
    const float v[3] = {u(rng), u(rng), u(rng)};
    const double vd[3] = {v[0], v[1], v[2]};
    float f[9];
    double d[9];
    vis_TriadZDominant(f, v);
    vis_TriadZDominantdv(d, vd);
    for (int i = 0; i < 9; ++i) ASSERT_NEAR(f[i], d[i], tol) << trial;
    vis_TriadXLeast(f, v);
    vis_TriadXLeastdv(d, vd);
    for (int i = 0; i < 9; ++i) ASSERT_NEAR(f[i], d[i], tol) << trial;
    // rows orthonormal, right-handed
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0;
        for (int k = 0; k < 3; ++k) s += d[3 * i + k] * d[3 * j + k];
        ASSERT_NEAR(s, i == j ? 1 : 0, 1e-14);
      }
    const double zc = d[0] * d[4] - d[1] * d[3];
    ASSERT_NEAR(zc, d[8], 1e-14);
  }
  float f[9];
  const float zero[3] = {0, 0, 0};
  vis_TriadXLeast(f, zero);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f[i], i % 4 == 0 ? 1.0f : 0.0f);
}

}  // namespace
