/*
 * Evaluates polynomial curves and patches as weighted sums of their control points. A basis
 * function fills arrays of weights and of their first and second derivatives; the shared curve and
 * surface code receives that basis as a function pointer, so the Bernstein and Lagrange entry
 * points differ in nothing else. The triangular patch builds its own weights over three
 * coordinates. Weights are computed in double and rounded to float when stored. The scratch arrays
 * have fixed sizes on the stack, so counts are checked before any of them is filled.
 */
#include "vis/vis_Bezier.h"

#include "vis/vis_VecArray.h"

#include <array>

namespace {

// Bounds the scratch arrays and the binomial table together: 10 functions mean degree 9 at most.
// The triangle stops at 9 points per edge, which gives 9 * 10 / 2 = 45 points.
constexpr int kMaxBasis = 10;
constexpr int kMaxTriEdge = 9;
constexpr int kMaxTriPoints = kMaxTriEdge * (kMaxTriEdge + 1) / 2;

// Binomial coefficients C(d, i) of degrees 0 to 9, zeros right of the
// diagonal.
constexpr std::array<std::array<int, kMaxBasis>, kMaxBasis> kBinomial = [] {
  std::array<std::array<int, kMaxBasis>, kMaxBasis> c{};
  for (int d = 0; d < kMaxBasis; ++d) {
    c[d][0] = 1;
    // Row 0 never enters this loop, so no row before the first is read. Row 3 comes from row 2 (1,
    // 2, 1) as 1, 1 + 2, 2 + 1, 1.
    for (int i = 1; i <= d; ++i) c[d][i] = c[d - 1][i - 1] + (i < d ? c[d - 1][i] : 0);
  }
  return c;
}();

bool Counted(int n, int most)
{
  return n >= 1 && n <= most;
}

// base^0 ... base^d in double; base^0 is 1 also for a zero base.
void Powers(double base, int d, double* p)
{
  // p needs d + 1 entries.
  p[0] = 1;
  for (int k = 1; k <= d; ++k) p[k] = p[k - 1] * base;
}

// Derivatives of x^e with respect to x as the coefficient times the power,
// a term whose integer factor is 0 left out: no negative power is taken.
double Pow1(const double* p, int e)
{
  return e > 0 ? e * p[e - 1] : 0;
}

double Pow2(const double* p, int e)
{
  // With e = 3 this is 6 * p[1]; with e = 1 it is 0 and p[-1] is not read.
  return e > 1 ? e * (e - 1) * p[e - 2] : 0;
}

using Basis = void (*)(int, int, float, float*, float*, float*);

void Curve(Basis basis, int mode, int n, float t, const float* points, float* point, float* d1,
           float* d2)
{
  // The basis writes nothing for a bad count, so without this check the sums would read unset
  // weights.
  if (!Counted(n, kMaxBasis)) return;
  float v[kMaxBasis], b1[kMaxBasis], b2[kMaxBasis];
  basis(mode, n, t, v, b1, b2);
  // The basis gets the same mode and leaves v unset for mode 2, b1 and b2 unset for mode 1. These
  // tests must therefore match the ones in the basis functions.
  if (mode != 2) vis_Vec3WeightSum(n, points, v, point);
  if (mode != 1) {
    vis_Vec3WeightSum(n, points, b1, d1);
    vis_Vec3WeightSum(n, points, b2, d2);
  }
}

void Surf(Basis basis, int mode, int a, int b, const float* uv, const float* points, float* point,
          float* d1, float* d2)
{
  if (!Counted(a, kMaxBasis) || !Counted(b, kMaxBasis)) return;
  const bool values = mode != 2, derivs = mode != 1;
  float U[kMaxBasis], U1[kMaxBasis], U2[kMaxBasis], V[kMaxBasis], V1[kMaxBasis], V2[kMaxBasis];
  // Derivatives also need the plain values, since d/du multiplies U1 by V. Mode 2 thus asks the
  // basis for everything and drops the point only at the end.
  basis(derivs ? 3 : 1, a, uv[0], U, U1, U2);
  basis(derivs ? 3 : 1, b, uv[1], V, V1, V2);
  float p[3] = {0, 0, 0}, du[3] = {0, 0, 0}, dv[3] = {0, 0, 0};
  float duu[3] = {0, 0, 0}, dvv[3] = {0, 0, 0}, duv[3] = {0, 0, 0};
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) {
      // With a = 4, point (1, 2) is entry 2 * 4 + 1 = 9 and starts at float 27.
      const float* P = points + 3 * (j * a + i);
      for (int c = 0; c < 3; ++c) {
        if (values) p[c] += U[i] * V[j] * P[c];
        if (derivs) {
          du[c] += U1[i] * V[j] * P[c];
          dv[c] += U[i] * V1[j] * P[c];
          duu[c] += U2[i] * V[j] * P[c];
          dvv[c] += U[i] * V2[j] * P[c];
          duv[c] += U1[i] * V1[j] * P[c];
        }
      }
    }
  // The sums are complete before any output is written, and outputs the mode excludes are not
  // touched, so they may be null.
  for (int c = 0; c < 3; ++c) {
    if (values) point[c] = p[c];
    if (derivs) {
      d1[c] = du[c];
      d1[3 + c] = dv[c];
      d2[c] = duu[c];
      d2[3 + c] = dvv[c];
      d2[6 + c] = duv[c];
    }
  }
}

}  // namespace

