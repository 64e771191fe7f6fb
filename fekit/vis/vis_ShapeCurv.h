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

#ifdef __cplusplus
}
#endif
