// Natural coordinates of a point projected onto a line or surface element.
#include "vis/vis_NatCoord.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vis_natcoord_file {

constexpr double kTol = 1.0e-8;
constexpr int kMaxSteps = 20;

// Domain bounds of the surface shapes, widened by the tolerance.
void Bounds(int shape, double lo[3], double hi[3])
{
  const double l = shape == 2 ? 0.0 : -1.0;
  for (int i = 0; i < 2; ++i) {
    lo[i] = l - kTol;
    hi[i] = 1.0 + kTol;
  }
  lo[2] = -kTol;
  hi[2] = kTol;
}

void Cross(const double a[3], const double b[3], double c[3])
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The point at the natural coordinates whose shape-function values are given.
void Foot(int n, const double* values, const double* x, double foot[3])
{
  foot[0] = foot[1] = foot[2] = 0.0;
  for (int j = 0; j < n; ++j)
    for (int m = 0; m < 3; ++m) foot[m] += values[j] * x[3 * j + m];
}

// One Newton update of w from the inverse Jacobian G (entries 0, 1, 3, 4, 6, 7 read):
// true when both steps lie below the tolerance, w then left as it is.
bool Converged(const double* G, const double target[3], const double foot[3], double w[3])
{
  double e[3], d[2];
  for (int m = 0; m < 3; ++m) e[m] = target[m] - foot[m];
  for (int k = 0; k < 2; ++k) d[k] = G[k] * e[0] + G[3 + k] * e[1] + G[6 + k] * e[2];
  if (std::fabs(d[0]) < kTol && std::fabs(d[1]) < kTol) return true;
  w[0] += d[0];
  w[1] += d[1];
  return false;
}

// Iterate's steps for a four-node quadrilateral with its bilinear functions,
// written out: the same operations in the same order, so the same bits, at a
// fraction of the calls. The shape-function, Jacobian and inverse bodies it
// repeats are those of vis_ShapeFuncSurfdv, vis_JacobianSurfdv and
// vis_JacobianInvSoliddv for this element.
int IterateQuad4(const double* x, const double target[3], double w[3], double foot[3])
{
  for (int step = 0; step < kMaxSteps; ++step) {
    const double r = w[0], s = w[1];
    const double v[4] = {(1 - r) * (1 - s) / 4, (1 + r) * (1 - s) / 4, (1 + r) * (1 + s) / 4,
                         (1 - r) * (1 + s) / 4};
    const double dv[8] = {-(1 - s) / 4, -(1 - r) / 4, (1 - s) / 4,  -(1 + r) / 4,
                          (1 + s) / 4,  (1 + r) / 4,  -(1 + s) / 4, (1 - r) / 4};
    Foot(4, v, x, foot);
    double J[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 2; ++k)
        for (int m = 0; m < 3; ++m) J[k * 3 + m] += dv[j * 2 + k] * x[j * 3 + m];
    Cross(J, J + 3, J + 6);
    const double c0 = J[4] * J[8] - J[5] * J[7];
    const double c1 = J[2] * J[7] - J[1] * J[8];
    const double c2 = J[1] * J[5] - J[2] * J[4];
    const double det = J[0] * c0 + J[3] * c1 + J[6] * c2;
    if (!(det > 0.0)) return 1;
    const double q = 1.0 / det;
    // Only the entries the update reads.
    const double G[8] = {q * c0,
                         q * c1,
                         0.0,
                         q * (J[5] * J[6] - J[3] * J[8]),
                         q * (J[0] * J[8] - J[2] * J[6]),
                         0.0,
                         q * (J[3] * J[7] - J[4] * J[6]),
                         q * (J[1] * J[6] - J[0] * J[7])};
    if (Converged(G, target, foot, w)) return 0;
  }
  return 1;
}

// Newton steps on a triangle or quadrilateral; the working point starts at
// the shape's centre. Returns the status before the domain test.
int Iterate(int shape, int maxi, int maxj, int n, const double* x, const double target[3],
            double w[3], double foot[3])
{
  int count = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &count);
  // Element faces rarely have more than a few dozen nodes: those are
  // worked on the stack.
  const size_t room = size_t(std::max(std::max(count, n), 1));
  double small[3 * 64];
  std::vector<double> large(room > 64 ? 3 * room : 0);
  double* values = room > 64 ? large.data() : small;
  double* derivs = values + room;
  w[0] = w[1] = w[2] = 0.0;
  vis_ShapeCenterNat(shape, w);
  if (shape == 3 && n == 4 && count == 4 && (maxi == 0 || maxi == 2) && maxj == 0)
    return IterateQuad4(x, target, w, foot);
  for (int step = 0; step < kMaxSteps; ++step) {
    vis_ShapeFuncSurfdv(0, shape, maxi, maxj, w, values, derivs);
    Foot(n, values, x, foot);
    double J[9], G[9], det = 0.0;
    vis_JacobianSurfdv(n, derivs, x, J);
    Cross(J, J + 3, J + 6);
    vis_JacobianInvSoliddv(0, J, G, &det);
    if (!(det > 0.0)) return 1;
    if (Converged(G, target, foot, w)) return 0;
  }
  return 1;
}

