// Surface element areas by Gauss integration and polyhedron volumes by the
// divergence theorem over fan triangles of each face.
#include "vis/vis_ShapeArea.h"

#include "vis/vis_Gauss.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

// Sizes the derivative array in vis_ShapeAreaSurfdv; the 4 x 4 Lagrange quadrilateral just fits.
constexpr int kShapeAreaMaxNodes = 16;

// Triangles run (0, i, i + 1) and stop before the repeated closing entry: a square has m = 5 and
// yields (0, 1, 2) and (0, 2, 3). Fewer than four entries give 0.
double shapeArea_Fan(int m, const double* x)
{
  double area = 0.0;
  for (int i = 1; i <= m - 3; ++i) {
    double a[3], b[3], c[3];
    vis_vec3::Sub(x + 3 * i, x, a);
    vis_vec3::Sub(x + 3 * (i + 1), x, b);
    vis_vec3::Cross(a, b, c);
    area += 0.5 * std::sqrt(vis_vec3::Dot(c, c));
  }
  return area;
}

}  // namespace

extern "C" {

void vis_ShapeAreaSurfdv(int shape, int maxi, int maxj, const double* x, double* area)
{
  *area = 0.0;
  if (shape == 8) {
    *area = shapeArea_Fan(maxi, x);
    return;
  }
  // Starts at 0 because vis_ShapeNumNode leaves it unwritten for unknown shape codes; the test
  // below then returns with area 0.
  int m = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &m);
  if (m < 1 || m > kShapeAreaMaxNodes) return;
  const int level = maxi > 2 ? 3 : 2;
  int count = 0;
  vis_Gauss2DNumPoint(1, level, shape, &count);
  double sum = 0.0;
  for (int p = 0; p < count; ++p) {
    double rs[3] = {0, 0, 0}, f[3] = {1, 1, 1};
    vis_Gauss2DPoint(1, shape, p, count, rs, f);
    double d[2 * kShapeAreaMaxNodes] = {};
    vis_ShapeFuncSurfdv(2, shape, maxi, maxj, rs, nullptr, d);
    double j[6], measure = 0.0;
    vis_JacobianSurfdv(m, d, x, j);
    vis_JacobianInvSurfdv(1, j, nullptr, &measure);
    sum += measure * f[0] * f[1] * f[2];
  }
  *area = sum;
}

void vis_PolyhedronVolumedv(int n, const int* ids, const double* x, double* volume)
{
  double vol = 0.0;
  bool open = false;
  int id0 = 0, start = 0;
  double s[3] = {0, 0, 0};
  for (int b = 0; b < n; ++b) {
    const double* xb = x + 3 * b;
    if (!open) {
      open = true;
      id0 = ids[b];
      start = b;
      for (int k = 0; k < 3; ++k) s[k] = xb[k];
      continue;
    }
    if (ids[b] != id0) {
      for (int k = 0; k < 3; ++k) s[k] += xb[k];
      continue;
    }
    // The closing entry is not counted: ids 5 6 7 5 give cnt = 3. Its coordinates are still read
    // as q of the last triangle, so they must repeat those of the first node.
    const int cnt = b - start;
    double c[3];
    for (int k = 0; k < 3; ++k) c[k] = s[k] * (1.0 / cnt);
    for (int j = 0; j < cnt; ++j) {
      const double* p = x + 3 * (start + j);
      const double* q = x + 3 * (start + j + 1);
      double pc[3], qc[3], u[3];
      vis_vec3::Sub(p, c, pc);
      vis_vec3::Sub(q, c, qc);
      vis_vec3::Cross(pc, qc, u);
      vis_vec3::Unit(u);
      const double tri[9] = {c[0], c[1], c[2], p[0], p[1], p[2], q[0], q[1], q[2]};
      double a = 0.0;
      vis_ShapeAreaSurfdv(2, 2, 0, tri, &a);
      // c is a corner of the triangle, so Dot(c, u) is the signed distance of its plane from the
      // origin. For a unit cube with a corner at the origin, side x = 1 adds 4 * 1 * 0.25 / 3 =
      // 1/3 and side x = 0 adds 0.
      vol += vis_vec3::Dot(c, u) * a / 3.0;
    }
    open = false;
  }
  *volume = vol;
}

}  // extern "C"
