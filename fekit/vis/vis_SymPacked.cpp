/*
 * Factorises symmetric matrices held as one packed triangle, solves with the factors, and
 * accumulates triple products in packed form. The factorisation overwrites the matrix with pivots
 * and multipliers that the solve reads, so it has to run first and succeed. Both lean on the dot
 * product, which works because each packed column is contiguous.
 */
#include "vis/vis_SymPacked.h"

#include <cmath>
#include <cstddef>

namespace {

// Position of entry (r, c), r <= c, in the packed upper triangle by columns.
inline int At(int r, int c)
{
  return c * (c + 1) / 2 + r;
}

constexpr double kTiny = 1e-37;

constexpr int kTripleMax = 18;

}  // namespace

extern "C" {

double vis_DotProductdv(const double* x, const double* y, int n)
{
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

void vis_SymPackedFactordv(double* a, int n, int* err)
{
  *err = 0;
  for (int c = 0; c < n; ++c) {
    double* col = a + At(0, c);
    const double before = col[c];
    for (int l = 1; l < c; ++l) col[l] -= vis_DotProductdv(a + At(0, l), col, l);
    for (int r = 0; r < c; ++r) {
      const double d = a[At(r, r)];
      if (!(std::fabs(d) > kTiny)) {
        *err = 1;
        return;
      }
      const double t = col[r];
      // Until here col[r] held pivot times multiplier. For {4, 2, 5} the multiplier becomes 0.5
      // and the second pivot 5 - 2 * 0.5 = 4.
      col[r] = t / d;
      col[c] -= t * col[r];
    }
    if (std::fabs(col[c]) < 1e-12 * std::fabs(before)) {
      *err = 1;
      return;
    }
  }
}

void vis_SymPackedSolvedv(const double* a, double* v, int n)
{
  for (int c = 1; c < n; ++c) v[c] -= vis_DotProductdv(a + At(0, c), v, c);
  for (int c = 0; c < n; ++c) {
    const double d = a[At(c, c)];
    if (std::fabs(d) > kTiny) v[c] /= d;
  }
  for (int c = n - 1; c >= 1; --c)
    for (int r = 0; r < c; ++r) v[r] -= a[At(r, c)] * v[c];
}

void vis_TripleProductPackdv(double* P, const double* Q, const double* A, int n, int m, double b)
{
  if (n <= 0 || n > kTripleMax || m <= 0) return;
  double S[kTripleMax * kTripleMax], w[kTripleMax];
  for (int i = 0; i < n * n; ++i) S[i] = b * A[i];
  int j = 0;
  for (int k = 0; k < m; ++k) {
    const double* qk = Q + size_t(k) * size_t(n);
    for (int r = 0; r < n; ++r) {
      double s = 0.0;
      for (int c = 0; c < n; ++c) s += S[n * r + c] * qk[c];
      w[r] = s;
    }
    // j runs on across rows, matching the packed order, and w = b A q_k serves the whole row.
    for (int i = 0; i <= k; ++i, ++j) {
      const double* qi = Q + size_t(i) * size_t(n);
      for (int c = 0; c < n; ++c) P[j] += qi[c] * w[c];
    }
  }
}

}  // extern "C"
