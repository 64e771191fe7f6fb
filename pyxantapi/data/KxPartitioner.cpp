/*
 * Tests points, point sets, polygons and segments against a list of planes, each with flags for
 * the sides it lets through. A test reduces its shape to one side bit per plane, and Passes
 * combines those bits with the required count and the mandatory planes. Segment clipping and the
 * polygon cut test build on the same rule, while the box and distance tests read only the plane
 * equations. SetFrustum replaces the whole list with the six planes of a view volume.
 */
#include "KxPartitioner.h"

#include <cmath>
#include <new>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxVector.h"

namespace {

KxVector Point(const float* nodes, int index)
{
  const float* p = nodes + 3 * index;
  return KxVector(p[0], p[1], p[2]);
}

// The side bit of count points: any point on the plane, or points on both sides, count
// as on it.
template <class PointAt>
unsigned char SideOfPoints(const KxPartitionPlane& plane, int count, PointAt pointAt)
{
  int positive = 0, negative = 0;
  for (int i = 0; i < count; i++) {
    unsigned char side = plane.PointSide(pointAt(i));
    // One point on the plane settles the answer for the whole set, so the remaining points are not
    // looked at.
    if (side == KX_PARTITION_ON_PLANE) return KX_PARTITION_ON_PLANE;
    if (side == KX_PARTITION_POSITIVE)
      positive++;
    else
      negative++;
  }
  if (positive && negative) return KX_PARTITION_ON_PLANE;
  return positive ? KX_PARTITION_POSITIVE : KX_PARTITION_NEGATIVE;
}

}  // namespace

KxPartitioner::KxPartitioner()
{
  SetClassName("KxPartitioner");
}

KxPartitioner::~KxPartitioner() {}

KxPartitionPlane::KxPartitionPlane()
{
  SetClassName("KxPartitionPlane");
}

KxPartitionPlane::KxPartitionPlane(const KxPartitionPlane& other) : KxObject()
{
  SetClassName("KxPartitionPlane");
  *this = other;
}

KxPartitionPlane& KxPartitionPlane::operator=(const KxPartitionPlane& other)
{
  // Only the plane's own fields are copied; the class name is set by each constructor.
  m_iID = other.m_iID;
  m_plane = other.m_plane;
  m_sideFlags = other.m_sideFlags;
  m_bMandatory = other.m_bMandatory;
  return *this;
}

KxPartitionPlane::~KxPartitionPlane() {}

unsigned char KxPartitionPlane::PointSide(const KxVector& p) const
{
  float v = m_plane.Evaluate(p);
  // The tolerance comes first, so a value that is only rounding noise around zero does not land on
  // either side.
  if (KxFloatEqual(v, 0.0f)) return KX_PARTITION_ON_PLANE;
  return v > 0.0f ? KX_PARTITION_POSITIVE : KX_PARTITION_NEGATIVE;
}

unsigned char KxPartitionPlane::PointSetSide(const KxVector* points, int count) const
{
  // An empty set therefore still passes a plane whose flags include the negative side, unlike an
  // empty polygon, whose side bit is 0.
  if (count <= 0) return KX_PARTITION_NEGATIVE;
  return SideOfPoints(*this, count, [points](int i) { return points[i]; });
}

KxPartitionerPlanes::KxPartitionerPlanes()
{
  SetClassName("KxPartitionerPlanes");
}

KxPartitionerPlanes::~KxPartitionerPlanes() {}

int KxPartitionerPlanes::AddPlane(const KxPartitionPlane& plane)
{
  return m_aPlanes.Add(plane);
}

int KxPartitionerPlanes::FindPlaneIndexByID(int id) const
{
  // With duplicate IDs the first plane in order wins. Planes that were never given an ID share -1,
  // so a search for -1 finds the first of those.
  for (int i = 0; i < m_aPlanes.GetSize(); i++)
    if (m_aPlanes[i].GetID() == id) return i;
  return -1;
}

KxPartitionPlane* KxPartitionerPlanes::GetPlaneByID(int id)
{
  int i = FindPlaneIndexByID(id);
  // Points at the stored plane, not a copy: edits through it change the partitioner, and it should
  // not be kept while planes are added or removed.
  return i < 0 ? nullptr : &m_aPlanes[i];
}

bool KxPartitionerPlanes::RemovePlaneByID(int id)
{
  int i = FindPlaneIndexByID(id);
  if (i < 0) return false;
  m_aPlanes.RemoveAt(i, 1);
  return true;
}

