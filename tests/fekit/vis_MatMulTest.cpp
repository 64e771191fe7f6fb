// Small matrix products against the plain product of operands the test
// transposes itself, the tensor transformations, the in-place transposes and the
// 4x4 inverse's pivoting, failure codes and accuracy.
#include "vis/vis_MatMul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

template <typename T>
std::vector<T> Transposed(const T* m, int n)
{
  std::vector<T> t(size_t(n) * size_t(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) t[size_t(n * j + i)] = m[n * i + j];
  return t;
}

// Each transposition variant equals the plain variant of the same size on the
// operands transposed beforehand; the plain ones are checked by hand below.
TEST(vis_MatMul, TransposedVariantsEqualThePlainProduct)
{
  std::mt19937 rng(114);
  std::uniform_real_distribution<double> u(-2, 2);
  double a[16], b[16];
  for (double& v : a) v = u(rng);
  for (double& v : b) v = u(rng);
  using Fn = void (*)(const double*, const double*, double*);
  const struct {
    int n;
    Fn fn, plain;
    bool ta, tb;
  } dv[] = {
      {2, vis_Mat2MulAtBdv, vis_Mat2MulABdv, true, false},
      {2, vis_Mat2MulABtdv, vis_Mat2MulABdv, false, true},
      {2, vis_Mat2MulAtBtdv, vis_Mat2MulABdv, true, true},
      {3, vis_Mat3MulAtBdv, vis_Mat3MulABdv, true, false},
      {3, vis_Mat3MulABtdv, vis_Mat3MulABdv, false, true},
      {3, vis_Mat3MulAtBtdv, vis_Mat3MulABdv, true, true},
  };
  for (const auto& c : dv) {
    const auto at = Transposed(a, c.n), bt = Transposed(b, c.n);
    double got[9], want[9];
    c.fn(a, b, got);
    c.plain(c.ta ? at.data() : a, c.tb ? bt.data() : b, want);
    for (int i = 0; i < c.n * c.n; ++i) EXPECT_EQ(got[i], want[i]) << c.n << " " << i;
  }
  float af[16], bf[16];
  for (int i = 0; i < 16; ++i) af[i] = float(a[i]), bf[i] = float(b[i]);
  using Ff = void (*)(const float*, const float*, float*);
  const struct {
    int n;
    Ff fn, plain;
    bool swapArgs, tFirst, tSecond;  // plain(first, second) after the swap
  } fl[] = {
      {3, vis_Mat3MulBAt, vis_Mat3MulBA, false, true, false},  // B A^T = BA(A^T, B)
      {3, vis_Mat3MulBtA, vis_Mat3MulBA, false, false, true},  // B^T A = BA(A, B^T)
      {4, vis_Mat4MulABt, vis_Mat4MulAB, false, false, true},
  };
  for (const auto& c : fl) {
    const auto at = Transposed(af, c.n), bt = Transposed(bf, c.n);
    float got[16], want[16];
    c.fn(af, bf, got);
    c.plain(c.tFirst ? at.data() : af, c.tSecond ? bt.data() : bf, want);
    for (int i = 0; i < c.n * c.n; ++i) EXPECT_EQ(got[i], want[i]) << c.n << " " << i;
  }

  // the plain products by hand
  const double p[4] = {1, 2, 3, 4}, q[4] = {5, 6, 7, 8};
  double r[4];
  vis_Mat2MulABdv(p, q, r);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{19, 22, 43, 50}));
  float m4[16], id[16] = {}, c4[16];
  for (int i = 0; i < 16; ++i) m4[i] = float(i + 1);
  for (int i = 0; i < 4; ++i) id[5 * i] = 1;
  id[3] = 2;  // adds twice column 0 to column 3
  vis_Mat4MulAB(m4, id, c4);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c4[4 * i + j], m4[4 * i + j]);
    EXPECT_EQ(c4[4 * i + 3], m4[4 * i + 3] + 2 * m4[4 * i]);
  }
  const float v4[4] = {1, 0, -1, 2};
  float w4[4];
  vis_Mat4MulVec(m4, v4, w4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w4[i], m4[4 * i] - m4[4 * i + 2] + 2 * m4[4 * i + 3]);
  // the copy works in place and between arrays
  vis_Mat4Copy(m4, m4);
  vis_Mat4Copy(m4, c4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c4[i], float(i + 1));

  // 6x6: M^T x through the transposed copy, and M^T x = M x for a symmetric M
  double m6[36], x6[6], y[6], yt[6];
  for (double& v : m6) v = u(rng);
  for (double& v : x6) v = u(rng);
  const auto m6t = Transposed(m6, 6);
  vis_Mat6tMulVecdv(m6, x6, yt);
  vis_Mat6MulVecdv(m6t.data(), x6, y);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(yt[i], y[i]);
  for (int i = 0; i < 6; ++i) {
    double s = 0;
    for (int k = 0; k < 6; ++k) s += m6[6 * i + k] * x6[k];
    vis_Mat6MulVecdv(m6, x6, y);
    EXPECT_EQ(y[i], s);
  }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < i; ++j) m6[6 * i + j] = m6[6 * j + i];
  vis_Mat6MulVecdv(m6, x6, y);
  vis_Mat6tMulVecdv(m6, x6, yt);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(yt[i], y[i]);
}

