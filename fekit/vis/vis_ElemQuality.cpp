/*
 * Scores element shape from corner points alone. The entry point picks a rule by shape code:
 * triangles and quadrilaterals use areas that a reference normal can sign, the tetrahedron uses
 * its squared volume, and the other solids share a rule based on corner Jacobians. The
 * quadrilateral score is built from triangle scores, so a change to the triangle rule moves both.
 * Dividing by powers of edge length cancels element size, and a zero divisor gives 0.
 */
#include "vis/vis_ElemQuality.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

// 2 sqrt(3) and 2 / sqrt(3) to eight digits: the published scores (an
// equilateral triangle 0.99999999563) are made with these.
constexpr double kTriScale = 3.4641016;
constexpr double kQuadScale = 1.1547005;

// Null and the zero vector both mean that no normal was given; v is tested first so that Dot does
// not read a null pointer.
bool HasLength(const double* v)
{
  return v && vis_vec3::Dot(v, v) != 0;
}

double TriangleQuality(const double* normal, const double* p0, const double* p1, const double* p2)
{
  double e01[3], e02[3], e12[3], n[3];
  vis_vec3::Sub(p1, p0, e01);
  vis_vec3::Sub(p2, p0, e02);
  vis_vec3::Sub(p2, p1, e12);
  vis_vec3::Cross(e01, e02, n);
  // n is twice the area vector. Projected on a normal it keeps a sign; its plain length cannot be
  // negative. Equilateral with side 1: a = 0.866, S = 3, score 0.866 * 3.4641 / 3 = 1.
  const double a = HasLength(normal) ? vis_vec3::Dot(n, normal) : std::sqrt(vis_vec3::Dot(n, n));
  const double S = vis_vec3::Dot(e01, e01) + vis_vec3::Dot(e02, e02) + vis_vec3::Dot(e12, e12);
  return S == 0 ? 0 : a * kTriScale / S;
}

double QuadQuality(const double* normal, const double* p)
{
  double ref[3] = {0, 0, 0};
  if (HasLength(normal)) {
    for (int m = 0; m < 3; ++m) ref[m] = normal[m];
  } else {
    // The cross product of the diagonals stands in for the normal, so a folded corner still scores
    // negative against the rest of the face.
    double a[3], b[3];
    vis_vec3::Sub(p + 6, p, a);
    vis_vec3::Sub(p + 9, p + 3, b);
    vis_vec3::Cross(a, b, ref);
    vis_vec3::Unit(ref);
  }
  double lo = 1, hi = -1;
  int negative = 0;
  for (int q = 0; q < 4; ++q) {
    const double s = TriangleQuality(ref, p + 3 * q, p + 3 * ((q + 1) % 4), p + 3 * ((q + 2) % 4));
    if (s < lo) lo = s;
    if (s > hi) hi = s;
    if (s < 0) ++negative;
  }
  double c[4][3], u[3], v[3];
  for (int q = 0; q < 4; ++q)
    for (int m = 0; m < 3; ++m) c[q][m] = 0.5 * (p[3 * q + m] + p[3 * ((q + 1) % 4) + m]);
  vis_vec3::Sub(c[2], c[0], u);
  vis_vec3::Sub(c[3], c[1], v);
  vis_vec3::Unit(u);
  vis_vec3::Unit(v);
  // A mid-line of no length (a collapsed or folded face) earns nothing for
  // being perpendicular; taken as 0 it would lift a collapsed face to 0.2.
  const bool lines = vis_vec3::Dot(u, u) != 0 && vis_vec3::Dot(v, v) != 0;
  const double t = lines ? std::fabs(vis_vec3::Dot(u, v)) : 1;
  // Unit square: each corner triangle scores 0.866, so the terms are 0.8, 0.2 and 0.0000866. The
  // worst corner dominates; the best one barely separates near ties.
  double quality = 0.8 * (kQuadScale * lo) + 0.2 * (1 - t) + 0.0001 * hi;
  // Two inverted corners cost a further 1, four cost 3.
  if (negative >= 2) quality -= negative - 1;
  return quality;
}

double TetQuality(const double* p)
{
  static const int kEdges[6][2] = {{0, 1}, {0, 2}, {1, 2}, {3, 0}, {3, 1}, {3, 2}};
  double S = 0, e[3];
  for (const auto& ed : kEdges) {
    vis_vec3::Sub(p + 3 * ed[1], p + 3 * ed[0], e);
    S += vis_vec3::Dot(e, e);
  }
  double a[3], b[3], c[3], n[3];
  vis_vec3::Sub(p + 3, p, a);
  vis_vec3::Sub(p + 6, p, b);
  vis_vec3::Sub(p + 9, p, c);
  vis_vec3::Cross(a, b, n);
  // D is six times the volume. Regular with edge 1: D * D = 0.5, S = 6, score 432 * 0.5 / 216 = 1.
  const double D = vis_vec3::Dot(n, c);
  const double S3 = S * S * S;
  return S3 == 0 ? 0 : 432 * D * D / S3;
}

// Smallest corner Jacobian determinant over the examined corners against the
// longest edge cubed, scaled so that a regular element scores 1.
double SolidQuality(int shape, const double* p)
{
  const int nodes = shape == 5 ? 5 : shape == 6 ? 6 : 8;
  // The pyramid's fifth node is left out of both the minimum and the divisor.
  const int examined = shape == 5 ? 4 : nodes;
  double nat[3 * 8], D[3 * 8], J[9];
  vis_ShapeNodeNat(shape, 2, 0, 0, nat);
  double jmin = 0;
  for (int k = 0; k < examined; ++k) {
    double det;
    vis_ShapeFuncdv(2, shape, 2, 0, 0, nat + 3 * k, nullptr, D);
    vis_JacobianSoliddv(nodes, D, p, J);
    vis_JacobianInvSoliddv(1, J, nullptr, &det);
    if (k == 0 || det < jmin) jmin = det;
  }
  int edges = 0;
  vis_ShapeNumEdge(shape, 0, &edges);
  double longest = 0;
  for (int ed = 0; ed < edges; ++ed) {
    int n = 0, pos[4];
    vis_ShapeEdgeNodes(shape, 2, 0, 0, ed, &n, pos);
    if (n < 2) continue;
    double d[3];
    vis_vec3::Sub(p + 3 * pos[n - 1], p + 3 * pos[0], d);
    const double l = std::sqrt(vis_vec3::Dot(d, d));
    if (l > longest) longest = l;
  }
  const double L3 = longest * longest * longest;
  const double size = shape == 6 ? 1.299038106 * L3 : shape == 7 ? L3 : 1.4142135623730951 * L3 / 4;
  const double ref = size / examined;
  return ref == 0 ? 0 : jmin / ref;
}

}  // namespace

extern "C" {

double vis_ElemQualitydv(int shape, const double* normal, const double* corners, double* quality)
{
  double q;
  switch (shape) {
    case 2:
      q = TriangleQuality(normal, corners, corners + 3, corners + 6);
      break;
    case 3:
      q = QuadQuality(normal, corners);
      break;
    case 4:
      q = TetQuality(corners);
      break;
    case 5:
    case 6:
    case 7:
      q = SolidQuality(shape, corners);
      break;
    default:
      return 0;
  }
  *quality = q;
  return q;
}

}  // extern "C"
