#pragma once
/* Unit normals of surface elements (triangles, quadrilaterals, closed
 * polygons and their lattice forms): at a natural point and at every node.
 * Plain functions over caller-owned packed points: no state, no allocation,
 * nothing reported.
 *
 * A normal is scaled to unit length (length in double precision) unless it is
 * exactly zero; then each component not above 1e-12 in magnitude is set to 0.
 * Where the two tangents give a zero cross product, a vector perpendicular to
 * the first non-zero tangent stands in for the normal. Elements evaluated
 * through shape functions have at most 16 nodes; more are not written. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ShapeNormSurf(int shape, int maxi, int maxj, const float* x, const float rs[2],
                       float normal[3]);
void vis_ShapeNormSurfdv(int shape, int maxi, int maxj, const double* x, const double rs[2],
                         double normal[3]);
/* One normal per node. */
void vis_ShapeNodeNormSurf(int shape, int maxi, int maxj, const float* x, float* normals);
void vis_ShapeNodeNormSurfdv(int shape, int maxi, int maxj, const double* x, double* normals);
/* Lattice triangles (maxi nodes per edge) and quadrilaterals (maxi nodes per
 * row, maxj rows): the size-weighted sum of the facet normals at each node. */
void vis_LatticeNodeNorm(int shape, int maxi, int maxj, const float* x, float* normals);
void vis_LatticeNodeNormdv(int shape, int maxi, int maxj, const double* x, double* normals);
/* A vector perpendicular to a (to b when a is zero; (1, 0, 0) when both are);
 * not scaled. */
void vis_PerpFromTang(const float a[3], const float b[3], double out[3]);
void vis_PerpFromTangdv(const double a[3], const double b[3], double out[3]);

#ifdef __cplusplus
}
#endif
