/*
 * Evaluates, intersects, projects onto and transforms planes held as a*x + b*y + c*z + d = 0. The
 * normal (a, b, c) may have any length, so code that depends on scale divides by it or its square
 * first. Projection goes through the plane's point closest to the origin, and Transform rebuilds
 * the plane from that point and its normal.
 */
#include "KxPlane.h"

#include <cmath>

#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxVector.h"

namespace {

const float kNearZero = 1e-30f;

KxVector NormalOf(const KxPlane& p)
{
  return KxVector(p.a, p.b, p.c);
}

// All four coefficients divided by the normal's length; a zero normal stays unscaled.
KxPlane UnitForm(const KxPlane& p)
{
  float length = NormalOf(p).Length();
  if (length == 0.0f) return p;
  return KxPlane(p.a / length, p.b / length, p.c / length, p.d / length);
}

}  // namespace

// Scaled by the normal's length: (0, 0, 2, -4) gives 6 at z = 5, where SignedDistance gives 3.
float KxPlane::Evaluate(const KxVector& p) const
{
  return a * p.x + b * p.y + c * p.z + d;
}

float KxPlane::SignedDistance(const KxVector& p) const
{
  float length = NormalOf(*this).Length();
  if (length == 0.0f) return KX_FLOAT_UNDEFINED;
  return Evaluate(p) / length;
}

bool KxPlane::GetNormal(KxVector& out) const
{
  out = NormalOf(*this);
  return out.Normalize();
}

// Dividing by the squared length needs no unit normal: for (0, 0, 2, -4), t = 4 / 4 = 1 and the
// point is (0, 0, 2).
void KxPlane::GetPointClosestToOrigin(KxVector& out) const
{
  KxVector n = NormalOf(*this);
  float sum = n.SquaredLength();
  float t = sum == 0.0f ? KX_FLOAT_UNDEFINED : -d / sum;
  // With a zero normal the product is 0 in every component, whatever t is.
  out = sum == 0.0f ? KxVector() : n * t;
}

// Multiples by a positive factor match, but a flipped plane does not, because the signs are
// compared too.
bool KxPlane::IsEqual(const KxPlane& other) const
{
  KxPlane p = UnitForm(*this);
  KxPlane q = UnitForm(other);
  return KxFloatEqual(p.a, q.a) && KxFloatEqual(p.b, q.b) && KxFloatEqual(p.c, q.c) &&
         KxFloatEqual(p.d, q.d);
}

bool KxPlane::ProjectVectorOntoPlane(const KxVector& v, KxVector& out) const
{
  KxVector n;
  GetNormal(n);
  // For a unit n this is v minus its part along n; it vanishes when v is parallel to the normal,
  // and out then stays unwritten.
  KxVector dir = n.Cross(v).Cross(n);
  if (dir.Length() < kNearZero) return false;
  dir.Normalize();
  out = dir * dir.Dot(v);
  return true;
}

bool KxPlane::GetInPlaneDirection(KxVector& out) const
{
  // A normal along x would project the x axis to nothing, so y is used instead.
  if (std::fabs(b) < kNearZero && std::fabs(c) < kNearZero) {
    out = KxVector(0, 1, 0);
    return true;
  }
  return ProjectVectorOntoPlane(KxVector(1, 0, 0), out);
}

bool KxPlane::ProjectPoint(const KxVector& p, KxVector& out) const
{
  KxVector origin;
  GetPointClosestToOrigin(origin);
  KxVector inPlane;
  if (!ProjectVectorOntoPlane(p - origin, inPlane)) {
    // p lies on the normal line through origin, so origin is already its projection, despite the
    // false result.
    out = origin;
    return false;
  }
  out = origin + inPlane;
  return true;
}

bool KxPlane::IntersectPlane(const KxPlane& other, KxVector& point, KxVector* direction) const
{
  // Both equations are solved in their unit forms: a plane stored with a longer normal
  // (as property groups hand them over) would otherwise shift the point by that length.
  const KxPlane p = UnitForm(*this);
  const KxPlane q = UnitForm(other);
  KxVector cr = NormalOf(p).Cross(NormalOf(q));
  float xx = cr.x * cr.x, yy = cr.y * cr.y, zz = cr.z * cr.z;
  const float A = p.a, B = p.b, C = p.c, D = p.d;
  const float A2 = q.a, B2 = q.b, C2 = q.c, D2 = q.d;
  // The coordinate with the largest cross component is set to 0 and the other two are solved,
  // which keeps the divisor large. Planes x = 1 and y = 2 give cr = (0, 0, 1) and point (1, 2, 0).
  if (zz > xx && zz > yy) {
    if (zz < kNearZero) return false;
    point = KxVector((B * D2 - B2 * D) / cr.z, (A2 * D - A * D2) / cr.z, 0.0f);
  } else if (yy > xx) {
    if (yy < kNearZero) return false;
    point = KxVector((C2 * D - C * D2) / cr.y, 0.0f, (A * D2 - A2 * D) / cr.y);
  } else {
    if (xx < kNearZero) return false;
    point = KxVector(0.0f, (C * D2 - C2 * D) / cr.x, (B2 * D - B * D2) / cr.x);
  }
  if (direction) {
    *direction = cr;
    direction->Normalize();
  }
  return true;
}

void KxPlane::Flip()
{
  a = -a;
  b = -b;
  c = -c;
  d = -d;
}

bool KxPlane::Transform(const KxMatrix4& m)
{
  KxVector point;
  // Must be read before the coefficients are overwritten below.
  GetPointClosestToOrigin(point);
  KxVector n = NormalOf(*this);
  point.Transform(m);
  n.TransformVector(m);
  bool ok = n.Normalize();
  a = n.x;
  b = n.y;
  c = n.z;
  d = -n.Dot(point);
  return ok;
}

bool KxPlaneFromPointNormal(KxPlane& plane, const KxVector& point, const KxVector& normal)
{
  KxVector n = normal;
  bool ok = n.Normalize();
  plane = KxPlane(n.x, n.y, n.z, ok ? -n.Dot(point) : 0.0f);
  return ok;
}

void KxPlaneFromThreePoints(KxPlane& plane, const KxVector& p1, const KxVector& p2,
                            const KxVector& p3)
{
  // The normal is left unscaled, with twice the triangle's area as its length; swapping p2 and p3
  // reverses it.
  KxVector n = (p2 - p1).Cross(p3 - p1);
  plane = KxPlane(n.x, n.y, n.z, -n.Dot(p1));
}
