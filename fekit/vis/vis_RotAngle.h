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
/* The triad of the global axes turned by angle (radians) about the direction
 * dir (any length): A^T T1(angle) A for the frame A whose x axis is dir. A
 * zero direction sets the flag to 1 and leaves the triad untouched. The float
 * twin rounds the first length to float before dividing by it and the
 * normalised second axis component by component. */
void vis_RotAboutAxisMat(float triad[9], const float dir[3], float angle, int* flag);
void vis_RotAboutAxisMatdv(double triad[9], const double dir[3], double angle, int* flag);
/* Three angles in degrees (count 3): the triad T2(a2) T1(a1) T3(a0), turned
 * about z, then the new x, then the new y; any other count: T3(a0) alone. The
 * flag is 1 when any angle read is non-zero, else the triad is the identity.
 * The double form snaps a sine or cosine within 1e-12 of 0 to 0 and its
 * partner to +-1 (three angles only); the float form snaps each separately
 * (every count). */
void vis_RotAnglesToMat(float triad[9], int count, const float* angles, int* flag);
void vis_RotAnglesToMatdv(double triad[9], int count, const double* angles, int* flag);
/* The three angles (degrees) of a triad, inverting vis_RotAnglesToMatdv for a
 * middle angle within (-90, 90); at +-90 the first angle carries the sum or
 * difference of the outer ones and the last is 0. A matrix that is no rotation
 * gives what the formulas give, never a division by zero; NaN entries give NaN
 * angles. */
void vis_MatToRotAnglesdv(double angles[3], const double triad[9]);
/* The angle of (x, y) in degrees in (-180, 180], directions within a relative
 * 1e-11 of an axis snapped to 0, 90, 180 or -90; 0 for (0, 0); NaN for a NaN
 * coordinate. */
double vis_Atan2Deg(double y, double x);

#ifdef __cplusplus
}
#endif
