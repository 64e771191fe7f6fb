/*
 * Models a box by a centre, three axes and a half extent along each axis, and answers corner,
 * plane, distance, containment and overlap queries on it. Changes to that state mark the cached
 * planes and enclosing box stale, and UpdateCache rebuilds them when a query next needs them.
 * Const queries may therefore write the cache. The distance and overlap tests and MoveCorner
 * project onto the axes and expect them to be perpendicular and of unit length, so NormalizeAxes
 * belongs after a transform that scales.
 */
#include "KxOrientedBox.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxMatrix4.h"

namespace {

// Sign of each corner's offset along u0, u1, u2.
const int kSigns[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                          {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};
// Four corners per face, counterclockwise seen from outside when the axes are right-handed. Face
// order must match kFaceAxis and kFaceSign: face 0 lists 0, 3, 2, 1, the corners with sign -1
// along u1, and its normal is -u1.
const int kFaces[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};
// Per face: the axis of its normal and the sign.
const int kFaceAxis[6] = {1, 1, 2, 2, 0, 0};
const float kFaceSign[6] = {-1, 1, 1, -1, -1, 1};

int CornerFromSigns(int s0, int s1, int s2)
{
  for (int c = 0; c < 8; c++)
    if (kSigns[c][0] == s0 && kSigns[c][1] == s1 && kSigns[c][2] == s2) return c;
  return -1;
}

// Negating all three signs crosses the box diagonal: corner 0 (-1, -1, 1) maps to corner 6 (1, 1,
// -1).
int Opposite(int corner)
{
  return CornerFromSigns(-kSigns[corner][0], -kSigns[corner][1], -kSigns[corner][2]);
}

}  // namespace

KxOrientedBox::KxOrientedBox()
{
  m_axes[0].Set(1, 0, 0);
  m_axes[1].Set(0, 1, 0);
  m_axes[2].Set(0, 0, 1);
  m_extents[0] = m_extents[1] = m_extents[2] = 0.0f;
  std::memset(m_planes, 0, sizeof(m_planes));
  // -1 means no defining corners, which makes GetDefiningPoints fall back to the enclosing box.
  m_defining[0] = m_defining[1] = -1;
  m_outOfDate = 1;
}

KxOrientedBox::KxOrientedBox(const KxOrientedBox& o)
    : m_center(o.m_center), m_boxMin(o.m_boxMin), m_boxMax(o.m_boxMax)
{
  for (int i = 0; i < 3; i++) {
    m_axes[i] = o.m_axes[i];
    m_extents[i] = o.m_extents[i];
  }
  std::memset(m_planes, 0, sizeof(m_planes));
  m_defining[0] = o.m_defining[0];
  m_defining[1] = o.m_defining[1];
  // The planes were zeroed rather than copied, so the copy has to start stale; assignment copies
  // the planes together with their flag instead.
  m_outOfDate = 1;
}

KxOrientedBox& KxOrientedBox::operator=(const KxOrientedBox& o)
{
  m_center = o.m_center;
  for (int i = 0; i < 3; i++) {
    m_axes[i] = o.m_axes[i];
    m_extents[i] = o.m_extents[i];
  }
  std::memcpy(m_planes, o.m_planes, sizeof(m_planes));
  m_boxMin = o.m_boxMin;
  m_boxMax = o.m_boxMax;
  m_defining[0] = o.m_defining[0];
  m_defining[1] = o.m_defining[1];
  m_outOfDate = o.m_outOfDate;
  return *this;
}

void KxOrientedBox::SetCenter(float x, float y, float z)
{
  m_center.Set(x, y, z);
  m_outOfDate = 1;
}

void KxOrientedBox::SetHalfExtents(float e0, float e1, float e2)
{
  m_extents[0] = e0;
  m_extents[1] = e1;
  m_extents[2] = e2;
  m_outOfDate = 1;
}

void KxOrientedBox::SetAxes(const KxVector& u0, const KxVector& u1, const KxVector& u2)
{
  m_axes[0] = u0;
  m_axes[1] = u1;
  m_axes[2] = u2;
  m_outOfDate = 1;
}

void KxOrientedBox::SetFromPoints(const KxVector& p0, const KxVector& p1)
{
  m_center = (p0 + p1) * 0.5f;
  m_axes[0].Set(1, 0, 0);
  m_axes[1].Set(0, 1, 0);
  m_axes[2].Set(0, 0, 1);
  KxVector half = (p1 - p0) * 0.5f;
  m_extents[0] = half.x;
  m_extents[1] = half.y;
  m_extents[2] = half.z;
  // Records which corner p0 becomes once the extents are positive. For p0 = (4, 0, 0) and p1 = (0,
  // 2, 2) the half sizes are -2, 1, 1 and p0 has signs 1, -1, -1, so it is corner 2 and p1 is
  // corner 4.
  m_defining[0] = CornerFromSigns(p0.x < p1.x ? -1 : 1, p0.y < p1.y ? -1 : 1, p0.z < p1.z ? -1 : 1);
  m_defining[1] = Opposite(m_defining[0]);
  MakeExtentsPositive(-1);
}

void KxOrientedBox::SetFromBoundingBox(const KxBoundingBox& box)
{
  SetFromPoints(box.min, box.max);
}

void KxOrientedBox::Transform(const KxMatrix4& m)
{
  m_center.Transform(m);
  for (KxVector& u : m_axes) u.TransformVector(m);
  m_outOfDate = 1;
}

void KxOrientedBox::NormalizeAxes()
{
  for (int i = 0; i < 3; i++) {
    // The length must be read before the axis is normalized. Axis (2, 0, 0) with extent 3 becomes
    // (1, 0, 0) with extent 6, which leaves the corners where they were.
    m_extents[i] *= m_axes[i].Length();
    m_axes[i].Normalize();
  }
  m_outOfDate = 1;
}

void KxOrientedBox::TranslateLocal(float a, float b, float c)
{
  m_center += m_axes[0] * a + m_axes[1] * b + m_axes[2] * c;
  m_outOfDate = 1;
}

void KxOrientedBox::ScaleExtents(float f0, float f1, float f2)
{
  m_extents[0] *= f0;
  m_extents[1] *= f1;
  m_extents[2] *= f2;
  m_outOfDate = 1;
}

void KxOrientedBox::InflateExtents(float d)
{
  // Each face moves by d, so an edge grows by 2d: extent 1 with d = 0.5 gives an edge of 3 instead
  // of 2.
  for (float& e : m_extents) e += d;
  m_outOfDate = 1;
}

// Drags one corner while the opposite one stays put: the centre moves by half the drag and the
// extents change by the same half. A locked axis contributes nothing. Returns the number the
// dragged corner has afterwards, or an invalid number unchanged.
int KxOrientedBox::MoveCorner(int corner, const KxVector& target, bool lock0, bool lock1,
                              bool lock2)
{
  if (corner < 0 || corner > 7) return corner;
  KxVector corners[8];
  GetCorners(corners);
  KxVector p = corners[corner];
  KxVector d = target - p;
  // Taken before TranslateLocal moves the centre, because its signs tell on which side of each
  // axis the corner started.
  KxVector q = p - m_center;
  const bool locked[3] = {lock0, lock1, lock2};
  float s[3];
  for (int i = 0; i < 3; i++) s[i] = locked[i] ? 0.0f : d.Dot(m_axes[i]) / 2.0f;
  TranslateLocal(s[0], s[1], s[2]);
  for (int i = 0; i < 3; i++) {
    // On the negative side, moving further out means a negative shift but a larger extent, hence
    // the flip.
    if (q.Dot(m_axes[i]) < 0) s[i] = -s[i];
    m_extents[i] += s[i];
  }
  // Dragging past the opposite corner turns an extent negative. With centre 0 and extents 1,
  // moving corner 5 from (1, 1, 1) to (-3, 1, 1) gives centre x = -2 and extent -1, which becomes
  // 1, and the corner is renumbered 4.
  return MakeExtentsPositive(corner);
}

int KxOrientedBox::MakeExtentsPositive(int corner)
{
  // Row i maps each corner to its mirror image along axis i, since flipping an extent's sign
  // exchanges those two numbers while the box keeps its shape.
  static const int kSwap[3][8] = {
      {1, 0, 3, 2, 5, 4, 7, 6}, {4, 5, 6, 7, 0, 1, 2, 3}, {3, 2, 1, 0, 7, 6, 5, 4}};
  if (corner < 0 || corner > 7) corner = -1;
  for (int i = 0; i < 3; i++)
    if (m_extents[i] < 0) {
      m_extents[i] = -m_extents[i];
      if (corner >= 0) corner = kSwap[i][corner];
    }
  m_outOfDate = 1;
  return corner;
}

// Needs room for 8 corners and, where requested, 24 face indices and 6 normals. The normals keep
// the length of their axes.
void KxOrientedBox::GetCorners(KxVector* corners, int* faces, KxVector* normals) const
{
  KxVector e[3];
  for (int i = 0; i < 3; i++) e[i] = m_axes[i] * m_extents[i];
  for (int c = 0; c < 8; c++)
    corners[c] = m_center + e[0] * float(kSigns[c][0]) + e[1] * float(kSigns[c][1]) +
                 e[2] * float(kSigns[c][2]);
  if (faces) std::memcpy(faces, kFaces, sizeof(kFaces));
  if (normals)
    for (int f = 0; f < 6; f++) normals[f] = m_axes[kFaceAxis[f]] * kFaceSign[f];
}

void KxOrientedBox::UpdateCache() const
{
  if (!m_outOfDate) return;
  KxVector c[8];
  KxVector n[6];
  GetCorners(c, nullptr, n);
  m_boxMin = m_boxMax = c[0];
  for (int i = 1; i < 8; i++) {
    m_boxMin.Set(std::fmin(m_boxMin.x, c[i].x), std::fmin(m_boxMin.y, c[i].y),
                 std::fmin(m_boxMin.z, c[i].z));
    m_boxMax.Set(std::fmax(m_boxMax.x, c[i].x), std::fmax(m_boxMax.y, c[i].y),
                 std::fmax(m_boxMax.z, c[i].z));
  }
  for (int f = 0; f < 6; f++) {
    n[f].Normalize();
    float* p = m_planes + 4 * f;
    p[0] = n[f].x;
    p[1] = n[f].y;
    p[2] = n[f].z;
    // The plane value is zero on the face and positive outside. A box at the origin with unit axes
    // and extents 1 gets (1, 0, 0, -1) for face 5.
    p[3] = -n[f].Dot(c[kFaces[4 * f]]);
  }
  m_outOfDate = 0;
}

// Face -1 selects all six planes, so out then needs 24 floats instead of 4. The returned pointer
// leads into the cache, whose contents change when a later query rebuilds it.
const float* KxOrientedBox::GetPlane(int face, float* out) const
{
  if (face < -1 || face > 5) return nullptr;
  UpdateCache();
  if (face == -1) {
    if (out) std::memcpy(out, m_planes, sizeof(m_planes));
    return m_planes;
  }
  if (out) std::memcpy(out, m_planes + 4 * face, 4 * sizeof(float));
  return m_planes + 4 * face;
}

bool KxOrientedBox::GetFaceCenters(KxVector* centres) const
{
  if (!centres) return false;
  UpdateCache();
  for (int f = 0; f < 6; f++) {
    const float* p = m_planes + 4 * f;
    centres[f] = m_center + KxVector(p[0], p[1], p[2]) * m_extents[kFaceAxis[f]];
  }
  return true;
}

bool KxOrientedBox::Contains(const KxVector& p) const
{
  UpdateCache();
  // The enclosing box rejects distant points cheaply before the six plane tests. Points exactly on
  // a face count as inside in both steps.
  if (p.x < m_boxMin.x || p.y < m_boxMin.y || p.z < m_boxMin.z || p.x > m_boxMax.x ||
      p.y > m_boxMax.y || p.z > m_boxMax.z)
    return false;
  for (int f = 0; f < 6; f++) {
    const float* q = m_planes + 4 * f;
    if (q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3] > 0) return false;
  }
  return true;
}

