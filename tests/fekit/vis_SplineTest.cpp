// Clamped cubic splines through points: chord-length knots, a straight line
// reproduced exactly, interpolation with zero end slopes, continuity of the
// first and second derivatives across the knots, a cubic reproduced from its
// values and end slopes, and the guarded cases (coincident points,
// parameters past the last knot, counts, modes).
#include "vis/vis_Spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vis_spline_test {

struct Fit {
  float M[3][9], knots[9];
};

Fit FitPoints(int n, const float* pts, int flag, const float* slopes)
{
  Fit f{};
  vis_SplineFit(n, pts, flag, slopes, f.M[0], f.M[1], f.M[2], f.knots);
  return f;
}

void Eval(const Fit& f, int n, const float* pts, float x, float* p, float* d1, float* d2)
{
  vis_SplineEval(0, n, x, f.M[0], f.M[1], f.M[2], f.knots, pts, p, d1, d2);
}

TEST(vis_Spline, KnotsLineAndZeroEndSlopes)
{
  const float corner[9] = {0, 0, 0, 3, 0, 0, 3, 4, 0};
  const Fit c = FitPoints(3, corner, 0, nullptr);
  EXPECT_EQ(c.knots[0], 0);
  EXPECT_NEAR(c.knots[1], 3.0f / 7, 1e-7);
  EXPECT_EQ(c.knots[2], 1);

  const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const float slopes[6] = {2, 2, 0, 0, 0, 0};
  const Fit l = FitPoints(3, line, 1, slopes);
  for (int c3 = 0; c3 < 3; ++c3)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(l.M[c3][i], 0, 1e-5) << c3 << " " << i;
  float p[3], d1[3], d2[3];
  Eval(l, 3, line, 0.25f, p, d1, d2);
  EXPECT_NEAR(p[0], 0.5f, 1e-6);
  EXPECT_NEAR(d1[0], 2, 1e-5);
  EXPECT_NEAR(d2[0], 0, 1e-4);

  // Flag 0: still through the points, flat at both ends.
  const Fit z = FitPoints(3, line, 0, slopes);
  for (int i = 0; i < 3; ++i) {
    Eval(z, 3, line, z.knots[i], p, d1, d2);
    EXPECT_NEAR(p[0], line[3 * i], 1e-6) << i;
  }
  Eval(z, 3, line, 0, p, d1, d2);
  EXPECT_NEAR(d1[0], 0, 1e-5);
  Eval(z, 3, line, 1, p, d1, d2);
  EXPECT_NEAR(d1[0], 0, 1e-5);
}

TEST(vis_Spline, InterpolatesWithContinuousDerivativesAndClampedEnds)
{
  const float pts[21] = {0, 0, 0, 1, 2, 0, 2, 1, 1, 4, 1, 0, 5, -1, 2, 7, 0, 0, 8, 3, 1};
  const float slopes[6] = {1, -2, 0.5f, 3, 0, 1};
  const int n = 7;
  const Fit f = FitPoints(n, pts, 1, slopes);
  float p[3], d1[3], d2[3], q[3], e1[3], e2[3];
  for (int i = 0; i < n; ++i) {
    Eval(f, n, pts, f.knots[i], p, d1, d2);
    for (int m = 0; m < 3; ++m) {
      EXPECT_NEAR(p[m], pts[3 * i + m], 1e-5) << i << " " << m;
      // The second derivative at a knot is the fitted one.
      EXPECT_NEAR(d2[m], f.M[m][i], 1e-2 * (1 + std::fabs(f.M[m][i]))) << i << " " << m;
    }
  }
  for (int i = 1; i + 1 < n; ++i) {
    const float e = 1e-4f;
    Eval(f, n, pts, f.knots[i] - e, p, d1, d2);
    Eval(f, n, pts, f.knots[i] + e, q, e1, e2);
    for (int m = 0; m < 3; ++m) {
      // The first derivative moves by about 2e times the second across the gap.
      EXPECT_NEAR(d1[m], e1[m], 0.05f * (1 + std::fabs(d1[m])) + 3 * e * std::fabs(d2[m]))
          << "knot " << i << " " << m;
      EXPECT_NEAR(d2[m], e2[m], 0.05f * (1 + std::fabs(d2[m]))) << "knot " << i << " " << m;
    }
  }
  Eval(f, n, pts, 0, p, d1, d2);
  for (int m = 0; m < 3; ++m) EXPECT_NEAR(d1[m], slopes[2 * m], 1e-3) << m;
  Eval(f, n, pts, 1, p, d1, d2);
  for (int m = 0; m < 3; ++m) EXPECT_NEAR(d1[m], slopes[2 * m + 1], 1e-3) << m;
}

