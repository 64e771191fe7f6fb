#ifndef VIS_SUBELEM_H
#define VIS_SUBELEM_H
/* Linear sub-element interpolation: an element whose nodes form a full
   lattice (maxi, maxj, maxk nodes along its directions) is divided into
   linear cells - segments, triangles, quadrilaterals, tetrahedra, wedges,
   hexahedra - and interpolated piecewise linearly. Shape codes: 1 line,
   2 triangle, 3 quadrilateral, 4 tetrahedron, 6 wedge, 7 hexahedron;
   pyramids are not divided (the solid operations write nothing for them).

   Node positions are 0-based positions in the element's lattice node list.
   Cells: a line cell c; quadrilateral (i, j); hexahedron (i, j, k);
   triangle (i, j, f) with f 0 upright, 1 inverted; wedge (i, j, k, f);
   tetrahedron (i, j, k, type) with type 0 and 1 the corner tetrahedra of a
   lattice cube and 2 to 5 the four that split the octahedron between them.

   A point outside the element is not rejected: the cell indices stop at
   the last cell in each direction and the weights extrapolate its linear
   field. Nothing is allocated and no error is reported; a node list of a
   cell that does not exist has count 0 and leaves the nodes untouched.

   Evaluation modes: 0 values and derivatives, 1 values, 2 derivatives; an
   output the mode does not ask for may be NULL. Derivatives are with
   respect to the cell's local coordinates, per cell node in turn. */

