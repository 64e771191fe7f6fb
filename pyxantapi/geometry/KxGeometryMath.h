// Geometric tests for rays, planes and polygons shared by picking, the boxes and the
// display geometry. Polygons are node-index lists into a coordinate array; lines are a
// point and a direction of any length, and line parameters are in units of it.
#ifndef KXGEOMETRYMATH_H
#define KXGEOMETRYMATH_H

class KxVector;
class KxVectorArray;

// Intersection of the line O + t·D with the plane through planePoint with the normal.
// False only when D·normal is exactly zero (|d| < 1e-60); t may be negative. Outputs
// are written when given.
bool KxIntersectLinePlane(const KxVector& normal, const KxVector& planePoint,
                          const KxVector& origin, const KxVector& direction, KxVector* point,
                          float* t);

// Crossing-number test in the coordinate plane across the normal's dominant axis; the
// point is taken to lie in the polygon's plane. Odd crossings: inside.
bool KxIsPointInIndexedPolygon(const KxVector& normal, const KxVector* coordinates,
                               const int* nodes, int count, const KxVector& point);

// The node (from the list) nearest to the point, the first one on ties; -1 for an empty
// list.
int KxFindNearestPolygonNode(const int* nodes, int count, const KxVector* coordinates,
                             const KxVector& point);

// Unit normal of a polygon: the largest cross product of the fan triangles from its
// first node (quadratic triangles and quadrilaterals, 6 and 8 nodes, by their corner
// nodes at every second position). (0, 0, 1) below 3 nodes or for a degenerate polygon.
// With null nodes the polygon is the first count coordinates.
void KxComputePolygonNormal(const int* nodes, int count, const KxVector* coordinates,
                            KxVector& normal);

// ---------------------------------------------------------------- polygons

// n = (P1 - P0) x (P2 - P0), unit length when asked; (0, 0, 1) and false when |n|² is
// not above 1e-25. triangle holds three node indices into coordinates.
bool KxComputeTriangleNormal(const int* triangle, const KxVector* coordinates, KxVector& out,
                             bool normalise);
bool KxComputeTriangleNormalPoints(const KxVector& p0, const KxVector& p1, const KxVector& p2,
                                   KxVector& out, bool normalise);
// Cleans one polygon's node list into out (which may be nodes itself) and returns the new
// count, 0 when it collapses. With removeRepeats runs of one node become one and a last
// node equal to the first goes; without, only a polygon of one repeated node collapses.
// Fewer than two nodes always collapse.
int KxRemoveRepeatedPolygonNodes(const int* nodes, int count, bool removeRepeats, int* out);
// The same over polygons packed one after the other (one count byte each), in place;
// collapsed polygons go. New totals through the pointers; true when anything changed.
bool KxRemoveRepeatedPolygonNodes(int* nodes, int numNodes, unsigned char* counts, int numPolygons,
                                  bool removeRepeats, int* newNumNodes, int* newNumPolygons);
// The first fan triangle (from node 0, in polygon order) that the line hits at t >= 0:
// not the nearest hit. False for fewer than 3 nodes or no hit.
bool KxIntersectLinePolygon(const KxVector* points, int count, const KxVector& origin,
                            const KxVector& direction, KxVector* hit, float* t);
bool KxIntersectLineIndexedPolygon(const KxVector* points, const int* nodes, int count,
                                   const KxVector& origin, const KxVector& direction, KxVector* hit,
                                   float* t);

// ---------------------------------------------------------------- lines and rays

// Closest points of the line through a and b and the line origin + t direction. s is 0 at
// a and 1 at b, t in units of direction; neither is clamped. False for a zero direction,
// coinciding a and b, or parallel lines.
bool KxClosestPointsOfLines(const KxVector& a, const KxVector& b, const KxVector& origin,
                            const KxVector& direction, KxVector* onFirst, KxVector* onSecond,
                            float* s, float* t);
// Entry of the ray into a sphere of radius r about the point; with growth > 0 the radius
// grows by the point's distance from the origin times growth (a tolerance of constant
// screen size in perspective views). distance is in units of |direction|.
bool KxIntersectRaySphere(const KxVector& point, float r, const KxVector& origin,
                          const KxVector& direction, float growth, KxVector* hit, float* distance);
// A hit when the ray passes the segment a-b closer than r (grown with the distance along
// the ray times growth); the hit point lies on the segment.
bool KxIntersectRaySegment(const KxVector& a, const KxVector& b, float r, const KxVector& origin,
                           const KxVector& direction, float growth, KxVector* hit, float* distance);
// Local index of the first node of the polygon edge nearest to the point; the closing
// edge (last to first) wins ties with edge 0.
int KxFindNearestPolygonEdge(const int* nodes, int count, const KxVector* coordinates,
                             const KxVector& point);

// ---------------------------------------------------------------- node merging

// Redirects each reference to a node that coincides with the node before it in the
// x, y, z sort order (tolerant float equality) to the first node of that run. Points are
// not changed. False, references untouched, when the scratch arrays cannot be allocated.
bool KxRemoveDuplicatedNodes(int* references, int numReferences, const KxVector* points,
                             int numPoints);
// The same with a distance tolerance (merged when tolerance² > squared distance) and the
// caller's axis order (three axis numbers).
bool KxRemoveDuplicatedNodes(int* references, int numReferences, const KxVector* points,
                             int numPoints, float tolerance, const int* axisOrder);

// ---------------------------------------------------------------- planes, discs, walls

