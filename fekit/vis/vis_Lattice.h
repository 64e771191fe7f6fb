#pragma once
/* vis_Lattice: the linear sub-elements of one cell of a full node lattice, as
 * node positions (0-based, in the element's lattice order: the first index
 * fastest; triangle rows j of n - j nodes; tetrahedron layers k of triangles of
 * m = n - k nodes per edge; pyramid layers k of m x m squares, the apex last;
 * wedge and hexahedron layers along the third direction).
 *
 * The operations ending in Base take the position of the cell's lowest node in
 * pos[0], set by the caller (usually a running counter of a cell walk), and
 * derive the others from it. Sub-elements follow one another without gaps;
 * pyramid sub-elements use records of 5 positions, a tetrahedron filling the
 * first 4. A cell outside its lattice writes nothing (count 0 where there is a
 * count). Plain functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Triangle cell (i, j), i + j <= n - 2: the upright triangle and, when
 * i + j <= n - 3, the inverted one (count 1 or 2; up to 6 positions). */
void vis_LatticeTriCell(int n, int i, int j, int* count, int* pos);
/* Quadrilateral cell (i, j) of ni nodes per row: 4 positions. */
void vis_LatticeQuadCell(int ni, int i, int j, int* pos);
/* Hexahedron cell (i, j, k) of ni by nj nodes per layer: 8 positions. */
void vis_LatticeHexCell(int ni, int nj, int i, int j, int k, int* pos);
/* The hexahedron whose first position is pos[0]. */
void vis_LatticeHexCellBase(int ni, int nj, int* pos);
/* The 1 or 2 wedges of triangle cell (i, j) of a layer, n nodes per triangle
 * edge (up to 12 positions). */
void vis_LatticeWedCellBase(int n, int i, int j, int* count, int* pos);
/* The 1 to 4 sub-elements of pyramid cell (i, j) of layer k, n nodes per base
 * edge: nnodes[s] is 5 for a pyramid, 4 for a tetrahedron (records of 5). */
void vis_LatticePyrCellBase(int n, int i, int j, int k, int* count, int* nnodes, int* pos);
/* The 1, 5 or 6 tetrahedra of cell (i, j, k), n nodes per edge (up to 24
 * positions). */
void vis_LatticeTetCellBase(int n, int i, int j, int k, int* count, int* pos);

#ifdef __cplusplus
}
#endif
