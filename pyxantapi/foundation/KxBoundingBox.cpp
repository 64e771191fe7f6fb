/*
 * Keeps an axis-aligned box as a min and a max corner and computes everything else from them on
 * demand. Growing starts from the inverted bounds of Reset, and the Add overloads all end in one
 * helper that widens the bounds and reports whether one moved. Corners feed the transform, the
 * nearest-corner search and the plane distances, while ray, containment and plane-side tests work
 * on the bounds directly. Two corner numberings exist side by side, and the face table fits just
 * one of them.
 */
#include "KxBoundingBox.h"

#include <climits>
#include <cmath>

#include "KxArray.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxOrientedBox.h"

namespace {

// The face table of the corner-and-face numbering, and its outward normals.
const int kFaceCorners[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4,
                              3, 7, 6, 2, 0, 4, 7, 3, 1, 2, 6, 5};
// Row f belongs to the four corners from 4 * f in the face table. Face 0 uses corners 0, 3, 2, 1,
// all at min.y, so its normal is -y; seen from outside, the corners run counter-clockwise.
const float kFaceNormals[6][3] = {{0, -1, 0}, {0, 1, 0},  {0, 0, 1},
                                  {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};

// Widens [min, max] to take in [lo, hi]; true when a bound moved.
bool GrowTo(KxVector& min, KxVector& max, const KxVector& lo, const KxVector& hi)
{
  bool changed = false;
  if (lo.x < min.x) {
    min.x = lo.x;
    changed = true;
  }
  if (lo.y < min.y) {
    min.y = lo.y;
    changed = true;
  }
  if (lo.z < min.z) {
    min.z = lo.z;
    changed = true;
  }
  // The upper bounds are tested apart from the lower ones, because the first point added after
  // Reset has to move both: x = 5 replaces 1e30 in min and -1e30 in max.
  if (hi.x > max.x) {
    max.x = hi.x;
    changed = true;
  }
  if (hi.y > max.y) {
    max.y = hi.y;
    changed = true;
  }
  if (hi.z > max.z) {
    max.z = hi.z;
    changed = true;
  }
  return changed;
}

}  // namespace

// The bounds are inverted on purpose, so the first point added becomes both corners and no point
// lies inside before that.
void KxBoundingBox::Reset()
{
  min.Set(1e30f, 1e30f, 1e30f);
  max.Set(-1e30f, -1e30f, -1e30f);
}

// Unlike Reset, this is a real box of one point, and anything added later keeps the origin inside.
void KxBoundingBox::SetZero()
{
  min.Set(0, 0, 0);
  max.Set(0, 0, 0);
}

void KxBoundingBox::SetCenterSize(const KxVector& centre, const KxVector& size)
{
  min = centre - size * 0.5f;
  max = centre + size * 0.5f;
}

bool KxBoundingBox::Add(const KxVector& p)
{
  return GrowTo(min, max, p, p);
}

bool KxBoundingBox::Add(const KxBoundingBox& box)
{
  return GrowTo(min, max, box.min, box.max);
}

bool KxBoundingBox::Add(const KxVectorArray& points)
{
  bool changed = false;
  // Add stands first in the expression so that it runs for every point, even after changed is
  // true.
  for (int i = 0; i < points.GetCount(); i++) changed = Add(points[i]) || changed;
  return changed;
}

// Here count is the number of points, so xyz must hold three times as many floats.
bool KxBoundingBox::Add(const float* xyz, int count)
{
  bool changed = false;
  for (int i = 0; i < count; i++)
    changed = Add(KxVector(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2])) || changed;
  return changed;
}

bool KxBoundingBox::Add(const KxVectorArray& points, const KxIntArray& indices)
{
  return Add(points.GetData(), indices.GetData(), indices.GetCount());
}

// The indices are used unchecked and must lie within points.
bool KxBoundingBox::Add(const KxVector* points, const int* indices, int count)
{
  bool changed = false;
  for (int i = 0; i < count; i++) changed = Add(points[indices[i]]) || changed;
  return changed;
}

void KxBoundingBox::Inflate(float d)
{
  min -= KxVector(d, d, d);
  max += KxVector(d, d, d);
}

// Each factor is a share of that axis's extent and is applied on both sides: 0.1 on an extent of
// 10 adds 1 at each end and gives 12.
void KxBoundingBox::InflateRelative(float fx, float fy, float fz)
{
  KxVector e = max - min;
  KxVector grow(fx * e.x, fy * e.y, fz * e.z);
  min -= grow;
  max += grow;
}

