#pragma once
/* vis_ShapeFunc: shape functions of every element shape and their first
 * derivatives with respect to the natural coordinates, in single precision and
 * (suffix dv) double precision.
 *
 * mode 0 writes values and derivatives, 1 values only, 2 derivatives only; the
 * array the mode does not ask for is never touched and may be NULL. Values hold
 * one entry per node in the local numbering, derivatives d per node (1 for lines,
 * 2 for surfaces: d/dr then d/ds, 3 for solids). The caller's arrays hold
 * vis_ShapeNumNode entries. No heap allocation, no state: any number of threads
 * may call at once.
 *
 * The entry points (vis_ShapeFuncLine, vis_ShapeFuncSurf, vis_ShapeFunc, their dv
 * twins and vis_ShapeFuncPolyh) write nothing for an element that no family member
 * serves and report it with SYS_ERROR_VALUE and "maxi= %d, maxj= %d, maxk= %d"
 * under their own name: orders outside the count tables, and the apex forms (a
 * Lagrange triangle whose low maxj differs from maxi, a Lagrange tetrahedron or
 * pyramid whose maxk differs from low maxj, a serendipity tetrahedron or pyramid
 * with maxk), whose complete members would write more values than the element has
 * nodes. Modes other than 0, 1, 2 write nothing and report nothing. The family
 * members report nothing: an order outside a member's list writes nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/* Entry points: select the family from the shape and orders, then remove the
 * nodes of flagged edges (bit 16 + e of maxj). Surfaces: shape 2 the triangle,
 * 8 the polygon (maxi the length of its closed list; a sector outside the polygon
 * is refused with "maxi= %d, s= %g"), any other code the quadrilateral. */
void vis_ShapeFuncLine(int mode, int maxi, float r, float* values, float* derivs);
void vis_ShapeFuncLinedv(int mode, int maxi, double r, double* values, double* derivs);
void vis_ShapeFuncSurf(int mode, int shape, int maxi, int maxj, const float* rs, float* values,
                       float* derivs);
void vis_ShapeFuncSurfdv(int mode, int shape, int maxi, int maxj, const double* rs, double* values,
                         double* derivs);
/* Solids: shape 7 the hexahedron, 6 the wedge (linear, serendipity, Lagrange and
 * extruded serendipity members), 5 the pyramid, any other code the tetrahedron
 * (linear, serendipity and Lagrange members). */
void vis_ShapeFunc(int mode, int shape, int maxi, int maxj, int maxk, const float* rst,
                   float* values, float* derivs);
void vis_ShapeFuncdv(int mode, int shape, int maxi, int maxj, int maxk, const double* rst,
                     double* values, double* derivs);
/* Linear surfaces by corner count: 4 the quadrilateral, any other the triangle. */
void vis_ShapeFuncSurfLin(int mode, int corners, const float* rs, float* values, float* derivs);
/* Linear solids by corner count: 8 hexahedron, 6 wedge, 5 pyramid, any other the
 * tetrahedron. */
void vis_ShapeFuncSolidLin(int mode, int corners, const float* rst, float* values, float* derivs);

/* Polygons and polyhedra are cut into linear simplices around a centre; the simplex
 * holding the point is named inside the natural coordinates, and derivatives are
 * taken with respect to that simplex's own coordinates. Their node lists are
 * face-loop lists: each face's corners, then its first corner again; every value
 * belongs to a list entry (a caller gathering by node id adds the entries of one
 * node together).
 *
 * Polygon: maxi = the list length n + 1; (r, s) with r 0 at the centre and 1 on
 * the boundary, s = 10 k + c in sector k (centre, entry k, entry k + 1), c 0 ... 1
 * along its outer edge. A list shorter than 2 or a sector outside 0 ... n - 1
 * writes nothing. */
void vis_ShapePolygon(int mode, int maxi, const float* rs, float* values, float* derivs);
void vis_ShapePolygondv(int mode, int maxi, const double* rs, double* values, double* derivs);
/* Polyhedron: the face-loop list ids of m entries; (r, s, t) with r 0 at the cell
 * centre and 1 on the boundary, s = 10 e + b for edge e (edges numbered through the
 * list, one per entry that does not start a face), t with b + t <= 1 placing the
 * point in the triangle (face centre, edge start, edge end). Evaluated in double
 * precision. Writes nothing and reports SYS_ERROR_OVERFLOW "length= %d" for a list
 * of more than 4096 entries, SYS_ERROR_VALUE "length= %d" for a list shorter than
 * 2 or ending in an open face, and SYS_ERROR_VALUE "s= %g" for an edge that the
 * list does not have. */
void vis_ShapeFuncPolyh(int mode, const int* ids, int m, const float* rst, float* values,
                        float* derivs);
void vis_ShapeFuncPolyhdv(int mode, const int* ids, int m, const double* rst, double* values,
                          double* derivs);

/* Removal of flagged edges from the functions of the complete element, in place:
 * the middle node of a flagged three-node edge gives half its value and
 * derivatives to each end; interior nodes of flagged four-node edges are dropped
 * as they are; the survivors close up in order. d derivatives per node. */
void vis_ShapeFuncEdgeFlag(int mode, int shape, int maxi, int maxj, int maxk, float* values, int d,
                           float* derivs);
void vis_ShapeFuncEdgeFlagdv(int mode, int shape, int maxi, int maxj, int maxk, double* values,
                             int d, double* derivs);