KxPartitioner* KxPartitionerPlanes::Clone() const
{
  KxPartitionerPlanes* copy = new (std::nothrow) KxPartitionerPlanes;
  if (!copy) return nullptr;
  // The copy constructor is deleted, so the count and the planes are carried over separately, the
  // planes in their order.
  copy->m_iRequiredCount = m_iRequiredCount;
  for (int i = 0; i < m_aPlanes.GetSize(); i++) copy->AddPlane(m_aPlanes[i]);
  return copy;
}

void KxPartitionerPlanes::Transform(const KxMatrix4& m)
{
  for (int i = 0; i < m_aPlanes.GetSize(); i++) m_aPlanes[i].GetPlane().Transform(m);
}

template <class Side>
bool KxPartitionerPlanes::Passes(Side side, int skip, bool walkAll) const
{
  int n = m_aPlanes.GetSize();
  // With a negative count every plane must pass. Without planes the loop never runs and the answer
  // is false, whatever the count.
  int required = m_iRequiredCount < 0 ? n : m_iRequiredCount;
  int passed = 0;
  bool reached = false;
  for (int j = 0; j < n; j++) {
    const KxPartitionPlane& plane = m_aPlanes[j];
    // For example, flags 3 (positive or on plane) against side bit 2 give 2 and pass, while side
    // bit 4 gives 0 and fails. Flags of 0 let nothing through.
    if (j == skip || (side(plane) & plane.GetSideFlags()) != 0)
      passed++;
    else if (plane.IsMandatory())
      return false;
    if (passed >= required) {
      if (!walkAll) return true;
      reached = true;
    }
  }
  return reached;
}

bool KxPartitionerPlanes::IsInside(const KxVector& point) const
{
  return Passes([&point](const KxPartitionPlane& p) { return p.PointSide(point); });
}

bool KxPartitionerPlanes::ArePointsInside(const KxVectorArray& points) const
{
  return Passes([&points](const KxPartitionPlane& p) {
    return p.PointSetSide(points.GetData(), points.GetCount());
  });
}

namespace {

// The side of a polygon given by an index list; an empty list passes no plane.
struct PolygonSide {
  const float* nodes;
  const int* indices;
  int count;
  unsigned char operator()(const KxPartitionPlane& plane) const
  {
    // Bit 0 matches no flags, so a missing or empty polygon fails each plane it is tested against.
    if (count <= 0 || !nodes || !indices) return 0;
    return SideOfPoints(plane, count, [this](int k) { return Point(nodes, indices[k]); });
  }
};

}  // namespace

bool KxPartitionerPlanes::IsPolygonInside(const float* nodes, const int* indices, int count) const
{
  return Passes(PolygonSide{nodes, indices, count});
}

bool KxPartitionerPlanes::IsPolygonCut(const float* nodes, const int* indices, int count) const
{
  if (!Passes(PolygonSide{nodes, indices, count})) return false;
  for (int k = 0; k < count; k++) {
    KxVector a = Point(nodes, indices[k]);
    // The modulo closes the polygon: with three points the edges are 0-1, 1-2 and 2-0.
    KxVector b = Point(nodes, indices[(k + 1) % count]);
    if (ClipSegment(a, b)) return true;
  }
  return false;
}

bool KxPartitionerPlanes::ClipSegment(const KxVector& p0, const KxVector& p1, KxVector* first,
                                      KxVector* second) const
{
  KxVector found[2];
  int numFound = 0;
  auto finish = [&]() {
    if (first) *first = found[0];
    if (second) *second = found[1];
    return true;
  };
  // End points inside the region come first; if both are, the segment is returned unclipped and no
  // crossing is computed.
  if (IsInside(p0)) found[numFound++] = p0;
  if (IsInside(p1)) found[numFound++] = p1;
  if (numFound == 2) return finish();
  KxVector dir = p1 - p0;
  for (int j = 0; j < m_aPlanes.GetSize(); j++) {
    const KxPlane& plane = m_aPlanes[j].GetPlane();
    float denominator = KxVector(plane.a, plane.b, plane.c).Dot(dir);
    if (denominator == 0.0f) continue;  // parallel: no crossing
    // Solves the plane equation along the segment. For the plane z = 0 and a segment from z = -1
    // to z = 3, the denominator is 4 and t is 1 / 4, which gives the crossing at z = 0.
    float t = -plane.Evaluate(p0) / denominator;
    // Written as a negated range so that a NaN is rejected too.
    if (!(t >= 0.0f && t <= 1.0f)) continue;
    KxVector x = p0 + dir * t;
    // Plane j is skipped because rounding can leave x slightly off it, and its flags need not
    // admit points on the plane. All other planes are walked, so a mandatory one late in the list
    // still rejects the crossing.
    bool passes =
        Passes([&x](const KxPartitionPlane& p) { return p.PointSide(x); }, j, /*walkAll=*/true);
    if (!passes) continue;
    found[numFound++] = x;
    if (numFound == 2) return finish();
  }
  return false;
}

