#pragma once
/* Element shape measures for quality checks: aspect ratios of triangles and
 * tetrahedra, the warp of quadrilaterals, the skew of triangles and
 * quadrilaterals, the characteristic length of an element of a given size,
 * the dihedral measures of a tetrahedron, natural coordinates of a point on
 * an element edge and a face key of node numbers. Corner points are (x, y, z)
 * triples in double precision; angles are in degrees unless stated. Plain
 * functions: nothing is reported, nothing is kept.
 *
 * Aspect ratio: the longest edge over the smallest height (inverse non-zero:
 * the height over the edge), 1e12 for a zero height; a height and so the
 * ratio are negative for an inverted element. longest receives the 0-based
 * number of the longest edge, in the edge order (0,1), (1,2), (2,0) of a
 * triangle and (0,1), (1,2), (2,0), (0,3), (1,3), (2,3) of a tetrahedron. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_TriAspect(const double* points, int inverse, int* longest, double* ratio);
void vis_TetAspect(const double* points, int inverse, int* longest, double* ratio);
/* Angles between the halves of the two diagonal splits; warp the larger. */
void vis_QuadWarp(const double* points, double* warpa, double* warpb, double* warp);
/* shape 2 triangle, 3 quadrilateral; 0 for any other shape. */
void vis_ElemSkew(int shape, const double* points, double* skew);
/* The edge of the regular element of shape 1..7 whose length, area or volume
 * is size; 0 for other shapes. */
void vis_ElemCharLength(int shape, double size, double* length);
/* mode 0 the sines of the six dihedral angles, signed; mode 1 the angles in
 * radians. edge and smallest: the first smallest value and its position. */
void vis_TetDihedral(const double* points, int mode, double values[6], int* edge, double* smallest);
/* The two natural coordinates of the point at line coordinate t (-1..1) on
 * edge (0-based) of a face element of shape 2 or 3. */
void vis_ShapeEdgePointNat(int shape, int maxi, int maxj, int edge, double t, double natural[2]);
/* The three smallest of the first three (n other than 4) or four node
 * numbers, ascending. */
void vis_FaceNodeKey(int n, const int* nodes, int key[3]);

#ifdef __cplusplus
}
#endif
