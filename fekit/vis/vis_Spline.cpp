/*
 * Fits and evaluates cubic curves through points in space. A fit turns the points into knots by
 * normalised chord length, then solves one tridiagonal system per coordinate for the second
 * derivatives at the knots. Evaluation finds the piece that holds the parameter and rebuilds its
 * cubic from the end values and second derivatives. The caller carries the knots and second
 * derivatives from one to the other. The Hermite segment needs no fit.
 */
#include "vis/vis_Spline.h"

#include "vis/vis_LinSys.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

constexpr int kMaxSplinePoints = 9;

bool SplineCount(int n)
{
  return n >= 2 && n <= kMaxSplinePoints;
}

}  // namespace

extern "C" {

void vis_SplineFit(int n, const float* points, int flag, const float* slopes, float* Mx, float* My,
                   float* Mz, float* knots)
{
  if (!SplineCount(n)) return;
  // The knots first in a local array: a zero chord (coincident consecutive
  // points) would divide the spline equations by zero, so the fit then writes
  // nothing at all.
  float t[kMaxSplinePoints];
  float sum = 0;
  t[0] = 0;
  for (int i = 0; i + 1 < n; ++i) {
    double d[3];
    for (int c = 0; c < 3; ++c) d[c] = double(points[3 * (i + 1) + c]) - points[3 * i + c];
    const float chord = float(std::sqrt(vis_vec3::Dot(d, d)));
    // Written as a negated test so that a NaN chord stops the fit too; chord <= 0 would let it
    // pass.
    if (!(chord > 0)) return;
    sum += chord;
    t[i + 1] = sum;
  }
  if (!(sum > 0) || !std::isfinite(sum)) return;
  knots[0] = 0;
  for (int i = 1; i < n; ++i) knots[i] = t[i] / sum;
  float* M[3] = {Mx, My, Mz};
  for (int c = 0; c < 3; ++c) {
    float y[kMaxSplinePoints + 1];
    for (int i = 0; i < n; ++i) y[i] = points[3 * i + c];
    const float s0 = flag ? slopes[2 * c] : 0, s1 = flag ? slopes[2 * c + 1] : 0;
    vis_SplineSecondDeriv(knots, y, s0, s1, n, M[c]);
  }
}

void vis_SplineSecondDeriv(const float* knots, const float* y, float start, float end, int n,
                           float* M)
{
  if (!SplineCount(n)) return;
  float h[kMaxSplinePoints];
  for (int i = 0; i + 1 < n; ++i) {
    h[i] = knots[i + 1] - knots[i];
    if (!(h[i] > 0)) return;
  }
  // Each row holds the sub-diagonal, diagonal, super-diagonal and right side of one equation.
  float rows[kMaxSplinePoints][4];
  rows[0][0] = 0;
  rows[0][1] = 2 * h[0];
  rows[0][2] = h[0];
  // With knots 0 and 1, values 0 and 1 and both slopes 0, the rows read 2 M0 + M1 = 6 and M0 + 2
  // M1 = -6, so M is 6 and -6.
  rows[0][3] = 6 * ((y[1] - y[0]) / h[0] - start);
  for (int i = 1; i + 1 < n; ++i) {
    rows[i][0] = h[i - 1];
    rows[i][1] = 2 * (h[i - 1] + h[i]);
    rows[i][2] = h[i];
    rows[i][3] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
  }
  const int l = n - 1;
  rows[l][0] = h[l - 1];
  rows[l][1] = 2 * h[l - 1];
  rows[l][2] = 0;
  rows[l][3] = 6 * (end - (y[l] - y[l - 1]) / h[l - 1]);
  vis_TriDiagSolve(rows, n, M);
}

void vis_SplineEval(int mode, int n, float x, const float* Mx, const float* My, const float* Mz,
                    const float* knots, const float* points, float* point, float* d1, float* d2)
{
  if (!SplineCount(n)) return;
  // The search stops at the last piece, so a parameter past the last knot
  // never reads beyond the knots.
  int i = 0;
  while (i < n - 2 && x > knots[i + 1]) ++i;
  const float h = knots[i + 1] - knots[i];
  if (!(h > 0)) return;  // knots that do not increase are no fitted spline's
  const float A = knots[i + 1] - x, B = x - knots[i];
  const float* M[3] = {Mx, My, Mz};
  for (int c = 0; c < 3; ++c) {
    const float y0 = points[3 * i + c], y1 = points[3 * (i + 1) + c];
    const float m0 = M[c][i], m1 = M[c][i + 1];
    // These linear terms make the piece meet its end values. At x = knots[i], A is h and B is 0,
    // so the sum is m0 * h * h / 6 + y0 - m0 * h * h / 6 = y0.
    const float a = y0 / h - m0 * h / 6, b = y1 / h - m1 * h / 6;
    if (mode != 2) point[c] = m0 * A * A * A / (6 * h) + m1 * B * B * B / (6 * h) + a * A + b * B;
    if (mode != 1) {
      d1[c] = -m0 * A * A / (2 * h) + m1 * B * B / (2 * h) - a + b;
      d2[c] = (m0 * A + m1 * B) / h;
    }
  }
}

void vis_HermiteCurvedv(int mode, double s, const double* p, const double* t, double* point,
                        double* d1, double* d2)
{
  if (mode < 0 || mode > 2) return;
  double chord[3], T[2][3];
  vis_vec3::Sub(p + 3, p, chord);
  const double L = std::sqrt(vis_vec3::Dot(chord, chord));
  for (int e = 0; e < 2; ++e) {
    const double len = std::sqrt(vis_vec3::Dot(t + 3 * e, t + 3 * e));
    // Both tangents take the chord's length, so only their directions shape the curve; the test
    // keeps a zero tangent from dividing by zero.
    for (int m = 0; m < 3; ++m) T[e][m] = len != 0 ? t[3 * e + m] / len * L : 0;
  }
  const double u = 1 - s;
  for (int m = 0; m < 3; ++m) {
    const double P0 = p[m], P1 = p[3 + m], T0 = T[0][m], T1 = T[1][m];
    if (mode != 2)
      point[m] =
          u * u * (1 + 2 * s) * P0 + s * u * u * T0 + s * s * (3 - 2 * s) * P1 - s * s * u * T1;
    if (mode != 1) {
      d1[m] = (6 * s * s - 6 * s) * P0 + (3 * s * s - 4 * s + 1) * T0 + (6 * s - 6 * s * s) * P1 +
              (3 * s * s - 2 * s) * T1;
      d2[m] = (12 * s - 6) * P0 + (6 * s - 4) * T0 + (6 - 12 * s) * P1 + (6 * s - 2) * T1;
    }
  }
}

}  // extern "C"
