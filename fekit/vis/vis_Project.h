#pragma once
/* Projection of a point onto one edge or face of a fixed node count, and the
 * natural coordinates of a point in a plane triangle and in a tetrahedron.
 * Double precision; plain functions over caller-owned arrays, no state,
 * nothing reported. The coordinates are not clamped: callers compare them
 * with the element's domain themselves.
 *
 * Edges: r on [-1, 1], nodes in line order (the three-node edge: end, middle,
 * end). Triangles: (r, s) weight corner 1 by r, corner 2 by s and corner 0 by
 * 1 - r - s; six-node triangles add the mid-side nodes of edges 0-1, 1-2 and
 * 2-0. Quadrilateral: (r, s) on [-1, 1]^2, corners in bilinear order.
 *
 * Status 0 success, 1 failure: degenerate geometry, or an iteration (at most
 * 20 steps, ended by a step below 1e-8) that did not converge or took a
 * coordinate beyond 1e12 in magnitude. The direct operations then leave their
 * outputs untouched (vis_ProjectLine2dv reports r = 0 and the midpoint); the
 * iterative ones hold the last point reached and the position last
 * evaluated. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ProjectLine2dv(const double* x, const double target[3], double* r, double foot[3],
                        int* status);
/* Newton on the squared distance, its curvature term from the third step on. */
void vis_ProjectLine3dv(const double* x, const double target[3], double* r, double foot[3],
                        int* status);
/* The orthogonal projection onto the triangle's plane. */
void vis_ProjectTri3dv(const double* x, const double target[3], double rs[2], double foot[3],
                       int* status);
/* Newton on the squared distance with curvature terms from the third step on;
 * where the system turns indefinite it goes on by Gauss-Newton steps. */
void vis_ProjectTri6dv(const double* x, const double target[3], double rs[2], double foot[3],
                       int* status);
/* Newton with the face normal as third direction. */
void vis_ProjectQuad4dv(const double* x, const double target[3], double rs[2], double foot[3],
                        int* status);
/* Corners and point of the plane, two values each. */
void vis_NatCoordPlaneTridv(const double* x, const double point[2], double rs[2], int* status);
/* (r, s, t) weight corners 1, 2 and 3. */
void vis_NatCoordTetdv(const double* x, const double point[3], double rst[3], int* status);

#ifdef __cplusplus
}
#endif
