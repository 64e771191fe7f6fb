#pragma once
/* Natural coordinates of a point in an element: for a line or surface the
 * foot of the point on the element, for a solid the natural point that maps
 * onto it, found by Newton steps from the shape's natural centre (at most 20;
 * a step below 1e-8 in every component ends them), with a copy of the natural
 * coordinates moved onto the element's domain. Plain functions over
 * caller-owned packed points; no state, no allocation, nothing reported.
 * The float twins iterate in double precision over their float coordinates
 * and round only their outputs.
 *
 * Status: 0 converged inside the domain (widened by 1e-8); -1 converged
 * outside it, the copy (and for lines the foot point, then the end node)
 * moved onto the boundary; 1 not converged or degenerate. The foot point is
 * the element point at the natural point last evaluated. A node count other
 * than the one the shape functions write for the element (lines: maxi 0, 2, 3
 * or 4), or a target that is not finite, gives status 1 at once with the start
 * point in both copies. */

#ifdef __cplusplus
extern "C" {
#endif

/* maxi as for line shape functions (0 or 2 the two-node line); nodes in line
 * order. */
void vis_NatCoordLine(int maxi, const float* x, const float target[3], float* r, float* rclamp,
                      float foot[3], int* status);
void vis_NatCoordLinedv(int maxi, const double* x, const double target[3], double* r,
                        double* rclamp, double foot[3], int* status);
/* shape 2 triangle, 3 quadrilateral, 8 closed polygon (maxi its list
 * length; shape, maxj and n are then unused); n the node count. */
void vis_NatCoordSurf(int shape, int maxi, int maxj, int n, const float* x, const float target[3],
                      float rs[2], float rsclamp[2], float foot[3], int* status);
void vis_NatCoordSurfdv(int shape, int maxi, int maxj, int n, const double* x,
                        const double target[3], double rs[2], double rsclamp[2], double foot[3],
                        int* status);
/* The polygon is a fan of triangles about the mean of its maxi - 1 corners;
 * the coordinates are (rho, 10 i + f): rho from 0 at the centre to 1 on the
 * boundary, i the fan triangle, f from 0 at its first to 1 at its second
 * corner. The first fan triangle holding the point (bounds included) wins,
 * else the one it lies least far outside (smallest max(-r, -s, r + s - 1)). */
void vis_NatCoordPolygon(int maxi, const float* x, const float target[3], float rs[2],
                         float rsclamp[2], float foot[3], int* status);
void vis_NatCoordPolygondv(int maxi, const double* x, const double target[3], double rs[2],
                           double rsclamp[2], double foot[3], int* status);
/* Solids 4 to 7; n the node count. A determinant not above 0 at any step (an
 * inverted element included) gives status 1. */
void vis_NatCoordSolid(int shape, int maxi, int maxj, int maxk, int n, const float* x,
                       const float target[3], float rst[3], float rstclamp[3], int* status);
void vis_NatCoordSoliddv(int shape, int maxi, int maxj, int maxk, int n, const double* x,
                         const double target[3], double rst[3], double rstclamp[3], int* status);
/* The polyhedron list ids of len entries is a sequence of closed face loops,
 * one coordinate point per entry. Every edge of a face (the closing pair
 * included) gives a sub-tetrahedron (element centre, face centre, edge start,
 * edge end), numbered k through the list; the coordinates are (rho, 10 k + u,
 * v): rho from 0 at the centre to 1 on the face, u and v the weights of the
 * edge start and end in the face triangle. The first sub-tetrahedron holding
 * the point wins, else the one it lies least far outside (smallest
 * max(-r, -s, -t, r + s + t - 1)). A list
 * ending in an open face, or of more than 4096 faces, gives status 1. The
 * clamped copy equals the plain result. */
void vis_NatCoordPolyhedron(const int* ids, int len, const float* x, const float target[3],
                            float rst[3], float rstclamp[3], int* status);
void vis_NatCoordPolyhedrondv(const int* ids, int len, const double* x, const double target[3],
                              double rst[3], double rstclamp[3], int* status);

#ifdef __cplusplus
}
#endif
