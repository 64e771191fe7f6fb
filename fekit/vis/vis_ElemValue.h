#pragma once
/* Element values from the values at an element's nodes: the mean, the value at
 * the element centre, the smallest and largest value (mode 0 algebraically, any
 * other mode by magnitude, the earlier node winning ties), and an exact
 * equality test. Node values are node-major: component c of node k at
 * k * ncomp + c. A count of 0 or less gives ncomp zeros (and equal values)
 * without reading a node. Plain functions: nothing is reported or allocated.
 *
 * The centre value weighs each node by its shape function at the natural
 * centre of the shape; points (dimension 0), polygons and polyhedra use the
 * mean. Lattice elements of
 * an order above 4 are not interpolated: they use the mean too. */
#ifdef __cplusplus
extern "C" {
#endif

void vis_ElemMeanValue(int count, int ncomp, const float* v, float* result);
void vis_ElemMeanValuedv(int count, int ncomp, const double* v, double* result);
void vis_ElemCenterValue(int shape, int maxi, int maxj, int maxk, int count, int ncomp,
                         const float* v, float* result);
void vis_ElemCenterValuedv(int shape, int maxi, int maxj, int maxk, int count, int ncomp,
                           const double* v, double* result);
void vis_ElemMinValue(int mode, int count, int ncomp, const float* v, float* result);
void vis_ElemMinValuedv(int mode, int count, int ncomp, const double* v, double* result);
void vis_ElemMaxValue(int mode, int count, int ncomp, const float* v, float* result);
void vis_ElemMaxValuedv(int mode, int count, int ncomp, const double* v, double* result);
void vis_ElemValuesEqualdv(int count, int ncomp, const double* v, int* flag);

#ifdef __cplusplus
}
#endif
