#pragma once
/* Integration rules over the natural domains of the element shapes, one point per
 * call: ask for the number of points of a rule, then loop over the point index.
 * The weight of a point is the product of its weight factors, one factor per
 * natural dimension (a caller may also set all three to 1 first and multiply all
 * three). Plain functions: no state, no allocation, nothing reported; an
 * unsupported combination of type, shape and count writes nothing (except the
 * constant factors named below), so the caller's values stay as they were.
 *
 * Shapes: 2 triangle (area 1/2), 3 quadrilateral, 4 tetrahedron (volume 1/6),
 * 5 pyramid (collapsed hexahedron: its weights go with a determinant that carries
 * ((1 - t)/2)^2), 6 wedge, 7 hexahedron, 8 polygon and 9 polyhedron (sector
 * coordinates). */

#ifdef __cplusplus
extern "C" {
#endif

/* Point i of n on -1 ... 1: type 1 Gauss-Legendre (n 1 ... 8), type 2
 * Gauss-Lobatto (n 2 ... 10), any other type n >= 2 equally spaced points with
 * composite Simpson weights. Points in increasing order. */
void vis_Gauss1DPoint(int type, int i, int n, double* x, double* w);

/* Triangle, count 1, 3, -3 (edge midpoints), 4, 6 or 7; factor 2 is always 1/2,
 * and is written even for a count outside the list. */
void vis_GaussTriPoint(int i, int n, double* rs, double* factors);
/* Tetrahedron, count 1, 4, 5 or 11; factors 2 and 3 are always 1 and 1/6, and
 * are written even for a count outside the list. */
void vis_GaussTetPoint(int i, int n, double* rst, double* factors);
/* Pyramid, count 1, 5, 8, 13 or 27. */
void vis_GaussPyrPoint(int i, int n, double* rst, double* factors);

/* Surface rule point: family 1 Gauss (triangle counts as above, quadrilateral
 * 1, 4, 9, 16), any other family the nodal rule (triangle 3 or 6, quadrilateral 4
 * or 9 points at the nodes). Shape 8: point i at the centroid of sector i. Shapes
 * other than 2 and 8 are the quadrilateral. */
void vis_Gauss2DPoint(int family, int shape, int i, int n, double* rs, double* factors);
/* Solid rule point: shapes 4, 5, 6 and 7; the wedge takes the counts 1, 2, 6, 9,
 * 18, 21 and the mid-edge counts -6, -9; the hexahedron 1, 8, 27, 64. */
void vis_Gauss3DPoint(int shape, int i, int n, double* rst, double* factors);

/* Point count of a surface rule of the family at level 1 ... 4 (family 1) or 1 ... 2
 * (other families); for shape 8 the level carries the node-list length and the
 * count is that length - 1. Unsupported levels leave the count unwritten. */
void vis_Gauss2DNumPoint(int family, int level, int shape, int* n);
/* Point count of a solid rule at level 1 ... 4, shapes 4 ... 7. */
void vis_Gauss3DNumPoint(int level, int shape, int* n);

/* Polyhedron (face-loop list of length m): one point per face edge, the number of
 * corners summed over the closed faces; entries after the last closed face do not
 * count. */
void vis_GaussPolyhedronNumPoint(const int* list, int m, int* n);
/* Point i at the centroid of sub-tetrahedron i; list and m are not read. */
void vis_GaussPolyhedronPoint(const int* list, int m, int i, double* rst, double* factors);

#ifdef __cplusplus
}
#endif
