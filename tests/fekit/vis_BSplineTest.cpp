// B-spline bases and rational curves and surfaces: worked spans and values,
// partition of unity over uniform, clamped and repeated knots,
// the clamped cubic as the Bezier cubic, a rational quarter circle, weights
// that cancel, a surface of two orders against products of curves, the
// derivatives against differences, and the modes and limits.
#include "vis/vis_BSpline.h"

#include "vis/vis_Bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vis_bspline_test {

TEST(vis_BSplineBasis, SpansValuesAndDerivatives)
{
  const float knots[5] = {0, 0, 1, 2, 2};
  int s = -1;
  float v[2], d1[2], d2[2];
  vis_BSplineBasis(0, 3, 2, 0.5f, knots, &s, v, d1, d2);
  EXPECT_EQ(s, 1);
  EXPECT_FLOAT_EQ(v[0], 0.5f);
  EXPECT_FLOAT_EQ(v[1], 0.5f);
  EXPECT_FLOAT_EQ(d1[0], 1);
  EXPECT_FLOAT_EQ(d1[1], -1);
  EXPECT_EQ(d2[0], 0);
  EXPECT_EQ(d2[1], 0);
  vis_BSplineBasis(1, 3, 2, 2.0f, knots, &s, v, d1, d2);
  EXPECT_EQ(s, 2);
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v[1], 0);
  // The separate steps agree with the combined call.
  float w[2];
  vis_BSplineBasisValues(2, 0.5f, knots, 1, w);
  EXPECT_FLOAT_EQ(w[0], 0.5f);
  vis_BSplineBasisDeriv(2, 0.5f, knots, 1, w);
  EXPECT_FLOAT_EQ(w[1], -1);

  const float cubic[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  float c[4], c1[4], c2[4];
  vis_BSplineBasis(0, 4, 4, 0.5f, cubic, &s, c, c1, c2);
  EXPECT_EQ(s, 3);
  const float want[4] = {0.125f, 0.375f, 0.375f, 0.125f};
  for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(c[j], want[j]) << j;
  // Against the Bernstein basis (reverse order), derivatives included.
  float b[4], b1[4], b2[4];
  for (float x : {0.0f, 0.2f, 0.7f, 1.0f}) {
    vis_BSplineBasis(0, 4, 4, x, cubic, &s, c, c1, c2);
    vis_BernsteinBasis(0, 4, x, b, b1, b2);
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(c[j], b[3 - j], 1e-6) << x << " " << j;
      EXPECT_NEAR(c1[j], b1[3 - j], 1e-5) << x << " " << j;
      EXPECT_NEAR(c2[j], b2[3 - j], 1e-4) << x << " " << j;
    }
  }
}

TEST(vis_BSplineBasis, UnityOverUniformClampedAndRepeatedKnots)
{
  for (int k = 1; k <= 10; ++k) {
    const int n = k + 4;
    std::vector<std::vector<float>> vectors(3, std::vector<float>(size_t(n + k)));
    for (int i = 0; i < n + k; ++i) {
      vectors[0][size_t(i)] = float(i);                                          // uniform
      vectors[1][size_t(i)] = float(std::clamp(i - (k - 1), 0, n - k + 1));      // clamped
      vectors[2][size_t(i)] = float(std::clamp(i - (k - 1), 0, n - k + 1) / 2);  // repeated
    }
    for (size_t kind = 0; kind < vectors.size(); ++kind) {
      const std::vector<float>& t = vectors[kind];
      const float lo = t[size_t(k - 1)], hi = t[size_t(n)];
      for (int step = 0; step <= 16; ++step) {
        const float x = lo + (hi - lo) * float(step) / 16;
        SCOPED_TRACE(testing::Message() << "k " << k << " knots " << kind << " x " << x);
        int s = -1;
        float v[10], d1[10], d2[10];
        vis_BSplineBasis(0, n, k, x, t.data(), &s, v, d1, d2);
        ASSERT_GE(s, k - 1);
        ASSERT_LE(s, n - 1);
        EXPECT_LE(t[size_t(s)], x);
        double sv = 0, s1 = 0, s2 = 0;
        for (int j = 0; j < k; ++j) {
          EXPECT_GE(v[j], -1e-6f);
          sv += v[j], s1 += d1[j], s2 += d2[j];
        }
        EXPECT_NEAR(sv, 1, 1e-5);
        EXPECT_NEAR(s1, 0, 1e-3);
        EXPECT_NEAR(s2, 0, 1e-1);
      }
    }
  }
}

