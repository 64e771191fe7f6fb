// Products of 3x3 matrices in the transposition variants the kit uses.
#include "vis/vis_MatMul.h"

namespace {

// C = X Y, where X(i, k) and Y(k, j) are read through the accessors so that
// a transposed operand is read in place.
template <typename T, typename X, typename Y>
void matMul_Product(X x, Y y, T* c)
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      c[3 * i + j] = x(i, 0) * y(0, j) + x(i, 1) * y(1, j) + x(i, 2) * y(2, j);
}

template <typename T>
auto matMul_Plain(const T* m)
{
  return [m](int i, int j) { return m[3 * i + j]; };
}

template <typename T>
auto matMul_Trans(const T* m)
{
  return [m](int i, int j) { return m[3 * j + i]; };
}

}  // namespace

extern "C" {

void vis_Mat3MulBA(const float* a, const float* b, float* c)
{
  matMul_Product(matMul_Plain(b), matMul_Plain(a), c);
}

void vis_Mat3MulBAt(const float* a, const float* b, float* c)
{
  matMul_Product(matMul_Plain(b), matMul_Trans(a), c);
}

void vis_Mat3MulBtA(const float* a, const float* b, float* c)
{
  matMul_Product(matMul_Trans(b), matMul_Plain(a), c);
}

void vis_Mat3MulABdv(const double* a, const double* b, double* c)
{
  matMul_Product(matMul_Plain(a), matMul_Plain(b), c);
}

void vis_Mat3MulAtBdv(const double* a, const double* b, double* c)
{
  matMul_Product(matMul_Trans(a), matMul_Plain(b), c);
}

void vis_Mat3MulABtdv(const double* a, const double* b, double* c)
{
  matMul_Product(matMul_Plain(a), matMul_Trans(b), c);
}

void vis_Mat3MulAtBtdv(const double* a, const double* b, double* c)
{
  matMul_Product(matMul_Trans(a), matMul_Trans(b), c);
}

}  // extern "C"
