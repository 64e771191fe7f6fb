/*
 * Computes quality measures of single elements from their corner points, using the vector helpers
 * of vis_vec3. The functions of vis_measure are the shared steps: they reach a corner, build
 * edges' lengths, middles and normals, and guard the acos and the division by which the exported
 * functions end in an angle or a ratio. The last two exported functions leave geometry aside and
 * work on natural coordinates and node numbers. Edge numbers handed out follow the local kEdge
 * tables, so the order of those tables is part of the result.
 */
#include "vis/vis_ShapeMeasure.h"

#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_Vec3_p.h"

#include <algorithm>
#include <cmath>

namespace vis_measure {

// Given for a height of exactly zero, keeping the ratio finite. A tiny non-zero height is still
// divided and can exceed it: edge 1 over height 1e-15 gives 1e15.
constexpr double kFlatRatio = 1e12;
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

const double* P(const double* points, int i)
{
  return points + 3 * i;
}

// Rounding can leave the dot product of two unit vectors just past 1, where acos and asin give
// NaN.
double Clamp1(double c)
{
  return c < -1.0 ? -1.0 : c > 1.0 ? 1.0 : c;
}

// With longest edge 5 and height 2.4 this gives 2.083, or 0.48 when inverse is set. The sign of
// height passes through in both forms.
double Ratio(int inverse, double longest, double height)
{
  if (inverse) return longest > 0.0 ? height / longest : 0.0;
  return height == 0.0 ? kFlatRatio : longest / height;
}

// Index and length of the longest of n edges (ties keep the first).
template <int N>
void Longest(const double (&edges)[N][3], int* index, double* length)
{
  // Starting below zero lets edge 0 win even when all edges have no length, so index is set for a
  // fully collapsed element too.
  double best = -1.0;
  for (int k = 0; k < N; ++k) {
    const double sq = vis_vec3::Dot(edges[k], edges[k]);
    if (sq > best) {
      best = sq;
      *index = k;
    }
  }
  *length = std::sqrt(best);
}

// Normalises a and b in place, so callers must not need their lengths afterwards.
double AngleBetween(double* a, double* b)
{
  vis_vec3::Unit(a);
  vis_vec3::Unit(b);
  return std::acos(Clamp1(vis_vec3::Dot(a, b))) * kDegrees;
}

void Mid(const double* a, const double* b, double* m)
{
  for (int k = 0; k < 3; ++k) m[k] = 0.5 * (a[k] + b[k]);
}

// Normal of the triangle (a, b, c) of points, unit length when not zero.
void FaceNormal(const double* points, int a, int b, int c, double* n)
{
  double u[3], v[3];
  vis_vec3::Sub(P(points, b), P(points, a), u);
  vis_vec3::Sub(P(points, c), P(points, a), v);
  vis_vec3::Cross(u, v, n);
  vis_vec3::Unit(n);
}

}  // namespace vis_measure