void KxOrientedBox::GetDefiningPoints(KxVector& first, KxVector& second, bool useEnclosingBox) const
{
  if (useEnclosingBox || m_defining[0] < 0 || m_defining[1] < 0) {
    UpdateCache();
    first = m_boxMin;
    second = m_boxMax;
    return;
  }
  KxVector c[8];
  GetCorners(c);
  // The corners are computed from the present state, so they follow later moves and resizing
  // rather than repeating the points first given.
  first = c[m_defining[0]];
  second = c[m_defining[1]];
}

void KxOrientedBox::GetDefiningPoints(KxBoundingBox& box, bool useEnclosingBox) const
{
  GetDefiningPoints(box.min, box.max, useEnclosingBox);
}

float KxOrientedBox::GetSquaredDistance(const KxVector& p, KxVector* closest) const
{
  KxVector d = p - m_center;
  float sum = 0.0f;
  float t[3];
  for (int i = 0; i < 3; i++) {
    t[i] = d.Dot(m_axes[i]);
    // Clamps each local coordinate to the box and sums the squared excess. With extents 1 at the
    // origin, (3, 0, 2) gives 4 + 1 = 5 and closest point (1, 0, 1); a point inside gives 0 and
    // itself.
    if (t[i] < -m_extents[i]) {
      sum += (t[i] + m_extents[i]) * (t[i] + m_extents[i]);
      t[i] = -m_extents[i];
    } else if (t[i] > m_extents[i]) {
      sum += (t[i] - m_extents[i]) * (t[i] - m_extents[i]);
      t[i] = m_extents[i];
    }
  }
  if (closest) *closest = m_center + m_axes[0] * t[0] + m_axes[1] * t[1] + m_axes[2] * t[2];
  return sum;
}

