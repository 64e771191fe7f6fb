#pragma once
/* Nodal gradients of a scalar field known by its node values: at every node
 * of one element the spatial gradient (solids), the gradient within the
 * surface (triangles, quadrilaterals, polygons) or along the line, written as
 * one float triple per node into grads, which is zeroed first. With unit
 * non-zero each nodal vector is scaled to unit length (a zero vector stays
 * zero).
 *
 * Elements of up to 4 nodes per direction are differentiated exactly at each
 * node's natural point. Lattice elements (more than 4 nodes along a
 * direction, lattice order) are walked cell by cell: one linear sub-element a
 * cell, its gradient at the linear shape's centre added to each of its nodes
 * and averaged by the number of contributions. A closed polygon (the last
 * node repeats the first) is fanned into triangles around its centre; the
 * repeat node copies node 0.
 *
 * An element the fixed arrays cannot hold (more than 64 nodes on the exact
 * path, more than 4096 nodes of a lattice or polygon), a lattice with flagged
 * edges, and an element the shape functions do not serve write nothing.
 * Plain functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ElemSolidNodeGrad(int shape, int maxi, int maxj, int maxk, const float* values,
                           const float* points, int unit, float* grads);
void vis_ElemSurfNodeGrad(int shape, int maxi, int maxj, const float* values, const float* points,
                          int unit, float* grads);
void vis_ElemLineNodeGrad(int maxi, const float* values, const float* points, int unit,
                          float* grads);

#ifdef __cplusplus
}
#endif
