// Planes given by their equation a x + b y + c z + d = 0, as clip planes store them and
// as the partitioners, views, picking and mirroring code build and transform them. The
// normal (a, b, c) has unit length only where a function says so.
#ifndef KXPLANE_H
#define KXPLANE_H

class KxMatrix4;
class KxVector;

class KxPlane {
 public:
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;

  KxPlane() = default;
  KxPlane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}

  // a x + b y + c z + d, not divided by the normal's length.
  float Evaluate(const KxVector& p) const;
  // The evaluated value over |(a, b, c)|; the largest float for a zero normal.
  float SignedDistance(const KxVector& p) const;
  // The unit normal; false and (0, 0, 0) for a zero normal.
  bool GetNormal(KxVector& out) const;
  // t (a, b, c) with t = -d / |n|²; t is the largest float for a zero normal.
  void GetPointClosestToOrigin(KxVector& out) const;
  // Both planes scaled to unit normals (a zero normal stays unscaled), then compared
  // coefficient by coefficient with the tolerant float equality.
  bool IsEqual(const KxPlane& other) const;
  // The in-plane part of v; false with out unchanged when v is (nearly) parallel to the
  // normal.
  bool ProjectVectorOntoPlane(const KxVector& v, KxVector& out) const;
  bool GetInPlaneDirection(KxVector& out) const;
  // The foot of p on the plane; when p - O cannot be projected (O the point nearest
  // the origin), out = O and false.
  bool ProjectPoint(const KxVector& p, KxVector& out) const;
  // A point of the line where the planes meet and, when asked, its unit direction. Both
  // planes are scaled to unit normals first, so any multiple of an equation gives the
  // same line. False for parallel planes (or a zero normal).
  bool IntersectPlane(const KxPlane& other, KxVector& point, KxVector* direction) const;

  void Flip();
  // Meant for rigid transformations: the point nearest the origin moves as a point, the
  // normal as a direction, and the normal comes out unit length. False (with a zero
  // normal) when the transformed normal cannot be normalised.
  bool Transform(const KxMatrix4& m);
};

// (a, b, c) the unit normal, d = -(a, b, c) · point; false, with the plane (0, 0, 0, 0),
// for a zero normal.
bool KxPlaneFromPointNormal(KxPlane& plane, const KxVector& point, const KxVector& normal);
// Normal (p2 - p1) x (p3 - p1), not scaled; the positive side is the one it points to.
void KxPlaneFromThreePoints(KxPlane& plane, const KxVector& p1, const KxVector& p2,
                            const KxVector& p3);

#endif