extern "C" {

void vis_BernsteinBasis(int mode, int n, float t, float* values, float* d1, float* d2)
{
  if (!Counted(n, kMaxBasis)) return;
  const int d = n - 1;
  double tp[kMaxBasis], sp[kMaxBasis];
  Powers(t, d, tp);
  Powers(1.0 - double(t), d, sp);
  for (int i = 0; i <= d; ++i) {
    const double c = kBinomial[d][i];
    const int r = d - i;
    // For n = 3, t = 0.25 and i = 1 the value is 2 * 0.25 * 0.75 = 0.375, the first derivative 2 *
    // (0.75 - 0.25) = 1 and the second 2 * -2 = -4.
    if (mode != 2) values[i] = float(c * tp[i] * sp[r]);
    if (mode == 1) continue;
    // d/dt of t^i s^r with s = 1 - t: the s factor's derivative changes sign.
    d1[i] = float(c * (Pow1(tp, i) * sp[r] - tp[i] * Pow1(sp, r)));
    // Differentiating s twice restores its sign, so the last term is added while the mixed one is
    // subtracted.
    d2[i] = float(c * (Pow2(tp, i) * sp[r] - 2 * Pow1(tp, i) * Pow1(sp, r) + tp[i] * Pow2(sp, r)));
  }
}

void vis_LagrangeBasis(int mode, int n, float t, float* values, float* d1, float* d2)
{
  if (!Counted(n, kMaxBasis)) return;
  double x[kMaxBasis], f[kMaxBasis];
  for (int j = 0; j < n; ++j) {
    // A single node sits at 0, which avoids 0/0. Its function is the constant 1 with zero
    // derivatives, because the loops below then have no factor to visit.
    x[j] = n > 1 ? double(j) / (n - 1) : 0;
    f[j] = double(t) - x[j];
  }
  for (int p = 0; p < n; ++p) {
    // The nodes are distinct, so den is not zero. For n = 3 and p = 1 it is 0.5 * -0.5 = -0.25.
    double den = 1;
    for (int j = 0; j < n; ++j)
      if (j != p) den *= x[p] - x[j];
    if (mode != 2) {
      // The product is formed afresh without f[p]; dividing a full product by f[p] would fail at a
      // node, where that factor is 0.
      double v = 1;
      for (int j = 0; j < n; ++j)
        if (j != p) v *= f[j];
      values[p] = float(v / den);
    }
    if (mode == 1) continue;
    // The product rule over the factors left after taking out p, then j, then
    // m; the second derivative sums ordered pairs (j, m).
    double s1 = 0, s2 = 0;
    for (int j = 0; j < n; ++j) {
      if (j == p) continue;
      double prod = 1;
      for (int m = 0; m < n; ++m)
        if (m != p && m != j) prod *= f[m];
      s1 += prod;
      // For n = 3 and p = 1 the pairs (0, 2) and (2, 0) each leave an empty product of 1, so s2 =
      // 2 and the second derivative is 2 / -0.25 = -8.
      for (int m = 0; m < n; ++m) {
        if (m == p || m == j) continue;
        double q = 1;
        for (int l = 0; l < n; ++l)
          if (l != p && l != j && l != m) q *= f[l];
        s2 += q;
      }
    }
    d1[p] = float(s1 / den);
    d2[p] = float(s2 / den);
  }
}

void vis_BezierCurve(int mode, int n, float t, const float* points, float* point, float* d1,
                     float* d2)
{
  Curve(vis_BernsteinBasis, mode, n, t, points, point, d1, d2);
}

void vis_LagrangeCurve(int mode, int n, float t, const float* points, float* point, float* d1,
                       float* d2)
{
  Curve(vis_LagrangeBasis, mode, n, t, points, point, d1, d2);
}

void vis_BezierSurf(int mode, int a, int b, const float* uv, const float* points, float* point,
                    float* d1, float* d2)
{
  Surf(vis_BernsteinBasis, mode, a, b, uv, points, point, d1, d2);
}

void vis_LagrangeSurf(int mode, int a, int b, const float* uv, const float* points, float* point,
                      float* d1, float* d2)
{
  Surf(vis_LagrangeBasis, mode, a, b, uv, points, point, d1, d2);
}

void vis_BezierTri(int mode, int m, const float* uv, const float* points, float* point, float* d1,
                   float* d2)
{
  if (m < 2 || m > kMaxTriEdge) return;
  const int d = m - 1, npts = m * (m + 1) / 2;
  const double u = uv[0], v = uv[1];
  // w is rounded to single precision like u and v before its powers are taken in double, so u + v
  // + w may differ from 1 by that rounding.
  const double w = double(float(1.0 - u - v));
  double up[kMaxTriEdge], vp[kMaxTriEdge], wp[kMaxTriEdge];
  Powers(u, d, up);
  Powers(v, d, vp);
  Powers(w, d, wp);
  float B[kMaxTriPoints], Bu[kMaxTriPoints], Bv[kMaxTriPoints], Buu[kMaxTriPoints],
      Bvv[kMaxTriPoints];
  // p follows the storage order of the control points. For m = 3 the pairs (i, q) run (0,0),
  // (1,0), (2,0), (0,1), (1,1), (0,2), six in all.
  int p = 0;
  for (int q = 0; q <= d; ++q)
    for (int i = 0; i <= d - q; ++i, ++p) {
      const int k = d - q - i;
      // d!/(i! q! k!) = C(d, q) C(d - q, i)
      const double c = double(kBinomial[d][q]) * kBinomial[d - q][i];
      // For d = 2 and i = q = 1, k is 0 and c is 2 * 1 = 2, so the weight is 2uv.
      B[p] = float(c * up[i] * vp[q] * wp[k]);
      // w = 1 - u - v: each w factor's derivative is -1 in both directions.
      Bu[p] = float(c * vp[q] * (Pow1(up, i) * wp[k] - up[i] * Pow1(wp, k)));
      Bv[p] = float(c * up[i] * (Pow1(vp, q) * wp[k] - vp[q] * Pow1(wp, k)));
      Buu[p] = float(c * vp[q] *
                     (Pow2(up, i) * wp[k] - 2 * Pow1(up, i) * Pow1(wp, k) + up[i] * Pow2(wp, k)));
      Bvv[p] = float(c * up[i] *
                     (Pow2(vp, q) * wp[k] - 2 * Pow1(vp, q) * Pow1(wp, k) + vp[q] * Pow2(wp, k)));
    }
  if (mode != 2) vis_Vec3WeightSum(npts, points, B, point);
  if (mode == 1) return;
  vis_Vec3WeightSum(npts, points, Bu, d1);
  vis_Vec3WeightSum(npts, points, Bv, d1 + 3);
  vis_Vec3WeightSum(npts, points, Buu, d2);
  vis_Vec3WeightSum(npts, points, Bvv, d2 + 3);
}

}  // extern "C"
