#pragma once
/* Points inside elements: the position at a natural point of an element of
 * any shape (through its shape functions, or piecewise linearly through the
 * linear cell holding the point for an element of more than 4 nodes along a
 * direction), the resampling of a lattice element onto the cubic node set of
 * its shape, and two weighted sums. Single precision throughout: sums are
 * formed in float into outputs zeroed first. Plain functions over
 * caller-owned packed points: no state, no allocation, nothing reported.
 *
 * An element the fixed arrays cannot hold (more than 16 nodes of a surface,
 * more than 64 of any shape), a polyhedron, a lattice pyramid, a lattice with
 * flagged edges (not a full lattice) and any shape the linear cells do not
 * divide write nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/* The point at natural point nat (r; r, s; or r, s, t by the shape's
 * dimension). A point shape gives the mean of its first maxi points when maxi
 * is neither 0 nor 1, else its first point. */
void vis_ElemPointNat(int shape, int maxi, int maxj, int maxk, const float* points,
                      const float nat[3], float point[3]);
/* The point at r of a line of node-count code n (0 the two-node line, 2 to 4
 * a Lagrange line, above 4 a chain of n - 1 segments). */
void vis_ElemLinePointNat(int n, const float* points, float r, float point[3]);
/* The point at (r, s) of a triangle, quadrilateral or polygon. */
void vis_ElemSurfPointNat(int shape, int maxi, int maxj, const float* points, const float nat[2],
                          float point[3]);
/* The coordinates of the cubic node set of the shape (orders 4, 4, 4: 4 line,
 * 10 triangle, 16 quadrilateral, 20 tetrahedron, 40 wedge, 64 hexahedron
 * points) interpolated over the lattice element's linear cells. */
void vis_ElemLatticeToCubic(int shape, int maxi, int maxj, int maxk, const float* points,
                            float* cubic);
/* point = sum over i < n of values[i] points[i]. */
void vis_ShapeInterpPoint(int n, const float* values, const float* points, float point[3]);
/* out[c] = sum over j < n of w[j] values[j m + c], for c < m. */
void vis_ShapeInterpValues(int n, const float* w, int m, const float* values, float* out);

#ifdef __cplusplus
}
#endif
