// Principal values and directions against closed forms: the worked cases by
// the branch each takes, and tensors built as R^T diag(l) R from known
// rotations and values; the polar decomposition of products R U built the same
// way.
#include "vis/vis_PolarDecomp.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_SymTens.h"

#include "NumericsReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    const double otol = kind == 1 || kind == 2 ? 1e-13 : std::max(1e-13, 2e-14 / relGap);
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

// Tensors far from unit size and nearly hydrostatic ones against Jacobi
// sweeps in long double on the same stored components. A nearly hydrostatic
// tensor of size 1e15 gave NaN (its J2 rounded below zero), shears of a
// tensor of size 1e-20 were dropped against its mean, and at 1e60 the
// invariants under- and overflowed.
TEST(vis_SymTens, EveryScaleAgainstJacobi)
{
  const struct {
    const char* what;
    double t[6];
  } cases[] = {
      {"nearly hydrostatic at 1e15",
       {1e15, 999999999999999.62, 999999999999999.75, -0.13330401446130027, -0.053862122755683757,
        -0.11226775635271982}},
      {"nearly hydrostatic at 1e15, second",
       {1e15, 1000000000000000.4, 1000000000000000.2, -0.12534574988185551, -0.029348601134018312,
        0.085012278025550295}},
      {"shears as large as the diagonal at 1e-20", {1e-20, 2e-20, 3e-20, 1e-20, 1e-20, 1e-20}},
      {"general at 1e60", {1e60, 2e60, 3e60, 1e60, 1e60, 1e60}},
      {"general at 1e-60", {1e-60, 2e-60, 3e-60, 1e-60, 1e-60, 1e-60}},
      {"general at 1e-170", {1e-170, 2e-170, 3e-170, 1e-170, 1e-170, 1e-170}},
  };
  auto check = [](const double* t, const char* what, double* worst) {
    double val[3], vec[3][3];
    vis_SymTensPrincdv(t, 0, val, 1, vec);
    numref::LD ref[3];
    numref::SymTensValues(t, ref);
    const double big = double(std::max(std::fabs(ref[0]), std::fabs(ref[2])));
    // the accuracy of well-separated values; values closer than 1e-3 of the
    // largest carry the trigonometric form's square-root sensitivity, and
    // the shears of a nearly hydrostatic tensor below 1e-9 of its mean are
    // dropped
    const double gap = double(std::min(ref[1] - ref[0], ref[2] - ref[1]));
    const double tol = (gap > 1e-3 * big ? 1e-13 : 1e-7) * big;
    for (int i = 0; i < 3; ++i) {
      ASSERT_LE(std::fabs(double(val[i] - ref[i])), tol)
          << what << " " << i << " t " << t[0] << " " << t[1] << " " << t[2] << " " << t[3] << " "
          << t[4] << " " << t[5] << " val " << val[0] << " " << val[1] << " " << val[2] << " ref "
          << double(ref[0]) << " " << double(ref[1]) << " " << double(ref[2]);
      *worst = std::max(*worst, std::fabs(double(val[i] - ref[i])) / big);
    }
    // the rows of values closer than 1e-7 of the largest make a built,
    // exact frame; others carry rounding divided by the relative gap
    const double relGap = big == 0 ? 1 : gap / big;
    const double otol = relGap < 1e-7 ? 1e-13 : std::max(1e-13, 2e-14 / relGap);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += vec[i][k] * vec[j][k];
        ASSERT_NEAR(d, i == j ? 1 : 0, otol) << what;
      }
  };
  double worst = 0;
  for (const auto& c : cases) check(c.t, c.what, &worst);

  // R^T diag(l) R plus a mean up to 1e16 times the deviator, at 1e-200 to
  // 1e200
  std::mt19937 rng(2403);
  std::uniform_real_distribution<double> u(-1, 1), decade(-200, 200), lift(0, 16);
  for (int trial = 0; trial < 3000; ++trial) {
    double l[3] = {u(rng), u(rng), u(rng)}, R[9], t[6];
    const double mean = (trial % 3 == 0 ? 0.0 : u(rng)) * std::pow(10.0, lift(rng));
    const double scale = std::pow(10.0, decade(rng));
    for (double& x : l) x = (x + mean) * scale;
    RandomRotation(rng, R);
    Build(R, l, t);
    check(t, "random", &worst);
    if (HasFatalFailure()) return;
  }
  std::printf("[ worst    ] principal values: %.2e of the largest over %zu + 3000 tensors\n", worst,
              sizeof cases / sizeof cases[0]);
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
  // a zero row, and the zero matrix (which has no largest entry to scale by): err 1, R and
  // U untouched
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0}, zero[9] = {};
  double r[9], u[6];
  int err = -1;
  for (const double* singular : {flat, zero}) {
    std::fill(r, r + 9, 3.0);
    std::fill(u, u + 6, 3.0);
    err = -1;
    vis_PolarDecompdv(singular, r, u, &err);
    EXPECT_EQ(err, 1);
    for (double x : r) EXPECT_EQ(x, 3);
    for (double x : u) EXPECT_EQ(x, 3);
  }

  // F = Q1 diag(s) Q2 = (Q1 Q2)(Q2^T diag(s) Q2); a reflection in Q1 makes
  // det F < 0 and R a reflection
  std::mt19937 rng(107);
  std::uniform_real_distribution<double> sv(std::log(0.1), std::log(10.0));
  for (int trial = 0; trial < 10000; ++trial) {
    double q1[9], q2[9], s[3];
    RandomRotation(rng, q1);
    RandomRotation(rng, q2);
    for (double& x : s) x = std::exp(sv(rng));
    // every third F with two equal stretches
    if (trial % 3 == 0) s[1] = s[0];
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
    // Newton's iteration on R keeps F = R U and R^T R = I to rounding
    const double U[3][3] = {{u[0], u[3], u[5]}, {u[3], u[1], u[4]}, {u[5], u[4], u[2]}};
    double R[3][3];
    for (int i = 0; i < 9; ++i) R[i / 3][i % 3] = r[i];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double ru = 0, rtr = 0;
        for (int k = 0; k < 3; ++k) ru += R[i][k] * U[k][j], rtr += R[k][i] * R[k][j];
        ASSERT_NEAR(ru, f[3 * i + j], 1e-13 * fn) << trial;
        ASSERT_NEAR(rtr, i == j ? 1 : 0, 1e-14) << trial;
      }
    ASSERT_NEAR(SymDet(R), flip ? -1 : 1, 1e-14) << trial;
    double pv[3];
    vis_SymTensPrincdv(u, 0, pv, 0, nullptr);
    ASSERT_GT(pv[0], 0) << trial;
  }
}

