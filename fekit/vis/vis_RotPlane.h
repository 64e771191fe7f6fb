#pragma once
/* Rigid rotations from geometric data: one unit direction onto another, and a
 * marked plane onto another. Rotation matrices are nine doubles row by row,
 * active (R u turns u about the axis in the right-hand sense); a rotation
 * about an axis through C maps X to R (X - C) + C. Unit inputs are taken as
 * unit without a check. Plain functions: nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The rotation that turns a onto b about the unit axis a x b / |a x b|:
 * R = I + s K + (1 - c) K^2 (s the sine, c the cosine). When a and b are
 * parallel or opposite the axis is the zero vector and R is not written. */
void vis_RotVecToVecdv(const double a[3], const double b[3], double axis[3], double m[9]);

/* The rotation (centre on its axis and matrix) that carries the plane through
 * p1 with unit normal n1 onto the plane through p2 with unit normal n2 and the
 * point a onto the point b, within the distance tol. Opposite normals give a
 * half turn about the line through (a + b) / 2 normal to b - a and n1; equal
 * normals (a translation at most) give status 1 with nothing written.
 * Otherwise the turn of n1 onto n2 about their common line is tried first,
 * then a turn that carries the direction of a - c onto that of b - c for a
 * centre c equally far from a and b. Status 0 found, 1 not found (the
 * outputs then hold nothing or the first attempt); no axis, no centre, no
 * NaN is written when the constructions have no solution. */
void vis_RotPlaneToPlanedv(const double p1[3], const double a[3], const double n1[3],
                           const double p2[3], const double b[3], const double n2[3], double tol,
                           double centre[3], double m[9], int* status);

#ifdef __cplusplus
}
#endif
