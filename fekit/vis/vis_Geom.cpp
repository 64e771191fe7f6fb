#include "vis/vis_Geom.h"

#include <cmath>

#include "vis/vis_Vec3_p.h"

using vis_vec3::Cross;
using vis_vec3::Dot;

void vis_TriCircumCentre(const double* x, double* centre, double* radius)
{
  double u[3], v[3], w[3], vw[3], wu[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = x[3 + k] - x[k];
    v[k] = x[6 + k] - x[k];
  }
  Cross(u, v, w);
  const double det = 2 * Dot(w, w);
  if (det == 0) {
    *radius = 0;
    return;
  }
  // Offset from the first point: (|u|^2 v x w + |v|^2 w x u) / (2 |w|^2).
  Cross(v, w, vw);
  Cross(w, u, wu);
  const double uu = Dot(u, u), vv = Dot(v, v);
  double o[3];
  for (int k = 0; k < 3; ++k) o[k] = (uu * vw[k] + vv * wu[k]) / det;
  for (int k = 0; k < 3; ++k) centre[k] = x[k] + o[k];
  *radius = std::sqrt(Dot(o, o));
}

void vis_TetCircumCentre(const double* x, double* centre, double* radius)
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
  const double det = 2 * Dot(u, vw);
  if (det == 0) {
    *radius = 0;
    return;
  }
  const double uu = Dot(u, u), vv = Dot(v, v), ww = Dot(w, w);
  double o[3];
  for (int k = 0; k < 3; ++k) o[k] = (uu * vw[k] + vv * wu[k] + ww * uv[k]) / det;
  for (int k = 0; k < 3; ++k) centre[k] = x[k] + o[k];
  *radius = std::sqrt(Dot(o, o));
}
