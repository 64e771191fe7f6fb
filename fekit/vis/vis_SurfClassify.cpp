// Analytic surfaces through points with normals.
#include "vis/vis_SurfClassify.h"

#include "vis/vis_Eigen.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_LinSys.h"
#include "vis/vis_MatMul.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>
#include <initializer_list>

namespace {

using vis_vec3::Cross;
using vis_vec3::Dot;
using vis_vec3::Sub;
using vis_vec3::Unit;

constexpr double kSurfParallel = 0.99999;  // cosine of parallel normals
constexpr double kSurfCosTol = 5e-5;       // cosines, unit dot products, cone cross products
constexpr double kSurfDistRel = 1e-5;      // distances, times len or the radius
constexpr double kSurfEigenRel = 1e-4;     // eigenvalues ignored below this share of the largest

// The defaults are the rejected result, kind 0 with zeros, and surf_Classify and surf_Torus go
// back to them between candidates.
struct SurfFit {
  int kind = 0, detail = 0;
  double point[3] = {0, 0, 0}, axis[3] = {0, 0, 0};
  double first = 0, second = 0;
};

// Borrows the caller's arrays, three doubles per point; tol is a length, already scaled by len.
struct SurfInput {
  int n;
  const double* p;
  const double* nv;
  double tol;
  const double* P(int j) const { return p + 3 * j; }
  const double* N(int j) const { return nv + 3 * j; }
};

double surf_Len(const double* v)
{
  return std::sqrt(Dot(v, v));
}

// A single NaN or infinity turns a fit that passed its checks into a rejection, so that the next
// candidate is still tried.
bool surf_Finite(const SurfFit& f)
{
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(f.point[k]) || !std::isfinite(f.axis[k])) return false;
  return std::isfinite(f.first) && std::isfinite(f.second);
}

// The pair of the first three normals with the smallest cosine, earlier pairs
// winning ties.
struct SurfPair {
  // k and i1 are the pair whose cosine is c; i2 is the point left over.
  int k, i1, i2;
  double c;
};

SurfPair surf_Pair(const double c[3])
{
  // The cosines arrive for the pairs 0-1, 1-2 and 2-0, so entry k joins normal k to its cyclic
  // successor. For 0.9, 0.2, 0.5 the result is k = 1, i1 = 2, i2 = 0.
  int k = 0;
  double cmin = c[0];
  if (c[1] < cmin) k = 1, cmin = c[1];
  if (c[2] < cmin) k = 2, cmin = c[2];
  return {k, (k + 1) % 3, (k + 2) % 3, cmin};
}

bool surf_Sphere(const SurfInput& in, const SurfPair& pr, const double* b, SurfFit& f)
{
  double d[3], dd[3];
  Sub(in.P(pr.i1), in.P(pr.k), d);
  if (surf_Len(d) == 0.0 || pr.c - 1.0 == 0.0) return false;  // coincident points, no divisor
  for (int q = 0; q < 3; ++q) dd[q] = d[q];
  Unit(dd);
  // On a sphere the chord between two points is perpendicular to the sum of their normals. Written
  // as a negated <=, the test rejects NaN as well.
  if (!(std::fabs(Dot(b, dd)) <= kSurfCosTol)) return false;
  // With each point at centre + r N, d equals r (N_i1 - N_k), and its product with N_k is r (c -
  // 1). Inward normals make r negative.
  const double r = Dot(in.N(pr.k), d) / (pr.c - 1.0);
  double c[3];
  for (int q = 0; q < 3; ++q) c[q] = in.P(pr.k)[q] - r * in.N(pr.k)[q];
  // Point k lies on the sphere by construction, so the other two are tested, position and normal
  // together. Points past the third are not read.
  for (int j : {pr.i1, pr.i2}) {
    double e[3];
    for (int q = 0; q < 3; ++q) e[q] = in.P(j)[q] - (c[q] + r * in.N(j)[q]);
    if (!(surf_Len(e) < in.tol)) return false;
  }
  f.first = r;
  for (int q = 0; q < 3; ++q) f.point[q] = c[q];
  Cross(in.N(pr.k), in.N(pr.i1), f.axis);
  f.kind = 3, f.detail = 1;
  return true;
}

