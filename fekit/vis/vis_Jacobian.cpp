// Jacobian assembly and inversion: one body per operation for every precision.
#include "vis/vis_Jacobian.h"

#include <cmath>

namespace {

// d natural directions, c physical coordinates; A accumulates (the result type).
template <int d, int c, typename A, typename DT, typename XT>
void Assemble(int n, const DT* D, const XT* X, A* J)
{
  // The sums are kept apart from J until complete (the same order of
  // additions), so that they stay in registers: the loops over directions and
  // coordinates are unrolled, or the compiler keeps the sums on the stack and
  // every addition waits on the store of the one before.
  A sum[d * c];
  for (int i = 0; i < d * c; ++i) sum[i] = A(0);
  for (int j = 0; j < n; ++j) {
#pragma GCC unroll 3
    for (int k = 0; k < d; ++k) {
      const A dk = A(D[j * d + k]);
#pragma GCC unroll 3
      for (int m = 0; m < c; ++m) sum[k * c + m] += dk * A(X[j * c + m]);
    }
  }
  for (int i = 0; i < d * c; ++i) J[i] = sum[i];
}

// The single-precision members evaluate the root, the determinant sum, the
// reciprocal and the products in double and round each stored value to float; the
// double members do the same in double throughout. P is the cofactor product type.
template <typename T, typename P>
void InvSolid(int flag, const T* J, T* G, T* measure)
{
  const double c0 = double(P(J[4]) * P(J[8]) - P(J[5]) * P(J[7]));
  const double c1 = double(P(J[2]) * P(J[7]) - P(J[1]) * P(J[8]));
  const double c2 = double(P(J[1]) * P(J[5]) - P(J[2]) * P(J[4]));
  const T det = T(double(J[0]) * c0 + double(J[3]) * c1 + double(J[6]) * c2);
  *measure = det;
  if (det == T(0) || flag != 0) return;
  const T q = T(1.0 / double(det));
  const double qd = double(q);
  auto j = [J](int i) { return double(J[i]); };
  G[0] = T(qd * c0);
  G[1] = T(qd * c1);
  G[2] = T(qd * c2);
  G[3] = T(qd * (j(5) * j(6) - j(3) * j(8)));
  G[4] = T(qd * (j(0) * j(8) - j(2) * j(6)));
  G[5] = T(qd * (j(2) * j(3) - j(0) * j(5)));
  G[6] = T(qd * (j(3) * j(7) - j(4) * j(6)));
  G[7] = T(qd * (j(1) * j(6) - j(0) * j(7)));
  G[8] = T(qd * (j(0) * j(4) - j(1) * j(3)));
}

template <typename T>
void InvPlane(int flag, const T* J, T* G, T* measure)
{
  const T det = T(double(J[0]) * double(J[3]) - double(J[1]) * double(J[2]));
  *measure = det;
  if (det == T(0) || flag != 0) return;
  const double q = double(T(1.0 / double(det)));
  G[0] = T(q * double(J[3]));
  G[1] = T(-q * double(J[1]));
  G[2] = T(-q * double(J[2]));
  G[3] = T(q * double(J[0]));
}

template <typename T>
void InvSurf(int flag, const T* J, T* G, T* measure)
{
  const double a[3] = {double(J[0]), double(J[1]), double(J[2])};
  const double b[3] = {double(J[3]), double(J[4]), double(J[5])};
  const double nv[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                        a[0] * b[1] - a[1] * b[0]};
  const T len = T(std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]));
  *measure = len;
  if (len == T(0) || flag != 0) return;
  const double q = double(T(1.0 / double(len)));
  const double qq = q * q;
  // column 0 = b x n, column 1 = n x a
  const double c0[3] = {b[1] * nv[2] - b[2] * nv[1], b[2] * nv[0] - b[0] * nv[2],
                        b[0] * nv[1] - b[1] * nv[0]};
  const double c1[3] = {nv[1] * a[2] - nv[2] * a[1], nv[2] * a[0] - nv[0] * a[2],
                        nv[0] * a[1] - nv[1] * a[0]};
  for (int m = 0; m < 3; ++m) {
    G[2 * m] = T(c0[m] * qq);
    G[2 * m + 1] = T(c1[m] * qq);
  }
}

template <typename T>
void InvLine(int flag, const T* J, T* G, T* measure)
{
  const double t[3] = {double(J[0]), double(J[1]), double(J[2])};
  const T len = T(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]));
  *measure = len;
  if (len == T(0) || flag != 0) return;
  const double q = double(T(1.0 / double(len)));
  for (int m = 0; m < 3; ++m) G[m] = T(t[m] * (q * q));
}

}  // namespace

extern "C" {

void vis_JacobianSolid(int n, const float* D, const float* X, float* J)
{
  Assemble<3, 3>(n, D, X, J);
}
void vis_JacobianSolidMixdv(int n, const double* D, const float* X, double* J)
{
  Assemble<3, 3>(n, D, X, J);
}
void vis_JacobianSoliddv(int n, const double* D, const double* X, double* J)
{
  Assemble<3, 3>(n, D, X, J);
}
void vis_JacobianSurf(int n, const float* D, const float* X, float* J)
{
  Assemble<2, 3>(n, D, X, J);
}
void vis_JacobianSurfMixdv(int n, const double* D, const float* X, double* J)
{
  Assemble<2, 3>(n, D, X, J);
}
void vis_JacobianSurfdv(int n, const double* D, const double* X, double* J)
{
  Assemble<2, 3>(n, D, X, J);
}
void vis_JacobianLine(int n, const float* D, const float* X, float* J)
{
  Assemble<1, 3>(n, D, X, J);
}
void vis_JacobianLineMixdv(int n, const double* D, const float* X, double* J)
{
  Assemble<1, 3>(n, D, X, J);
}
void vis_JacobianLinedv(int n, const double* D, const double* X, double* J)
{
  Assemble<1, 3>(n, D, X, J);
}
void vis_JacobianPlane(int n, const float* D, const float* X, float* J)
{
  Assemble<2, 2>(n, D, X, J);
}
void vis_JacobianPlanedv(int n, const double* D, const double* X, double* J)
{
  Assemble<2, 2>(n, D, X, J);
}

// The single-precision solid forms the cofactor products in single precision.
void vis_JacobianInvSolid(int flag, const float* J, float* G, float* measure)
{
  InvSolid<float, float>(flag, J, G, measure);
}
void vis_JacobianInvSoliddv(int flag, const double* J, double* G, double* measure)
{
  InvSolid<double, double>(flag, J, G, measure);
}
void vis_JacobianInvPlane(int flag, const float* J, float* G, float* measure)
{
  InvPlane(flag, J, G, measure);
}
void vis_JacobianInvPlanedv(int flag, const double* J, double* G, double* measure)
{
  InvPlane(flag, J, G, measure);
}
void vis_JacobianInvSurf(int flag, const float* J, float* G, float* measure)
{
  InvSurf(flag, J, G, measure);
}
void vis_JacobianInvSurfdv(int flag, const double* J, double* G, double* measure)
{
  InvSurf(flag, J, G, measure);
}
void vis_JacobianInvLine(int flag, const float* J, float* G, float* measure)
{
  InvLine(flag, J, G, measure);
}
void vis_JacobianInvLinedv(int flag, const double* J, double* G, double* measure)
{
  InvLine(flag, J, G, measure);
}

}  // extern "C"