/* Family members. */
void vis_ShapeLineLinear(int mode, float r, float* values, float* derivs);
void vis_ShapeLineLineardv(int mode, double r, double* values, double* derivs);
/* maxi nodes 2 ... 4 (and 1 in double precision). */
void vis_ShapeLineLagrange(int mode, int maxi, float r, float* values, float* derivs);
void vis_ShapeLineLagrangedv(int mode, int maxi, double r, double* values, double* derivs);
void vis_ShapeTriLinear(int mode, const float* rs, float* values, float* derivs);
void vis_ShapeTriLineardv(int mode, const double* rs, double* values, double* derivs);
void vis_ShapeQuadLinear(int mode, const float* rs, float* values, float* derivs);
void vis_ShapeQuadLineardv(int mode, const double* rs, double* values, double* derivs);
/* maxi 2, 3 or 4. */
void vis_ShapeTriSerendip(int mode, int maxi, const float* rs, float* values, float* derivs);
void vis_ShapeTriSerendipdv(int mode, int maxi, const double* rs, double* values, double* derivs);
void vis_ShapeQuadSerendip(int mode, int maxi, const float* rs, float* values, float* derivs);
void vis_ShapeQuadSerendipdv(int mode, int maxi, const double* rs, double* values, double* derivs);
/* maxi 1 ... 4 nodes along every edge. */
void vis_ShapeTriLagrange(int mode, int maxi, const float* rs, float* values, float* derivs);
void vis_ShapeTriLagrangedv(int mode, int maxi, const double* rs, double* values, double* derivs);
/* maxi nodes along r, maxj (low 16 bits) along s, each 2 ... 4. */
void vis_ShapeQuadLagrange(int mode, int maxi, int maxj, const float* rs, float* values,
                           float* derivs);
void vis_ShapeQuadLagrangedv(int mode, int maxi, int maxj, const double* rs, double* values,
                             double* derivs);

/* Wedge and hexahedron members; orders 2 ... 4 (maxk 2 ... 4 for the Lagrange and
 * extruded members), natural coordinates (r, s, t), derivative triples. */
void vis_ShapeWedgeLinear(int mode, const float* rst, float* values, float* derivs);
void vis_ShapeWedgeLineardv(int mode, const double* rst, double* values, double* derivs);
void vis_ShapeWedgeSerendip(int mode, int maxi, const float* rst, float* values, float* derivs);
void vis_ShapeWedgeSerendipdv(int mode, int maxi, const double* rst, double* values,
                              double* derivs);
void vis_ShapeWedgeLagrange(int mode, int maxi, int maxk, const float* rst, float* values,
                            float* derivs);
void vis_ShapeWedgeLagrangedv(int mode, int maxi, int maxk, const double* rst, double* values,
                              double* derivs);
void vis_ShapeWedgeExtruded(int mode, int maxi, int maxk, const float* rst, float* values,
                            float* derivs);
void vis_ShapeWedgeExtrudeddv(int mode, int maxi, int maxk, const double* rst, double* values,
                              double* derivs);
void vis_ShapeHexLinear(int mode, const float* rst, float* values, float* derivs);
void vis_ShapeHexLineardv(int mode, const double* rst, double* values, double* derivs);
void vis_ShapeHexSerendip(int mode, int maxi, const float* rst, float* values, float* derivs);
void vis_ShapeHexSerendipdv(int mode, int maxi, const double* rst, double* values, double* derivs);
void vis_ShapeHexLagrange(int mode, int maxi, int maxj, int maxk, const float* rst, float* values,
                          float* derivs);
void vis_ShapeHexLagrangedv(int mode, int maxi, int maxj, int maxk, const double* rst,
                            double* values, double* derivs);
void vis_ShapeHexExtruded(int mode, int maxi, int maxk, const float* rst, float* values,
                          float* derivs);
void vis_ShapeHexExtrudeddv(int mode, int maxi, int maxk, const double* rst, double* values,
                            double* derivs);

/* Tetrahedron and pyramid members. Tetrahedron: r, s, t >= 0, r + s + t <= 1;
 * serendipity maxi 2 ... 4, Lagrange maxi 1 ... 4. Pyramid: r, s, t in -1 ... 1,
 * the apex at t = 1; serendipity and Lagrange maxi 2 ... 4. */
void vis_ShapeTetLinear(int mode, const float* rst, float* values, float* derivs);
void vis_ShapeTetLineardv(int mode, const double* rst, double* values, double* derivs);
void vis_ShapeTetSerendip(int mode, int maxi, const float* rst, float* values, float* derivs);
void vis_ShapeTetSerendipdv(int mode, int maxi, const double* rst, double* values, double* derivs);
void vis_ShapeTetLagrange(int mode, int maxi, const float* rst, float* values, float* derivs);
void vis_ShapeTetLagrangedv(int mode, int maxi, const double* rst, double* values, double* derivs);
void vis_ShapePyrLinear(int mode, const float* rst, float* values, float* derivs);
void vis_ShapePyrLineardv(int mode, const double* rst, double* values, double* derivs);
void vis_ShapePyrSerendip(int mode, int maxi, const float* rst, float* values, float* derivs);
void vis_ShapePyrSerendipdv(int mode, int maxi, const double* rst, double* values, double* derivs);
void vis_ShapePyrLagrange(int mode, int maxi, const float* rst, float* values, float* derivs);
void vis_ShapePyrLagrangedv(int mode, int maxi, const double* rst, double* values, double* derivs);

#ifdef __cplusplus
}
#endif