bool surf_Cylinder(const SurfInput& in, const SurfPair& pr, const double* b, SurfFit& f)
{
  double a[3], d[3], dp[3];
  Cross(in.N(pr.k), in.N(pr.i1), a);
  if (surf_Len(a) == 0.0 || 1.0 - pr.c == 0.0) return false;  // parallel normals: no axis
  Unit(a);
  Sub(in.P(pr.k), in.P(pr.i1), d);
  const double t = Dot(a, d);
  // Sliding point i1 along the axis to the height of point k leaves dp = r (N_k - N_i1). For
  // points (2, 0, 0) and (0, 2, 5) with normals x and y, t is -5, dp is (2, -2, 0) and r is 2 / 1
  // = 2.
  for (int q = 0; q < 3; ++q) dp[q] = in.P(pr.k)[q] - (in.P(pr.i1)[q] + t * a[q]);
  if (surf_Len(dp) == 0.0) return false;  // both points on one axis-parallel line
  const double r = Dot(in.N(pr.k), dp) / (1.0 - pr.c);
  Unit(dp);
  if (!(std::fabs(Dot(b, dp)) <= kSurfCosTol)) return false;
  double q0[3];
  for (int q = 0; q < 3; ++q) q0[q] = in.P(pr.k)[q] - r * in.N(pr.k)[q];
  for (int j = 0; j < in.n; ++j) {
    double v[3], w[3];
    Sub(in.P(j), q0, v);
    const double h = Dot(a, v);
    for (int q = 0; q < 3; ++q) w[q] = v[q] - h * a[q];
    // Compares the distance from the axis with the unsigned radius, since r is negative for inward
    // normals. The tolerance scales with the radius here, not with len.
    if (!(std::fabs(surf_Len(w) - std::fabs(r)) <= kSurfDistRel * std::fabs(r))) return false;
  }
  f.first = r;
  for (int q = 0; q < 3; ++q) f.point[q] = q0[q], f.axis[q] = a[q];
  f.kind = 2, f.detail = 1;
  return true;
}

// Apex and axis from three independent normals: the common point of the three
// tangent planes, the axis normal to the circles' tangents.
bool surf_ConeTangentPlanes(const SurfInput& in, double* x, double* axis)
{
  double m[9], h[3];
  for (int j = 0; j < 3; ++j) {
    for (int q = 0; q < 3; ++q) m[3 * j + q] = in.N(j)[q];
    h[j] = Dot(in.P(j), in.N(j));
  }
  int status = 0;
  vis_MatInversedv(m, 3, &status);
  if (status != 0) return false;
  // m has been inverted in place; its product with h solves N_j . x = N_j . P_j for all three
  // planes at once.
  for (int i = 0; i < 3; ++i) x[i] = m[3 * i] * h[0] + m[3 * i + 1] * h[1] + m[3 * i + 2] * h[2];
  double w[3][3];
  for (int j = 0; j < 3; ++j) {
    double v[3];
    Sub(in.P(j), x, v);
    // A generator crossed with its normal is tangent to the circle through that point, hence
    // perpendicular to the axis. Two such tangents give the axis direction, and a second pair must
    // agree with it up to sign.
    Cross(v, in.N(j), w[j]);
  }
  double mm[3];
  Cross(w[0], w[1], mm);
  if (surf_Len(mm) < kSurfCosTol) return false;
  Unit(mm);
  Cross(w[1], w[2], axis);
  if (surf_Len(axis) < kSurfCosTol) return false;
  Unit(axis);
  return !(std::fabs(std::fabs(Dot(mm, axis)) - 1.0) > kSurfCosTol);
}

// Apex and axis when two of the normals are parallel: their points lie on one
// generator, which meets the third point's tangent plane at the apex.
bool surf_ConeGenerator(const SurfInput& in, const double c[3], double* x, double* axis)
{
  // j0 and j1 are the points on the shared generator, j2 is the third. Opposite normals count as
  // parallel too, and the pair 2-0 is the fallback, taken without testing c[2].
  int j0 = 2, j1 = 0, j2 = 1;
  if (std::fabs(std::fabs(c[0]) - 1.0) < kSurfCosTol)
    j0 = 0, j1 = 1, j2 = 2;
  else if (std::fabs(std::fabs(c[1]) - 1.0) < kSurfCosTol)
    j0 = 1, j1 = 2, j2 = 0;
  double e[3], u[3];
  Sub(in.P(j2), in.P(j0), e);
  Sub(in.P(j1), in.P(j0), u);
  const double a = Dot(e, in.N(j2)), b = Dot(u, in.N(j2)), ul = surf_Len(u);
  if (ul == 0.0 || b == 0.0 || std::fabs(b / ul) < kSurfCosTol) return false;
  // Solves (P_j0 + s u - P_j2) . N_j2 = 0 for s, which gives a / b; b near zero would mean a
  // generator parallel to that plane.
  for (int q = 0; q < 3; ++q) x[q] = in.P(j0)[q] + (a / b) * u[q];
  double v0[3], v2[3], w0[3], w2[3];
  Sub(in.P(j0), x, v0);
  Sub(in.P(j2), x, v2);
  Cross(v0, in.N(j0), w0);
  Cross(v2, in.N(j2), w2);
  Cross(w0, w2, axis);
  if (!(surf_Len(axis) >= in.tol)) return false;
  Unit(axis);
  return true;
}

