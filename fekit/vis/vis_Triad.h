#pragma once
/* Triads (local orthonormal systems, rows the unit x, y and z axes in global
 * components) completed from one direction. Plain functions: no state, no
 * allocation, nothing reported. Components within 1e-12 of 0 snap to 0; a
 * zero-length vector is left as it is when normalised. */

#ifdef __cplusplus
extern "C" {
#endif

/* z along v (snapped, normalised); x the projection onto the plane normal to
 * v of the global axis that follows v's dominant component (X after Z, Y
 * after X, Z after Y; ties to the lower index); y = z x x. */
void vis_TriadZDominant(float triad[9], const float v[3]);
void vis_TriadZDominantdv(double triad[9], const double v[3]);
/* z along v (normalised, not snapped); x the projection of the global axis of
 * v's smallest component (ties to the lower index); y = z x x. Lays a plane
 * with normal v into its own coordinates. */
void vis_TriadZLeastdv(double triad[9], const double v[3]);
/* x along a (snapped, normalised, snapped; a zero a means (1, 0, 0)), y the
 * part of b (snapped) normal to x, z = x x y. When x x b is exactly zero the
 * flag is 1 and the triad holds x, the snapped b and zeros. */
void vis_TriadXYdv(double triad[9], const double a[3], const double b[3], int* flag);
/* z = v (taken as unit, unchanged); x the projection of global X onto the
 * plane normal to v (global Z when v lies within 0.1 degree of X). */
void vis_TriadZGlobaldv(double triad[9], const double v[3]);
/* x along v (zero v: global X); y from the global axis of x's smallest
 * component (ties to the lower index). The float twin keeps float storage and
 * cross products, takes lengths and their inverses in double and rounds each
 * scaled component to float. */
void vis_TriadXLeast(float triad[9], const float v[3]);
void vis_TriadXLeastdv(double triad[9], const double v[3]);
/* x along v; y the projection of global Y (global Z when x lies within 0.1
 * degree of Y). */
void vis_TriadXGlobaldv(double triad[9], const double v[3]);
/* z along a (normalised, snapped, normalised); x the part of b (snapped)
 * normal to z. When z x b is exactly zero the flag is 1 and the triad holds
 * the snapped b, zeros and the unit a. */
void vis_TriadZXdv(double triad[9], const double a[3], const double b[3], int* flag);
/* Count 3: a triangle's corners, x along the first edge, z its normal. Any
 * other count: a quadrilateral's four corners, x and y bisecting the angles
 * between the diagonals P2 - P0 and P1 - P3. Degenerate corners leave zero
 * rows. */
void vis_TriadCornersdv(double triad[9], int count, const double* corners);
/* A triad from an origin p0 and two points. Types: 0 x along p0->p1, p2 in
 * the x-y plane (positive y side); 1 x along p0->p1, p2 in the x-z plane
 * (positive z); 2 z along p0->p1, p2 in the x-z plane (positive x); 3 as 2
 * without snapping or checks; 4 x along p0->p2, p1 in the x-z plane
 * (positive z), no checks. Types 0-2 set the flag to 1 at the first zero
 * length (coincident or collinear points) and stop there; any other type
 * leaves the triad as it was. */
void vis_TriadPointsdv(double triad[9], int type, const double p0[3], const double p1[3],
                       const double p2[3], int* flag);

#ifdef __cplusplus
}
#endif
