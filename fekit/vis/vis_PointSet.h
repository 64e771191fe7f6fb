#pragma once
/* Point-set utilities over caller-owned packed triples (x, y, z). Plain
 * functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The mean of n single-precision points: the components summed in single
 * precision, each sum divided by n. n must be at least 1. */
void vis_PointsCentroid(int n, const float* points, float centroid[3]);

#ifdef __cplusplus
}
#endif
