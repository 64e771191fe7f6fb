#pragma once
/* Curved element edges: the cubic Hermite segment between two end points,
 * sampled at m evenly spaced parameters (one sample at the middle when m is
 * 1), with a point and a curvature vector (curvature times the unit principal
 * normal) per sample. Mode 0 writes both, 1 points only, 2 curvature vectors
 * only, any other mode nothing; coincident end points write nothing. Plain
 * functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* End points p (six doubles) and end tangent directions t (six doubles). A
 * sample where the first derivative vanishes gets a zero curvature vector. */
void vis_EdgeHermiteSampledv(const double* p, const double* t, int mode, int m, double* points,
                             double* curvatures);
/* The same with the end tangents taken from end normals e (six doubles): the
 * part of the chord across each end's normal, so that the edge leaves each
 * end in the plane normal to it. */
void vis_EdgeHermiteNormalsdv(const double* p, const double* e, int mode, int m, double* points,
                              double* curvatures);

#ifdef __cplusplus
}
#endif
