#pragma once
/* vis_ElemClamp: single-precision value operations of lattice, polygon and
 * polyhedron elements. The clamps limit the values at the interior nodes of a
 * full lattice element of order 2 ... 4 (nodes per edge), the nodes on no
 * element edge, to the range of its corner and edge values, so that an
 * interior value never overshoots its boundary. The centre values append the
 * rows that sector coordinates refer to: a polygon's centre, a polyhedron's
 * face centres and its element centre.
 *
 * Values are node-major, one value per node for the clamps, in lattice order:
 * the first index fastest; triangle rows shrinking by one node; tetrahedron and
 * pyramid layers shrinking by one node a direction (the pyramid's last layer
 * its apex); wedge and hexahedron layers along the third direction.
 * Plain functions: no state, no allocation, nothing reported. The values may
 * not overlap another array argument. */

#ifdef __cplusplus
extern "C" {
#endif

/* Clamps in place: the range is that of value 0 and of every value whose map
 * entry is not negative; every other value (from position 1) is moved into it.
 * count < 1 does nothing. */
void vis_ElemClampList(int count, const int* map, float* values);
/* Triangle (shape 2) of order 4, or quadrilateral (any other shape) of order 3
 * or 4; other orders have no interior node and stay as they are. */
void vis_ElemClampSurf(int shape, int order, float* values);
/* Tetrahedron (4) of order 4; pyramid (5), wedge (6) or hexahedron (any other
 * shape) of order 3 or 4. layers > 0 takes the values as that many stacked
 * triangle (wedge) or quadrilateral (hexahedron) lattices, each clamped as
 * vis_ElemClampSurf clamps it. */
void vis_ElemClampSolid(int shape, int order, int layers, float* values);

/* A closed polygon node list of n entries (the first corner repeated last):
 * the n rows of nval values copied from src to dst, row n the mean of rows 1 to
 * n - 1. n < 2 writes nothing. */
void vis_ElemPolygonCenterValues(int n, int nval, const float* src, float* dst);
/* A polyhedron node list of n entries, nface closed face loops one after
 * another: the n rows copied, row n + f the mean of face f's distinct corners,
 * row n + nface the mean over every face corner entry (a corner shared by k
 * faces counting k times). Faces past nface add to nothing; a face left open at
 * the end of the list takes the mean of its entries. n < 1 or nface < 1 writes
 * nothing. */
void vis_ElemPolyhedronCenterValues(int n, int nface, const int* nodes, int nval, const float* src,
                                    float* dst);

#ifdef __cplusplus
}
#endif