TEST(vis_Spline, ReproducesACubicWithItsEndSlopes)
{
  // Values of a cubic at uneven knots with its exact end slopes: the clamped
  // spline is the cubic itself between the knots.
  static const float kCoef[3][4] = {{1, -2, 3, 4}, {0, 1, 0, -1}, {2, 0, -5, 2}};
  auto cubic = [](int c, float t) {
    return ((kCoef[c][3] * t + kCoef[c][2]) * t + kCoef[c][1]) * t + kCoef[c][0];
  };
  auto slope = [](int c, float t) {
    return (3 * kCoef[c][3] * t + 2 * kCoef[c][2]) * t + kCoef[c][1];
  };
  const float knots[6] = {0, 0.1f, 0.35f, 0.5f, 0.8f, 1};
  float pts[18], M[3][6];
  for (int c = 0; c < 3; ++c) {
    float y[6];
    for (int i = 0; i < 6; ++i) pts[3 * i + c] = y[i] = cubic(c, knots[i]);
    vis_SplineSecondDeriv(knots, y, slope(c, 0), slope(c, 1), 6, M[c]);
  }
  for (float x : {0.0f, 0.05f, 0.2f, 0.42f, 0.77f, 0.93f, 1.0f}) {
    float p[3], d1[3], d2[3];
    vis_SplineEval(0, 6, x, M[0], M[1], M[2], knots, pts, p, d1, d2);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(p[c], cubic(c, x), 1e-5f * (1 + std::fabs(cubic(c, x)))) << x << " " << c;
      EXPECT_NEAR(d1[c], slope(c, x), 1e-4f * (1 + std::fabs(slope(c, x)))) << x << " " << c;
    }
  }
}

TEST(vis_Spline, GuardedCasesCountsAndModes)
{
  // Coincident consecutive points: the fit writes nothing (no knot, no
  // second derivative), so nothing is divided by a zero chord.
  const float same[9] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
  const float twice[12] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0};
  for (const auto& [pts, n] : {std::pair{same, 3}, std::pair{twice, 4}}) {
    Fit f;
    for (float& k : f.knots) k = -5;
    for (auto& row : f.M)
      for (float& v : row) v = -5;
    vis_SplineFit(n, pts, 0, nullptr, f.M[0], f.M[1], f.M[2], f.knots);
    for (int i = 0; i < n; ++i) EXPECT_EQ(f.knots[i], -5) << n << " " << i;
    for (int i = 0; i < n; ++i) EXPECT_EQ(f.M[0][i], -5) << n << " " << i;
  }
  const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const float slopes[6] = {2, 2, 0, 0, 0, 0};
  const Fit l = FitPoints(3, line, 1, slopes);
  // Past the last knot the last piece goes on (here the straight line).
  float p[3], d1[3], d2[3];
  Eval(l, 3, line, 1.25f, p, d1, d2);
  EXPECT_NEAR(p[0], 2.5f, 1e-5);

  const float kUntouched = -5;
  for (int mode : {1, 2}) {
    float a[3] = {kUntouched, kUntouched, kUntouched}, b[3] = {kUntouched, kUntouched, kUntouched},
          c[3] = {kUntouched, kUntouched, kUntouched};
    vis_SplineEval(mode, 3, 0.4f, l.M[0], l.M[1], l.M[2], l.knots, line, a, b, c);
    EXPECT_EQ(a[0] == kUntouched, mode == 2);
    EXPECT_EQ(b[0] == kUntouched, mode == 1);
    EXPECT_EQ(c[0] == kUntouched, mode == 1);
  }
  for (int n : {0, 1, 10}) {
    Fit f;
    for (float& k : f.knots) k = kUntouched;
    vis_SplineFit(n, line, 0, nullptr, f.M[0], f.M[1], f.M[2], f.knots);
    EXPECT_EQ(f.knots[0], kUntouched) << n;
    float a[3] = {kUntouched, kUntouched, kUntouched};
    vis_SplineEval(1, n, 0.5f, l.M[0], l.M[1], l.M[2], l.knots, line, a, nullptr, nullptr);
    EXPECT_EQ(a[0], kUntouched) << n;
  }
}

}  // namespace vis_spline_test
