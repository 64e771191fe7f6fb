// Principal values and directions against closed forms: the worked cases by
// the branch each takes, and tensors built as R^T diag(l) R from known
// rotations and values; the polar decomposition of products R U built the same
// way.
#include "vis/vis_PolarDecomp.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_SymTens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Vals = std::vector<double>;

double SymDet(const double v[3][3])
{
  return v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
         v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
         v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
}

// t = R^T diag(l) R in the order xx, yy, zz, xy, yz, zx: row i of R is the
// direction of l[i].
void Build(const double* R, const double* l, double* t)
{
  const int idx[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
  for (int c = 0; c < 6; ++c) {
    t[c] = 0;
    for (int r = 0; r < 3; ++r) t[c] += l[r] * R[3 * r + idx[c][0]] * R[3 * r + idx[c][1]];
  }
}

void RandomRotation(std::mt19937& rng, double* R)
{
  std::uniform_real_distribution<double> u(-1, 1), ang(0, 3.141592653589793);
  const double z = u(rng), phi = 2 * ang(rng), rho = std::sqrt(1 - z * z), th = ang(rng);
  const double rv[3] = {th * rho * std::cos(phi), th * rho * std::sin(phi), th * z};
  vis_RotVecToRotMat(rv, R);
}

TEST(vis_SymTens, WorkedCasesByBranch)
{
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const struct {
    const char* branch;
    double t[6];
    int absorder;
    Vals val;
    Vals vec;  // empty: not fixed by the case
  } cases[] = {
      {"diagonal shortcut, last row negated",
       {1, 3, 2, 0, 0, 0},
       0,
       {1, 2, 3},
       {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {"diagonal shortcut by magnitude", {-5, 1, 2, 0, 0, 0}, 1, {1, 2, -5}, {}},
      {"plane shortcut ordered with its zero", {2, 2, 0, 1, 0, 0}, 0, {0, 1, 3}, {}},
      {"zero tensor: identity frame", {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, Vals(I, I + 9)},
      {"hydrostatic: identity frame", {-4, -4, -4, 0, 0, 0}, 0, {-4, -4, -4}, Vals(I, I + 9)},
      {"tiny shear below 1e-18 |mean|",
       {1e10, 1e10, 1e10, 1e-10, 0, 0},
       0,
       {1e10, 1e10, 1e10},
       Vals(I, I + 9)},
      {"general case, repeated pair", {2, 2, 2, 1, 1, 1}, 0, {1, 1, 4}, {}},
  };
  for (const auto& c : cases) {
    double val[3], vec[3][3];
    vis_SymTensPrincdv(c.t, c.absorder, val, 1, vec);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(val[i], c.val[size_t(i)], 1e-14 * 4) << c.branch;
    for (size_t i = 0; i < c.vec.size(); ++i) EXPECT_EQ(vec[i / 3][i % 3], c.vec[i]) << c.branch;
    EXPECT_NEAR(SymDet(vec), 1, 1e-14) << c.branch;
  }
  // the plane routine: equal values give the axes
  const double p[3] = {1, 1, 0};
  double pv[2], pe[2][2];
  vis_SymTens2DPrincdv(p, 0, pv, 1, pe);
  EXPECT_EQ(pv[0], 1);
  EXPECT_EQ(pv[1], 1);
  EXPECT_EQ(pe[0][0], 1);
  EXPECT_EQ(pe[0][1], 0);
  EXPECT_EQ(pe[1][0], 0);
  EXPECT_EQ(pe[1][1], 1);

  // single precision: 5e-38 and NaN are stored as 0, values and directions
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny[6] = {5e-38f, 2, 3, 0, 0, 0};
  float vf[3], ef[3][3];
  vis_SymTensPrinc(tiny, 0, vf, 1, ef);
  EXPECT_EQ(vf[0], 0.0f);
  EXPECT_EQ(vf[1], 2.0f);
  const float bad[6] = {nan, 1, 2, 0, 0, 0};
  vis_SymTensPrinc(bad, 0, vf, 1, ef);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(std::isnan(vf[i]));
    for (int j = 0; j < 3; ++j) EXPECT_FALSE(std::isnan(ef[i][j]));
  }
  const float bad2[3] = {nan, 1, 0};
  float v2[2], e2[2][2];
  vis_SymTens2DPrinc(bad2, 0, v2, 1, e2);
  EXPECT_EQ(v2[0], 0.0f);
  EXPECT_EQ(v2[1], 0.0f);
  for (auto& row : e2)
    for (float x : row) EXPECT_FALSE(std::isnan(x));
}

TEST(vis_SymTens, ConstructedTensors)
{
  std::mt19937 rng(106);
  std::uniform_real_distribution<double> u(-1, 1), decade(-10, 10);
  for (int trial = 0; trial < 10000; ++trial) {
    const double scale = std::pow(10.0, decade(rng));
    const int kind = trial % 5;  // distinct, double, triple, one zero, all negative
    double l[3];
    for (;;) {
      for (double& x : l) x = u(rng) * scale;
      if (kind == 1) l[1] = l[0];
      if (kind == 2) l[1] = l[2] = l[0];
      if (kind == 3) l[trial % 3] = 0;
      if (kind == 4)
        for (double& x : l) x = -std::fabs(x);
      const double big = std::max({std::fabs(l[0]), std::fabs(l[1]), std::fabs(l[2])});
      double s[3] = {l[0], l[1], l[2]};
      std::sort(s, s + 3);
      const double gap = std::min(s[1] - s[0], s[2] - s[1]);
      if (kind == 2 || big == 0) break;
      if (kind == 1 ? std::fabs(l[2] - l[0]) > 1e-3 * big : gap > 1e-3 * big) break;
    }
    double R[9], t[6];
    RandomRotation(rng, R);
    Build(R, l, t);
    const double big = std::max({std::fabs(l[0]), std::fabs(l[1]), std::fabs(l[2])});
    const double tol = (kind == 1 || kind == 2 ? 1e-7 : 1e-13) * big;
    double val[3], vec[3][3];
    vis_SymTensPrincdv(t, 0, val, 1, vec);
    double s[3] = {l[0], l[1], l[2]};
    std::sort(s, s + 3);
    for (int i = 0; i < 3; ++i) ASSERT_NEAR(val[i], s[i], tol) << trial;
    // the directions of distinct values carry rounding divided by their
    // relative gap (at least 1e-3 here)
    double srt[3] = {l[0], l[1], l[2]};
    std::sort(srt, srt + 3);
    const double relGap = big == 0 ? 1 : std::min(srt[1] - srt[0], srt[2] - srt[1]) / big;
    const double otol = kind == 1 || kind == 2 ? 1e-13 : std::max(1e-13, 1e-14 / relGap);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += vec[i][k] * vec[j][k];
        ASSERT_NEAR(d, i == j ? 1 : 0, otol)
            << trial << " l " << l[0] << " " << l[1] << " " << l[2] << " val " << val[0] << " "
            << val[1] << " " << val[2] << " rows " << vec[0][0] << " " << vec[0][1] << " "
            << vec[0][2] << " / " << vec[1][0] << " " << vec[1][1] << " " << vec[1][2] << " / "
            << vec[2][0] << " " << vec[2][1] << " " << vec[2][2];
      }
    ASSERT_NEAR(SymDet(vec), 1, otol) << trial;
    double back[6];
    const double V[9] = {vec[0][0], vec[0][1], vec[0][2], vec[1][0], vec[1][1],
                         vec[1][2], vec[2][0], vec[2][1], vec[2][2]};
    Build(V, val, back);
    // the rebuilt tensor carries the directions' error too
    const double rtol = kind == 1 || kind == 2 ? tol : otol * big;
    for (int c = 0; c < 6; ++c) ASSERT_NEAR(back[c], t[c], rtol) << trial << " " << c;
    if (kind == 1) {
      // the row of the distinct value is its direction, up to sign
      const int row = l[2] > l[0] ? 2 : 0;
      const double d = vec[row][0] * R[6] + vec[row][1] * R[7] + vec[row][2] * R[8];
      ASSERT_NEAR(std::fabs(d), 1, 1e-7) << trial;
    }
    // the float twin on the same tensor
    float tf[6], vf[3];
    for (int c = 0; c < 6; ++c) tf[c] = float(t[c]);
    double td[6], vd[3];
    for (int c = 0; c < 6; ++c) td[c] = tf[c];
    vis_SymTensPrinc(tf, 0, vf, 0, nullptr);
    vis_SymTensPrincdv(td, 0, vd, 0, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NEAR(vf[i], vd[i], 4 * std::ldexp(1.0, -24) * big) << trial;
  }
}

TEST(vis_PolarDecomp, ChosenAndRandomFactors)
{
  const struct {
    double f[9];
    Vals r, u;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1, 0, 0, 0}},
      {{2, 0, 0, 0, 3, 0, 0, 0, 4}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {2, 3, 4, 0, 0, 0}},
      // a quarter turn about z times diag(2, 1, 1)
      {{0, -1, 0, 2, 0, 0, 0, 0, 1}, {0, -1, 0, 1, 0, 0, 0, 0, 1}, {2, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    double r[9], u[6];
    int err = -1;
    vis_PolarDecompdv(c.f, r, u, &err);
    EXPECT_EQ(err, 0);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], c.r[size_t(i)], 1e-15) << i;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(u[i], c.u[size_t(i)], 1e-15) << i;
  }
  // a zero row: err 1, R and U untouched
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  double r[9], u[6];
  std::fill(r, r + 9, 3.0);
  std::fill(u, u + 6, 3.0);
  int err = -1;
  vis_PolarDecompdv(flat, r, u, &err);
  EXPECT_EQ(err, 1);
  for (double x : r) EXPECT_EQ(x, 3);
  for (double x : u) EXPECT_EQ(x, 3);

  // F = Q1 diag(s) Q2 = (Q1 Q2)(Q2^T diag(s) Q2); a reflection in Q1 makes
  // det F < 0 and R a reflection
  std::mt19937 rng(107);
  std::uniform_real_distribution<double> sv(std::log(0.1), std::log(10.0));
  for (int trial = 0; trial < 10000; ++trial) {
    double q1[9], q2[9], s[3];
    RandomRotation(rng, q1);
    RandomRotation(rng, q2);
    for (double& x : s) x = std::exp(sv(rng));
    // the stretches come from the principal values of F^T F, whose directions
    // lose accuracy as two of them close up: keep them 1e-3 apart
    double c2[3] = {s[0] * s[0], s[1] * s[1], s[2] * s[2]};
    std::sort(c2, c2 + 3);
    if (std::min(c2[1] - c2[0], c2[2] - c2[1]) < 1e-3 * c2[2]) continue;
    const bool flip = trial % 10 == 9;
    if (flip)
      for (int j = 0; j < 3; ++j) q1[6 + j] = -q1[6 + j];
    double f[9], fn = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        f[3 * i + j] = 0;
        for (int k = 0; k < 3; ++k) f[3 * i + j] += q1[3 * i + k] * s[k] * q2[3 * k + j];
        fn = std::max(fn, std::fabs(f[3 * i + j]));
      }
    vis_PolarDecompdv(f, r, u, &err);
    ASSERT_EQ(err, 0);
    // C = F^T F squares the condition number (up to 1e4 here): the worst
    // cases reach 1.1e-11 |F| and 1.7e-10 in R^T R
    const double U[3][3] = {{u[0], u[3], u[5]}, {u[3], u[1], u[4]}, {u[5], u[4], u[2]}};
    double R[3][3];
    for (int i = 0; i < 9; ++i) R[i / 3][i % 3] = r[i];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double ru = 0, rtr = 0;
        for (int k = 0; k < 3; ++k) ru += R[i][k] * U[k][j], rtr += R[k][i] * R[k][j];
        ASSERT_NEAR(ru, f[3 * i + j], 1e-10 * fn) << trial;
        ASSERT_NEAR(rtr, i == j ? 1 : 0, 1e-9) << trial;
      }
    ASSERT_NEAR(SymDet(R), flip ? -1 : 1, 1e-9) << trial;
    double pv[3];
    vis_SymTensPrincdv(u, 0, pv, 0, nullptr);
    ASSERT_GT(pv[0], 0) << trial;
  }
}

}  // namespace
