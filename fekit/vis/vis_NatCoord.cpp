// Natural coordinates of a point in an element: the foot on a line or surface,
// the inverse map of a solid, and the fan searches of polygons and polyhedra.
// One body per operation serves both precisions: the float twins iterate on a
// double working point over their float coordinates and round only their
// outputs.
#include "vis/vis_NatCoord.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_VecArray.h"

#include <algorithm>
#include <cmath>

namespace vis_natcoord_file {

constexpr double kTol = 1.0e-8;
constexpr int kMaxSteps = 20;
// Fixed work arrays: shape-function slots of any element, faces of a polyhedron.
constexpr int kMaxNodes = 64;
constexpr int kMaxFaces = 4096;

// Domain bounds per shape code, widened by the tolerance, in the twin's precision.
template <typename T>
void Bounds(int shape, T lo[3], T hi[3])
{
  static const double table[10][6] = {
      {0, 0, 0, 0, 0, 0}, {-1, 0, 0, 1, 0, 0},   {0, 0, 0, 1, 1, 0},  {-1, -1, 0, 1, 1, 0},
      {0, 0, 0, 1, 1, 1}, {-1, -1, -1, 1, 1, 1}, {0, 0, -1, 1, 1, 1}, {-1, -1, -1, 1, 1, 1},
      {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}};
  const double* b = table[shape >= 0 && shape <= 9 ? shape : 0];
  for (int i = 0; i < 3; ++i) {
    lo[i] = T(b[i] - kTol);
    hi[i] = T(b[3 + i] + kTol);
  }
}

void Clamp(int shape, double* p, const double* lo, const double* hi, int* st)
{
  vis_ShapeClampNat(shape, p, lo, hi, st);
}
void Clamp(int shape, float* p, const float* lo, const float* hi, int* st)
{
  vis_ShapeClampNatf(shape, p, lo, hi, st);
}

// Positions and Jacobians from double shape-function data over either precision
// of coordinates; the float coordinates are widened before each product.
template <typename X>
struct Kit;
template <>
struct Kit<double> {
  static constexpr auto WSum = vis_Vec3WeightSumdv;
  static constexpr auto JLine = vis_JacobianLinedv;
  static constexpr auto JSurf = vis_JacobianSurfdv;
  static constexpr auto JSolid = vis_JacobianSoliddv;
};
template <>
struct Kit<float> {
  static constexpr auto WSum = vis_Vec3WeightSumFltdv;
  static constexpr auto JLine = vis_JacobianLineMixdv;
  static constexpr auto JSurf = vis_JacobianSurfMixdv;
  static constexpr auto JSolid = vis_JacobianSolidMixdv;
};
void Mean(const double* p, int n, double* out)
{
  vis_Vec3Meandv(p, n, out);
}
void Mean(const float* p, int n, float* out)
{
  vis_Vec3Mean(p, n, out);
}

void Cross(const double a[3], const double b[3], double c[3])
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

bool Finite(const double t[3])
{
  return std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]);
}

// One Newton update of the first d components of w from the inverse Jacobian
// G: true when every step lies below the tolerance, w then left as it is.
bool Converged(int d, const double* G, const double target[3], const double x[3], double w[3])
{
  double e[3], s[3];
  for (int m = 0; m < 3; ++m) e[m] = target[m] - x[m];
  bool small = true;
  for (int k = 0; k < d; ++k) {
    s[k] = G[k] * e[0] + G[3 + k] * e[1] + G[6 + k] * e[2];
    small = small && std::fabs(s[k]) < kTol;
  }
  if (small) return true;
  for (int k = 0; k < d; ++k) w[k] += s[k];
  return false;
}

// Iterate's steps for a four-node quadrilateral with its bilinear functions,
// written out: the same operations in the same order, so the same bits, at a
// fraction of the calls. The shape-function, Jacobian and inverse bodies it
// repeats are those of vis_ShapeFuncSurfdv, vis_JacobianSurf(Mix)dv and
// vis_JacobianInvSoliddv for this element.
template <typename X>
int IterateQuad4(const X* x, const double target[3], double w[3], double foot[3])
{
  for (int step = 0; step < kMaxSteps; ++step) {
    const double r = w[0], s = w[1];
    const double v[4] = {(1 - r) * (1 - s) / 4, (1 + r) * (1 - s) / 4, (1 + r) * (1 + s) / 4,
                         (1 - r) * (1 + s) / 4};
    const double dv[8] = {-(1 - s) / 4, -(1 - r) / 4, (1 - s) / 4,  -(1 + r) / 4,
                          (1 + s) / 4,  (1 + r) / 4,  -(1 + s) / 4, (1 - r) / 4};
    Kit<X>::WSum(4, x, v, foot);
    double J[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 2; ++k)
        for (int m = 0; m < 3; ++m) J[k * 3 + m] += dv[j * 2 + k] * double(x[j * 3 + m]);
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
    if (Converged(2, G, target, foot, w)) return 0;
  }
  return 1;
}

