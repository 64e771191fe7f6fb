// Point-set utilities.
#include "vis/vis_PointSet.h"

#include <cmath>

#include "vis/vis_ShapeNorm.h"

extern "C" {

// The sums build up in centroid itself, so it must not overlap points. With n = 0 the division is
// 0/0 and gives NaN.
void vis_PointsCentroid(int n, const float* points, float centroid[3])
{
  centroid[0] = centroid[1] = centroid[2] = 0.0f;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) centroid[k] += points[3 * i + k];
  const float count = float(n);
  for (int k = 0; k < 3; ++k) centroid[k] /= count;
}

double vis_FaceNormaldv(int n, const double* points, double normal[3])
{
  if (n != 3 && n != 4) return 0.0;
  const double* p = points;
  // Selects the vectors a = p[a0] - p[b0] and b = p[a1] - p[b1]. For the unit square (0,0), (1,0),
  // (1,1), (0,1) they are the diagonals (1,1) and (-1,1), whose cross product has length 2, twice
  // the area.
  const int a0 = n == 3 ? 1 : 2, b0 = 0, a1 = n == 3 ? 2 : 3, b1 = n == 3 ? 0 : 1;
  const double a[3] = {p[3 * a0] - p[3 * b0], p[3 * a0 + 1] - p[3 * b0 + 1],
                       p[3 * a0 + 2] - p[3 * b0 + 2]};
  const double b[3] = {p[3 * a1] - p[3 * b1], p[3 * a1 + 1] - p[3 * b1 + 1],
                       p[3 * a1 + 2] - p[3 * b1 + 2]};
  normal[0] = a[1] * b[2] - a[2] * b[1];
  normal[1] = a[2] * b[0] - a[0] * b[2];
  normal[2] = a[0] * b[1] - a[1] * b[0];
  // The substitute is made before the length is taken, so it is normalized like an ordinary
  // normal.
  if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) vis_PerpFromTangdv(a, b, normal);
  const double len =
      std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (len != 0.0)
    for (int k = 0; k < 3; ++k) normal[k] *= 1.0 / len;
  return len;
}

void vis_VecNormalize(float v[3])
{
  // Double precision keeps the squares in range: 1e30 squared would overflow a float.
  const double x = v[0], y = v[1], z = v[2];
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len == 0.0) return;
  const double inv = 1.0 / len;
  v[0] = float(x * inv), v[1] = float(y * inv), v[2] = float(z * inv);
}

void vis_PointsShrink(int n, float* points, const float centre[3], float f)
{
  // With f = 0.25, centre 1 and coordinate 5, keep is 0.75 and the result 1 + 0.75 * 4 = 4.
  const double keep = 1.0 - double(f);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const float d = points[3 * i + k] - centre[k];
      points[3 * i + k] = float(double(centre[k]) + keep * double(d));
    }
}

void vis_PointsExtentdv(int n, const double* points, double box[6])
{
  if (n <= 0) return;
  // Starting from the first point avoids artificial limits, and a single point gives a box of zero
  // size.
  for (int k = 0; k < 3; ++k) box[k] = box[3 + k] = points[k];
  for (int i = 1; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const double x = points[3 * i + k];
      if (x < box[k]) box[k] = x;
      if (x > box[3 + k]) box[3 + k] = x;
    }
}

}  // extern "C"