void KxBoundingBox::Transform(const KxMatrix4& m)
{
  if (!IsValid()) return;
  KxVector corners[8];
  GetCorners(corners);
  Reset();
  for (KxVector& c : corners) {
    c.Transform(m);
    Add(c);
  }
  flag = 1;
}

float KxBoundingBox::GetMaxExtent() const
{
  KxVector s = GetSize();
  float m = s.x > s.y ? s.x : s.y;
  return m > s.z ? m : s.z;
}

int KxBoundingBox::GetLongestAxis() const
{
  KxVector s = GetSize();
  if (s.x > s.y && s.x > s.z) return 0;
  if (s.y > s.x && s.y > s.z) return 1;
  return 2;
}

// Half the diagonal is the radius of the sphere about the centre that passes through the corners.
float KxBoundingBox::GetRadius() const
{
  return GetSize().Length() * 0.5f;
}

float KxBoundingBox::GetDiagonal() const
{
  return GetSize().Length();
}

// Corners 0..3 lie at min.z here, but at min.y in GetCornersAndFaces, so an index from one method
// must not be used with the other.
void KxBoundingBox::GetCorners(KxVector* c) const
{
  c[0].Set(min.x, min.y, min.z);
  c[1].Set(max.x, min.y, min.z);
  c[2].Set(max.x, max.y, min.z);
  c[3].Set(min.x, max.y, min.z);
  c[4].Set(min.x, min.y, max.z);
  c[5].Set(max.x, min.y, max.z);
  c[6].Set(max.x, max.y, max.z);
  c[7].Set(min.x, max.y, max.z);
}

// The arrays need room for 8 corners, 24 face indices and 6 normals; faces and normals may be
// null.
void KxBoundingBox::GetCornersAndFaces(KxVector* c, int* faces, KxVector* normals) const
{
  c[0].Set(min.x, min.y, max.z);
  c[1].Set(max.x, min.y, max.z);
  c[2].Set(max.x, min.y, min.z);
  c[3].Set(min.x, min.y, min.z);
  c[4].Set(min.x, max.y, max.z);
  c[5].Set(max.x, max.y, max.z);
  c[6].Set(max.x, max.y, min.z);
  c[7].Set(min.x, max.y, min.z);
  if (faces)
    for (int i = 0; i < 24; i++) faces[i] = kFaceCorners[i];
  if (normals)
    for (int f = 0; f < 6; f++)
      normals[f].Set(kFaceNormals[f][0], kFaceNormals[f][1], kFaceNormals[f][2]);
}

bool KxBoundingBox::Contains(const KxVector& p) const
{
  return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z &&
         p.z <= max.z;
}

bool KxBoundingBox::IsOnSurface(const KxVector& p) const
{
  // A point just outside is refused here, so the tolerance below applies only to points within the
  // bounds.
  if (!Contains(p)) return false;
  return KxFloatEqual(p.x, min.x) || KxFloatEqual(p.x, max.x) || KxFloatEqual(p.y, min.y) ||
         KxFloatEqual(p.y, max.y) || KxFloatEqual(p.z, min.z) || KxFloatEqual(p.z, max.z);
}

// Boxes that merely touch count as intersecting, because the comparisons are strict.
bool KxBoundingBox::Intersects(const KxBoundingBox& o) const
{
  if (min.x > o.max.x || o.min.x > max.x) return false;
  if (min.y > o.max.y || o.min.y > max.y) return false;
  if (min.z > o.max.z || o.min.z > max.z) return false;
  return true;
}

