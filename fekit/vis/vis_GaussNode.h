#pragma once
/* vis_GaussNode: transfer matrices from the integration points of an element
 * type to its nodes, and their application to one element's point values.
 *
 * A matrix has one row per node of the element (node order of the shape
 * tables) and W columns (W = 3 for lines, 16 for surfaces, 64 for solids),
 * row-major, in storage the caller provides; column i belongs to integration
 * point i of the element's rule. Corner rows hold the L2 projection of the point
 * values onto the linear field of the element in natural coordinates, one
 * solve per point with the mass matrix of the linear shape functions. That
 * matrix is integrated by the element's own rule when the rule has at least as
 * many points as the element has corners (so that with as many points as
 * corners the rows invert the interpolation through the points: points on the
 * corners give the identity, a linear field is extrapolated exactly), and by a
 * fixed rule of higher order otherwise (one point gives its value at every
 * node). Every other row is completed from the corner rows as
 * vis_ElemFillMidside completes node values. Columns from |npt| up to W are 0.
 *
 * status is 0 on success and 1, with the matrix untouched, when |npt| is 0 or
 * above W, when the integration rules have no rule of that shape, family or
 * type and count, when the shape tables do not serve the element's orders, or
 * when the mass matrix cannot be factored. A negative npt names the rules'
 * negative counts (edge-midpoint rules) and stands for |npt| points.
 * Plain functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Line of maxi nodes (0 meaning 2); rule type as for vis_Gauss1DPoint (1
 * Gauss-Legendre, 2 Gauss-Lobatto); npt 1 ... 3. */
void vis_GaussNodeMatrixLine(int type, int npt, int maxi, double* matrix, int* status);
/* Triangle (2) or quadrilateral (3); rule family 1 (Gauss), npt as the surface
 * rules take it. */
void vis_GaussNodeMatrixSurf(int family, int npt, int shape, int maxi, int maxj, double* matrix,
                             int* status);
/* Tetrahedron, pyramid, wedge or hexahedron; npt as the solid rules take it. */
void vis_GaussNodeMatrixSolid(int npt, int shape, int maxi, int maxj, int maxk, double* matrix,
                              int* status);

/* Node value (r, j) = sum over i < |npt| of matrix(r, i) * point value (i, j),
 * for r < numnode and j < nval; point values |npt| x nval, node values
 * numnode x nval, both record after record. |npt| above the row stride (3, 16,
 * 64) writes nothing. */
void vis_GaussNodeApplyLine(int npt, int numnode, int nval, const double* matrix,
                            const double* pointValues, double* nodeValues);
void vis_GaussNodeApplySurf(int npt, int numnode, int nval, const double* matrix,
                            const double* pointValues, double* nodeValues);
void vis_GaussNodeApplySolid(int npt, int numnode, int nval, const double* matrix,
                             const double* pointValues, double* nodeValues);

#ifdef __cplusplus
}
#endif
