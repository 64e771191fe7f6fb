// Regions of space that answer whether points, point sets, polygons and segments lie in
// them: view-volume culling, selecting elements inside a drawn screen region, and the
// optional spatial selection of a geometry request to a reader. The plane partitioner is
// an intersection of half-spaces with per-plane rules for which side passes.
#ifndef KXPARTITIONER_H
#define KXPARTITIONER_H

#include "KxOTemplateArray.h"  // the planes are held by value
#include "KxObject.h"          // base class
#include "KxPlane.h"           // the plane equation of each partition plane

class KxBoundingBox;
class KxMatrix4;
class KxVector;
class KxVectorArray;

class KxPartitioner : public KxObject {
 public:
  KxPartitioner();
  ~KxPartitioner() override;
  // A copy owned by the caller; null when it cannot be allocated.
  virtual KxPartitioner* Clone() const = 0;
  virtual void Transform(const KxMatrix4& m) = 0;
  // `nodes` holds three floats per point; the polygon is the listed points.
  virtual bool IsPolygonInside(const float* nodes, const int* indices, int count) const = 0;
  virtual bool ArePointsInside(const KxVectorArray& points) const = 0;
  virtual bool IsInside(const KxVector& point) const = 0;
  virtual bool IsPolygonCut(const float* nodes, const int* indices, int count) const = 0;
};

// Side flags of a partition plane: which points pass it.
const unsigned char KX_PARTITION_POSITIVE = 1;  // plane value above 0
const unsigned char KX_PARTITION_ON_PLANE = 2;  // plane value 0 (magnitude below 1e-30)
const unsigned char KX_PARTITION_NEGATIVE = 4;  // plane value below 0

class KxPartitionPlane : public KxObject {
 public:
  KxPartitionPlane();
  KxPartitionPlane(const KxPartitionPlane& other);
  KxPartitionPlane& operator=(const KxPartitionPlane& other);
  ~KxPartitionPlane() override;

  void SetCoefficients(float a, float b, float c, float d) { m_plane = KxPlane(a, b, c, d); }
  void SetSideFlags(unsigned char flags) { m_sideFlags = flags; }
  void SetID(int id) { m_iID = id; }
  // A point that fails a mandatory plane fails the whole partitioner.
  void SetMandatory(bool mandatory) { m_bMandatory = mandatory ? 1 : 0; }
  int GetID() const { return m_iID; }
  unsigned char GetSideFlags() const { return m_sideFlags; }
  bool IsMandatory() const { return m_bMandatory != 0; }
  const KxPlane& GetPlane() const { return m_plane; }
  KxPlane& GetPlane() { return m_plane; }

  // The side-flag bit of a point, of a point set (a set on both sides or touching the
  // plane counts as on it; an empty set as negative).
  unsigned char PointSide(const KxVector& p) const;
  unsigned char PointSetSide(const KxVector* points, int count) const;

 private:
  int m_iID = -1;
  KxPlane m_plane{0.0f, 0.0f, 1.0f, 0.0f};
  unsigned char m_sideFlags = 0;
  unsigned char m_bMandatory = 0;
};

class KxPartitionerPlanes : public KxPartitioner {
 public:
  KxPartitionerPlanes();
  ~KxPartitionerPlanes() override;
  KxPartitionerPlanes(const KxPartitionerPlanes&) = delete;
  KxPartitionerPlanes& operator=(const KxPartitionerPlanes&) = delete;

  // A copy of the plane appended; its position, or -1 when the array cannot grow.
  int AddPlane(const KxPartitionPlane& plane);
  KxPartitionPlane& GetPlane(int position) { return m_aPlanes[position]; }
  const KxPartitionPlane& GetPlane(int position) const { return m_aPlanes[position]; }
  int GetNumPlanes() const { return m_aPlanes.GetSize(); }
  int FindPlaneIndexByID(int id) const;
  KxPartitionPlane* GetPlaneByID(int id);
  bool RemovePlaneByID(int id);
  // A point passes once it has passed this many planes; negative: all of them.
  void SetRequiredCount(int count) { m_iRequiredCount = count; }
  int GetRequiredCount() const { return m_iRequiredCount; }

  KxPartitioner* Clone() const override;
  // Every plane moves with the matrix and ends with a unit normal.
  void Transform(const KxMatrix4& m) override;
  bool IsPolygonInside(const float* nodes, const int* indices, int count) const override;
  bool ArePointsInside(const KxVectorArray& points) const override;
  bool IsInside(const KxVector& point) const override;
  // The polygon passes the planes as a point set and one of its edges reaches into the
  // region.
  bool IsPolygonCut(const float* nodes, const int* indices, int count) const override;

  // Whether the segment reaches into the region; the two points found (end points
  // inside, crossings that pass all the planes) go to the outputs that are given.
  bool ClipSegment(const KxVector& p0, const KxVector& p1, KxVector* first = nullptr,
                   KxVector* second = nullptr) const;
  // False only when the box lies wholly on the negative side of some plane; flags and
  // the required count play no part.
  bool IntersectsBox(const KxBoundingBox& box) const;
  // False when some plane has the point more than the distance behind it.
  bool IsWithinDistance(const KxVector& point, float distance) const;
  // Moves every plane by the distance against its normal: the positive side grows.
  void Offset(float distance);
  // Replaces the planes by the six mandatory planes (positive side passes) of the view
  // volume whose rectangle is given at the near distance, the eye at the origin looking
  // along -z, transformed by the inverse of the matrix, and requires 6 passes. The volume
  // of a perspective view widens with the distance; an orthographic one keeps the
  // rectangle. False, with nothing changed, for a perspective near distance of 0, an
  // orthographic volume without depth, or a matrix that cannot be inverted.
  bool SetFrustum(float left, float bottom, float right, float top, float nearDistance,
                  float farDistance, const KxMatrix4& m, bool perspective = true);

 private:
  // The planes in order with the combining rule; `side` gives a plane's bit. With
  // `skip` that plane counts as passed untested, and with `walkAll` a mandatory plane
  // after the count was reached can still reject.
  template <class Side>
  bool Passes(Side side, int skip = -1, bool walkAll = false) const;

  KxOArray<KxPartitionPlane, const KxPartitionPlane&> m_aPlanes;
  int m_iRequiredCount = -1;
};

#endif
