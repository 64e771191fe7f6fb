// The generalised symmetric eigenproblem: the small worked cases, invalid
// pairs and negative discriminants, and problems built from known
// eigenvalues; the strided plane transformation against pairs worked by hand.
#include "vis/vis_GenJacobi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct JacobiRun {
  std::vector<double> eig, x, work;
  std::vector<int> index;
  int nvalid = -1, err = -1;
};

// A and B are given column by column (r, c at r + n c); only r >= c is read.
JacobiRun JacobiSolve(int n, std::vector<double> a, std::vector<double> b)
{
  JacobiRun r;
  r.eig.assign(n, -7), r.x.assign(n * n, -7), r.work.assign(n, 0), r.index.assign(n, -7);
  vis_GenJacobiEigendv(n, a.data(), b.data(), r.eig.data(), r.x.data(), r.work.data(), &r.nvalid,
                       r.index.data(), &r.err);
  return r;
}

TEST(vis_GenJacobi, WorkedCases)
{
  const double h = 1 / std::sqrt(2.0);
  const struct {
    int n;
    std::vector<double> a, b, eig, x;
    std::vector<int> index;
    int nvalid, err;
  } cases[] = {
      {1, {6}, {2}, {3}, {h}, {1}, 1, 0},
      {1, {6}, {0}, {1e15}, {1}, {0}, 0, 2},
      {2, {2, 0, 0, 3}, {1, 0, 0, 1}, {2, 3}, {1, 0, 0, 1}, {1, 2}, 2, 0},
      {2, {2, 1, 1, 2}, {1, 0, 0, 1}, {3, 1}, {h, h, -h, h}, {1, 2}, 2, 0},
      // a zero diagonal of B: that pair is invalid, the other stands
      {2, {2, 0, 0, 3}, {1, 0, 0, 0}, {2, 1e15}, {1, 0, 0, 1}, {1, 0}, 1, 2},
  };
  for (const auto& c : cases) {
    const JacobiRun r = JacobiSolve(c.n, c.a, c.b);
    EXPECT_EQ(r.err, c.err) << c.a[0] << c.b[0];
    EXPECT_EQ(r.nvalid, c.nvalid);
    for (int k = 0; k < c.n; ++k) {
      EXPECT_NEAR(r.eig[k], c.eig[k], 1e-14 * std::fabs(c.eig[k])) << k;
      EXPECT_EQ(r.index[k], c.index[k]);
    }
    for (int k = 0; k < c.n * c.n; ++k) EXPECT_NEAR(r.x[k], c.x[k], 1e-15) << k;
  }
  // B = diag(1, -1) against the swap matrix: a negative discriminant
  const JacobiRun neg = JacobiSolve(2, {0, 1, 1, 0}, {1, 0, 0, -1});
  EXPECT_EQ(neg.err, 1);
  EXPECT_EQ(neg.nvalid, -1);
  EXPECT_EQ(neg.index[0], -7);
  // no order: nothing written but err
  double none = 5;
  int nvalid = -1, index = -1, err = -1;
  vis_GenJacobiEigendv(0, &none, &none, &none, &none, &none, &nvalid, &index, &err);
  vis_GenJacobiEigendv(-1, &none, &none, &none, &none, &none, &nvalid, &index, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(none, 5);
  EXPECT_EQ(nvalid, -1);
}

// A = L S L^T, B = L L^T with S = Q^T diag(l) Q: the eigenvalues are l.
TEST(vis_GenJacobi, ConstructedProblems)
{
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return double(seed >> 11) / double(1ull << 52) - 1.0;
  };
  for (int n = 2; n <= 12; ++n) {
    std::vector<double> lam(n), q(n * n, 0.0), L(n * n, 0.0), s(n * n, 0.0);
    for (int i = 0; i < n; ++i) lam[i] = (i % 2 ? -1 : 1) * (1.0 + i + 0.5 * next());
    // Q from plane rotations with random angles (row-major here)
    for (int i = 0; i < n; ++i) q[n * i + i] = 1;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const double t = 3 * next(), c = std::cos(t), sn = std::sin(t);
        for (int k = 0; k < n; ++k) {
          const double a = q[n * i + k], b = q[n * j + k];
          q[n * i + k] = c * a - sn * b, q[n * j + k] = sn * a + c * b;
        }
      }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) s[n * i + j] += q[n * k + i] * lam[k] * q[n * k + j];
    for (int i = 0; i < n; ++i) {
      L[n * i + i] = 1.5 + 0.5 * next();
      for (int j = 0; j < i; ++j) L[n * i + j] = 0.3 * next();
    }
    std::vector<double> A(n * n, 0.0), B(n * n, 0.0), ls(n * n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) ls[n * i + j] += L[n * i + k] * s[n * k + j];
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          A[i + n * j] += ls[n * i + k] * L[n * j + k];
          B[i + n * j] += L[n * i + k] * L[n * j + k];
        }
    // only the lower triangles are read: spoil the upper ones
    std::vector<double> a = A, b = B;
    for (int c = 1; c < n; ++c)
      for (int r = 0; r < c; ++r) a[r + n * c] = b[r + n * c] = 1e30;
    const JacobiRun run = JacobiSolve(n, a, b);
    ASSERT_EQ(run.err, 0) << n;
    ASSERT_EQ(run.nvalid, n);
    double lmax = 0, amax = 0;
    for (double l : lam) lmax = std::fmax(lmax, std::fabs(l));
    for (double v : A) amax = std::fmax(amax, std::fabs(v));
    std::vector<double> got = run.eig, want = lam;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 1e-10 * lmax) << n << " " << i;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(run.index[k], k + 1);
      const double* x = run.x.data() + n * k;
      double xbx = 0, res = 0;
      for (int i = 0; i < n; ++i) {
        double ax = 0, bx = 0;
        for (int j = 0; j < n; ++j) ax += A[i + n * j] * x[j], bx += B[i + n * j] * x[j];
        xbx += x[i] * bx;
        res = std::fmax(res, std::fabs(ax - run.eig[k] * bx));
      }
      EXPECT_NEAR(xbx, 1, 1e-10) << n << " " << k;
      EXPECT_LE(res, 1e-10 * amax) << n << " " << k;
    }
  }
}

TEST(vis_GenJacobi, StridedPlaneTransform)
{
  const double T[4] = {1, 2, 3, 4};
  const struct {
    int m, incx, incy;
    double x[5], y[5];
  } cases[] = {
      // pairs (x0, y4), (x1, y2), (x2, y0)
      {3, 1, -2, {101, 62, 23, 4, 5}, {49, 20, 126, 40, 203}},
      // pairs (x1, y0), (x0, y2)
      {2, -1, 2, {61, 22, 3, 4, 5}, {46, 20, 123, 40, 50}},
      // pairs (x0, y0), (x2, y1)
      {2, 2, 1, {21, 2, 43, 4, 5}, {43, 89, 30, 40, 50}},
      {0, 1, 1, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}},
  };
  for (const auto& c : cases) {
    double x[5] = {1, 2, 3, 4, 5}, y[5] = {10, 20, 30, 40, 50};
    vis_PlaneTransformdv(c.m, T, x, c.incx, y, c.incy);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(x[k], c.x[k]) << c.incx << " " << c.incy << " " << k;
      EXPECT_EQ(y[k], c.y[k]) << c.incx << " " << c.incy << " " << k;
    }
  }
}

}  // namespace
