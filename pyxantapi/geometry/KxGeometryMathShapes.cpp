// Planes, discs, spheres, cylinders, points in polygons, polygon measures, bounding spheres
// and spline curves (declared in KxGeometryMath.h).
#include <cmath>

#include "KxArray.h"
#include "KxGeometryMath.h"
#include "KxVector.h"

namespace {

// Crossing number across the normal's dominant axis; at(k) gives polygon point k.
template <class At>
bool IsPointInside(const KxVector& normal, int count, const KxVector& point, At at)
{
  if (count <= 0) return false;
  const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  // Dropping the coordinate with the largest normal component keeps the projected polygon from
  // collapsing to a line. z is chosen only when strictly largest, and a tie between x and y goes
  // to x. Only the ratios of the components matter here, so the normal need not be unit length.
  const int a = (az > ax && az > ay) ? 2 : (ay > ax ? 1 : 0);
  const int u = (a + 2) % 3;  // the axis crossed
  const int w = (a + 1) % 3;  // the axis counted along
  const float pu = point[u], pw = point[w];
  bool inside = false;
  for (int k = 0; k < count; k++) {
    const KxVector p1 = at(k);
    const KxVector p2 = at((k + 1) % count);
    // An edge counts only when its ends lie on different sides of pu, with an end exactly at pu
    // always put on the same side. A crossing through a shared corner is thus counted once, and
    // the division below never sees p1[u] equal to p2[u].
    if ((pu <= p1[u]) == (pu <= p2[u])) continue;
    // When both ends lie on the same side of pw, the crossing does too and needs no interpolation.
    // For the square (0,0), (2,0), (2,2), (0,2) with normal z and point (1,1), the edge at x = 2
    // toggles, the edge at x = 0 does not, and the result is inside.
    if ((pw <= p1[w]) == (pw <= p2[w])) {
      if (pw <= p1[w]) inside = !inside;
    } else if (pw <= p1[w] + (pu - p1[u]) * (p2[w] - p1[w]) / (p2[u] - p1[u])) {
      inside = !inside;
    }
  }
  return inside;
}

// Products are formed in double because the callers subtract large, nearly equal sums, where float
// would lose the difference.
double DotD(const KxVector& a, const KxVector& b)
{
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// A square below 1e-18 counts as 0, so that rounding noise does not decide tangency.
double Square(double v)
{
  return std::fabs(v) < 1e-18 ? 0.0 : v;
}

// The weights are applied as given, without dividing by their sum. Curve points need weights that
// add up to 1 and derivatives need weights that add up to 0, otherwise the result would depend on
// where the coordinate origin lies.
KxVector Weighted(const KxVector& p0, const KxVector& p1, const KxVector& p2, const KxVector& p3,
                  float w0, float w1, float w2, float w3)
{
  return KxVector(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                  w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y,
                  w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z);
}

}  // namespace

// ---------------------------------------------------------------- planes and lines

bool KxIsSamePlane(const KxVector& point, const KxVector& normal, const KxVector& planePoint,
                   const KxVector& planeNormal)
{
  // The offset scales with the length of planeNormal: with a normal of length 10, a gap of 0.1
  // reaches the zero test as 1. Only a unit normal makes the tolerance a distance.
  return KxIsZero(planeNormal.Dot(point) - planeNormal.Dot(planePoint)) &&
         normal.IsParallel(planeNormal);
}

bool KxIntersectLineDisc(const KxVector& centre, const KxVector& normal, float radius,
                         const KxVector& origin, const KxVector& direction, KxVector* point,
                         float* t)
{
  KxVector hit;
  float s = 0;
  if (!KxIntersectLinePlane(normal, centre, origin, direction, &hit, &s)) return false;
  // Both outputs are stored before the radius test, so a false result can still leave the plane
  // hit in them. Callers must go by the return value. A negative parameter is accepted because
  // this is a line, not a ray.
  if (point) *point = hit;
  if (t) *t = s;
  return hit.SquaredDistance(centre) <= radius * radius;
}

bool KxClosestPointsOfTwoLines(const KxVector& a, const KxVector& b, const KxVector& p,
                               const KxVector& q, KxVector* onFirst, KxVector* onSecond, float* s,
                               float* t)
{
  // The direction is q - p, so t is 0 at p and 1 at q, matching the way s runs from a to b.
  return KxClosestPointsOfLines(a, b, p, q - p, onFirst, onSecond, s, t);
}

bool KxIntersectLinePolygonEdgeWalls(const KxVector& origin, const KxVector& line,
                                     const KxVector& sweep, const int* nodes, int count,
                                     const KxVector* coordinates, KxVector* point, int* edgeStart,
                                     int* edgeEnd)
{
  if (!nodes || !coordinates || count <= 0) return false;
  bool found = false;
  float best = 0;
  for (int k = 0; k < count; k++) {
    const int next = (k + 1) % count;
    const KxVector& p1 = coordinates[nodes[k]];
    const KxVector& p2 = coordinates[nodes[next]];
    const KxVector edge = p2 - p1;
    // The wall's plane holds both the edge and the sweep. An edge parallel to the sweep, or one
    // between coinciding nodes, spans no wall and is skipped.
    KxVector wall = edge.Cross(sweep);
    if (!wall.Normalize()) continue;
    KxVector hit;
    float t = 0;
    if (!KxIntersectLinePlane(wall, p1, origin, line, &hit, &t)) continue;
    // The two dot products keep hits between the planes that stand across the edge at its ends,
    // both ends included. Nothing limits the hit along the sweep, so the walls have no height.
    if (!(t > 0) || (hit - p1).Dot(edge) < 0 || (hit - p2).Dot(-edge) < 0) continue;
    if (found && t <= best) continue;
    found = true;
    best = t;
    // The stored point is the foot on the edge, not the hit on the wall. For the edge (0,0,0) to
    // (4,0,0) and a hit at (1,0,5), along is 4 / 16 = 0.25 and the point is (1,0,0).
    const float along = (hit - p1).Dot(edge) / edge.SquaredLength();
    if (point) *point = p1 + edge * along;
    if (edgeStart) *edgeStart = k;
    if (edgeEnd) *edgeEnd = next;
  }
  return found;
}

// ---------------------------------------------------------------- points in polygons

bool KxIsPointInPolygon(const KxVector& normal, const float* coordinates, int count,
                        const KxVector& point)
{
  // The array must hold 3 * count floats; the closing edge is formed by the test itself, so the
  // first point need not be repeated.
  return IsPointInside(normal, count, point, [coordinates](int k) {
    return KxVector(coordinates[3 * k], coordinates[3 * k + 1], coordinates[3 * k + 2]);
  });
}

bool KxIsPointInPolygonVectors(const KxVector& normal, const KxVectorArray& points, int count,
                               const KxVector& point)
{
  return IsPointInside(normal, count, point, [&points](int k) { return points[k]; });
}

bool KxIsPointOnSegment(const KxVector& p, const KxVector& q, const KxVector& r)
{
  // The ends are accepted first, with the tolerance of IsEqual, so that a segment of no length can
  // still match and the ratio test below can be strict.
  if (r.IsEqual(p) || r.IsEqual(q)) return true;
  const KxVector pq = q - p, pr = r - p;
  if (pq.IsZero(true) || !pr.IsParallel(pq)) return false;
  float ratio;
  // Since pr is parallel to pq, any component of pq that is not 0 gives the same ratio. With p at
  // 0 and q at x = 4, a point at x = 1 gives 0.25 and passes, one at x = 5 gives 1.25 and fails.
  if (pq.x != 0)
    ratio = pr.x / pq.x;
  else if (pq.y != 0)
    ratio = pr.y / pq.y;
  else
    ratio = pr.z / pq.z;
  return ratio > 0 && ratio < 1;
}

// ---------------------------------------------------------------- rays against shapes

bool KxIntersectRayTriangle(const KxVector& a, const KxVector& b, const KxVector& c,
                            const KxVector& normal, const KxVector& origin,
                            const KxVector& direction, KxVector* hit, float* t)
{
  KxVector p;
  float s = 0;
  // The sign of direction against normal is not looked at, so the triangle is hit from either
  // side. The hit goes into locals first, which leaves the caller's outputs untouched on a miss.
  if (!KxIntersectLinePlane(normal, a, origin, direction, &p, &s) || s < 0) return false;
  const KxVector corners[3] = {a, b, c};
  if (!IsPointInside(normal, 3, p, [&corners](int k) { return corners[k]; })) return false;
  if (hit) *hit = p;
  if (t) *t = s;
  return true;
}

bool KxIntersectRayIndexedTriangle(const int* triangle, const KxVector* coordinates,
                                   const KxVector& normal, const KxVector& origin,
                                   const KxVector& direction, KxVector* hit, float* t)
{
  KxVector p;
  float s = 0;
  if (!KxIntersectLinePlane(normal, coordinates[triangle[0]], origin, direction, &p, &s) || s < 0)
    return false;
  if (!KxIsPointInIndexedPolygon(normal, coordinates, triangle, 3, p)) return false;
  if (hit) *hit = p;
  if (t) *t = s;
  return true;
}

int KxIntersectLineSphere(const KxVector& a, const KxVector& b, const KxVector& centre,
                          float radius, KxVectorArray& out)
{
  if (out.GetCount() > 0) out.Remove(0);
  const KxVector v = b - a;
  // Substituting a + t * v into the sphere equation gives qa * t² + qb * t + qc = 0, and the sign
  // of its discriminant decides between miss, tangent and two points.
  const double qa = Square(DotD(v, v));
  const double qb = 2 * DotD(v, a - centre);
  const double qc = Square(DotD(centre, centre)) + Square(DotD(a, a)) - 2 * DotD(a, centre) -
                    Square(double(radius) * radius);
  const double disc = Square(qb * qb) - 4 * qa * qc;
  if (disc < 0) return 0;
  if (disc == 0) return 1;
  const double root = std::sqrt(disc);
  // For a = (-2,0,0), b = (0,0,0) and a unit sphere at the origin, qa = 4, qb = -8, qc = 3 and
  // disc = 16. That gives t1 = 1.5 and t2 = 0.5, the points (1,0,0) and (-1,0,0). Neither
  // parameter is clamped to the stretch from a to b.
  const double t1 = (root - qb) / (2 * qa), t2 = (-qb - root) / (2 * qa);
  out.Add(a + v * float(t1));
  out.Add(a + v * float(t2));
  return 2;
}

bool KxIntersectLineCylinder(const KxVector& origin, const KxVector& direction,
                             const KxVector& base, const KxVector& axis, float radius, float* tIn,
                             float* tOut)
{
  const KxVector rc = origin - base;
  KxVector n = direction.Cross(axis);
  const float ln = n.Length();
  if (ln == 0) {
    // Along the axis: inside for ever, or never.
    if (tIn) *tIn = -1e30f;
    if (tOut) *tOut = 1e30f;
    // Removing the part of rc along the axis leaves the distance from the axis; this holds only
    // for a unit axis.
    const KxVector across = rc - axis * rc.Dot(axis);
    return across.Length() <= radius;
  }
  n *= 1.0f / ln;
  // n is perpendicular to both lines, so d is the shortest distance between the ray's line and the
  // axis. Beyond the radius there is no chord, and the square root below would have a negative
  // argument.
  const float d = std::fabs(rc.Dot(n));
  if (d > radius) return false;
  const float t = -rc.Cross(axis).Dot(n) / ln;
  KxVector e = n.Cross(axis);
  e.Normalize();
  // t is the parameter of closest approach, and s is half the chord converted to the ray's
  // parameter. With origin (-5,3,0), direction x, axis z through 0 and radius 5, d = 3, t = 5 and
  // s = 4, so the interval is 1 to 9.
  const float s = std::fabs(std::sqrt(radius * radius - d * d) / direction.Dot(e));
  if (tIn) *tIn = t - s;
  if (tOut) *tOut = t + s;
  return true;
}

bool KxClipLineBySlab(const KxVector& origin, const KxVector& direction,
                      const KxVector& bottomNormal, float bottomOffset, const KxVector& topNormal,
                      float topOffset, float* tIn, float* tOut, int* inSurface, int* outSurface)
{
  // tIn and tOut are read as well as written, so they must hold a valid interval on entry; the
  // surface pointers may be null.
  float in = *tIn, out = *tOut;
  const KxVector* normals[2] = {&bottomNormal, &topNormal};
  const float offsets[2] = {bottomOffset, topOffset};
  for (int side = 0; side < 2; side++) {
    const float dc = normals[side]->Dot(direction);
    const float dw = normals[side]->Dot(origin) + offsets[side];
    // A line parallel to the plane is wholly on one side. Lying exactly in the plane counts as
    // outside.
    if (dc == 0) {
      if (dw >= 0) return false;
      continue;
    }
    const float t = -dw / dc;
    // A positive dc means the line leaves through this plane, which can only lower the exit; a
    // negative one means it enters, which can only raise the entry. From 3 to 7 with dc = 1 and dw
    // = -5, t is 5 and the interval becomes 3 to 5.
    if (dc >= 0) {
      if (t < in) return false;
      if (t < out) {
        out = t;
        if (outSurface) *outSurface = side + 1;
      }
    } else {
      if (t > out) return false;
      if (t > in) {
        in = t;
        if (inSurface) *inSurface = side + 1;
      }
    }
  }
  *tIn = in;
  *tOut = out;
  // An interval shrunk to a single point counts as a miss.
  return in < out;
}

bool KxIntersectLineCappedCylinder(const KxVector& p1, const KxVector& p2, float radius,
                                   const KxVector& origin, const KxVector& direction,
                                   KxVector* point, float* t)
{
  KxVector axis = p2 - p1;
  if (!axis.Normalize()) return false;
  float in = 0, out = 0;
  if (!KxIntersectLineCylinder(origin, direction, p1, axis, radius, &in, &out)) return false;
  int inSurface = 0, outSurface = 0;
  // The bottom normal points away from p2 and the top normal away from p1, so both plane values
  // are at most 0 between the caps. The offsets follow from setting each value to 0 at its own cap
  // centre.
  if (!KxClipLineBySlab(origin, direction, -axis, axis.Dot(p1), axis, -axis.Dot(p2), &in, &out,
                        &inSurface, &outSurface))
    return false;
  if (point) *point = origin + direction * in;
  if (t) *t = in;
  return true;
}

// ---------------------------------------------------------------- measures

float KxComputePolygonArea(const int* nodes, int count, const KxVector* coordinates,
                           const KxVector& unitNormal)
{
  KxVector sum;
  for (int k = 0; k < count; k++)
    sum += coordinates[nodes[k]].Cross(coordinates[nodes[(k + 1) % count]]);
  // The cross products about the coordinate origin add up to twice the area vector of the closed
  // polygon. The square (0,0), (2,0), (2,2), (0,2) sums to 8 along z, giving 4. A normal that is
  // not unit length would scale the result, while the winding does not matter.
  return 0.5f * std::fabs(sum.Dot(unitNormal));
}

void KxComputePolygonCenter(const int* nodes, int count, const KxVector* coordinates, KxVector& out,
                            const int* nodeMap)
{
  // out is cleared before the coordinates are read, so it must not refer to one of them. An empty
  // polygon leaves this initial value.
  out = KxVector();
  if (count <= 0) return;
  for (int k = 0; k < count; k++) out += coordinates[nodeMap ? nodeMap[nodes[k]] : nodes[k]];
  out *= 1.0f / count;
}

float KxComputeHexahedronVolume(const KxVector corners[8])
{
  const KxVector* p = corners;
  // The three edge directions of the trilinear shape, each summed over its four edges.
  const KxVector r = (p[1] - p[0]) + (p[2] - p[3]) + (p[5] - p[4]) + (p[6] - p[7]);
  const KxVector s = (p[3] - p[0]) + (p[2] - p[1]) + (p[7] - p[4]) + (p[6] - p[5]);
  const KxVector t = (p[4] - p[0]) + (p[5] - p[1]) + (p[6] - p[2]) + (p[7] - p[3]);
  // Each sum is four times the mean edge, so the triple product is 4 * 4 * 4 = 64 times too large;
  // a unit cube gives 64 / 64 = 1. Corners 0 to 3 go round one face and 4 to 7 lie opposite them
  // in the same order.
  return std::fabs(r.Dot(s.Cross(t))) / 64.0f;
}

bool KxComputeBoundingSphere(const KxVectorArray& points, KxVector& centre, float& radius)
{
  const int n = points.GetCount();
  if (n <= 0) return false;
  KxVector lo[3], hi[3];
  float loValue[3] = {1e30f, 1e30f, 1e30f}, hiValue[3] = {-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < n; i++) {
    const KxVector& p = points[i];
    for (int a = 0; a < 3; a++) {
      if (p[a] < loValue[a]) loValue[a] = p[a], lo[a] = p;
      if (p[a] > hiValue[a]) hiValue[a] = p[a], hi[a] = p;
    }
  }
  int axis = 0;
  // The starting sphere has as its diameter the farthest apart of the three pairs of extreme
  // points. Comparing squared lengths gives the same choice, and the root is taken once for the
  // radius.
  double span = DotD(hi[0] - lo[0], hi[0] - lo[0]);
  for (int a = 1; a < 3; a++) {
    const double d = DotD(hi[a] - lo[a], hi[a] - lo[a]);
    if (d > span) span = d, axis = a;
  }
  double cx = 0.5 * (double(lo[axis].x) + hi[axis].x);
  double cy = 0.5 * (double(lo[axis].y) + hi[axis].y);
  double cz = 0.5 * (double(lo[axis].z) + hi[axis].z);
  double r = 0.5 * std::sqrt(span);
  for (int i = 0; i < n; i++) {
    const KxVector& p = points[i];
    const double dx = p.x - cx, dy = p.y - cy, dz = p.z - cz;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= r) continue;
    // The new sphere touches the point and holds the old one.
    const double grown = 0.5 * (d + r);
    // Here d exceeds r, which is at least 0, so the divisor is positive. With centre 0, r = 1 and
    // a point at x = 3, grown is 2, shift is 1/3 and the centre moves to x = 1, covering -1 to 3.
    const double shift = (grown - r) / d;
    cx += dx * shift;
    cy += dy * shift;
    cz += dz * shift;
    r = grown;
  }
  centre = KxVector(float(cx), float(cy), float(cz));
  radius = float(r);
  return true;
}