bool surf_Cone(const SurfInput& in, const double c[3], SurfFit& f)
{
  double x[3], axis[3], n01[3];
  Cross(in.N(0), in.N(1), n01);
  // The triple product of the normals vanishes when they are coplanar, and the three tangent
  // planes then have no single common point.
  const bool independent = std::fabs(Dot(n01, in.N(2))) > kSurfCosTol;
  if (independent ? !surf_ConeTangentPlanes(in, x, axis) : !surf_ConeGenerator(in, c, x, axis))
    return false;
  double v[3][3];
  for (int j = 0; j < 3; ++j) Sub(in.P(j), x, v[j]);
  // Points the axis from the apex into the half holding point 0, which fixes the sign of the
  // cosines below.
  if (Dot(axis, v[0]) < 0.0)
    for (double& q : axis) q = -q;
  bool have = false;
  double cosA = 0.0;
  for (int j = 0; j < 3; ++j) {
    const double s = surf_Len(v[j]);
    // A point at the apex has no direction, so it neither sets nor checks the angle.
    if (!(s > in.tol)) continue;
    const double cj = Dot(v[j], axis) / s;
    if (!have)
      cosA = cj, have = true;
    else if (!(std::fabs(cj - cosA) <= in.tol))
      return false;
  }
  if (!have) return false;
  for (int j = 3; j < in.n; ++j) {
    double w[3];
    Sub(in.P(j), x, w);
    // Multiplied through by the distance, so a point at the apex passes as 0 - 0 instead of
    // dividing by zero.
    if (!(std::fabs(Dot(w, axis) - surf_Len(w) * cosA) <= in.tol)) return false;
  }
  // rounding may carry a cosine of an axis-near point just past 1
  const double cl = cosA > 1.0 ? 1.0 : cosA < -1.0 ? -1.0 : cosA;
  f.first = std::acos(cl) * (180.0 / 3.141592653589793);
  for (int q = 0; q < 3; ++q) f.point[q] = x[q], f.axis[q] = axis[q];
  f.kind = 4, f.detail = 2;
  return true;
}

// One eigenvalue lambda = 1 / rho of D^-1 ND taken as the torus's minor radius
// and its eigenvector as the axis, confirmed on every point.
bool surf_TorusRoot(const SurfInput& in, const double* m, double lambda, SurfFit& f)
{
  double a[3];
  vis_MatEigenVectordv(m, lambda, a);
  const double rho = 1.0 / lambda;
  double s[5][3], r[5][3];
  for (int j = 0; j < 5; ++j) {
    const double na = Dot(in.N(j), a);
    for (int q = 0; q < 3; ++q) {
      // s is the centre of the tube circle through the point, r the part of its normal
      // perpendicular to the axis. The line from s along r passes through the torus centre.
      s[j][q] = in.P(j)[q] - rho * in.N(j)[q];
      r[j][q] = in.N(j)[q] - na * a[q];
    }
  }
  int bi = 0, bk = 0;
  double best = 0.0;
  // The two lines that diverge most give the best conditioned intersection.
  for (int i = 0; i < 5; ++i)
    for (int k = i + 1; k < 5; ++k) {
      double x[3];
      Cross(r[i], r[k], x);
      const double l = surf_Len(x);
      if (l > best) best = l, bi = i, bk = k;
    }
  if (!(best > 0.0)) return false;
  Unit(r[bi]);
  Unit(r[bk]);
  double mm[3], ds[3];
  Cross(r[bi], a, mm);
  const double o = Dot(mm, r[bk]);
  if (o == 0.0) return false;
  Sub(s[bi], s[bk], ds);
  // mm is perpendicular to line bi within the equatorial plane, so this step along line bk lands
  // on line bi, at the centre.
  const double t = Dot(mm, ds) / o;
  double c[3], cs[3];
  for (int q = 0; q < 3; ++q) c[q] = s[bk][q] + t * r[bk][q];
  Sub(c, s[bk], cs);
  const double big = surf_Len(cs);
  for (int j = 0; j < in.n; ++j) {
    double sj[3], sc[3], g[3], ga[3], u[3], near[3], pn[3];
    for (int q = 0; q < 3; ++q) sj[q] = in.P(j)[q] - rho * in.N(j)[q];
    Sub(sj, c, sc);
    if (!(std::fabs(surf_Len(sc) - big) <= in.tol)) return false;
    Sub(in.P(j), c, g);
    Cross(g, a, ga);
    Cross(a, ga, u);
    Unit(u);
    // u points from the axis towards the sample point, which can lie across the axis from its tube
    // centre when the minor radius exceeds the major; the sign keeps near on the tube centre's
    // side.
    const double side = Dot(u, sc) > 0.0 ? big : -big;
    for (int q = 0; q < 3; ++q) near[q] = c[q] + side * u[q];
    Sub(in.P(j), near, pn);
    if (!(std::fabs(std::fabs(rho) - surf_Len(pn)) <= in.tol)) return false;
  }
  f.first = rho, f.second = big;
  for (int q = 0; q < 3; ++q) f.point[q] = c[q], f.axis[q] = a[q];
  f.kind = 5, f.detail = 1;
  return true;
}

