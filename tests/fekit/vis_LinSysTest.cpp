// Dense linear systems: LU with scaled pivoting against exact factors and
// determinants, random systems and the 1/(i + j + 1) matrices with their
// integer inverses, pivot sweeps, condensation, general inverses in either
// storage order, tridiagonal systems and the packed symmetric product.
#include "vis/vis_LinSys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A small deterministic generator of values in [-1, 1).
struct LinSysRandom {
  uint64_t s = 0x9e3779b97f4a7c15ull;
  double Next()
  {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return double(s >> 11) / double(1ull << 52) - 1.0;
  }
};

// Column storage, 0-based: (r, c) at r + n c.
using LinSysMat = std::vector<double>;

double LinSysBinom(int n, int k)
{
  if (k < 0 || k > n) return 0;
  double b = 1;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// The matrix 1/(i + j + 1) of order n and its exact (integer) inverse.
void LinSysHilbert(int n, LinSysMat& h, LinSysMat& inv)
{
  h.assign(n * n, 0), inv.assign(n * n, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      h[i + n * j] = 1.0 / (i + j + 1);
      const double c = LinSysBinom(i + j, i);
      inv[i + n * j] = ((i + j) % 2 ? -1 : 1) * (i + j + 1) * LinSysBinom(n + i, n - j - 1) *
                       LinSysBinom(n + j, n - i - 1) * c * c;
    }
}

double LinSysNormInf(const LinSysMat& a, int n)
{
  double g = 0;
  for (int i = 0; i < n; ++i) {
    double s = 0;
    for (int j = 0; j < n; ++j) s += std::fabs(a[i + n * j]);
    g = std::fmax(g, s);
  }
  return g;
}

TEST(vis_LinSys, LUFactorsAndSolves)
{
  // rows (0, 1), (0, 1): the all-zero first column ties, the last row wins
  // and its zero pivot is refused
  {
    double a[4] = {0, 0, 1, 1}, vv[2], d = 0;
    int indx[2] = {0, 0}, ierr = 0;
    vis_LUDecompdv(a, 2, indx, &d, vv, &ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(indx[0], 2);
    EXPECT_EQ(d, -1);
  }
  // a row of zeros: refused before anything changes
  {
    double a[4] = {1, 0, 2, 0}, vv[2];
    const double keep[4] = {1, 0, 2, 0};
    double d = 0;
    int indx[2], ierr = 0;
    vis_LUDecompdv(a, 2, indx, &d, vv, &ierr);
    EXPECT_EQ(ierr, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a[k], keep[k]);
  }
  // A = P L U from integer factors: d times the pivots' product is det A
  {
    const int n = 4;
    const double L[4][4] = {{1, 0, 0, 0}, {2, 1, 0, 0}, {-1, 3, 1, 0}, {4, -2, 5, 1}};
    const double U[4][4] = {{2, 1, -1, 3}, {0, -3, 2, 1}, {0, 0, 5, -2}, {0, 0, 0, 7}};
    const int perm[4] = {2, 0, 3, 1};  // row r of A is row perm[r] of L U; an odd permutation
    LinSysMat a(n * n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += L[perm[r]][k] * U[k][c];
        a[r + n * c] = s;
      }
    const double det = -(2.0 * -3 * 5 * 7);
    double d = 0, vv[n];
    int indx[n], ierr = -1;
    vis_LUDecompdv(a.data(), n, indx, &d, vv, &ierr);
    ASSERT_EQ(ierr, 0);
    double p = d;
    for (int k = 0; k < n; ++k) p *= a[k + n * k];
    EXPECT_NEAR(p, det, 1e-12 * std::fabs(det));
  }
  // random well-conditioned systems
  LinSysRandom rnd;
  for (int n : {2, 3, 5, 8, 17, 33, 64}) {
    LinSysMat a(n * n), f;
    std::vector<double> x(n), b(n, 0.0), vv(n);
    for (double& v : a) v = rnd.Next();
    for (int i = 0; i < n; ++i) a[i + n * i] += 2.0, x[i] = rnd.Next();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += a[i + n * j] * x[j];
    f = a;
    std::vector<int> indx(n);
    double d = 0;
    int ierr = -1;
    vis_LUDecompdv(f.data(), n, indx.data(), &d, vv.data(), &ierr);
    ASSERT_EQ(ierr, 0) << n;
    std::vector<double> y = b;
    vis_LUSolvedv(f.data(), n, indx.data(), y.data());
    double res = 0, xn = 0;
    for (int i = 0; i < n; ++i) {
      double s = -b[i];
      for (int j = 0; j < n; ++j) s += a[i + n * j] * y[j];
      res = std::fmax(res, std::fabs(s));
      xn = std::fmax(xn, std::fabs(y[i]));
    }
    EXPECT_LE(res, 1e-13 * LinSysNormInf(a, n) * xn) << n;
  }
  // a right-hand side with leading zeros after the exchanges
  {
    double a[9] = {1, 4, 7, 2, 5, 8, 3, 6, 10}, vv[3], d;
    int indx[3], ierr;
    vis_LUDecompdv(a, 3, indx, &d, vv, &ierr);
    ASSERT_EQ(ierr, 0);
    double b[3] = {0, 0, 1};  // the third unit vector: column 2 of the inverse
    vis_LUSolvedv(a, 3, indx, b);
    EXPECT_NEAR(b[0], 1, 1e-14);
    EXPECT_NEAR(b[1], -2, 1e-14);
    EXPECT_NEAR(b[2], 1, 1e-14);
  }
  // a zero divisor gives an infinity, no crash
  {
    const double a[1] = {0};
    const int indx[1] = {1};
    double b[1] = {1};
    vis_LUSolvedv(a, 1, indx, b);
    EXPECT_TRUE(std::isinf(b[0]));
  }
}

TEST(vis_LinSys, IllConditionedMatricesWithIntegerInverses)
{
  for (int n = 4; n <= 8; ++n) {
    LinSysMat h, inv;
    LinSysHilbert(n, h, inv);
    const double cond = LinSysNormInf(h, n) * LinSysNormInf(inv, n);
    double invmax = 0;
    for (double v : inv) invmax = std::fmax(invmax, std::fabs(v));
    // solve for x = 1
    LinSysMat f = h;
    std::vector<double> b(n, 0.0), vv(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += h[i + n * j];
    std::vector<int> indx(n);
    double d;
    int ierr = -1;
    vis_LUDecompdv(f.data(), n, indx.data(), &d, vv.data(), &ierr);
    ASSERT_EQ(ierr, 0) << n;
    vis_LUSolvedv(f.data(), n, indx.data(), b.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], 1, cond * 1e-15) << n << " " << i;
    // invert
    LinSysMat g = h;
    int status = -1;
    vis_MatInversedv(g.data(), n, &status);
    ASSERT_EQ(status, 0);
    for (int k = 0; k < n * n; ++k) EXPECT_NEAR(g[k], inv[k], cond * 1e-15 * invmax) << n;
  }
}

TEST(vis_LinSys, PivotSweepsAndCondensation)
{
  const struct {
    double m[9];
    int flag;
    double inv[9];
  } cases[] = {
      // the second pivot is -3: not positive definite, inverse formed
      {{1, 2, 3, 4, 5, 6, 7, 8, 10}, -1, {-2.0 / 3, -4.0 / 3, 1, -2.0 / 3, 11.0 / 3, -2, 1, -2, 1}},
      // -1 at the first pivot, then 1 at the small second one: the last wins
      {{-1, 0, 0, 0, 1e-11, 0, 0, 0, 2}, 1, {-1, 0, 0, 0, 1e11, 0, 0, 0, 0.5}},
      // a zero pivot stops the sweep after the first pivot
      {{1, 0, 0, 0, 0, 0, 0, 0, 1}, 2, {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {{4, 1, 0, 1, 3, 1, 0, 1, 2}, 0, {}},
  };
  for (const auto& c : cases) {
    double m[9];
    for (int k = 0; k < 9; ++k) m[k] = c.m[k];
    int flag = -7;
    vis_MatInvSweepdv(m, 3, &flag);
    EXPECT_EQ(flag, c.flag) << c.m[0];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (c.flag == 0) {
          double s = 0;  // the inverse times the matrix
          for (int k = 0; k < 3; ++k) s += m[3 * i + k] * c.m[3 * k + j];
          EXPECT_NEAR(s, i == j ? 1 : 0, 1e-14);
        } else {
          EXPECT_NEAR(m[3 * i + j], c.inv[3 * i + j], 1e-14 * std::fabs(c.inv[3 * i + j]) + 1e-15);
        }
      }
  }
  // condensation by hand, and a zero pivot that only clears its row and column
  double m[9] = {4, 1, 2, 1, 3, 0, 2, 0, 5};
  vis_MatCondensedv(m, 0, 3);
  const double want[9] = {1, 0, 0, 0, 2.75, -0.5, 0, -0.5, 4};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(m[k], want[k]) << k;
  double z[9] = {4, 1, 2, 1, 0, 7, 2, 7, 5};
  vis_MatCondensedv(z, 1, 3);
  const double wz[9] = {4, 0, 2, 0, 1, 0, 2, 0, 5};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(z[k], wz[k]) << k;
}

TEST(vis_LinSys, GeneralInverse)
{
  // singular, and above the largest order (untouched)
  {
    double a[9] = {1, 2, 1, 2, 4, 1, 3, 6, 1};  // rows (1, 2, 3), (2, 4, 6), (1, 1, 1)
    int status = -1;
    vis_MatInversedv(a, 3, &status);
    EXPECT_EQ(status, 1);
    LinSysMat big(257 * 257, 3.0);
    vis_MatInversedv(big.data(), 257, &status);
    EXPECT_EQ(status, 3);
    for (double v : big) ASSERT_EQ(v, 3.0);
  }
  // the smallest orders: one entry is inverted alone, none has no inverse
  {
    double a[1] = {4};
    int status = -1;
    vis_MatInversedv(a, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(a[0], 0.25);
    a[0] = 0;
    vis_MatInversedv(a, 1, &status);
    EXPECT_EQ(status, 1);
    for (int n : {0, -2}) {
      a[0] = 5;
      status = -1;
      vis_MatInversedv(a, n, &status);
      EXPECT_EQ(status, 1);
      EXPECT_EQ(a[0], 5);
    }
  }
  // a caller storing rows gets the inverse in rows
  {
    double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    int status = -1;
    vis_MatInversedv(a, 3, &status);
    ASSERT_EQ(status, 0);
    const double want[9] = {-2.0 / 3, -4.0 / 3, 1, -2.0 / 3, 11.0 / 3, -2, 1, -2, 1};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], want[k], 1e-14) << k;
  }
  // random diagonally dominant matrices up to the largest order
  LinSysRandom rnd;
  for (int n : {2, 3, 4, 7, 16, 31, 64, 100, 256}) {
    LinSysMat a(n * n);
    for (double& v : a) v = rnd.Next();
    for (int i = 0; i < n; ++i) a[i + n * i] = n * (rnd.Next() > 0 ? 1.0 : -1.0);
    LinSysMat inv = a;
    int status = -1;
    vis_MatInversedv(inv.data(), n, &status);
    ASSERT_EQ(status, 0) << n;
    double err = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += a[i + n * k] * inv[k + n * j];
        err = std::fmax(err, std::fabs(s - (i == j ? 1 : 0)));
      }
    EXPECT_LE(err, 1e-10) << n;
  }
}

TEST(vis_LinSys, TridiagonalSystems)
{
  float one[1][4] = {{9, 4, 9, 6}};
  float x1[1] = {0};
  vis_TriDiagSolve(one, 1, x1);
  EXPECT_EQ(x1[0], 1.5f);
  // (-1, 2, -1) with right-hand side 2: x_k = k (n + 1 - k), k = 1 ... n
  const int n = 40;
  float rows[n][4];
  for (auto& r : rows) r[0] = -1, r[1] = 2, r[2] = -1, r[3] = 2;
  std::vector<float> x(n, 0.0f);
  vis_TriDiagSolve(rows, n, x.data());
  float xmax = 0;
  for (int i = 0; i < n; ++i) xmax = std::fmax(xmax, float((i + 1) * (n - i)));
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], float((i + 1) * (n - i)), 1e-5f * xmax) << i;
  // no rows: nothing written
  float none[1][4] = {{1, 2, 3, 4}};
  float xn[1] = {7};
  vis_TriDiagSolve(none, 0, xn);
  vis_TriDiagSolve(none, -1, xn);
  EXPECT_EQ(xn[0], 7);
  EXPECT_EQ(none[0][3], 4);
  // zero diagonals give non-finite values, no crash
  float zero[2][4] = {{0, 0, 1, 1}, {1, 0, 0, 1}};
  float xz[2];
  vis_TriDiagSolve(zero, 2, xz);
  EXPECT_FALSE(std::isfinite(xz[0]) && std::isfinite(xz[1]));
}

TEST(vis_LinSys, PackedSymmetricProduct)
{
  LinSysRandom rnd;
  for (int n : {1, 2, 7}) {
    std::vector<double> s(n * (n + 1) / 2), x(n), y(n, 99.0);
    for (double& v : s) v = rnd.Next();
    for (double& v : x) v = rnd.Next();
    vis_SymPackMulVecdv(s.data(), x.data(), n, y.data());
    for (int r = 0; r < n; ++r) {
      double want = 0, mag = 0;
      for (int c = 0; c < n; ++c) {
        const int lo = r < c ? r : c, hi = r < c ? c : r;
        want += s[hi * (hi + 1) / 2 + lo] * x[c];
        mag += std::fabs(s[hi * (hi + 1) / 2 + lo] * x[c]);
      }
      EXPECT_NEAR(y[r], want, 1e-15 * mag) << n << " " << r;
    }
  }
}

}  // namespace
