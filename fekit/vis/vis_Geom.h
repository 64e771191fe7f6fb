#pragma once
/* Element geometry: centres of the circle through three points and of the
 * sphere through four. Plain functions: no state, nothing reported. A
 * degenerate set (collinear or coplanar points, the system's determinant
 * exactly 0) gives radius 0 and leaves the centre unwritten. */

#ifdef __cplusplus
extern "C" {
#endif

/* Three points of three doubles (9 values): the circle in their plane. */
void vis_TriCircumCentre(const double* points, double* centre, double* radius);
/* Three plane points (x, y each, 6 values): centre (2 values) and radius. */
void vis_CircumCircle2Ddv(const double* points, double* centre, double* radius);
/* Four points (12 values). */
void vis_TetCircumCentre(const double* points, double* centre, double* radius);

#ifdef __cplusplus
}
#endif
