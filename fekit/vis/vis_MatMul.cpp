// Products of small square matrices in the transposition variants the kit
// uses, and the kit's in-place transposes and 4x4 inverse.
#include "vis/vis_MatMul.h"

#include <cmath>
#include <cstring>

namespace {

// C = X Y for N x N operands, where X(i, k) and Y(k, j) are read through the
// accessors so that a transposed operand is read in place. The 2x2 and 3x3
// sums start at the first product; the larger ones start each sum at 0 (which
// turns a -0 result into +0).
template <int N, bool kFromZero, typename T, typename X, typename Y>
void matMul_Product(X x, Y y, T* c)
{
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      T s = kFromZero ? T(0) + x(i, 0) * y(0, j) : x(i, 0) * y(0, j);
      for (int k = 1; k < N; ++k) s += x(i, k) * y(k, j);
      c[N * i + j] = s;
    }
}

// w = X v, each element summed from 0 with k increasing.
template <int N, typename T, typename X>
void matMul_Vec(X x, const T* v, T* w)
{
  for (int i = 0; i < N; ++i) {
    T s = T(0);
    for (int k = 0; k < N; ++k) s += x(i, k) * v[k];
    w[i] = s;
  }
}

template <int N, typename T>
auto matMul_Plain(const T* m)
{
  return [m](int i, int j) { return m[N * i + j]; };
}

template <int N, typename T>
auto matMul_Trans(const T* m)
{
  return [m](int i, int j) { return m[N * j + i]; };
}

// Exchanges m(i, j) and m(j, i) below the diagonal, row by row.
template <int N, typename T>
void matMul_Transpose(T* m)
{
  for (int i = 1; i < N; ++i)
    for (int j = 0; j < i; ++j) {
      const T t = m[N * i + j];
      m[N * i + j] = m[N * j + i];
      m[N * j + i] = t;
    }
}

}  // namespace

