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
 * entries are read and never written; every other node is filled. Points,
 * polygons, polyhedra and linear elements are left as they are, and so is
 * an element whose orders the shape functions do not serve. */
void vis_ElemFillMidside(int shape, int maxi, int maxj, int maxk, int nval, double* values);

#ifdef __cplusplus
}
#endif
