#pragma once
/* Unit tangents of line elements and element edges, unit normals of surface
 * elements and faces, and the centres of surface elements. Plain functions
 * over caller-owned packed points: no state, no allocation, nothing
 * reported.
 *
 * Node-count code n: 0 the two-node line; 2, 3 or 4 a Lagrange line of that
 * many evenly spaced nodes (end, interior nodes, end; natural coordinate r in
 * [-1, 1]); above 4 a chain of n - 1 straight segments. A vector is scaled to
 * unit length (length formed in double precision) unless it is exactly zero.
 * Normals are then snapped: a component not above 1e-12 in magnitude becomes
 * 0. Where a normal is the cross product of two tangents and that product is
 * exactly zero, a vector perpendicular to the first non-zero tangent stands
 * in for it. The single-precision forms take differences, tangents and cross
 * products in single precision. Surface elements of more than 4 nodes along
 * a direction are lattice elements, handled through their linear cells
 * (with flagged edges they are no full lattice and write nothing); others
 * have at most 16 nodes (more write nothing). */

#ifdef __cplusplus
extern "C" {
#endif

/* One unit tangent per node (2 for n = 0, else n). */
void vis_ElemLineTang(int n, const float* points, float* tangents);
void vis_ElemLineTangdv(int n, const double* points, double* tangents);
/* The unit tangent at natural coordinate r. */
void vis_ElemLineTangNat(int n, const float* points, float r, float tangent[3]);
/* The same, with every n up to 2 taken as the two-node line. */
void vis_ElemLineDirNat(int n, const float* points, float r, float tangent[3]);

/* The unit normal of a triangle, quadrilateral or polygon at (r, s). */
void vis_ElemSurfNormNat(int shape, int maxi, int maxj, const float* points, const float rs[2],
                         float normal[3]);

/* The unit normal of a face of n corners: with useVectors non-zero the sum of
 * the first n given vectors; otherwise n = 2 the in-plane normal of an edge
 * (p1 - p0) x (0, 0, 1), n = 3 (p1 - p0) x (p2 - p0), n >= 4 the cross
 * product of the diagonals (p2 - p0) x (p3 - p1), for n >= 5 replaced by
 * (p3 - p1) x (p4 - p2) when that is exactly zero. Fewer than two corners
 * (without vectors: fewer than one) write nothing. */
void vis_ElemFaceNorm(int n, const float* points, int useVectors, const float* vectors,
                      float normal[3]);
void vis_ElemFaceNormdv(int n, const double* points, int useVectors, const double* vectors,
                        double normal[3]);
/* The unit normal of a linear triangle (n = 3) or quadrilateral (n = 4); any
 * other n writes nothing. */
void vis_ElemFaceNormLin(int n, const float* points, float normal[3]);
/* The unit normal at each node of a six-node triangle (corners 0, 1, 2, then
 * the mid-side nodes of edges 0-1, 1-2, 2-0), from the quadratic shape
 * functions' derivatives at the node; neither snapped nor substituted (a
 * degenerate node keeps a zero normal). */
void vis_ElemTri6NodeNormdv(const double* points, double* normals);

/* The centre of a triangle (shape 2), quadrilateral (another shape) or polygon
 * (shape 8), and with wantNormal non-zero its unit normal there: from the
 * geometry, or with useVectors non-zero from the given node vectors
 * interpolated (scaled, not snapped). Lattice elements take the lattice cell
 * or node at the centre (vis_ElemSurfCenterLattice). */
void vis_ElemSurfCenter(int shape, int maxi, int maxj, const float* points, int useVectors,
                        const float* vectors, float centre[3], int wantNormal, float normal[3]);
/* Lattice triangles (maxi nodes per edge) and quadrilaterals (maxi by maxj),
 * more than 4 nodes along a direction (others write nothing): the centroid
 * from the cell or node holding it. A quadrilateral whose two
 * counts differ in parity has its centre halfway along a lattice edge: the
 * midpoint of the edge's two nodes, with the normal the scaled mean of the
 * two cells sharing the edge (given vectors: of the two nodes' vectors). */
void vis_ElemSurfCenterLattice(int shape, int maxi, int maxj, const float* points, int useVectors,
                               const float* vectors, float centre[3], int wantNormal,
                               float normal[3]);

#ifdef __cplusplus
}
#endif
