#pragma once
/* Unit tangents of line elements and element edges. Plain functions over
 * caller-owned packed points: no state, no allocation, nothing reported.
 *
 * Node-count code n: 0 the two-node line; 2, 3 or 4 a Lagrange line of that
 * many evenly spaced nodes (end, interior nodes, end; natural coordinate r in
 * [-1, 1]); above 4 a chain of n - 1 straight segments. A vector is scaled to
 * unit length (length formed in double precision) unless it is exactly zero. */

#ifdef __cplusplus
extern "C" {
#endif

/* One unit tangent per node (2 for n = 0, else n). */
void vis_ElemLineTang(int n, const float* points, float* tangents);
void vis_ElemLineTangdv(int n, const double* points, double* tangents);
/* The unit tangent at natural coordinate r. */
void vis_ElemLineTangNat(int n, const float* points, float r, float tangent[3]);

#ifdef __cplusplus
}
#endif