// The coordinate system's two tensor transformations in both precisions.
TEST(vis_MatMul, TensorTransformationPairs)
{
  const double T[9] = {1, 4, 6, 4, 2, 5, 6, 5, 3};  // xx 1, yy 2, zz 3, xy 4, yz 5, zx 6
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double Rz[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn about z
  const double turned[9] = {2, -4, -5, -4, 1, 6, -5, 6, 3};
  for (const double* R : {I, Rz}) {
    const double* want = R == I ? T : turned;
    double s[9], t1[9], t2[9];
    vis_Mat3MulABdv(T, R, s);  // R^T T R
    vis_Mat3MulAtBdv(R, s, t1);
    vis_Mat3MulABtdv(T, R, s);  // R T R^T
    vis_Mat3MulABdv(R, s, t2);
    float Tf[9], Rf[9], sf[9], f1[9], f2[9];
    for (int i = 0; i < 9; ++i) Tf[i] = float(T[i]), Rf[i] = float(R[i]);
    vis_Mat3MulBA(Rf, Tf, sf);
    vis_Mat3MulBtA(sf, Rf, f1);
    vis_Mat3MulBAt(Rf, Tf, sf);
    vis_Mat3MulBA(sf, Rf, f2);
    // a quarter turn either way swaps xx and yy, negates xy and exchanges the
    // other two shears up to sign
    for (int i = 0; i < 9; ++i) {
      if (R == I) {
        EXPECT_EQ(t1[i], want[i]);
        EXPECT_EQ(t2[i], want[i]);
        EXPECT_EQ(f1[i], float(want[i]));
        EXPECT_EQ(f2[i], float(want[i]));
      }
      EXPECT_EQ(double(f1[i]), t1[i]);
      EXPECT_EQ(double(f2[i]), t2[i]);
    }
    for (const double* t : {t1, t2}) {
      EXPECT_EQ(t[0], want[0]);
      EXPECT_EQ(t[4], want[4]);
      EXPECT_EQ(t[8], 3);
      EXPECT_EQ(t[1], want[1]);
      EXPECT_EQ(t[3], want[3]);
    }
  }
}

TEST(vis_MatMul, TransposesInPlace)
{
  float m3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  vis_MatTranspose3(m3);
  EXPECT_EQ(std::vector<float>(m3, m3 + 9), (std::vector<float>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
  double d3[9], d6[36];
  for (int i = 0; i < 9; ++i) d3[i] = 0.5 * i;
  for (int i = 0; i < 36; ++i) d6[i] = i;
  const auto t6 = Transposed(d6, 6);
  vis_MatTranspose6dv(d6);
  EXPECT_EQ(std::vector<double>(d6, d6 + 36), t6);
  vis_MatTranspose6dv(d6);
  vis_MatTranspose3dv(d3);
  vis_MatTranspose3dv(d3);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(d6[i], i);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d3[i], 0.5 * i);
}

TEST(vis_MatInverse4, WorkedCasesAndFailureCodes)
{
  const struct {
    std::vector<float> m, inv;
    int err;
  } cases[] = {
      {{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 8},
       {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.125f},
       0},
      // the first two rows of the identity exchanged: a column exchange at k = 0
      {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       0},
      {{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       2},
      // equal magnitudes along row 0: the first column wins; an exchange would
      // have made -1 the first pivot and the code 2
      {{1, -1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {0.5f, 0.5f, 0, 0, -0.5f, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       0},
  };
  for (const auto& c : cases) {
    float dst[16];
    int err = -1;
    vis_MatInverse4(c.m.data(), dst, &err);
    EXPECT_EQ(err, c.err);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], c.inv[i]) << i;
  }
  // second row twice the first (and zero pivots at any later stage): err 1,
  // dst untouched
  const float singular[][16] = {
      {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0},
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
  };
  for (const auto& m : singular) {
    float dst[16];
    std::fill(dst, dst + 16, 42.0f);
    int err = -1;
    vis_MatInverse4(m, dst, &err);
    EXPECT_EQ(err, 1);
    for (float v : dst) EXPECT_EQ(v, 42.0f);
  }
}

TEST(vis_MatInverse4, HilbertAndRandomMatrices)
{
  // entries 1/(i + j + 1): the inverse is integral; the float input carries
  // rounding of 2^-24, amplified by the condition number of about 1.55e4
  // (relative to the largest entry)
  float h[16], inv[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) h[4 * i + j] = 1.0f / float(i + j + 1);
  const double want[16] = {16,  -120,  240,  -140,  -120, 1200, -2700, 1680,
                           240, -2700, 6480, -4200, -140, 1680, -4200, 2800};
  int err = -1;
  vis_MatInverse4(h, inv, &err);
  // column exchanges make the factorisation unsymmetric: a pivot may come out
  // negative (code 2) although the matrix is positive definite
  EXPECT_NE(err, 1);
  const double tol = 15514 * std::ldexp(1.0, -23);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(inv[i], want[i], tol * 6480) << i;

  std::mt19937 rng(112);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int trial = 0; trial < 1000; ++trial) {
    float a[16], b[16], p[16];
    for (int i = 0; i < 16; ++i) a[i] = u(rng);
    for (int i = 0; i < 4; ++i) a[5 * i] += (a[5 * i] < 0 ? -4.0f : 4.0f);
    bool negative = false;
    vis_MatInverse4(a, b, &err);
    ASSERT_NE(err, 1);
    negative = err == 2;
    vis_Mat4MulAB(a, b, p);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(p[4 * i + j], i == j ? 1 : 0, 1e-5);
    // diagonally dominant: the pivots follow the diagonal's signs
    const bool anyNeg = a[0] < 0 || a[5] < 0 || a[10] < 0 || a[15] < 0;
    EXPECT_EQ(negative, anyNeg);
  }
}

}  // namespace