float KxOrientedBox::GetDistance(const KxVector& p, KxVector* closest) const
{
  return std::sqrt(GetSquaredDistance(p, closest));
}

bool KxOrientedBox::Overlaps(const KxOrientedBox& other) const
{
  // The rotation terms get a small allowance so that nearly parallel edges, whose cross
  // products are pure rounding noise, cannot invent a separating axis. It only ever
  // makes a separation harder to find, so touching boxes still overlap.
  const float kSlack = 1e-6f;
  const KxVector* a = m_axes;
  const KxVector* b = other.m_axes;
  const float* alpha = m_extents;
  const float* beta = other.m_extents;
  float R[3][3], AR[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      R[i][j] = a[i].Dot(b[j]);
      AR[i][j] = std::fabs(R[i][j]) + kSlack;
    }
  KxVector D = other.m_center - m_center;
  float T[3] = {D.Dot(a[0]), D.Dot(a[1]), D.Dot(a[2])};
  // Separating axis test: three axes of this box, three of the other, then the nine cross
  // products. One gap proves the boxes apart. For parallel boxes with extents 1, centres 3 apart
  // exceed a reach of about 2.
  for (int i = 0; i < 3; i++)
    if (std::fabs(T[i]) > std::fabs(beta[0]) * AR[i][0] + std::fabs(beta[1]) * AR[i][1] +
                              std::fabs(beta[2]) * AR[i][2] + std::fabs(alpha[i]))
      return false;
  for (int j = 0; j < 3; j++)
    if (std::fabs(D.Dot(b[j])) > std::fabs(alpha[0]) * AR[0][j] + std::fabs(alpha[1]) * AR[1][j] +
                                     std::fabs(alpha[2]) * AR[2][j] + std::fabs(beta[j]))
      return false;
  for (int i = 0; i < 3; i++) {
    int k = (i + 1) % 3, l = (i + 2) % 3;
    for (int j = 0; j < 3; j++) {
      int m = (j + 1) % 3, n = (j + 2) % 3;
      // Projects the centre offset on a[i] x b[j], using the dot products already in R instead of
      // forming the cross product.
      float lhs = std::fabs(T[l] * R[k][j] - T[k] * R[l][j]);
      float rhs = std::fabs(beta[m]) * AR[i][n] + std::fabs(beta[n]) * AR[i][m] +
                  std::fabs(alpha[k]) * AR[l][j] + std::fabs(alpha[l]) * AR[k][j];
      if (lhs > rhs) return false;
    }
  }
  return true;
}