TEST(vis_NURBSCurve, BezierCubicQuarterCircleAndWeights)
{
  const float cubic[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const float pts[12] = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 0, 2};
  const float ones[4] = {1, 1, 1, 1}, threes[4] = {3, 3, 3, 3};
  float scaled[12];
  for (int i = 0; i < 12; ++i) scaled[i] = 3 * pts[i];
  for (float x : {0.0f, 0.35f, 0.8f, 1.0f}) {
    SCOPED_TRACE(x);
    float p[3], d1[3], d2[3], q[3], e1[3], e2[3], r[3], f1[3], f2[3];
    vis_NURBSCurve(0, 4, 4, x, cubic, pts, ones, p, d1, d2);
    vis_BezierCurve(0, 4, x, pts, q, e1, e2);
    vis_NURBSCurve(0, 4, 4, x, cubic, scaled, threes, r, f1, f2);
    for (int m = 0; m < 3; ++m) {
      EXPECT_NEAR(p[m], q[m], 1e-5);
      EXPECT_NEAR(d1[m], e1[m], 1e-4);
      EXPECT_NEAR(d2[m], e2[m], 1e-3);
      EXPECT_NEAR(r[m], p[m], 1e-5);
      EXPECT_NEAR(f1[m], d1[m], 1e-4);
      EXPECT_NEAR(f2[m], d2[m], 1e-3);
    }
  }
  // A quarter of the unit circle: order 3, middle weight sqrt(2)/2, the
  // points passed multiplied by their weights. Every point lies on the
  // circle and the derivatives agree with differences.
  const float quad[6] = {0, 0, 0, 1, 1, 1};
  const float w2 = float(std::sqrt(0.5));
  const float arc[9] = {1, 0, 0, w2, w2, 0, 0, 1, 0};
  const float wts[3] = {1, w2, 1};
  auto point = [&](float x, int m) {
    float p[3];
    vis_NURBSCurve(1, 3, 3, x, quad, arc, wts, p, nullptr, nullptr);
    return double(p[m]);
  };
  for (float x : {0.1f, 0.5f, 0.9f}) {
    float p[3], d1[3], d2[3];
    vis_NURBSCurve(0, 3, 3, x, quad, arc, wts, p, d1, d2);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1, 1e-6) << x;
    const float h = 1.0f / 256;
    for (int m = 0; m < 2; ++m) {
      EXPECT_NEAR(d1[m], (point(x + h, m) - point(x - h, m)) / (2 * h), 1e-3) << x << " " << m;
      EXPECT_NEAR(d2[m], (point(x + h, m) - 2 * point(x, m) + point(x - h, m)) / (h * h), 0.05)
          << x << " " << m;
    }
  }
}