// Newton steps on a triangle or quadrilateral from the shape's centre; the
// status before the domain test. A node count other than the one the shape
// functions write stops at once: the sums would read slots never written.
template <typename X>
int IterateSurf(int shape, int maxi, int maxj, int n, const X* x, const double target[3],
                double w[3], double foot[3])
{
  w[0] = w[1] = w[2] = 0.0;
  vis_ShapeCenterNat(shape, w);
  const int count = vis_shape::SurfFuncCount(shape, maxi, maxj);
  if ((shape != 2 && shape != 3) || count <= 0 || count > kMaxNodes || n != count ||
      !Finite(target))
    return 1;
  if (shape == 3 && n == 4 && (maxi == 0 || maxi == 2) && maxj == 0)
    return IterateQuad4(x, target, w, foot);
  double values[kMaxNodes], derivs[2 * kMaxNodes];
  for (int step = 0; step < kMaxSteps; ++step) {
    vis_ShapeFuncSurfdv(0, shape, maxi, maxj, w, values, derivs);
    Kit<X>::WSum(n, x, values, foot);
    double J[9], G[9], det = 0.0;
    Kit<X>::JSurf(n, derivs, x, J);
    Cross(J, J + 3, J + 6);
    vis_JacobianInvSoliddv(0, J, G, &det);
    if (!(det > 0.0)) return 1;
    if (Converged(2, G, target, foot, w)) return 0;
  }
  return 1;
}

// Newton steps of the inverse map of a solid; a determinant not above 0, an
// inverted element included, stops with status 1.
template <typename X>
int IterateSolid(int shape, int maxi, int maxj, int maxk, int n, const X* x, const double target[3],
                 double w[3])
{
  w[0] = w[1] = w[2] = 0.0;
  vis_ShapeCenterNat(shape, w);
  const int count = vis_shape::SolidFuncCount(shape, maxi, maxj, maxk);
  if (shape < 4 || shape > 7 || count <= 0 || count > kMaxNodes || n != count || !Finite(target))
    return 1;
  double values[kMaxNodes], derivs[3 * kMaxNodes], pos[3];
  for (int step = 0; step < kMaxSteps; ++step) {
    vis_ShapeFuncdv(0, shape, maxi, maxj, maxk, w, values, derivs);
    Kit<X>::WSum(n, x, values, pos);
    double J[9], G[9], det = 0.0;
    Kit<X>::JSolid(n, derivs, x, J);
    vis_JacobianInvSoliddv(0, J, G, &det);
    if (!(det > 0.0)) return 1;
    if (Converged(3, G, target, pos, w)) return 0;
  }
  return 1;
}

template <typename X, typename T>
void Line(int maxi, const X* x, const T tgt[3], T* r, T* rclamp, T foot[3], int* status)
{
  const double target[3] = {double(tgt[0]), double(tgt[1]), double(tgt[2])};
  const int n = maxi >= 3 ? maxi : 2;
  double w = 0.0, f[3] = {0.0, 0.0, 0.0};
  int st = 1;
  // maxi 1 and lattice counts are not lines the shape functions write in full
  if ((maxi == 0 || (maxi >= 2 && maxi <= 4)) && Finite(target)) {
    double values[4], derivs[4];
    for (int step = 0; step < kMaxSteps; ++step) {
      vis_ShapeFuncLinedv(0, maxi, w, values, derivs);
      Kit<X>::WSum(n, x, values, f);
      double t[3], g[3], len = 0.0;
      Kit<X>::JLine(n, derivs, x, t);
      vis_JacobianInvLinedv(0, t, g, &len);
      if (!(len > 0.0)) break;
      const double d =
          g[0] * (target[0] - f[0]) + g[1] * (target[1] - f[1]) + g[2] * (target[2] - f[2]);
      if (std::fabs(d) < kTol) {
        st = 0;
        break;
      }
      w += d;
    }
  }
  *r = *rclamp = T(w);
  for (int m = 0; m < 3; ++m) foot[m] = T(f[m]);
  if (st == 0 && (w < -1.0 || w > 1.0)) {
    const int end = w < -1.0 ? 0 : n - 1;
    st = -1;
    *rclamp = w < -1.0 ? T(-1) : T(1);
    for (int m = 0; m < 3; ++m) foot[m] = T(x[3 * end + m]);
  }
  *status = st;
}

template <typename X, typename T>
void Polygon(int maxi, const X* x, const T tgt[3], T rs[2], T rsclamp[2], T foot[3], int* status);