bool KxOrientedBox::GeneratePoints(int c0, int c1, int c2, KxVectorArray& points) const
{
  if (c0 < 1 || c1 < 1 || c2 < 1) return false;
  // Widened before multiplying so that 2000 * 2000 * 2000 is seen to exceed INT_MAX.
  long long n = (long long)c0 * c1 * c2;
  if (n > INT_MAX) return false;
  // Filled separately so that a failed allocation leaves the caller's array untouched.
  KxVectorArray grid;
  if (!grid.Alloc(int(n), -1, true)) return false;
  const int counts[3] = {c0, c1, c2};
  KxVector start = m_center, step[3];
  for (int i = 0; i < 3; i++) {
    KxVector edge = m_axes[i] * (2.0f * m_extents[i]);
    // A count of 1 stays at the centre of that axis. A count of 3 over extent 1 starts at -1 with
    // step 1 and reaches -1, 0, 1.
    if (counts[i] > 1) {
      start -= edge * 0.5f;
      step[i] = edge * (1.0f / float(counts[i] - 1));
    } else
      step[i] = KxVector(0, 0, 0);
  }
  int k = 0;
  for (int k2 = 0; k2 < c2; k2++)
    for (int k1 = 0; k1 < c1; k1++)
      for (int k0 = 0; k0 < c0; k0++)
        grid[k++] = start + step[0] * float(k0) + step[1] * float(k1) + step[2] * float(k2);
  points = grid;
  return points.GetCount() == int(n);
}

bool KxOrientedBox::GetTransformFrom(const KxOrientedBox* source, KxMatrix4& m) const
{
  KxOrientedBox defaultBox;
  const KxOrientedBox& src = source ? *source : defaultBox;
  // Only axes and centres enter the result, so differing extents are not matched by scaling. A
  // null source stands for a box at the default position with the coordinate axes.
  KxComputeAlignment(src.m_axes, m_axes, nullptr, nullptr, m);
  m.Translate(m_center - src.m_center);
  return true;
}