// The point lies in the plane (KxIsZero of the offset along planeNormal) and normal is
// parallel to planeNormal.
bool KxIsSamePlane(const KxVector& point, const KxVector& normal, const KxVector& planePoint,
                   const KxVector& planeNormal);
// The line's hit in the disc's plane, when within the radius of the centre.
bool KxIntersectLineDisc(const KxVector& centre, const KxVector& normal, float radius,
                         const KxVector& origin, const KxVector& direction, KxVector* point,
                         float* t);
// KxClosestPointsOfLines for the line through a and b and the line from p towards q.
bool KxClosestPointsOfTwoLines(const KxVector& a, const KxVector& b, const KxVector& p,
                               const KxVector& q, KxVector* onFirst, KxVector* onSecond, float* s,
                               float* t);
// The walls swept from the polygon's edges along sweep, against the line: among the hits
// that project inside their edge at a positive parameter the farthest wins; the hit
// projected onto the edge and the edge's two local node numbers come back.
bool KxIntersectLinePolygonEdgeWalls(const KxVector& origin, const KxVector& line,
                                     const KxVector& sweep, const int* nodes, int count,
                                     const KxVector* coordinates, KxVector* point, int* edgeStart,
                                     int* edgeEnd);

// ---------------------------------------------------------------- points, rays, shapes

// The crossing test of KxIsPointInIndexedPolygon over packed x, y, z floats and over the
// first count vectors of an array.
bool KxIsPointInPolygon(const KxVector& normal, const float* coordinates, int count,
                        const KxVector& point);
bool KxIsPointInPolygonVectors(const KxVector& normal, const KxVectorArray& points, int count,
                               const KxVector& point);
// r equals p or q, or lies strictly between them on the segment.
bool KxIsPointOnSegment(const KxVector& p, const KxVector& q, const KxVector& r);
// A hit at t >= 0 inside the triangle (normal given by the caller).
bool KxIntersectRayTriangle(const KxVector& a, const KxVector& b, const KxVector& c,
                            const KxVector& normal, const KxVector& origin,
                            const KxVector& direction, KxVector* hit, float* t);
bool KxIntersectRayIndexedTriangle(const int* triangle, const KxVector* coordinates,
                                   const KxVector& normal, const KxVector& origin,
                                   const KxVector& direction, KxVector* hit, float* t);
// The line through a and b against the sphere: 0 (miss), 1 (tangent; no point stored) or
// 2 (both points appended to the emptied array, the larger parameter first).
int KxIntersectLineSphere(const KxVector& a, const KxVector& b, const KxVector& centre,
                          float radius, KxVectorArray& out);
// Ray against an infinite cylinder (unit direction and axis): the entry and exit
// parameters. Parallel to the axis: -1e30 and 1e30, true when the ray runs inside.
bool KxIntersectLineCylinder(const KxVector& origin, const KxVector& direction,
                             const KxVector& base, const KxVector& axis, float radius, float* tIn,
                             float* tOut);
// Clips the interval [*tIn, *tOut] by the bottom and top planes (normal . x + offset <= 0
// inside); the surface codes become 1 (bottom) or 2 (top) where a plane bounds the
// interval and stay as given (0, the side) otherwise. False when nothing is left.
bool KxClipLineBySlab(const KxVector& origin, const KxVector& direction,
                      const KxVector& bottomNormal, float bottomOffset, const KxVector& topNormal,
                      float topOffset, float* tIn, float* tOut, int* inSurface, int* outSurface);
// The entry of a ray into the closed cylinder from p1 to p2.
bool KxIntersectLineCappedCylinder(const KxVector& p1, const KxVector& p2, float radius,
                                   const KxVector& origin, const KxVector& direction,
                                   KxVector* point, float* t);

// ---------------------------------------------------------------- measures

float KxComputePolygonArea(const int* nodes, int count, const KxVector* coordinates,
                           const KxVector& unitNormal);
// Mean of the polygon's points, looked up through nodeMap when one is given.
void KxComputePolygonCenter(const int* nodes, int count, const KxVector* coordinates, KxVector& out,
                            const int* nodeMap);
// Exact for parallelepipeds, the centre-point value for other hexahedra.
float KxComputeHexahedronVolume(const KxVector corners[8]);
// An approximate (never too small) sphere around the points; false for none.
bool KxComputeBoundingSphere(const KxVectorArray& points, KxVector& centre, float& radius);
// Index of the nearest point (the first on ties), -1 for none.
int KxFindNearestPoint(const KxVector* points, int count, const KxVector& point);

// ---------------------------------------------------------------- splines, t in 0..1

// Uniform cubic B-spline point; returns out.
KxVector* KxEvaluateBSpline(KxVector* out, const KxVector& p0, const KxVector& p1,
                            const KxVector& p2, const KxVector& p3, float t);
// Catmull-Rom point between p1 (t = 0) and p2 (t = 1), its first derivative and its
// curvature.
KxVector* KxEvaluateCatmullRom(KxVector* out, const KxVector& p0, const KxVector& p1,
                               const KxVector& p2, const KxVector& p3, float t);
KxVector* KxEvaluateCatmullRomTangent(KxVector* out, const KxVector& p0, const KxVector& p1,
                                      const KxVector& p2, const KxVector& p3, float t);
float KxComputeCatmullRomCurvature(const KxVector& p0, const KxVector& p1, const KxVector& p2,
                                   const KxVector& p3, float t);

#endif
