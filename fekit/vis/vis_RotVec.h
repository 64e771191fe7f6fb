#pragma once
/* Rotation vectors (unit axis times the angle in radians) and rotation
 * matrices (nine doubles, row by row, active: R u turns u about the axis in
 * the right-hand sense). Plain functions on caller arrays, which must not
 * overlap; nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* R of the vector through the half angle, entries within 1e-12 of 0 snapped
 * in the first two rows, rows made orthonormal again (row 2 = row 0 x row
 * 1, row 1 = row 2 x row 0). The zero vector gives the identity. */
void vis_RotVecToRotMat(const double rv[3], double m[9]);
/* The rotation vector of a matrix, angle in [0, pi]. */
void vis_RotMatToRotVec(const double m[9], double rv[3]);
/* R = I + b [v]x + a [v]x^2 with [v]x the cross-product matrix of v itself:
 * b = sin t / t and a = (1 - cos t) / t^2 for t = |v| >= 1e-4, their series
 * below, the identity for v = 0. No snapping, no re-orthonormalisation. */
void vis_RotVecToRotMatRodrigues(const double rv[3], double m[9]);
/* R(angle, axis) with the axis used as passed (a non-unit axis gives no
 * rotation; nothing checks it). */
void vis_AxisAngleToRotMat(double m[9], double angle, const double axis[3]);

#ifdef __cplusplus
}
#endif
