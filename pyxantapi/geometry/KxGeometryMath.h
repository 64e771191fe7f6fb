// Geometric tests for rays, planes and polygons shared by picking, the boxes and the
// display geometry. Polygons are node-index lists into a coordinate array; lines are a
// point and a direction of any length, and line parameters are in units of it.
#ifndef KXGEOMETRYMATH_H
#define KXGEOMETRYMATH_H

class KxVector;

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

#endif