extern "C" {

// The smallest height is sought over all three edges. For corners (0,0,0), (4,0,0), (0,3,0) the
// edges are 4, 5, 3 and the heights on them 3, 2.4, 4, so longest is 1 and the ratio 5 / 2.4.
void vis_TriAspect(const double* points, int inverse, int* longest, double* ratio)
{
  static const int kEdge[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  double e[3][3];
  for (int k = 0; k < 3; ++k)
    vis_vec3::Sub(vis_measure::P(points, kEdge[k][0]), vis_measure::P(points, kEdge[k][1]), e[k]);
  double length = 0.0;
  *longest = 0;
  vis_measure::Longest(e, longest, &length);
  double normal[3];
  vis_vec3::Cross(e[0], e[1], normal);
  double smallest = 0.0;
  for (int k = 0; k < 3; ++k) {
    double m[3], d[3];
    // e[k] runs from the edge's second corner to its first, so this product points out of the
    // triangle, as does d, drawn from the opposite corner to the edge. The normal follows the
    // corner order, hence h is positive for either winding.
    vis_vec3::Cross(normal, e[k], m);
    vis_vec3::Unit(m);
    // The corner not on edge k.
    const int opposite = (k + 2) % 3;
    vis_vec3::Sub(vis_measure::P(points, kEdge[k][0]), vis_measure::P(points, opposite), d);
    const double h = vis_vec3::Dot(d, m);
    if (k == 0 || h < smallest) smallest = h;
  }
  *ratio = vis_measure::Ratio(inverse, length, smallest);
}

void vis_TetAspect(const double* points, int inverse, int* longest, double* ratio)
{
  static const int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  double e[6][3];
  for (int k = 0; k < 6; ++k)
    vis_vec3::Sub(vis_measure::P(points, kEdge[k][0]), vis_measure::P(points, kEdge[k][1]), e[k]);
  double length = 0.0;
  *longest = 0;
  vis_measure::Longest(e, longest, &length);
  double n[4][3];
  // n[f] is normal to the face opposite corner f and points towards that corner when the element
  // is not inverted. The operand order sets this direction; swapping two operands flips the sign
  // of that height.
  vis_vec3::Cross(e[5], e[4], n[0]);
  vis_vec3::Cross(e[3], e[5], n[1]);
  vis_vec3::Cross(e[4], e[3], n[2]);
  vis_vec3::Cross(e[2], e[0], n[3]);
  // A corner lying on face f, from which the height of corner f is measured: corner 3 for face 0,
  // corner 0 for the others.
  static const int kFrom[4] = {3, 0, 0, 0};
  double smallest = 0.0, first = 0.0;
  for (int f = 0; f < 4; ++f) {
    vis_vec3::Unit(n[f]);
    double d[3];
    vis_vec3::Sub(vis_measure::P(points, f), vis_measure::P(points, kFrom[f]), d);
    const double h = vis_vec3::Dot(n[f], d);
    // The four heights share one sign, that of the volume, so corner 0 decides it while the
    // smallest is chosen by magnitude.
    if (f == 0) first = h;
    if (f == 0 || std::fabs(h) < smallest) smallest = std::fabs(h);
  }
  if (first < 0.0) smallest = -smallest;
  *ratio = vis_measure::Ratio(inverse, length, smallest);
}

// n1 and n2 belong to the halves cut by diagonal 1-3, n3 and n4 to those cut by 0-2. Both products
// of a pair follow the same winding, so a flat convex quadrilateral gives 0 rather than 180.
void vis_QuadWarp(const double* points, double* warpa, double* warpb, double* warp)
{
  double u[3], v[3], n1[3], n2[3], n3[3], n4[3];
  vis_vec3::Sub(vis_measure::P(points, 1), vis_measure::P(points, 0), u);
  vis_vec3::Sub(vis_measure::P(points, 3), vis_measure::P(points, 0), v);
  vis_vec3::Cross(u, v, n1);
  vis_vec3::Sub(vis_measure::P(points, 3), vis_measure::P(points, 2), u);
  vis_vec3::Sub(vis_measure::P(points, 1), vis_measure::P(points, 2), v);
  vis_vec3::Cross(u, v, n2);
  *warpb = vis_measure::AngleBetween(n1, n2);
  vis_vec3::Sub(vis_measure::P(points, 2), vis_measure::P(points, 1), u);
  vis_vec3::Sub(vis_measure::P(points, 0), vis_measure::P(points, 1), v);
  vis_vec3::Cross(u, v, n3);
  vis_vec3::Sub(vis_measure::P(points, 0), vis_measure::P(points, 3), u);
  vis_vec3::Sub(vis_measure::P(points, 2), vis_measure::P(points, 3), v);
  vis_vec3::Cross(u, v, n4);
  *warpa = vis_measure::AngleBetween(n3, n4);
  *warp = *warpa > *warpb ? *warpa : *warpb;
}

void vis_ElemSkew(int shape, const double* points, double* skew)
{
  double c = 0.0;
  if (shape == 2) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
      vis_measure::Mid(vis_measure::P(points, i), vis_measure::P(points, (i + 1) % 3), m[i]);
    // Compares the median from corner i with the line joining the middles of the two edges that
    // meet there; they are perpendicular in an equilateral triangle. The largest cosine is the
    // largest departure from 90 degrees: corners (0,0), (1,0), (0,1) give 0.447, a skew of 26.6.
    for (int i = 0; i < 3; ++i) {
      double u[3], v[3];
      vis_vec3::Sub(m[(i + 1) % 3], vis_measure::P(points, i), u);
      vis_vec3::Sub(m[(i + 2) % 3], m[i], v);
      vis_vec3::Unit(u);
      vis_vec3::Unit(v);
      c = std::max(c, std::fabs(vis_vec3::Dot(u, v)));
    }
  } else if (shape == 3) {
    double m[4][3];
    for (int i = 0; i < 4; ++i)
      vis_measure::Mid(vis_measure::P(points, i), vis_measure::P(points, (i + 1) % 4), m[i]);
    // Angle between the two lines joining middles of opposite edges: 0 skew for a rectangle, 30
    // for a parallelogram with 60 degree corners.
    double u[3], v[3];
    vis_vec3::Sub(m[2], m[0], u);
    vis_vec3::Sub(m[3], m[1], v);
    vis_vec3::Unit(u);
    vis_vec3::Unit(v);
    c = std::fabs(vis_vec3::Dot(u, v));
  } else {
    *skew = 0.0;
    return;
  }
  *skew = std::fabs(std::acos(vis_measure::Clamp1(c)) * vis_measure::kDegrees - 90.0);
}

// Inverts the size formula of the regular element: a triangle of area sqrt(3) has edge sqrt(4) =
// 2. A negative size gives NaN for surfaces, while cbrt keeps its sign for solids.
void vis_ElemCharLength(int shape, double size, double* length)
{
  switch (shape) {
    case 1:
      *length = size;
      return;
    case 2:
      *length = std::sqrt(4.0 * size / std::sqrt(3.0));
      return;
    case 3:
      *length = std::sqrt(size);
      return;
    case 4:
      *length = std::cbrt(12.0 * size / std::sqrt(2.0));
      return;
    case 5:
      *length = std::cbrt(6.0 * size / std::sqrt(2.0));
      return;
    case 6:
      *length = std::cbrt(4.0 * size / std::sqrt(3.0));
      return;
    case 7:
      // The cube of that edge: a hexahedral mesh must not rate as size 0.
      *length = std::cbrt(size);
      return;
    default:
      *length = 0.0;
  }
}

void vis_TetDihedral(const double* points, int mode, double values[6], int* edge, double* smallest)
{
  static const int kFace[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  // The two faces of kFace that meet at edge k of kEdge. Their order makes the cross product of
  // the normals run along the edge vector e in a non-inverted element, which is what the sign test
  // below relies on.
  static const int kPair[6][2] = {{0, 1}, {0, 3}, {0, 2}, {1, 2}, {3, 1}, {2, 3}};
  static const int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  double n[4][3];
  for (int f = 0; f < 4; ++f)
    vis_measure::FaceNormal(points, kFace[f][0], kFace[f][1], kFace[f][2], n[f]);
  for (int k = 0; k < 6; ++k) {
    double c[3], e[3];
    vis_vec3::Cross(n[kPair[k][0]], n[kPair[k][1]], c);
    vis_vec3::Sub(vis_measure::P(points, kEdge[k][0]), vis_measure::P(points, kEdge[k][1]), e);
    double s = std::sqrt(vis_vec3::Dot(c, c));
    if (vis_vec3::Dot(c, e) < 0.0) s = -s;
    // Values this small become an exact zero; the rest are clamped before asin.
    if (mode == 1) s = std::fabs(s) < 1e-37 ? 0.0 : std::asin(vis_measure::Clamp1(s));
    values[k] = s;
  }
  *edge = 0;
  *smallest = values[0];
  for (int k = 1; k < 6; ++k)
    if (values[k] < *smallest) {
      *smallest = values[k];
      *edge = k;
    }
}

// Blends the natural coordinates of the edge's nodes with the line shape functions at t. The
// result is cleared first, so each early return leaves (0, 0).
void vis_ShapeEdgePointNat(int shape, int maxi, int maxj, int edge, double t, double natural[2])
{
  natural[0] = natural[1] = 0.0;
  int count = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &count);
  if (count <= 0 || count > 64) return;
  double nat[3 * 64];
  vis_ShapeNodeNat(shape, maxi, maxj, 0, nat);
  int n = 0, pos[8];
  vis_ShapeEdgeNodes(shape, maxi, maxj, 0, edge, &n, pos);
  if (n <= 0 || n > 8) return;
  double w[8] = {};
  // The weights pair with pos by index, so both must list the edge's nodes in the same order.
  vis_ShapeFuncLinedv(1, maxi, t, w, nullptr);
  for (int k = 0; k < n; ++k) {
    natural[0] += w[k] * nat[3 * pos[k]];
    natural[1] += w[k] * nat[3 * pos[k] + 1];
  }
}

// Sorting makes the key independent of start corner and direction, so two elements sharing a face
// agree: 7, 3, 9, 5 gives 3, 5, 7. The triangle 3, 5, 7 has that key as well.
void vis_FaceNodeKey(int n, const int* nodes, int key[3])
{
  int k[4] = {nodes[0], nodes[1], nodes[2], n == 4 ? nodes[3] : 0};
  const int m = n == 4 ? 4 : 3;
  std::sort(k, k + m);
  key[0] = k[0];
  key[1] = k[1];
  key[2] = k[2];
}

}  // extern "C"