extern "C" {

void vis_NatCoordLinedv(int maxi, const double* x, const double target[3], double* r,
                        double* rclamp, double foot[3], int* status)
{
  const int n = maxi >= 3 ? maxi : 2;
  double values[64], derivs[64];
  double w = 0.0;
  int st = 1;
  foot[0] = foot[1] = foot[2] = 0.0;
  if (n <= 64) {
    for (int step = 0; step < kMaxSteps; ++step) {
      vis_ShapeFuncLinedv(0, maxi, w, values, derivs);
      foot[0] = foot[1] = foot[2] = 0.0;
      for (int j = 0; j < n; ++j)
        for (int m = 0; m < 3; ++m) foot[m] += values[j] * x[3 * j + m];
      double t[3], g[3], len = 0.0;
      vis_JacobianLinedv(n, derivs, x, t);
      vis_JacobianInvLinedv(0, t, g, &len);
      if (!(len > 0.0)) break;
      const double d = g[0] * (target[0] - foot[0]) + g[1] * (target[1] - foot[1]) +
                       g[2] * (target[2] - foot[2]);
      if (std::fabs(d) < kTol) {
        st = 0;
        break;
      }
      w += d;
    }
  }
  *r = *rclamp = w;
  if (st == 0 && (w < -1.0 || w > 1.0)) {
    const int end = w < -1.0 ? 0 : n - 1;
    st = -1;
    *rclamp = w < -1.0 ? -1.0 : 1.0;
    for (int m = 0; m < 3; ++m) foot[m] = x[3 * end + m];
  }
  *status = st;
}

void vis_NatCoordSurfdv(int shape, int maxi, int maxj, int n, const double* x,
                        const double target[3], double rs[2], double rsclamp[2], double foot[3],
                        int* status)
{
  if (shape == 8) return vis_NatCoordPolygondv(maxi, x, target, rs, rsclamp, foot, status);
  double w[3];
  int st = Iterate(shape, maxi, maxj, n, x, target, w, foot);
  rs[0] = rsclamp[0] = w[0];
  rs[1] = rsclamp[1] = w[1];
  if (st == 0) {
    double lo[3], hi[3], c[3] = {w[0], w[1], 0.0};
    Bounds(shape, lo, hi);
    vis_ShapeClampNat(shape, c, lo, hi, &st);
    rsclamp[0] = c[0];
    rsclamp[1] = c[1];
  }
  *status = st;
}

void vis_NatCoordPolygondv(int maxi, const double* x, const double target[3], double rs[2],
                           double rsclamp[2], double foot[3], int* status)
{
  const int corners = maxi - 1;
  if (corners < 1) {
    rs[0] = rs[1] = rsclamp[0] = rsclamp[1] = 0.0;
    foot[0] = foot[1] = foot[2] = 0.0;
    *status = 1;
    return;
  }
  double c[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < corners; ++j)
    for (int m = 0; m < 3; ++m) c[m] += x[3 * j + m];
  for (int m = 0; m < 3; ++m) c[m] /= corners;
  int best = 0, beststatus = 1;
  double bestrs[2] = {0.0, 0.0}, bestfoot[3] = {0.0, 0.0, 0.0}, bestmeasure = 0.0;
  for (int i = 0; i <= maxi - 2; ++i) {
    double tri[9], w[2], wc[2], f[3];
    int st = 1;
    for (int m = 0; m < 3; ++m) {
      tri[m] = c[m];
      tri[3 + m] = x[3 * i + m];
      tri[6 + m] = x[3 * (i + 1) + m];
    }
    vis_NatCoordSurfdv(2, 2, 0, 3, tri, target, w, wc, f, &st);
    const double l = 1.0 - w[0] - w[1];
    const bool inside =
        w[0] >= 0.0 && w[0] <= 1.0 && w[1] >= 0.0 && w[1] <= 1.0 && l >= 0.0 && l <= 1.0;
    const double measure = std::max(std::max(w[0], w[1]), l);
    if (inside || i == 0 || measure < bestmeasure) {
      best = i, beststatus = inside ? 0 : st, bestmeasure = measure;
      bestrs[0] = w[0], bestrs[1] = w[1];
      for (int m = 0; m < 3; ++m) bestfoot[m] = f[m];
    }
    if (inside) break;
  }
  double rho = bestrs[0] + bestrs[1], fr = 0.0;
  if (rho != 0.0)
    fr = bestrs[1] / rho;
  else
    rho = 0.0;
  rs[0] = rsclamp[0] = rho;
  rs[1] = rsclamp[1] = 10.0 * best + fr;
  for (int m = 0; m < 3; ++m) foot[m] = bestfoot[m];
  *status = beststatus;
}

}  // extern "C"

}  // namespace vis_natcoord_file