#ifdef __cplusplus
extern "C" {
#endif

/* Evaluation: weights (and derivatives) of the cell holding the point,
   with the number of cell nodes and their positions. */
void vis_SubElemFuncLine(int mode, int n, float x, float* values, float* derivs, int* count,
                         int* nodes);
void vis_SubElemFuncSurf(int mode, int shape, int maxi, int maxj, const float* point, float* values,
                         float* derivs, int* count, int* nodes);
void vis_SubElemFuncSolid(int mode, int shape, int maxi, int maxj, int maxk, const float* point,
                          float* values, float* derivs, int* count, int* nodes);
void vis_SubElemFuncSoliddv(int mode, int shape, int maxi, int maxj, int maxk, const double* point,
                            double* values, double* derivs, int* count, int* nodes);

/* Locating the cell of a natural point. */
void vis_SubElemLocateLine(int n, float x, int* c, float* xi, int* count, int* nodes);
void vis_SubElemLocateTri(int n, const float* point, int* i, int* j, int* f);
void vis_SubElemLocateQuad(int maxi, int maxj, const float* point, int* i, int* j);
void vis_SubElemLocateTet(int n, const float* point, int* i, int* j, int* k, int* type);
void vis_SubElemLocateTetdv(int n, const double* point, int* i, int* j, int* k, int* type);
void vis_SubElemLocateWed(int n, int maxk, const float* point, int* i, int* j, int* k, int* f);
void vis_SubElemLocateWeddv(int n, int maxk, const double* point, int* i, int* j, int* k, int* f);
void vis_SubElemLocateHex(int maxi, int maxj, int maxk, const float* point, int* i, int* j, int* k);
void vis_SubElemLocateHexdv(int maxi, int maxj, int maxk, const double* point, int* i, int* j,
                            int* k);
void vis_SubElemLocateSurf(int shape, int maxi, int maxj, const float* point, int* i, int* j,
                           int* f);
void vis_SubElemLocateSolid(int shape, int maxi, int maxj, int maxk, const float* point, int* i,
                            int* j, int* k, int* type);

/* Node lists of a cell. */
void vis_SubElemNodesTri(int n, int i, int j, int f, int* count, int* nodes);
void vis_SubElemNodesQuad(int maxi, int maxj, int i, int j, int* count, int* nodes);
void vis_SubElemNodesTet(int n, int i, int j, int k, int type, int* count, int* nodes);
void vis_SubElemNodesWed(int n, int maxk, int i, int j, int k, int f, int* count, int* nodes);
void vis_SubElemNodesHex(int maxi, int maxj, int maxk, int i, int j, int k, int* count, int* nodes);
void vis_SubElemNodesSurf(int shape, int maxi, int maxj, int i, int j, int f, int* count,
                          int* nodes);
void vis_SubElemNodesSolid(int shape, int maxi, int maxj, int maxk, int i, int j, int k, int type,
                           int* count, int* nodes);

/* Conversion in a given cell: direction 1 natural point to local
   coordinates, 0 local coordinates back to the natural point. */
void vis_SubElemNatLine(int direction, int n, int c, float* xi, float* x);
void vis_SubElemNatTri(int direction, int n, int i, int j, int f, float* local, float* point);
void vis_SubElemNatQuad(int direction, int maxi, int maxj, int i, int j, float* local,
                        float* point);
void vis_SubElemNatTet(int direction, int n, int i, int j, int k, int type, float* local,
                       float* point);
void vis_SubElemNatTetdv(int direction, int n, int i, int j, int k, int type, double* local,
                         double* point);
void vis_SubElemNatWed(int direction, int n, int maxk, int i, int j, int k, int f, float* local,
                       float* point);
void vis_SubElemNatWeddv(int direction, int n, int maxk, int i, int j, int k, int f, double* local,
                         double* point);
void vis_SubElemNatHex(int direction, int maxi, int maxj, int maxk, int i, int j, int k,
                       float* local, float* point);
void vis_SubElemNatHexdv(int direction, int maxi, int maxj, int maxk, int i, int j, int k,
                         double* local, double* point);
void vis_SubElemNatSurf(int direction, int shape, int maxi, int maxj, int i, int j, int f,
                        float* local, float* point);
void vis_SubElemNatSolid(int direction, int shape, int maxi, int maxj, int maxk, int i, int j,
                         int k, int type, float* local, float* point);

/* Neighbours: the cell across edge (surfaces) or face (solids), its
   indices the cell's own plus a fixed offset; nothing checks the lattice,
   so a neighbour beyond the boundary comes back as computed and its node
   list has count 0. Triangle edge e joins local nodes e and e + 1 (mod 3),
   and the neighbour's flag is the other one; quadrilateral edges run
   likewise. Tetrahedron faces are numbered per type by the local nodes they
   hold: (0, 1, 2), (0, 1, 3), (0, 2, 3), (1, 2, 3), type 5 (0, 1, 3),
   (0, 2, 3), (0, 1, 2), (1, 2, 3). Wedge faces: 0 bottom, 1 top, 2 and 3
   the sides over triangle edges 0 and 2, 4 the side over the diagonal; the
   flag turns across the sides only (left as the caller set it across
   bottom and top). Hexahedron faces: 0 and 1 the low and high third index,
   2 and 3 the second, 4 and 5 the first. An edge or face outside these, or
   a tetrahedron type outside 0 ... 5, writes nothing. */
void vis_SubElemAdjTri(int i, int j, int f, int edge, int* ia, int* ja, int* fa);
void vis_SubElemAdjQuad(int i, int j, int edge, int* ia, int* ja);
void vis_SubElemAdjTet(int i, int j, int k, int type, int face, int* ia, int* ja, int* ka,
                       int* typea);
void vis_SubElemAdjWed(int i, int j, int k, int f, int face, int* ia, int* ja, int* ka, int* fa);
void vis_SubElemAdjHex(int i, int j, int k, int face, int* ia, int* ja, int* ka);
/* shape 2 the triangle, any other the quadrilateral (fa not written). */
void vis_SubElemAdjSurf(int shape, int i, int j, int f, int edge, int* ia, int* ja, int* fa);
/* shape 4 tetrahedron, 6 wedge (type the flag), 7 hexahedron (typea not
   written); other shapes write nothing. */
void vis_SubElemAdjSolid(int shape, int i, int j, int k, int type, int face, int* ia, int* ja,
                         int* ka, int* typea);
/* The cells of lattice square (i, j) of a triangle lattice of n nodes per
   edge: the upright triangle and, when i + j < n - 2, the inverted one (3
   nodes per cell, 6 nodes at most); or the square as one quadrilateral
   (count 4), the row's last triangle when i + j = n - 2 (count 3). A square
   outside the lattice (i or j negative, i + j > n - 2, n outside
   2 ... 32768) has no cells and writes no nodes. */
void vis_SubElemNodesTriPair(int n, int i, int j, int* cells, int* per, int nodes[6]);
void vis_SubElemNodesTriQuad(int n, int i, int j, int* count, int nodes[4]);

#ifdef __cplusplus
}
#endif

#endif
