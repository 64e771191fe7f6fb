#pragma once
/* Angles of rotations. Plain functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The angle in [0, 2 pi] whose cosine is c (clamped to [-1, 1]; magnitudes
 * up to 1e-37 taken as 0), on the far side (2 pi - arccos c) when s < 0. */
void vis_AngleFromCos(double s, double c, double* angle);
/* The triad of the global axes turned by angle (radians) about axis 1 (x),
 * 2 (y) or 3 (z); any other axis gives the identity. */
void vis_RotAxisMat(float triad[9], int axis, float angle);
void vis_RotAxisMatdv(double triad[9], int axis, double angle);

#ifdef __cplusplus
}
#endif
