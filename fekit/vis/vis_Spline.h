#pragma once
/* Interpolating cubic curves. Plain functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Cubic Hermite segment from P0 to P1 (p: six doubles) at the parameter s
 * (0 at P0, 1 at P1), with end tangent directions T0, T1 (t: six doubles)
 * scaled to the chord length (a zero direction stays zero, so coincident end
 * points give the constant P0). Mode 0 writes the point and the first and
 * second derivatives with respect to s, 1 the point only, 2 the derivatives
 * only, any other mode nothing; outputs not asked for may be NULL. */
void vis_HermiteCurvedv(int mode, double s, const double* p, const double* t, double* point,
                        double* d1, double* d2);

#ifdef __cplusplus
}
#endif
