#pragma once
/* vis_ShapeFunc: shape functions of lines, surfaces, wedges and hexahedra and
 * their first derivatives with respect to the natural coordinates, in single
 * precision and (suffix dv) double precision.
 *
 * mode 0 writes values and derivatives, 1 values only, 2 derivatives only; the
 * array the mode does not ask for is never touched and may be NULL. Values hold
 * one entry per node in the local numbering, derivatives d per node (1 for lines,
 * 2 for surfaces: d/dr then d/ds, 3 for solids). The caller's arrays hold vis_ShapeNumNode
 * entries. Nothing is reported: a combination that no family serves (orders
 * outside 2 ... 4, a serendipity order 5, the apex triangle, which has no
 * functions of its own, a polygon, modes other than 0, 1, 2) writes nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/* Entry points: select the family from the shape and orders, then remove the
 * nodes of flagged edges (bit 16 + e of maxj). Surfaces: shape 2 the triangle,
 * any other code the quadrilateral. */
void vis_ShapeFuncLine(int mode, int maxi, float r, float* values, float* derivs);
void vis_ShapeFuncLinedv(int mode, int maxi, double r, double* values, double* derivs);
void vis_ShapeFuncSurf(int mode, int shape, int maxi, int maxj, const float* rs, float* values,
                       float* derivs);
void vis_ShapeFuncSurfdv(int mode, int shape, int maxi, int maxj, const double* rs, double* values,
                         double* derivs);
/* Solids: shape 7 the hexahedron, 6 the wedge (linear, serendipity, Lagrange and
 * extruded serendipity members). Tetrahedra and pyramids (shape 5 and every other
 * code) have no members here yet and write nothing. */
void vis_ShapeFunc(int mode, int shape, int maxi, int maxj, int maxk, const float* rst,
                   float* values, float* derivs);
void vis_ShapeFuncdv(int mode, int shape, int maxi, int maxj, int maxk, const double* rst,
                     double* values, double* derivs);
/* Linear surfaces by corner count: 4 the quadrilateral, any other the triangle. */
void vis_ShapeFuncSurfLin(int mode, int corners, const float* rs, float* values, float* derivs);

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

#ifdef __cplusplus
}
#endif
