#pragma once
/* Shape-function gradients: at one natural point of an element, the
 * derivatives of every shape function with respect to x, y and z, node-major
 * (dN/dx, dN/dy, dN/dz per node), through the inverse of the Jacobian
 * assembled from the node coordinates (x, y, z per node). Surfaces give the
 * gradient within the surface (no normal component), lines the gradient
 * along the tangent, plane elements (x, y per node) dN/dx and dN/dy. The node
 * count follows from the shape and orders (lines: maxi, 0 standing for 2). A
 * Jacobian of measure 0 gives zero gradients.
 *
 * The work arrays are fixed: an element of more than 64 nodes (a lattice
 * element, a long polygon), a polyhedron, and an element the shape functions
 * do not serve write nothing. Plain functions: no allocation, nothing
 * reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ShapeGradSolid(int shape, int maxi, int maxj, int maxk, const float* x, const float* rst,
                        float* grad);
void vis_ShapeGradSoliddv(int shape, int maxi, int maxj, int maxk, const double* x,
                          const double* rst, double* grad);
void vis_ShapeGradSurf(int shape, int maxi, int maxj, const float* x, const float* rs, float* grad);
void vis_ShapeGradSurfdv(int shape, int maxi, int maxj, const double* x, const double* rs,
                         double* grad);
void vis_ShapeGradLine(int maxi, const float* x, float r, float* grad);
/* Plane elements: coordinates and gradients are pairs (x, y). */
void vis_ShapeGradPlane(int shape, int maxi, int maxj, const float* x, const float* rs,
                        float* grad);

/* The displacement-gradient operator at rst over the first m nodes (the
 * Jacobian summed over those m): 27 floats per node, read as 9 rows of 3;
 * row 3a + b holds dN/dx_b in column a and 0 elsewhere, so that applied to
 * the node's displacement it gives its share of du_a/dx_b. The output is
 * zeroed first. m outside 1 ... the element's node count writes nothing. */
void vis_ShapeDispGradSolid(int shape, int maxi, int maxj, int maxk, int m, const float* x,
                            const float* rst, float* op);

/* The Jacobian determinant at the element's nodes: with corners non-zero at
 * its corner nodes in corner order, otherwise at every node in node order;
 * status 0 when all are positive, 1 when any is zero or negative (every node
 * is evaluated). An element the arrays or the shape functions do not serve
 * writes nothing. */
void vis_JacobianDetNodesSoliddv(int corners, int shape, int maxi, int maxj, int maxk,
                                 const double* x, double* dets, int* status);

#ifdef __cplusplus
}
#endif
