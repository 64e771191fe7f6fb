#pragma once
/* vis_Refine: node values of a Lagrange element of 2 ... 4 nodes per edge or
 * direction evaluated at the points of a finer lattice of the same element.
 * Level a (1 or 2) splits every node interval into 2a equal parts, so a
 * direction of n nodes has N = 2a(n - 1) + 1 refined points. Points that
 * coincide with element nodes copy the node values; every other point takes
 * the element's own shape functions, from two single-precision tables of
 * one-dimensional factors.
 *
 * src holds m values per element node in lattice order (the first index
 * fastest; triangles row by row, row j holding n - j nodes; tetrahedra layer by
 * layer; wedges triangle layer by triangle layer); dst receives m values per
 * refined point in the refined lattice's order: N points (line), Ni*Nj
 * (quadrilateral), N(N+1)/2 (triangle), Ni*Nj*Nk (hexahedron), Nk*N(N+1)/2
 * (wedge), N(N+1)(N+2)/6 (tetrahedron). A level, node count or m outside the
 * ranges writes nothing. The basis operations give the basis value of every
 * element node, in lattice order, at one refined point (refined indices;
 * indices outside the refined lattice write nothing).
 * Plain functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_RefineLineValues(int a, int n, int m, const float* src, float* dst);
void vis_RefineQuadValues(int a, int ni, int nj, int m, const float* src, float* dst);
void vis_RefineTriValues(int a, int n, int m, const float* src, float* dst);
void vis_RefineHexValues(int a, int ni, int nj, int nk, int m, const float* src, float* dst);
/* n nodes per triangle edge, nk along the third direction. */
void vis_RefineWedValues(int a, int n, int nk, int m, const float* src, float* dst);
void vis_RefineTetValues(int a, int n, int m, const float* src, float* dst);

void vis_RefineQuadBasis(int a, int ni, int nj, int i, int j, float* basis);
void vis_RefineTriBasis(int a, int n, int i, int j, float* basis);
void vis_RefineHexBasis(int a, int ni, int nj, int nk, int i, int j, int k, float* basis);
void vis_RefineWedBasis(int a, int n, int nk, int i, int j, int k, float* basis);
void vis_RefineTetBasis(int a, int n, int i, int j, int k, float* basis);

/* Shape 2 triangle (a, ni, m), 3 quadrilateral (a, ni, nj, m); other shapes
 * write nothing. */
void vis_RefineSurfValues(int a, int shape, int ni, int nj, int m, const float* src, float* dst);
/* Shape 4 tetrahedron (a, ni, m), 6 wedge (a, ni, nk, m), 7 hexahedron (a, ni,
 * nj, nk, m); other shapes, the pyramid among them, write nothing. */
void vis_RefineSolidValues(int a, int shape, int ni, int nj, int nk, int m, const float* src,
                           float* dst);

#ifdef __cplusplus
}
#endif
