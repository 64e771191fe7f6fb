// Rotation vectors and matrices, rotations about axes and by angles: the worked
// cases of each builder and their agreement, orthonormality and round trips on
// random rotations.
#include "vis/vis_RotAngle.h"
#include "vis/vis_RotVec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kRotPi = 3.141592653589793;
const std::vector<double> kRotIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

std::vector<double> RotRows(const double* m)
{
  return std::vector<double>(m, m + 9);
}

// Largest deviation of M M^T from I, and the determinant.
template <typename T>
void RotOrthonormality(const T* m, double* dev, double* det)
{
  *dev = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += double(m[3 * i + k]) * double(m[3 * j + k]);
      *dev = std::fmax(*dev, std::fabs(s - (i == j ? 1 : 0)));
    }
  auto e = [m](int i, int j) { return double(m[3 * i + j]); };
  *det = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
         e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

double RotMaxDiff(const double* a, const double* b, int n = 9)
{
  double d = 0;
  for (int i = 0; i < n; ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
  return d;
}

TEST(vis_RotVec, WorkedCases)
{
  double m[9], r[9], rv[3];
  const struct {
    double v[3];
  } toIdentity[] = {
      {{0, 0, 0}},
      {{1e-13, 2e-13, -1e-13}},  // every off-diagonal entry snaps
      {{0, 0, 2 * kRotPi}},      // a full turn: the reduced half angle is 0
      {{2 * kRotPi, 0, 0}},
  };
  for (const auto& c : toIdentity) {
    vis_RotVecToRotMat(c.v, m);
    EXPECT_EQ(RotRows(m), kRotIdentity) << c.v[0] << " " << c.v[1] << " " << c.v[2];
    vis_RotMatToRotVec(m, rv);
    EXPECT_EQ(rv[0], 0);
    EXPECT_EQ(rv[1], 0);
    EXPECT_EQ(rv[2], 0);
  }
  const double zero[3] = {0, 0, 0};
  vis_RotVecToRotMatRodrigues(zero, m);
  EXPECT_EQ(RotRows(m), kRotIdentity);

  // (0.3, 0, 0): a turn about x, rows (1, 0, 0), (0, c, -s), (0, s, c)
  const double v[3] = {0.3, 0, 0}, x[3] = {1, 0, 0};
  const double c = std::cos(0.3), s = std::sin(0.3);
  const double want[9] = {1, 0, 0, 0, c, -s, 0, s, c};
  vis_RotVecToRotMat(v, m);
  EXPECT_LE(RotMaxDiff(m, want), 1e-16);
  vis_RotVecToRotMatRodrigues(v, m);
  EXPECT_LE(RotMaxDiff(m, want), 1e-16);
  vis_AxisAngleToRotMat(m, 0.3, x);
  EXPECT_LE(RotMaxDiff(m, want), 1e-16);
  vis_RotMatToRotVec(want, rv);
  EXPECT_NEAR(rv[0], 0.3, 1e-15);
  EXPECT_EQ(rv[1], 0);
  EXPECT_EQ(rv[2], 0);
  // the axis as passed: twice the unit axis scales the rotation part
  const double x2[3] = {2, 0, 0};
  vis_AxisAngleToRotMat(r, 0.3, x2);
  EXPECT_DOUBLE_EQ(r[0], c + 4 * (1 - c));

  // half turns: the axis sign follows the antisymmetric part, +1 when it is 0
  const double half[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  vis_RotMatToRotVec(half, rv);
  EXPECT_DOUBLE_EQ(rv[0], kRotPi);
  EXPECT_EQ(rv[1], 0);
  EXPECT_EQ(rv[2], 0);
  double tilted[9] = {1, 0, 0, 0, -1, 0, 0, -1e-300, -1};
  vis_RotMatToRotVec(tilted, rv);
  EXPECT_DOUBLE_EQ(rv[0], -kRotPi);
  // the zero matrix, no rotation at all, gives the zero vector
  const double none[9] = {};
  vis_RotMatToRotVec(none, rv);
  EXPECT_EQ(rv[0], 0);
  EXPECT_EQ(rv[1], 0);
  EXPECT_EQ(rv[2], 0);

  // the closed form switches at 1e-4 (which takes the sine form): on both
  // sides it gives the exact rotation of its own angle
  const double axis[3] = {0.48, -0.6, 0.64};
  for (double th : {1e-4 * (1 - 1e-12), 1e-4, 1e-4 * (1 + 1e-12)}) {
    const double w[3] = {axis[0] * th, axis[1] * th, axis[2] * th};
    vis_RotVecToRotMatRodrigues(w, r);
    vis_AxisAngleToRotMat(m, std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]), axis);
    EXPECT_LE(RotMaxDiff(r, m), 2.3e-16) << th;
  }
}

