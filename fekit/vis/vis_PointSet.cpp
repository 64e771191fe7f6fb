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

}  // extern "C"