// Nearly rigid motion, R (I + E) with strains E of 1e-9 to 1e-3, against the
// decomposition through Jacobi sweeps on F^T F in long double: R and U to a
// few rounding units, so that U - I keeps its digits (at strain 1e-7 the
// eigen route gave R U - F of 2.5e-12 and U - I wrong by a quarter).
TEST(vis_PolarDecomp, NearlyRigidMotionAgainstJacobi)
{
  std::mt19937 rng(2404);
  std::uniform_real_distribution<double> u(-1, 1), decade(-9, -3);
  double worstU = 0, worstRel = 0, worstRes = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    double q[9], e[6], f[9];
    RandomRotation(rng, q);
    const double strain = trial == 0 ? 1e-7 : std::pow(10.0, decade(rng));
    for (double& x : e) x = u(rng) * strain;
    const double s[9] = {1 + e[0], e[3], e[5], e[3], 1 + e[1], e[4], e[5], e[4], 1 + e[2]};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        f[3 * i + j] = q[3 * i] * s[j] + q[3 * i + 1] * s[3 + j] + q[3 * i + 2] * s[6 + j];
    // U = V^T sqrt(L) V from C = F^T F, R = F U^-1, all in long double
    numref::LD c[3][3], v[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        c[i][j] = 0;
        for (int k = 0; k < 3; ++k) c[i][j] += numref::LD(f[3 * k + i]) * f[3 * k + j];
      }
    numref::Jacobi(c, v);
    numref::LD U[3][3], Ui[3][3], Rref[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        U[i][j] = Ui[i][j] = 0;
        for (int k = 0; k < 3; ++k) {
          const numref::LD sk = std::sqrt(c[k][k]);
          U[i][j] += v[k][i] * sk * v[k][j];
          Ui[i][j] += v[k][i] / sk * v[k][j];
        }
      }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        Rref[i][j] = 0;
        for (int k = 0; k < 3; ++k) Rref[i][j] += f[3 * i + k] * Ui[k][j];
      }
    double r[9], uu[6];
    int err = -1;
    vis_PolarDecompdv(f, r, uu, &err);
    ASSERT_EQ(err, 0);
    const double got[3][3] = {{uu[0], uu[3], uu[5]}, {uu[3], uu[1], uu[4]}, {uu[5], uu[4], uu[2]}};
    double du = 0, dev = 0, dr = 0, res = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        du = std::max(du, double(std::fabs(got[i][j] - U[i][j])));
        dev = std::max(dev, double(std::fabs(U[i][j] - (i == j ? 1 : 0))));
        dr = std::max(dr, double(std::fabs(r[3 * i + j] - Rref[i][j])));
        double ru = 0;
        for (int k = 0; k < 3; ++k) ru += r[3 * i + k] * got[k][j];
        res = std::max(res, std::fabs(ru - f[3 * i + j]));
      }
    ASSERT_LE(du, 1e-15 * 8) << trial << " strain " << strain;
    ASSERT_LE(dr, 1e-15 * 8) << trial << " strain " << strain;
    ASSERT_LE(res, 1e-15 * 8) << trial;
    worstU = std::max(worstU, du), worstRel = std::max(worstRel, du / dev);
    worstRes = std::max(worstRes, res);
  }
  std::printf("[ worst    ] nearly rigid F: U %.2e, U - I %.2e relative, R U - F %.2e over 2000\n",
              worstU, worstRel, worstRes);
}

}  // namespace
