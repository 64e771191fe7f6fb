// The axis-aligned box of the program: extents of parts, frames and frame sets, view
// fitting, level-of-detail area, ray picks. A plain value of two points and a flag that
// owners caching a box use to mark it out of date (1) or current (0).
//
// The reset state, min (1e30, 1e30, 1e30) and max (-1e30, -1e30, -1e30), is the empty box
// that points are accumulated into; a default-constructed box is the zero box at the
// origin, which is valid. No operation tests for undefined coordinates.
#ifndef KXBOUNDINGBOX_H
#define KXBOUNDINGBOX_H

#include "KxRange.h"   // GetPlaneDistanceRange returns a KxFloatRange
#include "KxVector.h"  // the corners are KxVectors held by value

class KxDrawContext;
class KxIntArray;
class KxMatrix4;
class KxVectorArray;

class KxBoundingBox {
 public:
  unsigned char flag;  // 1: out of date for its owner; set by construction and Transform
  KxVector min;
  KxVector max;

  KxBoundingBox() : flag(1) {}
  KxBoundingBox(const KxVector& lo, const KxVector& hi) : flag(1), min(lo), max(hi) {}
  KxBoundingBox(float x0, float y0, float z0, float x1, float y1, float z1)
      : flag(1), min(x0, y0, z0), max(x1, y1, z1)
  {}
  // A copy starts out of date; assignment copies the flag as well.
  KxBoundingBox(const KxBoundingBox& other) : flag(1), min(other.min), max(other.max) {}
  KxBoundingBox& operator=(const KxBoundingBox& other) = default;
  // Exact equality of the corners; the flag is not compared.
  bool operator==(const KxBoundingBox& other) const { return min == other.min && max == other.max; }
  bool operator!=(const KxBoundingBox& other) const { return !(*this == other); }

  void Reset();
  void SetZero();
  void SetCenterSize(const KxVector& centre, const KxVector& size);

  // Accumulation; each returns true when min or max changed.
  bool Add(const KxVector& point);
  bool Add(const KxBoundingBox& box);
  bool Add(const KxVectorArray& points);
  bool Add(const float* xyz, int count);
  bool Add(const KxVectorArray& points, const KxIntArray& indices);
  bool Add(const KxVector* points, const int* indices, int count);

  void Inflate(float d);
  // Each axis grows by 2·f of its extent; negative factors shrink it.
  void InflateRelative(float fx, float fy, float fz);
  // The box of the transformed corners; an invalid box is left alone.
  void Transform(const KxMatrix4& m);

  bool IsValid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
  KxVector GetSize() const { return max - min; }
  KxVector GetCenter() const { return min + (max - min) * 0.5f; }
  float GetMaxExtent() const;
  // 0 when x is the strictly largest extent, 1 when y is, else 2 (ties go to 2).
  int GetLongestAxis() const;
  float GetRadius() const;
  // Length of the size vector (twice the radius).
  float GetDiagonal() const;

  // Corner list: 0 (x0 y0 z0), 1 (x1 y0 z0), 2 (x1 y1 z0), 3 (x0 y1 z0), then the same
  // at z1 as 4..7.
  void GetCorners(KxVector* corners) const;
  // Corner-and-face table (shared with the oriented box): corners 0 (x0 y0 z1),
  // 1 (x1 y0 z1), 2 (x1 y0 z0), 3 (x0 y0 z0), 4..7 the same at y1; 24 face corner
  // numbers and six outward normals when the pointers are given.
  void GetCornersAndFaces(KxVector* corners, int* faces = nullptr,
                          KxVector* normals = nullptr) const;

  bool Contains(const KxVector& p) const;
  bool IsOnSurface(const KxVector& p) const;
  // Touching boxes intersect.
  bool Intersects(const KxBoundingBox& other) const;
  float GetNearestCorner(const KxVector& p, KxVector* corner = nullptr) const;
  float GetSquaredDistance(const KxVector& p, KxVector* closest = nullptr) const;
  float GetDistance(const KxVector& p, KxVector* closest = nullptr) const;
  // Slab test; t in units of the direction. A ray starting inside hits at t = 0 at its
  // origin. Nothing is written on a miss.
  bool IntersectRay(const KxVector& origin, const KxVector& direction, float* t = nullptr,
                    KxVector* hit = nullptr) const;
  // Planes (a, b, c, w), inside where ax + by + cz - w >= 0: -1 wholly outside one,
  // 0 straddling one (only when crossing is tested), else 1.
  int ClassifyPlanes(const float* planes, int count, bool testCrossing) const;
  KxFloatRange GetPlaneDistanceRange(const float* plane) const;
  // Pixel area of the projected corners; false when a corner lies behind the near
  // plane (a, b, c, d) or none projects.
  bool GetProjectedArea(KxDrawContext* dc, const float* nearPlane, int* area) const;
  bool GenerateGridPoints(int nx, int ny, int nz, KxVectorArray& points) const;

  // Immediate-mode drawing on the current context: solid faces, or the twelve edges
  // (x edges red, y green, z blue unless a colour is given), with optional coordinate
  // labels along every edge.
  void Draw(KxDrawContext* dc, bool solid, bool labels, const unsigned char* rgb) const;
  void DrawFaces() const;
};

#endif
