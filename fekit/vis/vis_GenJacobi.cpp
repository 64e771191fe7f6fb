// Generalised symmetric eigenproblem by Jacobi sweeps.
#include "vis/vis_GenJacobi.h"

#include <cmath>
#include <initializer_list>

namespace {

// Magnitudes up to 1e-37 become exactly zero, so the later comparisons with 0.0 see a true zero.
double jacobi_Flush(double v)
{
  return v > 1e-37 || v < -1e-37 ? v : 0.0;
}

}  // namespace

extern "C" {

void vis_PlaneTransformdv(int m, const double T[4], double* x, int incx, double* y, int incy)
{
  if (m <= 0) return;
  // A negative increment starts at the far end: m = 3 and incx = -2 visit elements 4, 2, 0.
  long ix = incx < 0 ? long(m - 1) * -incx : 0;
  long iy = incy < 0 ? long(m - 1) * -incy : 0;
  for (int i = 0; i < m; ++i, ix += incx, iy += incy) {
    // Both old values are read before either is written, since each result needs both.
    const double a = x[ix], b = y[iy];
    x[ix] = T[0] * a + T[1] * b;
    y[iy] = T[2] * a + T[3] * b;
  }
}

void vis_GenJacobiEigendv(int n, double* A, double* B, double* eig, double* X, double* work,
                          int* nvalid, int* index, int* err)
{
  *err = 0;
  if (n <= 0) return;
  auto at = [n](double* M, int r, int c) -> double& { return M[r + n * c]; };
  double fA = 1.0, fB = 1.0;
  if (n == 1) {
    X[0] = 1.0;
  } else {
    // The sweeps work on the upper triangle, so the input is mirrored there first.
    for (int c = 0; c < n; ++c)
      for (int r = 0; r < c; ++r) {
        at(A, r, c) = at(A, c, r);
        at(B, r, c) = at(B, c, r);
      }
    for (int k = 0; k < n * n; ++k) X[k] = 0.0;
    for (int k = 0; k < n; ++k) at(X, k, k) = 1.0;
    double sA = 0.0, sB = 0.0;
    // Scaling brings the mean absolute diagonal to 1, so the fixed tolerances below act
    // relatively. Diagonal 2, 6 gives sA = 8 and fA = 0.25, hence 0.5, 1.5; an all-zero diagonal
    // keeps factor 1.
    for (int i = 0; i < n; ++i) sA += std::fabs(at(A, i, i)), sB += std::fabs(at(B, i, i));
    if (sA == 0.0) sA = n;
    if (sB == 0.0) sB = n;
    fA = n / sA, fB = n / sB;
    for (int k = 0; k < n * n; ++k) A[k] *= fA, B[k] *= fB;
    // During a sweep eig and work collect the diagonal changes, which are added to the matrices
    // only at its end.
    double* dA = eig;
    double* dB = work;
    for (int sweep = 1;; ++sweep) {
      if (sweep > 50) {
        *err = 1;
        return;
      }
      for (int i = 0; i < n; ++i) dA[i] = dB[i] = 0.0;
      double m = 0.0;
      for (int j = 1; j < n; ++j)
        for (int k = 0; k < j; ++k)
          m = std::fmax(m, std::fabs(at(A, k, j)) + std::fabs(at(B, k, j)));
      if (m <= 1e-15) break;
      // The first five sweeps pass over pairs that are small against the largest one: m = 1 and n
      // = 4 give 0.000625.
      const double skip = 0.01 * m / (double(n) * n);
      for (int j = 1; j < n; ++j)
        for (int k = 0; k < j; ++k) {
          if (sweep <= 5 && std::fabs(at(A, k, j)) + std::fabs(at(B, k, j)) <= skip) continue;
          const double akk = at(A, k, k) + dA[k], ajj = at(A, j, j) + dA[j];
          const double bkk = at(B, k, k) + dB[k], bjj = at(B, j, j) + dB[j];
          const double akj = at(A, k, j), bkj = at(B, k, j);
          // With al and ga doubled below, D solves D^2 - 2 be D + al ga = 0, which makes the
          // transformed (k, j) entries of both matrices vanish.
          double al = akk * bkj - bkk * akj, be = akk * bjj - bkk * ajj, ga = akj * bjj - bkj * ajj;
          at(A, k, j) = 0.0;
          at(B, k, j) = 0.0;
          double disc = 0.0;
          bool found = false;
          // Proportional blocks such as A = 2B make all three coefficients zero; the pair is then
          // rotated for A alone, and failing that for B alone.
          for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt == 1) al = -akj, be = akk - ajj, ga = akj;
            if (attempt == 2) al = -bkj, be = bkk - bjj, ga = bkj;
            al = jacobi_Flush(2.0 * al), be = jacobi_Flush(be), ga = jacobi_Flush(2.0 * ga);
            disc = be * be - al * ga;
            if (disc > -1e-15 && disc < 0.0) disc = 0.0;
            if (disc < 0.0) {
              *err = 1;
              return;
            }
            if (disc != 0.0) {
              found = true;
              break;
            }
          }
          // no attempt gives a transformation: the pair stays annihilated
          if (!found) continue;
          const double w = std::sqrt(disc);
          // Adding w with the sign of be avoids cancellation and keeps D nonzero, so G and H stay
          // finite.
          const double D = be >= 0.0 ? be + w : be - w;
          const double G = 1.0 / (D * D + al * al), H = 1.0 / (D * D + ga * ga);
          // For scaled A = (1, 0.5; 0.5, 1) and B = I: al = -1, ga = 1, D = 1, G = H = 0.5, so the
          // diagonal changes by +0.5 and -0.5.
          dA[k] += -al * (2.0 * D * akj + al * (akk - ajj)) * G;
          dA[j] += -ga * (2.0 * D * akj - ga * (akk - ajj)) * H;
          dB[k] += -al * (2.0 * D * bkj + al * (bkk - bjj)) * G;
          dB[j] += -ga * (2.0 * D * bkj - ga * (bkk - bjj)) * H;
          const double sg = std::sqrt(G), sh = std::sqrt(H);
          const double T[4] = {D * sg, jacobi_Flush(-al * sg), jacobi_Flush(-ga * sh), D * sh};
          if (T[1] == 0.0 && T[2] == 0.0) continue;
          for (double* M : {A, B}) {
            // Only upper-triangle entries are touched: above row k, then row k against column j
            // between the two, then right of column j.
            if (k > 0) vis_PlaneTransformdv(k, T, &at(M, 0, k), 1, &at(M, 0, j), 1);
            if (j - k > 1)
              vis_PlaneTransformdv(j - k - 1, T, &at(M, k, k + 1), n, &at(M, k + 1, j), 1);
            if (j < n - 1)
              vis_PlaneTransformdv(n - j - 1, T, &at(M, k, j + 1), n, &at(M, j, j + 1), n);
          }
          vis_PlaneTransformdv(n, T, X + n * k, 1, X + n * j, 1);
        }
      for (int i = 0; i < n; ++i) at(A, i, i) += dA[i], at(B, i, i) += dB[i];
    }
  }
  *nvalid = 0;
  for (int k = 0; k < n; ++k) {
    // The scaling is undone before the quotient and the normalisation, so both refer to the
    // caller's matrices.
    at(A, k, k) *= 1.0 / fA;
    at(B, k, k) *= 1.0 / fB;
    const double b = at(B, k, k);
    if (b != 0.0) {
      eig[k] = at(A, k, k) / b;
      // The absolute value keeps the root real when b is negative.
      const double s = 1.0 / std::sqrt(std::fabs(b));
      for (int i = 0; i < n; ++i) X[n * k + i] *= s;
      ++*nvalid;
      index[k] = k + 1;
    } else {
      index[k] = 0;
      eig[k] = 1e15;
      *err = 2;
    }
  }
}

}  // extern "C"