bool surf_Torus(const SurfInput& in, SurfFit& f)
{
  static const int kSubsets[5][4] = {
      {0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 3, 4}, {0, 2, 3, 4}, {1, 2, 3, 4}};
  int chosen = -1;
  double best = 0.0;
  double d[9];
  // Picks the four points spanning the largest volume, because their difference matrix is inverted
  // below. The cube root turns the determinant into a length comparable with tol.
  for (int t = 0; t < 5; ++t) {
    const int* ix = kSubsets[t];
    for (int row = 0; row < 3; ++row) Sub(in.P(ix[row]), in.P(ix[3]), d + 3 * row);
    double det = 0.0;
    vis_JacobianInvSoliddv(1, d, nullptr, &det);
    const double mag = std::fabs(det);
    if (!(std::cbrt(mag) >= in.tol)) continue;
    if (chosen < 0 || mag > best) chosen = t, best = mag;
  }
  if (chosen < 0) return false;
  const int* ix = kSubsets[chosen];
  double nd[9], g[9], m[9], det = 0.0;
  for (int row = 0; row < 3; ++row) {
    Sub(in.P(ix[row]), in.P(ix[3]), d + 3 * row);
    Sub(in.N(ix[row]), in.N(ix[3]), nd + 3 * row);
  }
  vis_JacobianInvSoliddv(0, d, g, &det);
  if (det == 0.0) return false;
  // Tube centres share one plane, so D a = rho ND a for the axis a, and D^-1 ND has a as
  // eigenvector with eigenvalue 1 / rho.
  vis_Mat3MulABdv(g, nd, m);
  double roots[3];
  const int code = vis_MatEigenValuesdv(0, m, roots);
  // Code -3 still leaves one root to try; other negative codes leave none.
  const int count = code == -3 ? 1 : code < 0 ? 0 : code;
  double lmax = 0.0;
  for (int k = 0; k < count; ++k) lmax = std::fmax(lmax, std::fabs(roots[k]));
  for (int k = 0; k < count; ++k) {
    const double l = roots[k];
    // A tiny eigenvalue would mean a huge minor radius. With a largest root of 2, those below 2e-4
    // are skipped.
    if (l == 0.0 || std::fabs(l) < kSurfEigenRel * lmax) continue;
    if (surf_TorusRoot(in, m, l, f) && surf_Finite(f)) return true;
    f = SurfFit();
  }
  return false;
}

SurfFit surf_Classify(const SurfInput& in)
{
  SurfFit f;
  const double c[3] = {Dot(in.N(0), in.N(1)), Dot(in.N(1), in.N(2)), Dot(in.N(2), in.N(0))};
  // Taking the plane first leaves the smallest cosine at or below 0.99999, which keeps the
  // divisors c - 1 and 1 - c of the next two fits away from zero.
  if (c[0] > kSurfParallel && c[1] > kSurfParallel && c[2] > kSurfParallel) {
    for (int q = 0; q < 3; ++q) f.point[q] = in.P(0)[q], f.axis[q] = in.N(0)[q];
    f.kind = 1, f.detail = 3;
    if (surf_Finite(f)) return f;
    return SurfFit();
  }
  const SurfPair pr = surf_Pair(c);
  double b[3];
  for (int q = 0; q < 3; ++q) b[q] = in.N(pr.k)[q] + in.N(pr.i1)[q];
  Unit(b);
  if (surf_Sphere(in, pr, b, f) && surf_Finite(f)) return f;
  f = SurfFit();
  if (surf_Cylinder(in, pr, b, f) && surf_Finite(f)) return f;
  f = SurfFit();
  if (surf_Cone(in, c, f) && surf_Finite(f)) return f;
  f = SurfFit();
  // The torus fit reads points 0 to 4 unconditionally, hence the count test.
  if (in.n >= 5 && surf_Torus(in, f)) return f;
  return SurfFit();
}

}  // namespace

extern "C" {

void vis_SurfClassifydv(int n, const double* points, const double* normals, double len, int* kind,
                        double point[3], double axis[3], double* second, int* detail, double* first)
{
  // a rejected candidate leaves nothing behind: kind 0 comes with zeros
  const SurfFit f = n >= 3 ? surf_Classify({n, points, normals, kSurfDistRel * len}) : SurfFit();
  *kind = f.kind;
  *detail = f.detail;
  *first = f.first;
  *second = f.second;
  for (int q = 0; q < 3; ++q) point[q] = f.point[q], axis[q] = f.axis[q];
}

}  // extern "C"
