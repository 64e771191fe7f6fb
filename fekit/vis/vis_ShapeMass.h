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
 * Rules: lines Gauss-Legendre with n - 1 points (1, 2 or 3), the same rule as
 * the length; surfaces the level-2 rule when maxi is 0 or 2, else the level-3 rule
 * (triangle 3 or 6 points, quadrilateral 2 by 2 or 3 by 3); solids the level-2 or
 * level-3 rule (tetrahedron 4 or 11, pyramid 5 or 13, wedge 6 or 9, hexahedron 8 or
 * 27), raised up to level 4 (tetrahedron 11, pyramid 27, wedge 18, hexahedron 64)
 * while the rule has fewer points than the element has nodes, since such a rule
 * leaves M singular. Solid measures keep the sign of the Jacobian determinant.
 *
 * The line matrix of n - 1 points has rank n - 1: the line solve takes its last
 * pivot as zero and leaves that component undivided, which gives the one solution
 * of the singular system with it at zero (the 2-node line of length 2 turns the
 * field 1, 1 into 2, 0). Nothing is reported for it.
 *
 * Failures write nothing and go to the kit's error reporting under the function's
 * name: an element without shape functions or outside the tables (SYS_ERROR_VALUE,
 * "shape= %d, maxi= %d, maxj= %d, maxk= %d"), ncomp < 1 (SYS_ERROR_VALUE,
 * "ncomp= %d"), and in the surface and solid solves a consistent matrix that cannot
 * be factorised (SYS_ERROR_COMPUTE, "singular matrix"): a degenerate element, or an
 * element that its rule cannot resolve (surfaces: more nodes than points, or more
 * nodes along a direction of a quadrilateral than points along it, as the cubic
 * surfaces; solids: the cubic tetrahedra, pyramids and wedges, and wedges of four
 * layers, which even the level-4 rule cannot resolve). */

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