TEST(vis_RotVec, RandomRotationsAgreeAndRoundTrip)
{
  std::mt19937 rng(101);
  std::uniform_real_distribution<double> u(-1, 1), ang(0, 2 * kRotPi);
  double worstRound = 0;
  for (int trial = 0; trial < 10000; ++trial) {
    const double z = u(rng), phi = ang(rng), rho = std::sqrt(1 - z * z);
    const double n[3] = {rho * std::cos(phi), rho * std::sin(phi), z};
    const double th = ang(rng);
    const double v[3] = {th * n[0], th * n[1], th * n[2]};
    double a[9], b[9], c[9], t[9];
    vis_RotVecToRotMat(v, a);
    vis_RotVecToRotMatRodrigues(v, b);
    vis_AxisAngleToRotMat(c, th, n);
    for (const double* m : {a, b, c}) {
      double dev, det;
      RotOrthonormality(m, &dev, &det);
      ASSERT_LE(dev, 1e-14) << trial;
      ASSERT_NEAR(det, 1, 1e-14) << trial;
    }
    ASSERT_LE(RotMaxDiff(a, b), 1e-14) << trial;
    ASSERT_LE(RotMaxDiff(a, c), 1e-14) << trial;

    // the triad turned about a direction of any length is the transpose
    const double d[3] = {3 * n[0], 3 * n[1], 3 * n[2]};
    int flag = -1;
    vis_RotAboutAxisMatdv(t, d, th, &flag);
    EXPECT_EQ(flag, 0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ASSERT_NEAR(t[3 * i + j], c[3 * j + i], 1e-14) << trial;
    float tf[9];
    const float df[3] = {float(d[0]), float(d[1]), float(d[2])};
    vis_RotAboutAxisMat(tf, df, float(th), &flag);
    for (int i = 0; i < 9; ++i) ASSERT_NEAR(tf[i], t[i], 8 * std::ldexp(1.0, -24)) << trial;

    if (std::fabs(th - kRotPi) <= 1e-6) continue;
    double rv[3];
    vis_RotMatToRotVec(a, rv);
    const double back = th < kRotPi ? th : th - 2 * kRotPi;
    for (int k = 0; k < 3; ++k) worstRound = std::fmax(worstRound, std::fabs(rv[k] - back * n[k]));
  }
  EXPECT_LE(worstRound, 1e-12);
}

TEST(vis_RotAngle, AxisRotationsAndAboutAxis)
{
  const double th = 0.7, c = std::cos(th), s = std::sin(th);
  const struct {
    int code;
    std::vector<double> rows;
  } cases[] = {
      {0, kRotIdentity},
      {1, {1, 0, 0, 0, c, s, 0, -s, c}},
      {2, {c, 0, -s, 0, 1, 0, s, 0, c}},
      {3, {c, s, 0, -s, c, 0, 0, 0, 1}},
      {4, kRotIdentity},
  };
  for (const auto& k : cases) {
    double m[9];
    float f[9];
    vis_RotAxisMatdv(m, k.code, th);
    vis_RotAxisMat(f, k.code, float(th));
    EXPECT_EQ(RotRows(m), k.rows) << k.code;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f[i], float(k.rows[size_t(i)])) << k.code;
  }
  // about (5, 0, 0) the frame is built from exact axes: the same as code 1
  const double d[3] = {5, 0, 0};
  double m[9], t1[9];
  int flag = -1;
  vis_RotAboutAxisMatdv(m, d, th, &flag);
  vis_RotAxisMatdv(t1, 1, th);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(RotRows(m), RotRows(t1));
  // a zero direction: flag 1, triad untouched
  const double zero[3] = {0, 0, 0};
  const float zerof[3] = {0, 0, 0};
  double keep[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  float keepf[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  vis_RotAboutAxisMatdv(keep, zero, th, &flag);
  EXPECT_EQ(flag, 1);
  flag = 0;
  vis_RotAboutAxisMat(keepf, zerof, float(th), &flag);
  EXPECT_EQ(flag, 1);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(keep[i], 7);
    EXPECT_EQ(keepf[i], 7);
  }
}

TEST(vis_RotAngle, Atan2DegSnapsNearTheAxes)
{
  const struct {
    double y, x, want;
  } atan[] = {
      {0, 0, 0},
      {1, 0, 90},
      {-1, 0, -90},
      {0, -1, 180},
      {1e-12, -1, 180},
      {-1e-12, 1, 0},
      {1, 1, 45},
      {1, 1e-12, 90},
      {-3, -3, -135},
      {0, 2, 0},
      {2e-11, -1, std::atan2(2e-11, -1) * 180 / kRotPi},
  };
  for (const auto& k : atan) EXPECT_DOUBLE_EQ(vis_Atan2Deg(k.y, k.x), k.want) << k.y << " " << k.x;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(vis_Atan2Deg(nan, 1)));
  EXPECT_TRUE(std::isnan(vis_Atan2Deg(0, nan)));
}

