#pragma once
/* Point-set utilities over caller-owned packed triples (x, y, z). Plain
 * functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The mean of n single-precision points: the components summed in single
 * precision, each sum divided by n. n must be at least 1. */
void vis_PointsCentroid(int n, const float* points, float centroid[3]);

/* The extent box (min x, min y, min z, max x, max y, max z) of n
 * double-precision points; n <= 0 leaves the box unchanged. */
void vis_PointsExtentdv(int n, const double* points, double box[6]);

#ifdef __cplusplus
}
#endif
