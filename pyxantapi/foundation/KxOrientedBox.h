// A box with a centre, three axes and three half extents, free to rotate: the geometry
// of the interactive box widget. Its face planes and enclosing axis-aligned box are
// cached and recomputed on demand after any change of centre, axes or extents.
//
// Corner numbering (signs along u0, u1, u2): 0 (- - +), 1 (+ - +), 2 (+ - -), 3 (- - -),
// 4 (- + +), 5 (+ + +), 6 (+ + -), 7 (- + -), the order of the axis-aligned box's
// corner-and-face table. Faces: 0 (0 3 2 1, -u1), 1 (4 5 6 7, +u1), 2 (0 1 5 4, +u2),
// 3 (2 3 7 6, -u2), 4 (3 0 4 7, -u0), 5 (1 2 6 5, +u0).
#ifndef KXORIENTEDBOX_H
#define KXORIENTEDBOX_H

#include "KxVector.h"  // centre and axes held by value

class KxBoundingBox;
class KxMatrix4;
class KxVectorArray;

class KxOrientedBox {
 public:
  // Centre 0, coordinate axes, zero extents, no defining corners.
  KxOrientedBox();
  // Copies all but the cached planes, which start zero and out of date.
  KxOrientedBox(const KxOrientedBox& other);
  KxOrientedBox& operator=(const KxOrientedBox& other);

  const KxVector& GetCenter() const { return m_center; }
  const KxVector* GetAxes() const { return m_axes; }
  const float* GetHalfExtents() const { return m_extents; }
  int GetDefiningCorner(int i) const { return m_defining[i]; }

  void SetCenter(float x, float y, float z);
  void SetHalfExtents(float e0, float e1, float e2);
  void SetAxes(const KxVector& u0, const KxVector& u1, const KxVector& u2);
  // The box spanned by two points along the coordinate axes; they become the
  // defining corners.
  void SetFromPoints(const KxVector& p0, const KxVector& p1);
  void SetFromBoundingBox(const KxBoundingBox& box);
  void Invalidate() { m_outOfDate = 1; }

  // The centre moves as a point, the axes as directions; extents stay, so a scaling
  // lengthens the axes until NormalizeAxes moves the length into the extents.
  void Transform(const KxMatrix4& m);
  void NormalizeAxes();
  void TranslateLocal(float a, float b, float c);
  void ScaleExtents(float f0, float f1, float f2);
  void InflateExtents(float d);
  // Drags a corner to the target along the unlocked axes, the opposite corner fixed;
  // returns the corner's number afterwards (it changes when the box turns inside out).
  int MoveCorner(int corner, const KxVector& target, bool lock0, bool lock1, bool lock2);
  // Makes negative extents positive, swapping the corner number across each flipped
  // axis; -1 stays -1.
  int MakeExtentsPositive(int corner);

  void GetCorners(KxVector* corners, int* faces = nullptr, KxVector* normals = nullptr) const;
  void UpdateCache() const;
  // Face 0..5: that plane (n, d), inside where n·p + d <= 0; -1: all six copied, the
  // first returned; any other number: null.
  const float* GetPlane(int face, float* out = nullptr) const;
  bool GetFaceCenters(KxVector* centres) const;
  bool Contains(const KxVector& p) const;
  void GetDefiningPoints(KxVector& first, KxVector& second, bool useEnclosingBox) const;
  void GetDefiningPoints(KxBoundingBox& box, bool useEnclosingBox) const;
  float GetSquaredDistance(const KxVector& p, KxVector* closest = nullptr) const;
  float GetDistance(const KxVector& p, KxVector* closest = nullptr) const;
  // The nearest face hit at t >= 0 (in units of the direction); distance receives 1e30
  // on a miss.
  bool IntersectRay(const KxVector& origin, const KxVector& direction, float* distance = nullptr,
                    int* corner = nullptr, int* face = nullptr, KxVector* hit = nullptr) const;
  // Separating-axis test; touching boxes overlap.
  bool Overlaps(const KxOrientedBox& other) const;
  // A regular grid of c0·c1·c2 points, u0 running fastest; false for an empty grid or
  // when the array cannot be sized (the array is then left alone).
  bool GeneratePoints(int c0, int c1, int c2, KxVectorArray& points) const;
  // The matrix carrying the source (the default box when null) onto this box.
  bool GetTransformFrom(const KxOrientedBox* source, KxMatrix4& m) const;

  // Immediate mode, current colour: six polygons, or two loops and four lines.
  void Draw(bool solid) const;

 private:
  KxVector m_center;
  KxVector m_axes[3];
  float m_extents[3];
  mutable float m_planes[24];
  mutable KxVector m_boxMin;
  mutable KxVector m_boxMax;
  int m_defining[2];
  mutable unsigned char m_outOfDate;
};

#endif
