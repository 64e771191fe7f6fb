// Vector array kernels: empty and repeated-index cases, NaN and tie rules of the
// extremes, clamping with crossed bounds, exact means and the derivative sums
// against the element Jacobians.
#include "vis/vis_Jacobian.h"
#include "vis/vis_VecArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(vis_VecArray, SumsClearTheirOutputAndAddInOrder)
{
  const double P2[6] = {1, 2, 3, 4, 5, 6}, w[3] = {0.5, -1, 2};
  double out2[2] = {7, 7};
  vis_Vec2WeightSumdv(3, P2, w, out2);
  EXPECT_EQ(out2[0], 0.5 - 3 + 10);
  EXPECT_EQ(out2[1], 1 - 4 + 12);
  double dot = 9;
  vis_VecDotdv(3, P2, w, &dot);
  EXPECT_EQ(dot, 0.5 - 2 + 6);

  float A[18], wf[2] = {2, -0.25f}, m[9];
  for (int i = 0; i < 18; ++i) A[i] = float(i);
  vis_Mat3WeightSum(2, A, wf, m);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(m[k], 2.0f * float(k) - 0.25f * float(k + 9));

  // n = 0: zeros, whatever the output held
  out2[0] = out2[1] = 5;
  dot = 5;
  float jac[9], jac2[4];
  for (float& v : m) v = 5;
  for (float& v : jac) v = 5;
  for (float& v : jac2) v = 5;
  vis_Vec2WeightSumdv(0, P2, w, out2);
  vis_VecDotdv(0, P2, w, &dot);
  vis_Mat3WeightSum(0, A, wf, m);
  vis_Jacobian3(0, A, A, jac);
  vis_Jacobian2(0, A, A, jac2);
  EXPECT_EQ(out2[0], 0);
  EXPECT_EQ(out2[1], 0);
  EXPECT_EQ(dot, 0);
  for (float v : m) EXPECT_EQ(v, 0);
  for (float v : jac) EXPECT_EQ(v, 0);
  for (float v : jac2) EXPECT_EQ(v, 0);
}

TEST(vis_VecArray, DerivativeSumsAreTheElementJacobians)
{
  std::mt19937 rng(150);
  std::uniform_real_distribution<float> u(-3, 3);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 1 + trial % 20;
    std::vector<float> P(3 * n), D(3 * n);
    for (float& v : P) v = u(rng);
    for (float& v : D) v = u(rng);
    float a[9], b[9];
    vis_Jacobian3(n, P.data(), D.data(), a);
    vis_JacobianSolid(n, D.data(), P.data(), b);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], b[i]);
    vis_Jacobian2(n, P.data(), D.data(), a);
    vis_JacobianPlane(n, D.data(), P.data(), b);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]);
  }
  // row i from the derivatives along direction i: a unit square's corners with
  // the bilinear derivatives at the centre give the identity scaled by 1/2
  const float X[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const float d[8] = {-0.25f, -0.25f, 0.25f, -0.25f, 0.25f, 0.25f, -0.25f, 0.25f};
  float J[4];
  vis_Jacobian2(4, X, d, J);
  EXPECT_EQ(J[0], 0.5f);
  EXPECT_EQ(J[1], 0);
  EXPECT_EQ(J[2], 0);
  EXPECT_EQ(J[3], 0.5f);
}

