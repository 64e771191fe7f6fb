// Roots of cubic, quadratic and linear equations.
#include "vis/vis_Roots.h"

#include <cmath>

namespace {

// s, or 0 when it is within 1e-7 of the magnitudes of the terms it came from.
double roots_Chop(double s, double t1, double t2, double t3 = 0.0)
{
  return std::fabs(s) <= 1e-7 * (std::fabs(t1) + std::fabs(t2) + std::fabs(t3)) ? 0.0 : s;
}

}  // namespace

extern "C" {

double vis_CubeRootdv(double x)
{
  const double third = 1.0 / 3.0;
  if (x > 0.0) return std::pow(x, third);
  if (x < 0.0) return -std::pow(-x, third);
  return 0.0;
}

int vis_RootsLineardv(double a, double b, double* r)
{
  if (a != 0.0) {
    *r = -b / a;
    return 1;
  }
  if (b != 0.0) return 0;
  *r = 0.0;
  return -1;
}

int vis_RootsQuadraticdv(double a, double b, double c, double* r1, double* r2)
{
  if (a == 0.0) return vis_RootsLineardv(b, c, r1);
  const double bb = b * b, ac4 = 4.0 * a * c;
  const double disc = roots_Chop(bb - ac4, bb, ac4);
  const double a2 = 2.0 * a;
  if (disc == 0.0) {
    *r2 = -b / a2;
    *r1 = *r2;
    return 1;
  }
  if (disc > 0.0) {
    const double w = std::sqrt(disc);
    *r1 = roots_Chop((-b + w) / a2, b / a2, w / a2);
    *r2 = roots_Chop((-b - w) / a2, b / a2, w / a2);
    return 2;
  }
  if (disc < 0.0) {
    const double w = std::sqrt(-disc);
    *r1 = -b / a2;
    *r2 = w / a2;
    return -2;
  }
  return 0;
}

int vis_RootsCubicdv(double a, double b, double c, double d, int complexonly, double* r1,
                     double* r2, double* r3)
{
  *r1 = *r2 = *r3 = 0.0;
  if (a == 0.0) return vis_RootsQuadraticdv(b, c, d, r1, r2);
  const double B = b / a, C = c / a, D = d / a;
  const double s = B / 3.0;
  const double c3 = 3.0 * C, b2 = B * B;
  const double p = roots_Chop(c3 - b2, c3, b2) / 3.0;
  const double b3 = 2.0 * B * B * B, bc9 = 9.0 * B * C, d27 = 27.0 * D;
  const double q = roots_Chop(b3 - bc9 + d27, b3, bc9, d27) / 27.0;
  const double q4 = q * q / 4.0, p27 = p * p * p / 27.0;
  const double disc = roots_Chop(q4 + p27, q4, p27);
  if (complexonly && disc <= 0.0) return 0;
  if (disc == 0.0) {
    const double u = vis_CubeRootdv(-q / 2.0);
    if (u == 0.0) {
      *r1 = roots_Chop(-s, 0.0, s);
      return 1;
    }
    *r1 = roots_Chop(2.0 * u - s, 2.0 * u, s);
    *r2 = roots_Chop(-u - s, u, s);
    return 2;
  }
  if (disc > 0.0) {
    const double w = std::sqrt(disc);
    const double a1 = roots_Chop(-q / 2.0 + w, q / 2.0, w);
    const double a2 = roots_Chop(-q / 2.0 - w, q / 2.0, w);
    const double u = vis_CubeRootdv(a1), v = vis_CubeRootdv(a2);
    const double S = roots_Chop(u + v, u, v), T = roots_Chop(u - v, u, v);
    const double re = -S / 2.0, im = std::sqrt(3.0) * T / 2.0;
    *r1 = roots_Chop(S - s, S, s);
    *r2 = roots_Chop(re - s, re, s);
    *r3 = im;
    return -3;
  }
  if (disc < 0.0) {
    const double rho = vis_CubeRootdv(std::sqrt(q4 - disc));
    const double th = std::atan2(std::sqrt(-disc), -q / 2.0);
    const double cc = rho * std::cos(th / 3.0), k = std::sqrt(3.0) * rho * std::sin(th / 3.0);
    const double y1 = 2.0 * cc;
    const double y2 = roots_Chop(-cc - k, cc, k), y3 = roots_Chop(-cc + k, cc, k);
    *r1 = roots_Chop(y1 - s, y1, s);
    *r2 = roots_Chop(y2 - s, y2, s);
    *r3 = roots_Chop(y3 - s, y3, s);
    return 3;
  }
  return 0;
}

}  // extern "C"
