#pragma once
/* Points, line tangents and line curvature of one element at one natural
 * point, interpolated from node data with the element's shape functions.
 * Plain functions over caller-owned packed triples (one per node in the
 * element's node order); no state, nothing reported.
 *
 * Line operations take the node count n: 0 the two-node line, 2, 3 or 4 the
 * Lagrange line of that many evenly spaced nodes. Lengths are taken in double
 * precision in both twins, and a vector is scaled to unit length only when its
 * length is not exactly 0 (a zero vector stays zero).
 *
 * Elements beyond the fixed work arrays (4 line, 16 surface and 64 nodes of
 * any shape) and orders the shape functions do not serve write nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/* point = sum of N_i(r) x_i over the line's nodes. */
void vis_ShapePointLinedv(int n, const double* x, double r, double point[3]);
/* Surface shapes 2, 3 and the closed polygon 8; rs the natural point. */
void vis_ShapePointSurfdv(int shape, int maxi, int maxj, const double* x, const double rs[2],
                          double point[3]);
/* Any shape but the polyhedron: lines (maxi the node count), surfaces and the
 * solids 4 to 7; rst holds three natural coordinates. */
void vis_ShapePointdv(int shape, int maxi, int maxj, int maxk, const double* x, const double rst[3],
                      double point[3]);
/* Unit tangent dx/dr at r. */
void vis_ShapeTangLine(int n, const float* x, float r, float tang[3]);
void vis_ShapeTangLinedv(int n, const double* x, double r, double tang[3]);
/* From node vectors w: the interpolated vector made unit, the curvature
 * |dv/dr| / |dx/dr| (0 where the tangent vanishes) and dv/dr as summed. */
void vis_ShapeCurvLine(int n, const float* x, const float* w, float r, float vec[3], float* curv,
                       float deriv[3]);
void vis_ShapeCurvLinedv(int n, const double* x, const double* w, double r, double vec[3],
                         double* curv, double deriv[3]);
/* At every one of the n nodes the unit direction in which the tangent turns
 * (the difference of the tangents at r_i + 1e-4 and r_i), each flipped where
 * it would point against its predecessor's; n = 0 writes nothing. */
void vis_ShapeNodeCurvDirLine(int n, const float* x, float* dirs);

#ifdef __cplusplus
}
#endif
