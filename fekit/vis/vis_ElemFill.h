#pragma once
/* vis_ElemFill: values at the higher-order nodes of an element (edge
 * mid-points, face and interior lattice nodes) completed from the values at
 * its corners, as the element's linear interpolation takes them there.
 * Stateless, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* values holds nval numbers per node of the element (shape, maxi, maxj,
 * maxk; edge flags in the high bits of maxj), node after node. The corner
 * entries are read and never written; every other node is filled. Elements
 * of more than 4 nodes along a direction are full lattices (lattice order,
 * as vis_Lattice.h gives it) of at most 4096 nodes. Points, polygons,
 * polyhedra, linear elements, lattice pyramids and larger lattices are left as
 * they are, and so is an element whose orders the shape functions do not
 * serve. */
void vis_ElemFillMidside(int shape, int maxi, int maxj, int maxk, int nval, double* values);
/* The same for single-precision values. */
void vis_ElemFillMidsideFlt(int shape, int maxi, int maxj, int maxk, int nval, float* values);

#ifdef __cplusplus
}
#endif