template <typename X, typename T>
void Surf(int shape, int maxi, int maxj, int n, const X* x, const T tgt[3], T rs[2], T rsclamp[2],
          T foot[3], int* status)
{
  if (shape == 8) return Polygon(maxi, x, tgt, rs, rsclamp, foot, status);
  const double target[3] = {double(tgt[0]), double(tgt[1]), double(tgt[2])};
  double w[3], f[3] = {0.0, 0.0, 0.0};
  int st = IterateSurf(shape, maxi, maxj, n, x, target, w, f);
  for (int m = 0; m < 3; ++m) foot[m] = T(f[m]);
  T c[3] = {T(w[0]), T(w[1]), T(0)};
  rs[0] = c[0];
  rs[1] = c[1];
  if (st == 0) {
    T lo[3], hi[3];
    Bounds(shape, lo, hi);
    Clamp(shape, c, lo, hi, &st);
  }
  rsclamp[0] = c[0];
  rsclamp[1] = c[1];
  *status = st;
}

template <typename X, typename T>
void Solid(int shape, int maxi, int maxj, int maxk, int n, const X* x, const T tgt[3], T rst[3],
           T rstclamp[3], int* status)
{
  const double target[3] = {double(tgt[0]), double(tgt[1]), double(tgt[2])};
  double w[3];
  int st = IterateSolid(shape, maxi, maxj, maxk, n, x, target, w);
  T c[3] = {T(w[0]), T(w[1]), T(w[2])};
  for (int k = 0; k < 3; ++k) rst[k] = c[k];
  if (st == 0) {
    T lo[3], hi[3];
    Bounds(shape, lo, hi);
    Clamp(shape, c, lo, hi, &st);
  }
  for (int k = 0; k < 3; ++k) rstclamp[k] = c[k];
  *status = st;
}

