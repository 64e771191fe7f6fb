#pragma once
/* Natural coordinates of a point on a line or surface element: the foot of
 * the point on the element found by Newton steps from the shape's natural
 * centre (at most 20; a step below 1e-8 in every component ends them), with
 * a copy of the natural coordinates moved onto the element's domain.
 * Plain functions over caller-owned packed points; no state, nothing
 * reported.
 *
 * Status: 0 converged inside the domain (widened by 1e-8); -1 converged
 * outside it, the copy (and for lines the foot point, then the end node)
 * moved onto the boundary; 1 not converged or degenerate. The foot point is
 * the element point at the natural point last evaluated. */

#ifdef __cplusplus
extern "C" {
#endif

/* maxi as for line shape functions (0 or 2 the two-node line); nodes in line
 * order. */
void vis_NatCoordLinedv(int maxi, const double* x, const double target[3], double* r,
                        double* rclamp, double foot[3], int* status);
/* shape 2 triangle, 3 quadrilateral, 8 closed polygon (maxi its list
 * length; shape, maxj and n are then unused); n the node count. */
void vis_NatCoordSurfdv(int shape, int maxi, int maxj, int n, const double* x,
                        const double target[3], double rs[2], double rsclamp[2], double foot[3],
                        int* status);
/* The polygon is a fan of triangles about the mean of its maxi - 1 corners;
 * the coordinates are (rho, 10 i + f): rho from 0 at the centre to 1 on the
 * boundary, i the fan triangle, f from 0 at its first to 1 at its second
 * corner. */
void vis_NatCoordPolygondv(int maxi, const double* x, const double target[3], double rs[2],
                           double rsclamp[2], double foot[3], int* status);

#ifdef __cplusplus
}
#endif
