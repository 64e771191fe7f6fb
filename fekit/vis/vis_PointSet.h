#pragma once
/* Point-set utilities over caller-owned packed triples (x, y, z). Plain
 * functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The mean of n single-precision points: the components summed in single
 * precision, each sum divided by n. n must be at least 1. */
void vis_PointsCentroid(int n, const float* points, float centroid[3]);

/* The unit normal of a face of n = 3 corners (the edges from corner 0) or 4
 * (the diagonals 0-2 and 1-3), as their cross product divided by its length;
 * when the cross product is exactly zero, a unit vector perpendicular to the
 * first of the two vectors that is not zero ((1, 0, 0) when both are). Returns
 * the length before the division (twice the area of a triangle or flat
 * quadrilateral; the substitute's length for a degenerate face). Another
 * corner count writes nothing and returns 0. */
double vis_FaceNormaldv(int n, const double* points, double normal[3]);

/* v divided by its length, formed in double precision; a zero vector stays
 * zero. */
void vis_VecNormalize(float v[3]);

/* Moves each of n points towards the centre: p becomes c + (1 - f)(p - c), the
 * difference in single precision, the rest in double. f = 0 leaves the points,
 * f = 1 puts them on the centre. n <= 0 does nothing. */
void vis_PointsShrink(int n, float* points, const float centre[3], float f);

/* The extent box (min x, min y, min z, max x, max y, max z) of n
 * double-precision points; n <= 0 leaves the box unchanged. */
void vis_PointsExtentdv(int n, const double* points, double box[6]);

#ifdef __cplusplus
}
#endif
