#pragma once
/* Polynomial curves and patches from their control points, in single
 * precision: the Bernstein and evenly spaced Lagrange bases with their first
 * and second derivatives, Bezier and Lagrange curves, tensor-product patches
 * and the triangular Bezier patch. Mode 1 computes values (points) only, 2
 * derivatives only, any other mode both; outputs a mode does not ask for are
 * left untouched and may be NULL. Counts outside 1..10 (2..9 control points
 * per edge for the triangle) write nothing. Plain functions: no state, no
 * allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* The n basis functions at t in [0, 1] with their first and second
 * derivatives. */
void vis_BernsteinBasis(int mode, int n, float t, float* values, float* d1, float* d2);
/* Lagrange basis of the nodes j/(n-1), j = 0 ... n-1. */
void vis_LagrangeBasis(int mode, int n, float t, float* values, float* d1, float* d2);

/* The curve of n control points (packed triples) at t: point, first and
 * second derivative, three floats each. */
void vis_BezierCurve(int mode, int n, float t, const float* points, float* point, float* d1,
                     float* d2);
void vis_LagrangeCurve(int mode, int n, float t, const float* points, float* point, float* d1,
                       float* d2);

/* The tensor patch of a x b control points, point (i, j) at entry j*a + i,
 * at uv = (u, v): the point, first derivatives d1 (d/du then d/dv, six
 * floats) and second derivatives d2 (d2/du2, d2/dv2, d2/dudv, nine floats). */
void vis_BezierSurf(int mode, int a, int b, const float* uv, const float* points, float* point,
                    float* d1, float* d2);
void vis_LagrangeSurf(int mode, int a, int b, const float* uv, const float* points, float* point,
                      float* d1, float* d2);

/* The triangular patch of m control points per edge (degree m - 1, 2 <= m <=
 * 9) at uv = (u, v), w = 1 - u - v. Point p carries exponents (i, q, k) of
 * (u, v, w); the points run by q ascending and, for one q, by i ascending.
 * First derivatives d/du, d/dv (six floats), second derivatives d2/du2,
 * d2/dv2 (six floats; no mixed one). */
void vis_BezierTri(int mode, int m, const float* uv, const float* points, float* point, float* d1,
                   float* d2);

#ifdef __cplusplus
}
#endif
