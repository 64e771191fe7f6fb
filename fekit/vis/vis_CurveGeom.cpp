/*
 * Computes curvature and surface normals from float vectors, and maps double-precision points in
 * place through three axes. The first two routines take a cross product and treat its length as
 * zero once it rounds to zero as a float, then zero their outputs and set a status instead of
 * dividing. No state is kept between calls.
 */
#include "vis/vis_CurveGeom.h"

#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

void Zero(float* v)
{
  v[0] = v[1] = v[2] = 0;
}

// |v| of a float vector, summed in double.
double Norm(const float* v)
{
  return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
}

void CrossF(const float* a, const float* b, float* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

extern "C" {

void vis_CurveCurvature(const float* a, const float* b, float* normal, float* radius, int* status)
{
  *status = 0;
  const float g = float(Norm(a));
  if (g == 0) {
    Zero(normal);
    *radius = 0;
    *status = 1;
    return;
  }
  // Removing the part of b along a leaves the normal's direction: a = (2, 0, 0), b = (1, 4, 0)
  // give s = 0.5, r = (0, 4, 0), v = 8 and radius 8 / 8 = 1.
  const float s = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (g * g);
  float r[3];
  for (int m = 0; m < 3; ++m) r[m] = b[m] - s * a[m];
  const float len = float(Norm(r));
  if (len != 0)
    for (float& c : r) c /= len;
  const double ad[3] = {a[0], a[1], a[2]}, bd[3] = {b[0], b[1], b[2]};
  double x[3];
  vis_vec3::Cross(ad, bd, x);
  const double v = std::sqrt(vis_vec3::Dot(x, x));
  // Rounding can leave r slightly nonzero for parallel vectors, so the cross product decides.
  if (float(v) == 0) {
    Zero(normal);
    *radius = 0;
    *status = 2;
    return;
  }
  for (int m = 0; m < 3; ++m) normal[m] = r[m];
  *radius = float(double(g) * g * g / v);
}

void vis_SurfNormalFrame(const float* tu, const float* frame, float* normal, float* components,
                         int* status)
{
  *status = 0;
  float n[3];
  CrossF(tu, tu + 3, n);
  const double len = Norm(n);
  if (float(len) == 0) {
    Zero(normal);
    Zero(components);
    *status = 2;
    return;
  }
  for (int m = 0; m < 3; ++m) normal[m] = float(n[m] / len);
  for (int i = 0; i < 3; ++i) {
    const float* row = frame + 3 * i;
    components[i] = normal[0] * row[0] + normal[1] * row[1] + normal[2] * row[2];
  }
}

void vis_AxesProjectPointsdv(const double* axes, int n, double* points)
{
  double e[3][3], len[3];
  for (int k = 0; k < 3; ++k) {
    len[k] = std::sqrt(vis_vec3::Dot(axes + 3 * k, axes + 3 * k));
    // Runs before any point is touched; the negated test also stops on a NaN length.
    if (!(len[k] > 0)) return;
    for (int m = 0; m < 3; ++m) e[k][m] = axes[3 * k + m] / len[k];
  }
  for (int i = 0; i < n; ++i) {
    double* p = points + 3 * i;
    double w[3];
    // w must be complete before p is overwritten, as each component reads all three old
    // coordinates.
    for (int k = 0; k < 3; ++k) w[k] = vis_vec3::Dot(e[k], p) / len[k];
    // R is applied to w as to p: rows e_1, e_2, e_3 again, not the transpose.
    for (int k = 0; k < 3; ++k) p[k] = vis_vec3::Dot(e[k], w);
  }
}

}  // extern "C"
