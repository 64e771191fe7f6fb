// Dense linear systems: Crout LU, pivot sweeps, inverses, condensation,
// tridiagonal systems and the packed symmetric product.
#include "vis/vis_LinSys.h"

#include "vsy/vsy_MemUtil.h"

#include <cmath>

namespace {

// Sizes the stack arrays of vis_MatInversedv, which therefore tests n before using them.
constexpr int kLinSysMaxInverse = 256;

}  // namespace

extern "C" {

// Works column by column: the upper part first, then the candidates for the pivot, then exchange
// and division. The factors, indx and the exchanged rows are what vis_LUSolvedv expects.
void vis_LUDecompdv(double* a, int n, int* indx, double* d, double* vv, int* ierr)
{
  // 1-based column storage
  auto A = [a, n](int i, int j) -> double& { return a[(i - 1) + n * (j - 1)]; };
  *d = 1.0;
  *ierr = 0;
  // All row scales are found before any element changes, so a row of zeros is detected with a
  // still intact.
  for (int i = 1; i <= n; ++i) {
    double g = 0.0;
    for (int j = 1; j <= n; ++j) g = std::fmax(g, std::fabs(A(i, j)));
    if (g == 0.0) {
      *ierr = 1;
      return;
    }
    vv[i - 1] = 1.0 / g;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double s = A(i, j);
      for (int k = 1; k < i; ++k) s -= A(i, k) * A(k, j);
      A(i, j) = s;
    }
    double best = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double s = A(i, j);
      for (int k = 1; k < j; ++k) s -= A(i, k) * A(k, j);
      A(i, j) = s;
      const double t = vv[i - 1] * std::fabs(s);
      if (t >= best) best = t, imax = i;
    }
    if (imax != j) {
      for (int k = 1; k <= n; ++k) {
        const double t = A(imax, k);
        A(imax, k) = A(j, k);
        A(j, k) = t;
      }
      *d = -*d;
      // Row j is finished and needs no scale any more; only the row moved down to imax must keep
      // its own.
      vv[imax - 1] = vv[j - 1];
    }
    indx[j - 1] = imax;
    // The limit is absolute, not relative to the row scales: a 1 x 1 matrix holding 1e-13 is
    // refused.
    if (std::fabs(A(j, j)) <= 1e-12) {
      *ierr = 1;
      return;
    }
    if (j < n) {
      const double r = 1.0 / A(j, j);
      for (int i = j + 1; i <= n; ++i) A(i, j) *= r;
    }
  }
}

void vis_LUSolvedv(const double* a, int n, const int* indx, double* b)
{
  auto A = [a, n](int i, int j) { return a[(i - 1) + n * (j - 1)]; };
  // First row with a nonzero right-hand side, 0 until found. Earlier terms would only subtract
  // zeros: for b = (0, 0, 5) without exchanges, no inner loop runs in the forward pass.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int p = indx[i - 1];
    double s = b[p - 1];
    b[p - 1] = b[i - 1];
    if (ii != 0) {
      for (int k = ii; k < i; ++k) s -= A(i, k) * b[k - 1];
    } else if (s != 0.0) {
      ii = i;
    }
    b[i - 1] = s;
  }
  for (int i = n; i >= 1; --i) {
    double s = b[i - 1];
    for (int k = i + 1; k <= n; ++k) s -= A(i, k) * b[k - 1];
    b[i - 1] = s / A(i, i);
  }
}

// Each sweep replaces one variable, and after n sweeps m holds the inverse: rows (2, 1), (1, 1)
// become (0.5, 0.5), (-0.5, 0.5), then (1, -1), (-1, 2).
void vis_MatInvSweepdv(double* m, int n, int* flag)
{
  auto M = [m, n](int r, int c) -> double& { return m[n * r + c]; };
  *flag = 0;
  double g = 0.0;
  for (int i = 0; i < n; ++i) g = std::fmax(g, std::fabs(M(i, i)));
  const double t = 1e-10 * g;
  for (int p = 0; p < n; ++p) {
    const double c = M(p, p);
    if (c >= -t && c <= t) {
      *flag = 1;
      if (c == 0.0) {
        *flag = 2;
        return;
      }
    }
    if (c < 0.0) *flag = -1;
    // Column p is scaled first because the updates below use the scaled values. Row p is divided
    // only after its old value has served the other rows, and the pivot itself comes last.
    for (int r = 0; r < n; ++r) M(r, p) = -M(r, p) / c;
    for (int k = 0; k < n; ++k) {
      if (k == p) continue;
      for (int r = 0; r < n; ++r)
        if (r != p) M(r, k) += M(p, k) * M(r, p);
      M(p, k) = M(p, k) / c;
    }
    M(p, p) = 1.0 / c;
  }
}

