// Roots of cubic, quadratic and linear equations.
#include "vis/vis_Roots.h"

#include <cmath>
#include <utility>

namespace {

// s, or 0 when it is within 1e-7 of the magnitudes of the terms it came from.
double roots_Chop(double s, double t1, double t2, double t3 = 0.0)
{
  return std::fabs(s) <= 1e-7 * (std::fabs(t1) + std::fabs(t2) + std::fabs(t3)) ? 0.0 : s;
}

// Newton steps on x^3 + B x^2 + C x + D from the root x, each kept when it
// lowers the residual: one from the closed form, more while the steps stay
// above 1e-10 of the root (where the closed form's rounding was large). A
// root that the zero test made exactly 0 stays 0, and the improved root
// passes the same test against the terms y and s it came from.
double roots_Polish(double B, double C, double D, double x, double y, double s)
{
  if (x == 0.0) return 0.0;
  double f = ((x + B) * x + C) * x + D;
  for (int it = 0; it < 8 && f != 0.0; ++it) {
    const double df = (3.0 * x + 2.0 * B) * x + C;
    if (df == 0.0) break;
    const double step = f / df, xn = x - step;
    // A step this small cannot leave the root: taken without a check.
    if (std::fabs(step) <= 1e-10 * std::fabs(x)) {
      x = xn;
      break;
    }
    const double fn = ((xn + B) * xn + C) * xn + D;
    if (!(std::fabs(fn) < std::fabs(f))) break;
    x = xn, f = fn;
  }
  return roots_Chop(x, y, s);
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
  const double pRaw = (c3 - b2) / 3.0, p = roots_Chop(c3 - b2, c3, b2) / 3.0;
  const double b3 = 2.0 * B * B * B, bc9 = 9.0 * B * C, d27 = 27.0 * D;
  const double qRaw = (b3 - bc9 + d27) / 27.0, q = roots_Chop(b3 - bc9 + d27, b3, bc9, d27) / 27.0;
  // The chopped p and q decide which roots count as equal. Roots found
  // distinct are computed from p and q as they are: three roots a few
  // percent apart around a mean far from zero leave q within 1e-7 of its
  // terms, and a zeroed q would move them by a tenth of their gaps.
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
    // One real root: u and v are the cube roots of -q/2 + w and -q/2 - w.
    // The one of the two terms whose parts add is taken directly, the other
    // from u v = -p/3: the difference of the two parts can be a few 1e-8 of
    // them, and its cube root would carry that rounding a thousandfold.
    const double w = std::sqrt(std::fmax(0.0, qRaw * qRaw / 4.0 + pRaw * pRaw * pRaw / 27.0));
    const double big = vis_CubeRootdv(-qRaw / 2.0 - std::copysign(w, qRaw));
    const double other = big == 0.0 ? 0.0 : -pRaw / (3.0 * big);
    const double u = qRaw > 0.0 ? other : big, v = qRaw > 0.0 ? big : other;
    const double S = roots_Chop(u + v, u, v), T = roots_Chop(u - v, u, v);
    const double re = -S / 2.0, im = std::fabs(std::sqrt(3.0) * T / 2.0);
    const double x1 = roots_Polish(B, C, D, roots_Chop(S - s, S, s), S, s);
    *r1 = x1;
    // The pair's real part from the sum of the three roots, -B: the same as
    // re - s for the unimproved root.
    *r2 = roots_Chop(-(B + x1) / 2.0, re, s);
    *r3 = im;
    return -3;
  }
  if (disc < 0.0) {
    // Three real roots: 2 rho cos(th/3 - 2 pi k/3) with rho = sqrt(-p/3) and
    // cos th = (-q/2) / rho^3, each then improved by a Newton step.
    const double rho = std::sqrt(-p / 3.0);
    const double cth = std::fmax(-1.0, std::fmin(1.0, -qRaw / 2.0 / rho / rho / rho));
    const double th = std::acos(cth);
    const double cc = rho * std::cos(th / 3.0), k = std::sqrt(3.0) * rho * std::sin(th / 3.0);
    const double y1 = 2.0 * cc;
    const double y2 = roots_Chop(-cc - k, cc, k), y3 = roots_Chop(-cc + k, cc, k);
    double x1 = roots_Polish(B, C, D, roots_Chop(y1 - s, y1, s), y1, s);
    double x2 = roots_Polish(B, C, D, roots_Chop(y2 - s, y2, s), y2, s);
    double x3 = roots_Polish(B, C, D, roots_Chop(y3 - s, y3, s), y3, s);
    // The slots stay largest, smallest, middle.
    if (x2 > x3) std::swap(x2, x3);
    if (x3 > x1) std::swap(x3, x1);
    if (x2 > x3) std::swap(x2, x3);
    *r1 = x1, *r2 = x2, *r3 = x3;
    return 3;
  }
  return 0;
}

}  // extern "C"
