#pragma once
/* Node-by-node orientation checks of element mappings: the Jacobian
 * determinant at the nodes of quadratic solids, and for surface and line
 * elements the rate of area (length) along the orientation their first
 * corners define. A value at or below zero means the mapping is folded or
 * collapsed there. Plain functions over caller arrays (three doubles per node,
 * in the element's node order); nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* det J at the nodes of the 10-node tetrahedron (shape 4), 13-node pyramid
 * (5), 15-node wedge (6) or 20-node hexahedron (7), corner nodes first, then
 * the mid-edge nodes. Mode 1 writes the corners' values (4, 5, 6 or 8), any
 * other mode every node's, in node order; all nodes are read. Natural domains:
 * the unit tetrahedron and triangle, [-1, 1] otherwise; the pyramid's apex
 * takes J at the natural origin, where its columns do not vanish. Another
 * shape writes nothing. */
void vis_ShapeQuadJacDetdv(int mode, int shape, const double* x, double* det);

/* Triangles (shape 2) and quadrilaterals (3) of any order the topology gives,
 * up to 16 nodes (maxj's edge flags honoured), and polygons (8, maxi nodes, at
 * least 3). value[p] = (t_r x t_s) . n at each evaluated node, n the unit
 * normal of the first three corners (zero when they coincide, giving zeros);
 * polygons take at each corner the cross product of the edge to the next
 * corner and the edge to the previous one instead of the tangents. Mode 0
 * evaluates every node in node order, another mode the corners in corner
 * order. flag 1 when a value is at or below zero (a NaN does not raise it),
 * else 0. An element of more than 16 nodes, a polygon of fewer than 3, another
 * shape or orders the shape functions do not serve write nothing and give
 * flag 1. */
void vis_ShapeSurfJacSigndv(int mode, int shape, int maxi, int maxj, const double* x, double* value,
                            int* flag);

/* Lines (shape 1) of 2 to 4 nodes: value[p] = t . u, t the tangent at the
 * node and u the unit direction from the first to the last node; mode and
 * flag as for surfaces (2 corners). Another shape or order writes nothing and
 * gives flag 1. */
void vis_ShapeLineJacSigndv(int mode, int shape, int maxi, const double* x, double* value,
                            int* flag);

#ifdef __cplusplus
}
#endif
