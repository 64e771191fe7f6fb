// Polar decomposition by Newton's iteration on the orthogonal factor.
#include "vis/vis_PolarDecomp.h"

#include <cmath>

namespace {

// The cofactors of x (row by row): the inverse transpose times det x.
double polar_Cofactors(const double x[9], double c[9])
{
  c[0] = x[4] * x[8] - x[5] * x[7];
  c[1] = x[5] * x[6] - x[3] * x[8];
  c[2] = x[3] * x[7] - x[4] * x[6];
  c[3] = x[2] * x[7] - x[1] * x[8];
  c[4] = x[0] * x[8] - x[2] * x[6];
  c[5] = x[1] * x[6] - x[0] * x[7];
  c[6] = x[1] * x[5] - x[2] * x[4];
  c[7] = x[2] * x[3] - x[0] * x[5];
  c[8] = x[0] * x[4] - x[1] * x[3];
  return x[0] * c[0] + x[1] * c[1] + x[2] * c[2];
}

double polar_Norm2(const double x[9])
{
  double s = 0.0;
  for (int k = 0; k < 9; ++k) s += x[k] * x[k];
  return s;
}

}  // namespace

extern "C" {

void vis_PolarDecompdv(const double f[9], double r[9], double u[6], int* err)
{
  *err = 0;
  // R does not change when F is scaled: the iteration runs on F over its
  // largest entry, so that the determinant neither over- nor underflows.
  // An infinity or a NaN makes the determinant below not finite.
  double mx = 0.0;
  for (int k = 0; k < 9; ++k) {
    const double a = std::fabs(f[k]);
    mx = a > mx ? a : mx;
  }
  if (mx == 0.0) {
    *err = 1;
    return;
  }
  double x[9], c[9];
  const double inv = 1.0 / mx;
  for (int k = 0; k < 9; ++k) x[k] = f[k] * inv;
  // X <- (g X + X^-T / g) / 2 converges quadratically to the orthogonal
  // factor from any non-singular start; the scale g = (|X^-1| / |X|)^(1/2)
  // brings the singular values together in the first steps, and is left
  // at 1 once the steps are small. The error of an iterate is about half the
  // square of the step that made it: after a step below 1e-8 it is within
  // rounding of its limit.
  bool scaled = true;
  for (int it = 0; it < 60; ++it) {
    const double det = polar_Cofactors(x, c);
    if (det == 0.0 || !std::isfinite(det)) {
      *err = 1;
      return;
    }
    double g = 1.0;
    if (scaled) g = std::sqrt(std::sqrt(polar_Norm2(c) / polar_Norm2(x)) / std::fabs(det));
    const double a = 0.5 * g, b = 0.5 / (g * det);
    double step = 0.0;
    for (int k = 0; k < 9; ++k) {
      const double xn = a * x[k] + b * c[k];
      step += (xn - x[k]) * (xn - x[k]);
      x[k] = xn;
    }
    if (step < 1e-4) scaled = false;
    if (step <= 1e-16) break;
  }
  for (int k = 0; k < 9; ++k) r[k] = x[k];
  // U = R^T F, its two halves averaged: R^T F is symmetric up to rounding.
  double h[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      h[3 * i + j] = x[i] * f[j] + x[3 + i] * f[3 + j] + x[6 + i] * f[6 + j];
  u[0] = h[0];
  u[1] = h[4];
  u[2] = h[8];
  u[3] = 0.5 * (h[1] + h[3]);
  u[4] = 0.5 * (h[5] + h[7]);
  u[5] = 0.5 * (h[2] + h[6]);
}

}  // extern "C"