void vis_MatCondensedv(double* m, int p, int n)
{
  auto M = [m, n](int r, int c) -> double& { return m[n * r + c]; };
  const double c = M(p, p);
  // A zero factor turns the elimination into a no-op, while the clearing below still takes place.
  const double f = c == 0.0 ? 0.0 : 1.0 / c;
  // Row and column p are left alone until the end, so each update reads their original values.
  // With rows (4, 2), (2, 3) and p = 0, the 3 becomes 3 - 2 * 2 / 4 = 2.
  for (int r = 0; r < n; ++r) {
    if (r == p) continue;
    for (int k = 0; k < n; ++k)
      if (k != p) M(r, k) -= f * M(r, p) * M(p, k);
  }
  for (int k = 0; k < n; ++k) M(p, k) = M(k, p) = 0.0;
  M(p, p) = 1.0;
}

void vis_MatInversedv(double* a, int n, int* status)
{
  if (n > kLinSysMaxInverse) {
    *status = 3;
    return;
  }
  // An empty matrix has no inverse; the factorisation below needs a row.
  if (n < 1) {
    *status = 1;
    return;
  }
  *status = 0;
  auto A = [a, n](int r, int c) -> double& { return a[r + n * c]; };
  int piv[kLinSysMaxInverse];
  double t[kLinSysMaxInverse];
  for (int i = 0; i + 1 < n; ++i) {
    int best = i;
    double big = std::fabs(A(i, i));
    for (int r = i + 1; r < n; ++r)
      if (std::fabs(A(r, i)) > big) big = std::fabs(A(r, i)), best = r;
    // 0 can stand for no exchange because a row exchanged at step i always lies below i and so is
    // at least 1.
    piv[i] = best == i ? 0 : best;
    if (best != i)
      for (int k = 0; k < n; ++k) {
        const double x = A(i, k);
        A(i, k) = A(best, k);
        A(best, k) = x;
      }
    if (A(i, i) == 0.0) {
      *status = 1;
      return;
    }
    for (int r = i + 1; r < n; ++r) A(r, i) /= A(i, i);
    if (i > 0)
      for (int k = i + 1; k < n; ++k)
        for (int q = 0; q < i; ++q) A(i, k) -= A(i, q) * A(q, k);
    // Brings column i + 1 up to date for the next pivot search. It needs row i finished by the
    // loop above.
    for (int r = i + 1; r < n; ++r)
      for (int q = 0; q <= i; ++q) A(r, i + 1) -= A(r, q) * A(q, i + 1);
  }
  // The loop stops before the last column, so its pivot is tested here.
  if (A(n - 1, n - 1) == 0.0) {
    *status = 1;
    return;
  }
  // the upper factor
  for (int p = n - 1; p >= 0; --p) {
    A(p, p) = 1.0 / A(p, p);
    for (int q = p - 1; q >= 0; --q) {
      double s = 0.0;
      for (int r = q + 1; r <= p; ++r) s += A(q, r) * A(r, p);
      A(q, p) = -s / A(q, q);
    }
  }
  // the unit lower factor
  for (int p = 0; p + 1 < n; ++p)
    for (int q = p + 1; q < n; ++q) {
      double s = A(q, p);
      for (int r = p + 1; r < q; ++r) s += A(q, r) * A(r, p);
      A(q, p) = -s;
    }
  // U^-1 L^-1, row by row
  for (int q = 0; q < n; ++q) {
    for (int p = 0; p < n; ++p) {
      double s = 0.0;
      // The inverse of U is zero left of its diagonal and that of L above it, so the sum starts at
      // the larger index. The unit diagonal of L is not stored.
      for (int b = q > p ? q : p; b < n; ++b) s += A(q, b) * (b == p ? 1.0 : A(b, p));
      // Row q is still being read, so results wait in t.
      t[p] = s;
    }
    for (int p = 0; p < n; ++p) A(q, p) = t[p];
  }
  // Row exchanges of the matrix become column exchanges of the inverse, undone in reverse order.
  for (int k = n - 2; k >= 0; --k) {
    if (piv[k] == 0) continue;
    for (int r = 0; r < n; ++r) {
      const double x = A(r, k);
      A(r, k) = A(r, piv[k]);
      A(r, piv[k]) = x;
    }
  }
}

void vis_TriDiagSolve(float (*rows)[4], int n, float* x)
{
  if (n <= 0) return;
  for (int i = 1; i < n; ++i) {
    // rows[0][0] and the last row's super-diagonal are never read. Pivots are divided by untested.
    const float m = rows[i][0] / rows[i - 1][1];
    rows[i][0] = m;
    rows[i][1] -= m * rows[i - 1][2];
    rows[i][3] -= m * rows[i - 1][3];
  }
  rows[n - 1][3] = rows[n - 1][3] / rows[n - 1][1];
  x[n - 1] = rows[n - 1][3];
  for (int i = n - 2; i >= 0; --i) {
    rows[i][3] = (rows[i][3] - rows[i][2] * x[i + 1]) / rows[i][1];
    x[i] = rows[i][3];
  }
}

void vis_SymPackMulVecdv(const double* s, const double* x, int n, double* y)
{
  vsy_ZeroDoubles(y, n);
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k <= j; ++k, ++e) {
      // Each stored element serves both triangles, the diagonal only once. y accumulates while x
      // is read, so they must not overlap.
      y[j] += s[e] * x[k];
      if (k != j) y[k] += s[e] * x[j];
    }
}

}  // extern "C"
