#pragma once
/* Jacobians of the map from an element's natural coordinates to space, assembled
 * from shape-function derivatives and node coordinates, and their measures and
 * inverses. Plain functions: no state, no allocation, nothing reported.
 *
 * Derivatives D: n groups of d values (d/dr, d/ds, d/dt as the family has them),
 * node-major. Coordinates X: n groups of c values (3, or 2 for plane elements).
 * J: d by c row-major, J(k, m) = dx_m/dr_k (row k the tangent along natural
 * direction k). G: c by d row-major, G(m, k) = dr_k/dx_m, so that J·G is the
 * identity of size d.
 *
 * Precision twins: no suffix float, dv double, Mixdv double derivatives with
 * float coordinates and a double result. */

#ifdef __cplusplus
extern "C" {
#endif

/* Assembly: J is cleared, then J(k, m) = sum over the n nodes of D(j, k) X(j, m),
 * accumulated in node order. */
void vis_JacobianSolid(int n, const float* D, const float* X, float* J);
void vis_JacobianSolidMixdv(int n, const double* D, const float* X, double* J);
void vis_JacobianSoliddv(int n, const double* D, const double* X, double* J);
void vis_JacobianSurf(int n, const float* D, const float* X, float* J);
void vis_JacobianSurfMixdv(int n, const double* D, const float* X, double* J);
void vis_JacobianSurfdv(int n, const double* D, const double* X, double* J);
void vis_JacobianLine(int n, const float* D, const float* X, float* J);
void vis_JacobianLineMixdv(int n, const double* D, const float* X, double* J);
void vis_JacobianLinedv(int n, const double* D, const double* X, double* J);
void vis_JacobianPlane(int n, const float* D, const float* X, float* J);
void vis_JacobianPlanedv(int n, const double* D, const double* X, double* J);

/* Inversion: the measure is always written (solid and plane: the signed
 * determinant; surface: |row 0 x row 1|; line: |J|). When it is exactly 0, or the
 * flag is nonzero, G is not touched and may be NULL; otherwise G is written in
 * full (the inverse, or for surfaces and lines the pseudo-inverse whose columns
 * are the dual tangents). J and G must not overlap. */
void vis_JacobianInvSolid(int flag, const float* J, float* G, float* measure);
void vis_JacobianInvSoliddv(int flag, const double* J, double* G, double* measure);
void vis_JacobianInvPlane(int flag, const float* J, float* G, float* measure);
void vis_JacobianInvPlanedv(int flag, const double* J, double* G, double* measure);
void vis_JacobianInvSurf(int flag, const float* J, float* G, float* measure);
void vis_JacobianInvSurfdv(int flag, const double* J, double* G, double* measure);
void vis_JacobianInvLine(int flag, const float* J, float* G, float* measure);
void vis_JacobianInvLinedv(int flag, const double* J, double* G, double* measure);

#ifdef __cplusplus
}
#endif
