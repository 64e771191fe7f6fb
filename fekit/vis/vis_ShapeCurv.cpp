// Principal curvatures of a surface element from its node normals.
#include "vis/vis_ShapeCurv.h"

#include "vis/vis_Jacobian_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_SymTens.h"
#include "vis/vis_Triad.h"

#include <cmath>

namespace vis_shapecurv_file {

constexpr int kShapeCurvMaxNodes = 16;

void Triad(float* R, const float* n)
{
  vis_TriadZDominant(R, n);
}
void Triad(double* R, const double* n)
{
  vis_TriadZDominantdv(R, n);
}
void Princ(const float* t, float* val, float vec[2][2])
{
  vis_SymTens2DPrinc(t, 0, val, 1, vec);
}
void Princ(const double* t, double* val, double vec[2][2])
{
  vis_SymTens2DPrincdv(t, 0, val, 1, vec);
}

template <typename T>
void Zero(T curvatures[2], T directions[6])
{
  curvatures[0] = curvatures[1] = T(0);
  for (int k = 0; k < 6; ++k) directions[k] = T(0);
}

template <typename T>
void Unit(T* v)
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len != 0.0)
    for (int k = 0; k < 3; ++k) v[k] = T(v[k] / len);
}

// The normal-gradient method over m nodes with values N and derivative
// pairs D at the point: the eigenvalues of minus the tangential part of the
// gradient of the interpolated normal field.
template <typename T>
void NormalGradient(int m, const T* N, const T* D, const T* x, const T* w, T normal[3],
                    T curvatures[2], T directions[6])
{
  T G[6], measure = 0;
  vis_jacobian::InvertSurf(m, D, x, G, &measure);
  if (measure == T(0)) {
    Zero(curvatures, directions);
    return;
  }
  T n[3] = {0, 0, 0}, S[3][3] = {};
  for (int i = 0; i < m; ++i) {
    T g[3];
    for (int k = 0; k < 3; ++k) g[k] = G[2 * k] * D[2 * i] + G[2 * k + 1] * D[2 * i + 1];
    for (int k = 0; k < 3; ++k) {
      n[k] += N[i] * w[3 * i + k];
      for (int l = 0; l < 3; ++l) S[k][l] += g[k] * w[3 * i + l];
    }
  }
  Unit(n);
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  for (int k = 0; k < 3; ++k)
    for (int l = k + 1; l < 3; ++l) S[k][l] = S[l][k] = T(0.5) * (S[k][l] + S[l][k]);
  T R[9];
  Triad(R, n);
  // T = R S R^T; only the tangential block of rows and columns 0 and 1.
  T RS[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      RS[a][b] = R[3 * a] * S[0][b] + R[3 * a + 1] * S[1][b] + R[3 * a + 2] * S[2][b];
  auto tt = [&](int a, int b) {
    return RS[a][0] * R[3 * b] + RS[a][1] * R[3 * b + 1] + RS[a][2] * R[3 * b + 2];
  };
  const T block[3] = {tt(0, 0), tt(1, 1), tt(0, 1)};
  T val[2], vec[2][2];
  Princ(block, val, vec);
  curvatures[0] = -val[0];
  curvatures[1] = -val[1];
  const T c = vec[0][0], s = vec[0][1];
  for (int k = 0; k < 3; ++k) {
    directions[k] = c * R[k] + s * R[3 + k];
    directions[3 + k] = -s * R[k] + c * R[3 + k];
  }
}

double Dot(const double* a, const double* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A root of a quadratic's discriminant that rounds below 0 is taken as 0.
double Root(double disc)
{
  return disc > 0.0 ? std::sqrt(disc) : 0.0;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ShapeCurvSurf(int shape, int maxi, int maxj, const float* x, const float* w,
                       const float rs[2], float normal[3], float curvatures[2], float directions[6])
{
  float N[kShapeCurvMaxNodes] = {}, D[2 * kShapeCurvMaxNodes] = {};
  const int m = vis_shape::SurfFuncQuiet(0, shape, maxi, maxj, rs, N, D, kShapeCurvMaxNodes);
  if (m < 1) return;
  NormalGradient(m, N, D, x, w, normal, curvatures, directions);
}

void vis_ShapeCurvTridv(const double* x, const double* w, const double rs[2], double normal[3],
                        double curvatures[2], double directions[6])
{
  double N[3], D[6];
  vis_ShapeTriLineardv(0, rs, N, D);
  NormalGradient(3, N, D, x, w, normal, curvatures, directions);
}

void vis_ShapeCurvTriFormdv(const double* x, const double* w, const double rs[2], double normal[3],
                            double curvatures[2], double directions[6])
{
  double N[3], D[6], a[6], b[6];
  vis_ShapeTriLineardv(0, rs, N, D);
  vis_JacobianSurfdv(3, D, x, a);
  vis_JacobianSurfdv(3, D, w, b);
  for (int k = 0; k < 3; ++k) normal[k] = N[0] * w[k] + N[1] * w[3 + k] + N[2] * w[6 + k];
  const double *ar = a, *as = a + 3, *wr = b, *ws = b + 3;
  const double E = Dot(ar, ar), F = Dot(ar, as), G = Dot(as, as);
  const double L = -Dot(ar, wr), M = -(Dot(ar, ws) + Dot(as, wr)) / 2, Nn = -Dot(as, ws);
  const double A = E * G - F * F, B = E * Nn + G * L - 2 * F * M, C = L * Nn - M * M;
  if (A == 0.0) {
    Zero(curvatures, directions);
    return;
  }
  const double kr = Root(B * B - 4 * A * C);
  curvatures[0] = (-B - kr) / (2 * A);
  curvatures[1] = (-B + kr) / (2 * A);
  const double P = F * Nn - G * M, Q = E * Nn - G * L, U = E * M - F * L;
  double* d1 = directions;
  double* d2 = directions + 3;
  if (P != 0.0) {
    const double mr = Root(Q * Q - 4 * P * U);
    const double mu1 = (-Q - mr) / (2 * P), mu2 = (-Q + mr) / (2 * P);
    for (int k = 0; k < 3; ++k) {
      d1[k] = ar[k] + mu1 * as[k];
      d2[k] = ar[k] + mu2 * as[k];
    }
  } else if (Q != 0.0) {
    // The direction quadratic is linear: one root, the other direction a_s.
    const double mu = -U / Q;
    for (int k = 0; k < 3; ++k) {
      d1[k] = ar[k] + mu * as[k];
      d2[k] = as[k];
    }
  } else {
    // An umbilic: every direction is principal; a_r and the part of a_s
    // perpendicular to it.
    const double rr = Dot(ar, ar), q = rr != 0.0 ? Dot(ar, as) / rr : 0.0;
    for (int k = 0; k < 3; ++k) {
      d1[k] = ar[k];
      d2[k] = as[k] - q * ar[k];
    }
  }
  Unit(d1);
  Unit(d2);
}

}  // extern "C"

}  // namespace vis_shapecurv_file
