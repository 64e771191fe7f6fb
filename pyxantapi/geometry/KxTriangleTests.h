// Exact-predicate intersection tests of triangles with triangles and with axis-aligned
// boxes, in single precision and without tolerance: touching counts as meeting.
#ifndef KXTRIANGLETESTS_H
#define KXTRIANGLETESTS_H

class KxVector;
class KxVector2D;

// 1 when two closed triangles of the plane share a point, in either orientation.
int KxTriTriOverlap2D(const KxVector2D& p1, const KxVector2D& q1, const KxVector2D& r1,
                      const KxVector2D& p2, const KxVector2D& q2, const KxVector2D& r2);
// The same for two counterclockwise triangles (orientation >= 0).
int KxTriTriOverlap2DCCW(const KxVector2D& p1, const KxVector2D& q1, const KxVector2D& r1,
                         const KxVector2D& p2, const KxVector2D& q2, const KxVector2D& r2);

// 1 when the closed triangles share a point, else 0.
int KxTriTriOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1, const KxVector& p2,
                    const KxVector& q2, const KxVector& r2);
// Coplanar triangles: stores 1 in *coplanar and returns whether they overlap, writing no
// segment. Otherwise *coplanar is not written; 1 with the ends of the meeting segment in
// source and target (equal for a one-point contact, always finite and on the edges they
// were found on), or 0.
int KxTriTriIntersection(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                         const KxVector& p2, const KxVector& q2, const KxVector& r2, int* coplanar,
                         KxVector* source, KxVector* target);
// The overlap of two coplanar triangles with the common normal n (any length and sign),
// in the coordinate plane across n's dominant axis.
int KxTriTriCoplanarOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                            const KxVector& p2, const KxVector& q2, const KxVector& r2,
                            const KxVector& n);
// True for a segment; coplanar triangles give false even when they overlap.
bool KxTrianglesIntersectionSegment(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                                    const KxVector& p2, const KxVector& q2, const KxVector& r2,
                                    KxVector& start, KxVector& end);
bool KxTrianglesOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                        const KxVector& p2, const KxVector& q2, const KxVector& r2);

// 1 when the plane n·x + d = 0 meets the closed box [-h, h].
int KxPlaneBoxOverlap(const KxVector& n, float d, const KxVector& h);
// 1 when the closed triangle meets the closed box of centre c and half extents h.
int KxTriBoxOverlap(const KxVector& c, const KxVector& h, const KxVector& p, const KxVector& q,
                    const KxVector& r);
// box: the centre's three floats; h: the half extents.
bool KxTriangleOverlapsBox(const float* box, const KxVector& h, const KxVector& p,
                           const KxVector& q, const KxVector& r);

#endif
