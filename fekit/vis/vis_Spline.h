#pragma once
/* Interpolating cubic curves. Plain functions: no state, no allocation,
 * nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Cubic spline through n points (packed triples, 2 <= n <= 9; other counts
 * write nothing), parameterised by normalised chord length: knots (n floats)
 * from 0 to 1 and the second derivatives Mx, My, Mz at the knots. The end
 * slopes (six floats: x start, x end, y start, y end, z start, z end, per unit
 * of the parameter) are clamped; flag 0 takes them all as 0. Coincident
 * consecutive points (a zero chord) write nothing. */
void vis_SplineFit(int n, const float* points, int flag, const float* slopes, float* Mx, float* My,
                   float* Mz, float* knots);
/* The second derivatives of one coordinate (values y) at the n knots from the
 * clamped spline equations; knots that do not increase write nothing. */
void vis_SplineSecondDeriv(const float* knots, const float* y, float start, float end, int n,
                           float* M);
/* The spline at the parameter x: the point (mode 1), its first and second
 * derivatives (mode 2) or all three (other modes). A knot belongs to the piece
 * it ends; a parameter beyond the last knot extends the last piece; a piece
 * of knots that do not increase writes nothing. */
void vis_SplineEval(int mode, int n, float x, const float* Mx, const float* My, const float* Mz,
                    const float* knots, const float* points, float* point, float* d1, float* d2);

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