TEST(vis_NURBSSurf, TwoOrdersAgainstCurvesAndDifferences)
{
  // Order 2 in u over three points, order 3 in v over four: the net P(i, j) =
  // (x_i, y_j, x_i y_j) makes the surface (X(u), Y(v), X(u) Y(v)) with X and
  // Y the curves of the two directions.
  const int nu = 3, nv = 4, ku = 2, kv = 3;
  const float tu[5] = {0, 0, 0.4f, 1, 1};
  const float tv[7] = {0, 0, 0, 0.5f, 1, 1, 1};
  const float xs[3] = {0, 1.5f, 2}, ys[4] = {0, 1, 3, 2};
  std::vector<float> net, wts(size_t(nu * nv), 1.0f);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) net.insert(net.end(), {xs[i], ys[j], xs[i] * ys[j]});
  const float cu[9] = {xs[0], 0, 0, xs[1], 0, 0, xs[2], 0, 0};
  const float cv[12] = {ys[0], 0, 0, ys[1], 0, 0, ys[2], 0, 0, ys[3], 0, 0};
  const float one[4] = {1, 1, 1, 1};
  for (auto [u, v] : {std::pair{0.2f, 0.3f}, std::pair{0.7f, 0.6f}, std::pair{1.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << u << " " << v);
    const float uv[2] = {u, v};
    float p[3], d1[6], d2[9];
    vis_NURBSSurf(0, nu, nv, ku, kv, uv, tu, tv, net.data(), wts.data(), p, d1, d2);
    float X[3], X1[3], X2[3], Y[3], Y1[3], Y2[3];
    vis_NURBSCurve(0, nu, ku, u, tu, cu, one, X, X1, X2);
    vis_NURBSCurve(0, nv, kv, v, tv, cv, one, Y, Y1, Y2);
    EXPECT_NEAR(p[0], X[0], 1e-5);
    EXPECT_NEAR(p[1], Y[0], 1e-5);
    EXPECT_NEAR(p[2], X[0] * Y[0], 1e-4);
    EXPECT_NEAR(d1[0], X1[0], 1e-4);  // d/du of x
    EXPECT_NEAR(d1[4], Y1[0], 1e-4);  // d/dv of y
    EXPECT_NEAR(d1[2], X1[0] * Y[0], 1e-3);
    EXPECT_NEAR(d1[5], X[0] * Y1[0], 1e-3);
    EXPECT_NEAR(d2[2], X2[0] * Y[0], 1e-3);  // d2/du2 of z (0 for order 2)
    EXPECT_NEAR(d2[4], Y2[0], 1e-3);         // d2/dv2 of y
    EXPECT_NEAR(d2[5], X[0] * Y2[0], 1e-3);
    EXPECT_NEAR(d2[8], X1[0] * Y1[0], 1e-3);  // d2/dudv of z
  }
  // Unequal weights: the mixed derivative against differences.
  for (size_t k = 0; k < wts.size(); ++k) wts[k] = 1.0f + 0.5f * float(k % 3);
  const float uv[2] = {0.3f, 0.7f};
  float p[3], d1[6], d2[9];
  vis_NURBSSurf(0, nu, nv, ku, kv, uv, tu, tv, net.data(), wts.data(), p, d1, d2);
  const float h = 1.0f / 256;
  auto at = [&](float du, float dv, int m) {
    const float q[2] = {uv[0] + du, uv[1] + dv};
    float r[3];
    vis_NURBSSurf(1, nu, nv, ku, kv, q, tu, tv, net.data(), wts.data(), r, nullptr, nullptr);
    return double(r[m]);
  };
  // The span lengths scale the derivatives: 0.4 in u, 0.5 in v here.
  for (int m = 0; m < 3; ++m) {
    const double mixed = (at(h, h, m) - at(h, -h, m) - at(-h, h, m) + at(-h, -h, m)) / (4 * h * h);
    EXPECT_NEAR(d2[6 + m], mixed * 0.4 * 0.5, 2e-2) << m;
    EXPECT_NEAR(d1[m], (at(h, 0, m) - at(-h, 0, m)) / (2 * h) * 0.4, 2e-3) << m;
  }
}

TEST(vis_NURBSModes, OutputsNotAskedForLimitsAndZeroWeights)
{
  const float cubic[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const float pts[12] = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 0, 2};
  const float ones[4] = {1, 1, 1, 1}, zeros[4] = {0, 0, 0, 0};
  const float kU = -9;
  struct Row {
    int mode, k;
    const float* w;
    bool point, derivs;
  };
  const Row rows[] = {{1, 4, ones, true, false},   {2, 4, ones, false, true},
                      {0, 4, ones, true, true},    {0, 4, zeros, false, false},
                      {0, 11, ones, false, false}, {0, 0, ones, false, false},
                      {0, 5, ones, false, false}};  // more order than points
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << r.mode << " k " << r.k);
    float p[3] = {kU, kU, kU}, d1[3] = {kU, kU, kU}, d2[3] = {kU, kU, kU};
    vis_NURBSCurve(r.mode, 4, r.k, 0.5f, cubic, pts, r.w, p, d1, d2);
    EXPECT_EQ(p[0] != kU, r.point);
    EXPECT_EQ(d1[0] != kU, r.derivs);
    EXPECT_EQ(d2[0] != kU, r.derivs);
  }
  // A parameter outside the domain keeps to the end spans and reads no knot
  // outside the vector.
  int s = -1;
  float v[4], d[4], e[4];
  vis_BSplineBasis(0, 4, 4, -3.0f, cubic, &s, v, d, e);
  EXPECT_EQ(s, 3);
  vis_BSplineBasis(0, 4, 4, 7.0f, cubic, &s, v, d, e);
  EXPECT_EQ(s, 3);
}

}  // namespace vis_bspline_test
