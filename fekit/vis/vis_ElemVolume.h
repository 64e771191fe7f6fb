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

#ifdef __cplusplus
}
#endif

#endif
