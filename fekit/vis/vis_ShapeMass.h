#pragma once
/* Consistent nodal integrals over one element in space: products with the
 * element's consistent matrix M (M_ij = integral of N_i N_j over the element) and
 * solutions with it, turning nodal values of a field into work-equivalent nodal
 * integrals and back, in double precision. No state, no allocation.
 *
 * Coordinates: n (x, y, z) triples in the element's local node order. Fields: n
 * groups of ncomp values, node-major (component c of node i at ncomp i + c); each
 * component is treated on its own. n is the node count: lines 2 ... 4 (maxi 0
 * counts 2), surfaces (triangles, quadrilaterals) up to 16 nodes, solids (shapes
 * 4 ... 7) up to 64, edge flags included. The output of a product must not be its
 * input (the output is cleared before the input is read).
 *
 * Rules: lines Gauss-Legendre with n points, so that the products N_i N_j of every
 * line are integrated exactly; surfaces and solids the level-2 rule when maxi is
 * 0 or 2, else the level-3 rule (triangle 3 or 6 points, quadrilateral 2 by 2 or 3
 * by 3, tetrahedron 4 or 11, pyramid 5 or 13, wedge 6 or 9, hexahedron 8 or 27),
 * raised up to level 4 (triangle 7, quadrilateral 4 by 4, tetrahedron 11, pyramid
 * 27, wedge 18, hexahedron 64) while the rule has fewer points than the element
 * has nodes, since such a rule leaves M singular. Solid measures keep the sign of
 * the Jacobian determinant.
 *
 * Failures write nothing and go to the kit's error reporting under the function's
 * name: an element without shape functions or outside the tables (SYS_ERROR_VALUE,
 * "shape= %d, maxi= %d, maxj= %d, maxk= %d"), ncomp < 1 (SYS_ERROR_VALUE,
 * "ncomp= %d"), and in the solving routines a consistent matrix that cannot be
 * factorised (SYS_ERROR_COMPUTE, "singular matrix"): a degenerate element, or an
 * element that even the level-4 rule cannot resolve (the cubic triangles,
 * tetrahedra, pyramids and wedges, and wedges of four layers). */

#ifdef __cplusplus
extern "C" {
#endif

/* Length of a line element, integrated with n - 1 Gauss-Legendre points. */
void vis_LineLength(int maxi, const double* coords, double* length);
void vis_LineMassMult(int maxi, const double* coords, int ncomp, const double* field, double* out);
void vis_LineMassSolve(int maxi, const double* coords, int ncomp, const double* field, double* out);
/* Shape 2 the triangle, 3 the quadrilateral (polygons are refused). */
void vis_SurfMassMult(int shape, int maxi, int maxj, const double* coords, int ncomp,
                      const double* field, double* out);
void vis_SurfMassSolve(int shape, int maxi, int maxj, const double* coords, int ncomp,
                       const double* field, double* out);
void vis_SolidMassMult(int shape, int maxi, int maxj, int maxk, const double* coords, int ncomp,
                       const double* field, double* out);
void vis_SolidMassSolve(int shape, int maxi, int maxj, int maxk, const double* coords, int ncomp,
                        const double* field, double* out);

#ifdef __cplusplus
}
#endif