TEST(vis_VecArray, GathersAndScatterAdds)
{
  const double src[9] = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  const int idx[3] = {2, 0, 2};
  double dst[9] = {};
  vis_VecGatherdv(3, src, 3, idx, dst);
  EXPECT_EQ(std::vector<double>(dst, dst + 9),
            (std::vector<double>{30, 31, 32, 10, 11, 12, 30, 31, 32}));
  const int isrc[4] = {7, 8, 9, 10}, iidx[3] = {3, 3, 0};
  int idst[3] = {};
  vis_IntGather(isrc, 3, iidx, idst);
  EXPECT_EQ(std::vector<int>(idst, idst + 3), (std::vector<int>{10, 10, 7}));

  // records 0 and 2 of V land in record 2, record 1 in record 0
  const double V[6] = {1, 2, 30, 40, 500, 600};
  double acc[6] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  vis_VecScatterAdddv(2, V, 3, idx, acc);
  EXPECT_EQ(std::vector<double>(acc, acc + 6),
            (std::vector<double>{30.5, 40.5, 0.5, 0.5, 501.5, 602.5}));
  const float Vf[6] = {1, 2, 30, 40, 500, 600};
  float accf[6] = {};
  vis_VecScatterAdd(2, Vf, 3, idx, accf);
  EXPECT_EQ(std::vector<float>(accf, accf + 6), (std::vector<float>{30, 40, 0, 0, 501, 602}));

  // n = 0 touches no destination
  double keep[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  vis_VecGatherdv(3, src, 0, idx, keep);
  vis_VecScatterAdddv(3, src, 0, idx, keep);
  for (double v : keep) EXPECT_EQ(v, -1);
}

TEST(vis_VecArray, ExtremesAndClamping)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    std::vector<float> v;
    float lo, hi;
  } cases[] = {
      {{3, -1, 4, -5, 9}, -5, 9},
      {{2, 2, 2}, 2, 2},
      {{1, nan, -2, nan, 6}, -2, 6},  // a NaN is never taken
      {{5}, 5, 5},
  };
  for (const auto& c : cases) {
    float lo = 0, hi = 0;
    vis_VecMinMax(c.v.data(), int(c.v.size()), &lo, &hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
  const float leadNan[3] = {nan, 1, -1};
  float lo = 0, hi = 0;
  vis_VecMinMax(leadNan, 3, &lo, &hi);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  // n <= 0 reads nothing and writes nothing
  lo = hi = 7;
  vis_VecMinMax(nullptr, 0, &lo, &hi);
  vis_VecMinMax(nullptr, -3, &lo, &hi);
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 7);

  // ties: the later of equal values is the one returned, which shows in the sign
  // of a zero
  const struct {
    float v[3];
    bool max;
    float want;
    bool negZero;
  } ext[] = {
      {{1, 5, 2}, true, 5, false},     {{7, 5, 7.5f}, true, 7.5f, false},
      {{0, -0.0f, -1}, true, 0, true}, {{-1, 0, -0.0f}, true, 0, true},
      {{1, 5, 2}, false, 1, false},    {{0, -0.0f, 1}, false, 0, true},
      {{1, 0, -0.0f}, false, 0, true},
  };
  for (const auto& c : ext) {
    float out = 99;
    float* r = c.max ? vis_Vec3Max(c.v, &out) : vis_Vec3Min(c.v, &out);
    EXPECT_EQ(r, &out);
    EXPECT_EQ(out, c.want);
    EXPECT_EQ(std::signbit(out), c.negZero) << c.v[0] << " " << c.v[1] << " " << c.v[2];
  }

  float v[5] = {-3, 0.5f, 8, nan, 2};
  vis_VecClamp(v, 5, 0, 2);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0.5f);
  EXPECT_EQ(v[2], 2);
  EXPECT_TRUE(std::isnan(v[3]));
  EXPECT_EQ(v[4], 2);
  // lo > hi: below lo becomes lo, every other value hi
  float w[4] = {-1, 1, 3, 5};
  vis_VecClamp(w, 4, 4, 2);
  EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{4, 4, 4, 2}));
}

TEST(vis_VecArray, MeansDivideByTheCount)
{
  // 49 ones: a division gives 1 exactly, a product with 1/49 does not
  const std::vector<double> ones(2 * 49, 1.0);
  double m[2] = {};
  vis_VecMeandv(2, ones.data(), 49, m);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[1], 1.0);
  ASSERT_NE(49.0 * (1.0 / 49), 1.0);
  const float V[6] = {1, 2, 3, 4, 5, 9};
  float mf[3];
  vis_VecMean(3, V, 2, mf);
  EXPECT_EQ(mf[0], 2.5f);
  EXPECT_EQ(mf[1], 3.5f);
  EXPECT_EQ(mf[2], 6);
  // n <= 0: no division by zero, nothing written
  double keep[2] = {-4, -4};
  float keepf[3] = {-4, -4, -4};
  vis_VecMeandv(2, ones.data(), 0, keep);
  vis_VecMean(3, V, -1, keepf);
  EXPECT_EQ(keep[0], -4);
  EXPECT_EQ(keep[1], -4);
  for (float v : keepf) EXPECT_EQ(v, -4);
}

}  // namespace