template <typename X, typename T>
void Polygon(int maxi, const X* x, const T tgt[3], T rs[2], T rsclamp[2], T foot[3], int* status)
{
  const int corners = maxi - 1;
  if (corners < 1) {
    rs[0] = rs[1] = rsclamp[0] = rsclamp[1] = T(0);
    foot[0] = foot[1] = foot[2] = T(0);
    *status = 1;
    return;
  }
  // the pieces are searched in double precision, only the outputs rounded
  const double td[3] = {double(tgt[0]), double(tgt[1]), double(tgt[2])};
  X c[3];
  Mean(x, corners, c);
  int best = 0, beststatus = 1;
  double bestrs[2] = {0.0, 0.0}, bestfoot[3] = {0.0, 0.0, 0.0}, bestmeasure = 0.0;
  for (int i = 0; i <= maxi - 2; ++i) {
    X tri[9];
    double w[2], wc[2], f[3];
    int st = 1;
    for (int m = 0; m < 3; ++m) {
      tri[m] = c[m];
      tri[3 + m] = x[3 * i + m];
      tri[6 + m] = x[3 * (i + 1) + m];
    }
    Surf(2, 2, 0, 3, tri, td, w, wc, f, &st);
    const double r = w[0], s = w[1], l = 1.0 - r - s;
    // a piece that gave no result holds its start point, which is no finding
    const bool inside =
        st != 1 && r >= 0.0 && r <= 1.0 && s >= 0.0 && s <= 1.0 && l >= 0.0 && l <= 1.0;
    // how far the point lies outside this piece: its most negative weight
    const double measure = std::max(std::max(-r, -s), -l);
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
  rs[0] = rsclamp[0] = T(rho);
  rs[1] = rsclamp[1] = T(10.0 * best + fr);
  for (int m = 0; m < 3; ++m) foot[m] = T(bestfoot[m]);
  *status = beststatus;
}

// A point in no piece (outside the element, or on its boundary by a rounding)
// is given to the piece it lies least far outside, by its most negative
// weight: the largest weight would favour pieces the point lies far beyond.

// The face loops of a polyhedron list: corner counts per face (the closing
// repeat excluded); the number of faces, or -1 for a list that ends in an open
// face or holds more faces than the table.
int FaceLoops(const int* ids, int len, int* corners)
{
  int faces = 0;
  for (int p = 0; p < len;) {
    int q = p + 1;
    while (q < len && ids[q] != ids[p]) ++q;
    if (q >= len || faces == kMaxFaces) return -1;
    corners[faces++] = q - p;
    p = q + 1;
  }
  return faces;
}

template <typename X, typename T>
void Polyhedron(const int* ids, int len, const X* x, const T tgt[3], T rst[3], T rstclamp[3],
                int* status)
{
  int corners[kMaxFaces];
  const int faces = len > 0 ? FaceLoops(ids, len, corners) : -1;
  for (int k = 0; k < 3; ++k) rst[k] = rstclamp[k] = T(0);
  *status = 1;
  if (faces <= 0) return;
  // element centre: the mean of the face centres
  X centre[3] = {X(0), X(0), X(0)};
  for (int f = 0, p = 0; f < faces; p += corners[f++] + 1) {
    X fc[3];
    Mean(x + 3 * p, corners[f], fc);
    for (int m = 0; m < 3; ++m) centre[m] += fc[m];
  }
  for (int m = 0; m < 3; ++m) centre[m] /= X(faces);
  const double td[3] = {double(tgt[0]), double(tgt[1]), double(tgt[2])};
  int best = 0, beststatus = 1, k = 0;
  double bestw[3] = {0.0, 0.0, 0.0}, bestmeasure = 0.0;
  bool found = false;
  for (int f = 0, p = 0; f < faces && !found; p += corners[f++] + 1) {
    X tet[12];
    for (int m = 0; m < 3; ++m) tet[m] = centre[m];
    Mean(x + 3 * p, corners[f], tet + 3);
    for (int e = 0; e < corners[f] && !found; ++e, ++k) {
      for (int m = 0; m < 3; ++m) {
        tet[6 + m] = x[3 * (p + e) + m];
        tet[9 + m] = x[3 * (p + e + 1) + m];
      }
      double w[3], wc[3];
      int st = 1;
      Solid(4, 2, 0, 0, 4, tet, td, w, wc, &st);
      const double r = w[0], s = w[1], t = w[2];
      const double measure = std::max(std::max(-r, -s), std::max(-t, r + s + t - 1.0));
      found = st == 0;
      if (found || k == 0 || measure < bestmeasure) {
        best = k, beststatus = st, bestmeasure = measure;
        for (int m = 0; m < 3; ++m) bestw[m] = w[m];
      }
    }
  }
  const double rho = bestw[0] + bestw[1] + bestw[2];
  if (rho != 0.0) {
    rst[0] = T(rho);
    rst[1] = T(10.0 * best + bestw[1] / rho);
    rst[2] = T(bestw[2] / rho);
  } else {
    rst[1] = T(10.0 * best);
  }
  for (int m = 0; m < 3; ++m) rstclamp[m] = rst[m];
  *status = beststatus;
}

extern "C" {

void vis_NatCoordLine(int maxi, const float* x, const float target[3], float* r, float* rclamp,
                      float foot[3], int* status)
{
  Line(maxi, x, target, r, rclamp, foot, status);
}

void vis_NatCoordLinedv(int maxi, const double* x, const double target[3], double* r,
                        double* rclamp, double foot[3], int* status)
{
  Line(maxi, x, target, r, rclamp, foot, status);
}

void vis_NatCoordSurf(int shape, int maxi, int maxj, int n, const float* x, const float target[3],
                      float rs[2], float rsclamp[2], float foot[3], int* status)
{
  Surf(shape, maxi, maxj, n, x, target, rs, rsclamp, foot, status);
}

void vis_NatCoordSurfdv(int shape, int maxi, int maxj, int n, const double* x,
                        const double target[3], double rs[2], double rsclamp[2], double foot[3],
                        int* status)
{
  Surf(shape, maxi, maxj, n, x, target, rs, rsclamp, foot, status);
}

void vis_NatCoordPolygon(int maxi, const float* x, const float target[3], float rs[2],
                         float rsclamp[2], float foot[3], int* status)
{
  Polygon(maxi, x, target, rs, rsclamp, foot, status);
}

void vis_NatCoordPolygondv(int maxi, const double* x, const double target[3], double rs[2],
                           double rsclamp[2], double foot[3], int* status)
{
  Polygon(maxi, x, target, rs, rsclamp, foot, status);
}

void vis_NatCoordSolid(int shape, int maxi, int maxj, int maxk, int n, const float* x,
                       const float target[3], float rst[3], float rstclamp[3], int* status)
{
  Solid(shape, maxi, maxj, maxk, n, x, target, rst, rstclamp, status);
}

void vis_NatCoordSoliddv(int shape, int maxi, int maxj, int maxk, int n, const double* x,
                         const double target[3], double rst[3], double rstclamp[3], int* status)
{
  Solid(shape, maxi, maxj, maxk, n, x, target, rst, rstclamp, status);
}

void vis_NatCoordPolyhedron(const int* ids, int len, const float* x, const float target[3],
                            float rst[3], float rstclamp[3], int* status)
{
  Polyhedron(ids, len, x, target, rst, rstclamp, status);
}

void vis_NatCoordPolyhedrondv(const int* ids, int len, const double* x, const double target[3],
                              double rst[3], double rstclamp[3], int* status)
{
  Polyhedron(ids, len, x, target, rst, rstclamp, status);
}

}  // extern "C"

}  // namespace vis_natcoord_file
