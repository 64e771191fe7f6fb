#ifndef VIS_ELEMVOLUME_H
#define VIS_ELEMVOLUME_H
/* Signed volume of a linear solid from its corner points, packed as (x, y,
   z) triples in the kit's corner order: n = 4 tetrahedron, 5 pyramid (base
   0-3, apex 4), 6 wedge, 8 hexahedron; 0 for any other n. Positive for the
   kit's orientation, negative for mirrored corners, 0 when flat. Plain
   functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ElemVolume(int n, const float* points, float* volume);
void vis_ElemVolumedv(int n, const double* points, double* volume);

/* Area of a face of n corners in space, never negative: the fan triangles
   (0,1,2), (0,2,3) when n >= 4 and (0,3,4) when n is 5, each counted
   unsigned (a re-entrant quadrilateral so counts more than its area). The
   single-precision form takes edge vectors and cross products in single
   precision, their lengths in double, and sums the half lengths in single.
   Fewer than three corners give 0. */
void vis_FaceArea(int n, const float* points, float* area);
void vis_FaceAreadv(int n, const double* points, double* area);
/* Signed area of the same fan over n points (x, y) of the plane: positive for
   corners in counter-clockwise order, exact for any simple polygon of three to
   five corners. Fewer than three corners give 0. */
void vis_FaceAreaPlanedv(int n, const double* points, double* area);

#ifdef __cplusplus
}
#endif

#endif