bool KxPartitionerPlanes::IntersectsBox(const KxBoundingBox& box) const
{
  for (int j = 0; j < m_aPlanes.GetSize(); j++) {
    const KxPlane& p = m_aPlanes[j].GetPlane();
    // Picks the box corner farthest along the normal. If even that corner has a negative value,
    // the whole box is behind the plane. A box outside the region but not wholly behind any single
    // plane still answers true.
    KxVector corner(p.a > 0.0f ? box.max.x : box.min.x, p.b > 0.0f ? box.max.y : box.min.y,
                    p.c > 0.0f ? box.max.z : box.min.z);
    if (p.Evaluate(corner) < 0.0f) return false;
  }
  return true;
}

bool KxPartitionerPlanes::IsWithinDistance(const KxVector& point, float distance) const
{
  for (int j = 0; j < m_aPlanes.GetSize(); j++) {
    const KxPlane& p = m_aPlanes[j].GetPlane();
    float v = p.Evaluate(point);
    // Dividing by the normal's length turns the plane value into a distance: for plane (0, 0, 2,
    // 0) and z = -3 the value is -6, the length 2 and the distance 3. A plane with a zero normal
    // is passed over.
    float length = KxVector(p.a, p.b, p.c).Length();
    if (v < 0.0f && length > 0.0f && std::fabs(v) / length > distance) return false;
  }
  return true;
}

void KxPartitionerPlanes::Offset(float distance)
{
  for (int j = 0; j < m_aPlanes.GetSize(); j++) {
    KxPlane& p = m_aPlanes[j].GetPlane();
    KxVector n(p.a, p.b, p.c);
    // A unit normal makes the shift a true distance: offsetting z = 0 with normal +z by 2 moves
    // the plane to z = -2.
    n.Normalize();
    KxMatrix4 shift;
    shift.Translate(n * -distance);
    p.Transform(shift);
  }
}

bool KxPartitionerPlanes::SetFrustum(float left, float bottom, float right, float top,
                                     float nearDistance, float farDistance, const KxMatrix4& m,
                                     bool perspective)
{
  // Rules out the division by zero in the far scale below, and an orthographic box whose near and
  // far planes coincide.
  if (perspective ? nearDistance == 0.0f : nearDistance == farDistance) return false;
  // A matrix without an inverse would leave the new planes untransformed: refuse it
  // before anything is changed.
  KxMatrix4 inverse;
  if (!m.Invert(inverse)) return false;
  // The planes of an earlier view volume go: a partitioner kept from draw to draw would
  // otherwise cull by every view it has seen.
  m_aPlanes.SetSize(0);
  // A perspective volume widens with the distance; an orthographic one is a box.
  const float s = perspective ? farDistance / nearDistance : 1.0f;
  // Near corners keep the given rectangle and far corners are scaled by s: with near 1, far 10 and
  // left -1, the far left edge is at -10.
  KxVector nLB(left, bottom, -nearDistance), nRB(right, bottom, -nearDistance);
  KxVector nLT(left, top, -nearDistance), nRT(right, top, -nearDistance);
  KxVector fLB(left * s, bottom * s, -farDistance), fRB(right * s, bottom * s, -farDistance);
  KxVector fLT(left * s, top * s, -farDistance), fRT(right * s, top * s, -farDistance);
  // Corner orders chosen so that every normal points into the frustum.
  const KxVector* corners[6][3] = {{&nLB, &fLB, &fLT}, {&nRT, &fRT, &fRB}, {&nRT, &nLT, &fLT},
                                   {&nLB, &nRB, &fRB}, {&nRB, &nLB, &nLT}, {&fRT, &fLT, &fLB}};
  // The order is left, right, top, bottom, near, far. Only the positive side passes, so a polygon
  // that touches or straddles one of these planes does not count as inside.
  for (const auto& c : corners) {
    KxPartitionPlane plane;
    KxPlaneFromThreePoints(plane.GetPlane(), *c[0], *c[1], *c[2]);
    plane.SetSideFlags(KX_PARTITION_POSITIVE);
    plane.SetMandatory(true);
    AddPlane(plane);
  }
  // The planes are built in eye space first, then all six are moved together by the inverse.
  Transform(inverse);
  m_iRequiredCount = 6;
  return true;
}