// Returns the squared distance; of equally near corners the one with the lowest number wins.
float KxBoundingBox::GetNearestCorner(const KxVector& p, KxVector* corner) const
{
  KxVector c[8];
  GetCornersAndFaces(c);
  int best = 0;
  float bestDistance = p.SquaredDistance(c[0]);
  for (int i = 1; i < 8; i++) {
    float d = p.SquaredDistance(c[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  if (corner) *corner = c[best];
  return bestDistance;
}

float KxBoundingBox::GetSquaredDistance(const KxVector& p, KxVector* closest) const
{
  KxVector c = GetCenter();
  KxVector h = GetSize() * 0.5f;
  float cc[3] = {c.x, c.y, c.z}, hh[3] = {h.x, h.y, h.z}, pp[3] = {p.x, p.y, p.z}, out[3];
  float sum = 0.0f;
  for (int i = 0; i < 3; i++) {
    float v = pp[i] - cc[i];
    if (v < -hh[i]) {
      sum += (v + hh[i]) * (v + hh[i]);
      out[i] = cc[i] - hh[i];
    } else if (v > hh[i]) {
      // Axes outside the box add their squared overshoot. For 0..10 and a coordinate of 13, the
      // centre and half size are 5, v is 8, so 9 is added and the closest coordinate is 10. A
      // point inside gives 0 and is its own closest point.
      sum += (v - hh[i]) * (v - hh[i]);
      out[i] = cc[i] + hh[i];
    } else
      out[i] = pp[i];
  }
  if (closest) closest->Set(out[0], out[1], out[2]);
  return sum;
}

float KxBoundingBox::GetDistance(const KxVector& p, KxVector* closest) const
{
  return std::sqrt(GetSquaredDistance(p, closest));
}

// Finds where the ray enters the box. t counts in lengths of direction, so it is a distance only
// when that is a unit vector. An origin inside or on the box hits at once with t 0.
bool KxBoundingBox::IntersectRay(const KxVector& origin, const KxVector& direction, float* t,
                                 KxVector* hit) const
{
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float lo[3] = {min.x, min.y, min.z};
  const float hi[3] = {max.x, max.y, max.z};
  float candidate[3] = {0, 0, 0};
  bool has[3] = {false, false, false};
  bool inside = true;
  for (int i = 0; i < 3; i++) {
    if (o[i] < lo[i]) {
      candidate[i] = lo[i];
      has[i] = true;
      inside = false;
    } else if (o[i] > hi[i]) {
      candidate[i] = hi[i];
      has[i] = true;
      inside = false;
    }
  }
  if (inside) {
    if (t) *t = 0.0f;
    if (hit) *hit = origin;
    return true;
  }
  float ta[3];
  for (int i = 0; i < 3; i++)
    ta[i] = (has[i] && d[i] != 0.0f) ? (candidate[i] - o[i]) / d[i] : -1.0f;
  int axis = 0;
  // The ray is inside only after passing the last of the facing planes, hence the largest t. For a
  // box 0..1, origin (-0.5, -2, 0.5) and direction (1, 2, 0), x gives 0.5 and y gives 1, so the
  // hit is (0.5, 0, 0.5).
  for (int i = 1; i < 3; i++)
    if (ta[i] > ta[axis]) axis = i;
  float best = ta[axis];
  if (!(best >= 0.0f)) return false;
  float h[3];
  for (int i = 0; i < 3; i++) {
    if (i == axis)
      h[i] = candidate[i];
    else {
      h[i] = o[i] + best * d[i];
      if (h[i] < lo[i] || h[i] > hi[i]) return false;
    }
  }
  if (t) *t = best;
  if (hit) hit->Set(h[0], h[1], h[2]);
  return true;
}

// Returns -1 when the box lies wholly behind some plane, 0 when a plane cuts it and 1 otherwise.
// Without testCrossing no 0 is given, so 1 then means just not rejected.
int KxBoundingBox::ClassifyPlanes(const float* planes, int count, bool testCrossing) const
{
  int crossed = 0;
  for (int k = count - 1; k >= 0; k--) {
    const float* p = planes + 4 * k;
    // This is the corner furthest along the normal; if even it is behind the plane, the whole box
    // is. The opposite corner below tells whether a part is behind.
    float px = p[0] > 0 ? max.x : min.x, py = p[1] > 0 ? max.y : min.y,
          pz = p[2] > 0 ? max.z : min.z;
    if (p[0] * px + p[1] * py + p[2] * pz - p[3] < 0) return -1;
    if (testCrossing) {
      float nx = p[0] > 0 ? min.x : max.x, ny = p[1] > 0 ? min.y : max.y,
            nz = p[2] > 0 ? min.z : max.z;
      if (p[0] * nx + p[1] * ny + p[2] * nz - p[3] < 0) crossed++;
    }
  }
  return crossed == 0 ? 1 : 0;
}

// The fourth plane number is added here but subtracted in ClassifyPlanes, so its sign must suit
// the method called. Dividing by the normal's length gives true distances for normals of any
// length.
KxFloatRange KxBoundingBox::GetPlaneDistanceRange(const float* plane) const
{
  KxFloatRange range;
  if (!IsValid()) return range;
  float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
  KxVector c[8];
  GetCorners(c);
  for (const KxVector& v : c) {
    // A zero normal gives the undefined distance, which the range ignores.
    float d = length == 0.0f
                  ? KX_FLOAT_UNDEFINED
                  : (plane[0] * v.x + plane[1] * v.y + plane[2] * v.z + plane[3]) / length;
    range.Update(d);
  }
  return range;
}

bool KxBoundingBox::GenerateGridPoints(int nx, int ny, int nz, KxVectorArray& points) const
{
  KxOrientedBox box;
  box.SetFromPoints(min, max);
  return box.GeneratePoints(nx, ny, nz, points);
}
