// Point-set utilities.
#include "vis/vis_PointSet.h"

extern "C" {

void vis_PointsCentroid(int n, const float* points, float centroid[3])
{
  centroid[0] = centroid[1] = centroid[2] = 0.0f;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) centroid[k] += points[3 * i + k];
  const float count = float(n);
  for (int k = 0; k < 3; ++k) centroid[k] /= count;
}

void vis_PointsExtentdv(int n, const double* points, double box[6])
{
  if (n <= 0) return;
  for (int k = 0; k < 3; ++k) box[k] = box[3 + k] = points[k];
  for (int i = 1; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const double x = points[3 * i + k];
      if (x < box[k]) box[k] = x;
      if (x > box[3 + k]) box[3 + k] = x;
    }
}

}  // extern "C"
