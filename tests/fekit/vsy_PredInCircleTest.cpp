// The adaptive in-circle test against exact rational arithmetic.
#include "vsy/vsy_Pred.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PredOracle.h"
#include "PredPtr.h"

namespace vsy_pred_incircle_test {

using namespace predtest;

TEST(vsy_PredInCircle, WorkedCases)
{
  PredPtr pred;
  const double a[2] = {1, 0}, b[2] = {0, 1}, c[2] = {-1, 0}, o[2] = {0, 0}, s[2] = {0, -3};
  EXPECT_EQ(vsy_PredInCircle(pred, a, b, c, o), 2.0);
  EXPECT_EQ(vsy_PredInCircle(pred, a, b, c, s), -16.0);
  EXPECT_EQ(vsy_PredInCircle(pred, a, c, b, o), -2.0);
  // A rectangle is cocircular; a point equal to a corner, or four equal
  // points, are on the circle.
  const double r[4][2] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  EXPECT_EQ(vsy_PredInCircle(pred, r[0], r[1], r[2], r[3]), 0.0);
  EXPECT_EQ(vsy_PredInCircle(pred, a, b, c, b), 0.0);
  EXPECT_EQ(vsy_PredInCircle(pred, a, a, a, a), 0.0);
  // Just outside the circle through the origin: only the exact stage sees
  // 2^-60, where the plain determinant is 0; 2^-30 has exact differences.
  const double p[3][2] = {{1, 1}, {0, 2}, {-1, 1}};
  for (int e : {60, 30}) {
    const double d[2] = {std::ldexp(1.0, -e), 0};
    EXPECT_LT(vsy_PredInCircle(pred, p[0], p[1], p[2], d), 0.0) << e;
    EXPECT_LT(SignQ(InCircleQ(p[0], p[1], p[2], d)), 0);
  }
  // The switches are not of this test.
  vsy_PredInit(pred, 1, 0, 0.0, 0.0, 0.0);
  const double d[2] = {std::ldexp(1.0, -60), 0};
  EXPECT_LT(vsy_PredInCircle(pred, p[0], p[1], p[2], d), 0.0);
}

// Integer points of circles of integer radius (3-4-5 and 5-12-13 and their
// reflections), scaled by powers of two and shifted, moved by 0-4 ulps.
TEST(vsy_PredInCircle, SignIsExactOnNearlyCocircularPoints)
{
  PredPtr pred;
  Points gen(23);
  const int triples[][3] = {{3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {0, 1, 1}};
  int wrongplain = 0;
  for (int n = 0; n < 20000; ++n) {
    const int* t = triples[gen.Int(0, 3)];
    const double scale = std::ldexp(1.0, gen.Int(-20, 20));
    const double cx = n % 2 ? gen.Unit() * 100 : gen.Int(-8, 8);
    const double cy = n % 2 ? gen.Unit() * 100 : gen.Int(-8, 8);
    double q[4][2];
    for (auto& v : q) {
      int x = t[0], y = t[1];
      if (gen.Int(0, 1)) std::swap(x, y);
      if (gen.Int(0, 1)) x = -x;
      if (gen.Int(0, 1)) y = -y;
      // A zero stays: moved by ulps it would be subnormal, and products of
      // subnormals underflow, where no exactness is promised.
      v[0] = cx + x * scale;
      v[1] = cy + y * scale;
      for (double& c : v)
        if (c != 0.0) c = Ulps(c, gen.Int(-4, 4) * (n % 3 != 0));
    }
    const int exact = SignQ(InCircleQ(q[0], q[1], q[2], q[3]));
    ASSERT_EQ(SignD(vsy_PredInCircle(pred, q[0], q[1], q[2], q[3])), exact) << n;
    ASSERT_EQ(SignD(vsy_PredInCircle(pred, q[1], q[0], q[2], q[3])), -exact) << n;
    ASSERT_EQ(SignD(vsy_PredInCircle(pred, q[0], q[2], q[1], q[3])), -exact) << n;
    double dx[3], dy[3];
    for (int i = 0; i < 3; ++i) {
      dx[i] = q[i][0] - q[3][0];
      dy[i] = q[i][1] - q[3][1];
    }
    const double plain = (dx[0] * dx[0] + dy[0] * dy[0]) * (dx[1] * dy[2] - dx[2] * dy[1]) +
                         (dx[1] * dx[1] + dy[1] * dy[1]) * (dx[2] * dy[0] - dx[0] * dy[2]) +
                         (dx[2] * dx[2] + dy[2] * dy[2]) * (dx[0] * dy[1] - dx[1] * dy[0]);
    wrongplain += SignD(plain) != exact;
  }
  EXPECT_GT(wrongplain, 100);
}

}  // namespace vsy_pred_incircle_test
