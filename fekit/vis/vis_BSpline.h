#pragma once
/* B-spline bases and rational B-spline curves and surfaces in single
 * precision. Order k = degree + 1 (1 <= k <= 10); a curve, or one direction
 * of a surface, has n >= k control points and n + k knots; the parameter
 * domain is [t(k-1), t(n)]. Basis arrays hold the k functions that are not
 * zero at the parameter in reverse order: entry j belongs to control point
 * span - j. Derivatives are taken with respect to the span parameter (x -
 * t(s)) / (t(s+1) - t(s)). Mode 1 computes values (points) only, 2
 * derivatives only, any other mode both; outputs a mode does not ask for are
 * left untouched. Orders or counts outside these limits write nothing. Plain
 * functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The k basis values of order k at x in the span s. */
void vis_BSplineBasisValues(int k, float x, const float* knots, int s, float* values);
/* Their first derivatives times the span length t(s+1) - t(s). */
void vis_BSplineBasisDeriv(int k, float x, const float* knots, int s, float* d1);
/* The span of x (n - 1 for x = t(n); a parameter outside the domain takes the
 * nearest end span), the values and, unless mode is 1, the first and second
 * derivatives. */
void vis_BSplineBasis(int mode, int n, int k, float x, const float* knots, int* span, float* values,
                      float* d1, float* d2);

/* The rational curve of n control points (triples, entering the sums as
 * given: pass points already multiplied by their weights for the usual form)
 * and weights at x: point, first and second derivative. A zero weight sum
 * writes nothing. */
void vis_NURBSCurve(int mode, int n, int k, float x, const float* knots, const float* points,
                    const float* weights, float* point, float* d1, float* d2);
/* The rational surface of nu x nv control points (point (i, j) at entry j*nu
 * + i, weights alike) of orders ku, kv at uv = (u, v): point, first
 * derivatives (d/du, d/dv: six floats) and second derivatives (d2/du2,
 * d2/dv2, d2/dudv: nine floats). */
void vis_NURBSSurf(int mode, int nu, int nv, int ku, int kv, const float* uv, const float* knotsu,
                   const float* knotsv, const float* points, const float* weights, float* point,
                   float* d1, float* d2);

#ifdef __cplusplus
}
#endif
