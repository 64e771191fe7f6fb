#pragma once
/* Measures of whole elements in double precision: the area of a surface
 * element and the volume a polyhedron encloses. Plain functions over caller
 * arrays; nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Area of a triangle (2), quadrilateral (3) or closed polygon (8) with node
 * coordinates as x, y, z triples. A polygon's maxi entries end with its first
 * node repeated; its area is the fan of triangles from entry 0. Other shapes
 * integrate the surface Jacobian with the Gauss rule of level 2 (level 3 when
 * maxi is above 2). An element of more than 16 nodes other than a polygon
 * has area 0. */
void vis_ShapeAreaSurfdv(int shape, int maxi, int maxj, const double* x, double* area);

/* Volume enclosed by a polyhedron given as n entries of closed face loops
 * (each face: its node ids, then its first id again; ids nonzero) with the
 * coordinates of each entry. Faces counter-clockwise seen from outside give a
 * positive volume; a face still open at the end of the list counts
 * nothing. */
void vis_PolyhedronVolumedv(int n, const int* ids, const double* x, double* volume);

#ifdef __cplusplus
}
#endif
