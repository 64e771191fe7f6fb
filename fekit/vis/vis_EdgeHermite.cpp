/*
 * Samples a cubic edge and derives its bending from the first and second derivatives at each
 * parameter. The normals entry turns end normals into tangents and then hands over to the sampler.
 * Coincident ends are rejected before anything is written.
 */
#include "vis/vis_EdgeHermite.h"

#include "vis/vis_Spline.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

// Curvature times the unit principal normal from the first and second
// derivatives; zero for a straight segment or a vanishing first derivative.
void CurvatureVector(const double* d1, const double* d2, double* k)
{
  k[0] = k[1] = k[2] = 0;
  const double g = vis_vec3::Dot(d1, d1);
  if (g == 0) return;
  double u[3], n[3];
  for (int m = 0; m < 3; ++m) u[m] = d1[m] / std::sqrt(g);
  const double along = vis_vec3::Dot(d2, u);
  for (int m = 0; m < 3; ++m) n[m] = d2[m] - along * u[m];
  vis_vec3::Unit(n);
  const double d12 = vis_vec3::Dot(d1, d2);
  // Squared length of d1 x d2, which rounding can push below zero. For d1 = (2, 0, 0) and d2 = (1,
  // 4, 0), h is 4 * 17 - 4 = 64, kappa is 1 and k is (0, 1, 0).
  double h = g * vis_vec3::Dot(d2, d2) - d12 * d12;
  if (!(h > 0)) h = 0;
  const double kappa = std::sqrt(h / (g * g * g));
  for (int m = 0; m < 3; ++m) k[m] = kappa * n[m];
}

}  // namespace

extern "C" {

void vis_EdgeHermiteSampledv(const double* p, const double* t, int mode, int m, double* points,
                             double* curvatures)
{
  if (mode < 0 || mode > 2 || m < 1) return;
  double d[3];
  vis_vec3::Sub(p + 3, p, d);
  if (vis_vec3::Dot(d, d) == 0) return;
  for (int j = 0; j < m; ++j) {
    // Five samples give 0, 0.25, 0.5, 0.75 and 1; a single one would divide by zero.
    const double s = m == 1 ? 0.5 : double(j) / (m - 1);
    double d1[3], d2[3];
    vis_HermiteCurvedv(mode, s, p, t, points ? points + 3 * j : nullptr, d1, d2);
    if (mode != 1) CurvatureVector(d1, d2, curvatures + 3 * j);
  }
}

void vis_EdgeHermiteNormalsdv(const double* p, const double* e, int mode, int m, double* points,
                              double* curvatures)
{
  double d[3], t[6], x[3];
  vis_vec3::Sub(p + 3, p, d);
  if (vis_vec3::Dot(d, d) == 0) return;
  for (int i = 0; i < 2; ++i) {
    vis_vec3::Cross(d, e + 3 * i, x);
    // e x (d x e) removes the chord's part along e, scaled by e's squared length: d = (2, 0, 1)
    // with e = (0, 0, 1) gives (2, 0, 0).
    vis_vec3::Cross(e + 3 * i, x, t + 3 * i);
  }
  vis_EdgeHermiteSampledv(p, t, mode, m, points, curvatures);
}

}  // extern "C"
