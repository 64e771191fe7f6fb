// The lifted orientation test of five weighted points against exact
// rational arithmetic.
#include "vsy/vsy_Pred.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "PredOracle.h"
#include "PredPtr.h"

namespace vsy_pred_orient4d_test {

using namespace predtest;

double Orient4d(vsy_Pred* pred, const double* const p[5], const double h[5])
{
  return vsy_PredOrient4d(pred, p[0], p[1], p[2], p[3], p[4], h[0], h[1], h[2], h[3], h[4]);
}

TEST(vsy_PredOrient4d, WorkedCases)
{
  PredPtr pred;
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {0, 0, 1};
  const double e1[3] = {0.25, 0.25, 0.25}, e2[3] = {5, 5, 5};
  EXPECT_EQ(vsy_PredOrient4d(pred, a, b, c, d, e1, 0, 1, 1, 1, 0.1875), -0.5625);
  EXPECT_EQ(vsy_PredOrient4d(pred, a, b, c, d, e2, 0, 1, 1, 1, 75), 60.0);
  const double* const p1[5] = {a, b, c, d, e1};
  const double h1[5] = {0, 1, 1, 1, 0.1875};
  EXPECT_LT(SignQ(Orient4dQ(p1, h1)), 0);
  // Equal heights, or a common z, or another common plane: exactly 0.
  EXPECT_EQ(vsy_PredOrient4d(pred, a, b, c, d, e1, 2, 2, 2, 2, 2), 0.0);
  const double z[5][3] = {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}, {2, 5, 3}, {7, 1, 3}};
  EXPECT_EQ(vsy_PredOrient4d(pred, z[0], z[1], z[2], z[3], z[4], 1, 2, 3, 4, 5), 0.0);
  const double w[5][3] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 5}, {3, 4, 6}, {-1, -2, -4}};
  EXPECT_EQ(vsy_PredOrient4d(pred, w[0], w[1], w[2], w[3], w[4], 1, 2, 3, 4, 5), 0.0);
  // A set whose plain first-stage value has the wrong sign.
  const double q[5][3] = {
      {1.0, 1.6, 0.4}, {2.3, -1.1, 1.2}, {0.6, 0.5, -0.3}, {2.0, 2.7, -0.2}, {3.0, 1.9, -1.3}};
  const double* const pq[5] = {q[0], q[1], q[2], q[3], q[4]};
  const double hq[5] = {1.0, -2.6, 1.2, 0.9, -0.061238578680203305};
  EXPECT_GT(SignQ(Orient4dQ(pq, hq)), 0);
  EXPECT_GT(Orient4d(pred, pq, hq), 0.0);
  // The inexact switch is not of this test.
  vsy_PredInit(pred, 1, 0, 0.0, 0.0, 0.0);
  EXPECT_GT(Orient4d(pred, pq, hq), 0.0);
}

// Lifted cospherical points (integer points of spheres of integer radius,
// scaled and shifted, moved by ulps), heights x^2 + y^2 + z^2 moved by a few
// ulps; and integer points with exact heights, where the sign is that of
// the in-sphere test.
TEST(vsy_PredOrient4d, SignIsExactOnNearlyDegenerateLiftedPoints)
{
  PredPtr pred;
  Points gen(31);
  const int quads[][3] = {{1, 2, 2}, {2, 3, 6}, {0, 0, 1}, {2, 6, 9}, {1, 4, 8}};
  for (int n = 0; n < 20000; ++n) {
    const int* t = quads[gen.Int(0, 4)];
    const bool exactlift = n % 4 == 0;
    const double scale = exactlift ? 1.0 : std::ldexp(1.0, gen.Int(-12, 12));
    double centre[3];
    for (double& c : centre) c = n % 2 ? gen.Unit() * 100 : gen.Int(-8, 8);
    if (exactlift)
      for (double& c : centre) c = gen.Int(-8, 8);
    double q[5][3], h[5];
    for (int i = 0; i < 5; ++i) {
      int x[3] = {t[0], t[1], t[2]};
      for (int k = 2; k > 0; --k) std::swap(x[k], x[gen.Int(0, k)]);
      for (int k = 0; k < 3; ++k) {
        q[i][k] = centre[k] + (gen.Int(0, 1) ? -x[k] : x[k]) * scale;
        if (!exactlift && q[i][k] != 0.0) q[i][k] = Ulps(q[i][k], gen.Int(-4, 4));
      }
      h[i] = q[i][0] * q[i][0] + q[i][1] * q[i][1] + q[i][2] * q[i][2];
      if (!exactlift && h[i] != 0.0) h[i] = Ulps(h[i], gen.Int(-3, 3));
    }
    const double* const p[5] = {q[0], q[1], q[2], q[3], q[4]};
    const int exact = SignQ(Orient4dQ(p, h));
    const double r = Orient4d(pred, p, h);
    ASSERT_EQ(SignD(r), exact) << n;
    // Exchanging two points with their heights negates the sign.
    const double* const s[5] = {q[0], q[3], q[2], q[1], q[4]};
    const double hs[5] = {h[0], h[3], h[2], h[1], h[4]};
    ASSERT_EQ(SignD(Orient4d(pred, s, hs)), -exact) << n;
    ASSERT_EQ(SignD(vsy_PredOrient4dExact(pred, p[0], p[1], p[2], p[3], p[4], h[0], h[1], h[2],
                                          h[3], h[4])),
              exact)
        << n;
    if (exactlift)
      ASSERT_EQ(SignD(vsy_PredInSphere(pred, q[0], q[1], q[2], q[3], q[4])), exact) << n;
  }
}

}  // namespace vsy_pred_orient4d_test