int KxFindNearestPoint(const KxVector* points, int count, const KxVector& point)
{
  int best = -1;
  float bestDistance = 1e30f;
  for (int i = 0; i < count; i++) {
    const float d = points[i].SquaredDistance(point);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// ---------------------------------------------------------------- splines

KxVector* KxEvaluateBSpline(KxVector* out, const KxVector& p0, const KxVector& p1,
                            const KxVector& p2, const KxVector& p3, float t)
{
  // The constants are the rounded ones callers have always seen, not 1/6 and 2/3.
  const float t2 = t * t, t3 = t2 * t;
  // At t = 0 the weights are about 1/6, 2/3, 1/6 and 0, so the curve passes near p1 and in general
  // not through it.
  const float b0 = -0.166667f * t3 + 0.5f * t2 - 0.5f * t + 0.166667f;
  const float b1 = 0.5f * t3 - t2 + 0.666667f;
  const float b2 = -0.5f * t3 + 0.5f * t2 + 0.5f * t + 0.166667f;
  const float b3 = 0.166667f * t3;
  *out = Weighted(p0, p1, p2, p3, b0, b1, b2, b3);
  return out;
}

KxVector* KxEvaluateCatmullRom(KxVector* out, const KxVector& p0, const KxVector& p1,
                               const KxVector& p2, const KxVector& p3, float t)
{
  // The weights are worked out in double and rounded once. They are 0, 1, 0, 0 at t = 0 and 0, 0,
  // 1, 0 at t = 1, which makes the curve meet p1 and p2. The sum is complete before it is
  // assigned, so out may be one of the four points.
  const double d = t, d2 = d * d, d3 = d2 * d;
  *out = Weighted(p0, p1, p2, p3, float(-0.5 * d3 + d2 - 0.5 * d), float(1.5 * d3 - 2.5 * d2 + 1),
                  float(-1.5 * d3 + 2 * d2 + 0.5 * d), float(0.5 * d3 - 0.5 * d2));
  return out;
}

KxVector* KxEvaluateCatmullRomTangent(KxVector* out, const KxVector& p0, const KxVector& p1,
                                      const KxVector& p2, const KxVector& p3, float t)
{
  // These are the point weights differentiated by t, and the result is not normalised. It is (p2 -
  // p0) / 2 at t = 0 and (p3 - p1) / 2 at t = 1, so neighbouring spans share their tangent where
  // they meet.
  const float t2 = t * t;
  *out = Weighted(p0, p1, p2, p3, -1.5f * t2 + 2 * t - 0.5f, 4.5f * t2 - 5 * t,
                  -4.5f * t2 + 4 * t + 0.5f, 1.5f * t2 - t);
  return out;
}

float KxComputeCatmullRomCurvature(const KxVector& p0, const KxVector& p1, const KxVector& p2,
                                   const KxVector& p3, float t)
{
  KxVector d1;
  KxEvaluateCatmullRomTangent(&d1, p0, p1, p2, p3, t);
  // Second derivative, from differentiating the tangent weights once more; the two sets must be
  // changed together.
  const KxVector d2 = Weighted(p0, p1, p2, p3, 2 - 3 * t, 9 * t - 5, 4 - 9 * t, 3 * t - 1);
  const float l1 = d1.SquaredLength();
  if (l1 == 0) return 0;
  // This is |d1 x d2|² written with dot products. Rounding can push it slightly below 0 for nearly
  // parallel vectors, hence the clamp before the root.
  const float cross = l1 * d2.SquaredLength() - d1.Dot(d2) * d1.Dot(d2);
  // l1 is already squared, so the power 1.5 gives |d1|³. For d1 = (2,0,0) and d2 = (0,4,0), cross
  // is 64 and the curvature is 8 / 8 = 1.
  return std::sqrt(cross > 0 ? cross : 0) / std::pow(l1, 1.5f);
}