TEST(vis_RotAngle, ThreeAngleTriads)
{
  double m[9];
  int flag = -1;
  const double none[3] = {0, 0, 0};
  vis_RotAnglesToMatdv(m, 3, none, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(RotRows(m), kRotIdentity);
  // a quarter turn about z: the sine and cosine snap to exactly 1 and 0
  const double quarter[3] = {90, 0, 0};
  vis_RotAnglesToMatdv(m, 3, quarter, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(RotRows(m), (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  const double thirty[1] = {30};
  vis_RotAnglesToMatdv(m, 1, thirty, &flag);
  double t3[9];
  vis_RotAxisMatdv(t3, 3, 30 * kRotPi / 180);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(RotRows(m), RotRows(t3));
  // the rows are T2(a2) T1(a1) T3(a0)
  const double abc[3] = {10, 20, 30};
  double t1[9], t2[9], p[9], want[9];
  vis_RotAxisMatdv(t3, 3, 10 * kRotPi / 180);
  vis_RotAxisMatdv(t1, 1, 20 * kRotPi / 180);
  vis_RotAxisMatdv(t2, 2, 30 * kRotPi / 180);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      p[3 * i + j] = 0;
      for (int k = 0; k < 3; ++k) p[3 * i + j] += t1[3 * i + k] * t3[3 * k + j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      want[3 * i + j] = 0;
      for (int k = 0; k < 3; ++k) want[3 * i + j] += t2[3 * i + k] * p[3 * k + j];
    }
  vis_RotAnglesToMatdv(m, 3, abc, &flag);
  EXPECT_LE(RotMaxDiff(m, want), 1e-15);
  float f[9];
  const float abcf[3] = {10, 20, 30};
  vis_RotAnglesToMat(f, 3, abcf, &flag);
  EXPECT_EQ(flag, 1);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(f[i], m[i], 8 * std::ldexp(1.0, -24));
  // the float form snaps sine and cosine separately, without setting the
  // partner: a quarter turn keeps the cosine of 90 degrees rounded to float
  const float quarterf[1] = {90};
  vis_RotAnglesToMat(f, 1, quarterf, &flag);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], float(std::sin(90 * kRotPi / 180)));

  // inverse on a 15-degree grid with the middle angle inside (-90, 90)
  double worst = 0;
  for (int a0 = -165; a0 <= 180; a0 += 15)
    for (int a1 = -75; a1 <= 75; a1 += 15)
      for (int a2 = -165; a2 <= 180; a2 += 15) {
        const double in[3] = {double(a0), double(a1), double(a2)};
        double out[3];
        vis_RotAnglesToMatdv(m, 3, in, &flag);
        vis_MatToRotAnglesdv(out, m);
        // a last angle of 180 comes back as -180, the same turn
        for (int k = 0; k < 3; ++k)
          worst = std::fmax(worst, std::fabs(std::remainder(in[k] - out[k], 360.0)));
      }
  EXPECT_LE(worst, 1e-9);
  // at +-90 degrees the outer angles merge into the first
  const struct {
    double in[3], out[3];
  } gimbal[] = {
      {{10, 90, 0}, {10, 90, 0}},
      {{10, 90, 20}, {30, 90, 0}},
      {{10, -90, 20}, {-10, -90, 0}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& g : gimbal) {
    double out[3];
    vis_RotAnglesToMatdv(m, 3, g.in, &flag);
    vis_MatToRotAnglesdv(out, m);
    EXPECT_LE(RotMaxDiff(out, g.out, 3), 1e-12) << g.in[0] << " " << g.in[1] << " " << g.in[2];
  }
  // no rotation: the zero matrix gives zeros, NaN entries give NaN angles
  const double zero[9] = {};
  double out[3] = {5, 5, 5};
  vis_MatToRotAnglesdv(out, zero);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);
  double bad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bad[2] = std::numeric_limits<double>::quiet_NaN();
  vis_MatToRotAnglesdv(out, bad);
  EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1]) && std::isnan(out[2]));
}

}  // namespace
