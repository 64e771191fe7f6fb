#pragma once
/* Surface curvature from node normals: the normal field interpolated with
 * the shape functions gives, at a natural point, the unit normal, the two
 * principal curvatures and their directions. Curvatures are the eigenvalues
 * of minus the tangential part of the normal gradient: a sphere of radius R
 * with outward normals gives -1/R. Plain functions: no state, no allocation,
 * nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Triangles, quadrilaterals and polygons of at most 16 nodes (more write
 * nothing). Where the surface degenerates (zero area measure) the
 * curvatures and directions are 0 and the normal is not written.
 * curvatures: k1 >= k2; directions: d1 then d2 (6 values). */
void vis_ShapeCurvSurf(int shape, int maxi, int maxj, const float* x, const float* normals,
                       const float rs[2], float normal[3], float curvatures[2],
                       float directions[6]);

/* The 3-node triangle in double precision by the same method. */
void vis_ShapeCurvTridv(const double* x, const double* normals, const double rs[2],
                        double normal[3], double curvatures[2], double directions[6]);

/* The 3-node triangle by its first and second fundamental forms: the normal
 * written is the interpolated one, not scaled; the curvatures are the roots
 * k1 <= k2 of A k^2 + B k + C = 0 and carry the opposite sign to the
 * normal-gradient method (a sphere with outward normals gives +1/R). A
 * discriminant that rounds below 0 counts as 0; where the direction
 * quadratic is linear, d1 comes from its one root and d2 lies along the
 * second tangent; at an umbilic d1 is the first tangent and d2 the part of
 * the second perpendicular to it. A vanishing first form gives zero
 * curvatures and directions. */
void vis_ShapeCurvTriFormdv(const double* x, const double* normals, const double rs[2],
                            double normal[3], double curvatures[2], double directions[6]);

#ifdef __cplusplus
}
#endif
