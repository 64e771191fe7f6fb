/*
 * Finds circumscribed circles and spheres by working relative to the first point, which keeps the
 * systems small, and adding that point back at the end. The radius is the length of the relative
 * centre. Radius 0 doubles as the degenerate signal, and the side test relies on it before reading
 * the centre.
 */
#include "vis/vis_Geom.h"

#include <cmath>

#include "vis/vis_Vec3_p.h"

using vis_vec3::Cross;
using vis_vec3::Dot;

void vis_CircumCircle3Ddv(const double* x, double* centre, double* radius)
{
  // w lies in the plane, perpendicular to u = p1 - p0; the centre is the
  // mid-point of u moved along w until it is as far from p2 as from p0.
  double u[3], v[3], n[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = x[3 + k] - x[k];
    v[k] = x[k] - x[6 + k];
  }
  // For (0,0,0), (2,0,0), (0,2,0): w = (0,8,0), m = -16 and beta = -4, so o = (1,1,0).
  Cross(v, u, n);
  Cross(n, u, w);
  const double m = Dot(w, v);
  if (m == 0) {
    *radius = 0;
    return;
  }
  double p21[3];
  for (int k = 0; k < 3; ++k) p21[k] = x[6 + k] - x[3 + k];
  const double beta = Dot(p21, v);
  double o[3];
  for (int k = 0; k < 3; ++k) o[k] = 0.5 * (u[k] + beta / m * w[k]);
  for (int k = 0; k < 3; ++k) centre[k] = x[k] + o[k];
  *radius = std::sqrt(Dot(o, o));
}

void vis_CircumSpheredv(const double* x, double* centre, double* radius)
{
  double u[3], v[3], w[3], vw[3], wu[3], uv[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = x[3 + k] - x[k];
    v[k] = x[6 + k] - x[k];
    w[k] = x[9 + k] - x[k];
  }
  Cross(v, w, vw);
  Cross(w, u, wu);
  Cross(u, v, uv);
  // Twice the triple product of the edges; its sign follows the point order and cancels in the
  // quotient below.
  const double det = 2 * Dot(u, vw);
  if (det == 0) {
    *radius = 0;
    return;
  }
  const double uu = Dot(u, u), vv = Dot(v, v), ww = Dot(w, w);
  double o[3];
  // Cramer's rule for o . u = uu / 2 and the same for v and w; the unit corner tetrahedron gives
  // (0.5, 0.5, 0.5).
  for (int k = 0; k < 3; ++k) o[k] = (uu * vw[k] + vv * wu[k] + ww * uv[k]) / det;
  for (int k = 0; k < 3; ++k) centre[k] = x[k] + o[k];
  *radius = std::sqrt(Dot(o, o));
}

void vis_CircumCircle2Ddv(const double* x, double* centre, double* radius)
{
  const double bx = x[2] - x[0], by = x[3] - x[1];
  const double cx = x[4] - x[0], cy = x[5] - x[1];
  const double bb = bx * bx + by * by, cc = cx * cx + cy * cy;
  // Twice the signed area of the triangle; either orientation works.
  const double d = bx * cy - cx * by;
  if (d == 0) {
    *radius = 0;
    return;
  }
  const double ux = (cy * bb - by * cc) / (2 * d), uy = (bx * cc - cx * bb) / (2 * d);
  centre[0] = x[0] + ux;
  centre[1] = x[1] + uy;
  *radius = std::sqrt(ux * ux + uy * uy);
}

void vis_CircumSphereSidedv(const double* x, const double* q, int* side)
{
  double centre[3], radius = 0;
  vis_CircumSpheredv(x, centre, &radius);
  *side = 0;
  // The centre is unwritten in this case and must not be read.
  if (radius == 0) return;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = q[k] - centre[k];
  const double dist = std::sqrt(Dot(d, d));
  // The comparison has no tolerance, so rounding can move a point on the sphere to either side.
  if (dist > radius)
    *side = 1;
  else if (radius > dist)
    *side = -1;
}