extern "C" {

void vis_Mat3MulBA(const float* a, const float* b, float* c)
{
  matMul_Product<3, false>(matMul_Plain<3>(b), matMul_Plain<3>(a), c);
}

void vis_Mat3MulBAt(const float* a, const float* b, float* c)
{
  matMul_Product<3, false>(matMul_Plain<3>(b), matMul_Trans<3>(a), c);
}

void vis_Mat3MulBtA(const float* a, const float* b, float* c)
{
  matMul_Product<3, false>(matMul_Trans<3>(b), matMul_Plain<3>(a), c);
}

void vis_Mat3MulABdv(const double* a, const double* b, double* c)
{
  matMul_Product<3, false>(matMul_Plain<3>(a), matMul_Plain<3>(b), c);
}

void vis_Mat3MulAtBdv(const double* a, const double* b, double* c)
{
  matMul_Product<3, false>(matMul_Trans<3>(a), matMul_Plain<3>(b), c);
}

void vis_Mat3MulABtdv(const double* a, const double* b, double* c)
{
  matMul_Product<3, false>(matMul_Plain<3>(a), matMul_Trans<3>(b), c);
}

void vis_Mat3MulAtBtdv(const double* a, const double* b, double* c)
{
  matMul_Product<3, false>(matMul_Trans<3>(a), matMul_Trans<3>(b), c);
}

void vis_Mat2MulABdv(const double* a, const double* b, double* c)
{
  matMul_Product<2, false>(matMul_Plain<2>(a), matMul_Plain<2>(b), c);
}

void vis_Mat2MulAtBdv(const double* a, const double* b, double* c)
{
  matMul_Product<2, false>(matMul_Trans<2>(a), matMul_Plain<2>(b), c);
}

void vis_Mat2MulABtdv(const double* a, const double* b, double* c)
{
  matMul_Product<2, false>(matMul_Plain<2>(a), matMul_Trans<2>(b), c);
}

void vis_Mat2MulAtBtdv(const double* a, const double* b, double* c)
{
  matMul_Product<2, false>(matMul_Trans<2>(a), matMul_Trans<2>(b), c);
}

void vis_Mat4Copy(const float* src, float* dst)
{
  if (src != dst) std::memmove(dst, src, 16 * sizeof(float));
}

void vis_Mat4MulAB(const float* a, const float* b, float* c)
{
  matMul_Product<4, true>(matMul_Plain<4>(a), matMul_Plain<4>(b), c);
}

void vis_Mat4MulABt(const float* a, const float* b, float* c)
{
  matMul_Product<4, true>(matMul_Plain<4>(a), matMul_Trans<4>(b), c);
}

void vis_Mat4MulVec(const float* m, const float* v, float* w)
{
  matMul_Vec<4>(matMul_Plain<4>(m), v, w);
}

void vis_Mat6MulVecdv(const double* m, const double* x, double* y)
{
  matMul_Vec<6>(matMul_Plain<6>(m), x, y);
}

void vis_Mat6tMulVecdv(const double* m, const double* x, double* y)
{
  matMul_Vec<6>(matMul_Trans<6>(m), x, y);
}

void vis_MatTranspose3(float* m)
{
  matMul_Transpose<3>(m);
}

void vis_MatTranspose3dv(double* m)
{
  matMul_Transpose<3>(m);
}

void vis_MatTranspose6dv(double* m)
{
  matMul_Transpose<6>(m);
}

// Crout factorisation A P = L U with column pivoting (L holds the pivots, U has
// a unit diagonal), then A^-1 = P U^-1 L^-1, all on a double copy.
void vis_MatInverse4(const float* src, float* dst, int* err)
{
  double a[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a[i][j] = double(src[4 * i + j]);
  int swap[3];
  *err = 0;
  for (int k = 0; k < 3; ++k) {
    int p = k;
    double big = std::fabs(a[k][k]);
    for (int j = k; j < 4; ++j)
      if (std::fabs(a[k][j]) > big) {
        p = j;
        big = std::fabs(a[k][j]);
      }
    swap[k] = p;
    if (p != k)
      for (auto& row : a) {
        const double t = row[k];
        row[k] = row[p];
        row[p] = t;
      }
    if (a[k][k] == 0.0) {
      *err = 1;
      return;
    }
    if (a[k][k] < 0.0) *err = 2;
    for (int j = k + 1; j < 4; ++j) a[k][j] /= a[k][k];
    if (k > 0)
      for (int i = k + 1; i < 4; ++i)
        for (int j = 0; j < k; ++j) a[i][k] -= a[j][k] * a[i][j];
    for (int j = k + 1; j < 4; ++j)
      for (int i = 0; i <= k; ++i) a[k + 1][j] -= a[i][j] * a[k + 1][i];
  }
  if (a[3][3] == 0.0) {
    *err = 1;
    return;
  }
  if (a[3][3] < 0.0) *err = 2;
  // L^-1 in place, bottom row first, so that the rows above still hold L.
  for (int q = 3; q >= 0; --q) {
    a[q][q] = 1.0 / a[q][q];
    for (int p = q - 1; p >= 0; --p) {
      double s = 0.0;
      for (int r = p + 1; r <= q; ++r) s += a[r][p] * a[q][r];
      a[q][p] = -s / a[p][p];
    }
  }
  // U^-1 in place, top row first, so that the rows below still hold U.
  for (int q = 0; q < 3; ++q)
    for (int p = q + 1; p < 4; ++p) {
      double s = a[q][p];
      for (int r = q + 1; r < p; ++r) s += a[r][p] * a[q][r];
      a[q][p] = -s;
    }
  // U^-1 L^-1, a column at a time: later columns need neither the L^-1 nor
  // the U^-1 entries of the column just written.
  for (int p = 0; p < 4; ++p) {
    double t[4];
    for (int q = 0; q < 4; ++q) {
      double s = 0.0;
      for (int n = q > p ? q : p; n < 4; ++n) s += (n == q ? 1.0 : a[q][n]) * a[n][p];
      t[q] = s;
    }
    for (int q = 0; q < 4; ++q) a[q][p] = t[q];
  }
  for (int k = 2; k >= 0; --k)
    if (swap[k] != k)
      for (int j = 0; j < 4; ++j) {
        const double t = a[k][j];
        a[k][j] = a[swap[k]][j];
        a[swap[k]][j] = t;
      }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) dst[4 * i + j] = float(a[i][j]);
}

}  // extern "C"
