#pragma once
/* Small vector operations of curves and surfaces: the radius of curvature and
 * principal normal of a curve from its first two derivatives, the unit normal
 * of a surface from two tangents with its components in a frame, and the
 * mapping of points through three axis vectors. Plain functions: no state,
 * nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* From the first derivative a and the second b: the unit principal normal
 * (the part of b across a), the radius of curvature |a|^3 / |a x b|, and the
 * status 0; status 1 for a zero first derivative, 2 for a straight curve
 * (a and b parallel), both with a zero normal and radius. */
void vis_CurveCurvature(const float* a, const float* b, float* normal, float* radius, int* status);
/* Unit normal t x u of the tangents tu (t then u), and its components along
 * the rows of the 3 x 3 frame (row i at 3i ... 3i+2); status 0, or 2 with
 * both outputs zero for parallel or zero tangents. */
void vis_SurfNormalFrame(const float* tu, const float* frame, float* normal, float* components,
                         int* status);
/* Each of the n points p becomes R w with w_k = (e_k . p) / |a_k|, where e_k
 * is the unit vector along axis a_k (axes: nine doubles) and R has the rows
 * e_1, e_2, e_3: axis-aligned axes divide each coordinate by its axis length.
 * An axis of no length leaves the points unchanged. */
void vis_AxesProjectPointsdv(const double* axes, int n, double* points);

#ifdef __cplusplus
}
#endif
