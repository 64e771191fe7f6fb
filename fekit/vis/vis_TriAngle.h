#pragma once
/* Angles of a single triangle and the foot of an altitude, in double
 * precision. Corners p0, p1, p2 are packed (x, y, z) triples, (x, y) pairs for
 * the plane form. Edge i runs from p_i to p_(i+1) mod 3; the angle opposite
 * edge i lies at corner (i+2) mod 3. Angles are in radians. Of equally long
 * edges the lower index wins. Plain functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Index of the shortest edge and the angle opposite it. */
void vis_TriMinAngledv(const double* p, int* kmin, double* amin);
/* Index of the longest edge and the angle opposite it. */
void vis_TriMaxAngledv(const double* p, int* kmax, double* amax);
/* Plane triangle: shortest edge and smallest angle, longest edge and largest
 * angle. A triangle that is not counter-clockwise (clockwise or flat) gives
 * the angles 0 and pi; the edge indices are written in any case. */
void vis_TriMinMaxAngle2Ddv(const double* p, int* kmin, double* amin, int* kmax, double* amax);
/* Shortest and longest edge, the edge vectors e (9 doubles), their squared
 * lengths L (3) and the angles opposite edges 0, 1 and 2 (the third the rest
 * of pi). An angle next to an edge of zero length is 0. */
void vis_TriAnglesdv(const double* p, int* kmin, int* kmax, double* e, double* L, double* angles);
/* Foot of the altitude from the corner opposite edge a (0, 1 or 2) and its
 * parameter t along the edge (0 at its start, 1 at its end, outside [0, 1]
 * beyond it). An edge of zero length gives t = 0 and its start as the foot;
 * an edge index outside 0 ... 2 writes nothing. */
void vis_TriAltitudeFootdv(const double* p, int a, double* t, double* foot);

#ifdef __cplusplus
}
#endif
