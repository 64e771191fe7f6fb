#pragma once
/* Element geometry: centres of the circle through three points and of the
 * sphere through four, and the side of a point against that sphere. Plain
 * functions: no state, nothing reported. A degenerate set (collinear or
 * coplanar points, the system's determinant exactly 0) gives radius 0 and
 * leaves the centre unwritten. */

#ifdef __cplusplus
extern "C" {
#endif

/* Three space points (x, y, z each, 9 values): the circle in their plane,
 * centre (3 values) and radius. */
void vis_CircumCircle3Ddv(const double* points, double* centre, double* radius);
/* Three plane points (x, y each, 6 values): centre (2 values) and radius. */
void vis_CircumCircle2Ddv(const double* points, double* centre, double* radius);
/* Four space points (12 values): centre (3 values) and radius. */
void vis_CircumSpheredv(const double* points, double* centre, double* radius);
/* The side of point q against the sphere through four points: 1 outside,
 * -1 inside, 0 on it; also 0 for four coplanar points, which have no
 * sphere. */
void vis_CircumSphereSidedv(const double* points, const double* q, int* side);

#ifdef __cplusplus
}
#endif
